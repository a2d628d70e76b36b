/*
 * Connects an EditorialIssueForm to a name field, a Save button and a discard confirmation. The
 * form holds the state: input and button presses go to it, and stateChanged brings sync(), which
 * copies name, button state and confirmation back. The view never closes itself; each way out goes
 * through the form, either by requestClose() or directly by its closeRequested signal. The form is
 * used without null checks, so it has to be valid while the view is in use.
 */
#include "publishing/forms/views/EditorialIssueFormView.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/forms/EditorialIssueForm.h"
#include "publishing/shared/views/EditorialFormParts.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Takes the pointer by value so that the coroutine keeps its own copy. A form already destroyed
// makes it finish without saving.
QCoro::Task<void> issueFormSave(QPointer<EditorialIssueForm> form)
{
    if (form)
        co_await form->save();
}

} // namespace

EditorialIssueFormView::EditorialIssueFormView(EditorialIssueForm *form, QWidget *parent)
    : QWidget(parent), m_form(form)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_confirmation = editorialDiscardConfirmation(this);
    outer->addWidget(m_confirmation);

    // Built without a parent; setContent() below passes it to the confirmation, which is the only
    // widget in the outer layout.
    auto *content = themedPane(palette::entry(palette::Name::canvas), nullptr);
    content->setFixedWidth(520);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);
    column->addWidget(themedLabel(form->title(), interFont(24, FontWeight::Bold),
                                  palette::entry(palette::Name::textPrimary), content));
    column->addWidget(themedDivider(content));
    m_name = new QLineEdit(content);
    m_name->setPlaceholderText(QStringLiteral("Issue name"));
    m_name->setObjectName(QStringLiteral("issueName"));
    applyEditorialPlainFieldStyle(m_name);
    column->addWidget(m_name);
    auto *pending = new EditorialPendingActionsView(form->desk(), true, content);
    column->addWidget(pending);
    column->addWidget(themedDivider(content));
    const SheetButtonRow buttons = sheetButtonRow(content, SheetButtonsPlacement::apart, {});
    OrvoSecondaryButton *cancel = buttons.cancel;
    m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVE ]"), content);
    buttons.row->addWidget(m_save);
    column->addLayout(buttons.row);
    column->addStretch();
    m_confirmation->setContent(content);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape acts only while the focus is within this sheet, not elsewhere in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, form, &EditorialIssueForm::requestClose);
    connect(cancel, &QAbstractButton::clicked, form, &EditorialIssueForm::requestClose);
    connect(m_save, &QAbstractButton::clicked, this, &EditorialIssueFormView::save);
    connect(m_name, &QLineEdit::returnPressed, this, &EditorialIssueFormView::save);
    // textEdited fires for typing but not for setText(), so the name that sync() writes does not
    // come back as an edit.
    connect(m_name, &QLineEdit::textEdited, form, &EditorialIssueForm::setName);
    // Leaves at once by emitting the form's signal, without passing through requestClose(). The
    // confirmed discard below does the same.
    connect(pending, &EditorialPendingActionsView::completed, form, &EditorialIssueForm::closeRequested);
    connect(m_confirmation, &OrvoConfirmation::confirmed, form, &EditorialIssueForm::closeRequested);
    connect(m_confirmation, &OrvoConfirmation::cancelled, form, &EditorialIssueForm::keepEditing);
    connect(form, &EditorialIssueForm::stateChanged, this, &EditorialIssueFormView::sync);
    sync();
}

void EditorialIssueFormView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Prepared once: a sheet hidden while the session recovers comes back
    // with what was typed.
    if (!m_prepared) {
        m_prepared = true;
        m_form->prepare();
    }
    // Outside the check above, so the name field gets the focus each time the sheet is shown.
    m_name->setFocus();
}

// Return in the name field gets here even while the Save button is disabled, so the form is asked
// again. The task is not kept; the save runs on by itself and its progress shows through sync().
void EditorialIssueFormView::save()
{
    if (m_form->savable())
        issueFormSave(m_form);
}

void EditorialIssueFormView::sync()
{
    // Setting the text moves the cursor to the end. Without the comparison, typing a letter in the
    // middle of a name could throw the cursor out of place on each state change.
    if (m_name->text() != m_form->name())
        m_name->setText(m_form->name());
    m_save->setEnabled(m_form->savable());
    // Gives the desk's reason for refusing writes; without one the empty string means no tooltip.
    m_save->setToolTip(m_form->desk().writeRefusal().value_or(QString()));
    m_save->setText(m_form->desk().writing() ? QStringLiteral("[ SAVING… ]") : QStringLiteral("[ SAVE ]"));
    // Touches the confirmation only when the form's answer and what is on screen differ, so other
    // state changes leave it alone.
    if (m_form->discardAsked() != m_confirmation->isPresented())
        m_confirmation->setPresented(m_form->discardAsked());
}

bool EditorialIssueFormView::holdsInput() const
{
    return m_form->changed();
}

} // namespace orvo
