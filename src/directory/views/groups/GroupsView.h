#pragma once

#include "appstate/TenantContext.h"
#include "directory/records/GroupRecords.h"
#include "directory/views/groups/ListPageParts.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QAction;
class QDialog;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace orvo {

class DeskSearchToolbar;
using DirectorySearchToolbar = DeskSearchToolbar;
class SheetHost;
class DirectoryState;

// One group of the list: a tile, the name and the contact count.
class GroupRowView final : public QAbstractButton
{
    Q_OBJECT

public:
    GroupRowView(GroupRow group, QWidget *parent = nullptr);

    const GroupRow &group() const noexcept { return m_group; }
    void setGroup(GroupRow group);
    void setSelected(bool selected);
    bool isSelected() const noexcept { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GroupRow m_group;
    bool m_selected = false;
};

// The Groups page of the Directory: search, the load, error and empty states,
// the group rows with keyboard stepping, and deleting a group (after asking)
// from a row's menu. Its data all lives in the Directory store.
class GroupsView final : public QWidget
{
    Q_OBJECT

public:
    GroupsView(DirectoryState &state, TenantContext context, QWidget *parent = nullptr);
    ~GroupsView() override;

    // What the content area shows now.
    enum class Content { loading, error, list, noMatches, empty, notDownloaded };
    Content content() const noexcept { return m_content; }
    DirectorySearchToolbar *toolbar() const { return m_toolbar; }
    QList<GroupRowView *> rows() const;
    QLabel *refreshFailureLine() const { return m_refreshFailure; }
    QLabel *refreshingLine() const { return m_refreshing; }
    QLabel *actionFailureLine() const { return m_actionFailure; }
    QAbstractButton *createButton() const { return m_create; }
    QWidget *contentWidget() const;
    SheetHost *createSheet() const { return m_createSheet; }
    SheetHost *deleteSheet() const { return m_deleteSheet; }

    void selectGroup(const QString &groupId);
    // An arrow key: -1 up, +1 down.
    void step(int delta);
    // Asks before deleting; the delete runs from the confirmation.
    void askToDelete(const GroupRow &group);
    // The confirmation's "[ DELETE GROUP ]".
    void confirmDelete();
    // The actions a row's context menu offers.
    QList<QAction *> rowMenuActions(const GroupRow &group, QObject *owner);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void rebuildRows(const QList<GroupRow> &listed);
    void retry();
    QWidget *makeEmptyState();

    QPointer<DirectoryState> m_state;
    TenantContext m_context;
    bool m_appeared = false;
    Content m_content = Content::notDownloaded;
    std::optional<QString> m_errorShown;
    QList<GroupRow> m_listed;
    std::optional<GroupRow> m_deleting;
    QSet<QString> m_deletesRunning;
    std::optional<QString> m_deleteFailure;

    DirectorySearchToolbar *m_toolbar = nullptr;
    QWidget *m_refreshFailureRow = nullptr;
    QLabel *m_refreshFailure = nullptr;
    QLabel *m_refreshing = nullptr;
    QLabel *m_actionFailure = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_errorView = nullptr;
    ListScroll m_list;
    QLabel *m_noMatches = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_notDownloaded = nullptr;
    QAbstractButton *m_create = nullptr;
    SheetHost *m_createSheet = nullptr;
    SheetHost *m_deleteSheet = nullptr;
};

// The confirmation before a group is deleted: "[ BACK ]" (Escape) rejects the
// dialog, "[ DELETE GROUP ]" accepts it.
QWidget *groupDeleteConfirmation(const QString &groupName, QDialog &dialog);

} // namespace orvo
