#pragma once

#include "communications/discussion/ContextDiscussionState.h"

#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class ContextMessageFeed;
class ContextReplyBar;
class OrvoWindowConfirmation;
class OrvoCompactButton;
class SheetHost;
class TovelMessageComposer;

enum class ContextDiscussionPresentation { embedded, conversation, popover };

// The team discussion of one workspace record, inside the record's page, the
// Conversations inbox or a popover. It keeps no discussion data of its own:
// everything shown comes from its store, which it opens while it is shown
// (again whenever the thread shown changes) and closes when it is hidden.
// Everything typed goes straight into the store's protected input.
class ContextDiscussionView final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        ContextSubject subject;
        QUuid actor;
        QUuid tenant;
        std::optional<QUuid> initialThread;
        std::optional<QUuid> targetMessage;
        ContextDiscussionPresentation presentation = ContextDiscussionPresentation::embedded;
    };

    static constexpr char kOpeningText[] = "Opening discussion…";
    static constexpr char kDeniedText[] = "Discussion access is no longer available.";
    static constexpr char kUnavailableText[] = "This conversation is unavailable.";
    static constexpr char kTryAgainText[] = "Discussion could not be loaded · Try again";
    // Where the page says the operator may not post: in the composer's place,
    // and on every message's controls.
    static constexpr char kReadOnlyText[] = "Read-only discussion";
    static constexpr char kStaleText[] = "Connection interrupted · checking access before further changes.";
    static constexpr char kArchiveChangedText[] = "The discussion changed. Review it before archiving.";

    // The conversation chosen for archiving, as it was when the operator asked.
    struct ArchiveSelection
    {
        QUuid id;
        qint64 revision = 0;
        qint64 messageSequence = 0;
    };

    // The store is the view's for as long as the view lives.
    ContextDiscussionView(Inputs inputs, std::unique_ptr<ContextDiscussionState> store, QWidget *parent = nullptr);
    ~ContextDiscussionView() override;

    ContextDiscussionState &store() const noexcept { return *m_store; }
    const Inputs &inputs() const noexcept { return m_inputs; }

    // The thread shown (absent: the record's main discussion). Switching it
    // opens the store on the new thread.
    const std::optional<QUuid> &branch() const noexcept { return m_branch; }
    void setBranch(std::optional<QUuid> branch);

    // What identifies one opening: subject, operator, workspace and thread.
    static QString taskKey(const ContextSubject &subject, const QUuid &actor, const QUuid &tenant,
                           const std::optional<QUuid> &branch);
    // An archived conversation, or archived history with no new thread yet, is not live.
    static bool isLiveConversation(const ContextPage &page);

    // The measured height of the feed's content (absent until measured).
    const std::optional<qreal> &messageHeight() const noexcept { return m_messageHeight; }
    void recordMessageHeight(qreal height);

    // Moves the view to another thread of the record (absent: its main
    // discussion), once the input is protected; nothing while a change is
    // out, saved unconfirmed or a message is in edit.
    void openBranch(std::optional<QUuid> thread);
    // Whether the archive, reopen, start and history controls respond.
    bool conversationActionsEnabled() const;
    // "Discussion 2 · 5 Mar 2026 10:00": an archived conversation's date as
    // a short local date and time, a text that is no date as it is.
    static QString archiveDateText(const QString &date);

    // The colleagues that may be mentioned: the page's people but the
    // operator, in a private discussion only those holding a grant.
    static QList<ContextPerson> mentionCandidates(const ContextPage &page, const QUuid &actor);

    TovelMessageComposer *composer() const noexcept { return m_composer; }
    // The "@" menu beside the composer ("Mention colleague").
    QToolButton *mentionMenuButton() const noexcept { return m_mentionMenu; }
    // The saved mentions of an older input, one chip each ("@Name ×").
    QList<QAbstractButton *> savedMentionChips() const;
    ContextMessageFeed *feed() const noexcept { return m_feed; }
    // The unconfirmed operation's actions: "[ CHECK / RETRY ]", "[ REVIEW UNSENT INPUT ]".
    OrvoCompactButton *checkRetryButton() const noexcept { return m_checkRetry; }
    OrvoCompactButton *reviewUnsentButton() const noexcept { return m_review; }
    ContextReplyBar *replyBar() const noexcept { return m_replyBar; }
    OrvoWindowConfirmation *removalConfirmation() const noexcept { return m_removal; }
    // Shown while the saved input cannot be read; asks before it goes.
    OrvoCompactButton *discardSavedButton() const noexcept { return m_discardSaved; }
    OrvoWindowConfirmation *discardConfirmation() const noexcept { return m_discard; }
    const std::optional<ContextMessage> &removing() const noexcept { return m_removing; }
    // Asks to confirm the removal of `message`; confirming sends the revision it has now.
    void askRemoval(const ContextMessage &message);
    QToolButton *historyMenuButton() const noexcept { return m_history; }
    OrvoCompactButton *followButton() const noexcept { return m_follow; }
    // The popover's close button, at the end of its header row.
    QToolButton *closeButton() const noexcept { return m_close; }

    // Archiving: the header's button fixes the selection and opens the sheet;
    // confirming checks the discussion again before anything is sent.
    QToolButton *archiveButton() const noexcept { return m_archive; }
    const std::optional<ArchiveSelection> &archiving() const noexcept { return m_archiving; }
    void beginArchiving(const QUuid &thread, const ContextPage &page, const ContextArchive &archive);
    SheetHost *archiveSheet() const noexcept { return m_archiveSheet; }
    void confirmArchive(const ArchiveSelection &selection);

    // The private continuation's access menu (the conversation presentation):
    // back to its discussion, admitting and withdrawing colleagues.
    QToolButton *privateOptionsButton() const noexcept { return m_privateOptions; }
    OrvoWindowConfirmation *shareHistoryConfirmation() const noexcept { return m_shareHistory; }
    const std::optional<ContextPerson> &adding() const noexcept { return m_adding; }
    // A question of the view is up (the popover waits behind it).
    bool asksOperator() const;
    // The header is too narrow for the title, the badge and its controls on
    // one row: the badge is on its own line under the title.
    bool headerIsNarrow() const noexcept { return m_narrowHeader; }

signals:
    // The popover's close button was pressed.
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBadge();
    // The view's parts, built in this order (the header, the archived
    // conversations, the writing area), each refreshed from the store.
    void build();
    void buildHeader(QVBoxLayout *stack);
    void buildStrip(QVBoxLayout *stack);
    void buildWriting(QVBoxLayout *stack);
    void refresh();
    void refreshHeader();
    void refreshStrip();
    void refreshWriting();
    void refreshChips(const ContextPage &page);
    void showPrivateSending(const ContextPage &page);
    // Why the rows and the conversation's controls are off now, if they are.
    std::optional<QString> rowRefusal() const;
    void openDiscussionTask();
    void reopenDiscussion();
    std::optional<QUuid> target() const;
    void sendNote();
    void wireFeed();
    // The colleagues the field offers after "@".
    void offerMentions(const ContextPage &page);
    void showFeed(const ContextPage &page, const std::optional<ContextDiscussionState::SendingNote> &note,
                  const QString &author);
    QString loadStateText() const;
    void fillPrivateOptions(const ContextPage &page);

    Inputs m_inputs;
    std::unique_ptr<ContextDiscussionState> m_store;
    std::optional<QUuid> m_branch;
    std::optional<QString> m_openKey;
    std::optional<qreal> m_messageHeight;
    std::optional<QUuid> m_announced;

    QWidget *m_topDivider = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_lock = nullptr;
    QWidget *m_badgeBox = nullptr;
    QHBoxLayout *m_titleRow = nullptr;
    QHBoxLayout *m_badgeLine = nullptr;
    bool m_narrowHeader = false;
    QLabel *m_recordTitle = nullptr;
    OrvoCompactButton *m_follow = nullptr;
    QToolButton *m_archive = nullptr;
    std::optional<ArchiveSelection> m_archiving;
    SheetHost *m_archiveSheet = nullptr;
    QToolButton *m_privateOptions = nullptr;
    QToolButton *m_close = nullptr;
    QMenu *m_privateMenu = nullptr;
    OrvoWindowConfirmation *m_shareHistory = nullptr;
    std::optional<ContextPerson> m_adding;
    QWidget *m_header = nullptr;
    QLabel *m_loadState = nullptr;
    QPushButton *m_tryAgain = nullptr;
    QPushButton *m_backToInternal = nullptr;
    QWidget *m_strip = nullptr;
    QToolButton *m_history = nullptr;
    QMenu *m_historyMenu = nullptr;
    QLabel *m_archivedLine = nullptr;
    OrvoCompactButton *m_openActive = nullptr;
    OrvoCompactButton *m_reopen = nullptr;
    OrvoCompactButton *m_start = nullptr;
    QLabel *m_audience = nullptr;
    QPushButton *m_latest = nullptr;
    // Latest messages pressed, until the history read before it ends.
    bool m_latestAsked = false;
    QPushButton *m_earlier = nullptr;
    ContextMessageFeed *m_feed = nullptr;
    ContextReplyBar *m_replyBar = nullptr;
    // An edit whose message the page does not show (read out of the window,
    // or gone from the server): said, with the way to it and the way out.
    QWidget *m_editElsewhere = nullptr;
    QLabel *m_editElsewhereText = nullptr;
    OrvoCompactButton *m_showEdited = nullptr;
    OrvoCompactButton *m_discardEdit = nullptr;
    // The edit whose message a read around it did not bring back.
    std::optional<QUuid> m_editedNotFound;
    OrvoWindowConfirmation *m_removal = nullptr;
    // The message waiting for its removal to be confirmed, as it was when asked.
    std::optional<ContextMessage> m_removing;
    QLabel *m_empty = nullptr;
    QWidget *m_popoverSpace = nullptr;
    QWidget *m_popoverDivider = nullptr;
    QLabel *m_stale = nullptr;
    QLabel *m_readOnly = nullptr;
    TovelMessageComposer *m_composer = nullptr;
    QToolButton *m_mentionMenu = nullptr;
    QMenu *m_mentionItems = nullptr;
    QWidget *m_privateHeader = nullptr;
    QLabel *m_privateName = nullptr;
    QPushButton *m_backToDiscussion = nullptr;
    QPushButton *m_openPrivate = nullptr;
    QWidget *m_chips = nullptr;
    QList<QUuid> m_chipIds;
    ContextMessageFeed *m_privateSending = nullptr;
    OrvoCompactButton *m_openSaved = nullptr;
    OrvoCompactButton *m_discardSaved = nullptr;
    OrvoWindowConfirmation *m_discard = nullptr;
    QLabel *m_notice = nullptr;
    QWidget *m_unsent = nullptr;
    OrvoCompactButton *m_checkRetry = nullptr;
    OrvoCompactButton *m_review = nullptr;
};

} // namespace orvo
