// The Samples walk's presses and what they ended as: the unit shown and the
// sheet left before a press, a send pressed (once, twice, closed while it
// sends) and the moment the desk stopped sending, the notice read off it,
// and what the stand-in received and made meanwhile; the texts and units
// the presses draw.
#include "samples/walk/SamplesWalkStore.h"
#include "samples/views/SamplesItemSheet.h"

#include <QAbstractButton>
#include <QPointer>

#include <algorithm>

namespace orvo::test {

using namespace samples_walk;

ShownOutcome SamplesWalkStore::noticeShown(const QStringList &keys) const
{
    return noticeShown(keys, PressEnd{});
}

ShownOutcome SamplesWalkStore::noticeShown(const QStringList &keys, const PressEnd &end) const
{
    // The notice as the operator reads it: a write still open under a key is
    // unclear (its request is kept for the retry), a receipt is saved, any
    // other notice is a no.
    const std::optional<SamplesNotice> notice = noticeAt(end);
    for (const QString &key : keys) {
        if (operationAt(end, key))
            return ShownOutcome::unclear(notice ? notice->title : QString());
    }
    if (!notice)
        return {};
    // A receipt whose reload or image read failed after it is still a
    // receipt: the notice says so ("Recorded, then the image did not load").
    if (notice->code == u"recorded" || notice->title.startsWith(u"Recorded, then "))
        return ShownOutcome::success();
    return ShownOutcome::failure(notice->title + QLatin1Char(' ') + notice->detail);
}

std::optional<SamplesNotice> SamplesWalkStore::noticeAt(const PressEnd &end) const
{
    return end.ended ? end.notice : m_desk.notice();
}

bool SamplesWalkStore::operationAt(const PressEnd &end, const QString &prefix) const
{
    if (!end.ended)
        return m_desk.hasOperation(prefix);
    return std::any_of(end.operations.cbegin(), end.operations.cend(),
                       [&prefix](const QString &key) { return key.startsWith(prefix); });
}

QString SamplesWalkStore::drawText(WalkRandom &r, bool mayBeEmpty)
{
    QString text = walk_values::text(r, 0, mayBeEmpty);
    // A line edit takes no line break: typed, it is a space.
    text.replace(u'\n', u' ');
    // Tagged, so that a change is told from what the record held before.
    if (!text.trimmed().isEmpty())
        text += QStringLiteral(" #%1").arg(++m_serial);
    return text;
}

std::optional<QUuid> SamplesWalkStore::drawUnit(WalkRandom &r) const
{
    const std::optional<QList<SamplesStockUnit>> &stock = m_desk.stock().value();
    if (!stock || stock->isEmpty())
        return std::nullopt;
    return stock->at(r.below(int(stock->size()))).unitId;
}

QCoro::Task<bool> SamplesWalkStore::leaveSheet()
{
    QWidget *content = m_screens.sheet();
    if (!content)
        co_return true;
    QAbstractButton *close = m_screens.button(QStringLiteral("samplesSheetClose"), content);
    if (!m_screens.press(close))
        co_return false;
    QCoreApplication::processEvents();
    // Unsaved input asks first: the operator discards it.
    for (auto *card : content->findChildren<OrvoConfirmationCard *>()) {
        if (card->isVisible())
            m_screens.press(card->confirmButton());
    }
    QCoro::Task<bool> waiting = m_screens.until([this, content] { return m_screens.sheet() != content; });
    const bool gone = co_await std::move(waiting);
    co_return gone;
}

QCoro::Task<bool> SamplesWalkStore::showUnit(std::optional<QUuid> unitId, bool asTable)
{
    const std::optional<SamplesUnitDetail> &detail = m_desk.detail().value();
    // Inventory work held for the unit on display keeps its sheet: the
    // operator goes on there.
    if (m_desk.inventoryPending() || m_desk.catalogueEditsDirty()) {
        if (m_screens.sheetAs<SamplesItemSheet>() && detail)
            co_return true;
        if (m_desk.inventoryPending())
            co_return false;
    }
    if (!unitId)
        co_return false;
    if (m_screens.sheetAs<SamplesItemSheet>() && detail && detail->unitId == *unitId)
        co_return true;
    QCoro::Task<bool> leaving = leaveSheet();
    if (!co_await std::move(leaving))
        co_return false;
    QCoro::Task<bool> opening = m_screens.openUnit(*unitId, asTable);
    const bool shown = co_await std::move(opening);
    co_return shown;
}

QCoro::Task<bool> SamplesWalkStore::pressSend(QAbstractButton *button, bool twice, int closeDraw, PressEnd *end)
{
    QPointer<QWidget> sheet = m_screens.sheet();
    // The first moment the desk stops sending after the press is what the
    // operator reads as its outcome; the settle below may outlast the step.
    auto seen = std::make_shared<PressEnd>();
    auto sawBusy = std::make_shared<bool>(false);
    const SamplesState *desk = &m_desk;
    const auto snap = [desk, seen] {
        seen->ended = true;
        seen->notice = desk->notice();
        seen->operations = desk->operations().keys();
        seen->creator = desk->creator().has_value();
        seen->search = desk->inventorySearch();
    };
    // A decision review sends as one batch: it reads the request again (the
    // desk busy, then idle) before each decision goes out, so the send ends
    // when the batch does. A batch already running is not this press's.
    const bool batchIsOurs = !m_desk.decisionBatchActive();
    const auto sending = [desk, batchIsOurs] { return desk->busy() || (batchIsOurs && desk->decisionBatchActive()); };
    const QMetaObject::Connection watch
        = QObject::connect(&m_desk, &SamplesState::changed, &m_desk, [desk, sending, seen, sawBusy, snap] {
              if (!seen->ended && desk->lastDecisionReceipt())
                  seen->decisionReceipts.insert(*desk->lastDecisionReceipt());
              if (sending())
                  *sawBusy = true;
              else if (*sawBusy && !seen->ended)
                  snap();
          });
    QPointer<QAbstractButton> held(button);
    if (!m_screens.press(button)) {
        QObject::disconnect(watch);
        co_return false;
    }
    if (sending())
        *sawBusy = true;
    // A double click's second press lands on the same place at once.
    if (twice && held && held->isVisible())
        walkPress(held);
    // Escape or the window's close while it sends: a sheet still sending stays.
    if (sheet && m_desk.busy() && closeDraw < 12) {
        if (closeDraw < 6)
            m_screens.escapeSheet();
        else
            m_screens.closeSheetWindow();
        if (m_desk.busy() && m_screens.sheet() != sheet)
            m_screenFaults.push_back({WalkRule::saysWhy, QStringLiteral("the %1 closed while its change was still sending")
                                                             .arg(sheet ? sheet->objectName() : QStringLiteral("sheet"))});
    }
    QCoro::Task<void> settling = m_screens.settle();
    co_await std::move(settling);
    QObject::disconnect(watch);
    if (end)
        *end = *seen;
    co_return true;
}

bool SamplesWalkStore::decisionConfirmed(const PressEnd &end, const QUuid &line) const
{
    return end.ended ? end.decisionReceipts.contains(line) : m_desk.lastDecisionReceipt() == line;
}

bool SamplesWalkStore::sentSince(const Outcome &outcome) const
{
    // Answered by the stand-in or not: a gateway's 504 reaches no handler,
    // and the desk sent it all the same.
    for (const localbackend::HttpRequest &request : m_standIn.requests()) {
        if (request.id > outcome.lastRequest && outcome.paths.contains(request.path))
            return true;
    }
    return false;
}

SamplesWalkStore::Outcome SamplesWalkStore::begin(QString what, QStringList procedures)
{
    Outcome outcome;
    outcome.what = std::move(what);
    outcome.step = step();
    outcome.ledgerFrom = ledger().answered.size();
    const QList<localbackend::HttpRequest> log = m_standIn.requests();
    outcome.lastRequest = log.isEmpty() ? 0 : log.last().id;
    for (const QString &procedure : procedures)
        outcome.paths.append(kRpc + procedure);
    return outcome;
}

void SamplesWalkStore::startOnce(Outcome &outcome, const QString &record)
{
    outcome.onceRecord = record;
    outcome.started = m_started.size();
    m_started.push_back({record, outcome.ledgerFrom});
}

bool SamplesWalkStore::colleagueExposedSince(const QString &collection, int since) const
{
    return std::any_of(m_colleagueExposures.cbegin(), m_colleagueExposures.cend(), [&](const ColleagueExposure &c) {
        return c.collection == collection && c.step >= since;
    });
}

bool SamplesWalkStore::pieceImageIs(const QString &piece, const QString &sha) const
{
    const QString fileId = server().pieces.value(piece).value(QStringLiteral("image_file")).toString();
    const QJsonObject file = server().files.value(fileId);
    return file.value(QStringLiteral("stored")).toBool() && file.value(QStringLiteral("sha256")).toString() == sha;
}

bool SamplesWalkStore::resentMadeStepRefused() const
{
    // Whether a fault refused the resend of a creation step the stand-in had
    // made, an answer no server gives (it answers a made operation's resend
    // with its receipt): the item then cannot complete, through no fault of
    // the desk's.
    const std::optional<SamplesCreateDraft> &draft = m_desk.creator();
    if (!draft)
        return false;
    const QStringList ids{lowerUuidText(draft->brandId), lowerUuidText(draft->collectionId),
                          lowerUuidText(draft->pieceId), lowerUuidText(draft->unitId)};
    QSet<QString> made;
    for (const WalkLedger::Answered &a : ledger().answered) {
        if (a.status >= 200 && a.status < 300 && ids.contains(a.body.value(QStringLiteral("p_id")).toString()))
            made.insert(a.body.value(QStringLiteral("p_op")).toString());
    }
    QHash<QString, int> sent;
    for (const localbackend::HttpRequest &request : m_standIn.requests()) {
        const QString op = request.jsonBody().toObject().value(QStringLiteral("p_op")).toString();
        if (made.contains(op))
            ++sent[op];
    }
    return std::any_of(sent.cbegin(), sent.cend(), [](int n) { return n > 1; });
}

} // namespace orvo::test
