/*
 * Turns a stored event row into picker and text values, and turns those values back into an update
 * request holding just what the operator changed. The constructor fills the fields and, as its
 * last act, records the request they would make at once; save() strips from a later request what
 * still equals that record or the stored row. Picker values are whole-minute wall-clock readings
 * in the event's zone, and the compose helpers make instants of them. Saving runs from
 * requestSave(), which may stop for a confirmation, to save(), which stores a new hero first, then
 * the other values, then mails the new date if asked.
 */
#include "events/forms/EditEventForm.h"

#include "backend/ErrorDescription.h"
#include "design/time/CityTimeZone.h"
#include "design/time/GregorianCalendar.h"
#include "events/EventsState.h"
#include "events/forms/EventFormRules.h"
#include "events/records/EventTimestamp.h"
#include "events/service/EventsService.h"

#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <tuple>
#include <utility>

#include <cstdlib>

namespace orvo {

namespace ef = event_form;

namespace edit_form_detail {

// The whole-minute reading of `instant` on the clock of `zone` (the
// machine's for a zone it does not know): the pickers show no seconds.
std::pair<QDate, QTime> editReadingIn(const QDateTime &instant, const QString &zone)
{
    // Seconds are cut, not rounded: 18:30:45 UTC in winter reads 19:30 for Europe/Paris.
    // composedKeeping() compares against this same reading, so both must cut the same way.
    const std::optional<QTimeZone> known = knownTimeZone(zone);
    const QDateTime there = known ? instant.toTimeZone(*known) : instant.toLocalTime();
    return {there.date(), QTime(there.time().hour(), there.time().minute())};
}

// A missing count reads as 2. A stored one is clamped while still 64 bits wide, so the narrowing
// to int cannot overflow: 5,000,000 becomes 1,000,000.
int companionCount(const std::optional<qint64> &stored)
{
    if (!stored)
        return 2;
    return int(std::clamp<qint64>(*stored, ef::kMinCompanions, 1'000'000));
}

// The instant matters because the abbreviation can change with daylight saving. A zone this
// machine does not know, or one without an abbreviation, is shown by its id.
QString zoneAbbreviation(const QString &zone, const QDateTime &instant)
{
    const std::optional<QTimeZone> known = knownTimeZone(zone);
    if (!known)
        return zone;
    const QString abbreviation = known->abbreviation(instant);
    return abbreviation.isEmpty() ? zone : abbreviation;
}

// An update's values keyed as the event's columns, for withoutHeld.
QJsonObject paramsAsRow(const UpdateEventParams &params)
{
    QJsonObject row;
    const QJsonObject sent = params.toJson();
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        // The id says which event to update and is no changed value, so it is left out. The others
        // lose their two-character prefix: p_starts_at becomes starts_at.
        if (it.key() != QLatin1String("p_event_id"))
            row.insert(it.key().mid(2), it.value());
    }
    return row;
}

} // namespace edit_form_detail

using namespace edit_form_detail;

EditEventForm::EditEventForm(EventsState *state, EventRow event, std::optional<QString> tenantName, bool startsAtHero,
                             QDateTime now, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_event(std::move(event))
    , m_tenantName(std::move(tenantName))
    , m_startsAtHero(startsAtHero)
{
    const EventRow &e = m_event;
    // A stored zone is kept even when this machine does not know it; only a
    // missing one takes the machine's.
    timezone = e.timezone && !e.timezone->isEmpty() ? *e.timezone : QString::fromUtf8(currentTimeZone().id());
    // Kept so that composedKeeping() can tell whether the zone was changed: the same reading in
    // another zone is another instant.
    m_openedZone = timezone;
    title = e.title;
    eventType = e.eventType.value_or(QStringLiteral("reception"));

    m_originalStart = parseEventTimestamp(e.startsAt);
    m_startUnreadable = !m_originalStart;
    std::tie(startsAtDate, startsAtTime) = editReadingIn(m_originalStart.value_or(now), timezone);

    const std::optional<QDateTime> end = parseEventTimestamp(e.endsAt);
    m_originalEnd = end;
    // The switch follows whether an end is stored, not whether it can be read. An unreadable end
    // therefore keeps the switch on, and params() does not take it for a removed one.
    hasEndDate = e.endsAt.has_value();
    m_endUnreadable = hasEndDate && !end;
    std::tie(endsAtDate, endsAtTime) = editReadingIn(end.value_or(now.addSecs(3600)), timezone);

    const std::optional<QDateTime> deadline = parseEventTimestamp(e.rsvpDeadline);
    m_originalDeadline = deadline;
    hasRsvpDeadline = e.rsvpDeadline.has_value();
    m_deadlineUnreadable = hasRsvpDeadline && !deadline;
    std::tie(rsvpDeadlineDate, rsvpDeadlineTime) = editReadingIn(deadline.value_or(now), timezone);

    location = e.location.value_or(QString());
    venueName = e.venueName.value_or(QString());
    address = e.address.value_or(QString());
    city = e.city.value_or(QString());
    descriptionShort = e.descriptionShort.value_or(QString());
    aboutThisEvent = e.aboutThisEvent.value_or(QString());
    personalNoteEnabled = e.personalNoteEnabled.value_or(true);
    aboutThisEventEnabled = e.aboutThisEventEnabled.value_or(false);
    guestGround = e.guestGround == QStringLiteral("light") ? QStringLiteral("light") : QStringLiteral("dark");
    presentedAs = e.presentedAs.value_or(QString());
    // A stored capacity below 1 opens as an empty field, and params() sends an empty field as 0.
    seatedCapacity = e.seatedCapacity && *e.seatedCapacity >= 1 ? QString::number(*e.seatedCapacity) : QString();
    closeRsvpAtCapacity = e.closeRsvpAtCapacity.value_or(false);
    collectDietary = e.collectDietaryRequirements.value_or(false);
    collectSeatingPrefs = e.collectSeatingPreferences.value_or(false);
    companionsEnabled = e.companionsEnabled.value_or(false);
    companionsMax = companionCount(e.companionsMax);
    companionsMode = e.companionsMode.value_or(QStringLiteral("global"));
    companionsMaxVip = companionCount(e.companionsMaxVip);
    reminderMode = e.reminderMode.value_or(QStringLiteral("none"));
    hideHeroOverlay = e.hideHeroOverlay.value_or(false);
    // Must stay last: params() reads the fields set above, and save() uses this result to
    // recognise a field left as it opened. A field filled after it would look like an edit.
    m_opened = params();
}

// UTC serves here as a clock without gaps or repeated hours, so that two picker values can be
// compared. The result is not the event's instant; composed() makes that.
QDateTime EditEventForm::reading(QDate day, QTime time)
{
    return QDateTime(day, QTime(time.hour(), time.minute()), Qt::UTC);
}

// Moving the start drags the other two along: an end now before it is raised to it, a deadline now
// after it is lowered to it. With an end at 23:00, a start moved to 20:00 the next day sets the
// end to that 20:00 too.
void EditEventForm::setStartsAt(QDate day, QTime time)
{
    startsAtDate = day;
    startsAtTime = QTime(time.hour(), time.minute());
    m_startEdited = true;
    if (endsAtReading() < startsAtReading()) {
        endsAtDate = startsAtDate;
        endsAtTime = startsAtTime;
    }
    if (rsvpDeadlineReading() > startsAtReading()) {
        rsvpDeadlineDate = startsAtDate;
        rsvpDeadlineTime = startsAtTime;
    }
    publish();
}

void EditEventForm::setEndsAt(QDate day, QTime time)
{
    endsAtDate = day;
    endsAtTime = QTime(time.hour(), time.minute());
    m_endEdited = true;
    publish();
}

// Switching on raises an end that lies before the start, and counts that as an edit. Switching off
// leaves the picked day and time in place, so they show again when it is switched back on;
// params() then lists the end as cleared.
void EditEventForm::setHasEndDate(bool on)
{
    hasEndDate = on;
    if (on && endsAtReading() < startsAtReading()) {
        endsAtDate = startsAtDate;
        endsAtTime = startsAtTime;
        m_endEdited = true;
    }
    publish();
}

void EditEventForm::setRsvpDeadline(QDate day, QTime time)
{
    rsvpDeadlineDate = day;
    rsvpDeadlineTime = QTime(time.hour(), time.minute());
    m_deadlineEdited = true;
    publish();
}

void EditEventForm::setPresentedAs(const QString &typed)
{
    presentedAs = ef::firstCharacters(typed, ef::kPresentedAsLimit);
    publish();
}

void EditEventForm::insertNameToken()
{
    descriptionShort = ef::withNameToken(descriptionShort);
    publish();
}

QDateTime EditEventForm::composed(QDate day, QTime time) const
{
    if (const std::optional<QDateTime> instant = ef::composeInstant(day, time, timezone))
        return *instant;
    // A reading the event's own clock skips: Qt moves it past the gap.
    const std::optional<QTimeZone> known = knownTimeZone(timezone);
    // With an unknown zone the reading is taken on the machine's clock, the one editReadingIn()
    // showed it on.
    return known ? QDateTime(day, time, *known) : QDateTime(day, time);
}

// An untouched reading gives back the stored instant instead of being composed anew, because one
// reading can stand for two instants. When Paris clocks go back, 02:30 occurs at 00:30 and at
// 01:30 UTC; composing again could move the event by an hour.
QDateTime EditEventForm::composedKeeping(QDate day, QTime time, const std::optional<QDateTime> &stored) const
{
    if (stored && timezone == m_openedZone) {
        const auto [storedDay, storedTime] = editReadingIn(*stored, timezone);
        // Its offset kept, in whole minutes as every reading is sent.
        if (storedDay == day && storedTime == time) {
            // Takes off the seconds and milliseconds: 01:30:20.500 loses 20,500 ms and becomes
            // 01:30:00.
            const QDateTime utc = stored->toUTC();
            return utc.addMSecs(-qint64(utc.time().second()) * 1000 - utc.time().msec());
        }
    }
    return composed(day, time);
}

QString EditEventForm::localTimeLine() const
{
    const QDateTime instant = composedStart();
    // Prefers the city's label and falls back to the zone id when the list has no entry for it.
    // The abbreviation is the one in force at the event's start, not today's.
    const auto zoneText = [&instant](const QString &zone) {
        QString label = zone;
        for (const CityTimeZone &city : cityTimeZones(zone)) {
            if (city.id == zone)
                label = city.label;
        }
        return label + QStringLiteral(" time (") + zoneAbbreviation(zone, instant) + QLatin1Char(')');
    };
    const QString machineZone = QString::fromUtf8(currentTimeZone().id());
    // A zone this computer does not know is kept for the event, but the
    // fields below can only show this computer's time: say so.
    if (!knownTimeZone(timezone))
        return QStringLiteral("This computer does not know the event's zone ") + timezone
            + QStringLiteral(": the times below are in ") + zoneText(machineZone) + QStringLiteral(", this computer's zone.");
    if (machineZone == timezone)
        return QStringLiteral("Local event time — ") + zoneText(timezone) + QLatin1Char('.');
    const QLocale locale;
    const QDateTime local = instant.toLocalTime();
    return QStringLiteral("Event-local ") + zoneText(timezone) + QStringLiteral(". For you: ")
        + locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QLatin1Char(' ')
        + locale.toString(local.time(), QStringLiteral("HH:mm")) + QLatin1Char('.');
}

bool EditEventForm::needsDateChangeNotice() const
{
    if (m_event.status != QStringLiteral("active"))
        return false;
    // Without a readable stored start there is nothing to compare with, so picking a start at all
    // counts as a change.
    if (!m_originalStart)
        return m_startEdited;
    // Instants are compared, in either direction, so a change of zone that moves the start counts
    // even if the reading stays the same. The one-minute threshold ignores stored seconds that the
    // pickers drop.
    return std::llabs(composedStart().secsTo(*m_originalStart)) >= 60;
}

// Counts the invitations the store holds at this moment whose status is sent or delivered; other
// statuses are passed over. Without a store the count is 0.
int EditEventForm::emailableLegacyGuestCount() const
{
    if (!m_state)
        return 0;
    int count = 0;
    for (const LegacyEventInvitation &invitation : m_state->legacyInvitations) {
        if (invitation.deliveryStatus == QStringLiteral("sent") || invitation.deliveryStatus == QStringLiteral("delivered"))
            ++count;
    }
    return count;
}

QString EditEventForm::newStartText() const
{
    const QDateTime instant = composedStart();
    const std::optional<QTimeZone> zone = knownTimeZone(timezone);
    const QDateTime inZone = zone ? instant.toTimeZone(*zone) : instant.toLocalTime();
    return QLocale().toString(inZone, QStringLiteral("dddd d MMMM yyyy 'at' HH:mm")) + QLatin1Char(' ')
        + zoneAbbreviation(timezone, instant);
}

// The earlier of now, read in the event's zone, and the start. For an event that began on 8 May,
// asked on 10 May, the minimum is the start, so it never lies after the start.
QDateTime EditEventForm::deadlineMinimum(const QDateTime &now) const
{
    const auto [day, time] = editReadingIn(now, timezone);
    const QDateTime nowRead = reading(day, time);
    return nowRead < startsAtReading() ? nowRead : startsAtReading();
}

bool EditEventForm::canSave() const
{
    return !ef::isBlank(title) && !isSaving;
}

std::optional<QString> EditEventForm::validationError() const
{
    if (ef::characterCount(aboutThisEvent) > ef::kAboutLimit)
        return QString::fromLatin1(kAboutTooLongText);
    return std::nullopt;
}

// Builds the full request from the fields; save() reduces it afterwards. A value to be removed
// goes into clearedKeys, while an unreadable time is neither set nor cleared, so the stored text
// is left alone.
UpdateEventParams EditEventForm::params() const
{
    UpdateEventParams p(m_event.id);
    auto textOrClear = [&p](std::optional<QString> UpdateEventParams::*field, const QString &key, const QString &text) {
        if (text.isEmpty())
            p.clearedKeys.append(key);
        else
            p.*field = text;
    };
    p.pTitle = title.trimmed();
    if (!startUnreadable())
        p.pStartsAt = ef::isoText(composedStart());
    if (!hasEndDate)
        p.clearedKeys.append(QStringLiteral("p_ends_at"));
    else if (!endUnreadable())
        p.pEndsAt = ef::isoText(composedKeeping(endsAtDate, endsAtTime, m_originalEnd));
    p.pTimezone = timezone;
    textOrClear(&UpdateEventParams::pLocation, QStringLiteral("p_location"), location);
    textOrClear(&UpdateEventParams::pVenueName, QStringLiteral("p_venue_name"), venueName);
    textOrClear(&UpdateEventParams::pAddress, QStringLiteral("p_address"), address);
    textOrClear(&UpdateEventParams::pCity, QStringLiteral("p_city"), city);
    p.pEventType = eventType;
    p.pDescriptionShort = descriptionShort;
    p.pAboutThisEvent = aboutThisEvent;
    p.pPersonalNoteEnabled = personalNoteEnabled;
    p.pAboutThisEventEnabled = aboutThisEventEnabled;
    p.pGuestGround = guestGround;
    p.pPresentedAs = presentedAs.trimmed();
    const std::optional<qint64> seats = ef::capacity(seatedCapacity);
    // No usable capacity is sent as 0, and closing at capacity is then sent as off, whatever its
    // switch shows.
    p.pSeatedCapacity = seats.value_or(0);
    p.pCloseRsvpAtCapacity = seats && closeRsvpAtCapacity;
    if (!hasRsvpDeadline)
        p.clearedKeys.append(QStringLiteral("p_rsvp_deadline"));
    else if (!deadlineUnreadable())
        p.pRsvpDeadline = ef::isoText(composedKeeping(rsvpDeadlineDate, rsvpDeadlineTime, m_originalDeadline));
    p.pCollectDietaryRequirements = collectDietary;
    p.pCollectSeatingPreferences = collectSeatingPrefs;
    p.pCompanionsEnabled = companionsEnabled;
    // With companions off, the limits and the mode stay out of the request. The VIP limit is added
    // only for a mode other than global.
    if (companionsEnabled) {
        p.pCompanionsMax = companionsMax;
        p.pCompanionsMode = companionsMode;
        if (companionsMode != QLatin1String("global"))
            p.pCompanionsMaxVip = companionsMaxVip;
    }
    p.pReminderMode = reminderMode;
    p.pHideHeroOverlay = hideHeroOverlay;
    // Removal is sent as empty paths with the kind set back to image. New media takes another way:
    // save() stores it first and fills in these values from the row it gets back.
    if (invitationMedia.kind() == InvitationMediaChange::Kind::remove) {
        p.pHeroImagePath = QString();
        p.pInvitationMediaKind = QStringLiteral("image");
        p.pInvitationMediaPath = QString();
        p.pInvitationMediaPosterPath = QString();
    }
    return p;
}

void EditEventForm::requestSave()
{
    if (!canSave())
        return;
    // A moved start of an active event stops here with the confirmation showing. Nothing has been
    // sent yet; save() is what hides it again.
    if (needsDateChangeNotice()) {
        showRescheduleConfirm = true;
        publish();
        return;
    }
    QCoro::connect(save(false), this, [] {});
}

QCoro::Task<void> EditEventForm::save(bool sendNewDateEmail)
{
    // The form or the store may be destroyed while a call is awaited. After each wait the guard is
    // tested before any member is touched.
    auto self = QPointer<EditEventForm>(this);
    if (ef::isBlank(title) || isSaving || !m_state)
        co_return;
    showRescheduleConfirm = false;
    if (!ef::beginSend(*this))
        co_return;
    // Only what the operator changed: a value someone else saved meanwhile
    // in a field left as it was stays theirs. A field left as it opened is
    // not sent either where the form reads the stored value its own way (a
    // title trimmed, an empty capacity as none).
    UpdateEventParams request = params().withoutHeld(m_event.toJson()).withoutHeld(paramsAsRow(m_opened));
    // Taken before the hero step, which replaces m_event; the new-date mail needs the start as it
    // was before this save.
    const QString previousStart = m_event.startsAt;
    if (invitationMedia.isMedia()) {
        // The new hero is stored under a new name and saved on the event;
        // the old files go only once the event names the new one.
        const bool video = invitationMedia.kind() == InvitationMediaChange::Kind::video;
        QCoro::Task<EventRow> replacing = m_state->service().replaceHeroMedia(m_event, invitationMedia.bytes(), video);
        std::optional<EventRow> saved;
        // The exception is carried out of the handler so that the guard below runs first: the form
        // may be gone on failure too.
        std::exception_ptr failure;
        try {
            saved = co_await std::move(replacing);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !m_state)
            co_return;
        // Ends the run before the other values are sent. invitationMedia is kept, so the next save
        // tries the hero again.
        if (failure) {
            isSaving = false;
            const QString text = errorDescription(failure);
            errorMessage = text.isEmpty() ? QString::fromLatin1(kMediaUploadFailedText) : text;
            publish();
            co_return;
        }
        // Applied: a retry of the rest never stores the hero again.
        invitationMedia = InvitationMediaChange();
        // The returned row becomes the base for a retry. The request was reduced before the hero
        // was stored, so the paths from this row are put into it by hand.
        m_event = *saved;
        request.pHeroImagePath = saved->heroImagePath.value_or(QString());
        request.pInvitationMediaKind = saved->invitationMediaKind.value_or(QStringLiteral("image"));
        request.pInvitationMediaPath = saved->invitationMediaPath.value_or(QString());
        if (video)
            request.pInvitationMediaPosterPath = QString();
    }
    m_state->errorMessage.reset();
    QCoro::Task<WriteOutcome> updating = m_state->updateEventTelling(request);
    const WriteOutcome updated = co_await std::move(updating);
    if (!self || !m_state)
        co_return;
    // The form stays open with the typed values and no mail goes out. A hero stored above stays
    // stored.
    if (!updated.isApplied()) {
        isSaving = false;
        errorMessage = updated.message().isEmpty() ? QString::fromLatin1(kUpdateFailedText) : updated.message();
        publish();
        co_return;
    }
    // Reached only once the update is applied, so guests are not told of a date that was not
    // saved.
    if (sendNewDateEmail) {
        QCoro::Task<void> mailing = m_state->sendNewDateEmail(m_event.id, previousStart);
        co_await std::move(mailing);
        if (!self)
            co_return;
    }
    isSaving = false;
    publish();
    // Comes last because a receiver may close the form; no member is used after it.
    emit finished();
}

} // namespace orvo

namespace orvo {

// Can be null, which is why the methods here test m_state before using it.
EventsState *EditEventForm::state() const
{
    return m_state.data();
}

} // namespace orvo
