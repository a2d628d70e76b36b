/*
 * Builds the widget for adding or editing one output of a Story and keeps it in step with an
 * EditorialOutputForm, which holds the draft. Typing and menu choices go to the form's setters.
 * The form answers with stateChanged, which sync() turns into destination text, the save button's
 * state and the discard question, and with closeRequested, which runs `close`. Title and purpose
 * text travel back from form to fields once, on the first show, after the form has been prepared.
 */
#include "publishing/stories/views/EditorialOutputFormView.h"
#include "publishing/stories/views/EditorialStoryReviewParts.h"

#include "design/kit/WriteControl.h"
#include "design/kit/ActionText.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/FieldText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/views/EditorialFormParts.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvo {

namespace {

// The accessible name is set apart from the placeholder because the two can differ: the purpose
// field shows "Purpose / channel · optional" but is announced as "Output purpose".
QLineEdit *outputFormField(const QString &placeholder, const QString &label, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(label);
    applyEditorialPlainFieldStyle(field);
    return field;
}

QLabel *outputFormNote(const QString &text, QWidget *parent)
{
    return new WrappingLabel(text, interFont(12), palette::entry(palette::Name::textSecondary), parent);
}

} // namespace

// The desk is kept by reference, so it must outlive this view. `close` is called without a test
// for empty, so a callable one has to be passed. The form is a child of the view and is made
// before the body runs, which lets the body ask it for the heading and for editsPrimary().
EditorialOutputFormView::EditorialOutputFormView(EditorialDeskState &desk, QUuid storyId,
                                                 std::optional<EditorialOutput> output, std::function<void()> close,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_desk(desk)
    , m_form(new EditorialOutputForm(desk, storyId, std::move(output), this))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("outputForm"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_discard = editorialDiscardConfirmation(this);
    m_discard->setTitle(QStringLiteral("Discard this output draft?"));
    m_discard->setMessage(QString());
    m_discard->setConfirmLabel(QStringLiteral("Discard draft"));
    m_discard->setCancelLabel(QStringLiteral("Keep editing"));
    outer->addWidget(m_discard);

    // Made without a parent because the discard card takes it through setContent() once it is
    // filled. With 32 of padding on either side, the 560 width leaves 496 for the fields.
    QWidget *content = themedPane(palette::entry(palette::Name::canvas), nullptr);
    content->setFixedWidth(560);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(22);
    m_heading = themedLabel(m_form->heading(), interFont(24, FontWeight::Bold),
                            palette::entry(palette::Name::textPrimary), content);
    column->addWidget(m_heading);
    column->addWidget(themedDivider(content));
    m_title = outputFormField(QStringLiteral("Output title"), QStringLiteral("Output title"), content);
    m_title->setObjectName(QStringLiteral("outputTitle"));
    column->addWidget(m_title);
    m_purpose = outputFormField(QStringLiteral("Purpose / channel \u00b7 optional"), QStringLiteral("Output purpose"),
                                content);
    m_purpose->setObjectName(QStringLiteral("outputPurpose"));
    column->addWidget(m_purpose);
    // Exactly one of m_destinationLine and m_destination is created here and the other stays null
    // for the view's lifetime, which is why sync() tests both.
    if (m_form->editsPrimary()) {
        // The Issue's name as typed, wrapped however long it is.
        m_destinationLine = new WrappingLabel(QString(), interFont(14), palette::entry(palette::Name::textPrimary), content);
        column->addWidget(m_destinationLine);
        column->addWidget(outputFormNote(
            QStringLiteral("Change the Issue in the Story header. This appearance follows that assignment."), content));
    } else {
        m_destination = new OrvoFilterMenu(content);
        m_destination->setActive(true);
        m_destination->setAccessibilityTitle(QStringLiteral("Additional output destination Issue"));
        // Rebuilt on each opening, so clear() has to come first or the choices would pile up. What
        // the closed menu shows comes from the form's menuValue() in sync(), not from these
        // actions.
        connect(m_destination->menu(), &QMenu::aboutToShow, this, [this] {
            // The choices as the desk's Issues stand when the menu opens.
            m_destination->menu()->clear();
            // No destination is a choice of its own, passed on as nullopt. The form is the
            // actions' context object, so a choice can't reach a form that has been destroyed.
            m_destination->menu()->addAction(QStringLiteral("Destination not decided"), m_form,
                                             [form = m_form] { form->setIssue(std::nullopt); });
            const auto &workspace = m_desk.workspace();
            // Without a workspace the loop runs over an empty list, and "Destination not decided"
            // is the one choice left.
            for (const EditorialIssue &issue : workspace ? workspace->issues : QList<EditorialIssue>{}) {
                // Archived Issues are not offered: with three Issues, one of them archived, the
                // menu has three entries, the undecided one and two Issues. The id is captured by
                // value because the action outlives the loop's list.
                if (!issue.archived)
                    m_destination->menu()->addAction(plainActionText(issue.name), m_form,
                                                     [form = m_form, id = issue.id] { form->setIssue(id); });
            }
        });
        column->addWidget(m_destination, 0, Qt::AlignLeft);
        column->addWidget(outputFormNote(QStringLiteral("An additional adaptation may have its own destination."), content));
    }
    // A second way to close, beside the form's closeRequested: the pending change's view reports
    // it completed and the sheet goes without asking about the draft.
    auto *pending = new EditorialPendingActionsView(desk, true, content);
    connect(pending, &EditorialPendingActionsView::completed, this, [this] { m_close(); });
    column->addWidget(pending);
    column->addWidget(themedDivider(content));
    const SheetButtonRow footer = sheetButtonRow(content, SheetButtonsPlacement::apart, {});
    m_cancel = footer.cancel;
    m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVE OUTPUT ]"), content);
    footer.row->addWidget(m_save);
    column->addLayout(footer.row);
    m_discard->setContent(content);

    // textEdited fires for the operator's typing but not for text set by code, so filling the
    // fields in showEvent() is not reported back to the form as an edit.
    connect(m_title, &QLineEdit::textEdited, m_form, &EditorialOutputForm::setTitle);
    connect(m_purpose, &QLineEdit::textEdited, m_form, &EditorialOutputForm::setPurpose);
    // Cancel and Escape ask the form instead of calling `close`, so a draft can raise the discard
    // question first. The sheet then goes when the form emits closeRequested.
    connect(m_cancel, &QAbstractButton::clicked, m_form, &EditorialOutputForm::requestClose);
    connect(m_save, &QAbstractButton::clicked, this, &EditorialOutputFormView::save);
    connect(m_discard, &OrvoConfirmation::confirmed, m_form, &EditorialOutputForm::confirmDiscard);
    connect(m_discard, &OrvoConfirmation::cancelled, m_form, &EditorialOutputForm::keepEditing);
    connect(m_form, &EditorialOutputForm::closeRequested, this, [this] { m_close(); });
    connect(m_form, &EditorialOutputForm::stateChanged, this, &EditorialOutputFormView::sync);
    storyKeysQuietWhileAsked(this, m_discard,
                             {storyReviewShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { save(); }),
                              storyReviewShortcut(this, QKeySequence(Qt::Key_Escape), [form = m_form] { form->requestClose(); })});
    // The first pass sets the destination and the save button before any stateChanged has arrived.
    sync();
}

void EditorialOutputFormView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loaded once: a sheet hidden while the session recovers comes back with
    // what was typed.
    if (m_loaded)
        return;
    m_loaded = true;
    // prepare() runs before title() and purpose() are read, so the fields show what the form holds
    // after it. Later changes to those two inside the form would not reach the fields, since
    // sync() leaves them alone.
    m_form->prepare();
    showFieldText(*m_title, m_form->title());
    showFieldText(*m_purpose, m_form->purpose());
    m_title->setFocus(Qt::OtherFocusReason);
}

bool EditorialOutputFormView::holdsInput() const
{
    return m_form->changed();
}

// Closing is refused while the desk has a pending change or a write is under way; either one is
// enough.
bool EditorialOutputFormView::refusesClose() const
{
    return m_desk.pending().has_value() || m_desk.writing();
}

// Reached from the button and from Ctrl+Return. The shortcut doesn't pass through the button's
// state, so canSave() is checked again here. The result is ignored, and with the view as context
// nothing is called back on a view that has been destroyed.
void EditorialOutputFormView::save()
{
    if (!m_form->canSave())
        return;
    // The form closes itself once the output is applied.
    QCoro::connect(m_form->save(), this, [](bool) {});
}

// Runs on each stateChanged and must not write to the text fields, where it could disturb typing.
void EditorialOutputFormView::sync()
{
    if (m_destination)
        m_destination->setValue(m_form->menuValue());
    if (m_destinationLine)
        m_destinationLine->setText(m_form->destinationLine());
    setWriteControlState(*m_save, m_form->canSave(), m_desk.writeRefusal());
    // The card is touched just when it differs from the form's answer, so repeated state changes
    // don't present or dismiss it again.
    if (m_form->discardAsked() != m_discard->isPresented())
        m_discard->setPresented(m_form->discardAsked());
}

QWidget *makeEditorialOutputFormView(EditorialDeskState &desk, QUuid storyId, std::optional<EditorialOutput> output,
                                     std::function<void()> close, QWidget *parent)
{
    return new EditorialOutputFormView(desk, storyId, std::move(output), std::move(close), parent);
}

} // namespace orvo
