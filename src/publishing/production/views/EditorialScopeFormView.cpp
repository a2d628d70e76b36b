/*
 * Builds and runs the form for one Story's requirements or for a format's defaults. Each edit is
 * written into m_form and followed by sync(), which sets what the widgets show and whether they
 * are enabled from the form and the desk; the desk's changed signal runs it too. The first show
 * loads the form from the desk's data. Saving works on a copy of the form and closes on
 * confirmation, while cancelling lets the form decide between closing, asking and doing nothing.
 */
#include "publishing/production/views/EditorialScopeFormView.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialFormHeader.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"
#include "publishing/shared/views/EditorialContentFields.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvo {

namespace {

struct ScopeFormTexts
{
    QString title;
    QString explanation;
    QString reasonPrompt;
};

// Story mode returns its own texts at once. Both format modes leave the switch and share
// everything but the title.
ScopeFormTexts scopeFormTexts(EditorialScopeIntent::Mode mode)
{
    switch (mode) {
    case EditorialScopeIntent::Mode::story:
        return {QStringLiteral("Story requirements"),
                QStringLiteral("Changes apply to this Story. Your format\u2019s defaults stay as they are."),
                QStringLiteral("Reason for this Story\u2019s requirements")};
    case EditorialScopeIntent::Mode::newFormat:
    case EditorialScopeIntent::Mode::editFormat:
        break;
    }
    return {mode == EditorialScopeIntent::Mode::newFormat ? QStringLiteral("New format") : QStringLiteral("Edit format"),
            QStringLiteral("These defaults guide new Stories. Existing Stories keep their saved requirements."),
            QStringLiteral("Reason for this format change")};
}

QCheckBox *scopeFormCheckBox(const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setFont(interFont(13));
    setThemedInk(box, palette::entry(palette::Name::textPrimary));
    return box;
}

// A coroutine's parameters live until it ends, so the form is taken by value and stays valid
// across the wait. The view may be deleted meanwhile, which QPointer turns into null. The desk is
// only a reference and has to outlive the save.
QCoro::Task<void> scopeFormSave(QPointer<EditorialScopeFormView> view, EditorialDeskState &desk,
                                EditorialScopeForm form)
{
    QCoro::Task<bool> saving = form.save(desk);
    const bool confirmed = co_await std::move(saving);
    // A save that is not confirmed leaves the sheet open with its input in place.
    if (confirmed && view)
        emit view->closeRequested();
}

} // namespace

EditorialScopeFormView::EditorialScopeFormView(EditorialDeskState &desk, QUuid storyId, EditorialScopeIntent intent,
                                               QWidget *parent)
    : QWidget(parent), m_desk(desk), m_form(storyId, std::move(intent))
{
    // The mode is read from m_form because intent was moved into it above.
    const ScopeFormTexts texts = scopeFormTexts(m_form.intent().mode);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_confirmation = new OrvoConfirmation(this);
    m_confirmation->setTitle(QStringLiteral("Discard these requirements?"));
    m_confirmation->setConfirmLabel(QStringLiteral("Discard changes"));
    m_confirmation->setCancelLabel(QStringLiteral("Keep editing"));
    m_confirmation->setDestructive(true);
    outer->addWidget(m_confirmation);

    auto *content = themedPane(palette::entry(palette::Name::canvas), nullptr);
    content->setFixedWidth(560);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(22);
    // The header leaves through cancel() as well, so unsaved changes get the same question as with
    // the button or Escape.
    column->addWidget(new EditorialFormHeader(QStringLiteral("Story Workspace"), texts.title, [this] { cancel(); }, 24,
                                              content));
    column->addWidget(themedDivider(content));
    // A format form has m_name and m_apply, a Story form has m_storyTitle. The others stay null,
    // so code that uses them tests the pointer first.
    if (m_form.formatMode()) {
        m_name = new QLineEdit(content);
        m_name->setPlaceholderText(QStringLiteral("Format name"));
        m_name->setAccessibleName(QStringLiteral("Format name"));
        applyEditorialPlainFieldStyle(m_name);
        column->addWidget(m_name);
        // textEdited is sent for typing but not for setText(), so filling the field in showEvent()
        // does not come back as an edit.
        connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_form.name = text;
            sync();
        });
    } else {
        // The Story's title as typed, over two lines at most.
        auto *title = new WrappingLabel(QString(), interFont(15, FontWeight::Bold),
                                        palette::entry(palette::Name::textPrimary), content);
        title->setMaximumLines(2);
        m_storyTitle = title;
        column->addWidget(m_storyTitle);
    }

    m_content = new EditorialContentFields(content);
    column->addWidget(m_content);
    auto *explanation = themedLabel(texts.explanation, interFont(13), palette::entry(palette::Name::textSecondary), content);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    if (m_form.formatMode()) {
        m_apply = scopeFormCheckBox(QStringLiteral("Apply these defaults to this Story too"), content);
        column->addWidget(m_apply);
        // Unlike textEdited, toggled is also sent when code changes the box, which is why sync()
        // blocks it.
        connect(m_apply, &QCheckBox::toggled, this, [this](bool on) {
            m_form.apply = on;
            sync();
        });
    }
    m_reason = new QLineEdit(content);
    m_reason->setPlaceholderText(texts.reasonPrompt);
    m_reason->setAccessibleName(QStringLiteral("Requirements change reason"));
    m_reason->setObjectName(QStringLiteral("scopeReason"));
    applyEditorialPlainFieldStyle(m_reason);
    column->addWidget(m_reason);
    auto *pending = new EditorialPendingActionsView(desk, true, content);
    column->addWidget(pending);
    m_notice = new WrappingLabel(QString(), interFont(12), palette::entry(palette::Name::textSecondary), content);
    column->addWidget(m_notice);
    column->addWidget(themedDivider(content));
    const SheetButtonRow buttons = sheetButtonRow(content, SheetButtonsPlacement::apart, {});
    OrvoSecondaryButton *cancelButton = buttons.cancel;
    m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVE ]"), content);
    buttons.row->addWidget(m_save);
    column->addLayout(buttons.row);
    column->addStretch();
    m_confirmation->setContent(content);

    connect(m_content, &EditorialContentFields::contentEdited, this, [this](const EditorialContent &edited) {
        m_form.content = edited;
        sync();
    });
    connect(m_reason, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form.reason = text;
        sync();
    });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut works only while focus is in this form or one of its children, so Escape
    // elsewhere in the window does not reach it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &EditorialScopeFormView::cancel);
    auto *submit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    submit->setContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut reaches save() without passing through the button, so a disabled button does
    // not hold it back; save() tests that itself.
    connect(submit, &QShortcut::activated, this, &EditorialScopeFormView::save);
    connect(cancelButton, &QAbstractButton::clicked, this, &EditorialScopeFormView::cancel);
    connect(m_save, &QAbstractButton::clicked, this, &EditorialScopeFormView::save);
    // A completed pending action closes the sheet directly, without the question that cancel() may
    // ask. The confirmed discard below does the same, as the question has been answered by then.
    connect(pending, &EditorialPendingActionsView::completed, this, &EditorialScopeFormView::closeRequested);
    connect(m_confirmation, &OrvoConfirmation::confirmed, this, &EditorialScopeFormView::closeRequested);
    connect(&desk, &WorkspaceStore::changed, this, &EditorialScopeFormView::sync);
    // Gives the widgets a consistent state before the first show loads the form.
    sync();
}

void EditorialScopeFormView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loaded once: a sheet hidden while the session recovers comes back with
    // what was typed.
    if (!m_loaded) {
        m_loaded = true;
        m_form.load(m_desk.storyData());
        // The name and reason fields are filled only here. sync() leaves their text alone, so a
        // change on the desk does not disturb the cursor or what is being typed.
        if (m_name)
            m_name->setText(m_form.name);
        m_reason->setText(m_form.reason);
        sync();
    }
}

// True while an action is pending or a write is running. sync() locks the inputs for that time, so
// the form cannot drift from what is being sent.
bool EditorialScopeFormView::busy() const
{
    return m_desk.pending().has_value() || m_desk.writing();
}

void EditorialScopeFormView::cancel()
{
    // The form picks the outcome from these two flags: writing first, pending second. Both are
    // bool, so swapping them would still compile.
    switch (m_form.cancel(m_desk.writing(), m_desk.pending().has_value())) {
    case EditorialScopeForm::Cancel::ignore: return;
    case EditorialScopeForm::Cancel::confirmDiscard: m_confirmation->setPresented(true); return;
    case EditorialScopeForm::Cancel::close: emit closeRequested(); return;
    }
}

void EditorialScopeFormView::save()
{
    if (!m_save->isEnabled())
        return;
    // The form is copied into the coroutine, so later edits do not change what this save sends. A
    // QCoro task starts at once and runs on after the returned object is dropped, so nothing here
    // has to hold it.
    scopeFormSave(QPointer<EditorialScopeFormView>(this), m_desk, m_form);
}

void EditorialScopeFormView::sync()
{
    const bool locked = busy();
    // An edit made in the fields is already equal to the form and is not written back into them.
    // Only a difference from elsewhere, such as the first load, sets them.
    if (m_content->content() != m_form.content)
        m_content->setContent(m_form.content);
    if (m_apply) {
        // Keeps setChecked() from running the toggled handler, which would call sync() again from
        // inside itself.
        const QSignalBlocker applyBlock(m_apply);
        m_apply->setChecked(m_form.apply);
        m_apply->setEnabled(!locked);
    }
    if (m_storyTitle) {
        const std::optional<EditorialStoryWorkspace> &data = m_desk.storyData();
        // This text stays if there is no data yet or the Story is no longer in it.
        QString title = QStringLiteral("Story unavailable");
        for (const EditorialStory &story : data ? data->stories : QList<EditorialStory>{}) {
            if (story.id == m_form.storyId())
                title = story.title;
        }
        m_storyTitle->setText(title);
    }
    for (QWidget *input : {static_cast<QWidget *>(m_content), static_cast<QWidget *>(m_reason)})
        input->setEnabled(!locked);
    if (m_name)
        m_name->setEnabled(!locked);
    // A notice is held back while an action is pending.
    m_notice->setVisible(!m_desk.pending() && m_desk.notice());
    m_notice->setText(m_desk.notice().value_or(QString()));
    m_save->setText(m_desk.writing() ? QStringLiteral("[ SAVING\u2026 ]") : QStringLiteral("[ SAVE ]"));
    // The one place that decides whether saving is possible: the form must be ready and the desk
    // must accept writes. save() relies on this state, so it has to be renewed after every edit,
    // as the handlers do by calling sync().
    m_save->setEnabled(m_form.canSave(m_desk.storyData()) && m_desk.canWrite());
    // Tells the operator why the desk refuses a write; with no refusal the tooltip is empty.
    m_save->setToolTip(m_desk.writeRefusal().value_or(QString()));
}

// This and the accessors down to hint() pass on widgets that belong to m_content, so changes to
// those go through its setContent().
QCheckBox *EditorialScopeFormView::textBox() const
{
    return m_content->textBox();
}

QCheckBox *EditorialScopeFormView::imagesBox() const
{
    return m_content->imagesBox();
}

OrvoFilterMenu *EditorialScopeFormView::textRouteMenu() const
{
    return m_content->textRouteMenu();
}

OrvoFilterMenu *EditorialScopeFormView::imageRouteMenu() const
{
    return m_content->imageRouteMenu();
}

QLabel *EditorialScopeFormView::hint() const
{
    return m_content->hint();
}

// Also true for an untouched form while the desk is busy, not just when something was typed.
bool EditorialScopeFormView::holdsInput() const
{
    return m_form.hasChanges() || busy();
}

} // namespace orvo
