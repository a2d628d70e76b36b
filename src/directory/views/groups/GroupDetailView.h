#pragma once

#include "directory/records/GroupRecords.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QDialog;
class QLabel;
class QVBoxLayout;

namespace orvo {

class ElidedLabel;
class SheetHost;
class DirectoryState;
class TovelImageCache;

// The record of one contact group in the Directory's detail column: name,
// description and count with edit and delete (after asking), then its
// members with their kind badge and city, each opening its contact card or
// leaving the group. Every change goes through the store.
class GroupDetailView final : public QWidget
{
    Q_OBJECT

public:
    // The one sheet shown at a time.
    struct GroupSheet
    {
        enum class Kind { contact, edit, addMember, deleteGroup };
        Kind kind = Kind::edit;
        std::optional<GroupMemberRow> member;
    };

    GroupDetailView(DirectoryState &state, QString groupId, std::function<TovelImageCache *()> images = {},
                    QWidget *parent = nullptr);
    ~GroupDetailView() override;

    const QString &groupId() const noexcept { return m_groupId; }
    bool groupFound() const noexcept { return m_found; }
    const std::optional<GroupSheet> &sheet() const noexcept { return m_sheet; }
    void setSheet(std::optional<GroupSheet> sheet);
    SheetHost *sheetHost() const { return m_sheetHost; }

    QLabel *nameLabel() const;
    QLabel *descriptionLabel() const { return m_description; }
    QLabel *countLabel() const { return m_count; }
    QLabel *membersErrorLabel() const { return m_membersError; }
    QLabel *emptyMembersLabel() const { return m_emptyMembers; }
    QLabel *actionFailureLine() const { return m_actionFailure; }
    bool showsMembersProgress() const;
    QAbstractButton *editButton() const { return m_edit; }
    QAbstractButton *deleteButton() const { return m_delete; }
    QAbstractButton *addButton() const { return m_add; }
    // The member rows shown, in order.
    QList<QWidget *> memberRows() const;

    void removeMember(const GroupMemberRow &member);
    // The confirmation's "[ DELETE GROUP ]".
    void confirmDelete();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void syncMembers();
    void startMembersLoad();
    std::optional<GroupRow> group() const;
    QWidget *makeMemberRow(const GroupMemberRow &member, bool last);
    QWidget *makeSheetContent(QDialog &dialog);
    // The group's removals and deletion, their running states and failure
    // kept by the group (DirectoryRecordFeedback): a page built again while
    // one runs shows it, and its answer.
    void startGroupAction(QString action, QCoro::Task<bool> task, QString fallback);
    bool actionRunning(const QString &action) const;
    std::optional<QString> failure() const;

    QPointer<DirectoryState> m_state;
    QString m_groupId;
    std::function<TovelImageCache *()> m_images;
    std::optional<GroupSheet> m_sheet;
    bool m_found = false;
    bool m_membersRequested = false;
    QList<GroupMemberRow> m_rowsShown;
    std::optional<QString> m_rowsError;
    bool m_rowsLoading = false;
    bool m_rowsBuilt = false;

    QWidget *m_notFound = nullptr;
    QWidget *m_page = nullptr;
    ElidedLabel *m_name = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_actionFailure = nullptr;
    QAbstractButton *m_edit = nullptr;
    QAbstractButton *m_delete = nullptr;
    QAbstractButton *m_add = nullptr;
    QWidget *m_membersBody = nullptr;
    QVBoxLayout *m_membersLayout = nullptr;
    QLabel *m_membersError = nullptr;
    QLabel *m_emptyMembers = nullptr;
    QWidget *m_progress = nullptr;
    SheetHost *m_sheetHost = nullptr;
};

// The kind badge of a member row: "LGC" in amber for a legacy contact, else
// "ORVO" in blue.
class GroupMemberKindBadge final : public QWidget
{
    Q_OBJECT

public:
    GroupMemberKindBadge(const GroupMemberRow &member, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_legacy = false;
};

} // namespace orvo
