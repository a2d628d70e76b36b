/*
 * Turns codes and server dates into the text an operator reads. Codes go through fixed tables,
 * with a fallback for those that have no row; dates are parsed and then formatted in British
 * English. A date that cannot be parsed comes back as it was given, so no input leaves the
 * operator with an error.
 */
#include "samples/records/SamplesLabels.h"

#include "platform/json/DayDate.h"
#include "platform/json/IsoDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace orvo {

namespace {

struct Label
{
    const char *code;
    const char *label;
};

// Several codes share a label, such as "agency_received" and "received_uninspected", so a label
// cannot be turned back into its code.
constexpr Label kStatusLabels[] = {
    {"to_prepare", "To prepare"},
    {"out", "Out"},
    {"member_received", "With the member"},
    {"return_handed", "Handed back"},
    {"agency_received", "Received, not inspected"},
    {"inspected_released", "Released to stock"},
    {"exception", "Exception"},
    {"in_stock", "In stock"},
    {"received_uninspected", "Received, not inspected"},
    {"pending", "Pending"},
    {"approve", "Approve"},
    {"decline", "Decline"},
    {"submitted", "Needs review"},
    {"decided", "Decision recorded"},
    {"closed", "Closed"},
    {"preparing", "To prepare"},
    {"open", "Open"},
    {"partial_back", "Partly returned"},
    {"verified", "Verified"},
    {"orvo_verified", "Orvo verified"},
    {"approved", "Approved"},
    {"declined", "Declined"},
    {"alternative_offered", "Alternative offered"},
    {"alternative_accepted", "Alternative accepted"},
    {"dispatch", "Dispatch"},
    {"return", "Return"},
    {"agency_receipt", "Return received"},
    {"inspection_release", "Released to stock"},
    {"inspection_hold", "Hold"},
    {"member_receipt", "Member receipt"},
    {"member_return_handoff", "Member handed it back"},
    {"loss", "Loss"},
    {"damage", "Damage"},
    {"discrepancy", "Discrepancy"},
    {"staging", "Being prepared"},
    {"confirmed", "Confirmed"},
};

// Kinds such as "agency", "release" and "hold" have no row in the status table, so without this
// one they would be shown as bare codes.
constexpr Label kMovementKindLabels[] = {
    {"dispatch", "Dispatch"}, {"return", "Return"}, {"agency", "Return"},
    {"release", "Release"},   {"hold", "Hold"},     {"loss", "Loss"},
};

constexpr Label kMovementResults[] = {
    {"dispatch", "Dispatch recorded"}, {"return", "Return recorded"}, {"agency", "Return received"},
    {"release", "Released to stock"},  {"hold", "Hold recorded"},     {"loss", "Loss recorded"},
};

// The match is exact and case-sensitive, and the first matching row wins.
template <std::size_t N>
std::optional<QString> lookUp(const Label (&table)[N], const QString &code)
{
    for (const Label &row : table) {
        if (code == QLatin1String(row.code))
            return QString::fromUtf8(row.label);
    }
    return std::nullopt;
}

// An internet date-time names its zone as Z or as an offset with a colon.
bool hasInternetZone(const QString &text)
{
    // The \z anchor ties the zone to the very end of the text: "+01:00" passes, "+0100" does not.
    static const QRegularExpression zone(QStringLiteral("(Z|[+-][0-9]{2}:[0-9]{2})\\z"));
    return zone.match(text).hasMatch();
}

} // namespace

QString samplesStatusLabel(const std::optional<QString> &code)
{
    if (!code || code->isEmpty())
        return QStringLiteral("Not recorded");
    if (auto label = lookUp(kStatusLabels, *code))
        return *label;
    // An unlisted code stays readable: "awaiting_pickup" becomes "awaiting pickup".
    return QString(*code).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString samplesMovementKindLabel(const QString &kind)
{
    if (auto label = lookUp(kMovementKindLabels, kind))
        return *label;
    return samplesStatusLabel(kind);
}

QString samplesMovementResultText(const QString &kind)
{
    if (auto label = lookUp(kMovementResults, kind))
        return *label;
    return QStringLiteral("Movement recorded");
}

QString samplesDayLabel(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QStringLiteral("No date");
    // Ten characters are the length of "yyyy-MM-dd", so "2025-03-09T23:30:00Z" is read as 9 March
    // and the rest is ignored.
    const std::optional<QDate> day = parseDayDate(QStringView(*text).left(10));
    if (!day)
        return *text;
    // A calendar day, formatted as a date: no time zone can move it.
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(*day, QStringLiteral("d MMM yyyy"));
}

QString samplesTimeLabel(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QStringLiteral("No time");
    // A time without a zone names no definite instant, so it is not converted but shown as it
    // came.
    const std::optional<QDateTime> instant = hasInternetZone(*text) ? parseIsoDateTime(*text) : std::nullopt;
    if (!instant)
        return *text;
    // The computer's zone, named as the screens beside it name theirs.
    const QDateTime local = instant->toLocalTime();
    // Taken from the converted instant, not the present moment, so a winter date read in summer
    // keeps its winter abbreviation.
    const QString zone = local.timeZoneAbbreviation();
    const QString shown = QLocale(QLocale::English, QLocale::UnitedKingdom).toString(local, QStringLiteral("d MMM yyyy, HH:mm"));
    return zone.isEmpty() ? shown : shown + u' ' + zone;
}

} // namespace orvo
