#pragma once

#include "design/sheet/SheetHost.h"
#include "publishing/stories/EditorialOutputForm.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace orvo {

class OrvoConfirmation;
class OrvoFilterMenu;

// The output sheet's content: title and purpose; for a primary output the
// Issue it follows, for any other the destination menu; the desk's pending
// change, "[ CANCEL ]" and "[ SAVE OUTPUT ]". A changed draft asks "Discard
// this output draft?" before it goes. `close` ends the presentation.
class EditorialOutputFormView final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    EditorialOutputFormView(EditorialDeskState &desk, QUuid storyId, std::optional<EditorialOutput> output,
                            std::function<void()> close, QWidget *parent = nullptr);

    EditorialOutputForm &form() const { return *m_form; }
    QLabel *heading() const { return m_heading; }
    QLineEdit *titleField() const { return m_title; }
    QLineEdit *purposeField() const { return m_purpose; }
    // Additional outputs only (null for a primary one).
    OrvoFilterMenu *destinationMenu() const { return m_destination; }
    // Primary outputs only (null otherwise).
    QLabel *destinationLine() const { return m_destinationLine; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *saveButton() const { return m_save; }
    OrvoConfirmation *discardConfirmation() const { return m_discard; }

    bool holdsInput() const override;
    bool refusesClose() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    void save();

    EditorialDeskState &m_desk;
    EditorialOutputForm *m_form = nullptr;
    std::function<void()> m_close;
    bool m_loaded = false;
    OrvoConfirmation *m_discard = nullptr;
    QLabel *m_heading = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_purpose = nullptr;
    OrvoFilterMenu *m_destination = nullptr;
    QLabel *m_destinationLine = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_save = nullptr;
};

// The output sheet for the Story sheet to show: adds an output to the Story
// (no `output`) or edits the given one.
QWidget *makeEditorialOutputFormView(EditorialDeskState &desk, QUuid storyId, std::optional<EditorialOutput> output,
                                     std::function<void()> close, QWidget *parent);

} // namespace orvo
