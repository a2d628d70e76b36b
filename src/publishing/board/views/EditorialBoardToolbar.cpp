/*
 * Builds the undo and add buttons and keeps their enabled state and tooltips in step with the
 * board and the desk. Undo runs on the board store, while the add menu only hands the choice to
 * the callbacks given at construction. A change signal from either source leads to refresh(),
 * which works everything out again from their current state.
 */
#include "publishing/board/views/EditorialBoardToolbar.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QHBoxLayout>
#include <QMenu>

namespace orvo {

EditorialBoardToolbar::EditorialBoardToolbar(EditorialDeskState &desk, EditorialBoardState &board, bool icons,
                                             std::function<void(EditorialBoardEditor)> edit,
                                             std::function<void()> newIssue, QWidget *parent)
    : QWidget(parent), m_board(&board), m_desk(&desk)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_undo = new OrvoSecondaryButton(icons ? QString() : QStringLiteral("[ UNDO ]"), this);
    m_add = new OrvoPrimaryButton(icons ? QString() : QStringLiteral("[ + ADD ]"), this);
    if (icons) {
        m_undo->setIcon(symbolIcon(QStringLiteral("arrow.uturn.backward")));
        m_add->setIcon(symbolIcon(QStringLiteral("plus")));
    }
    // The accessible names are set in both modes, because with icons the buttons have no caption
    // to read out.
    m_undo->setAccessibleName(QStringLiteral("Undo"));
    m_add->setAccessibleName(QStringLiteral("Add to Issue"));
    for (QAbstractButton *button : {m_undo, m_add}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(button);
    }
    connect(m_undo, &QAbstractButton::clicked, this, [this] {
        if (m_board)
            QCoro::connect(m_board->undo(), this, [] {});
    });
    m_menu = new QMenu(this);
    // Each kind doubles as its caption, so "story" is shown as "Story" but passed on in lower
    // case. The lambdas keep the bare pointer, which stays valid because string literals live as
    // long as the program.
    for (const char *kind : {"story", "slot", "chapter"}) {
        QString caption = QString::fromLatin1(kind);
        caption[0] = caption[0].toUpper();
        m_menu->addAction(caption, this, [edit, kind] { edit(EditorialBoardEditor::make(QString::fromLatin1(kind))); });
    }
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Issue"), this, [newIssue] { newIssue(); });
    connect(m_add, &QAbstractButton::clicked, this, [this] { m_menu->popup(m_add->mapToGlobal(m_add->rect().bottomLeft())); });

    connect(&board, &EditorialBoardState::changed, this, [this] { refresh(); });
    connect(&desk, &EditorialDeskState::changed, this, [this] { refresh(); });
    refresh();
}

void EditorialBoardToolbar::refresh()
{
    // The store may be destroyed before this widget; the buttons then keep their last state.
    if (!m_board)
        return;
    const bool offered = m_board->record() && m_board->record()->undo;
    // The gate, then the operator's own right: an undo off for either says which.
    const std::optional<QString> guard = m_desk ? m_desk->writeRefusal() : std::nullopt;
    m_undo->setEnabled(m_board->canWrite() && offered);
    // A refusal from the desk outranks the offer, so the tooltip gives the refusal even when an
    // undo is on offer.
    m_undo->setToolTip(guard     ? *guard
                       : offered ? QStringLiteral("Undo the last confirmed arrangement change in this Issue.")
                                 : QStringLiteral("No current placement change can be safely undone. Undo lasts 15 "
                                                  "minutes and ends after another conflicting arrangement change."));
    m_add->setEnabled(m_board->canWrite());
    m_add->setToolTip(guard.value_or(QStringLiteral("Add to issue")));
}

} // namespace orvo
