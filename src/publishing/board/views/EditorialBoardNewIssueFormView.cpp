/*
 * Presents a draft Issue held by a form object and keeps the widgets in step with it. Typing,
 * template choices and ticks are written to the form; its changed signal rebuilds the structure
 * rows and refreshes the rest, while a desk change refreshes only the rest. The first show starts
 * the reads that fill the template menu and the rows. The close callback runs after a confirmed
 * create, a completed pending action, or a close request that the form and the discard question
 * let through.
 */
#include "publishing/board/views/EditorialBoardNewIssueFormView.h"

#include "design/kit/ActionText.h"
#include "design/confirm/OrvoConfirmation.h"
#include "publishing/board/views/EditorialBoardFormClose.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "editorial/EditorialIssue.h"
#include "publishing/board/EditorialBoardNewIssueForm.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/views/EditorialFormParts.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QMenu>
#include <QSet>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {


EditorialBoardNewIssueFormView::EditorialBoardNewIssueFormView(EditorialDeskState &desk, std::function<void()> close,
                                                               QWidget *parent)
    : QWidget(parent), m_desk(desk), m_form(new EditorialBoardNewIssueForm(desk, this)), m_close(std::move(close))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_discard = editorialDiscardConfirmation(this);
    m_discard->setTitle(QStringLiteral("Discard this Issue draft?"));
    m_discard->setMessage(QString());
    outer->addWidget(m_discard);

    // The pane starts without a parent and is handed to the discard confirmation further down,
    // once its column is filled.
    auto *content = themedPane(palette::entry(palette::Name::canvas), nullptr);
    content->setFixedWidth(600);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(22);
    auto *header = new QHBoxLayout;
    header->addWidget(themedLabel(QStringLiteral("New Issue"), interFont(26, FontWeight::Bold), kit_colors::textPrimary(), content));
    header->addStretch();
    auto *closeButton = new QToolButton(content);
    closeButton->setAutoRaise(true);
    closeButton->setText(QStringLiteral("\u2715"));
    closeButton->setFixedSize(24, 24);
    closeButton->setAccessibleName(QStringLiteral("Close new Issue"));
    connect(closeButton, &QAbstractButton::clicked, this, [this] { requestClose(); });
    header->addWidget(closeButton);
    column->addLayout(header);
    column->addWidget(themedDivider(content));

    m_name = new QLineEdit(content);
    m_name->setPlaceholderText(QStringLiteral("Issue name"));
    m_name->setAccessibleName(QStringLiteral("New Issue name"));
    applyEditorialPlainFieldStyle(m_name);
    // textEdited reports only what the user types, so setting the field's text from code would not
    // reach the form.
    connect(m_name, &QLineEdit::textEdited, m_form, &EditorialBoardNewIssueForm::setName);
    column->addWidget(m_name);

    m_source = new OrvoFilterMenu(content);
    m_source->setActive(true);
    m_source->setAccessibilityTitle(QStringLiteral("Recurring structure source"));
    column->addWidget(m_source, 0, Qt::AlignLeft);

    auto *scroll = new QScrollArea(content);
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_structure = new QWidget;
    m_structureColumn = new QVBoxLayout(m_structure);
    m_structureColumn->setContentsMargins(0, 0, 0, 0);
    m_structureColumn->setSpacing(12);
    // The scroll area takes ownership of the structure widget here. Its layout has to be installed
    // before this call, or the rows would not be laid out in the area.
    scroll->setWidget(m_structure);
    setThemedBackground(scroll->viewport(), palette::entry(palette::Name::canvas));
    column->addWidget(scroll);

    auto *pending = new EditorialPendingActionsView(desk, true, content);
    // A completed pending action closes at once, without the discard question.
    connect(pending, &EditorialPendingActionsView::completed, this, [this] { m_close(); });
    column->addWidget(pending);
    m_notice = themedLabel(QString(), interFont(12), kit_colors::textSecondary(), content);
    m_notice->setWordWrap(true);
    column->addWidget(m_notice);
    column->addWidget(themedDivider(content));
    const SheetButtonRow footer = sheetButtonRow(content, SheetButtonsPlacement::apart, {});
    OrvoSecondaryButton *cancel = footer.cancel;
    m_create = new OrvoPrimaryButton(QStringLiteral("[ CREATE ISSUE ]"), content);
    footer.row->addWidget(m_create);
    column->addLayout(footer.row);
    m_discard->setContent(content);

    connect(cancel, &QAbstractButton::clicked, this, [this] { requestClose(); });
    connect(m_create, &QAbstractButton::clicked, this, [this] { create(); });
    // This shortcut keeps the default window context, so it works wherever the focus is in the
    // window. Escape below is narrowed to this view and its children.
    auto *submit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(submit, &QShortcut::activated, this, [this] { create(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { requestClose(); });
    connect(m_discard, &OrvoConfirmation::confirmed, this, [this] { m_close(); });
    connect(m_form, &EditorialBoardNewIssueForm::changed, this, [this] {
        rebuildStructure();
        sync();
    });
    // A desk change does not rebuild the rows, so the check boxes and the scroll position stay as
    // they are during a desk refresh.
    connect(&desk, &EditorialDeskState::changed, this, [this] { sync(); });
    // No signal has fired yet, so the first contents are filled in by hand.
    rebuildStructure();
    sync();
}

void EditorialBoardNewIssueFormView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; the flag keeps the reads from being
    // repeated.
    if (m_shown)
        return;
    // Once: the workspace's Issues and Stories for the picker, then the board without an Issue.
    m_shown = true;
    m_desk.storyReadsRequested = true;
    // Neither call is awaited: the source read starts without waiting for the desk's reload to
    // finish. The empty callbacks are enough because results arrive through the changed signals.
    QCoro::connect(m_desk.reloadIfFilterChanged(), this, [] {});
    QCoro::connect(m_form->loadSource(), this, [] {});
}

bool EditorialBoardNewIssueFormView::holdsInput() const
{
    return m_form->hasDraft();
}

bool EditorialBoardNewIssueFormView::refusesClose() const
{
    return m_form->locked();
}

// The close button, Cancel and Escape all end here. The form's answer decides between closing,
// asking and staying; this view only supplies the confirmation and the callback.
void EditorialBoardNewIssueFormView::requestClose()
{
    answerBoardFormClose(m_form->closeRequest(), m_discard, m_close);
}

void EditorialBoardNewIssueFormView::create()
{
    // The shortcut calls this directly, whatever state the button is in, so the condition is
    // tested again here.
    if (!m_form->canCreate())
        return;
    // The sheet can be destroyed while the create is under way; the guarded pointer is then null
    // and the close is skipped. An unconfirmed result leaves the sheet open with its draft.
    QPointer<EditorialBoardNewIssueFormView> self(this);
    QCoro::connect(m_form->create(), this, [self](bool confirmed) {
        if (self && confirmed)
            self->m_close();
    });
}

// Reads the direct children in the order they were created. Hidden labels are left out because
// cleared rows can still be children for a while. A ticked box titled Cover gives "[x] Cover"; the
// busy bar and the retry button give nothing.
QStringList EditorialBoardNewIssueFormView::structureTexts() const
{
    QStringList texts;
    for (const QObject *child : m_structure->findChildren<QObject *>(Qt::FindDirectChildrenOnly)) {
        if (const auto *label = qobject_cast<const QLabel *>(child); label && !label->isHidden())
            texts.append(label->text());
        else if (const auto *box = qobject_cast<const QCheckBox *>(child))
            texts.append((box->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + box->text());
    }
    return texts;
}

// Replaces all rows according to the read's phase: busy, failed, or the template's positions and
// chapters. With no template chosen none of these need apply, and only the count line and the
// explanation are added.
void EditorialBoardNewIssueFormView::rebuildStructure()
{
    clearEditorialLayout(m_structureColumn);
    // The old button belonged to the rows just cleared. The pointer is set again only in the
    // failed case, so retryButton() is null otherwise.
    m_retry = nullptr;
    const auto muted = [this](const QString &text, const QFont &font) {
        QLabel *label = themedLabel(text, font, kit_colors::textSecondary(), m_structure);
        label->setWordWrap(true);
        m_structureColumn->addWidget(label);
    };
    const EditorialBoardNewIssueForm &form = *m_form;
    // Loading counts as busy only with a source chosen. The first read, made without a template,
    // therefore shows no bar.
    if (form.sourcePhase() == EditorialLoad::loading && form.source()) {
        QProgressBar *busy = busyBar(m_structure);
        busy->setFixedWidth(120);
        m_structureColumn->addWidget(busy);
        muted(QStringLiteral("Opening source structure\u2026"), interFont(13));
    } else if (form.sourcePhase() == EditorialLoad::failed) {
        muted(EditorialBoardNewIssueForm::failedReadText(), interFont(13));
        m_retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), m_structure);
        connect(m_retry, &QAbstractButton::clicked, this, [this] { QCoro::connect(m_form->loadSource(), this, [] {}); });
        m_structureColumn->addWidget(m_retry, 0, Qt::AlignLeft);
    } else if (form.source() && form.sourceData()) {
        muted(QStringLiteral("RECURRING POSITIONS"), monoFont(10, FontWeight::Bold));
        // The box is set before it is connected. Otherwise its starting tick would be sent to the
        // form as a user's change, and a changed signal from there would start another rebuild in
        // the middle of this one.
        const auto tick = [this](const QString &title, bool on, std::function<void(bool)> toggled) {
            auto *box = new QCheckBox(plainActionText(title), m_structure);
            box->setChecked(on);
            connect(box, &QCheckBox::toggled, this, std::move(toggled));
            m_structureColumn->addWidget(box);
        };
        // The id is copied into the callback because the slot reference ends with its turn of the
        // loop, while the box lives on.
        for (const EditorialBoardSlot &slot : form.offeredPositions())
            tick(slot.title, form.slotIds().contains(slot.id), [this, id = slot.id](bool on) { m_form->setSlotTicked(id, on); });
        if (!form.offeredChapters().isEmpty()) {
            m_structureColumn->addWidget(themedDivider(m_structure));
            muted(QStringLiteral("CHAPTERS \u00b7 OPTIONAL"), monoFont(10, FontWeight::Bold));
            for (const EditorialBoardChapter &chapter : form.offeredChapters())
                tick(chapter.title, form.chapterIds().contains(chapter.id),
                     [this, id = chapter.id](bool on) { m_form->setChapterTicked(id, on); });
        }
    }
    m_count = themedLabel(form.countLine(), interFont(15, FontWeight::Bold), kit_colors::textPrimary(), m_structure);
    m_structureColumn->addWidget(m_count);
    muted(form.explanation(), interFont(13));
    m_structureColumn->addStretch();
    // The new rows show now (the old ones were hidden on purpose), so the
    // area is as tall as its rows, 300 points at the most; it scrolls beyond.
    for (QWidget *row : m_structure->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Qt sets this attribute once a widget has been shown or hidden explicitly, so only rows
        // that have had neither are shown here.
        if (!row->testAttribute(Qt::WA_WState_ExplicitShowHide))
            row->show();
    }
    // The rows must be shown before this, since a layout leaves hidden widgets out of its size
    // hint. Rows needing 180 give a height of 180; rows needing 520 give 300.
    m_scroll->setFixedHeight(std::min(300, m_structureColumn->sizeHint().height()));
}

void EditorialBoardNewIssueFormView::sync()
{
    m_source->setValue(m_form->sourceLabel());
    syncTemplates();
    setWriteControlState(*m_create, m_form->canCreate(), m_desk.writeRefusal());
    // The notice line stays empty while a change is pending, even if the desk has a notice.
    const std::optional<QString> notice = m_desk.pending() ? std::nullopt : m_desk.notice();
    m_notice->setText(notice.value_or(QString()));
    m_notice->setVisible(notice.has_value());
}

// The menu follows the offered Issues in place (names, additions, removals),
// so a refresh leaves a menu the operator has open, and the item under the
// keys, where they are.
void EditorialBoardNewIssueFormView::syncTemplates()
{
    QMenu *menu = m_source->menu();
    // The entry without a template is made once and stays at index 0. The code below relies on
    // that: it skips the entry with mid(1) and looks for Issue i at index i + 1.
    if (menu->actions().isEmpty()) {
        QAction *none = m_source->addChoice(QStringLiteral("Start without a template"));
        connect(none, &QAction::triggered, this, [this] { m_form->setSource(std::nullopt); });
    }
    // A desk between reads holds no Issues; that is no Issue gone.
    if (!m_desk.workspace())
        return;
    // A reordered item leaves the menu for a moment, the one under the keys too.
    QAction *active = menu->isVisible() ? menu->activeAction() : nullptr;
    const QList<EditorialIssue> offered = m_form->offeredIssues();
    QSet<QUuid> ids;
    for (const EditorialIssue &issue : offered)
        ids.insert(issue.id);
    // mid() returns a separate list, so deleting actions does not disturb the loop. Deleting an
    // action also takes it out of the menu.
    for (QAction *action : menu->actions().mid(1)) {
        if (!ids.contains(action->data().toUuid()))
            delete action;
    }
    // After turn i, indexes 1 to i + 1 hold the first i + 1 offered Issues. With A, B, C in the
    // menu and C, A, B offered, the first turn moves C before A; the next two find A and B in
    // place and only refresh their names.
    for (qsizetype i = 0; i < offered.size(); ++i) {
        const EditorialIssue &issue = offered.at(i);
        // Read afresh on each turn, because the previous one may have inserted or moved an item.
        const QList<QAction *> actions = menu->actions();
        QAction *before = i + 1 < actions.size() ? actions.at(i + 1) : nullptr;
        if (before && before->data().toUuid() == issue.id) {
            before->setText(plainActionText(issue.name));
            continue;
        }
        QAction *item = nullptr;
        for (QAction *action : actions.mid(1)) {
            if (action->data().toUuid() == issue.id)
                item = action;
        }
        if (item) {
            // removeAction() does not delete the action, so its id and its connection survive the
            // move.
            menu->removeAction(item);
            item->setText(plainActionText(issue.name));
        } else {
            item = new QAction(plainActionText(issue.name), menu);
            item->setData(issue.id);
            connect(item, &QAction::triggered, this, [this, id = issue.id] { m_form->setSource(id); });
        }
        // A null position appends, which is how an item goes in when the menu is shorter than the
        // offer.
        menu->insertAction(before, item);
    }
    // The remembered action may have been deleted above, so its pointer is only compared until the
    // menu is known to hold it.
    if (active && menu->actions().contains(active) && menu->activeAction() != active)
        menu->setActiveAction(active);
}

} // namespace orvo
