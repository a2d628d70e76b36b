#pragma once

#include "appstate/TenantContext.h"
#include "appstate/TovelCalendarRoute.h"
#include "directory/records/LegacyContact.h"
#include "platform/async/TaskSlot.h"
#include "publishing/services/EditorialAccessService.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/records/LetterRecords.h"
#include "publishing/services/PublishingService.h"
#include "publishing/records/StationeryRecords.h"
#include "workspace/WorkspaceStore.h"
#include "workspace/WriteOutcome.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvo {

struct LetterFilingRun;
struct StationeryWriteRun;

// A lead opened from the work calendar.
struct OpenedLead
{
    QUuid id;
    QString kind;
    TovelCalendarRoute route;
    bool operator==(const OpenedLead &) const = default;
};

// Which document services the workspace has, as far as the store knows.
struct DocumentAllocation
{
    enum class Kind { unknown, ready, failed };
    Kind kind = Kind::unknown;
    bool verify = false;
    bool sheets = false;
    bool explicitlySet = false;

    static DocumentAllocation ready(const DocumentServices &services)
    {
        return {Kind::ready, services.verifyEnabled, services.sheetsEnabled, services.explicitlySet};
    }
    bool isReady() const noexcept { return kind == Kind::ready; }
    bool operator==(const DocumentAllocation &) const = default;
};

// Where the document defaults are kept: the letters service, the call-sheet one, or neither.
enum class DocumentDefaultsTarget { none, letters, callSheets };

// The letters list with its segment, selection and access flags.
struct PublishingLetters
{
    QList<VerifyCredential> credentials;
    LettersSegment segment = LettersSegment::active;
    bool loading = false;
    std::optional<QString> error;
    bool canIssue = false;
    bool letterAccessFailed = false;
    std::optional<bool> verifyAllocated;
    bool hasLoaded = false;
};

// The letter composer and the render that follows a save.
struct PublishingComposer
{
    LORDraft draft;
    bool issuing = false;
    std::optional<QString> issueError;
    std::optional<LORDraft> sheetOpeningDraft;
    bool showDiscardConfirm = false;
    bool rendering = false;
    qint64 pdfEpoch = 0;
    std::optional<QString> pdfError;
    // The letter whose document pdfError tells of: said on that letter only.
    std::optional<QUuid> pdfErrorLetter;
};

// The withdraw, archive and delete confirmations. Each acts on the letter
// that was selected when it opened.
struct PublishingFiling
{
    bool showRevokeConfirm = false;
    bool revoking = false;
    QString revokeReason;
    bool showArchiveConfirm = false;
    bool showDeleteConfirm = false;
    bool filing = false;
    std::optional<QUuid> target;
};

// Sending a letter and delivering it into the member app.
struct PublishingDelivery
{
    bool sending = false;
    std::optional<QString> sendError;
    std::optional<QString> sentNotice;
    bool activating = false;
    std::optional<QString> activateError;
    // activateError tells of an activation whose end is unclear: a read of
    // the letters that shows the selected letter held settles it.
    bool activationUnsettled = false;
};

// The letterhead stationery and the document-defaults drafts.
struct PublishingStationery
{
    LORStationery stationery;
    bool ready = false;
    bool loading = false;
    bool readFailed = false;
    DocumentAllocation allocation;
    bool defaultsCurrent = false;
    QString footerDraft;
    QString signatoryNameDraft;
    QString signatoryTitleDraft;
    QString lorSenderDraft;
    std::optional<QUrl> signaturePreview;
    bool signaturePreviewFailed = false;
    bool saving = false;
    std::optional<QString> error;
    std::optional<QString> notice;
    bool showStationery = false;
};

// The first attempt of an issue whose outcome is not settled: the letters
// known before it and the draft it sent.
struct PublishingPendingIssue
{
    QSet<QUuid> known;
    LORDraft draft;
    // The attempt's own write key: a check settles only this attempt.
    QString key;
    // The composer it was sent from (PublishingState::openComposer's count).
    int composer = 0;
};

// An amendment whose answer may have been lost: the same draft of the same
// letter goes again under its key, once the letter was read back.
struct PublishingPendingAmend
{
    QUuid letterId;
    LORDraft draft;
    QString key;
    // The bearer the attempt sent, once it was resolved.
    std::shared_ptr<std::optional<QUuid>> recipient;
};

// The sample call sheet of the document settings, rendered with the footer
// being edited.
struct PublishingSetupPreview
{
    std::optional<QByteArray> pdf;
    QUuid revision = QUuid::createUuid();
    bool loading = false;
    bool failed = false;
};

// The composer's bearer search.
struct PublishingBearerSearch
{
    QList<LegacyContact> matches;
    bool searching = false;
    std::optional<QString> linkedName;
};

// The Publishing store: which part of the module is shown, the operator's
// desk access, the workspace's letters and their composer, confirmations,
// stationery, rendering and sending. Late answers never overwrite newer
// ones: each area compares its counter and the adopted tenant after every await.
class PublishingState final : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr char kReadOnlyText[] = "This workspace is in read-only mode. Contact Orvo to restore full access.";
    static constexpr char kRenderFailedText[] = "The letter was saved, but its document could not be rendered.";
    static constexpr char kIssueUnclearText[] =
        "The letter may have been issued, but its answer did not arrive. The list was reloaded: check it before "
        "issuing again.";
    static constexpr char kIssueUnclearUnreadText[] =
        "The letter may have been issued, but its answer did not arrive and the list could not be reloaded. "
        "Refresh the list and check it before issuing again.";
    static constexpr char kMatchingLetterText[] =
        "Orvo could not confirm that your new letter was issued. A letter matching it now exists, and it may be a "
        "colleague's. Keep that one as yours, or issue another.";
    static constexpr char kNoIssueRightText[] = "This workspace cannot issue letters of responsibility.";
    static constexpr char kIssueRightUncheckedText[] =
        "Whether this workspace can issue letters could not be checked. Refresh and try again.";
    static constexpr char kSendInProgressText[] =
        "This letter is already being sent. Pressing Send again will not email it twice.";
    static constexpr char kSendUnclearText[] =
        "The send may not have finished. Press Send again to retry it; the letter will not be emailed twice.";
    // A send whose answer was lost, read back: the letter holds no delivery of it.
    static constexpr char kSendNotSentText[] = "The letter could not be sent.";
    static constexpr char kResolveProcedure[] = "orvo_verify_resolve_recipient";
    static constexpr char kRevokeProcedure[] = "orvo_verify_revoke_credential";

    // Without an access service (a store in a test) the desk access is never
    // read. The desk calls its procedures with `deskClient` and keeps the
    // operator's protected input in `keychain`, which outlives the store.
    PublishingState(std::optional<EditorialAccessService> access, std::shared_ptr<EditorialClient> deskClient,
                    KeychainStore &keychain, QObject *parent = nullptr);
    ~PublishingState() override;

    // The store's documents service; over the process-wide client unless set.
    const PublishingService &service();
    void setService(PublishingService service) { m_service = std::move(service); }

    // --- desk, destinations and workspace ---
    EditorialDeskState &editorialDesk() { return m_desk; }
    // The wait between the desk's periodic passes that the module's frame
    // hands each desk view it makes, before the view starts; unset: the wall
    // clock.
    using DeskPassSleep = std::function<QCoro::Task<void>(std::chrono::milliseconds duration, CancelToken token)>;
    void setDeskPassSleep(DeskPassSleep sleep) { m_deskPassSleep = std::move(sleep); }
    const DeskPassSleep &deskPassSleep() const noexcept { return m_deskPassSleep; }
    PublishingSubarea subarea() const noexcept { return m_subarea; }
    void setSubarea(PublishingSubarea subarea);
    PublishingDocumentKind documentKind() const noexcept { return m_documentKind; }
    void setDocumentKind(PublishingDocumentKind kind);
    bool explicitPublishingDestination = false;
    const std::optional<EditorialAccess> &editorialAccess() const noexcept { return m_editorialAccess; }
    const std::optional<QUuid> &tenant() const noexcept { return m_tenant; }
    const std::optional<OpenedLead> &openedLead() const noexcept { return m_openedLead; }

    void adoptTenant(QUuid tenantId);
    void resetDocumentState();
    // Reads the desk access; a newer read or a new tenant drops the answer.
    void loadEditorialAccess();
    bool isLoadingEditorialAccess() const noexcept { return m_accessLoad.isRunning(); }
    // Applies an access answer read under `generation` for `tenant`.
    void applyEditorialAccess(qint64 generation, std::optional<QUuid> tenant, std::optional<EditorialAccess> access);
    qint64 editorialAccessGeneration() const noexcept { return m_accessGeneration; }
    PublishingSubarea defaultSubarea() const;
    void openDestination(const QString &name);
    void openLead(QUuid leadId, QString kind, TovelCalendarRoute route);

    // --- the letters list ---
    const PublishingLetters &letters() const noexcept { return m_letters; }
    // `afterReceipt`: the reload that follows any applied write (a filing, a
    // build, a delivery, a new letter), whose failure leaves the list's error
    // alone: that line tells a filing's outcome, and the write was made.
    QCoro::Task<void> loadLetters(TenantContext context, bool afterReceipt = false);
    QList<VerifyCredential> segmentCredentials() const;
    std::optional<VerifyCredential> selectedCredential() const;
    void setSegment(LettersSegment segment);
    // Selects a letter made elsewhere (a Story's) and reads the list again so
    // it is listed, in the segment it stands in.
    QCoro::Task<void> showLetter(TenantContext context, QUuid id);
    // The selected letter; whoever assigns it runs the hook with the value before.
    std::optional<QUuid> selectedCredentialId;
    void selectedCredentialDidChange(std::optional<QUuid> previous);
    void selectCredential(std::optional<QUuid> id);

    // --- stationery and document defaults ---
    const PublishingStationery &stationery() const noexcept { return m_stationery; }
    QCoro::Task<void> loadStationery(TenantContext context);
    void applyStationery(const LORStationery &record, bool preservingEdits);
    enum class DefaultsDraft { footer, signatoryName, signatoryTitle, lorSender };
    void setDefaultsDraft(DefaultsDraft field, QString text);
    QCoro::Task<void> refreshSignaturePreview();
    DocumentDefaultsTarget documentDefaultsTarget() const;
    bool canSaveDocumentDefaults(bool readOnly) const;
    bool signatureApplies(const std::optional<QString> &signatoryName) const;
    // What became of the last build of `letter`'s document, if it failed.
    std::optional<QString> pdfErrorFor(const QUuid &letter) const
    {
        return m_composer.pdfErrorLetter == letter ? m_composer.pdfError : std::nullopt;
    }
    // The writes of the document defaults: each is refused with the gate's
    // text, reads the stationery back and marks the defaults unread when it cannot.
    QCoro::Task<void> saveDocumentDefaults(TenantContext context);
    QCoro::Task<void> uploadSignature(TenantContext context, QByteArray data);
    QCoro::Task<void> removeSignature(TenantContext context);
    static constexpr char kDefaultsUnreadText[] = "Document defaults could not be read. Retry before saving.";
    static constexpr char kDefaultsSavedUnreadText[] =
        "Saved. Document defaults could not be read back. Retry before saving again.";
    const WriteSlot &stationeryWrites() const noexcept { return m_stationeryWrites; }

    // --- the setup call-sheet preview ---
    const PublishingSetupPreview &setupPreview() const noexcept { return m_setupPreview; }
    // A newer request supersedes the one running; with `debounce` it waits first.
    void refreshSetupCallSheet(TenantContext context, QString footer, bool debounce);
    static constexpr std::chrono::milliseconds kSetupPreviewPause{400};
    // Raises the letterhead sheet and reads the stationery for it.
    void openLetterhead(TenantContext context);
    // The letterhead sheet over a composer that gives way to it: the letter
    // as typed is kept and the composer opens on it again when the sheet closes.
    void openLetterheadOverComposer(TenantContext context);
    void closeLetterhead();
    bool holdsComposerForLetterhead() const noexcept { return m_composerUnderLetterhead.has_value(); }

    // --- the composer ---
    // Open for a new letter or an amendment; the sheet mode is public for the shell.
    std::optional<LORSheetMode> sheetMode;
    // Set by the view that shows the composer: a composer no view shows is
    // no open editor, whatever its mode.
    bool composerShown = false;
    bool hasShownComposer() const noexcept { return sheetMode.has_value() && composerShown; }
    const PublishingComposer &composer() const noexcept { return m_composer; }
    void openComposer(LORSheetMode mode, std::optional<LORDraft> draft = std::nullopt);
    // A new letter whose answer was lost, and whose check found a letter made
    // since for its title and bearer: letters name no author and the issue
    // takes no key, so that letter may be a colleague's. Nothing more is
    // issued until the operator chooses: that letter as theirs, or another.
    bool matchingLetterOffered() const noexcept { return !m_matchingLetters.isEmpty(); }
    QCoro::Task<void> keepMatchingLetter(TenantContext context);
    QCoro::Task<bool> issueAnotherLetter(TenantContext context);
    // A fresh letter: the default body for the workspace, the letterhead's
    // signatory or else the operator.
    void beginNewLetter(const TenantContext &context);
    // The draft beginNewLetter opens, without opening it.
    LORDraft newLetterDraft(const TenantContext &context) const;
    // Refused, changing nothing, for a withdrawn or archived letter.
    void beginAmend(const VerifyCredential &letter);
    // Closes at once when nothing was edited, else asks to discard first.
    void requestCloseSheet();
    void closeSheet();
    // "Keep editing" to the discard question.
    void keepEditingSheet();
    void editDraft(const std::function<void(LORDraft &)> &edit);
    // Saves the composer's letter; true when it was saved. A second press
    // while one runs is refused.
    QCoro::Task<bool> submit(TenantContext context, LORSheetMode mode);
    QCoro::Task<void> renderDocument(QUuid id, TenantContext context);

    // A story document's own composer: its save of the letter (answering the
    // saved id), asked before the composer closes, told each render's outcome.
    std::function<QCoro::Task<QUuid>(LORDraft, LORSheetMode)> contextualSubmit;
    std::function<bool()> contextualCanClose;
    std::function<void(QUuid, bool)> contextualRendered;
    // The draft came back from the story document's protected input: closing always asks.
    bool contextualRestoredInput = false;
    // Why that store cannot take another save now (its last one is unsettled):
    // the composer's issue is off and says so. None: it may be pressed.
    const std::optional<QString> &contextualSaveHeld() const noexcept { return m_contextualSaveHeld; }
    void holdContextualSave(std::optional<QString> reason);
    // That store's save, settled outside the composer (its host's retry), was
    // refused: the composer says why instead of what it said last.
    void sayContextualRefusal(QString reason)
    {
        m_composer.issueError = std::move(reason);
        emit changed();
    }

    // --- the bearer ---
    const PublishingBearerSearch &bearerSearch() const noexcept { return m_bearer; }
    QCoro::Task<QUuid> resolveBearer(LORSheetMode mode);
    void bearerNameChanged();
    void chooseBearer(const LegacyContact &contact);
    void unlinkBearer();
    bool bearerEmailIsOnFile() const;
    void resetBearerSearch();
    static constexpr std::chrono::milliseconds kBearerSearchPause{300};
    static constexpr qint64 kBearerSearchLimit = 8;

    // --- withdrawing, archiving, deleting ---
    const PublishingFiling &filing() const noexcept { return m_filing; }
    // Opens a confirmation for the selected letter; nothing without one.
    void askToRevoke();
    void askToArchive();
    void askToDelete();
    void dismissConfirmations();
    void setRevokeReason(QString reason);
    QCoro::Task<void> withdrawSelected(TenantContext context);
    QCoro::Task<void> setSelectedArchived(bool archived, TenantContext context);
    QCoro::Task<void> deleteSelected(TenantContext context);

    // --- activation, sending, stored documents ---
    const PublishingDelivery &delivery() const noexcept { return m_delivery; }
    QCoro::Task<void> activate(VerifyCredential letter, TenantContext context);
    QCoro::Task<void> send(VerifyCredential letter, TenantContext context);
    // The key a send of the letter in the workspace would reuse; none when settled.
    static std::optional<QUuid> unsettledSendKey(const QUuid &tenant, const QUuid &letter);
    QCoro::Task<std::optional<QUrl>> documentURL(VerifyCredential letter);
    QCoro::Task<std::optional<QByteArray>> documentData(VerifyCredential letter);
    // The renderer's preview of a draft; none when it could not be built.
    QCoro::Task<std::optional<QByteArray>> previewLetter(LORDraft draft, std::optional<QString> issuedOn);

    // The outcomes the writes published, for the fault checks.
    const WriteSlot &letterWrites() const noexcept { return m_letterWrites; }

private:
    std::optional<QString> m_contextualSaveHeld;
    bool sameTenant(const std::optional<QUuid> &tenant) const { return m_tenant == tenant; }
    // An unclear activation of the selected letter, read held since: made.
    void settleUnclearActivation();
    // Unclear sends of the letters read, each holding a delivery newer than
    // its key's: made (the selected letter's says so).
    void settleUnclearSends(const QUuid &tenant);
    // A letter write refused before anything is sent: read-only workspace
    // (as the access is now, or as `context` says).
    bool refuseReadOnly(const TenantContext &context, std::optional<QString> &errorText);
    void selectAfterWrite(const QUuid &id);
    // A letter's late answer may select it again only while the operator has
    // selected nothing else since.
    bool stillSelecting(const QUuid &id) const;
    // loadLetters, answering whether this load read the list itself (a
    // load started meanwhile never answers for it).
    QCoro::Task<bool> readLetters(TenantContext context, bool afterReceipt);
    // The same composer's issue left unclear, pressed again with another
    // draft: settled first. True when not made (this press may issue);
    // false while it cannot be told or a matching letter is offered.
    QCoro::Task<bool> settleEarlierIssue(TenantContext context, LORDraft draft);
    QCoro::Task<void> fileLetter(TenantContext context, std::shared_ptr<const LetterFilingRun> run);
    QCoro::Task<void> writeStationery(TenantContext context, std::shared_ptr<const StationeryWriteRun> run);
    QCoro::Task<void> renderSetupCallSheet(QUuid tenant, QString footer, bool debounce, qint64 generation,
                                           CancelToken token);
    QCoro::Task<void> searchBearers(QString query, CancelToken token);
    template <typename T>
    QCoro::Task<WriteResult<T>> letterWrite(Write<T> write);

    std::optional<PublishingService> m_service;
    std::optional<EditorialAccessService> m_accessService;
    EditorialDeskState m_desk;
    DeskPassSleep m_deskPassSleep;
    PublishingSubarea m_subarea = PublishingSubarea::documents;
    PublishingDocumentKind m_documentKind = PublishingDocumentKind::letters;
    std::optional<EditorialAccess> m_editorialAccess;
    // The workspace's first access answer has picked the sub-area.
    bool m_subareaLanded = false;
    qint64 m_accessGeneration = 0;
    // A failed access read was logged; the next success ends the run.
    bool m_accessFailureLogged = false;
    std::optional<QUuid> m_tenant;
    std::optional<OpenedLead> m_openedLead;
    PublishingLetters m_letters;
    PublishingComposer m_composer;
    PublishingFiling m_filing;
    PublishingDelivery m_delivery;
    PublishingStationery m_stationery;
    PublishingBearerSearch m_bearer;
    std::optional<PublishingPendingIssue> m_pendingIssue;
    // The letters a lost write's check found gone (publishing_writes::letterIsNow).
    std::shared_ptr<QSet<QUuid>> m_lettersSeenGone = std::make_shared<QSet<QUuid>>();
    // The matching letters the choice waits on (matchingLetterOffered), newest first.
    QList<QUuid> m_matchingLetters;
    // Composers opened so far: an issue is pressed again from its own one.
    int m_composerSerial = 0;
    std::optional<PublishingPendingAmend> m_pendingAmend;
    // The composer that gave way to the letterhead sheet: its mode, its letter
    // as typed and the letter it opened on.
    struct HeldComposer
    {
        LORSheetMode mode;
        LORDraft draft;
        std::optional<LORDraft> openingDraft;
        // Its count (m_composerSerial): back from the letterhead it is the
        // same composer, whose unclear issue is settled as before.
        int serial = 0;
    };
    std::optional<HeldComposer> m_composerUnderLetterhead;
    PublishingSetupPreview m_setupPreview;
    // A stationery load asked for while a write ran, owed when it ends.
    bool m_refreshAfterSave = false;
    qint64 m_stationeryGeneration = 0;
    qint64 m_defaultsEpoch = 0;
    qint64 m_signaturePreviewEpoch = 0;
    qint64 m_setupCallSheetGeneration = 0;
    qint64 m_renderRun = 0;
    // Letters loads in start order, and the latest one whose answer is shown:
    // an older load answering after it is dropped.
    qint64 m_lettersLoadRun = 0;
    // The letter a send was refused for as it is now: the read after the
    // refusal follows it to its segment (withdrawn, it is a past one) rather
    // than dropping it with the refusal's sentence.
    std::optional<QUuid> m_followLetter;
    qint64 m_lettersShownRun = 0;
    WriteSlot m_letterWrites;
    WriteSlot m_deliveryWrites;
    WriteSlot m_stationeryWrites;
    WriteSlot m_renderWrites;
    // Last: their runs are cancelled first when the store goes away.
    TaskSlot m_renderTask;
    TaskSlot m_letterheadTask;
    TaskSlot m_setupPreviewTask;
    TaskSlot m_bearerSearchTask;
    TaskSlot m_accessLoad;
};

} // namespace orvo
