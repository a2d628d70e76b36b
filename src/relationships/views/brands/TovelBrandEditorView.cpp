/*
 * Lays out the organisation form over a TovelBrandEditor, which holds the values and decides what
 * may be saved or closed. Typing, save, cancel and Escape go to the model; its changed signal
 * comes back to refresh(), which updates the hint, the buttons, the read-only state and the
 * discard prompt. The field texts are copied from the model once, at construction, and flow only
 * from the fields to the model after that.
 */
#include "relationships/views/brands/TovelBrandEditorView.h"

#include "design/kit/WriteControl.h"
#include "design/confirm/DiscardPrompt.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/controls/EditorialFieldBox.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandEditor.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

QLineEdit *TovelBrandEditorView::field(const QString &name, const QString &text, const QString &placeholder)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

TovelBrandEditorView::TovelBrandEditorView(TovelBrandEditor *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    // Must run before the fields are made: they take their starting text from the model here, and
    // refresh() never writes it again.
    model->initialise();
    const auto boxed = [](QWidget *content) {
        auto *box = new EditorialFieldBox;
        box->addWidget(content, 1);
        return box;
    };

    auto *fields = new QWidget;
    auto *stack = new QVBoxLayout(fields);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    m_name = field(QStringLiteral("brandName"), model->name(), model->namePlaceholder());
    m_website = field(QStringLiteral("brandWebsite"), model->website(), QStringLiteral("https://"));
    m_instagram = field(QStringLiteral("brandInstagram"), model->instagram(), QStringLiteral("@handle"));
    // textEdited fires for the operator's edits but not for setText(), so text set from code on
    // these fields would not reach the model.
    connect(m_name, &QLineEdit::textEdited, model, &TovelBrandEditor::setName);
    connect(m_website, &QLineEdit::textEdited, model, &TovelBrandEditor::setWebsite);
    connect(m_instagram, &QLineEdit::textEdited, model, &TovelBrandEditor::setInstagram);
    stack->addWidget(new EditorialCreationField(QStringLiteral("Name"), boxed(m_name)));
    stack->addWidget(new EditorialCreationField(QStringLiteral("Website \u00B7 optional"), boxed(m_website)));
    auto *instagram = new QWidget;
    auto *instagramColumn = new QVBoxLayout(instagram);
    instagramColumn->setContentsMargins(0, 0, 0, 0);
    instagramColumn->setSpacing(6);
    instagramColumn->addWidget(boxed(m_instagram));
    m_hint = themedLabel(TovelBrandEditor::instagramHint(), interFont(12), palette::entry(palette::Name::textSecondary),
                         instagram, QStringLiteral("instagramHint"));
    instagramColumn->addWidget(m_hint);
    stack->addWidget(new EditorialCreationField(QStringLiteral("Instagram \u00B7 optional"), instagram));
    stack->addWidget(new TovelRelationshipFeedback(model->state(), fields));

    auto *footer = new QWidget;
    const SheetButtonRow footerRow = sheetButtonBar(footer, SheetButtonsPlacement::apart, QStringLiteral("brandCancel"));
    m_cancel = footerRow.cancel;
    connect(m_cancel, &QAbstractButton::clicked, model, &TovelBrandEditor::requestClose);
    m_save = new OrvoPrimaryButton(model->saveCaption(), footer);
    m_save->setObjectName(QStringLiteral("brandSave"));
    // save() is a coroutine. The model is the context for its continuation, which is empty because
    // the outcome shows through changed and the feedback widget.
    connect(m_save, &QAbstractButton::clicked, model, [model] { QCoro::connect(model->save(), model, [] {}); });
    footerRow.row->addWidget(m_save);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Both branches place the same fields and footer widgets and differ only in the frame, so the
    // wiring above holds for either. The standalone frame adds a close action that makes the same
    // request as cancel.
    if (model->standalone()) {
        auto *body = new QWidget;
        auto *padded = new QVBoxLayout(body);
        padded->setContentsMargins(24, 24, 24, 24);
        padded->addWidget(fields);
        outer->addWidget(new EditorialCreationSheet(QStringLiteral("Directory"), model->title(), 520,
                                                    [model] { model->requestClose(); }, body, footer, this));
    } else {
        outer->setSpacing(24);
        outer->addWidget(themedLabel(model->title(), interFont(26, FontWeight::Bold),
                                     palette::entry(palette::Name::textPrimary), this, QStringLiteral("brandTitle")));
        outer->addWidget(fields);
        outer->addWidget(themedDivider(this));
        outer->addWidget(footer);
        outer->addStretch(1);
    }

    m_discard = discardPrompt(this, {model->discardTitle(), QStringLiteral("Discard edit")});
    // Each way out of the prompt has to answer the model, since refresh() presents the prompt for
    // as long as discarding() is true. Dismissing it counts as keeping the edit.
    connect(m_discard, &OrvoWindowConfirmation::confirmed, model, [model] { model->answerDiscard(true); });
    connect(m_discard, &OrvoWindowConfirmation::cancelled, model, [model] { model->answerDiscard(false); });
    connect(m_discard, &OrvoWindowConfirmation::dismissed, model, [model] { model->answerDiscard(false); });
    connect(model, &TovelBrandEditor::changed, this, &TovelBrandEditorView::refresh);
    // Sets the first state by hand, as changed reports only what happens after the connection.
    refresh();
}

void TovelBrandEditorView::refresh()
{
    const TovelBrandEditor &model = *m_model;
    m_hint->setVisible(!model.instagramAcceptable());
    // The Directory's own right answers for the organisation, beside the workspace's mode.
    setWriteControlState(*m_save, model.canSave(), model.state().actionRefusal(model.action()));
    const bool busy = model.state().isBusy();
    holdSheetOpenWhileSending({m_cancel}, busy);
    // Read-only rather than disabled: the operator keeps the focus and can still select and copy
    // text while a write runs, but cannot change what is being sent.
    for (QLineEdit *edit : {m_name, m_website, m_instagram})
        edit->setReadOnly(busy);
    // Acts only on a difference, so a changed signal that arrives while the prompt is already in
    // the right state does not present or withdraw it again.
    if (model.discarding() != m_discard->isPresented())
        m_discard->setPresented(model.discarding());
}

void TovelBrandEditorView::keyPressEvent(QKeyEvent *event)
{
    // A key press arrives here only when the focused child left it unaccepted. Accepting it stops
    // it from travelling on to a surrounding dialog, which would close on Escape without asking
    // the model.
    if (event->key() == Qt::Key_Escape) {
        m_model->requestClose();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvo
