#pragma once

#include "editorial/EditorialJSON.h"
#include "publishing/records/EditorialBookingRecords.h"
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/production/EditorialProduction.h"
#include "publishing/production/EditorialScopeForm.h"
#include "publishing/stories/EditorialCommissionReview.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class EditorialDeskState;
class SharedShootState;
class StoryDocumentShoots;
class StoryDocumentState;
class EditorialMoodboardState;

// A request for the person picker of a new candidate; a new id per request.
struct StoryCandidateIntent
{
    QUuid id = QUuid::createUuid();
    std::optional<QString> role;
};

// A request for the output form: none plans a new output.
struct StoryOutputIntent
{
    QUuid id = QUuid::createUuid();
    std::optional<EditorialOutput> output;
};

// What the sheet needs of a Story's reference collection or shoot store:
// whether it loads or writes, keeps a change the server has not confirmed,
// or has a form open. The stores report it; until they exist it stays idle.
struct StorySheetSideWork
{
    bool busy = false;
    bool pending = false;
    bool formOpen = false;
    bool busyOrPending() const { return busy || pending || formOpen; }
    bool operator==(const StorySheetSideWork &) const = default;
};

// Who a Story's file-service session belongs to.
struct StorySheetAssetContext
{
    QUuid actorId;
    QUuid tenantId;
    QUuid storyId;
    bool operator==(const StorySheetAssetContext &) const = default;
};

// One choice of the Story format menu and popover.
struct StorySheetFormatChoice
{
    enum class Kind { clear, format, divider, starter, custom, editDefaults };
    Kind kind = Kind::clear;
    QString label;
    std::optional<QUuid> format;
    std::optional<QString> starter;
};

// One item of the Story status menu.
struct StorySheetStatusChoice
{
    enum class Kind { reverse, commission, pause, archive };
    Kind kind = Kind::pause;
    QString label;
    bool enabled = false;
};

// One Story open in its sheet: the sheet's state, its gates and every
// action it sends, without widgets. It never keeps a copy of the Story:
// everything is read afresh from the desk, and every change goes out as one
// desk operation (`EditorialDeskState::mutate`). GUI thread; changed()
// announces every change of the sheet's own state.
class EditorialStorySheet final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 5000;

    EditorialStorySheet(EditorialDeskState &desk, QUuid id, std::function<void()> close, QSize viewport,
                        QObject *parent = nullptr);
    ~EditorialStorySheet() override;

    // The sheet's size in the viewport: 48 points less, at most 1160 × 840.
    static QSize sheetSize(QSize viewport);
    QSize size() const { return sheetSize(m_viewport); }
    void setViewport(QSize viewport);
    const QSize &viewport() const noexcept { return m_viewport; }

    EditorialDeskState &desk() const { return m_desk; }
    // The desk's board store; none while the desk holds only a carried board.
    EditorialBoardState *board() const;
    const QUuid &id() const noexcept { return m_id; }

    // --- the Story's own stores ---
    // The documents store the opener made for this sheet (it outlives the
    // sheet) and the Story's shoots its documents section reads.
    void setDocuments(StoryDocumentState *documents, StoryDocumentShoots *shoots = nullptr);
    StoryDocumentState *documents() const { return m_documents; }
    // The Story's creative references, made by the opener beside the sheet
    // (it outlives the sheet); none without a session.
    void setReferences(EditorialMoodboardState *references) { m_references = references; }
    EditorialMoodboardState *references() const { return m_references; }
    // Reads the operator's desk access again and binds the references anew
    // (their "[ CHECK AGAIN ]" once denied); set by the opener.
    void setReferencesRecheck(std::function<void()> recheck) { m_referencesRecheck = std::move(recheck); }
    void recheckReferences() const
    {
        if (m_referencesRecheck)
            m_referencesRecheck();
    }
    // The Story's shoot store, made beside the sheet by its opener.
    void setShootState(SharedShootState *shoots) { m_shootState = shoots; }
    SharedShootState *shootState() const { return m_shootState; }
    StoryDocumentShoots *documentShoots() const { return m_documentShoots; }
    const StorySheetSideWork &files() const noexcept { return m_files; }
    const StorySheetSideWork &shoots() const noexcept { return m_shoots; }
    void setFiles(StorySheetSideWork work) { publish(m_files, work); }
    void setShoots(StorySheetSideWork work) { publish(m_shoots, work); }
    bool documentsVisible() const;
    bool documentsBusy() const;
    bool documentsBusyOrPending() const;
    // An opening or check of the documents runs, or a save of theirs is
    // unsettled: the sheet may not go then. A composer merely shown may (its
    // page protects the input as it leaves the screen).
    bool documentsUnsettled() const;
    // The documents' composer shows input read back from its journal.
    bool documentsShowRestoredInput() const;

    // --- derived values ---
    std::optional<EditorialStory> currentStory() const;
    std::optional<StorySheetAssetContext> assetContext() const;
    // The binding task's key: actor, tenant and Story (upper case) and the
    // access revision, or "unavailable" without a context.
    QString bindingKey() const;
    bool storyWritable() const;
    bool hasUnsavedEdit() const;
    bool coverPreviewIsThisStory() const;
    std::optional<bool> shownIsCover(const EditorialStory &story) const;
    std::optional<QUuid> candidateInFlight() const;
    bool canEdit() const;
    bool showsCandidate(const EditorialCandidate &candidate) const;
    QList<EditorialCandidate> visibleCandidates() const;
    bool isCommissioned() const;
    std::optional<EditorialProductionProjection> productionProjection() const;
    // Every action that starts an edit, opens a form, switches the page or
    // sends an operation asks this first and does nothing when false.
    bool isIdle() const;

    // --- state ---
    const QString &tab() const noexcept { return m_tab; }
    const std::optional<QString> &panel() const noexcept { return m_panel; }
    const std::optional<QString> &editing() const noexcept { return m_editing; }
    const QString &text() const noexcept { return m_text; }
    const QString &original() const noexcept { return m_original; }
    const std::optional<qint64> &editRevision() const noexcept { return m_editRevision; }
    bool fieldFocus() const noexcept { return m_fieldFocus; }
    bool closeFocused() const noexcept { return m_closeFocused; }
    const std::optional<ProductionActionTarget> &pendingScroll() const noexcept { return m_pendingScroll; }
    bool choosingFormat() const noexcept { return m_choosingFormat; }
    bool showOutputs() const noexcept { return m_showOutputs; }
    bool showRemoved() const noexcept { return m_showRemoved; }
    const std::optional<QString> &commissionHint() const noexcept { return m_commissionHint; }
    bool discard() const noexcept { return m_discard; }
    bool discardClose() const noexcept { return m_discardClose; }
    bool closeWithPendingShoot() const noexcept { return m_closeWithPendingShoot; }
    bool closeWithPendingFile() const noexcept { return m_closeWithPendingFile; }
    bool adoptDefaults() const noexcept { return m_adoptDefaults; }
    const std::optional<EditorialCommissionIntent> &commissionIntent() const noexcept { return m_commissionIntent; }
    const std::optional<EditorialBookingIntent> &bookingIntent() const noexcept { return m_bookingIntent; }
    const std::optional<EditorialBookingIntent> &contactIntent() const noexcept { return m_contactIntent; }
    const std::optional<StoryCandidateIntent> &candidateIntent() const noexcept { return m_candidateIntent; }
    const std::optional<StoryOutputIntent> &outputIntent() const noexcept { return m_outputIntent; }
    const std::optional<EditorialScopeIntent> &scopeIntent() const noexcept { return m_scopeIntent; }
    const std::optional<EditorialAssignmentDecision> &assignmentIntent() const noexcept { return m_assignmentIntent; }
    const std::optional<EditorialOutputRoleDecision> &outputRoleIntent() const noexcept { return m_outputRoleIntent; }
    const std::optional<QUuid> &openedOpportunity() const noexcept { return m_openedOpportunity; }

    // Item sheets' close actions and plain toggles.
    void closeCommission() { clearIntent(m_commissionIntent); }
    void closeBooking() { clearIntent(m_bookingIntent); }
    void closeContact() { clearIntent(m_contactIntent); }
    void closeCandidate() { clearIntent(m_candidateIntent); }
    void closeOutput() { clearIntent(m_outputIntent); }
    void closeScope() { clearIntent(m_scopeIntent); }
    void closeAssignment() { clearIntent(m_assignmentIntent); }
    void closeOutputRole() { clearIntent(m_outputRoleIntent); }
    void closeOpportunity() { clearIntent(m_openedOpportunity); }
    void setChoosingFormat(bool on) { publish(m_choosingFormat, on); }
    void setShowOutputs(bool on) { publish(m_showOutputs, on); }
    void setShowRemoved(bool on) { publish(m_showRemoved, on); }
    void setCommissionHint(std::optional<QString> hint) { publish(m_commissionHint, std::move(hint)); }
    void setCloseFocused(bool on) { publish(m_closeFocused, on); }
    void clearPendingScroll() { publish(m_pendingScroll, std::optional<ProductionActionTarget>()); }

    // --- showing and leaving ---
    // Restores the page and panel and applies the desk's entry action.
    void appear();
    // Unbinds the Story's stores; the sheet is going.
    void leave();
    // One binding pass for the current key (documents bound, then read).
    QCoro::Task<void> bindStores();
    // One pass of the periodic refresh: every store that is not busy.
    QCoro::Task<void> refreshStores();
    // Follows the desk: the binding key, the panel's validity.
    void followDesk();
    // How many desk changes the sheet has followed: what a view derives from
    // the desk's data alone holds until this moves.
    quint64 deskChanges() const noexcept { return m_deskChanges; }

    // --- pages ---
    void showPage(const QString &page);
    void setTab(const QString &page);
    void setPanel(std::optional<QString> panel);
    // Escape: the commission hint first, then the edit, then the close request.
    void handleExit();

    // --- inline edits ---
    void beginEdit(const QString &field, const QString &value);
    void setText(const QString &text);
    // "[ DONE ]" is enabled: the sheet can edit, and a title is not blank.
    bool canFinishEdit() const;
    // Return, Command-Return, "[ DONE ]": a blank title stays open.
    QCoro::Task<void> commitEdit();
    // The field's focus; losing it with a changed title commits on the next turn.
    void setFieldFocus(bool focused);
    void clearEditing();
    // The Issue line over the title: the Story's Issue name, upper case.
    QString issueLine() const;

    // --- closing ---
    void requestClose();
    void cancelEdit();
    bool blocksDismissal() const;
    void answerDiscard(bool discardEdit);
    void answerPendingShoot(bool keepAndClose);
    void answerPendingFile(bool keepAndClose);
    QCoro::Task<void> answerAdoptDefaults(bool useDefaults);

    // --- format and requirements ---
    QList<StorySheetFormatChoice> formatChoices() const;
    bool formatControlsEnabled() const;
    QCoro::Task<void> chooseFormat(StorySheetFormatChoice choice);
    QCoro::Task<void> setFormat(std::optional<QUuid> format);
    QCoro::Task<void> adoptFormatDefaults();
    void openRequirements();
    // The "Use format defaults" notice, or none when the Story needs none.
    std::optional<QString> formatDefaultsNotice() const;
    void askFormatDefaults();

    // --- facts ---
    static QString ownerText(const EditorialStory &story);
    QString issueText(const EditorialStory &story) const;
    QList<EditorialChoice> ownerChoices() const;
    // "No issue yet" (no id) first, then the Issues that are not archived.
    QList<EditorialChoice> issueChoices() const;
    QCoro::Task<void> chooseOwner(QUuid owner);
    QCoro::Task<void> sendStoryEdit(EditorialJSON::Object fields);
    QCoro::Task<void> toggleCoverIntention(EditorialStory story);
    QCoro::Task<void> requestReassignment(EditorialStory story, std::optional<QUuid> target);

    // --- commission and lifecycle ---
    QList<StorySheetStatusChoice> storyStatusChoices(const EditorialStory &story) const;
    bool statusMenuEnabled() const;
    QCoro::Task<void> chooseStatus(StorySheetStatusChoice::Kind kind, EditorialStory story);
    void openCommissionReview(const EditorialStory &story, bool reverse);
    QCoro::Task<void> runLifecycleAction(QString action);
    QString dormantMessage() const;
    bool showsShootDetails() const;
    bool showsReviewTeam() const;
    bool showsNextStepRow() const;
    void toggleShootPanel();
    void toggleProgressPanel(const QString &group);

    // --- team ---
    static QString considerationLabel(const QString &value);
    // "1 alternative", "2 alternatives"; none without alternatives.
    std::optional<QString> alternativesText() const;
    std::optional<QUuid> heldReviewCandidate() const;
    void openContactDetails(QUuid candidate);
    void addCandidate();
    void addCandidateFromOverview();
    void showTeam();
    void openOpportunity(QUuid opportunity);
    void continueBookingReview(QUuid candidate);
    QCoro::Task<void> reviewBooking(EditorialCandidate candidate);
    QCoro::Task<void> changeCandidateRole(EditorialCandidate candidate, QString roleKey);
    QCoro::Task<void> changeConsideration(EditorialCandidate candidate, QString value);
    QCoro::Task<void> toggleCandidateSelection(EditorialCandidate candidate);
    QCoro::Task<void> toggleCandidateRemoval(EditorialCandidate candidate);
    // Adds the revisions the server checks; the extra entries win.
    QCoro::Task<void> sendCandidateChange(EditorialCandidate candidate, EditorialJSON::Object extra, QString action);

    // --- outputs ---
    QList<EditorialOutput> storyOutputs() const;
    QString outputDetail(const EditorialOutput &output) const;
    static QString outputRoleLabel(const std::optional<QString> &role);
    void addOutput();
    void editOutput(const EditorialOutput &output);
    QCoro::Task<void> archiveOrRestoreOutput(EditorialStory story, EditorialOutput output);
    QCoro::Task<void> chooseOutputRole(EditorialStory story, EditorialOutput output, QString role);

    // --- history ---
    // The entries about the Story, its people or its outputs, in the server's order.
    static QList<EditorialStoryHistory> storyHistory(const std::optional<EditorialStoryWorkspace> &data,
                                                     const QUuid &story);
    QList<EditorialStoryHistory> history() const { return storyHistory(storyData(), m_id); }
    // "4 MAR 2025" in the operator's language, or "Date unavailable".
    static QString historyDay(const QString &createdAt);

signals:
    void changed();

private:
    template <typename T>
    void publish(T &field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        emit changed();
    }
    template <typename T>
    void publishIntent(std::optional<T> &field, T value)
    {
        field = std::move(value);
        emit changed();
    }
    template <typename T>
    void clearIntent(std::optional<T> &field)
    {
        if (!field)
            return;
        field.reset();
        emit changed();
    }
    const std::optional<EditorialStoryWorkspace> &storyData() const;
    void applyEntryAction(const ProductionActionTarget &target);
    void restartBinding();
    void storeTab();
    void storePanel();

    EditorialDeskState &m_desk;
    const QUuid m_id;
    const std::function<void()> m_close;
    QSize m_viewport;

    StoryDocumentState *m_documents = nullptr; // cleared when the store goes
    EditorialMoodboardState *m_references = nullptr;
    std::function<void()> m_referencesRecheck;
    SharedShootState *m_shootState = nullptr;
    StoryDocumentShoots *m_documentShoots = nullptr; // cleared when the store goes
    StorySheetSideWork m_files;
    StorySheetSideWork m_shoots;
    QString m_boundKey;
    qint64 m_binding = 0; // raised by every new binding: an older pass stops
    quint64 m_deskChanges = 0;
    QTimer m_refresh;
    bool m_shown = false;
    std::optional<QString> m_lastScopeText;
    bool m_wasCommissioned = false;

    std::optional<EditorialCommissionIntent> m_commissionIntent;
    std::optional<EditorialBookingIntent> m_bookingIntent;
    std::optional<EditorialBookingIntent> m_contactIntent;
    std::optional<QUuid> m_openedOpportunity;
    bool m_closeWithPendingShoot = false;
    bool m_closeWithPendingFile = false;
    std::optional<QString> m_editing;
    QString m_text;
    QString m_original;
    std::optional<qint64> m_editRevision;
    bool m_closeFocused = false;
    std::optional<ProductionActionTarget> m_pendingScroll;
    bool m_choosingFormat = false;
    std::optional<QString> m_panel;
    QString m_tab = QStringLiteral("Overview");
    std::optional<StoryCandidateIntent> m_candidateIntent;
    std::optional<StoryOutputIntent> m_outputIntent;
    std::optional<EditorialAssignmentDecision> m_assignmentIntent;
    std::optional<EditorialOutputRoleDecision> m_outputRoleIntent;
    bool m_showOutputs = false;
    std::optional<EditorialScopeIntent> m_scopeIntent;
    bool m_adoptDefaults = false;
    bool m_discard = false;
    bool m_discardClose = false;
    bool m_showRemoved = false;
    bool m_fieldFocus = false;
    std::optional<QString> m_commissionHint;
};

} // namespace orvo
