#pragma once

#include "settings/SettingsRecords.h"

#include <QAbstractListModel>
#include <QList>
#include "design/table/RowMenuList.h"

#include <optional>

class QAction;
class QMenu;

namespace orvo {

// What a row of the invitations can be asked to do.
enum class InviteRowAction { resend, revoke, remove };

// "[ RESEND ]", "[ REVOKE ]", "[ DELETE ]": the captions the row paints and its menu names.
QString inviteActionLabel(InviteRowAction action);
// An open invitation is sent again or revoked; any other is deleted from the list.
QList<InviteRowAction> inviteRowActions(const TeamInvite &invite);
// The status the row shows, upper-cased ("EXPIRED" over a stored "pending"); empty when none is known.
QString inviteStatusWord(const TeamInvite &invite);

// The invitations as rows, one per invite; only the rows in view are painted.
class TeamInvitesModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The same invites in the same order change their rows in place; any
    // other list is shown anew.
    void setInvites(const QList<TeamInvite> &invites);
    const QList<TeamInvite> &invites() const noexcept { return m_invites; }
    const TeamInvite &inviteAt(int row) const { return m_invites.at(row); }
    std::optional<int> rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<TeamInvite> m_invites;
};

// The invitations list: a painted row per invite with its address (cut
// with "…"), its status and its actions at the end. As tall as its rows:
// the page scrolls it. The keys move along the rows; Return, Space, the
// menu key or Shift+F10 open the row's menu, which holds the same actions.
// While the actions are off every painted one and every menu item is off
// and says why.
class TeamInvitesList final : public RowMenuList
{
    Q_OBJECT

public:
    explicit TeamInvitesList(QWidget *parent = nullptr);

    static int rowHeight();
    void setInvites(const QList<TeamInvite> &invites);
    TeamInvitesModel *invitesModel() const { return m_model; }
    // `reason`: why the actions are off (empty while they may be pressed);
    // `busy`: another action is out, which holds them too.
    void setActionsOff(bool busy, const QString &reason);
    bool actionsOn() const { return !m_busy && m_reason.isEmpty(); }
    // What the action's tooltip says: why it is off, else what it does.
    QString actionToolTip(InviteRowAction action) const;

    QMenu *rowMenu() const { return m_menu; }
    QAction *menuAction(InviteRowAction action) const;
    // The row's menu, its items fitted to the row, at the row's actions.
    void openMenu(int row) override;

    // Where the row paints the action (the viewport's coordinates); empty
    // when its invite does not offer it.
    QRect actionRect(int row, InviteRowAction action) const;
    std::optional<InviteRowAction> actionAt(const QPoint &point) const;

signals:
    void actionRequested(InviteRowAction action, const QString &inviteId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void fitHeight();
    void request(int row, InviteRowAction action);

    TeamInvitesModel *m_model = nullptr;
    QMenu *m_menu = nullptr;
    QList<QAction *> m_actions;
    bool m_busy = false;
    QString m_reason;
    std::optional<std::pair<int, InviteRowAction>> m_pressed;
};

// The captions over the list's columns: EMAIL, STATUS and the actions' room.
QWidget *teamInvitesHeader(QWidget *parent);

} // namespace orvo
