#pragma once

#include "publishing/board/EditorialBoardEditor.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QMenu;

namespace orvo {

class EditorialBoardState;
class EditorialDeskState;

// The desk header's board controls on the By Issue page: "[ UNDO ]" for the
// undo the server offers for the last arrangement change (the offer decides;
// the clock is never compared), and "[ + ADD ]" with Story, Slot, Chapter and
// Issue. With `icons` the two show symbols instead of captions.
class EditorialBoardToolbar final : public QWidget
{
    Q_OBJECT

public:
    EditorialBoardToolbar(EditorialDeskState &desk, EditorialBoardState &board, bool icons,
                          std::function<void(EditorialBoardEditor)> edit, std::function<void()> newIssue,
                          QWidget *parent = nullptr);

    QAbstractButton &undoButton() const { return *m_undo; }
    QAbstractButton &addButton() const { return *m_add; }
    QMenu &addMenu() const { return *m_menu; }

private:
    void refresh();

    QPointer<EditorialBoardState> m_board;
    QPointer<EditorialDeskState> m_desk;
    QAbstractButton *m_undo = nullptr;
    QAbstractButton *m_add = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace orvo
