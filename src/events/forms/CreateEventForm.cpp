/*
 * Holds what the operator types for a new event, turns it into a create request and a live
 * preview, and sends it. A press goes through create() to runCreate(), which uploads the pictures
 * first, then creates the event, then hands over to afterCreate() for the follow-ups and succeed()
 * for the ending. A create with no clear answer is remembered in m_unclear, and from then on a
 * press checks that one instead of sending another. m_created is the final state: once set, no
 * press sends anything.
 */
#include "events/forms/CreateEventForm.h"

#include "appstate/AppState.h"
#include "design/images/BoundedImageDecoder.h"
#include "events/EventsState.h"
#include "events/forms/EventFormRules.h"
#include "events/records/EventTimestamp.h"
#include "events/service/EventsService.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace orvo {

namespace ef = event_form;

CreateEventForm::CreateEventForm(EventsState *state, std::optional<TenantContext> context, QDateTime now,
                                 QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_context(std::move(context))
    , m_opened(std::move(now))
{
    // Tomorrow by the calendar: 24 hours on from late on the evening before
    // the clocks go forward is the day after.
    startsAtDate = today().addDays(1);
    // Starts level with the start day even while no end date is switched on, so switching it on
    // shows a day that is not before the start.
    endsAtDate = startsAtDate;
    // After a lost answer the console holds its calls until the connection is
    // back; the pending check then runs by itself.
    if (AppState *app = state ? state->appState() : nullptr) {
        // With this as the context object, the connection ends with the form. The isSaving test
        // keeps a gate that opens in the middle of a send or check from starting a second check
        // beside it.
        connect(app, &AppState::sessionGateChanged, this, [this, app] {
            if (m_unclear && !isSaving && app->sessionGate() == TovelSessionGate::open)
                QCoro::connect(checkOutcome(), this, [] {});
        });
    }
}

CreateEventForm::~CreateEventForm() = default;

// Keeps the end day on or after the start and the deadline day on or before it. With an end of 12
// June and a deadline of 8 June, a start moved to 15 June pulls the end to the 15th and leaves the
// deadline; moved to 5 June, it leaves the end and pulls the deadline to the 5th.
void CreateEventForm::setStartsAtDate(QDate day)
{
    startsAtDate = day;
    if (endsAtDate < day)
        endsAtDate = day;
    if (rsvpDeadlineDate && *rsvpDeadlineDate > day)
        rsvpDeadlineDate = day;
    publish();
}

// The chosen day, or a suggestion that is not stored: today, but no later than the start. Opened
// on 3 May for an event on 10 May it gives 3 May; with the start set back to 1 May it gives 1 May.
QDate CreateEventForm::deadlineDayShown() const
{
    if (rsvpDeadlineDate)
        return *rsvpDeadlineDate;
    return std::min(today(), startsAtDate);
}

// Switching off keeps the chosen day, so switching on again brings it back; deadlineInstant()
// ignores it in the meantime.
void CreateEventForm::setHasRsvpDeadline(bool on)
{
    hasRsvpDeadline = on;
    // What the operator sees switched on is what is sent.
    if (on && !rsvpDeadlineDate)
        rsvpDeadlineDate = deadlineDayShown();
    publish();
}

void CreateEventForm::setPresentedAs(const QString &typed)
{
    presentedAs = ef::firstCharacters(typed, ef::kPresentedAsLimit);
    publish();
}

// The path is good only until the next setInvitationMedia(), which deletes the temporary file
// behind it.
std::optional<QUrl> CreateEventForm::invitationPreviewVideoURL() const
{
    if (!m_previewVideo)
        return std::nullopt;
    return QUrl::fromLocalFile(m_previewVideo->fileName());
}

// Everything derived from the old media is cleared before the new kind is looked at, so going from
// a picture to a video, or to none, leaves no old preview, still or token behind.
void CreateEventForm::setInvitationMedia(InvitationMediaChange media)
{
    invitationMedia = std::move(media);
    invitationPreviewImage = QImage();
    emailVideoPoster.reset();
    invitationHeroToken.clear();
    m_previewVideo.reset();
    switch (invitationMedia.kind()) {
    case InvitationMediaChange::Kind::image:
        invitationPreviewImage = BoundedImageDecoder::decode(invitationMedia.bytes());
        invitationHeroToken = ef::heroToken(invitationMedia.bytes());
        break;
    case InvitationMediaChange::Kind::video: {
        // A private file of its own for the player, never a shared name.
        const QString suffix = invitationMedia.extension().isEmpty() ? QStringLiteral("mp4") : invitationMedia.extension();
        auto file = std::make_unique<QTemporaryFile>(
            QDir(QDir::tempPath()).filePath(QStringLiteral("orvo-tovel-create-hero-preview-XXXXXX.") + suffix));
        // Only a file written in full is kept for the player; a short write or a failed flush
        // leaves no preview video. The media itself stays chosen and is still sent.
        if (file->open() && file->write(invitationMedia.bytes()) == invitationMedia.bytes().size() && file->flush()) {
            // Closing releases the handle but keeps the file: QTemporaryFile deletes it when the
            // object is destroyed, so m_previewVideo owns the file's life.
            file->close();
            m_previewVideo = std::move(file);
        }
        // The still stands in for the video in the preview. Without one the token stays empty and
        // previewDraft() reports the still as missing.
        emailVideoPoster = EventsService::posterJpeg(invitationMedia.bytes(), invitationMedia.extension());
        if (emailVideoPoster)
            invitationHeroToken = ef::heroToken(*emailVideoPoster);
        break;
    }
    case InvitationMediaChange::Kind::unchanged:
    case InvitationMediaChange::Kind::remove:
        break;
    }
    publish();
}

// The size is tested before anything changes, so a picture that is too large leaves the earlier
// one in place. One of exactly the limit is accepted.
void CreateEventForm::chooseDateHoldHero(const QByteArray &bytes, const QString &fileName)
{
    if (bytes.size() > kDateHoldImageLimit) {
        errorMessage = QString::fromLatin1(kDateHoldTooLargeText);
        publish();
        return;
    }
    errorMessage.reset();
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // Taken from the file's name, not its content: "Photo.PNG" gives png, while "photo.jpeg" and a
    // name with no suffix both give jpg.
    stdHeroExtension = (suffix == QLatin1String("png") || suffix == QLatin1String("webp")) ? suffix : QStringLiteral("jpg");
    stdHeroData = bytes;
    stdHeroImage = BoundedImageDecoder::decode(bytes);
    stdHeroToken = ef::heroToken(bytes);
    publish();
}

// The extension may stay as it was, since it is read only while there is picture data.
void CreateEventForm::removeDateHoldHero()
{
    stdHeroImage = QImage();
    stdHeroData.reset();
    stdHeroToken.clear();
    publish();
}

void CreateEventForm::insertNameToken()
{
    descriptionShort = ef::withNameToken(descriptionShort);
    publish();
}

// A create left unclear does not block the press, because create() then checks that one instead of
// sending again.
bool CreateEventForm::canCreate() const
{
    // Once the event exists, another press would only make a second one.
    return !ef::isBlank(title) && !isSaving && !m_created;
}

// The typed day and time are composed with the event's own timezone. The result can be empty, so
// each caller tests it before use.
std::optional<QDateTime> CreateEventForm::startInstant() const
{
    return ef::composeInstant(startsAtDate, startsAtTime, timezone);
}

// Does not look at hasEndDate: callers ask that first. The deadline's counterpart tests its own
// switch.
std::optional<QDateTime> CreateEventForm::endInstant() const
{
    return ef::composeInstant(endsAtDate, endsAtTime, timezone);
}

std::optional<QDateTime> CreateEventForm::deadlineInstant() const
{
    if (!hasRsvpDeadline || !rsvpDeadlineDate)
        return std::nullopt;
    return ef::composeInstant(*rsvpDeadlineDate, rsvpDeadlineTime, timezone);
}

// Reports one problem at a time, the length of the text first. The times are compared only when an
// end date is switched on.
std::optional<QString> CreateEventForm::validationError() const
{
    if (ef::characterCount(aboutThisEvent) > ef::kAboutLimit)
        return QString::fromLatin1(kAboutTooLongText);
    if (hasEndDate) {
        const std::optional<QDateTime> start = startInstant();
        const std::optional<QDateTime> end = endInstant();
        // The end must be strictly later: 18:00 to 18:00 on one day is refused. A start or end
        // that cannot be composed gets the same message.
        if (!start || !end || !(*start < *end))
            return QString::fromLatin1(kEndBeforeStartText);
    }
    return std::nullopt;
}

// Builds the request from the fields alone. The media path is not in it: runCreate() adds that
// once the upload has given one. Empty optional texts are left out rather than sent as empty
// strings.
CreateEventParams CreateEventForm::params() const
{
    auto present = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
    const std::optional<QDateTime> start = startInstant();
    CreateEventParams p(title.trimmed(), start ? ef::isoText(*start) : QString());
    p.pVenueName = present(venueName);
    p.pAddress = present(address);
    p.pCity = present(city);
    if (hasEndDate) {
        if (const std::optional<QDateTime> end = endInstant())
            p.pEndsAt = ef::isoText(*end);
    }
    p.pTimezone = timezone;
    p.pEventType = eventType;
    p.pStatus = QStringLiteral("planning");
    p.pDescriptionShort = present(descriptionShort);
    p.pAboutThisEvent = present(aboutThisEvent);
    p.pPersonalNoteEnabled = personalNoteEnabled;
    p.pAboutThisEventEnabled = aboutThisEventEnabled;
    p.pGuestGround = guestGround;
    p.pPresentedAs = presentedAs.trimmed();
    // When no capacity can be read from the field, 0 is sent and closing at capacity goes out as
    // off, even if its switch is on.
    const std::optional<qint64> seats = ef::capacity(seatedCapacity);
    p.pSeatedCapacity = seats.value_or(0);
    p.pCloseRsvpAtCapacity = seats && closeRsvpAtCapacity;
    p.pCollectDietaryRequirements = collectDietary;
    p.pCollectSeatingPreferences = collectSeating;
    p.pEnableVipAlerts = false;
    if (const std::optional<QDateTime> deadline = deadlineInstant())
        p.pRsvpDeadline = ef::isoText(*deadline);
    // A starting value, which runCreate() replaces with the real kind after an upload.
    p.pInvitationMediaKind = QStringLiteral("image");
    p.pCompanionsEnabled = companionsEnabled;
    p.pCompanionsMax = companionsEnabled ? companionsMax : 0;
    p.pCompanionsMode = companionsEnabled ? companionsMode : QStringLiteral("global");
    // The VIP limit counts only outside the global mode. With a limit of 2 and a VIP limit of 4,
    // global sends 2 and 0, another mode sends 2 and 4, and companions switched off send 0, global
    // and 0.
    p.pCompanionsMaxVip = companionsEnabled && companionsMode != QLatin1String("global") ? companionsMaxVip : 0;
    p.pReminderMode = reminderMode;
    p.pHideHeroOverlay = hideHeroOverlay;
    return p;
}

EventRow CreateEventForm::previewEvent() const
{
    auto present = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
    EventRow row;
    row.id = QUuid::createUuid();
    row.tenantId = QUuid::createUuid();
    row.title = title.isEmpty() ? QStringLiteral("Untitled Event") : title;
    if (const std::optional<QDateTime> start = startInstant())
        row.startsAt = ef::isoText(*start);
    if (hasEndDate) {
        if (const std::optional<QDateTime> end = endInstant())
            row.endsAt = ef::isoText(*end);
    }
    row.timezone = timezone;
    row.venueName = present(venueName);
    row.address = present(address);
    row.city = present(city);
    row.eventType = eventType;
    row.status = QStringLiteral("planning");
    row.descriptionShort = present(descriptionShort);
    row.aboutThisEvent = present(aboutThisEvent);
    row.personalNoteEnabled = personalNoteEnabled;
    row.aboutThisEventEnabled = aboutThisEventEnabled;
    row.guestGround = guestGround;
    const QString presented = presentedAs.trimmed();
    if (!presented.isEmpty())
        row.presentedAs = ef::firstCharacters(presented, ef::kPresentedAsLimit);
    row.seatedCapacity = ef::wholeNumber(seatedCapacity);
    row.closeRsvpAtCapacity = closeRsvpAtCapacity;
    row.collectDietaryRequirements = collectDietary;
    row.collectSeatingPreferences = collectSeating;
    row.enableVipAlerts = false;
    if (const std::optional<QDateTime> deadline = deadlineInstant())
        row.rsvpDeadline = ef::isoText(*deadline);
    // Only the picture of the mode on show counts: an invitation video chosen earlier does not
    // appear in the save-the-date preview.
    if (saveTheDateMode) {
        if (!stdHeroImage.isNull())
            row.invitationMediaKind = QStringLiteral("image");
    } else if (invitationMedia.kind() == InvitationMediaChange::Kind::image) {
        row.invitationMediaKind = QStringLiteral("image");
    } else if (invitationMedia.kind() == InvitationMediaChange::Kind::video) {
        row.invitationMediaKind = QStringLiteral("video");
    }
    row.companionsEnabled = companionsEnabled;
    row.companionsMax = companionsEnabled ? companionsMax : 0;
    row.companionsMode = companionsMode;
    row.companionsMaxVip = companionsEnabled ? companionsMaxVip : 0;
    row.reminderMode = reminderMode;
    row.hideHeroOverlay = hideHeroOverlay;
    row.walletPassEnabled = true;
    return row;
}

// Gives the bytes to draw in the mail preview. A video is represented by its JPEG still with the
// video flag set; without a still there is no hero at all.
std::optional<InvitationLocalHero> CreateEventForm::previewLocalHero() const
{
    if (saveTheDateMode) {
        if (!stdHeroData)
            return std::nullopt;
        return InvitationLocalHero{*stdHeroData, ef::heroMimeType(stdHeroExtension), false};
    }
    switch (invitationMedia.kind()) {
    case InvitationMediaChange::Kind::image:
        return InvitationLocalHero{invitationMedia.bytes(), ef::heroMimeType(invitationMedia.extension()), false};
    case InvitationMediaChange::Kind::video:
        if (emailVideoPoster)
            return InvitationLocalHero{*emailVideoPoster, QStringLiteral("image/jpeg"), true};
        return std::nullopt;
    case InvitationMediaChange::Kind::unchanged:
    case InvitationMediaChange::Kind::remove:
        break;
    }
    return std::nullopt;
}

// Takes the composed start and the shortened presenter name from previewEvent(), and the other
// texts as typed, so the mail preview follows each edit.
InvitationMailDraft CreateEventForm::previewDraft() const
{
    const EventRow row = previewEvent();
    const std::optional<InvitationLocalHero> hero = previewLocalHero();
    InvitationMailDraft draft;
    draft.kind = saveTheDateMode ? InvitationMailDraft::Kind::std : InvitationMailDraft::Kind::invite;
    if (m_context)
        draft.tenantId = m_context->tenantId;
    draft.title = title;
    draft.startsAt = row.startsAt;
    draft.timezone = timezone;
    draft.venueName = venueName;
    draft.address = address;
    draft.city = city;
    draft.eventType = eventType;
    // Any value other than "light", an empty one included, is drawn dark.
    draft.guestGround = guestGround == QLatin1String("light") ? QStringLiteral("light") : QStringLiteral("dark");
    draft.presentedAs = row.presentedAs.value_or(QString());
    draft.personalNote = descriptionShort;
    draft.personalNoteEnabled = personalNoteEnabled;
    draft.about = aboutThisEvent;
    draft.aboutEnabled = aboutThisEventEnabled;
    draft.hero = hero ? InvitationMailDraft::Hero::local : InvitationMailDraft::Hero::none;
    draft.heroIsVideo = hero && hero->isVideo;
    draft.heroToken = saveTheDateMode ? stdHeroToken : invitationHeroToken;
    // Tells a video whose still could not be made apart from no media chosen, since both leave the
    // hero at none.
    draft.missingVideoStill =
        !saveTheDateMode && invitationMedia.kind() == InvitationMediaChange::Kind::video && !emailVideoPoster;
    return draft;
}

QImage CreateEventForm::previewHeroImage() const
{
    return saveTheDateMode ? stdHeroImage : invitationPreviewImage;
}

QString CreateEventForm::previewTenantName() const
{
    if (!m_context || !m_context->tenantName)
        return QStringLiteral("Orvo");
    return *m_context->tenantName;
}

// The store's message wins over the fallback, which is why runCreate() clears it before each
// upload: an older error would otherwise be shown as this one's cause. With isSaving off again,
// the operator can press once more.
void CreateEventForm::fail(const QString &fallback)
{
    isSaving = false;
    errorMessage = (m_state && m_state->errorMessage) ? *m_state->errorMessage : fallback;
    publish();
}

// A snapshot for comparing the form at the press with the form at the end. Pictures enter as
// tokens, not bytes. It builds on params(), so a space added after the title does not count as a
// change.
QJsonObject CreateEventForm::typedValues() const
{
    QJsonObject values = params().toJson();
    values.insert(QStringLiteral("date_hold_mode"), saveTheDateMode);
    values.insert(QStringLiteral("date_hold_hero"), stdHeroToken);
    values.insert(QStringLiteral("media_kind"), static_cast<int>(invitationMedia.kind()));
    values.insert(QStringLiteral("media"), ef::heroToken(invitationMedia.bytes()));
    return values;
}

// Ends a create known to have worked. The form closes only if nothing was typed since the press
// and no refusal is left to tell; otherwise it stays open with the message.
void CreateEventForm::succeed(QUuid eventId, const std::optional<QString> &followUpRefusal)
{
    isSaving = false;
    m_unclear.reset();
    m_created = eventId;
    errorMessage.reset();
    // Typed while the outcome was unknown (a lost answer's check may end much
    // later): the event holds the press's values, not these. The form stays
    // open with them instead of closing as if they were saved.
    const bool typedSince = typedValues() != m_pressed.typed;
    if (typedSince)
        errorMessage = QString::fromLatin1(kCreatedChangesUnsavedText);
    // The new event opens unless the operator opened another one while the
    // create was out (a lost answer's check can end long after the press).
    // Opened as the operator opens one: the detail of the event shown under
    // the sheet goes with it, never left on screen under the new one's id.
    const bool opens = m_state && m_state->selectedEventId == m_selectionAtPress;
    // Not opened, the event made cannot say a follow-up's refusal: the form does.
    const bool tellsRefusal = followUpRefusal && !opens;
    if (tellsRefusal) {
        const QString told = QString::fromLatin1(kCreatedFollowUpRefusedText) + QLatin1Char(' ') + *followUpRefusal;
        // Both messages can apply at once; they are then joined, unsaved changes first.
        errorMessage = errorMessage ? *errorMessage + QLatin1Char(' ') + told : told;
    }
    if (opens) {
        m_state->openEvent(eventId, EventDetailTab::overview);
        m_state->publish();
    }
    publish();
    if (!typedSince && !tellsRefusal)
        emit finished();
}

// The selection is noted at each press, before any wait, for succeed() to compare with. A check
// that starts by itself when the connection returns does not touch it, so it still counts from the
// last press.
QCoro::Task<void> CreateEventForm::create()
{
    if (isSaving || m_created)
        co_return;
    if (m_state)
        m_selectionAtPress = m_state->selectedEventId;
    if (m_unclear) {
        QCoro::Task<void> check = checkOutcome();
        co_await std::move(check);
        co_return;
    }
    QCoro::Task<void> run = runCreate();
    co_await std::move(run);
}

// Runs one send from start to end. The form can be destroyed during any wait, so self is tested
// after each co_await before a member is touched.
QCoro::Task<void> CreateEventForm::runCreate()
{
    auto self = QPointer<CreateEventForm>(this);
    if (ef::isBlank(title) || !m_state)
        co_return;
    if (!ef::beginSend(*this))
        co_return;
    CreateEventParams request = params();
    // Taken with the request before the first wait, so both describe the same moment. The
    // follow-ups read the mode and video bytes from here, because the operator can go on editing.
    m_pressed = Pressed{typedValues(), saveTheDateMode, invitationMedia.bytes()};
    // Events the operator said were not this form's stay out of its check.
    QSet<QUuid> known = m_declined;
    // Must be gathered before the create is sent: taken later, the list could already hold the new
    // event, which would then count as an old one.
    for (const EventRow &event : m_state->events)
        known.insert(event.id);

    // Uploaded before the event is created, so a failed upload stops here with no event made. The
    // path is recorded on the event afterwards, by afterCreate().
    std::optional<QString> dateHoldPath;
    if (saveTheDateMode && stdHeroData && m_context) {
        m_state->errorMessage.reset();
        QCoro::Task<std::optional<QString>> upload = m_state->uploadInvitationMedia(m_context->tenantId, *stdHeroData);
        dateHoldPath = co_await std::move(upload);
        if (!self)
            co_return;
        if (!dateHoldPath) {
            fail(QString::fromLatin1(kHeroUploadFailedText));
            co_return;
        }
    }
    // A copy held across the upload, so the kind read afterwards belongs to the bytes that were
    // sent.
    const InvitationMediaChange hero = invitationMedia;
    bool heroIsVideo = false;
    if (m_context && hero.isMedia() && m_state) {
        m_state->errorMessage.reset();
        QCoro::Task<std::optional<QString>> upload = m_state->uploadInvitationMedia(m_context->tenantId, hero.bytes());
        const std::optional<QString> path = co_await std::move(upload);
        if (!self)
            co_return;
        if (!path) {
            fail(QString::fromLatin1(kMediaUploadFailedText));
            co_return;
        }
        heroIsVideo = hero.kind() == InvitationMediaChange::Kind::video;
        request.pInvitationMediaPath = path;
        request.pInvitationMediaKind = heroIsVideo ? QStringLiteral("video") : QStringLiteral("image");
        // A video's path goes only into the media field; the hero image field is filled for a
        // picture alone.
        if (!heroIsVideo)
            request.pHeroImagePath = path;
    }
    if (!m_state)
        co_return;
    m_state->errorMessage.reset();
    QCoro::Task<EventsState::CreateOutcome> creating = m_state->createEventReportingOutcome(request);
    const EventsState::CreateOutcome outcome = co_await std::move(creating);
    if (!self)
        co_return;
    if (outcome.eventId) {
        QCoro::Task<void> rest = afterCreate(*outcome.eventId, dateHoldPath, heroIsVideo);
        co_await std::move(rest);
        co_return;
    }
    // A definite refusal: m_unclear stays unset, so the next press sends a fresh create.
    if (!outcome.unclear) {
        // Its own words: the store's line may belong to another event by now.
        isSaving = false;
        errorMessage = outcome.failureText.value_or(QString::fromLatin1(kCreateFailedText));
        publish();
        co_return;
    }
    // Keeps the request and what the follow-ups need. While this is set, create() does not reach
    // runCreate(), which is what prevents a second event.
    m_unclear = UnclearCreate{request.toJson(), known, dateHoldPath, heroIsVideo, {}};
    QCoro::Task<void> check = checkOutcome();
    co_await std::move(check);
}

// The arguments are taken by value because the coroutine outlives its caller's expressions across
// the waits. m_created is set before the first of them, so a press during the follow-ups does
// nothing.
QCoro::Task<void> CreateEventForm::afterCreate(QUuid eventId, std::optional<QString> dateHoldPath, bool heroIsVideo)
{
    auto self = QPointer<CreateEventForm>(this);
    m_created = eventId;
    m_unclear.reset();
    // From here on nothing is undone: the event exists, and a refusal of a
    // follow-up is told on the event's own screen once it opens (it is not
    // shown yet, so the store keeps no word of it for that event), or on the
    // form when another event was opened meanwhile.
    std::optional<QString> refusal;
    if (m_pressed.dateHoldMode && m_state) {
        QCoro::Task<std::optional<QString>> enabling = m_state->setStdEnabledTelling(eventId, true);
        refusal = co_await std::move(enabling);
        if (!self || !m_state)
            co_return;
        if (dateHoldPath) {
            QCoro::Task<std::optional<QString>> hero = m_state->setStdHeroTelling(eventId, dateHoldPath);
            std::optional<QString> heroRefusal = co_await std::move(hero);
            if (!self || !m_state)
                co_return;
            // The first refusal is the one told; the picture's own is used only if switching the
            // mode on went through.
            if (!refusal)
                refusal = std::move(heroRefusal);
        }
    }
    if (heroIsVideo && m_context && m_state) {
        QCoro::Task<std::optional<QString>> poster =
            m_state->service().uploadHeroPoster(m_context->tenantId, eventId, m_pressed.heroBytes);
        std::optional<QString> posterPath;
        // The still is optional: if its upload throws, the path stays empty, the update is skipped
        // and the create still ends as a success.
        try {
            posterPath = co_await std::move(poster);
        } catch (...) {
        }
        if (!self || !m_state)
            co_return;
        if (posterPath) {
            UpdateEventParams still(eventId);
            still.pInvitationMediaPosterPath = posterPath;
            QCoro::Task<bool> saving = m_state->updateEvent(still);
            co_await std::move(saving);
            if (!self)
                co_return;
        }
    }
    // The sheet may go with the form as it closes: the store is held apart.
    const QPointer<EventsState> state = m_state;
    succeed(eventId, refusal);
    // Set after succeed(), which may just have opened the event, and only if that event is the one
    // on show, so the refusal does not appear under another.
    if (refusal && state && state->shownEventId() == eventId) {
        state->stdError = refusal;
        state->publish();
    }
}

} // namespace orvo
