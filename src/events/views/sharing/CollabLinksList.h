#pragma once

#include "design/table/RowMenuList.h"
#include "events/records/GuestListShare.h"

#include <QAbstractListModel>
#include <QList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

class QAction;
class QMenu;

namespace orvo {

// What a link's row can be asked to do.
enum class CollabLinkAction { copy, mail, revoke };

// An event's links as rows, one per link; only the rows in view are painted,
// however many links the event holds.
class CollabLinksModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    // What a row paints beside its title (Qt::DisplayRole).
    enum Role {
        AccessRole = Qt::UserRole + 1, // "CAN ADD · EMAILS"
        CountRole,                     // the guests the link added, as painted
        LockedRole,                    // protected by a password
        RevokedRole,                   // no longer usable: tagged, faded, no actions
    };

    using QAbstractListModel::QAbstractListModel;

    // The same links in the same order change their rows in place; any
    // other list is shown anew.
    void setShares(const QList<GuestListShare> &shares);
    const QList<GuestListShare> &shares() const noexcept { return m_shares; }
    const GuestListShare &shareAt(int row) const { return m_shares.at(row); }
    std::optional<int> rowOf(const QUuid &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<GuestListShare> m_shares;
};

// The links of the sharing sheet: a painted card per link with its
// collaborator (cut with "…"), its access, the guests it added and its
// actions ([ COPY LINK ], [ EMAIL LINK ], [ REVOKE ]). As tall as its rows:
// the sheet scrolls it. The keys move along the rows; Return, Space, the
// menu key or Shift+F10 open the row's menu, which holds the same actions.
// An action off (the workspace refusing changes, the row's mail out) is off
// painted and in the menu, and says why.
class CollabLinksList final : public RowMenuList
{
    Q_OBJECT

public:
    // What the rows show beside the links themselves: whether the links can
    // be handed out (an https address for them is known), the link just copied, the one being mailed, and why
    // changes are refused now (none while they may be made).
    struct Marks
    {
        bool handsOut = true;
        std::optional<QUuid> copied;
        std::optional<QUuid> sending;
        std::optional<QString> refusal;
        bool operator==(const Marks &) const = default;
    };

    explicit CollabLinksList(QWidget *parent = nullptr);

    static int rowHeight();
    void setShares(const QList<GuestListShare> &shares);
    void setMarks(const Marks &marks);
    CollabLinksModel *linksModel() const { return m_model; }

    // The actions the row offers, in the order it paints them.
    QList<CollabLinkAction> offered(int row) const;
    // The caption the row paints for the action ("[ COPIED ]" just after a
    // copy); empty when the row does not offer it.
    QString actionLabel(int row, CollabLinkAction action) const;
    bool actionEnabled(int row, CollabLinkAction action) const;
    // Why the action is off, else what it does.
    QString actionToolTip(int row, CollabLinkAction action) const;

    QMenu *rowMenu() const { return m_menu; }
    QAction *menuAction(CollabLinkAction action) const;
    // The row's menu, its items fitted to the row, under the row's actions.
    void openMenu(int row) override;

    // Where the row paints the action (the viewport's coordinates); empty
    // when it does not offer it.
    QRect actionRect(int row, CollabLinkAction action) const;
    std::optional<CollabLinkAction> actionAt(const QPoint &point) const;

signals:
    void actionRequested(CollabLinkAction action, const GuestListShare &share);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void fitHeight();
    void request(int row, CollabLinkAction action);
    void syncMenu(int row);

    CollabLinksModel *m_model = nullptr;
    Marks m_marks;
    QMenu *m_menu = nullptr;
    QList<QAction *> m_actions;
    std::optional<std::pair<int, CollabLinkAction>> m_pressed;
};

} // namespace orvo
