#pragma once

#include "design/sheet/SheetHost.h"
#include "publishing/board/EditorialBoardStructureForm.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace orvo {

class EditorialSelectionField;
class OrvoConfirmation;
class OrvoRemovalSheet;

// The board structure sheet's content for one editor request: the edit
// face (chapter name, or slot title, chapter and recurring position) with
// "[ CANCEL ]" and "[ SAVE ]", or the removal face. Cancel and Escape ask
// "Discard these changes?" when something changed; while the desk has a
// change open nothing leaves. `close` ends the sheet.
class EditorialBoardStructureFormView final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    EditorialBoardStructureFormView(EditorialDeskState &desk, EditorialBoardState &board, EditorialBoardEditor editor,
                                    std::function<void()> close, QWidget *parent = nullptr);

    EditorialBoardStructureForm &form() { return m_form; }
    QLineEdit *titleField() const { return m_title; }
    EditorialSelectionField *chapterField() const { return m_chapterField; }
    QCheckBox *recurringBox() const { return m_recurring; }
    QAbstractButton *saveButton() const { return m_save; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    OrvoRemovalSheet *removalSheet() const { return m_removal; }
    OrvoConfirmation *discardConfirmation() const { return m_discard; }
    // The chapter picker's choices, as the selection field opens them.
    QMenu *chapterChoices() const { return m_choices; }

    void requestClose();
    bool holdsInput() const override { return m_form.hasChanges(); }
    bool refusesClose() const override { return m_form.locked(); }

private:
    void sync();
    void save();

    EditorialDeskState &m_desk;
    QPointer<EditorialBoardState> m_board;
    EditorialBoardStructureForm m_form;
    std::function<void()> m_close;
    OrvoConfirmation *m_discard = nullptr;
    QLineEdit *m_title = nullptr;
    EditorialSelectionField *m_chapterField = nullptr;
    QMenu *m_choices = nullptr;
    QCheckBox *m_recurring = nullptr;
    QAbstractButton *m_save = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QLabel *m_notice = nullptr;
    OrvoRemovalSheet *m_removal = nullptr;
};

} // namespace orvo
