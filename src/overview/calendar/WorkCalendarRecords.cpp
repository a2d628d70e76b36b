/*
 * Places the rows of one calendar source on the seven days of a week and words the resulting lines
 * for the agenda. Rows become lines in calendarEntries; mergeShootDaysWithCallSheets then thins a
 * list holding several sources, and agendaOrder is the comparison for sorting it. Day numbers, day
 * keys and labels all rest on WorkCalendarWeek, which counts calendar days in its own zone, so one
 * line must be read with the same week it was made with. The functions keep no state between calls
 * except a per-thread store of ICU formatters.
 */
#include "overview/calendar/WorkCalendarRecords.h"

#include "design/time/GregorianCalendar.h"
#include "platform/json/CodePointOrder.h"
#include "platform/json/UuidText.h"

#include <QHash>
#include <QSet>
#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace orvo {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a source is added. A value outside the enumeration gives a null string.
QString sourceWireName(WorkCalendarSource source)
{
    switch (source) {
    case WorkCalendarSource::events:
        return QStringLiteral("events");
    case WorkCalendarSource::sheets:
        return QStringLiteral("sheets");
    case WorkCalendarSource::shoots:
        return QStringLiteral("shoots");
    case WorkCalendarSource::brand:
        return QStringLiteral("brand");
    case WorkCalendarSource::talent:
        return QStringLiteral("talent");
    }
    return QString();
}

QString sourceTitle(WorkCalendarSource source)
{
    switch (source) {
    case WorkCalendarSource::events:
        return QStringLiteral("Events");
    case WorkCalendarSource::sheets:
        return QStringLiteral("Call Sheets");
    case WorkCalendarSource::shoots:
        return QStringLiteral("Shoot days");
    case WorkCalendarSource::brand:
        return QStringLiteral("Brand follow-ups");
    case WorkCalendarSource::talent:
        return QStringLiteral("Talent follow-ups");
    }
    return QString();
}

// Two roles lead back to the events source, because one event row can give both an event line and
// a deadline line.
WorkCalendarSource sourceOfRole(WorkCalendarEntry::Role role)
{
    using Role = WorkCalendarEntry::Role;
    switch (role) {
    case Role::event:
    case Role::deadline:
        return WorkCalendarSource::events;
    case Role::production:
        return WorkCalendarSource::sheets;
    case Role::shoot:
        return WorkCalendarSource::shoots;
    case Role::brand:
        return WorkCalendarSource::brand;
    case Role::talent:
        return WorkCalendarSource::talent;
    }
    return WorkCalendarSource::events;
}

// Days are added to the local date, not to the instant, so a clock change inside the week does not
// shift later midnights. In a week whose Sunday loses an hour, day(7) lies 167 hours after the
// start, not 168.
QDateTime WorkCalendarWeek::day(int n) const
{
    const GregorianCalendar calendar(zone);
    const QDate first = calendar.components(start).date;
    // Local midnight of the day; in a gap at midnight the day starts when the clocks resume.
    return calendar.date(WallClock{first.addDays(n), QTime(0, 0)}).value_or(start.addDays(n));
}

// The zero padding matters: calendarEntries compares this text for plain equality with the day
// texts of the rows, so 5 March 2025 has to read "2025-03-05".
QString WorkCalendarWeek::dayKey(const QDateTime &instant) const
{
    const QDate date = GregorianCalendar(zone).components(instant).date;
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString WorkCalendarWeek::zoneId() const
{
    return QString::fromUtf8(zone.id());
}

namespace {

// The locale's pattern of a template is costly to find (ICU loads the locale's
// whole calendar data for it), so each thread keeps its formatters by locale
// and template; the current locale is read on every call. They word a wall
// time handed to them as UTC: ICU reads a fixed offset or a machine zone given
// as a rule as GMT, so Qt works out the zone's wall time.
const icu::SimpleDateFormat *formatterFor(const QString &localeName, const QString &skeleton)
{
    // Being thread-local, the store needs no lock, but the returned pointer belongs to it and is
    // meant for the calling thread. Entries are not removed, so the pointer stays good until the
    // thread ends.
    thread_local QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> formatters;
    // The separator keeps the two parts apart, so a different split of the same letters between
    // locale and template cannot share a key.
    const QString key = localeName + QChar(0x1F) + skeleton;
    if (const auto found = formatters.constFind(key); found != formatters.cend())
        return found->get();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(localeName.toUtf8().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    // Failures return before the insert below, so nothing broken is stored and the next call tries
    // again.
    if (U_FAILURE(status))
        return nullptr;
    const icu::UnicodeString pattern = generator->getBestPattern(
        icu::UnicodeString(reinterpret_cast<const char16_t *>(skeleton.utf16()), int32_t(skeleton.size())), status);
    if (U_FAILURE(status))
        return nullptr;
    auto formatter = std::make_shared<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    // The formatter takes ownership of the zone object, so it must not be deleted here.
    formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8("UTC")));
    formatters.insert(key, formatter);
    return formatter.get();
}

} // namespace

QString WorkCalendarWeek::format(const QDateTime &instant, const QString &skeleton) const
{
    const icu::SimpleDateFormat *formatter = formatterFor(QLocale().name(), skeleton);
    // Without a formatter the label is a null string; callers get no other sign of the failure.
    if (!formatter)
        return QString();
    // The zone's wall clock (both instants of a fold read their one wall time).
    const QDateTime wall = instant.toTimeZone(zone.isValid() ? zone : QTimeZone::utc());
    // The wall clock is relabelled as UTC, not converted. An instant of 07:30 UTC in a zone two
    // hours ahead has the wall time 09:30; it is handed on as 09:30 UTC, which the UTC formatter
    // prints unchanged.
    const QDateTime asUtc(wall.date(), wall.time(), QTimeZone::utc());
    icu::UnicodeString text;
    formatter->format(UDate(asUtc.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

WorkCalendarWeek isoWeekStart(const QDateTime &instant, const QTimeZone &zone)
{
    const GregorianCalendar calendar(zone);
    const QDate date = calendar.components(instant).date;
    // Qt numbers Monday 1 to Sunday 7, so a Thursday goes back three days, a Sunday six and a
    // Monday none. The date is the one in the week's zone, where it can already be Monday while
    // UTC still has Sunday.
    const QDate monday = date.addDays(1 - date.dayOfWeek());
    WorkCalendarWeek week{instant, zone};
    week.start = calendar.date(WallClock{monday, QTime(0, 0)}).value_or(instant);
    return week;
}

QList<WorkCalendarEntry> calendarEntries(const QList<WorkCalendarRow> &rows, WorkCalendarSource source,
                                         const WorkCalendarWeek &week)
{
    using Role = WorkCalendarEntry::Role;
    QList<WorkCalendarEntry> lines;
    // Each day's end is reused as the next day's start, so the seven ranges leave no gap and do
    // not overlap.
    QDateTime dayEnd = week.day(0).toUTC();
    for (int n = 0; n < 7; ++n) {
        const QDateTime dayStart = dayEnd;
        dayEnd = week.day(n + 1).toUTC();
        const QString key = week.dayKey(dayStart);
        for (const WorkCalendarRow &row : rows) {
            const auto add = [&](Role role, std::optional<QDateTime> instant) {
                lines.append(WorkCalendarEntry{row, role, n, std::move(instant)});
            };
            switch (source) {
            case WorkCalendarSource::events:
                // An event gets a line on every day it touches. One from Tuesday 22:00 to
                // Wednesday 02:00 gives lines on days 1 and 2; ending exactly at midnight it gives
                // day 1 alone, and with no end it shows only on its starting day. Each line
                // carries the original start, from which timeLabel tells a continued day.
                if (row.startsAt && *row.startsAt < dayEnd
                    && (*row.startsAt >= dayStart || (row.endsAt && *row.endsAt > dayStart)))
                    add(Role::event, row.startsAt);
                // Tested apart from the start, so a row with a deadline and no start still gives a
                // line. A deadline at exactly midnight belongs to the day that begins then.
                if (row.deadline && *row.deadline >= dayStart && *row.deadline < dayEnd)
                    add(Role::deadline, row.deadline);
                break;
            case WorkCalendarSource::sheets:
                // These rows name a day as text, so no zone conversion applies, and the line has
                // no instant, which timeLabel words as "All day".
                if (row.productionDay == key)
                    add(Role::production, std::nullopt);
                break;
            case WorkCalendarSource::shoots:
                if (row.productionDay == key)
                    add(Role::shoot, std::nullopt);
                break;
            case WorkCalendarSource::brand:
                if (row.dueDate == key)
                    add(Role::brand, std::nullopt);
                break;
            case WorkCalendarSource::talent:
                if (row.dueDate == key)
                    add(Role::talent, std::nullopt);
                break;
            }
        }
    }
    return lines;
}

// Sheet days are gathered in a pass of their own because a shoot line may come before its sheet.
// With sheet S on day 2 and shoot lines for S on days 2 and 4, the sheet line and the day 4 shoot
// line go and the day 2 shoot line stays. The incoming order is kept.
QList<WorkCalendarEntry> mergeShootDaysWithCallSheets(const QList<WorkCalendarEntry> &lines)
{
    using Role = WorkCalendarEntry::Role;
    // A call sheet answered twice keeps its first day.
    QHash<QUuid, int> sheetDay;
    for (const WorkCalendarEntry &line : lines) {
        if (line.role == Role::production && !sheetDay.contains(line.row.id))
            sheetDay.insert(line.row.id, line.day);
    }
    QSet<QUuid> covered;
    for (const WorkCalendarEntry &line : lines) {
        if (line.role != Role::shoot || !line.row.callSheetId)
            continue;
        const auto found = sheetDay.constFind(*line.row.callSheetId);
        if (found != sheetDay.cend() && *found == line.day)
            covered.insert(*line.row.callSheetId);
    }
    QList<WorkCalendarEntry> kept;
    kept.reserve(lines.size());
    for (const WorkCalendarEntry &line : lines) {
        // The test is by record, not by day: once a shoot day covers a sheet, all of that sheet's
        // lines are dropped.
        if (line.role == Role::production && covered.contains(line.row.id))
            continue;
        if (line.role == Role::shoot && line.row.callSheetId) {
            const auto found = sheetDay.constFind(*line.row.callSheetId);
            // A shoot day whose sheet is not among the lines stays, since nothing else would show
            // it.
            if (found != sheetDay.cend() && *found != line.day)
                continue;
        }
        kept.append(line);
    }
    return kept;
}

QString timeLabel(const WorkCalendarEntry &entry, const WorkCalendarWeek &week)
{
    if (!entry.instant)
        return QStringLiteral("All day");
    // For the event from Tuesday 22:00 to Wednesday 02:00, the day 1 line shows the time, while on
    // day 2 the start lies before that day's midnight.
    if (*entry.instant < week.day(entry.day))
        return QStringLiteral("Ongoing");
    return week.format(*entry.instant, QStringLiteral("jm"));
}

namespace {

// Below U+0300 no text changes under canonical composition.
bool composesAsIs(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
}

// Titles that differ only in how an accent is encoded compare as equal: "é" as one character and
// as "e" with a combining accent give 0.
int canonicalTitleOrder(const QString &a, const QString &b)
{
    if (composesAsIs(a) && composesAsIs(b))
        return compareCodePoints(a, b);
    return compareCodePoints(a.normalized(QString::NormalizationForm_C), b.normalized(QString::NormalizationForm_C));
}

} // namespace

// Must stay a strict ordering, as std::sort requires: two equal lines give false both ways round.
bool agendaOrder(const WorkCalendarEntry &a, const WorkCalendarEntry &b)
{
    if (a.day != b.day)
        return a.day < b.day;
    if (a.instant != b.instant) {
        if (!a.instant)
            return true;
        if (!b.instant)
            return false;
        if (*a.instant != *b.instant)
            return *a.instant < *b.instant;
    }
    // Titles can differ as stored and still be canonically equal; the comparison then goes on to
    // the label.
    if (a.row.title != b.row.title) {
        const int titles = canonicalTitleOrder(a.row.title, b.row.title);
        if (titles != 0)
            return titles < 0;
    }
    const QString labelA = WorkCalendarEntry::roleLabel(a.role);
    const QString labelB = WorkCalendarEntry::roleLabel(b.role);
    if (labelA != labelB)
        return labelA < labelB;
    // The record id settles the remaining ties, so the order of two records does not depend on the
    // order in which they arrived.
    return uuidText(a.row.id) < uuidText(b.row.id);
}

QString weekRangeCaption(const WorkCalendarWeek &week)
{
    // Day 6 is the last day shown; day(7) would name the next Monday. Only the end carries the
    // year, so in US English a week reads "Mar 3 – Mar 9, 2025".
    return week.format(week.start, QStringLiteral("MMMd")) + QStringLiteral(" \u2013 ")
        + week.format(week.day(6), QStringLiteral("yMMMd"));
}

} // namespace orvo
