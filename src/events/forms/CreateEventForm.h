#pragma once

#include "cache/images/RemoteImageStore.h"
#include "appstate/TenantContext.h"
#include "events/hero/InvitationMediaChange.h"
#include "events/preview/InvitationMailDraft.h"
#include "events/records/EventParams.h"
#include "events/records/EventRow.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTime>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QTemporaryFile;

namespace orvo {

class EventsState;

// The create-event form without any widget: what the operator typed, the
// date-hold picture, the hero decision of the hero slot, the preview's
// draft, and the create, which validates, uploads the pictures, creates the
// event through the store and then switches its save-the-date on.
//
// A create whose answer never came (time-out, dropped connection, a 5xx) may
// have made the event: the form says so, reloads the list and looks for an
// event that was not there before holding every value sent. Found, it may
// be a colleague's as well as the operator's, so the form asks which (keep
// it, or make another); not found after a clean reload, a new create is
// allowed; until then the create button only checks again, and the check
// runs by itself when the session comes back. One press never makes two
// events.
//
// Day and time pickers hold wall-clock values; the instants are composed in
// the form's zone when it is saved. GUI thread.
class CreateEventForm final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kDateHoldImageLimit = 5 * 1024 * 1024;
    static constexpr qint64 kHeroImageLimit = 10 * 1024 * 1024;
    // The media cache's limit: a larger video could never be played back.
    static constexpr qint64 kHeroVideoLimit = RemoteImageStore::kMaxDownloadBytes;
    static constexpr char kAboutTooLongText[] = "About This Event is limited to 4000 characters.";
    static constexpr char kEndBeforeStartText[] = "End date/time must be after the start date/time.";
    static constexpr char kDateHoldTooLargeText[] = "Hero image must be 5 MB or smaller.";
    static constexpr char kHeroUploadFailedText[] = "Failed to upload hero image.";
    static constexpr char kMediaUploadFailedText[] = "Failed to upload invitation media.";
    static constexpr char kCreateFailedText[] = "Failed to create event.";
    static constexpr char kCheckingText[] =
        "No answer came from the server, so the event may have been created. Checking the event list…";
    static constexpr char kCheckFailedText[] =
        "Could not check whether the event was created. It is checked again once the connection is back; "
        "do not create it once more before.";
    static constexpr char kNotCreatedText[] =
        "The event was not created. You can create it again.";
    static constexpr char kCreatedChangesUnsavedText[] =
        "The event was created. The changes made since it was sent are not saved yet: "
        "open the event to save them.";
    // Before the refusal of a follow-up, told here when the event made does not open.
    static constexpr char kCreatedFollowUpRefusedText[] = "The event was created, but its save-the-date was not set up:";

    // The form opened now (the day after `now` at 19:00 in Paris).
    CreateEventForm(EventsState *state, std::optional<TenantContext> context, QDateTime now, QObject *parent = nullptr);
    ~CreateEventForm() override;

    // --- details and location ---
    QString title;
    QString eventType = QStringLiteral("reception");
    QDate startsAtDate;
    QTime startsAtTime{19, 0};
    QString timezone = QStringLiteral("Europe/Paris");
    QString venueName;
    QString address;
    QString city;

    // --- more options ---
    bool showAdvanced = false;
    bool hasEndDate = false;
    QDate endsAtDate;
    QTime endsAtTime{23, 0};
    QString descriptionShort;
    QString aboutThisEvent;
    bool personalNoteEnabled = true;
    bool aboutThisEventEnabled = false;
    QString guestGround = QStringLiteral("dark");
    QString presentedAs;
    QString seatedCapacity;
    bool closeRsvpAtCapacity = false;
    std::optional<QDate> rsvpDeadlineDate;
    bool hasRsvpDeadline = false;
    QTime rsvpDeadlineTime{18, 0};
    QString reminderMode = QStringLiteral("none");
    bool collectDietary = false;
    bool collectSeating = false;
    bool hideHeroOverlay = false;
    bool companionsEnabled = false;
    QString companionsMode = QStringLiteral("global");
    int companionsMax = 1;
    int companionsMaxVip = 3;

    // --- date-hold mode and media ---
    bool saveTheDateMode = false;
    QImage stdHeroImage;
    std::optional<QByteArray> stdHeroData;
    QString stdHeroExtension = QStringLiteral("jpg");
    QString stdHeroToken;
    InvitationMediaChange invitationMedia;
    QImage invitationPreviewImage;
    std::optional<QByteArray> emailVideoPoster;
    QString invitationHeroToken;
    // A private copy of a picked hero video for the preview to play; removed
    // when another medium is picked and when the form goes.
    std::optional<QUrl> invitationPreviewVideoURL() const;

    // --- the run ---
    bool previewExpanded = false;
    bool isSaving = false;
    std::optional<QString> errorMessage;

    void publish() { emit changed(); }

    // Setters with the form's own reactions.
    void setStartsAtDate(QDate day);
    // Switching the deadline on stores the day the picker shows.
    void setHasRsvpDeadline(bool on);
    void setPresentedAs(const QString &typed);
    void setInvitationMedia(InvitationMediaChange media);
    // A picked date-hold picture (refused over 5 MB; the earlier one stays).
    void chooseDateHoldHero(const QByteArray &bytes, const QString &fileName);
    void removeDateHoldHero();
    void insertNameToken();

    // The day the deadline picker shows when none is picked: today, or the
    // start day when that is earlier.
    QDate deadlineDayShown() const;
    QDate today() const { return m_opened.toLocalTime().date(); }

    const std::optional<TenantContext> &context() const noexcept { return m_context; }
    // The create button: a title (trimmed of white space) and no run under way.
    bool canCreate() const;
    // A create's outcome is not known yet: the button checks the list again.
    bool awaitsOutcomeCheck() const noexcept { return m_unclear.has_value(); }
    // The event made by the last create, once known.
    const std::optional<QUuid> &createdEventId() const noexcept { return m_created; }

    // The first refusal of the form's own checks (about text, end after
    // start), or none.
    std::optional<QString> validationError() const;
    // The create request without media.
    CreateEventParams params() const;
    std::optional<QDateTime> startInstant() const;
    std::optional<QDateTime> endInstant() const;
    std::optional<QDateTime> deadlineInstant() const;

    // What the preview shows of the unsaved event.
    EventRow previewEvent() const;
    InvitationMailDraft previewDraft() const;
    std::optional<InvitationLocalHero> previewLocalHero() const;
    QImage previewHeroImage() const;
    QString previewTenantName() const;

    // Runs the create (or, after an unclear outcome, the check).
    QCoro::Task<void> create();
    // The check found an equal event new since the press that nothing
    // proves is this form's (the create has no key, the event no author):
    // the form asks; keepFound takes it as the event made, makeAnother
    // leaves it and creates the event once more.
    bool offersFoundChoice() const;
    // Keep is offered beside one equal event only.
    bool offersKeepFound() const;
    QCoro::Task<void> keepFound();
    QCoro::Task<void> makeAnother();

signals:
    void changed();
    // The event exists and is selected in the store: close the form.
    void finished();

private:
    struct UnclearCreate
    {
        // What the create sent: only an event holding all of it is the one made.
        QJsonObject sent;
        QSet<QUuid> knownIds;
        std::optional<QString> dateHoldPath;
        bool heroIsVideo = false;
        // Equal events new since the press, found by the last check.
        QList<QUuid> found;
    };

    // What the press sent, as the form held it: the follow-ups of the made
    // event use it, and values typed after it are not part of that event.
    struct Pressed
    {
        QJsonObject typed;
        bool dateHoldMode = false;
        QByteArray heroBytes;
    };

    QCoro::Task<void> runCreate();
    QCoro::Task<void> checkOutcome();
    QCoro::Task<void> afterCreate(QUuid eventId, std::optional<QString> dateHoldPath, bool heroIsVideo);
    // The form's values as one object, media included, to tell a change since the press.
    QJsonObject typedValues() const;
    void fail(const QString &fallback);
    // A refusal of a follow-up (the save-the-date's switch or picture) is
    // told on the event made when it opens, else here, the form staying open.
    void succeed(QUuid eventId, const std::optional<QString> &followUpRefusal = std::nullopt);
    QList<QUuid> matchingNewEvents(const UnclearCreate &unclear, const QList<EventRow> &rows) const;

    QPointer<EventsState> m_state;
    std::optional<TenantContext> m_context;
    QDateTime m_opened;
    std::optional<UnclearCreate> m_unclear;
    // Equal events the operator said were not this form's.
    QSet<QUuid> m_declined;
    Pressed m_pressed;
    std::optional<QUuid> m_created;
    // The event open as the create was pressed.
    std::optional<QUuid> m_selectionAtPress;
    std::unique_ptr<QTemporaryFile> m_previewVideo;
};

} // namespace orvo
