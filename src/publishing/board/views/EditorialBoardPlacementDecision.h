#pragma once

#include "design/sheet/SheetHost.h"
#include "publishing/board/EditorialBoardState.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace orvo {

class EditorialDeskState;
class OrvoPrimaryButton;
class OrvoSegmentedControl;

// The sheet that asks what becomes of the Story holding a slot when another
// one is placed there: "Replace" (it returns to Unassigned) or, when the
// placed Story came from a slot, "Swap" (it takes that slot). The primary
// button confirms through the store with a mismatch allowed and closes on a
// confirmed placement. While the desk has a change open the dialog is locked:
// no close, no cancel, Escape ignored; the desk's pending-change actions show.
class EditorialBoardPlacementDecision final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    EditorialBoardPlacementDecision(EditorialDeskState &desk, EditorialBoardState &board, EditorialBoardDecision choice,
                                    std::function<void()> close, QWidget *parent = nullptr);

    const QString &mode() const noexcept { return m_mode; }
    void setMode(const QString &mode);
    bool locked() const;
    bool refusesClose() const override { return locked(); }
    QAbstractButton &confirmButton() const;
    QAbstractButton &cancelButton() const { return *m_cancel; }
    QAbstractButton &closeButton() const { return *m_closeButton; }
    OrvoSegmentedControl *modePicker() const { return m_picker; }
    QString consequence() const;
    // Escape: closes unless locked.
    void escape();

private:
    void sync();
    void confirm();

    EditorialDeskState &m_desk;
    QPointer<EditorialBoardState> m_board;
    const EditorialBoardDecision m_choice;
    std::function<void()> m_close;
    QString m_mode = QStringLiteral("replace");
    QLabel *m_consequence = nullptr;
    QLabel *m_notice = nullptr;
    OrvoSegmentedControl *m_picker = nullptr;
    OrvoPrimaryButton *m_confirm = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_closeButton = nullptr;
};

} // namespace orvo
