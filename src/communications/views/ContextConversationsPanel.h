#pragma once

#include "communications/inbox/ContextConversations.h"
#include "communications/views/ContextDiscussionView.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class OrvoCompactButton;
class OrvoSegmentedControl;
class OrvoWindowConfirmation;

// Makes the thread view of an open conversation (the session's backend
// client and protected input).
using ConversationThreadMaker = std::function<ContextDiscussionView *(ContextDiscussionView::Inputs inputs, QWidget *parent)>;

// One conversation of the inbox: title, what it is, its unread count, on a
// plate; a click opens it.
class ContextConversationRow final : public QAbstractButton
{
    Q_OBJECT

public:
    ContextConversationRow(ContextInboxItem item, QWidget *parent = nullptr);

    const ContextInboxItem &item() const noexcept { return m_item; }
    void setItem(ContextInboxItem item);
    // "Private conversation", or the kind and the audience, in capitals.
    static QString subtitle(const ContextInboxItem &item);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ContextInboxItem m_item;
};

// The conversations popover's window: a frameless tool window (it holds a
// composer, as the discussion popover does) under the entry that opens it,
// showing the list of its store's page or the conversation open in it. It
// follows the store's `isVisible`; a click in another window of the
// application or Escape closes it.
class ContextConversationsPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{520, 560};
    static constexpr char kEmptyDiscussionsText[] = "No followed discussions yet.";
    static constexpr char kEmptyPrivateText[] = "No private conversations yet.";

    ContextConversationsPanel(std::unique_ptr<ContextConversations> store, ConversationThreadMaker makeThread,
                              std::function<void(const ContextDestination &)> openSource, QWidget *anchor);
    // Over a store its entry keeps (and outlives the panel with), so the
    // entry's unread dot needs no panel.
    ContextConversationsPanel(ContextConversations &store, ConversationThreadMaker makeThread,
                              std::function<void(const ContextDestination &)> openSource, QWidget *anchor);
    ~ContextConversationsPanel() override;

    ContextConversations &store() const noexcept { return *m_store; }
    QWidget *anchor() const noexcept { return m_anchor; }
    // The open conversation's thread view, while one is open.
    ContextDiscussionView *thread() const noexcept { return m_thread; }
    QList<ContextConversationRow *> rows() const;
    // The mark-all-read button's caption, or empty when it is not offered.
    QString markAllReadCaption() const;
    QToolButton *markAllReadButton() const noexcept { return m_markAll; }
    // Shown while the saved read action cannot be read; asks before it goes.
    OrvoCompactButton *discardSavedButton() const noexcept { return m_discardSaved; }
    // Reads the saved read action again after the keychain gave no answer.
    OrvoCompactButton *readSavedAgainButton() const noexcept { return m_readSavedAgain; }
    OrvoWindowConfirmation *discardConfirmation() const noexcept { return m_discardQuestion; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void syncRows();
    void syncConversation();

    std::unique_ptr<ContextConversations> m_ownedStore;
    ContextConversations *m_store;
    ConversationThreadMaker m_makeThread;
    std::function<void(const ContextDestination &)> m_openSource;
    QPointer<QWidget> m_anchor;
    QLabel *m_title = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_markAll = nullptr;
    QLabel *m_notice = nullptr;
    OrvoCompactButton *m_discardSaved = nullptr;
    OrvoCompactButton *m_readSavedAgain = nullptr;
    OrvoWindowConfirmation *m_discardQuestion = nullptr;
    QWidget *m_kindRow = nullptr;
    OrvoSegmentedControl *m_kinds = nullptr;
    QToolButton *m_latest = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_loadingText = nullptr;
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLabel *m_emptyText = nullptr;
    QWidget *m_conversationBox = nullptr;
    QVBoxLayout *m_conversationLayout = nullptr;
    QWidget *m_conversationHeader = nullptr;
    QPointer<ContextDiscussionView> m_thread;
    std::optional<ContextPointer> m_threadKey;
    std::optional<ContextDestination> m_headerFor;
    OrvoCompactButton *m_more = nullptr;
    QLabel *m_failure = nullptr;
    OrvoCompactButton *m_tryAgain = nullptr;
    // The rows shown, to build them again only when the page's rows change.
    QList<ContextInboxItem> m_rowItems;
    bool m_rowsShown = false;
};

} // namespace orvo
