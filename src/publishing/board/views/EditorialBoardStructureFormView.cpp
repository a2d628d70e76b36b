/*
 * Shows one of two sheets for a chapter or slot of the board: a removal question, or an editor
 * with a title and, for slots, a chapter and a recurring mark. Edits go straight into the form
 * member, and sync() then brings the controls in line with it; changes of the desk and the board
 * lead there too. Both sheets save through the same method, which closes on a confirmed result.
 * Closing the editor goes through the form's close request, while the removal sheet only checks
 * the lock.
 */
#include "publishing/board/views/EditorialBoardStructureFormView.h"

#include "design/kit/FieldText.h"
#include "design/kit/ActionText.h"
#include "design/confirm/OrvoConfirmation.h"
#include "publishing/board/views/EditorialBoardFormClose.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/views/EditorialFormParts.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvo {

EditorialBoardStructureFormView::EditorialBoardStructureFormView(EditorialDeskState &desk, EditorialBoardState &board,
                                                                 EditorialBoardEditor editor, std::function<void()> close,
                                                                 QWidget *parent)
    : QWidget(parent), m_desk(desk), m_board(&board), m_form(desk, board, std::move(editor)), m_close(std::move(close))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The pending actions and the notice are built before the branch because both sheets carry
    // them; the widget that holds them goes to whichever sheet is made.
    auto *pending = new EditorialPendingActionsView(desk, true);
    connect(pending, &EditorialPendingActionsView::completed, this, [this] { m_close(); });
    m_notice = themedLabel(QString(), interFont(12), kit_colors::textSecondary(), nullptr);
    m_notice->setWordWrap(true);
    auto *feedback = new QWidget;
    auto *feedbackColumn = new QVBoxLayout(feedback);
    feedbackColumn->setContentsMargins(0, 0, 0, 0);
    feedbackColumn->addWidget(pending);
    feedbackColumn->addWidget(m_notice);

    // This branch makes none of the editing widgets, so sync() must return before it reaches them
    // when m_removal is set.
    if (m_form.removal()) {
        const QString heading = m_form.heading();
        m_removal = new OrvoRemovalSheet({heading, m_form.removalQuestion(), m_form.removalConsequence(), heading, true}, this);
        m_removal->setFeedback(feedback);
        connect(m_removal, &OrvoRemovalSheet::back, this, [this] {
            if (!m_form.locked())
                m_close();
        });
        connect(m_removal, &OrvoRemovalSheet::remove, this, [this] { save(); });
        outer->addWidget(m_removal);
    } else {
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(18);
        const bool chapterKind = m_form.chapterKind();
        m_title = new QLineEdit(body);
        m_title->setPlaceholderText(chapterKind ? QStringLiteral("Chapter name")
                                                : QStringLiteral("e.g. Opening travel essay, architect profile"));
        m_title->setAccessibleName(chapterKind ? QStringLiteral("Chapter name") : QStringLiteral("Slot title"));
        applyEditorialPlainFieldStyle(m_title);
        showFieldText(*m_title, m_form.title);
        // The form gets the text before sync() runs, since the Save button's state is worked out
        // from the form.
        connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_form.title = text;
            sync();
        });
        column->addWidget(new EditorialCreationField(m_title->accessibleName(), m_title, body));
        // A chapter has neither a chapter of its own nor a recurring mark, so for one these
        // controls are not made and m_chapterField stays unset.
        if (!chapterKind) {
            m_choices = new QMenu(this);
            // The menu actions outlive this block, so each keeps its own copy of this helper, and
            // of the chapter's id, instead of a reference. A null id stands for no chapter.
            const auto choose = [this](std::optional<QUuid> id) {
                m_form.chapter = id;
                sync();
            };
            m_choices->addAction(QStringLiteral("No chapter"), this, [choose] { choose(std::nullopt); });
            for (const EditorialBoardChapter &chapter : board.chapters())
                m_choices->addAction(plainActionText(chapter.title), this, [choose, id = chapter.id] { choose(id); });
            // Starts with an empty value; sync() fills in the chapter's title.
            m_chapterField = new EditorialSelectionField(QString(), QStringLiteral("Slot chapter"), m_choices, body);
            column->addWidget(new EditorialCreationField(QStringLiteral("Chapter"), m_chapterField, body));
            m_recurring = new QCheckBox(QStringLiteral("Recurring position"), body);
            m_recurring->setFont(interFont(13));
            // Set before the connection is made. A recurring slot would otherwise fire toggled
            // here and run sync() before the Save button exists.
            m_recurring->setChecked(m_form.recurring);
            connect(m_recurring, &QCheckBox::toggled, this, [this](bool on) {
                m_form.recurring = on;
                sync();
            });
            column->addWidget(m_recurring);
        }
        column->addWidget(feedback);

        auto *footer = new QWidget;
        const SheetButtonRow buttons = sheetButtonBar(footer, SheetButtonsPlacement::apart, {});
        buttons.row->setContentsMargins(24, 12, 24, 24);
        m_cancel = buttons.cancel;
        m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVE ]"), footer);
        buttons.row->addWidget(m_save);
        connect(m_cancel, &QAbstractButton::clicked, this, [this] { requestClose(); });
        connect(m_save, &QAbstractButton::clicked, this, [this] { save(); });

        // The confirmation wraps the whole editing sheet, so the discard question can be put in
        // the same place. Its confirmed signal closes directly, without another close request.
        m_discard = editorialDiscardConfirmation(this);
        m_discard->setTitle(QStringLiteral("Discard these changes?"));
        m_discard->setMessage(QString());
        auto *sheet = new EditorialCreationSheet(m_form.contextLine(), m_form.heading(), 460, [this] { requestClose(); },
                                                 body, footer);
        m_discard->setContent(sheet);
        connect(m_discard, &OrvoConfirmation::confirmed, this, [this] { m_close(); });
        outer->addWidget(m_discard);
        auto *submit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
        connect(submit, &QShortcut::activated, this, [this] { save(); });
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // Limits Escape to focus within this view, while the save shortcut above works across the
        // window.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, [this] { requestClose(); });
    }
    connect(&desk, &EditorialDeskState::changed, this, [this] { sync(); });
    // The board is watched as well as the desk because the chapter shown in the field is looked up
    // in the board's list.
    connect(&board, &EditorialBoardState::changed, this, [this] { sync(); });
    // Both branches have made their widgets by now, which sync() depends on.
    sync();
}

void EditorialBoardStructureFormView::requestClose()
{
    answerBoardFormClose(m_form.closeRequest(), m_discard, m_close);
}

void EditorialBoardStructureFormView::save()
{
    // Ctrl+Return calls this without going through the button, so the form is asked again. The
    // check covers removals too.
    if (!m_form.canSave())
        return;
    // Saving finishes later, possibly after the sheet has been destroyed; the guarded pointer then
    // stops the callback from touching it. A result of false keeps the sheet and its input.
    QPointer<EditorialBoardStructureFormView> self(this);
    QCoro::connect(m_form.save(), this, [self](bool confirmed) {
        if (self && confirmed)
            self->m_close();
    });
}

void EditorialBoardStructureFormView::sync()
{
    // A pending change hides the desk's notice, and the label is emptied as well so that no old
    // text remains.
    const std::optional<QString> notice = m_desk.pending() ? std::nullopt : m_desk.notice();
    m_notice->setText(notice.value_or(QString()));
    m_notice->setVisible(notice.has_value());
    const bool locked = m_form.locked();
    if (m_removal) {
        m_removal->setCanRemove(m_form.canSave(), m_desk.writeRefusal());
        m_removal->setCanGoBack(!locked);
        return;
    }
    setWriteControlState(*m_save, m_form.canSave(), m_desk.writeRefusal());
    holdSheetOpenWhileSending({m_cancel}, locked);
    if (m_chapterField) {
        // This text remains when no chapter is chosen, when the board is gone, or when the chosen
        // id is no longer among its chapters. A match replaces it with the title in capitals, so
        // Travel appears as TRAVEL. The form's own choice is not altered here.
        QString value = QStringLiteral("No chapter");
        if (m_form.chapter && m_board) {
            for (const EditorialBoardChapter &chapter : m_board->chapters())
                if (chapter.id == *m_form.chapter)
                    value = chapter.title.toUpper();
        }
        m_chapterField->setValue(value);
    }
}

} // namespace orvo
