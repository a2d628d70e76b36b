/*
 * Shows the desk's conflict notice with a row of the actions that apply to it. The desk's
 * `changed` signal drives everything: each time, the bar works out its row afresh from the desk
 * and replaces the cells, keeping no conflict state of its own. A press starts a coroutine on the
 * desk, except for discarding, which first goes through a confirmation. The captured pointers to
 * the desk are weak, so a late press or answer finds null once the desk is gone.
 */
#include "publishing/screens/desk/EditorialConflictBar.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/screens/desk/EditorialInspectorRules.h"
#include "publishing/shared/views/EditorialFormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Presses are not debounced: the store's own checks (still pending, nothing
// being written, the same read epoch) decide what a second press still does.
QCoro::Task<void> conflictBarRun(QPointer<EditorialDeskState> desk, EditorialConflictRow::Item item)
{
    using Item = EditorialConflictRow::Item;
    // The weak pointer is a by-value parameter and so lives in the coroutine's own frame. Nothing
    // touches the desk after an await, when it may be gone.
    if (!desk)
        co_return;
    switch (item) {
    case Item::check:
        co_await desk->checkOperation();
        break;
    case Item::review:
        co_await desk->reviewLatest();
        break;
    case Item::apply:
        co_await desk->applyMyChanges();
        break;
    case Item::retry:
        co_await desk->send();
        break;
    case Item::keep:
        co_await desk->keepCurrentVersion();
        break;
    // Neither runs from here: the instruction is a label without a press, and discarding is
    // started by the confirmation.
    case Item::boardInstruction:
    case Item::discardUnreadable:
        break;
    }
}

} // namespace

EditorialConflictBar::EditorialConflictBar(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
    setObjectName(QStringLiteral("conflictBar"));
    setThemedBackground(this, palette::entry(palette::Name::surface));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    m_notice = themedLabel(QString(), interFont(12), palette::entry(palette::Name::textPrimary), this,
                           QStringLiteral("notice"));
    m_notice->setWordWrap(true);
    // Read out again whenever the store words it anew.
    m_notice->setAccessibleDescription(QStringLiteral("updates frequently"));
    column->addWidget(m_notice);
    m_row = new QWidget(this);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(16);
    column->addWidget(m_row);
    // Erasing saved input is asked first: it cannot be taken back.
    m_discard = new OrvoWindowConfirmation(
        this, QStringLiteral("Discard the saved change?"),
        QStringLiteral("The change saved on this Mac cannot be read, so it cannot be checked or sent. Discarding "
                       "it erases it from this Mac."),
        QStringLiteral("Discard"), QStringLiteral("Cancel"), true);
    QPointer<EditorialDeskState> weak(&desk);
    connect(m_discard, &OrvoWindowConfirmation::confirmed, this, [weak] {
        // The callback is empty because the bar redraws on `changed` and not on the end of this
        // call.
        if (weak)
            QCoro::connect(weak->discardUnreadableInput(), weak.data(), [] {});
    });
    connect(&desk, &EditorialDeskState::changed, this, &EditorialConflictBar::rebuild);
    // Fills the bar for the desk's present state, as `changed` reports only what comes later. The
    // notice and the row layout must exist by now.
    rebuild();
}

EditorialConflictBar::~EditorialConflictBar() = default;

// Lists the buttons in layout order. The instruction label fails the cast, and the closing stretch
// has no widget, which the cast passes on as null.
QList<QAbstractButton *> EditorialConflictBar::buttons() const
{
    QList<QAbstractButton *> out;
    for (int i = 0; i < m_rowLayout->count(); ++i) {
        if (auto *button = qobject_cast<QAbstractButton *>(m_rowLayout->itemAt(i)->widget()))
            out.append(button);
    }
    return out;
}

void EditorialConflictBar::rebuild()
{
    const EditorialConflictRow row = editorialConflictRow(m_desk);
    setVisible(row.shown);
    m_notice->setText(row.notice);
    // The old cells and stretch go first, or each change would add another set beside them.
    clearEditorialLayout(m_rowLayout);
    // A hidden row takes no space in the column, so a notice without actions has no gap below it.
    m_row->setVisible(!row.cells.isEmpty());
    QPointer<EditorialDeskState> desk(&m_desk);
    for (const EditorialConflictRow::Cell &cell : row.cells) {
        const QString caption = editorialConflictCaption(cell.item);
        if (cell.item == EditorialConflictRow::Item::boardInstruction) {
            QLabel *text = themedLabel(caption, interFont(12), palette::entry(palette::Name::textSecondary), m_row,
                                       QStringLiteral("instruction"));
            text->setWordWrap(true);
            m_rowLayout->addWidget(text);
            continue;
        }
        auto *button = new OrvoSecondaryButton(caption, m_row);
        button->setEnabled(cell.enabled);
        button->setToolTip(cell.reason);
        // Copied for the lambda, because `cell` belongs to the local `row`, which is gone by the
        // time of a press.
        const EditorialConflictRow::Item item = cell.item;
        if (item == EditorialConflictRow::Item::discardUnreadable)
            connect(button, &QAbstractButton::clicked, this, [this] { m_discard->setPresented(true); });
        else
            connect(button, &QAbstractButton::clicked, this, [desk, item] { conflictBarRun(desk, item); });
        m_rowLayout->addWidget(button);
    }
    // Added last, so the cells keep together at the leading edge and the free width falls behind
    // them.
    m_rowLayout->addStretch();
}

} // namespace orvo
