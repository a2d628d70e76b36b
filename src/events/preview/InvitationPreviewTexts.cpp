#include "events/preview/InvitationPreviewTexts.h"

#include "events/records/EventTimestamp.h"

#include <QStringList>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace orvo::invitation_texts {

namespace preview_texts_detail {

icu::UnicodeString icuText(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString qtText(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString trimmed(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

// Qt works out the zone's reading and ICU, set to UTC, only words it: ICU
// would read a fixed-offset or a rule-given zone as UTC (the patterns name
// no zone).
QString wordedIn(icu::DateFormat &format, const QDateTime &instant, const QTimeZone &zone)
{
    const QDateTime reading = instant.toTimeZone(zone.isValid() ? zone : QTimeZone::utc());
    const QDateTime asUtc(reading.date(), reading.time(), QTimeZone::utc());
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8("UTC")));
    icu::UnicodeString out;
    format.format(static_cast<UDate>(asUtc.toMSecsSinceEpoch()), out);
    return qtText(out);
}

} // namespace preview_texts_detail

using preview_texts_detail::trimmed;

QString formatPattern(const QDateTime &instant, const QString &pattern, const std::optional<QString> &zoneId,
                      const QLocale &locale)
{
    // An unknown name falls back to the system's zone, never to UTC.
    QTimeZone zone = QTimeZone::systemTimeZone();
    if (zoneId) {
        if (const QTimeZone named(zoneId->toUtf8()); named.isValid())
            zone = named;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    icu::SimpleDateFormat format(preview_texts_detail::icuText(pattern), icuLocale, status);
    if (U_FAILURE(status))
        return QString();
    return preview_texts_detail::wordedIn(format, instant, zone);
}

QString formatLongDateShortTime(const QDateTime &instant, const QLocale &locale)
{
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kLong, icu::DateFormat::kShort, icuLocale));
    if (!format)
        return QString();
    return preview_texts_detail::wordedIn(*format, instant, QTimeZone::systemTimeZone());
}

QString hostName(const EventRow &event, const QString &tenantName)
{
    const QString presented = trimmed(event.presentedAs);
    return presented.isEmpty() ? tenantName.trimmed() : presented;
}

std::optional<QString> viaLine(const EventRow &event, const QString &tenantName)
{
    const QString presented = trimmed(event.presentedAs);
    const QString tenant = tenantName.trimmed();
    if (presented.isEmpty() || tenant.isEmpty() || presented.compare(tenant, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return QStringLiteral("via ") + tenant;
}

QString whenText(const EventRow &event, const QLocale &locale)
{
    const std::optional<QDateTime> start = parseEventTimestamp(event.startsAt);
    if (!start)
        return QStringLiteral("Date TBC");
    const QString date = formatPattern(*start, QStringLiteral("EEEE, MMMM d"), event.timezone, locale);
    const QString time = formatPattern(*start, QStringLiteral("h:mm a"), event.timezone, locale);
    QString text = date + QString::fromUtf8(" \u00B7 ") + time;
    if (const std::optional<QDateTime> end = event.endDate())
        text += QString::fromUtf8(" \u2014 ") + formatPattern(*end, QStringLiteral("h:mm a"), event.timezone, locale);
    return text;
}

QString whereText(const EventRow &event)
{
    QStringList parts;
    if (event.venueName && !event.venueName->isEmpty())
        parts.append(*event.venueName);
    if (event.address && !event.address->isEmpty())
        parts.append(*event.address);
    return parts.isEmpty() ? QStringLiteral("TBC") : parts.join(QStringLiteral(", "));
}

std::optional<QString> cityLine(const EventRow &event)
{
    if (!event.city || event.city->isEmpty())
        return std::nullopt;
    if (whereText(event).toLower().contains(event.city->toLower()))
        return std::nullopt;
    return *event.city;
}

NoteHeading noteHeading(const QString &tenantName)
{
    const QString name = tenantName.trimmed();
    if (name.isEmpty())
        return {QStringLiteral("A NOTE"), std::nullopt};
    if (name.toUcs4().size() > 24)
        return {QStringLiteral("A NOTE"), name};
    return {QStringLiteral("A NOTE FROM ") + name.toUpper(), std::nullopt};
}

std::optional<QString> rsvpByText(const EventRow &event, const QLocale &locale)
{
    const std::optional<QDateTime> deadline = parseEventTimestampWithoutFraction(event.rsvpDeadline);
    if (!deadline)
        return std::nullopt;
    return QStringLiteral("RSVP by ")
        + formatPattern(*deadline, QStringLiteral("MMM d, h:mm a"), event.timezone, locale);
}

QString displayTitle(const EventRow &event)
{
    return event.title.isEmpty() ? QStringLiteral("Untitled Event") : event.title;
}

QString badgeText(const EventRow &event)
{
    return event.eventType ? event.eventType->toUpper() : QStringLiteral("RECEPTION");
}

bool showsPersonalNote(const EventRow &event)
{
    return event.personalNoteEnabled.value_or(true) && event.descriptionShort && !event.descriptionShort->isEmpty();
}

bool showsAbout(const EventRow &event)
{
    return event.aboutThisEventEnabled.value_or(false) && event.aboutThisEvent && !event.aboutThisEvent->isEmpty();
}

bool mediaIsVideo(const EventRow &event)
{
    return event.invitationMediaKind.value_or(QString()).toLower().contains(QLatin1String("video"));
}

} // namespace orvo::invitation_texts
