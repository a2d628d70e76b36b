#pragma once

#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialLoad.h"
#include "relationships/RelationshipRecords.h"
#include "relationships/brands/OwnRelationshipWrite.h"
#include "relationships/page/RelationshipPageDesk.h"
#include "relationships/page/RelationshipPageRules.h"
#include "relationships/page/TovelRelationshipPage.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orvo {

class TovelRelationshipState;

// A conversation a caller asked to open on the page: the fields its reveal compares.
struct RelationshipPageDiscussion
{
    QString subjectType;
    QUuid subjectId;
    std::optional<QUuid> threadId;
    std::optional<QUuid> messageId;
    std::optional<QUuid> actor;
    std::optional<QUuid> tenant;
    friend bool operator==(const RelationshipPageDiscussion &, const RelationshipPageDiscussion &) = default;
};

// The relationship page's state: what it shows, its navigation and the one
// leave guard for every way out, the two confirmations, the general-update
// draft, the note editor, the sub-page rules, the first load and the reactions
// to a change of operator and to a lost access. It emits changed() after every
// change of its own state and whenever the store or the desk publish; the
// views rebuild from it. No widgets.
class RelationshipPageState final : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const EditorialIdentity &)> openDirectory; // absent: the page's own sheet
        std::function<void(const QUuid &)> openStory;
        std::function<void()> close;
    };

    // What the sub-page sheet shows for the current page.
    enum class SubPageContent {
        none,                // no sheet, or an empty one
        entryDetail,         // framed: the history entry of subPageEvent()
        storyAction,         // LeadStoryDestination with page().action
        directory,           // the talent's Directory form
        talentContact,       // the contact card of relationshipContact()
        representativeBrand, // association editor for representativeBrandRecord()
        representativeLink,  // representation link editor for relationshipContact()
        representativeTalent, // association editor with the talent target
        update,              // framed: the operational event editor
    };
    enum class MainContent { opportunityLayout, brandPage, unavailable };

    RelationshipPageState(TovelRelationshipState &state, RelationshipPageDesk *desk, RelationshipPageEntry entry,
                          Actions actions, QSize viewport, QObject *parent = nullptr);
    ~RelationshipPageState() override;

    TovelRelationshipState &state() const noexcept { return m_state; }
    RelationshipPageDesk *desk() const noexcept { return m_desk.data(); } // may be null
    const RelationshipPageEntry &entry() const noexcept { return m_entry; }
    QSize viewport() const noexcept { return m_viewport; }
    bool hasOpenDirectory() const noexcept { return static_cast<bool>(m_actions.openDirectory); }

    // ---- fields
    std::optional<QUuid> currentOpportunity() const noexcept { return m_currentOpportunity; }
    bool editingOpportunity() const noexcept { return m_editingOpportunity; }
    const std::optional<TovelOpportunity> &archiveTarget() const noexcept { return m_archiveTarget; }
    bool confirmArchive() const noexcept { return m_confirmArchive; }
    void setConfirmArchive(bool shown);
    const TovelRelationshipPage &page() const noexcept { return m_page; }
    const QList<TovelRelationshipPage> &trail() const noexcept { return m_trail; }
    const std::optional<TovelDirectoryTarget> &directoryTarget() const noexcept { return m_directoryTarget; }
    void clearDirectoryTarget();
    bool dirty() const noexcept { return m_dirty; }
    void setDirty(bool dirty);
    const std::optional<TovelRelationshipPage> &pendingPage() const noexcept { return m_pendingPage; }
    bool pendingClose() const noexcept { return m_pendingClose; }
    bool pendingBack() const noexcept { return m_pendingBack; }
    const std::optional<EditorialIdentity> &pendingDirectory() const noexcept { return m_pendingDirectory; }
    bool showAdministrative() const noexcept { return m_showAdministrative; }
    void setShowAdministrative(bool shown);
    bool generalUpdates() const noexcept { return m_generalUpdates; }
    void setGeneralUpdates(bool generalUpdates);
    std::optional<QUuid> historyIssue() const noexcept { return m_historyIssue; }
    void setHistoryIssue(std::optional<QUuid> issue);
    const std::optional<TovelRelationshipEvent> &editingNote() const noexcept { return m_editingNote; }
    const QString &noteTitle() const noexcept { return m_noteTitle; }
    void setNoteTitle(QString title);
    const QString &noteBody() const noexcept { return m_noteBody; }
    void setNoteBody(QString body);
    bool confirmNoteDeletion() const noexcept { return m_confirmNoteDeletion; }
    const std::optional<TovelRelationshipEvent> &deletingNote() const noexcept { return m_deletingNote; }
    void cancelNoteDeletion(); // the confirmation's cancel
    bool savingNote() const noexcept { return m_savingNote; }
    const QString &draftText() const noexcept { return m_draftText; }
    void setDraftText(QString text);
    bool hasUpdateDraft() const noexcept { return !m_draftText.isEmpty(); }
    int contactRefresh() const noexcept { return m_contactRefresh; }
    const std::optional<RelationshipPageDiscussion> &discussionDestination() const noexcept { return m_discussion; }
    void setDiscussionDestination(std::optional<RelationshipPageDiscussion> destination);

    // ---- derived (computed on every call)
    std::optional<TovelBrand> brand() const;
    std::optional<TovelContinuingRelationship> relationship() const;
    std::optional<TovelOpportunity> opportunity() const;
    std::optional<EditorialIdentity> directoryIdentity() const;
    bool isSubPagePresented() const;
    bool hasPendingLeave() const;
    bool storeBlocks() const;     // sending, and not quietly
    bool blocksDismissal() const; // dirty || hasUpdateDraft || storeBlocks

    // ---- operations
    void navigate(std::optional<TovelRelationshipPage> target, bool closing);
    void goBack();
    void requestDirectory(const EditorialIdentity &person);
    void presentDirectory(const EditorialIdentity &person);
    void handleExitCommand();
    void archiveOrRestoreTarget();
    void deleteNote();
    // The unfinished-edit notice.
    void keepEditing();
    void discardEdit();
    bool discardEditEnabled() const;
    // Sub-pages.
    void dismissSubPage();
    void openContactInDirectory(std::optional<EditorialIdentity> contact);
    QCoro::Task<void> representativeSaved();
    // The opportunity column.
    void selectOpportunity(const QUuid &id);
    void beginEditing();
    void endEditing();
    void requestArchive(const TovelOpportunity &opportunity);
    // The note editor.
    void beginNoteEdit(const TovelRelationshipEvent &update);
    void cancelNoteEdit();
    bool canSaveNote(const TovelRelationshipEvent &update) const;
    void saveNote(const TovelRelationshipEvent &update);
    void requestNoteDeletion(const TovelRelationshipEvent &update);
    // The general-update composer.
    bool composerEnabled() const;
    bool canPostUpdate() const;
    void submitGeneralUpdate();
    // "Try again" of the linked Stories; "[ TRY AGAIN ]" of the page.
    void retryStoryReads();
    void retryRefresh();
    // The first-load task (the view starts it when shown).
    QCoro::Task<void> appear();

    // ---- answers the views need (each recomputed on every call)
    bool canEditOpportunity() const;
    bool opportunityMenuEnabled() const;
    bool archiveButtonEnabled() const;
    bool contactsLinkEnabled() const;
    // Why the console or the operator's role keeps [ + LINK ] off, if either does.
    std::optional<QString> contactsLinkRefusal() const;
    bool addToDirectoryShown() const;
    bool addToDirectoryEnabled() const;
    bool recordUpdateEnabled() const;
    bool noteButtonsShown(const TovelRelationshipEvent &entry) const;
    bool noteEditEnabled() const;
    bool noteDeleteEnabled() const;
    bool noteSaveEnabled() const;
    QList<TovelRelationshipEvent> historyColumnEvents() const;
    QList<TovelRelationshipEvent> generalUpdateEvents() const;
    QHash<QUuid, QString> completedSteps() const;
    QString issueLabel(std::optional<QUuid> issue) const;
    QStringList opportunityIssueNames(const TovelOpportunity &opportunity) const;
    QList<RelationshipPageStory> linkedStories() const;
    std::optional<QString> linkedStoriesStatus() const;
    bool linkedStoriesFailed() const;
    QList<std::pair<QString, QUuid>> historyIssueChoices() const; // empty: no menu
    QString historyIssueMenuTitle() const;
    QString historyBarTitle() const;
    QString headerTitle() const;
    bool showsAnnualPartner() const;
    MainContent mainContent() const;
    QSize framedSubPageSize() const;
    // The sub-page sheet.
    SubPageContent subPageContent() const;
    bool subPageFramed() const;
    bool framedSubPageDismissable() const;
    std::optional<TovelRelationshipEvent> subPageEvent() const;
    std::optional<TovelBrand> representativeBrandRecord() const;
    // The relationship's person when it opens a Directory contact.
    std::optional<EditorialIdentity> relationshipContact() const;
    bool contactDetailsEditable() const;
    // The lead's discussion: what the reveal is keyed by (message id, else
    // thread id), and whether the destination points at this opportunity for
    // this operator and workspace.
    std::optional<QUuid> discussionRevealKey() const;
    bool revealsDiscussion() const;

    // ---- what the column, the rows and the entry detail name
    // The desk's Stories (none before its reads answered; none without a desk).
    std::optional<QList<RelationshipPageStory>> deskStories() const;
    // The desk's Story owners (none without a desk).
    QList<LeadOwnerChoice> deskOwners() const;
    // The desk's Story owner with the id, none without a match.
    std::optional<QString> deskOwnerName(const std::optional<QUuid> &id) const;
    // Two or more opportunities in the relationship: the title is a menu.
    bool showsOpportunityMenu() const;
    RelationshipOpportunityMenu opportunityMenu() const;
    std::optional<QString> opportunityCaption() const;
    // "<issue label> · <stage label>".
    QString linkedStorySubtitle(const RelationshipPageStory &story) const;
    // "<title> · <issue label>", an entry detail's Story link.
    QString entryStoryLinkText(const RelationshipPageStory &story) const;
    // The talent contact card's title: the contact's name upper-cased, else "Unavailable".
    QString contactCardTitle() const;
    // A row's title, given its completed text (completedSteps()).
    QString entryTitle(const TovelRelationshipEvent &entry, const std::optional<QString> &completedText) const;
    QList<RelationshipChangeRow> entryChangeRows(const TovelRelationshipEvent &entry) const;
    QList<RelationshipPageStory> entryStories(const TovelRelationshipEvent &entry) const;
    // The update the entry corrects, when the workspace still holds it; the
    // entries correcting it, in the workspace's order.
    std::optional<TovelRelationshipEvent> supersededEntry(const TovelRelationshipEvent &entry) const;
    QList<TovelRelationshipEvent> supersedingEntries(const TovelRelationshipEvent &entry) const;

signals:
    void changed();

private:
    // The composer takes an update here, whatever the store allows now; and
    // the draft is one it can send.
    bool composerOpen() const;
    bool draftFits() const;
    void publish();
    void observeStore();
    void clearForOperatorChange();
    void clearForLostAccess();
    void holdLeave(std::optional<TovelRelationshipPage> target, bool closing);
    const TovelRelationshipWorkspace *workspace() const;
    QCoro::Task<void> runSaveNote(EditorialJSON::Object payload);
    QCoro::Task<void> runOpenContact(std::optional<EditorialIdentity> contact);

    TovelRelationshipState &m_state;
    QPointer<RelationshipPageDesk> m_desk;
    RelationshipPageEntry m_entry;
    Actions m_actions;
    QSize m_viewport;

    std::optional<QUuid> m_currentOpportunity;
    bool m_editingOpportunity = false;
    std::optional<TovelOpportunity> m_archiveTarget;
    bool m_confirmArchive = false;
    TovelRelationshipPage m_page;
    QList<TovelRelationshipPage> m_trail;
    std::optional<TovelDirectoryTarget> m_directoryTarget;
    bool m_dirty = false;
    std::optional<TovelRelationshipPage> m_pendingPage;
    bool m_pendingClose = false;
    bool m_pendingBack = false;
    std::optional<EditorialIdentity> m_pendingDirectory;
    bool m_showAdministrative = false;
    bool m_generalUpdates = false;
    std::optional<QUuid> m_historyIssue;
    std::optional<TovelRelationshipEvent> m_editingNote;
    QString m_noteTitle;
    QString m_noteBody;
    bool m_confirmNoteDeletion = false;
    std::optional<TovelRelationshipEvent> m_deletingNote;
    bool m_savingNote = false;
    QString m_draftText;
    int m_contactRefresh = 0;
    std::optional<RelationshipPageDiscussion> m_discussion;

    // What the reactions compare with.
    std::optional<QUuid> m_seenActor;
    EditorialLoad m_seenPhase = EditorialLoad::idle;
    OwnRelationshipWrite m_noteWrite{QStringLiteral("note_edit")};
};

} // namespace orvo
