// The call-sheet walk's made sheets (declared in CallSheetWalkStore.h): a made
// draft or the one with a linked member activated, a made sheet cancelled
// with a reason, and what is checked of each: the sheet the stand-in holds
// and each holding's delivery, sent once.
#include "publishing/callsheets/CallSheetWalkStore.h"

#include <algorithm>

namespace orvo::test::callsheet_walk {

std::optional<QUuid> CallSheetWalkStore::madeSheet(bool draftOnly) const
{
    for (const CallSheetRead &sheet : m_state.sheets) {
        if (m_known.contains(lower(sheet.id)) || sheet.isCancelled())
            continue;
        if (!draftOnly || sheet.status == QLatin1String("draft"))
            return sheet.id;
    }
    return std::nullopt;
}

QCoro::Task<void> CallSheetWalkStore::activateMade()
{
    const std::optional<QUuid> id = madeSheet(true);
    if (!id)
        co_return;
    QCoro::Task<void> activating = activateSheet(*id, nullptr);
    co_await std::move(activating);
}

bool CallSheetWalkStore::listedAsDraft(QUuid sheet) const
{
    const std::optional<CallSheetRead> listed = m_state.sheetWithId(sheet);
    return listed && listed->status == QLatin1String("draft");
}

QCoro::Task<void> CallSheetWalkStore::activateSheet(QUuid sheet, WalkRandom *addingMeanwhile)
{
    // The sheet picked, its detail beside the list; "Activate" is an entry
    // of its actions menu.
    const int at = step();
    QCoro::Task<CallSheetDetailView *> showing = pageDetail(sheet);
    CallSheetDetailView *detail = co_await std::move(showing);
    if (!detail || step() != at)
        co_return;
    SheetChange change;
    change.step = step();
    change.sheet = sheet;
    change.ledgerFrom = ledger().answered.size();
    change.holdingsFrom = m_standIn.requestsTo(kHolding).size();
    // A press the entry refuses has no outcome.
    if (!walkPick(detail->menuAction(QStringLiteral("Activate")), *detail->actionsButton()))
        co_return;
    // The operator goes on to the sheet's crew while it activates: once the
    // list shows it live, a person added to an open slot, saved while the
    // activation reads its crew and delivers.
    if (addingMeanwhile) {
        QCoreApplication::processEvents();
        for (int turn = 0; turn < 1000 && m_state.activating && listedAsDraft(sheet); ++turn) {
            QCoro::Task<void> pause = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(pause);
        }
        // A sheet listed live only after its step ended (an answer held back):
        // the operator has moved on and types nothing into a crew sheet now.
        if (step() == at) {
            QCoro::Task<void> adding = addCrew(*addingMeanwhile, sheet);
            co_await std::move(adding);
        }
    }
    QCoreApplication::processEvents();
    while (m_state.activating) {
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
        co_await std::move(turn);
    }
    const std::optional<CallSheetRead> now = m_state.sheetWithId(sheet);
    landSheetChange(change, m_state.activateError, now && now->status != QLatin1String("draft"));
}

QCoro::Task<void> CallSheetWalkStore::cancelMade(WalkRandom &r)
{
    const std::optional<QUuid> id = madeSheet(false);
    if (!id)
        co_return;
    // "CANCEL SHEET" under the picked sheet's detail opens the cancel sheet,
    // shown over the page as its frame shows it while the store holds it open.
    const int at = step();
    QCoro::Task<CallSheetDetailView *> showing = pageDetail(*id);
    CallSheetDetailView *detail = co_await std::move(showing);
    if (!detail || step() != at || !walkPress(detail->cancelAction()) || !m_state.showCancel)
        co_return;
    m_cancelSheet.reset();
    CallSheetCancelSheet *asked = cancelSheetShown();
    if (!asked)
        co_return;
    walkTypeInto(asked->reasonField(), walk_values::text(r));
    QCoro::Task<void> pressing = pressCancel(*id);
    co_await std::move(pressing);
}

CallSheetCancelSheet *CallSheetWalkStore::cancelSheetShown()
{
    if (!m_state.showCancel) {
        m_cancelSheet.reset();
        return nullptr;
    }
    if (!m_cancelSheet) {
        m_cancelSheet = std::make_unique<CallSheetCancelSheet>(m_state, tenantContext(), m_state.appState());
        showOverPage(*m_cancelSheet, QSize(520, 360));
    }
    return m_cancelSheet.get();
}

QCoro::Task<void> CallSheetWalkStore::pressCancel(std::optional<QUuid> sheet)
{
    CallSheetCancelSheet *asked = cancelSheetShown();
    if (!asked || m_state.cancelling)
        co_return;
    SheetChange change;
    change.cancel = true;
    change.step = step();
    // A press again goes to the sheet the cancel sheet opened on: the selected one then.
    change.sheet = sheet.value_or(m_cancelSheetId);
    m_cancelSheetId = change.sheet;
    change.ledgerFrom = ledger().answered.size();
    // A press the button refuses has no outcome.
    if (!walkPress(asked->confirmButton()))
        co_return;
    QCoreApplication::processEvents();
    while (m_state.cancelling) {
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
        co_await std::move(turn);
    }
    // What the sheet says its press ended with.
    asked = cancelSheetShown();
    const QString said = asked ? asked->errorText() : QString();
    const std::optional<QString> error = said.isEmpty() ? std::nullopt : std::optional<QString>(said);
    landSheetChange(change, error, !m_state.showCancel && !error);
}

void CallSheetWalkStore::landSheetChange(SheetChange change, const std::optional<QString> &error, bool done)
{
    change.ledgerTo = ledger().answered.size();
    change.holdingsTo = m_standIn.requestsTo(kHolding).size();
    // Held past its step: judged by what the stand-in holds alone.
    if (step() == change.step) {
        if (error)
            change.shown = shownFromErrorText(error);
        else if (done)
            change.shown = ShownOutcome::success();
    }
    m_sheetChanges.push_back(change);
}

void CallSheetWalkStore::checkSheetChanges(WalkChecks &checks)
{
    for (SheetChange &change : m_sheetChanges) {
        if (change.checked)
            continue;
        change.checked = true;
        const QString what = (change.cancel ? QStringLiteral("sheet cancel") : QStringLiteral("sheet activation"))
                             + QStringLiteral(" of step %1").arg(change.step);
        bool made = false;
        for (std::size_t i = change.ledgerFrom; i < change.ledgerTo; ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            made = made
                || (a.status >= 200 && a.status < 300 && a.path == (change.cancel ? kCancel : kActivate)
                    && a.body.value("p_call_sheet_id").toString().toLower() == lower(change.sheet));
        }
        const QJsonObject *row = rowWithId(m_documents->callSheets, lower(change.sheet));
        const QString status = row ? row->value("status").toString() : QString();
        if (!change.cancel)
            checkDeliveredOnce(change, what, checks);
        if (change.shown.kind == ShownOutcome::Kind::success)
            checks.expect(WalkRule::shownIsTrue,
                          change.cancel ? status == QLatin1String("cancelled") : status != QLatin1String("draft"),
                          what + QStringLiteral(" shown saved, and the stand-in's status is \"%1\"").arg(status));
        else if (change.shown.kind == ShownOutcome::Kind::failure && !change.cancel && made)
            // The sheet went live: what failed is a member's delivery into
            // their Orvo ID, said while the others still go out.
            checks.expect(WalkRule::shownIsTrue, !everyHoldingDelivered(change),
                          what + QStringLiteral(" made the sheet live and delivered every linked member, and shown ")
                              + QStringLiteral("failure: ") + change.shown.text);
        else if (change.shown.kind == ShownOutcome::Kind::failure)
            checks.expect(WalkRule::shownIsTrue, !made, what + QStringLiteral(" applied, and shown failure: ") + change.shown.text);
    }
}

bool CallSheetWalkStore::everyHoldingDelivered(const SheetChange &change) const
{
    QSet<QString> delivered;
    qsizetype made = 0;
    for (std::size_t i = change.ledgerFrom; i < change.ledgerTo; ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (a.path == kHolding && a.status >= 200 && a.status < 300) {
            delivered.insert(a.body.value("p_join_id").toString().toLower());
            ++made;
        }
    }
    if (made < change.holdingsTo - change.holdingsFrom)
        return false;
    return std::all_of(m_documents->recipients.cbegin(), m_documents->recipients.cend(), [&](const QJsonObject &row) {
        return row.value("call_sheet_id").toString().toLower() != lower(change.sheet)
            || row.value("status").toString() != QLatin1String("active") || row.value("member_id").toString().isEmpty()
            || delivered.contains(row.value("id").toString().toLower());
    });
}

void CallSheetWalkStore::checkDeliveredOnce(const SheetChange &change, const QString &what, WalkChecks &checks)
{
    // Once: while the activation ran, a crew row of its sheet got its holding
    // once per change of that sheet made meanwhile (the activation itself, a
    // crew write landing); a second delivery with nothing made between is a
    // member's Orvo ID told the same sheet twice. A write whose answer a fault
    // held or lost, or whose answer came back to the console only after a
    // delivery of the sheet's crew began, may have been out as that delivery
    // began, which then cannot tell whether it carried it: its own delivery
    // after its answer is owed.
    QSet<QString> rows;
    for (const QJsonObject &row : m_documents->recipients) {
        if (row.value("call_sheet_id").toString().toLower() == lower(change.sheet))
            rows.insert(row.value("id").toString().toLower());
    }
    const auto namesTheSheet = [&](const QJsonObject &body) {
        const QString text = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)).toLower();
        return text.contains(lower(change.sheet))
            || std::any_of(rows.cbegin(), rows.cend(), [&](const QString &row) { return text.contains(row); });
    };
    const auto faulted = [&](quint64 id) {
        return std::find(ledger().faulted.cbegin(), ledger().faulted.cend(), id) != ledger().faulted.cend();
    };
    const QList<localbackend::HttpRequest> holdings = m_standIn.requestsTo(kHolding);
    const auto deliveryBeganBeforeItsAnswer = [&](const WalkLedger::Answered &write) {
        // The console's first answer of that path after the write arrived:
        // a delivery the stand-in received between the two began before it.
        const auto held = std::find_if(m_answersHeld.cbegin(), m_answersHeld.cend(), [&](const AnswerHeld &answer) {
            return answer.path == write.path && answer.lastReceived >= write.id;
        });
        return held != m_answersHeld.cend()
            && std::any_of(holdings.cbegin(), holdings.cend(), [&](const localbackend::HttpRequest &delivery) {
                   const QString row =
                       QJsonDocument::fromJson(delivery.body).object().value("p_join_id").toString().toLower();
                   return delivery.id > write.id && delivery.id <= held->lastReceived && rows.contains(row);
               });
    };
    QSet<QString> deliveredSinceAChange;
    int owed = 0;
    QHash<QString, int> repeatsOwed;
    for (std::size_t i = change.ledgerFrom; i < change.ledgerTo; ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (a.status < 200 || a.status >= 300)
            continue;
        if (a.path != kHolding) {
            if (namesTheSheet(a.body)) {
                deliveredSinceAChange.clear();
                owed += faulted(a.id) || deliveryBeganBeforeItsAnswer(a) ? 1 : 0;
            }
            continue;
        }
        const QString row = a.body.value("p_join_id").toString().toLower();
        if (!rows.contains(row))
            continue;
        if (deliveredSinceAChange.contains(row) && repeatsOwed.value(row) < owed) {
            repeatsOwed[row] += 1;
            continue;
        }
        checks.expect(WalkRule::once, !deliveredSinceAChange.contains(row),
                      what
                          + QStringLiteral(" delivered crew row %1's holding twice with no change of the sheet between")
                                .arg(row));
        deliveredSinceAChange.insert(row);
    }
}

} // namespace orvo::test::callsheet_walk
