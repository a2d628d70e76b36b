// The layout store against the stand-in: loads with and without the safe
// copy, saves that cannot be sent, refusals, a server that moved meanwhile
// and a workspace left while a save was out; widgets this console cannot
// show saved as they came.
#include "overview/OverviewFixture.h"

#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "overview/edit/OverviewEditSession.h"

#include <QFileInfo>

namespace orvo::test {
namespace {

// The two names serve both as fault targets and as keys for looking up requests. Counting kSet
// requests shows how often a save was sent, while serverWrites() shows how many took effect;
// several tests need the two numbers apart.
const QString kSet = QString::fromLatin1(OverviewLayoutService::kSetProcedure);
const QString kGet = QString::fromLatin1(OverviewLayoutService::kGetProcedure);

// Builds an answer with status 500 and a JSON error body. Callers add persistent() when the
// failure has to outlast one request; without it, a later read can still get through, which some
// tests depend on.
localbackend::Fault serverError()
{
    return localbackend::Fault::respond(localbackend::HttpResponse::json(
        500, QJsonObject{{"code", "XX000"}, {"message", "Failed for the test."}}));
}

// Every procedure fails with a server error until the faults are cleared.
void goOffline(StandIn &standIn)
{
    // The prefix covers the save as well as the read that checks it. With both failing, the store
    // cannot learn whether the save landed, and that is what makes it keep a pending copy.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/rpc/")), serverError().persistent());
}

// Back online: the faults go, and the session recovers from the lost answer.
void goOnline(StandIn &standIn, AppState &app)
{
    // The faults are cleared before recovery is awaited, since recovery would otherwise run
    // against procedures that still fail.
    standIn.clearFaults();
    if (app.sessionGate() == TovelSessionGate::recovering)
        await(app.handleRecovered(), kStandInFinishes);
    // A fatal assertion needs a function that returns void, which is why this helper gives no
    // result back.
    ASSERT_EQ(app.sessionGate(), TovelSessionGate::open);
}

// A time without milliseconds, so that a copy written to disk and read back can be compared for
// equality without depending on how fractions of a second are stored.
QDateTime wholeSecondNow()
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

// Keeps the widgets' order, so comparing against a list checks the arrangement and not just which
// types are present.
QStringList typesOf(const OverviewLayoutDocument &document)
{
    QStringList types;
    for (const OverviewLayoutWidget &widget : document.widgets)
        types.append(widget.type);
    return types;
}

// Covers the state before and after the first successful load: the layout is shown, no error is
// set, and the copy on disk equals what is shown with nothing left to send.
TEST_F(OverviewLayoutTest, FirstLoadAdoptsTheServersLayoutAndKeepsAPrivateCopy)
{
    EXPECT_FALSE(store->hasLayout());
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(store->hasLayout());
    EXPECT_EQ(typesOf(store->layoutDocument()),
              (QStringList{"utility.worldClocks", "utility.seasonCalendar", "events.rsvp"}));
    ASSERT_TRUE(store->layoutDocument().desk);
    EXPECT_EQ(store->layoutDocument().desk->cards, (QStringList{"events", "work_calendar"}));
    EXPECT_EQ(store->widgetInstances().size(), 3);
    EXPECT_EQ(store->layoutError(), std::nullopt);

    const std::optional<OverviewLayoutSafe> kept = copy();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->pendingSync);
    EXPECT_EQ(kept->document, store->layoutDocument());
    EXPECT_EQ(QFileInfo(copyPath()).fileName().size(), 78);
    // Owner flags are left out of this mask because they differ below: the folder needs the
    // execute bit to be entered, while the file must not have it.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions file = QFileInfo(copyPath()).permissions();
    EXPECT_TRUE(file.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(file & (others | QFileDevice::ExeOwner));
    const QFileDevice::Permissions dir = QFileInfo(folder()).permissions();
    EXPECT_TRUE(dir.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    EXPECT_FALSE(dir & others);
}

// Two failed loads under one persistent fault. The first has nothing to fall back on; the second
// runs after a copy was adopted and must leave that layout on screen while still reporting the
// error.
TEST_F(OverviewLayoutTest, UnreadableServerFallsBackToTheCopyWithTheBanner)
{
    // Without a copy the load fails and nothing is adopted.
    standIn.addFault(StandIn::rpcMatch(kGet), serverError().persistent());
    EXPECT_FALSE(loaded());
    EXPECT_FALSE(store->hasLayout());
    EXPECT_EQ(store->layoutError(), QString::fromUtf8(OverviewLayoutState::kLoadFailedText));

    OverviewLayoutSafe safe;
    safe.document = arranged();
    safe.savedAt = wholeSecondNow();
    writeCopy(safe);
    // Adopting the copy is a step of its own before the load, so the layout is already visible
    // when the read fails.
    store->adoptSafeCopy();
    EXPECT_EQ(store->layoutDocument(), safe.document);
    EXPECT_FALSE(loaded());
    EXPECT_TRUE(store->hasLayout());
    EXPECT_EQ(store->layoutDocument(), safe.document);
    EXPECT_EQ(store->layoutError(), QString::fromUtf8(OverviewLayoutState::kLoadFailedText));
    EXPECT_EQ(copy(), safe) << "the copy is left as it was";
}

// Follows a pending copy through a restart. The server still holds the layout the copy was based
// on, so the next load may send it; compare the test where the server has moved.
TEST_F(OverviewLayoutTest, OfflineSaveStaysPendingAndIsSentOnTheNextLoad)
{
    ASSERT_TRUE(loaded());
    const OverviewLayoutDocument starter = store->layoutDocument();
    const OverviewLayoutDocument mine = arranged();
    // Offline: the save's answer and the check that follows both fail.
    goOffline(standIn);
    EXPECT_FALSE(saved(mine));
    EXPECT_EQ(serverWrites(), 0);
    // The save returns false, yet this is not reported as a save error: the arrangement is kept
    // locally and a notice says so.
    EXPECT_EQ(store->saveError(), std::nullopt);
    EXPECT_EQ(store->layoutNotice(), QString::fromUtf8(OverviewLayoutState::kKeptLocallyText));
    std::optional<OverviewLayoutSafe> kept = copy();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->pendingSync);
    EXPECT_EQ(kept->document, mine);
    // The base records what the edit started from. A later load compares it with the server's
    // layout to decide whether sending the copy would overwrite someone else's change.
    EXPECT_EQ(kept->base, starter);

    goOnline(standIn, session->appState());
    // A fresh store has no layout in memory, so whatever it shows next must come from the copy.
    store = makeStore();
    store->adoptSafeCopy();
    EXPECT_EQ(store->layoutDocument(), mine) << "the field shows the pending arrangement at once";
    ASSERT_TRUE(loaded());
    // Two requests but one write: the first was the offline attempt that failed, the second was
    // sent by this load.
    EXPECT_EQ(standIn.rpcRequests(kSet).size(), 2);
    EXPECT_EQ(serverWrites(), 1);
    EXPECT_EQ(serverLayout(), mine);
    EXPECT_EQ(store->layoutDocument(), mine);
    EXPECT_EQ(store->layoutNotice(), std::nullopt);
    kept = copy();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->pendingSync);
}

// The fault hits just the save, so the check that follows can read the server. It finds the old
// layout there, which settles that the save did not land, and the copy returns to its earlier
// state instead of staying pending.
TEST_F(OverviewLayoutTest, LostAnswerTheCheckFindsMissingIsAFailureWithNothingPending)
{
    ASSERT_TRUE(loaded());
    const std::optional<OverviewLayoutSafe> before = copy();
    standIn.addFault(StandIn::rpcMatch(kSet), serverError());
    EXPECT_FALSE(saved(arranged()));
    EXPECT_EQ(store->saveError(), QString::fromUtf8(OverviewLayoutState::kSaveFailedText));
    EXPECT_EQ(copy(), before);
    EXPECT_EQ(serverWrites(), 0);
}

// A refusal is a definite answer, unlike a lost one, so nothing is kept for later. The new store's
// load proves it: the request count stays at the one refused attempt.
TEST_F(OverviewLayoutTest, RefusedSaveKeepsNothingPending)
{
    ASSERT_TRUE(loaded());
    const std::optional<OverviewLayoutSafe> before = copy();
    data->canWrite = false;
    EXPECT_FALSE(saved(arranged()));
    ASSERT_TRUE(store->saveError());
    // Compares the start alone, since further text may follow the fixed sentence.
    EXPECT_TRUE(store->saveError()->startsWith(QString::fromUtf8(OverviewLayoutState::kSaveFailedText)));
    EXPECT_EQ(copy(), before) << "the copy is as it was before the save";

    data->canWrite = true;
    store = makeStore();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(standIn.rpcRequests(kSet).size(), 1) << "a refused save is never sent again";
    EXPECT_EQ(serverWrites(), 0);
}

// The copy's base is the starter layout, but the server now holds a third arrangement equal to
// neither base nor copy. The load therefore takes the server's layout, clears the pending mark and
// tells the user.
TEST_F(OverviewLayoutTest, ServerThatMovedMeanwhileWinsOverThePendingCopy)
{
    ASSERT_TRUE(loaded());
    goOffline(standIn);
    EXPECT_FALSE(saved(arranged()));
    ASSERT_TRUE(copy()->pendingSync);
    goOnline(standIn, session->appState());

    // Another device saved its own arrangement meanwhile.
    const OverviewLayoutDocument elsewhere = arranged("utility.seasonCalendar", 5);
    setServerLayout(elsewhere);
    store = makeStore();
    ASSERT_TRUE(loaded());
    // The one request counted here is the earlier offline attempt.
    EXPECT_EQ(standIn.rpcRequests(kSet).size(), 1) << "the pending copy is not sent";
    EXPECT_EQ(serverLayout(), elsewhere);
    EXPECT_EQ(store->layoutDocument(), elsewhere);
    EXPECT_EQ(store->layoutNotice(), QString::fromUtf8(OverviewLayoutState::kServerMovedText));
    ASSERT_TRUE(copy());
    EXPECT_FALSE(copy()->pendingSync);
    EXPECT_EQ(copy()->document, elsewhere);
}

// The server differs from the copy's base but equals the copy's own document. That counts as a
// save already done, not as a server that moved, so there is no request and no notice, and the
// pending mark is cleared.
TEST_F(OverviewLayoutTest, PendingCopyTheServerAlreadyHoldsIsNotSentAgain)
{
    ASSERT_TRUE(loaded());
    const OverviewLayoutDocument mine = arranged();
    OverviewLayoutSafe safe;
    safe.document = mine;
    safe.pendingSync = true;
    safe.savedAt = wholeSecondNow();
    safe.base = store->layoutDocument();
    writeCopy(safe);
    // The save landed; only its answer was lost.
    setServerLayout(mine);
    store = makeStore();
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(standIn.rpcRequests(kSet).isEmpty());
    EXPECT_EQ(store->layoutDocument(), mine);
    EXPECT_EQ(store->layoutNotice(), std::nullopt);
    EXPECT_FALSE(copy()->pendingSync);
}

// Both pending marks are set, and the reset takes precedence: no save request goes out. Which
// reset procedure is called depends on whether the copy's document has a desk.
TEST_F(OverviewLayoutTest, PendingResetIsReplayedBeforeAPendingSave)
{
    ASSERT_TRUE(loaded());
    struct Row
    {
        const char *name;
        bool withDesk;
        const char *procedure;
    };
    const QList<Row> rows{{"with a desk", true, OverviewLayoutService::kResetDeskProcedure},
                          {"without a desk", false, OverviewLayoutService::kResetLayoutProcedure}};
    for (const Row &row : rows) {
        OverviewLayoutSafe safe;
        safe.document = row.withDesk ? arranged() : overviewWidgetsToDocument({}, std::nullopt);
        safe.pendingSync = true;
        safe.pendingReset = true;
        safe.savedAt = wholeSecondNow();
        writeCopy(safe);
        // Requests from the previous row are dropped so that each row's count of one stands for
        // its own load.
        standIn.clearRequests();
        ASSERT_TRUE(loaded()) << row.name;
        EXPECT_EQ(standIn.rpcRequests(QString::fromLatin1(row.procedure)).size(), 1) << row.name;
        EXPECT_TRUE(standIn.rpcRequests(kSet).isEmpty()) << row.name;
        EXPECT_EQ(store->layoutDocument().desk.has_value(), row.withDesk) << row.name;
        EXPECT_FALSE(copy()->pendingReset) << row.name;
    }
}

TEST_F(OverviewLayoutTest, ResetAdoptsTheStarterLayout)
{
    // Starts from an arrangement with one widget, so that the return to the three starter widgets
    // is a visible change.
    setServerLayout(arranged());
    ASSERT_TRUE(loaded());
    ASSERT_EQ(typesOf(store->layoutDocument()), QStringList{"utility.worldClocks"});
    EXPECT_TRUE(await(store->resetLayout(), kStandInFinishes));
    EXPECT_EQ(typesOf(store->layoutDocument()),
              (QStringList{"utility.worldClocks", "utility.seasonCalendar", "events.rsvp"}));
    EXPECT_EQ(copy()->document, store->layoutDocument());

    data->canWrite = false;
    // Taken after the successful reset, so the comparison below concerns the refused one alone.
    const OverviewLayoutSafe before = *copy();
    EXPECT_FALSE(await(store->resetLayout(), kStandInFinishes));
    ASSERT_TRUE(store->saveError());
    EXPECT_TRUE(store->saveError()->startsWith(QString::fromUtf8(OverviewLayoutState::kResetFailedText)));
    EXPECT_EQ(copy(), before) << "a failed reset leaves the copy as it was";
}

// A read held while a newer load showed another console's layout answers
// last, the copy unreadable meanwhile: its older layout is not written into
// the copy, which the next load adopts at once (and keeps when the server
// cannot be read).
TEST_F(OverviewLayoutTest, ALateReadNeverPutsItsOlderLayoutIntoTheCopy)
{
    ASSERT_TRUE(loaded());
    // Replaces the copy with bytes that do not parse as a layout, so a load finds a file but no
    // usable copy.
    const auto damageCopy = [this] {
        QFile file(copyPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("\x01not a layout");
    };
    damageCopy();
    standIn.addFault(StandIn::rpcMatch(kGet), localbackend::Fault::holdAnswer());
    // The load is started without waiting for it. The state is shared because both the running
    // load and the wait further down need it.
    auto older = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(store->loadLayout(), older);
    ASSERT_TRUE(standIn.waitForSuspended());

    const OverviewLayoutDocument elsewhere = arranged("utility.seasonCalendar", 5);
    setServerLayout(elsewhere);
    ASSERT_TRUE(loaded());
    ASSERT_EQ(store->layoutDocument(), elsewhere);
    // The newer load has just written a good copy. Damaging it again means the late read finds no
    // readable copy to compare itself with.
    damageCopy();
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([older] { return older->done; }, kStandInFinishes));
    EXPECT_EQ(store->layoutDocument(), elsewhere);

    // Adopting shows whatever layout the copy holds, so an older layout written by the late read
    // would appear here.
    store->adoptSafeCopy();
    EXPECT_EQ(store->layoutDocument(), elsewhere) << "the copy holds the older read's layout";
    standIn.addFault(StandIn::rpcMatch(kGet), serverError());
    EXPECT_FALSE(loaded());
    EXPECT_EQ(store->layoutDocument(), elsewhere);
}

// A read held while a newer load settled the unsent copy (the other console
// had moved the layout, so the copy was set aside) answers last with the
// layout the copy was made from: the set-aside copy is not sent over the
// other console's arrangement.
TEST_F(OverviewLayoutTest, ALateReadNeverSendsACopyANewerLoadSetAside)
{
    ASSERT_TRUE(loaded());
    goOffline(standIn);
    EXPECT_FALSE(saved(arranged()));
    ASSERT_TRUE(copy()->pendingSync);
    goOnline(standIn, session->appState());
    // The baseline already includes the failed offline attempt; what matters below is that the
    // number does not grow.
    const qsizetype sends = standIn.rpcRequests(kSet).size();

    standIn.addFault(StandIn::rpcMatch(kGet), localbackend::Fault::holdAnswer());
    auto older = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(store->loadLayout(), older);
    ASSERT_TRUE(standIn.waitForSuspended());
    const OverviewLayoutDocument elsewhere = arranged("utility.seasonCalendar", 5);
    setServerLayout(elsewhere);
    ASSERT_TRUE(loaded());
    ASSERT_EQ(store->layoutNotice(), QString::fromUtf8(OverviewLayoutState::kServerMovedText));

    // The late answer equals the copy's base, which taken alone would permit sending the copy. The
    // newer load has already settled it, and that decision must stand.
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([older] { return older->done; }, kStandInFinishes));
    EXPECT_EQ(standIn.rpcRequests(kSet).size(), sends) << "the set-aside copy was sent";
    EXPECT_EQ(serverLayout(), elsewhere);
    EXPECT_EQ(store->layoutDocument(), elsewhere);
    ASSERT_TRUE(copy());
    EXPECT_EQ(copy()->document, elsewhere);
    EXPECT_FALSE(copy()->pendingSync);
}

// Signing out while a save is in flight must make its late answer harmless: layout, generation,
// error and notice all stay as they were before the save.
TEST_F(OverviewLayoutTest, SaveWhoseWorkspaceWasLeftWritesNoCopyAndShowsNothing)
{
    ASSERT_TRUE(loaded());
    const OverviewLayoutDocument starter = store->layoutDocument();
    const quint64 generation = store->generation();
    standIn.suspendNext(kSet);
    auto running = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(store->saveLayout(arranged()), running);
    ASSERT_TRUE(standIn.waitForSuspended());
    // The copy is marked pending before the answer arrives, so an interrupted save leaves a record
    // that a later load can settle.
    ASSERT_TRUE(copy()->pendingSync);
    await(session->appState().signOut(), kStandInFinishes);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([running] { return running->done; }, kStandInFinishes));
    EXPECT_EQ(store->layoutDocument(), starter);
    EXPECT_EQ(store->generation(), generation);
    EXPECT_EQ(store->saveError(), std::nullopt);
    EXPECT_EQ(store->layoutNotice(), std::nullopt);
    ASSERT_TRUE(copy());
    EXPECT_TRUE(copy()->pendingSync) << "no copy is written once the workspace is left";
}

// A newer console's widgets (a type this one does not know, a size it does
// not know) go back to the server as they came, region and offset text
// included, when this one saves an edit.
TEST_F(OverviewLayoutTest, WidgetsThisConsoleCannotShowAreSavedAsTheyCame)
{
    OverviewLayoutDocument server = arranged();
    // The config values are chosen to show any rewriting: "+7" would lose its sign if turned into
    // a number, and the ampersand would change if escaped.
    const OverviewLayoutWidget future{QUuid::createUuid(), QStringLiteral("future.boardroom"), QStringLiteral("xl"), 1,
                                      QStringLiteral("ceiling"),
                                      {{QStringLiteral("unit_offset"), QStringLiteral("+7")},
                                       {QStringLiteral("mood"), QStringLiteral("calm & bright")}}};
    // The type is a known one, as the starter layout shows it too, so this widget is held back for
    // its size alone.
    const OverviewLayoutWidget oddSize{QUuid::createUuid(), QStringLiteral("events.rsvp"), QStringLiteral("XXL"), 2,
                                       std::nullopt, {}};
    server.widgets.append(future);
    server.widgets.append(oddSize);
    setServerLayout(server);
    ASSERT_TRUE(loaded());
    // Three widgets are on the server, but just the one from arranged() can be shown.
    EXPECT_EQ(store->widgetInstances().size(), 1);

    QSet<QString> editable;
    for (const OverviewWidgetDefinition &definition : overviewWidgetCatalog())
        editable.insert(definition.typeID);
    // This local session hides the fixture's member of the same name for the rest of the test.
    OverviewEditSession session;
    session.adoptLoaded(store->widgetInstances(), store->layoutDocument(), editable);
    // The edit session sets aside the two widgets it cannot show and must put them back when it
    // makes the document to save.
    EXPECT_EQ(session.withheldCount(), 2);
    ASSERT_TRUE(saved(session.makeDocument()));
    const std::optional<OverviewLayoutDocument> kept = serverLayout();
    ASSERT_TRUE(kept);
    int found = 0;
    for (const OverviewLayoutWidget &widget : kept->widgets) {
        for (const OverviewLayoutWidget &came : {future, oddSize}) {
            // Widgets are matched by instance id, so the test does not depend on where the saved
            // document places them.
            if (widget.instance != came.instance)
                continue;
            ++found;
            EXPECT_EQ(widget.type, came.type);
            EXPECT_EQ(widget.size, came.size);
            EXPECT_EQ(widget.region, came.region);
            EXPECT_EQ(widget.config, came.config);
        }
    }
    // Without this count the loop would pass even if both widgets had been dropped, as no
    // comparison would run. The total of three then rules out duplicates.
    EXPECT_EQ(found, 2);
    EXPECT_EQ(kept->widgets.size(), 3);
}

} // namespace
} // namespace orvo::test
