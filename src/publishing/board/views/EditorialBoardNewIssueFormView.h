#pragma once

#include "design/sheet/SheetHost.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvo {

class EditorialBoardNewIssueForm;
class EditorialDeskState;
class OrvoConfirmation;
class OrvoFilterMenu;

// The New Issue sheet's content: the name, the template picker, the
// template's recurring positions and chapters to copy, the count line, the
// desk's pending-change actions and "[ CANCEL ]" / "[ CREATE ISSUE ]". A
// failed read of the template offers "[ TRY AGAIN ]". Closing a draft asks
// "Discard this Issue draft?"; nothing leaves while the desk has a change open.
class EditorialBoardNewIssueFormView final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    EditorialBoardNewIssueFormView(EditorialDeskState &desk, std::function<void()> close, QWidget *parent = nullptr);

    EditorialBoardNewIssueForm &form() const { return *m_form; }
    QLineEdit *nameField() const { return m_name; }
    OrvoFilterMenu *sourcePicker() const { return m_source; }
    QAbstractButton *createButton() const { return m_create; }
    QAbstractButton *retryButton() const { return m_retry; }
    OrvoConfirmation *discardConfirmation() const { return m_discard; }
    // The texts of the structure area, as shown.
    QStringList structureTexts() const;

    void requestClose();
    bool holdsInput() const override;
    bool refusesClose() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    void syncTemplates();
    void rebuildStructure();
    void create();

    EditorialDeskState &m_desk;
    EditorialBoardNewIssueForm *m_form = nullptr;
    std::function<void()> m_close;
    OrvoConfirmation *m_discard = nullptr;
    QLineEdit *m_name = nullptr;
    OrvoFilterMenu *m_source = nullptr;
    QWidget *m_structure = nullptr;
    QWidget *m_scroll = nullptr;
    QVBoxLayout *m_structureColumn = nullptr;
    QAbstractButton *m_retry = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_explanation = nullptr;
    QLabel *m_notice = nullptr;
    QAbstractButton *m_create = nullptr;
    bool m_shown = false;
};

} // namespace orvo
