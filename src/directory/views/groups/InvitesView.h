#pragma once

#include "appstate/TenantContext.h"
#include "directory/records/GroupRecords.h"
#include "directory/views/groups/ListPageParts.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QAction;
class QDialog;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace orvo {

class DeskFilterChip;
using DirectoryFilterChip = DeskFilterChip;
class DeskSearchToolbar;
using DirectorySearchToolbar = DeskSearchToolbar;
class SheetHost;
class DirectoryState;

// The capsule that shows an invite's display status.
class InviteStatusBadge final : public QWidget
{
    Q_OBJECT

public:
    InviteStatusBadge(const QString &status, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setStatus(const QString &status);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_status;
    QString m_text;
};

// One invite of the table: name, address, sent and expiry dates, status.
class InviteRowView final : public QAbstractButton
{
    Q_OBJECT

public:
    InviteRowView(MemberInvite invite, QWidget *parent = nullptr);
    const MemberInvite &invite() const noexcept { return m_invite; }
    // The same invite read again: shown in place.
    void setInvite(MemberInvite invite);
    void setSelected(bool selected);
    bool isSelected() const noexcept { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MemberInvite m_invite;
    bool m_selected = false;
    InviteStatusBadge *m_badge = nullptr;
};

// The Invites page: search and status chips, the invite table with keyboard
// stepping and a menu per row (resend, revoke, delete after asking), the
// empty state that opens the issue sheet. Its data lives in the store.
class InvitesView final : public QWidget
{
    Q_OBJECT

public:
    InvitesView(DirectoryState &state, TenantContext context, QWidget *parent = nullptr);
    ~InvitesView() override;

    enum class Content { loading, error, list, empty };
    Content content() const noexcept { return m_content; }
    DirectorySearchToolbar *toolbar() const { return m_toolbar; }
    QList<DirectoryFilterChip *> chips() const { return m_chips; }
    QList<InviteRowView *> rows() const;
    QAbstractButton *issueButton() const { return m_issue; }
    QLabel *actionFailureLine() const { return m_actionFailure; }
    QWidget *contentWidget() const;
    SheetHost *issueSheet() const { return m_issueSheet; }
    SheetHost *deleteSheet() const { return m_deleteSheet; }
    // The search reload waits this long after the last keystroke.
    void setSearchDelay(int milliseconds);

    void selectInvite(const QString &inviteId);
    void step(int delta);
    QList<QAction *> rowMenuActions(const MemberInvite &invite, QObject *owner);
    // A menu item's change of the invite is still out.
    bool actionRunning(const QString &inviteId) const { return m_running.contains(inviteId); }
    void confirmDelete();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void rebuildRows();
    void load();
    void runAction(const QString &inviteId, QCoro::Task<bool> (DirectoryState::*operation)(QString));

    QPointer<DirectoryState> m_state;
    TenantContext m_context;
    bool m_appeared = false;
    Content m_content = Content::empty;
    std::optional<QString> m_errorShown;
    QList<MemberInvite> m_listed;
    // The invite the table last brought into view, so that only a new
    // selection moves the table.
    std::optional<QString> m_selectedShown;
    QTimer m_searchTimer;
    QString m_searchSeen;
    std::optional<MemberInvite> m_deleting;
    QSet<QString> m_running;
    std::optional<QString> m_failure;

    DirectorySearchToolbar *m_toolbar = nullptr;
    QList<DirectoryFilterChip *> m_chips;
    QLabel *m_actionFailure = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_errorView = nullptr;
    ListScroll m_list;
    QWidget *m_empty = nullptr;
    QAbstractButton *m_issue = nullptr;
    SheetHost *m_issueSheet = nullptr;
    SheetHost *m_deleteSheet = nullptr;
};

// The confirmation before an invite is deleted, worded for a claimed or an
// open invite: "[ BACK ]" rejects the dialog, "[ DELETE INVITE ]" accepts it.
QWidget *inviteDeleteConfirmation(const MemberInvite &invite, QDialog &dialog);

} // namespace orvo
