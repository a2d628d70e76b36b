/*
 * Turns one event's stored fields into display strings and yes/no answers, and an offered width
 * into the column layout. The functions keep no state and change nothing they are given, so they
 * can be called in any order. Absent optionals get their fallback here, which leaves the caller
 * with plain values to draw. Only the deadline also depends on its surroundings: the default
 * locale and, in the one-argument form, the system time zone.
 */
#include "events/views/overview/EventOverviewTexts.h"

#include "events/records/EventTimestamp.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace orvo::overview_texts {

QString typeText(const EventRow &event)
{
    // Only an absent type falls back; a type stored as an empty string comes back empty.
    if (!event.eventType)
        return QStringLiteral("Reception");
    // Each word's first letter in capitals, the others small.
    QString text = event.eventType->toLower();
    // Starts true so that the first letter is raised. Separators stay in the text:
    // "vip_after-party" becomes "Vip_After-Party".
    bool wordStart = true;
    for (QChar &c : text) {
        if (c.isLetter()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            // Any other non-letter clears the flag, so "2nd show" gives "2nd Show" and not "2Nd
            // Show".
            wordStart = c.isSpace() || c == QLatin1Char('_') || c == QLatin1Char('-');
        }
    }
    return text;
}

QString capacityText(const EventRow &event)
{
    if (event.seatedCapacity && *event.seatedCapacity >= 1)
        return QString::number(*event.seatedCapacity);
    return QStringLiteral("UNLIMITED");
}

QString formattedDeadline(const std::optional<QString> &deadline, const std::optional<QString> &timezone,
                          const QTimeZone &fallbackZone)
{
    if (!deadline || deadline->isEmpty())
        return QStringLiteral("—");
    // An instant with a time and a zone, with or without fractions; a date
    // alone is not a deadline that can be shown.
    const std::optional<QDateTime> instant = parseEventTimestamp(*deadline);
    if (!instant)
        return QStringLiteral("—");
    QTimeZone zone = fallbackZone;
    if (timezone) {
        // A name the system does not know gives an invalid zone, which cannot be converted to, so
        // the fallback stays in place.
        const QTimeZone named(timezone->toUtf8());
        if (named.isValid())
            zone = named;
    }
    // Date and time are both taken after the conversion because it can move the day: 22:30 UTC on
    // 1 June is 00:30 on 2 June in a zone two hours ahead.
    const QDateTime local = instant->toTimeZone(zone);
    const QLocale locale;
    // The locale's short time, without seconds even where its pattern has them.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // "HH:mm:ss" becomes "HH:mm"; a pattern without seconds passes unchanged.
    timeFormat.remove(QStringLiteral(":ss")).remove(QStringLiteral(".ss"));
    return locale.toString(local.date(), QLocale::LongFormat) + QStringLiteral(" at ")
        + locale.toString(local.time(), timeFormat);
}

QString formattedDeadline(const EventRow &event)
{
    return formattedDeadline(event.rsvpDeadline, event.timezone, QTimeZone::systemTimeZone());
}

QString companionsSummary(const EventRow &event)
{
    // A missing flag counts as off, whatever limits are stored. Once on, a missing limit reads as
    // 0.
    if (!event.companionsEnabled.value_or(false))
        return QStringLiteral("Off");
    const QString max = QString::number(event.companionsMax.value_or(0));
    const QString vip = QString::number(event.companionsMaxVip.value_or(0));
    const QString mode = event.companionsMode.value_or(QString());
    if (mode == QLatin1String("vip_only"))
        return QStringLiteral("VIP only, up to ") + vip;
    if (mode == QLatin1String("hybrid"))
        return QStringLiteral("Up to ") + max + QStringLiteral(" · VIP up to ") + vip;
    // Reached by a missing mode and by one not named above; the VIP limit is then left out.
    return QStringLiteral("On, up to ") + max;
}

QString reminderSummary(const EventRow &event)
{
    if (!event.reminderMode || *event.reminderMode == QLatin1String("none"))
        return QStringLiteral("Off");
    if (*event.reminderMode == QLatin1String("t_minus_24h"))
        return QStringLiteral("24 hours before");
    if (*event.reminderMode == QLatin1String("t_minus_6h"))
        return QStringLiteral("6 hours before");
    // A stored mode not known here is not reported as "Off", since the event does have a reminder
    // setting.
    return QStringLiteral("Unavailable");
}

QString collectedText(const std::optional<bool> &collected)
{
    return collected.value_or(false) ? QStringLiteral("Collected with the RSVP") : QStringLiteral("Not requested");
}

QString atCapacityText(const EventRow &event)
{
    return event.closeRsvpAtCapacity.value_or(false) ? QStringLiteral("Close RSVP") : QStringLiteral("Keep RSVP open");
}

bool showsPersonalNote(const EventRow &event)
{
    return event.descriptionShort && !event.descriptionShort->isEmpty();
}

bool personalNoteHidden(const EventRow &event)
{
    return event.personalNoteEnabled.has_value() && !*event.personalNoteEnabled;
}

bool showsAbout(const EventRow &event)
{
    return event.aboutThisEvent && !event.aboutThisEvent->isEmpty();
}

bool aboutHidden(const EventRow &event)
{
    return !event.aboutThisEventEnabled.value_or(false);
}

bool hasHeroMedia(const EventRow &event)
{
    for (const std::optional<QString> &reference :
         {event.invitationMediaPath, event.heroImagePath, event.invitationMediaUrl}) {
        if (reference && !reference->trimmed().isEmpty())
            return true;
    }
    return false;
}

bool heroIsVideo(const EventRow &event)
{
    // A substring test, so a kind such as "video/mp4" counts as well as a plain "video".
    return event.invitationMediaKind.value_or(QString()).toLower().contains(QLatin1String("video"));
}

bool twoColumns(int offeredWidth)
{
    return offeredWidth >= kTwoColumnWidth;
}

int mediaColumnWidth(int offeredWidth)
{
    // Below the two-column width the media takes all that is offered up to the cap: 400 gives 400,
    // 900 gives 440.
    if (!twoColumns(offeredWidth))
        return std::min(offeredWidth, kMediaColumnMax);
    // Rounded down to whole points: 1000 gives 360, 1200 gives 432, and from 1223 on the result is
    // 440.
    return std::min(static_cast<int>(std::floor(0.36 * offeredWidth)), kMediaColumnMax);
}

} // namespace orvo::overview_texts
