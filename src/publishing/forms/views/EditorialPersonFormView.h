#pragma once

#include "design/sheet/SheetHost.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvo {

class EditorialManualFields;
class EditorialPersonForm;
class EditorialSuggestionSurface;
class OrvoConfirmation;
class OrvoPrimaryButton;

// The person form's sheet content for any of its modes: the name with the
// people found as it is typed (or the chosen person with "Change person"),
// the hand-made person's disciplines, city and Instagram handle (or the
// chosen person's facts), the Story role, the duplicate notice or the
// pending-change review, and "[ CANCEL ]" with the mode's action. Escape
// cancels, Ctrl+Return submits. Creators make the form with one of
// EditorialPersonForm's factories and close the sheet on its closeRequested().
class EditorialPersonFormView final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    explicit EditorialPersonFormView(EditorialPersonForm *form, QWidget *parent = nullptr);
    ~EditorialPersonFormView() override;

    QLineEdit *nameField() const { return m_name; }
    EditorialManualFields *manualFields() const { return m_manual; }
    EditorialSuggestionSurface *personList() const { return m_list; }
    OrvoPrimaryButton *primaryButton() const { return m_primary; }
    // Why the last save ended with nothing kept (hidden otherwise).
    QLabel *failureLabel() const { return m_failure; }
    OrvoConfirmation *confirmation() const { return m_confirmation; }

    // A sheet with input keeps its window open behind "Discard this input?".
    bool holdsInput() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildSections();
    void sync();
    void submit();

    EditorialPersonForm *m_form;
    OrvoConfirmation *m_confirmation = nullptr;
    QWidget *m_searchBlock = nullptr;
    QLineEdit *m_name = nullptr;
    QWidget *m_listPanel = nullptr;
    QLabel *m_searching = nullptr;
    QLabel *m_directoryFailed = nullptr;
    QLabel *m_networkFailed = nullptr;
    QWidget *m_tryAgain = nullptr;
    EditorialSuggestionSurface *m_list = nullptr;
    QWidget *m_chosenBlock = nullptr;
    QLabel *m_chosenName = nullptr;
    QLabel *m_chosenSource = nullptr;
    EditorialManualFields *m_manual = nullptr;
    QWidget *m_facts = nullptr;
    QVBoxLayout *m_factsColumn = nullptr;
    QWidget *m_role = nullptr;
    QLabel *m_duplicate = nullptr;
    QLabel *m_failure = nullptr;
    QWidget *m_pending = nullptr;
    OrvoPrimaryButton *m_primary = nullptr;
    bool m_prepared = false;
};

} // namespace orvo
