/*
 * Asks what should happen to the Story already in a slot and sends the answer to the board. The
 * constructor lays out the sheet from a choice that stays fixed; after that only the mode and the
 * desk's state alter what is shown, both by way of sync(). A pending change or a running write
 * blocks the close button, Cancel and Escape. Confirming hands the choice and the mode to the
 * board, and the sheet closes when the placement is reported as confirmed.
 */
#include "publishing/board/views/EditorialBoardPlacementDecision.h"

#include "design/controls/DeskButtonChrome.h"
#include "publishing/board/views/EditorialBoardFormClose.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {


EditorialBoardPlacementDecision::EditorialBoardPlacementDecision(EditorialDeskState &desk, EditorialBoardState &board,
                                                                 EditorialBoardDecision choice,
                                                                 std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_board(&board), m_choice(std::move(choice)), m_close(std::move(close))
{
    setFixedWidth(520);
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(20);

    auto *heading = new QHBoxLayout;
    heading->addWidget(themedLabel(QStringLiteral("Place this Story?"), interFont(24, FontWeight::Bold),
                                   kit_colors::textPrimary(), this));
    heading->addStretch();
    auto *closeButton = new QToolButton(this);
    closeButton->setAutoRaise(true);
    // The catalogue has no plain cross; the glyph serves.
    closeButton->setText(QStringLiteral("\u2715"));
    closeButton->setFixedSize(24, 24);
    closeButton->setAccessibleName(QStringLiteral("Cancel placement"));
    // The lock is asked at the moment of the click, not taken from what the last sync() showed.
    connect(closeButton, &QAbstractButton::clicked, this, [this] {
        if (!locked())
            m_close();
    });
    m_closeButton = closeButton;
    heading->addWidget(closeButton);
    column->addLayout(heading);
    column->addWidget(themedDivider(this));

    QLabel *story = themedLabel(m_choice.story.title, interFont(19, FontWeight::Bold), kit_colors::textPrimary(), this);
    story->setWordWrap(true);
    column->addWidget(story);
    QLabel *slot = themedLabel(QStringLiteral("\u2192 ") + m_choice.slot.title, interFont(16), kit_colors::textPrimary(), this);
    slot->setWordWrap(true);
    column->addWidget(slot);
    // A swap needs a slot to send the occupant to. Without one there is no picker, m_picker stays
    // null and the mode keeps its default, "replace".
    if (m_choice.source) {
        m_picker = new OrvoSegmentedControl(this);
        m_picker->setAccessibleName(QStringLiteral("Placement"));
        m_picker->setItems({{QStringLiteral("replace"), QStringLiteral("Replace"), {}},
                            {QStringLiteral("swap"), QStringLiteral("Swap"), {}}});
        // Selected before the signal is connected: setMode() ends in sync(), which uses the
        // consequence label and the confirm button, and neither exists yet.
        m_picker->setSelection(m_mode);
        connect(m_picker, &OrvoSegmentedControl::selectionChanged, this,
                [this](const QVariant &value) { setMode(value.toString()); });
        column->addWidget(m_picker, 0, Qt::AlignLeft);
    }
    m_consequence = themedLabel(QString(), interFont(15), kit_colors::textPrimary(), this);
    m_consequence->setWordWrap(true);
    column->addWidget(m_consequence);
    column->addWidget(themedLabel(QStringLiteral("Story formats and requirements stay as selected."), interFont(12),
                                  kit_colors::textSecondary(), this));
    auto *pending = new EditorialPendingActionsView(desk, true, this);
    // Closes without asking locked(), unlike the user's own ways out.
    connect(pending, &EditorialPendingActionsView::completed, this, [this] { m_close(); });
    column->addWidget(pending);
    m_notice = themedLabel(QString(), interFont(12), kit_colors::textSecondary(), this);
    m_notice->setWordWrap(true);
    column->addWidget(m_notice);
    column->addWidget(themedDivider(this));

    const SheetButtonRow row = sheetButtonRow(this, SheetButtonsPlacement::trailing, {});
    QHBoxLayout *buttons = row.row;
    m_cancel = row.cancel;
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (!locked())
            m_close();
    });
    // Created without a text, since sync() picks the label from the mode.
    m_confirm = new OrvoPrimaryButton(QString(), this);
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { confirm(); });
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    // The keys get the button's enabled state as their condition, so they follow what sync() last
    // set there.
    bindBoardDialogKeys(
        this, [this] { return m_confirm->isEnabled(); }, [this] { confirm(); }, [this] { escape(); });

    connect(&desk, &EditorialDeskState::changed, this, [this] { sync(); });
    // Has to come after all the widgets are made, because sync() uses them without null checks.
    sync();
}

QAbstractButton &EditorialBoardPlacementDecision::confirmButton() const
{
    return *m_confirm;
}

bool EditorialBoardPlacementDecision::locked() const
{
    return m_desk.pending().has_value() || m_desk.writing();
}

void EditorialBoardPlacementDecision::escape()
{
    if (!locked())
        m_close();
}

// The comparison ends the round trip with the picker. Calling this with "swap" stores the mode and
// moves the picker; if that signals back here, the selection already matches and only sync() runs
// again.
void EditorialBoardPlacementDecision::setMode(const QString &mode)
{
    m_mode = mode;
    if (m_picker && m_picker->selection() != mode)
        m_picker->setSelection(mode);
    sync();
}

// With occupant Harbour and source slot Opener, a swap reads "Harbour → Opener" and a replacement
// "Harbour will return to Unassigned in this Issue." A swap without a source slot falls back to
// the second sentence.
QString EditorialBoardPlacementDecision::consequence() const
{
    const QString occupant = m_choice.occupant ? m_choice.occupant->title : QString();
    if (m_mode == QLatin1String("swap") && m_choice.source)
        return occupant + QStringLiteral(" \u2192 ") + m_choice.source->title;
    return occupant + QStringLiteral(" will return to Unassigned in this Issue.");
}

void EditorialBoardPlacementDecision::sync()
{
    // The same test as in consequence(), so the button's label and the sentence above it agree.
    const bool swapping = m_mode == QLatin1String("swap") && m_choice.source;
    m_consequence->setText(consequence());
    m_confirm->setText(swapping ? QStringLiteral("[ SWAP STORIES ]") : QStringLiteral("[ REPLACE STORY ]"));
    setWriteControlState(*m_confirm, m_desk.canWrite(), m_desk.writeRefusal());
    const bool open = locked();
    holdSheetOpenWhileSending({m_cancel, m_closeButton}, open);
    const std::optional<QString> notice = m_desk.pending() ? std::nullopt : m_desk.notice();
    m_notice->setText(notice.value_or(QString()));
    m_notice->setVisible(notice.has_value());
}

void EditorialBoardPlacementDecision::confirm()
{
    // The board is held by a guarded pointer and may have been destroyed while the sheet was open;
    // there is then nothing to place into.
    if (!m_board)
        return;
    // Without a source slot the placement is sent as a replacement, whatever setMode() was given.
    const QString mode = m_choice.source ? m_mode : QStringLiteral("replace");
    // The sheet may be gone before the placement is answered. If it is still there and the answer
    // is false, it stays open for another try.
    QPointer<EditorialBoardPlacementDecision> self(this);
    QCoro::connect(m_board->place(m_choice, mode, true), this, [self](bool confirmed) {
        if (self && confirmed)
            self->m_close();
    });
}

} // namespace orvo
