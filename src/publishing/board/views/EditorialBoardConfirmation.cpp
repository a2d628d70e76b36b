/*
 * Shows a prepared change as text and sends it to the desk once the operator confirms. The two
 * factory functions turn a decision into a Content with heading, lines, caption, action and
 * payload, and the widget builds itself from that. Buttons and keys lead to confirm and escape,
 * while each change signal of the desk runs sync, which sets both buttons anew. The dialog ends
 * through the close callback, after a confirmed write, a completed pending action or an escape
 * that is not locked.
 */
#include "publishing/board/views/EditorialBoardConfirmation.h"

#include "design/controls/DeskButtonChrome.h"
#include "publishing/board/views/EditorialBoardFormClose.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace orvo {


// Below the initialisers the texts must come from m_content, since `content` has been moved from.
// The desk is held by reference and has to outlive the dialog.
EditorialBoardConfirmation::EditorialBoardConfirmation(EditorialDeskState &desk, Content content,
                                                       std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_content(std::move(content)), m_close(std::move(close))
{
    setFixedWidth(m_content.width);
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(22);
    column->addWidget(themedLabel(m_content.heading, interFont(24, FontWeight::Bold), kit_colors::textPrimary(), this));
    column->addWidget(themedDivider(this));
    for (const Line &line : m_content.lines) {
        QLabel *label = themedLabel(line.text, interFont(line.size, line.bold ? FontWeight::Bold : FontWeight::Regular),
                                    line.muted ? kit_colors::textSecondary() : kit_colors::textPrimary(), this);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    auto *pending = new EditorialPendingActionsView(desk, true, this);
    // Closes directly instead of through escape(), which would refuse while the desk still counts
    // as locked.
    connect(pending, &EditorialPendingActionsView::completed, this, [this] { m_close(); });
    column->addWidget(pending);
    column->addWidget(themedDivider(this));
    const SheetButtonRow buttons = sheetButtonRow(this, SheetButtonsPlacement::apart, {});
    m_cancel = buttons.cancel;
    m_confirm = new OrvoPrimaryButton(m_content.confirmCaption, this);
    buttons.row->addWidget(m_confirm);
    column->addLayout(buttons.row);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { escape(); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { confirm(); });
    // The key path asks the button's enabled state, so Command-Return can do no more than a click
    // could.
    bindBoardDialogKeys(
        this, [this] { return m_confirm->isEnabled(); }, [this] { confirm(); }, [this] { escape(); });
    connect(&desk, &EditorialDeskState::changed, this, [this] { sync(); });
    // The first call is made by hand, because the signal reports only later changes and the
    // buttons need their state from the start.
    sync();
}

// Holds while a change is pending or a write is running; Cancel, Escape and refusesClose() all
// follow this one answer.
bool EditorialBoardConfirmation::locked() const
{
    return m_desk.pending().has_value() || m_desk.writing();
}

void EditorialBoardConfirmation::escape()
{
    if (!locked())
        m_close();
}

// The buttons follow different conditions: Cancel depends on locked(), the confirm button on the
// desk's write permission, with the refusal text passed along.
void EditorialBoardConfirmation::sync()
{
    holdSheetOpenWhileSending({m_cancel}, locked());
    setWriteControlState(*m_confirm, m_desk.canWrite(), m_desk.writeRefusal());
}

void EditorialBoardConfirmation::confirm()
{
    // Asked again at the moment of sending, so the check does not rest on the button state left by
    // the last sync.
    if (!m_desk.canWrite())
        return;
    // The answer arrives later, when the dialog may already be destroyed; the guarded pointer is
    // then null and nothing is closed. An unconfirmed result leaves the dialog open.
    QPointer<EditorialBoardConfirmation> self(this);
    QCoro::connect(m_desk.mutate(m_content.action, m_content.payload), this, [self](bool confirmed) {
        if (self && confirmed)
            self->m_close();
    });
}

EditorialBoardConfirmation *makeAssignmentConfirmation(EditorialDeskState &desk,
                                                       const EditorialAssignmentDecision &decision,
                                                       std::function<void()> close, QWidget *parent)
{
    EditorialBoardConfirmation::Content content;
    content.heading = QStringLiteral("Reassign this Story?");
    // The values after the text are size, bold and muted, so this line is 19 in size, bold and not
    // muted.
    content.lines.append({decision.title, 19, true, false});
    content.lines.append({decision.source + QStringLiteral(" \u2192 ") + decision.target, 16, false, false});
    // The warning about the cleared placement appears only when the decision names a slot.
    if (decision.slot)
        content.lines.append(
            {QStringLiteral("Its current placement in ") + *decision.slot + QStringLiteral(" will be cleared."), 14, false, true});
    content.lines.append({QStringLiteral("The Story, its team, creative references and cover intention stay together. "
                                         "Additional outputs keep their own destinations."),
                          14, false, true});
    content.confirmCaption = QStringLiteral("[ REASSIGN STORY ]");
    content.width = 540;
    content.action = QStringLiteral("board_reassign");
    content.payload = decision.payload;
    return new EditorialBoardConfirmation(desk, std::move(content), std::move(close), parent);
}

EditorialBoardConfirmation *makeOutputRoleConfirmation(EditorialDeskState &desk,
                                                       const EditorialOutputRoleDecision &decision,
                                                       std::function<void()> close, QWidget *parent)
{
    // Any role other than "primary" gets the wording for an additional output. This changes only
    // the texts: action and payload are the same on both paths.
    const bool primary = decision.role == QLatin1String("primary");
    EditorialBoardConfirmation::Content content;
    content.heading = primary ? QStringLiteral("Use as the primary appearance?") : QStringLiteral("Keep as an additional output?");
    content.lines.append({decision.output, 19, true, false});
    // Only a primary output shows the move from the previous to the target destination.
    if (primary) {
        content.lines.append({decision.previous + QStringLiteral(" \u2192 ") + decision.target, 16, false, false});
        content.lines.append({QStringLiteral("This output will follow the Story\u2019s Issue assignment. Any former primary "
                                             "output remains as an additional output with its destination and history."),
                              14, false, true});
    } else {
        content.lines.append(
            {QStringLiteral("Its current destination stays independent of the Story\u2019s magazine Issue."), 14, false, true});
    }
    content.confirmCaption = QStringLiteral("[ CONFIRM APPEARANCE ]");
    content.width = 560;
    content.action = QStringLiteral("board_output_role");
    content.payload = decision.payload;
    return new EditorialBoardConfirmation(desk, std::move(content), std::move(close), parent);
}

} // namespace orvo
