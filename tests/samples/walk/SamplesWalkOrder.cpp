// The inventory's order in the walk: a piece moved earlier in its
// collection from its row's menu.
#include "samples/walk/SamplesWalkStore.h"

#include "samples/SamplesOperationKeys.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryReorder.h"
#include "samples/views/inventory/SamplesInventoryView.h"

#include <QAction>
#include <QMenu>

#include <iostream>
#include <memory>

namespace orvo::test {

using namespace samples_walk;

namespace {

const QString kMoveEarlier = QStringLiteral("Move earlier in collection");

QAction *moveEarlierOf(QMenu &menu)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == kMoveEarlier && action->isEnabled())
            return action;
    }
    return nullptr;
}

struct MoveEnd
{
    bool open = false;
    std::optional<SamplesNotice> notice;
    bool draft = false;
    // Whether the stand-in held the piece in its new place then: a later
    // move of the operator's may put the order back by right.
    bool placed = false;
};

// A write still open under its key is unclear, a receipt is saved, any other
// notice is a no; without a notice a draft left staged says nothing.
ShownOutcome shownAtEnd(const MoveEnd &end)
{
    if (!end.notice)
        return end.draft ? ShownOutcome{} : ShownOutcome::success();
    if (end.open)
        return ShownOutcome::unclear(end.notice->title);
    if (end.notice->code == u"recorded" || end.notice->title.startsWith(u"Recorded, then "))
        return ShownOutcome::success();
    return ShownOutcome::failure(end.notice->title + QLatin1Char(' ') + end.notice->detail);
}

} // namespace

QCoro::Task<void> SamplesWalkStore::moveEarlier(WalkRandom &r)
{
    const int pick = r.below(1000);
    QCoro::Task<bool> leaving = leaveSheet();
    if (!co_await std::move(leaving))
        co_return;
    QCoro::Task<bool> going = m_screens.goTo(SamplesArea::inventory);
    if (!co_await std::move(going))
        co_return;
    SamplesInventoryView *view = m_screens.inventory();
    if (!view || !view->model())
        co_return;
    QList<int> movable;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const std::unique_ptr<QMenu> menu = view->unitMenu(row);
        if (menu && moveEarlierOf(*menu))
            movable.append(row);
    }
    if (movable.isEmpty())
        co_return;
    const int row = movable.at(pick % int(movable.size()));
    const SamplesStockUnit moved = view->model()->unit(row);
    const std::optional<SamplesStockUnit> before = samples_reorder::previousPiece(m_desk, moved);
    const std::unique_ptr<QMenu> menu = view->unitMenu(row);
    QAction *action = menu ? moveEarlierOf(*menu) : nullptr;
    if (!before || !action)
        co_return;
    const QString piece = lowerUuidText(moved.pieceId);
    const QString target = lowerUuidText(before->pieceId);
    Outcome outcome = begin(QStringLiteral("piece move"), {QStringLiteral("orvo_sample_move_piece")});
    outcome.records = {piece};
    outcome.mine = [piece](const QJsonObject &body) { return body.value(QStringLiteral("p_piece")).toString() == piece; };
    const QString key = samplesOperationKey(samples_key::inventoryOrder, moved.collectionId);
    // Held: the piece sits before the one it was moved ahead of.
    const auto placed = [this, piece, target] {
        const QJsonObject p = server().pieces.value(piece);
        const QJsonObject t = server().pieces.value(target);
        return p.value(QStringLiteral("order_index")).toDouble() < t.value(QStringLiteral("order_index")).toDouble();
    };
    // What the desk shows and the stand-in holds as its move ends, read
    // then: a press held past its step (another read's answer held back)
    // resumes steps later, when the desk's one notice may be another
    // change's or read's, and a later move may have put the order back.
    const auto endOf = [key, placed](const SamplesState &desk) {
        return MoveEnd{desk.hasOperation(key), desk.notice(), desk.orderDraft().has_value(), placed()};
    };
    auto ended = std::make_shared<std::optional<MoveEnd>>();
    // The menu opens on the piece's row.
    if (!walkPick(action, *view)) {
        co_return;
    }
    QMetaObject::Connection watch;
    if (m_desk.busy()) {
        const SamplesState *desk = &m_desk;
        watch = QObject::connect(&m_desk, &SamplesState::changed, &m_desk, [desk, ended, endOf] {
            if (!*ended && !desk->busy())
                *ended = endOf(*desk);
        });
    }
    QCoro::Task<bool> waiting = m_screens.until([this] { return !m_desk.busy(); });
    co_await std::move(waiting);
    QObject::disconnect(watch);
    outcome.sentNothing = !sentSince(outcome);
    // A recorded move shows the new order and no notice.
    const MoveEnd end = ended->value_or(endOf(m_desk));
    outcome.shown = shownAtEnd(end);
    if (walkVerbose())
        std::cout << "      piece move shows " << shownKindName(outcome.shown.kind) << ": "
                  << outcome.shown.text.toStdString() << " at step " << step() << " of " << outcome.step
                  << (m_desk.busy() ? " (busy)" : "") << (end.placed ? "" : " (not in its place)") << '\n';
    outcome.fields.append({QStringLiteral("place"), [placedAtEnd = end.placed] { return placedAtEnd; }, true});
    m_outcomes.push_back(std::move(outcome));
}

} // namespace orvo::test
