/*
 * Makes the console's texts, card heights and module tiles from values the caller already holds;
 * nothing is fetched or kept between calls. Unknown input has a plain result in each case: a
 * neutral greeting, a fixed title, a tile without a count or a shorter event line. Counts arrive
 * as optionals from separate reads, so a tile can appear before its number is known.
 */
#include "overview/views/OverviewConsoleText.h"

#include "design/time/GregorianCalendar.h"
#include "overview/records/OverviewEvent.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

namespace orvo {

QString overviewGreeting(const QString &operatorName)
{
    const QString trimmed = operatorName.trimmed();
    // The "@" test holds anywhere in the name, so an address is never greeted by its first word.
    if (trimmed.isEmpty() || trimmed.toUpper() == QStringLiteral("OPERATOR") || trimmed.contains(QLatin1Char('@')))
        return QStringLiteral("Hello.");
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Splitting on runs of white space makes "Mary  Ann" greet as "Hello, Mary.".
    const QStringList words = trimmed.split(space, Qt::SkipEmptyParts);
    return QStringLiteral("Hello, ") + (words.isEmpty() ? trimmed : words.first()) + QLatin1Char('.');
}

double deskCardHeight(int units)
{
    if (units < 1)
        return 0;
    // There is one gap fewer than rows: three units give 264 + 32 = 296.
    return 88.0 * units + 16.0 * (units - 1);
}

QString deskCardTitle(std::optional<OverviewMainCard> card)
{
    if (!card)
        return QStringLiteral("Unavailable card");
    // No default label, so a compiler that checks enum switches can report a card added without a
    // title; the return after the switch covers values outside the enumeration.
    switch (*card) {
    case OverviewMainCard::automatic:
    case OverviewMainCard::focusedPersonal:
        return QStringLiteral("Focused");
    case OverviewMainCard::events:
        return QStringLiteral("Events");
    case OverviewMainCard::production:
        return QStringLiteral("Next production");
    case OverviewMainCard::workCalendar:
        return QStringLiteral("Work Calendar");
    case OverviewMainCard::recentCallSheets:
        return QStringLiteral("Recent call sheets");
    case OverviewMainCard::recentLors:
        return QStringLiteral("Recent LORs");
    }
    return QStringLiteral("Unavailable card");
}

bool isDeskCardAvailable(OverviewMainCard card, const QSet<TovelModule> &enabled, bool hasCalendarRoute)
{
    switch (card) {
    case OverviewMainCard::automatic:
    case OverviewMainCard::focusedPersonal:
        return true;
    case OverviewMainCard::events:
        return enabled.contains(TovelModule::events);
    case OverviewMainCard::production:
    case OverviewMainCard::recentCallSheets:
    case OverviewMainCard::recentLors:
        return enabled.contains(TovelModule::publishing);
    case OverviewMainCard::workCalendar:
        return hasCalendarRoute;
    }
    return false;
}

QList<OverviewModuleTile> overviewModuleTiles(const QSet<TovelModule> &enabled, const OverviewTileCounts &counts)
{
    QList<OverviewModuleTile> tiles;
    if (enabled.contains(TovelModule::events)) {
        // An unknown count leaves the tile in place without a number, so it is not mistaken for 0.
        std::optional<QString> count;
        if (counts.events)
            count = counts.events->text();
        tiles.append({QStringLiteral("EVENTS"), QStringLiteral("calendar"), count, TovelModule::events});
    }
    std::optional<QString> people;
    // One unknown part leaves the whole count out instead of showing a partial sum. With 1000 or
    // more connections, 40 legacy and 15 linked contacts the tile reads "1025+"; with exactly 120
    // connections it reads "145".
    if (counts.connections && counts.legacyContacts && counts.linkedContacts) {
        // A capped connection count makes the sum a least value too.
        people = OverviewCount{counts.connections->value + *counts.legacyContacts - *counts.linkedContacts,
                               counts.connections->atLeast}
                     .text();
    }
    tiles.append({QStringLiteral("DIRECTORY"), QStringLiteral("person.2"), people, TovelModule::directory});
    tiles.append({QStringLiteral("DISCOVERY"), QStringLiteral("scope"), std::nullopt, TovelModule::discovery});
    if (enabled.contains(TovelModule::publishing))
        tiles.append({QStringLiteral("PUBLISHING"), QStringLiteral("doc.on.doc"), std::nullopt, TovelModule::publishing});
    return tiles;
}

QString overviewEventDateLine(const OverviewEvent &event)
{
    QStringList parts;
    // Without a start the date is left out, and the line may be the place alone or empty.
    if (const std::optional<QDateTime> start = event.startInstant()) {
        // A missing or unknown zone falls back to this machine's; the "t" in the format names the
        // zone used, so the reader can tell which.
        const QTimeZone zone =
            knownTimeZone(event.timezone.value_or(QString())).value_or(QTimeZone::systemTimeZone());
        parts.append(QLocale().toString(start->toTimeZone(zone), QStringLiteral("d MMM yyyy · HH:mm t")));
    }
    // The city stands in only when there is no venue name. An empty place is not added, which
    // avoids a trailing separator.
    const QString place = event.venueName ? *event.venueName : event.city.value_or(QString());
    if (!place.isEmpty())
        parts.append(place);
    return parts.join(QStringLiteral(" · "));
}

} // namespace orvo
