// The desk store's session, lists and gates: opening, paging, the order
// restart, the loans walk, held work, a paused session and failures.
#include "samples/state/SamplesDeskFixture.h"

#include "backend/TovelSessionPausedError.h"
#include "localbackend/Fault.h"

#include <QJsonDocument>

#include <QSet>

namespace orvo::test {
namespace {

using localbackend::Fault;

const QString kStockList = QStringLiteral("orvo_sample_list_stock_ordered");
const QString kRequestList = QStringLiteral("orvo_sample_list_tenant_requests");

// The counts are the demo's. Stock shows one page of 50 with a cursor for more, since a full read
// elsewhere here finds 300 units; the 15 requests fit in one page.
TEST_F(SamplesDeskFixture, OpeningTheDemoSupplierLoadsItsInventoryRequestsAndLoans)
{
    open();
    EXPECT_EQ(desk->session(), SamplesSession::ready());
    ASSERT_EQ(desk->stock().kind(), SamplesState::StockLoad::Case::loaded);
    EXPECT_EQ(desk->stock().value()->size(), 50);
    EXPECT_TRUE(desk->stockMore());
    ASSERT_EQ(desk->requests().kind(), SamplesState::RequestsLoad::Case::loaded);
    EXPECT_EQ(desk->requests().value()->size(), 15);
    ASSERT_EQ(desk->loans().kind(), SamplesState::LoansLoad::Case::loaded);
    EXPECT_EQ(desk->loans().value()->size(), 6);
    EXPECT_FALSE(desk->loansPartial());
    EXPECT_TRUE(desk->liveOpen());
    EXPECT_FALSE(desk->notice());
}

// One way an opening can go, with the state expected afterwards. The requests and live fields tell
// a desk that stopped altogether from one that carried on with a single list missing.
struct OpeningCase
{
    const char *name;
    std::function<void(StandIn &, SamplesState &)> arrange;
    SamplesSession session;
    SamplesState::StockLoad::Case stock;
    bool requestsRead;
    bool live;
    // Empty means that no notice is expected, as when Samples is switched off.
    std::optional<SamplesRetry> noticeRetry;
};

TEST_F(SamplesDeskFixture, OpeningStopsOnlyWhereTheDeskCannotWork)
{
    const QList<OpeningCase> cases{
        {"not installed",
         [](StandIn &standIn, SamplesState &) {
             // The missing function ends the opening at the stock list: the session fails and the
             // requests are not read. A 503 on the same list, in the next case, fails the stock
             // alone and leaves the session ready.
             standIn.addFault(StandIn::rpcMatch(kStockList),
                                Fault::status(404, R"({"code":"PGRST202","message":"Could not find the function"})"));
         },
         SamplesSession::failed(QStringLiteral("samples_not_installed")), SamplesState::StockLoad::Case::failed,
         false, false, SamplesRetry::session},
        {"stock unreachable",
         [](StandIn &standIn, SamplesState &) {
             standIn.addFault(StandIn::rpcMatch(kStockList), Fault::status(503).persistent());
         },
         SamplesSession::ready(), SamplesState::StockLoad::Case::failed, true, true, SamplesRetry::stock},
        {"samples switched off", [](StandIn &, SamplesState &desk) { desk.setModuleEnabled(false); },
         SamplesSession::ready(), SamplesState::StockLoad::Case::idle, true, true, std::nullopt},
        {"session over",
         [](StandIn &, SamplesState &) { ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none); },
         SamplesSession::expired(), SamplesState::StockLoad::Case::idle, false, false, SamplesRetry::session},
    };
    for (const OpeningCase &c : cases) {
        SCOPED_TRACE(c.name);
        remake();
        // Faults, recorded requests and the guard's session state outlive the desk, so remaking it
        // does not reset them. They are put back before arrange runs; done later, this would undo
        // what the case sets up.
        standIn.clearFaults();
        standIn.clearRequests();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        c.arrange(standIn, *desk);
        await(desk->openSession(), kStandInFinishes);
        EXPECT_EQ(desk->session(), c.session);
        EXPECT_EQ(desk->stock().kind(), c.stock);
        EXPECT_EQ(!standIn.rpcRequests(kRequestList).isEmpty(), c.requestsRead);
        EXPECT_EQ(desk->liveOpen(), c.live);
        EXPECT_EQ(desk->notice() ? desk->notice()->retry : std::nullopt, c.noticeRetry);
    }
}

TEST_F(SamplesDeskFixture, MoreAppendsOncePerCursorAndAFirstPageSupersedesIt)
{
    open();
    // Holds the next stock request open, which keeps the first more in flight while the second is
    // asked for.
    standIn.suspendNext(kStockList);
    QCoro::Task<void> more = desk->loadStock(false, true);
    ASSERT_TRUE(standIn.waitForSuspended(1));
    await(desk->loadStock(false, true), kStandInFinishes);
    // The two are the first page read by the opening and the held more. The second more returns
    // without a request of its own.
    EXPECT_EQ(standIn.rpcRequests(kStockList).size(), 2) << "a second more while one runs is not sent";
    standIn.releaseSuspended();
    await(std::move(more), kStandInFinishes);
    // Distinct ids are counted beside the row count: 100 of each means that the second page was
    // appended once and repeats no unit of the first.
    QSet<QUuid> units;
    for (const SamplesStockUnit &row : *desk->stock().value())
        units.insert(row.unitId);
    EXPECT_EQ(units.size(), 100);
    EXPECT_EQ(desk->stock().value()->size(), 100);

    // A first page read while a more is out: the more's page is dropped.
    standIn.suspendNext(kStockList);
    QCoro::Task<void> late = desk->loadStock(false, true);
    ASSERT_TRUE(standIn.waitForSuspended(1));
    await(desk->loadStock(true, true), kStandInFinishes);
    standIn.releaseSuspended();
    await(std::move(late), kStandInFinishes);
    // The late page was read against the list that the first page has replaced. Appending it would
    // give 100 rows here, not 50.
    EXPECT_EQ(desk->stock().value()->size(), 50);
}

// The pictures a page asks for: a further page only its new pieces', a
// first page every piece's again (an image changed elsewhere shows).
TEST_F(SamplesDeskFixture, AFurtherPageReadsOnlyThePicturesOfThePiecesItBrings)
{
    const QString head = QStringLiteral("orvo_sample_read_catalogue_image");
    // Lists the pieces in the order their pictures were asked for, repeats included. Ids are
    // lowered to match lowerUuidText, or equal ids could compare as different.
    const auto piecesAsked = [&] {
        QList<QString> asked;
        for (const localbackend::HttpRequest &sent : standIn.rpcRequests(head))
            asked.append(QJsonDocument::fromJson(sent.body).object().value("p_piece").toString().toLower());
        return asked;
    };
    open();
    QSet<QString> shownPieces;
    for (const SamplesStockUnit &row : *desk->stock().value())
        shownPieces.insert(lowerUuidText(row.pieceId));
    // Awaiting the stock read does not cover the picture reads, so the test waits until as many
    // have been sent as there are pieces shown.
    ASSERT_TRUE(waitUntil([&] { return piecesAsked().size() >= shownPieces.size(); }, kStandInFinishes));
    // Lets queued work run before the record is cleared; a picture read still pending could
    // otherwise be counted with the next page's.
    QCoreApplication::processEvents();

    standIn.clearRequests();
    await(desk->loadStock(false, true), kStandInFinishes);
    QSet<QString> brought;
    // The first 50 rows are the page already shown. A piece can be on both pages through different
    // units, and such a piece is not expected to be asked for again.
    for (const SamplesStockUnit &row : desk->stock().value()->mid(50))
        if (!shownPieces.contains(lowerUuidText(row.pieceId)))
            brought.insert(lowerUuidText(row.pieceId));
    // With no new piece the wait below would end at once, as 0 >= 0, and the comparison would
    // prove nothing.
    ASSERT_FALSE(brought.isEmpty()) << "the demo's second page brings new pieces";
    ASSERT_TRUE(waitUntil([&] { return piecesAsked().size() >= brought.size(); }, kStandInFinishes));
    const QList<QString> asked = piecesAsked();
    EXPECT_EQ(QSet<QString>(asked.cbegin(), asked.cend()), brought);
    // The sets above hide repeats, so the count is compared too.
    EXPECT_EQ(asked.size(), brought.size()) << "each new piece once";

    standIn.clearRequests();
    await(desk->loadStock(true, true), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return piecesAsked().size() >= shownPieces.size(); }, kStandInFinishes));
    const QList<QString> again = piecesAsked();
    EXPECT_EQ(QSet<QString>(again.cbegin(), again.cend()), shownPieces);
}

TEST_F(SamplesDeskFixture, AChangedOrderRestartsFromTheFirstPageOnce)
{
    open();
    standIn.clearRequests();
    // Refuses one request. The restart that follows is answered normally.
    standIn.addFault(StandIn::rpcMatch(kStockList), Fault::status(409, refusalBody("order_changed")));
    await(desk->loadStock(false, true), kStandInFinishes);
    const QList<localbackend::HttpRequest> sent = standIn.rpcRequests(kStockList);
    ASSERT_EQ(sent.size(), 2) << "the refused more, then one first page";
    const QJsonObject more = QJsonDocument::fromJson(sent.at(0).body).object();
    const QJsonObject restart = QJsonDocument::fromJson(sent.at(1).body).object();
    EXPECT_FALSE(more.value("p_after").isNull());
    EXPECT_FALSE(more.value("p_order_signature").isNull());
    // Cursor and signature belong to the order that has gone, so the restart sends both as null;
    // carrying either over would ask for a place in the old order.
    EXPECT_TRUE(restart.value("p_after").isNull());
    EXPECT_TRUE(restart.value("p_order_signature").isNull());
    EXPECT_EQ(desk->stock().kind(), SamplesState::StockLoad::Case::loaded);
    // The restarted page replaces the list. Appended to the rows already shown, it would make 100.
    EXPECT_EQ(desk->stock().value()->size(), 50);
    EXPECT_FALSE(desk->notice()) << "the restart shows nothing";

    // On a first page it is an ordinary failure; the rows stay, stale.
    standIn.addFault(StandIn::rpcMatch(kStockList), Fault::status(409, refusalBody("order_changed")));
    // A first page has no earlier start to fall back to, so the refusal is reported and not
    // retried. Restarting here as well could loop for as long as the order kept changing.
    await(desk->loadStock(true, true), kStandInFinishes);
    EXPECT_EQ(desk->stock().kind(), SamplesState::StockLoad::Case::stale);
    EXPECT_EQ(desk->stock().failureCode(), "order_changed");
    EXPECT_EQ(desk->stock().value()->size(), 50);
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->retry, SamplesRetry::stock);
    // Stale rows stay visible but cannot be edited until a read succeeds.
    EXPECT_FALSE(desk->canEditStock());

    // A later page that cannot be read keeps its cursor: the next more asks again.
    const std::optional<QUuid> cursor = desk->stockMore();
    standIn.addFault(StandIn::rpcMatch(kStockList), Fault::status(503));
    await(desk->loadStock(false, false), kStandInFinishes);
    // Had the failed read dropped the cursor, the list would look complete and its remaining pages
    // could not be reached.
    EXPECT_EQ(desk->stockMore(), cursor);
    EXPECT_EQ(desk->stock().failureCode(), "unreachable");
}

// The wanted depth is a minimum number of rows, met with whole pages of 50: 0 still reads one
// page, 120 reads three and returns 150, and 1000 stops at the 300 there are, with no cursor left.
TEST_F(SamplesDeskFixture, AReadOfListPagesKeepsTheDepthShownAndRestartsOnlyOnce)
{
    open();
    // No live pass reads the stock beside the reads counted here.
    desk->stopLive();
    // Returns the page to the caller and leaves the desk's own stock list out of it, so depths can
    // be tried one after another.
    const auto pages = [&](int want) { return await(desk->readListPages<SamplesStockUnit>(kStockList, want), kStandInFinishes); };
    const SamplesPage<SamplesStockUnit> first = pages(0);
    EXPECT_EQ(first.items.size(), 50);
    EXPECT_TRUE(first.nextAfter) << "the cursor after the depth read";
    EXPECT_EQ(pages(120).items.size(), 150);
    const SamplesPage<SamplesStockUnit> all = pages(1000);
    EXPECT_EQ(all.items.size(), 300);
    EXPECT_FALSE(all.nextAfter);

    // One restart: the second page refused once, then read from the start.
    standIn.clearRequests();
    // A delay of zero changes nothing in the reply. It uses up the first match, so that the 409
    // added after it falls on page 2 and not on page 1.
    standIn.addFault(StandIn::rpcMatch(kStockList), Fault::delay(std::chrono::milliseconds(0)));
    standIn.addFault(StandIn::rpcMatch(kStockList), Fault::status(409, refusalBody("order_changed")));
    EXPECT_EQ(pages(100).items.size(), 100);
    EXPECT_EQ(standIn.rpcRequests(kStockList).size(), 4) << "page 1, refused page 2, then pages 1 and 2 again";

    standIn.addFault(StandIn::rpcMatch(kStockList), Fault::delay(std::chrono::milliseconds(0)));
    // The first 409 refuses page 2 and the second refuses page 1 of the restart. The one restart
    // is then spent, so the failure reaches the caller as an exception.
    standIn.addFault(StandIn::rpcMatch(kStockList), Fault::status(409, refusalBody("order_changed")).times(2));
    try {
        pages(100);
        ADD_FAILURE() << "a second change of order ends the read";
    } catch (const SamplesFailure &failure) {
        EXPECT_EQ(failure.code(), "order_changed");
    }
    EXPECT_EQ(await(desk->readListPages<SamplesRequestSummary>(kRequestList, 0), kStandInFinishes).items.size(), 15);
}

TEST_F(SamplesDeskFixture, AWalkThatCannotReachALoanKeepsTheLoansItHadAsStale)
{
    open();
    desk->selectLoan(desk->loans().value()->first().loanId);
    // Persistent, because the walk reads more than one loan and a fault used up by the first would
    // let the others through.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_read_loan")), Fault::status(503).persistent());
    await(desk->loadLoans(true), kStandInFinishes);
    EXPECT_EQ(desk->loans().kind(), SamplesState::LoansLoad::Case::stale);
    EXPECT_EQ(desk->loans().failureCode(), "unreachable");
    EXPECT_EQ(desk->loans().value()->size(), 6);
    EXPECT_TRUE(desk->selectedLoan()) << "a failed walk leaves the selection";
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->retry, SamplesRetry::loans);
    // Stale loans are locked in the same way as stale stock.
    EXPECT_FALSE(desk->loansEditable());

    // A failed request page marks the loans with the same code.
    standIn.clearFaults();
    standIn.addFault(StandIn::rpcMatch(kRequestList), Fault::status(401).persistent());
    await(desk->loadRequests(true), kStandInFinishes);
    EXPECT_EQ(desk->requests().failureCode(), "session_expired");
    EXPECT_EQ(desk->loans().failureCode(), "session_expired");
    EXPECT_EQ(desk->session(), SamplesSession::expired());
    EXPECT_EQ(desk->notice()->retry, SamplesRetry::requests);
}

TEST_F(SamplesDeskFixture, AnOlderLoansWalkEndingLateLeavesTheNewerOne)
{
    open();
    // Stops the older walk partway, at a progress read, so that the newer one can start and finish
    // first.
    standIn.suspendNext(QStringLiteral("orvo_sample_read_request_progress"));
    QCoro::Task<void> older = desk->loadLoans(true);
    ASSERT_TRUE(standIn.waitForSuspended());
    await(desk->loadLoans(true), kStandInFinishes);
    ASSERT_EQ(desk->loans().kind(), SamplesState::LoansLoad::Case::loaded);
    // Empties the notice, so that one found at the end could only come from the older walk.
    desk->clearNotice();
    // Added after the newer walk has finished, so it meets the older one alone. That walk now
    // fails as well as ending late, and neither its rows nor its failure may replace the newer
    // result.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_read_loan")), Fault::status(503).persistent());
    standIn.releaseSuspended();
    await(std::move(older), kStandInFinishes);
    EXPECT_EQ(desk->loans().kind(), SamplesState::LoansLoad::Case::loaded);
    EXPECT_FALSE(desk->notice());
}

// A navigation request and the answer expected. The module the operator is in and the desk's own
// area are separate: the operator can be in events while the desk still holds work in requests.
struct RouteCase
{
    const char *name;
    bool busy;
    bool unsaved;
    SamplesArea area;
    std::optional<TovelModule> current;
    TovelDestination destination;
    bool allowed;
};

TEST_F(SamplesDeskFixture, HeldWorkKeepsTheOperatorInTheCurrentDeskArea)
{
    const auto samplesPage = [](const char *page) {
        return TovelDestination::subpageOf(TovelModule::samples, QString::fromLatin1(page));
    };
    // Held work refuses a route that leaves Samples or changes the desk's area. Samples without a
    // subpage keeps the area and is allowed. From events, going to loans would move the desk off
    // requests and is refused, while settings leaves the desk where it is.
    const QList<RouteCase> cases{
        {"idle desk", false, false, SamplesArea::inventory, TovelModule::samples,
         TovelDestination::moduleOnly(TovelModule::directory), true},
        {"unsaved, leaving", false, true, SamplesArea::inventory, TovelModule::samples,
         TovelDestination::moduleOnly(TovelModule::directory), false},
        {"unsaved, Samples itself", false, true, SamplesArea::inventory, TovelModule::samples,
         TovelDestination::moduleOnly(TovelModule::samples), true},
        {"unsaved, another area", false, true, SamplesArea::inventory, TovelModule::samples, samplesPage("requests"),
         false},
        {"unsaved, the current area", false, true, SamplesArea::inventory, TovelModule::samples,
         samplesPage("inventory"), true},
        {"busy, elsewhere into another area", true, false, SamplesArea::requests, TovelModule::events,
         samplesPage("loans"), false},
        {"busy, elsewhere to settings", true, false, SamplesArea::requests, TovelModule::events,
         TovelDestination::moduleOnly(TovelModule::settings), true},
    };
    for (const RouteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The desk is not opened: the gate answers from the area, the busy flag and the sheet
        // alone.
        remake();
        desk->setArea(c.area);
        desk->setBusy(c.busy);
        desk->setInventorySheetOpen(c.unsaved);
        EXPECT_EQ(desk->allowsRoute(c.destination, c.current), c.allowed);
    }
}

// A read the console's guard keeps back while the session is paused (a
// lost connection being recovered) leaves the desk's session as it was; the
// server's own "session_expired" ends it.
TEST_F(SamplesDeskFixture, APausedSessionOnlyPausesTheDesk)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        SamplesSession session;
        // Empty where the notice's detail is not checked.
        QString detail;
    };
    // Both causes put the same "session_expired" code in the notice, so the code cannot tell them
    // apart. The session left behind does, along with the guard's own sentence in the paused case.
    const QList<Case> cases{
        {"the guard, paused",
         [] { ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none); }, SamplesSession::ready(),
         TovelSessionPausedError::errorDescription()},
        {"the server",
         [&] { standIn.addFault(StandIn::rpcMatch(kRequestList), Fault::status(401).persistent()); },
         SamplesSession::expired(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        remake();
        standIn.clearFaults();
        // Set before opening, since the desk needs a good first load for its rows to turn stale
        // later.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        open();
        ASSERT_EQ(desk->requests().kind(), SamplesState::RequestsLoad::Case::loaded);
        c.arrange();
        await(desk->loadRequests(true), kStandInFinishes);
        // The guard is released before the checks, so an expired desk is the work of the failed
        // read and not of a guard still closed.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        EXPECT_EQ(desk->session(), c.session);
        EXPECT_EQ(desk->requests().kind(), SamplesState::RequestsLoad::Case::stale) << "the rows stay";
        ASSERT_TRUE(desk->notice());
        EXPECT_EQ(desk->notice()->code, "session_expired");
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(desk->notice()->detail, c.detail) << "the guard's sentence";
        }
    }
    standIn.clearFaults();

    // Recovered, the paused desk reads again without signing in.
    remake();
    open();
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    await(desk->loadRequests(true), kStandInFinishes);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    // Retries the requests alone. A desk whose session had ended would need the session retry.
    await(desk->retry(SamplesRetry::requests), kStandInFinishes);
    EXPECT_EQ(desk->requests().kind(), SamplesState::RequestsLoad::Case::loaded);
    EXPECT_TRUE(desk->canEditList(SamplesState::DeskList::requests));
}

// The store's own gate, whoever stages the move: an open inventory sheet, a
// typed search or a status filter hides rows the move is placed between.
TEST_F(SamplesDeskFixture, TheReorderGateRefusesAMoveWhileASheetIsOpenOrTheListIsFiltered)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        // Whether any move at all could be staged.
        bool staged;
    };
    const QList<Case> cases{
        {"nothing in the way", [] {}, true},
        {"an inventory sheet open", [&] { desk->setInventorySheetOpen(true); }, false},
        {"a search typed", [&] { desk->setInventorySearch(QStringLiteral("silk")); }, false},
        {"a status filter", [&] { desk->setInventoryStatus(QStringLiteral("in_stock")); }, false},
        {"a creator open", [&] { desk->openCreator(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        remake();
        open();
        ASSERT_TRUE(desk->stock().value());
        c.arrange();
        const QList<SamplesStockUnit> rows = *desk->stock().value();
        // Tries each row against each other, up to 2,500 pairs for 50 rows, because not every pair
        // need be a valid move. A false result therefore shows the gate closed for them all. After
        // the first success the || stops further calls, so one draft is made.
        bool staged = false;
        for (const SamplesStockUnit &target : rows) {
            for (const SamplesStockUnit &dragged : rows)
                staged = staged || desk->stageInventoryOrder(dragged, target, false);
        }
        EXPECT_EQ(staged, c.staged);
        // False in each case, though for different reasons: in the first it is the draft just
        // staged that closes the gate, in the others the arranged cause.
        EXPECT_EQ(desk->canReorderInventory(), false) << "a staged move or its cause closes the gate";
        EXPECT_EQ(desk->orderDraft().has_value(), c.staged);
    }
}

TEST_F(SamplesDeskFixture, FailuresLockTheDeskUntilTheirCauseIsGone)
{
    open();
    EXPECT_TRUE(desk->canEditStock());
    // Given straight to the store, with no retry to offer, as though a write had been refused.
    desk->applyFailure(SamplesFailure(QStringLiteral("tenant_read_only"), false), std::nullopt);
    EXPECT_TRUE(desk->refusedByServer());
    EXPECT_EQ(desk->notice()->title, "This supplier is read-only");
    await(desk->loadStock(true, true), kStandInFinishes);
    EXPECT_FALSE(desk->canEditStock()) << "a good read does not lift the refusal";
    // The refusal is lifted by the change from read-only to writable, so the flag is first raised
    // and then dropped.
    desk->setWorkspaceReadOnly(true);
    desk->setWorkspaceReadOnly(false);
    EXPECT_FALSE(desk->refusedByServer()) << "a workspace turned writable may write again";
    EXPECT_TRUE(desk->canEditStock());

    desk->setModuleEnabled(false);
    EXPECT_FALSE(desk->canEditList(SamplesState::DeskList::requests));
    EXPECT_TRUE(desk->loansEditable()) << "loans stay workable with Samples switched off";
    desk->setModuleEnabled(true);

    // The epoch counts changes from idle to busy. Setting busy while already busy adds nothing, so
    // two calls in a row give +1, and a release followed by a new hold gives +2.
    const quint64 epoch = desk->workEpoch();
    desk->setBusy(true);
    desk->setBusy(true);
    EXPECT_EQ(desk->workEpoch(), epoch + 1);
    desk->setBusy(false);
    desk->setBusy(true);
    EXPECT_EQ(desk->workEpoch(), epoch + 2);
    desk->setBusy(false);

    desk->applyFailure(SamplesFailure(QStringLiteral("session_expired"), true), SamplesRetry::stock);
    EXPECT_EQ(desk->session(), SamplesSession::expired());
    // An ended session locks all three lists, unlike the module switch above, which leaves loans
    // workable.
    for (const auto list : {SamplesState::DeskList::stock, SamplesState::DeskList::requests,
                            SamplesState::DeskList::loans})
        EXPECT_FALSE(desk->canEditList(list));
    EXPECT_FALSE(desk->liveOpen() && desk->session().isReady());

    // The renewal reads the desk again and clears the notice.
    await(desk->retry(SamplesRetry::session), kStandInFinishes);
    EXPECT_EQ(desk->session(), SamplesSession::ready());
    EXPECT_FALSE(desk->notice());
}

TEST_F(SamplesDeskFixture, AnOperationKeyHoldsItsAreaAndItsBodyIsSentAsSaved)
{
    // The start of the key decides which area has work pending; what follows it does not matter
    // here.
    const QList<std::pair<QString, SamplesArea>> keys{
        {QStringLiteral("create-brand:X"), SamplesArea::inventory},
        {QStringLiteral("exposure:X"), SamplesArea::inventory},
        {QStringLiteral("request:context:X"), SamplesArea::requests},
        {QStringLiteral("loss:X"), SamplesArea::loans},
    };
    for (const auto &[key, area] : keys) {
        SCOPED_TRACE(key.toStdString());
        remake();
        // The first call for a key fixes the body: names sorted, so p_a comes before p_b, and a
        // p_op added.
        const QByteArray first = desk->operationBody(key, {{QStringLiteral("p_b"), 1}, {QStringLiteral("p_a"), 2}});
        // The new value 9 is ignored and the saved bytes come back, p_op included. A retry thus
        // repeats the first operation; a rebuilt body would carry other values under the same key.
        const QByteArray again = desk->operationBody(key, {{QStringLiteral("p_b"), 9}});
        EXPECT_EQ(again, first);
        EXPECT_TRUE(first.startsWith(R"({"p_a":2,"p_b":1,"p_op":")")) << first.toStdString();
        EXPECT_EQ(desk->inventoryPending(), area == SamplesArea::inventory);
        EXPECT_EQ(desk->requestsPending(), area == SamplesArea::requests);
        EXPECT_EQ(desk->loansPending(), area == SamplesArea::loans);
        // A pending key holds the operator in Samples just as an unsaved sheet does.
        EXPECT_FALSE(desk->allowsRoute(TovelDestination::moduleOnly(TovelModule::directory), TovelModule::samples));
    }
    remake();
    // The prefix alone would suggest inventory, yet this key marks nothing as pending.
    desk->operationBody(QStringLiteral("inventory:order:X"), {});
    EXPECT_FALSE(desk->inventoryPending()) << "the reorder holds the desk through its draft, not its key";
}

} // namespace
} // namespace orvo::test
