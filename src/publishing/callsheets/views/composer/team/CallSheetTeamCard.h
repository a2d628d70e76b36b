#pragma once

#include "publishing/callsheets/CallSheetTeamEditing.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamLook.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace orvo {

class CallSheetTeamDetails;
class CallSheetTeamNameField;
class OrvoCompactButton;

// One team row: a drag handle, the role (named and given a department while
// a custom role is not settled), the name, "Details" and remove. The card
// edits its own row; removing and moving rows are the editor's, through the
// callbacks. A drag carries the row's id as text; the whole card takes drops.
class CallSheetTeamCard final : public QWidget
{
    Q_OBJECT
public:
    std::function<void()> onRemove;
    std::function<bool(std::optional<QString>, bool)> onDrop;
    std::function<void(std::optional<CallSheetTeamInsert>)> onInsertChange;

    CallSheetTeamCard(CallSheetState &state, QUuid rowId, callsheetteam::Edited edited, QWidget *parent = nullptr);

    const QUuid &rowId() const noexcept { return m_rowId; }
    void setInsert(const std::optional<CallSheetTeamInsert> &insert);
    bool isInsertTarget() const;
    void sync();

    // The drop rule: above the middle of the measured height goes before.
    bool dropsBefore(qreal y) const { return y < height() * 0.5; }
    // What a drop of these texts at that height answers.
    bool acceptDrop(const QStringList &texts, qreal y);
    // The picture a drag of this card shows: the plate with its shadow around it.
    QPixmap dragPreview() const;
    // The room left around the plate for its shadow.
    static int dragPreviewMargin();

    QWidget *handle() const { return m_handle; }
    QLineEdit *roleNameField() const { return m_roleName; }
    QComboBox *departmentPicker() const { return m_department; }
    QLabel *roleLabel() const { return m_roleLabel; }
    CallSheetTeamNameField *nameField() const { return m_name; }
    OrvoCompactButton *detailsButton() const { return m_details; }
    QToolButton *removeButton() const { return m_remove; }
    CallSheetTeamDetails *details() const { return m_detailsArea; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void settleCustomRole();
    void startDrag();
    QString roleText() const;

    CallSheetState &m_state;
    QUuid m_rowId;
    callsheetteam::Edited m_edited;
    std::optional<CallSheetTeamInsert> m_insert;
    bool m_detailsOpen = false;
    QPoint m_pressAt;
    QWidget *m_handle = nullptr;
    QWidget *m_roleEditor = nullptr;
    QLineEdit *m_roleName = nullptr;
    QComboBox *m_department = nullptr;
    QWidget *m_roleDisplay = nullptr;
    QLabel *m_roleLabel = nullptr;
    CallSheetTeamNameField *m_name = nullptr;
    OrvoCompactButton *m_details = nullptr;
    QToolButton *m_remove = nullptr;
    CallSheetTeamDetails *m_detailsArea = nullptr;
};

} // namespace orvo
