// The operators' portrait store over the stand-in's demo workspace: loads,
// the staleness guards, saves, refresh, and the portraits that read it.
#include "settings/OperatorPortraitTestSupport.h"

#include "design/images/OperatorPortrait.h"
#include "design/sheet/SheetHost.h"
#include "localbackend/Fault.h"
#include "platform/async/CancelledError.h"

#include <QDialog>
#include <QJsonArray>
#include <QPointer>
#include <QWidget>

namespace orvo::test {
namespace {

using Kind = OperatorPortraitStore::Photo::Kind;

// Nothing here calls bind: the pair must already be in place when the fixture hands over the
// store.
TEST_F(OperatorPortraitStoreTest, TheSessionBindsItToTheSignedInOperator)
{
    EXPECT_EQ(portraits().tenant(), tenant());
    EXPECT_EQ(portraits().actor(), actor());
}

// What the read answers, and what the store holds of it.
TEST_F(OperatorPortraitStoreTest, EachAnswerLandsAsWhatItHolds)
{
    struct Case
    {
        const char *what;
        QJsonValue answer;
        Kind kind;
        QSize held;
    };
    // Twice as wide as high and above the portrait limit, so the reduced size of 240 × 120 also
    // shows that the proportions are kept. The 100 × 80 picture is below the limit and must not be
    // enlarged.
    const QString wide = QString::fromLatin1(pngBytes(QSize(1000, 500)).toBase64());
    const QString small = QString::fromLatin1(pngBytes(QSize(100, 80)).toBase64());
    const auto row = [](const QJsonValue &text) { return QJsonArray{QJsonObject{{"image_base64", text}}}; };
    // An empty list is a proper answer, that there is no photo, and lands as absent. A row whose
    // content cannot be turned into a picture lands as failed. The line break is put into
    // otherwise valid text, so it alone causes that failure. A size of 0 × 0 is that of a null
    // image.
    const std::vector<Case> cases{
        {"no rows: no photo", QJsonArray{}, Kind::absent, QSize(0, 0)},
        {"empty text", row(QString()), Kind::failed, QSize(0, 0)},
        {"text that is not base64", row(QStringLiteral("not*base64")), Kind::failed, QSize(0, 0)},
        {"base64 broken by a line break", row(wide.left(40) + QLatin1Char('\n') + wide.mid(40)), Kind::failed, QSize(0, 0)},
        {"null text", row(QJsonValue()), Kind::failed, QSize(0, 0)},
        {"bytes that are no image", row(QStringLiteral("aGVsbG8gd29ybGQ=")), Kind::failed, QSize(0, 0)},
        {"a large photo is reduced", row(wide), Kind::image, QSize(240, 120)},
        {"a small photo keeps its size", row(small), Kind::image, QSize(100, 80)},
        {"only the first row counts", QJsonArray{QJsonObject{{"image_base64", small}}, QJsonObject{{"image_base64", wide}}},
         Kind::image, QSize(100, 80)},
    };
    // One id serves all cases, so each answer must replace the entry left by the one before. That
    // is why load is forced: a known operator would not be read again.
    const QUuid id = QUuid::createUuid();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        standIn.answer(QLatin1String(OperatorPortraitStore::kReadProcedure), c.answer);
        run(portraits().load(id, true));
        ASSERT_TRUE(portraits().photos().contains(id));
        const OperatorPortraitStore::Photo photo = portraits().photos().value(id);
        EXPECT_EQ(photo.kind, c.kind);
        EXPECT_EQ(photo.image.size(), c.held);
        // The loading mark must be cleared after failed answers as well as good ones.
        EXPECT_FALSE(portraits().isLoading(id));
    }
}

// The read count is the measure here: two first loads, none for the repeats, one for the forced
// load and one after forget, four in all.
TEST_F(OperatorPortraitStoreTest, AKnownOperatorIsNotReadAgainUntilForcedOrForgotten)
{
    const QUuid colleague = demoOperator("desk/colleague/rhea");
    const QUuid nobody = QUuid::createUuid();
    run(portraits().load(colleague));
    run(portraits().load(nobody));
    EXPECT_EQ(portraits().photos().value(colleague).kind, Kind::image);
    EXPECT_EQ(portraits().photos().value(nobody).kind, Kind::absent);
    EXPECT_EQ(reads(), 2);

    // Absent is remembered as well as a photo.
    run(portraits().load(colleague));
    run(portraits().load(nobody));
    EXPECT_EQ(reads(), 2);
    run(portraits().load(nobody, true));
    EXPECT_EQ(reads(), 3);
    // Drops the entry itself, so the next load needs no force to go to the server.
    portraits().forget(nobody);
    EXPECT_FALSE(portraits().photos().contains(nobody));
    run(portraits().load(nobody));
    EXPECT_EQ(reads(), 4);
}

// The views find the store through the widget they sit in, and they start the loading themselves;
// the test never calls load.
TEST_F(OperatorPortraitStoreTest, TwentyViewsOfOneOperatorMakeOneRead)
{
    const QUuid colleague = demoOperator("desk/colleague/mina");
    QWidget host;
    // Set on the host alone; the child views are given no store of their own.
    setOperatorPortraitSource(&host, &portraits());
    QList<OperatorPortraitView *> views;
    for (int i = 0; i < 20; ++i) {
        views.append(new OperatorPortraitView(colleague, QStringLiteral("Mina Sato"), 24, &host));
        // A step of 26 keeps the 24-pixel views apart, and twenty of them take 520 pixels, inside
        // the 600 given to the host, so each one is really on screen.
        views.last()->move(i * 26, 0);
    }
    // Without an operator, and outside any host with a source: initials, nothing read.
    auto *unnamed = new OperatorPortraitView(std::nullopt, QStringLiteral("Someone"), 24, &host);
    OperatorPortraitView loose(demoOperator("desk/colleague/oskar"), QStringLiteral("Oskar Berg"), 24);
    host.resize(600, 40);
    host.show();
    loose.show();
    ASSERT_TRUE(waitUntil([&] { return portraits().photos().contains(colleague); }));
    // The twenty views were shown together, before any answer was there, so requests for an
    // operator already being read must be merged and not only those for a known one.
    EXPECT_EQ(reads(), 1);
    for (OperatorPortraitView *view : views)
        EXPECT_FALSE(view->shownPhoto().isNull());
    EXPECT_EQ(views.first()->accessibleName(), QStringLiteral("Mina Sato"));
    EXPECT_TRUE(unnamed->shownPhoto().isNull());
    EXPECT_TRUE(unnamed->accessibleName().isEmpty());
    EXPECT_TRUE(loose.shownPhoto().isNull());

    // Shown again, or redrawn: nothing more is read.
    host.hide();
    host.show();
    for (OperatorPortraitView *view : views)
        view->repaint();
    // A read that should not happen gives nothing to wait for, so the test allows some time for a
    // stray one to arrive before counting.
    pauseFor(std::chrono::milliseconds(100));
    EXPECT_EQ(reads(), 1);

    // A sheet over the host (its dialog hangs off the window) reads the same.
    QWidget window;
    auto *placed = new QWidget(&window);
    setOperatorPortraitSource(placed, &portraits());
    window.show();
    // The view is a child of the dialog and goes with it; the QPointer turns null then instead of
    // dangling.
    QPointer<OperatorPortraitView> inSheet;
    // The builder captures locals by reference and may run after this statement, so inSheet and
    // colleague are declared before the sheet and outlive it.
    SheetHost sheet(placed, nullptr, [&](QDialog &dialog) -> QWidget * {
        inSheet = new OperatorPortraitView(colleague, QStringLiteral("Mina Sato"), 48, &dialog);
        return inSheet;
    }, {});
    sheet.setRequested(true);
    ASSERT_TRUE(waitUntil([&] { return inSheet && inSheet->isVisible(); }));
    EXPECT_FALSE(inSheet->shownPhoto().isNull());
    EXPECT_EQ(reads(), 1);

    // Bound to another pair: back to initials, then read again for it.
    portraits().bind(tenant(), QUuid::createUuid());
    // Checked with no wait in between: the old pair's photo must be gone as soon as bind returns.
    EXPECT_TRUE(views.first()->shownPhoto().isNull());
    // No load is called here. The views that are still visible ask again for the new pair, and
    // together they add one read.
    ASSERT_TRUE(waitUntil([&] { return portraits().photos().contains(colleague); }));
    EXPECT_EQ(reads(), 2);
}

// Without a pair, load leaves no entry at all, not even a failed one, and refresh has nothing to
// go through.
TEST_F(OperatorPortraitStoreTest, AnUnboundStoreReadsNothing)
{
    portraits().bind(std::nullopt, std::nullopt);
    run(portraits().load(demoOperator("desk/colleague/rhea")));
    run(portraits().refresh());
    EXPECT_TRUE(portraits().photos().isEmpty());
    EXPECT_EQ(reads(), 0);
}

// Binding the same pair again must keep both the photos and the generation. Another operator in
// the same workspace is enough to count as another pair, which clears the photos and raises the
// generation by one.
TEST_F(OperatorPortraitStoreTest, BindingForgetsOnlyForAnotherPair)
{
    const QUuid colleague = demoOperator("desk/colleague/rhea");
    run(portraits().load(colleague));
    const qint64 generation = portraits().generation();
    portraits().bind(tenant(), actor());
    EXPECT_EQ(portraits().generation(), generation);
    EXPECT_TRUE(portraits().photos().contains(colleague));
    portraits().bind(tenant(), QUuid::createUuid());
    EXPECT_EQ(portraits().generation(), generation + 1);
    EXPECT_TRUE(portraits().photos().isEmpty());
}

TEST_F(OperatorPortraitStoreTest, AnAnswerForTheOldPairChangesNothing)
{
    const QUuid colleague = demoOperator("desk/colleague/rhea");
    // Must come before the load it is meant to hold.
    standIn.suspendNext(QLatin1String(OperatorPortraitStore::kReadProcedure));
    // drive starts the load and returns, where run would wait for an answer that is being held
    // back. The state is shared so that the wait below can watch it.
    auto old = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(portraits().load(colleague), old);
    ASSERT_TRUE(standIn.waitForSuspended());
    portraits().bind(tenant(), QUuid::createUuid());
    // The new pair's read of the same operator is under way, held too.
    standIn.suspendNext(QLatin1String(OperatorPortraitStore::kReadProcedure));
    auto fresh = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(portraits().load(colleague), fresh);
    // Both reads are now held, which lets the test choose the order of the answers.
    ASSERT_TRUE(standIn.waitForSuspended(2));
    // The first held request is the old pair's, so the outdated answer arrives while the new read
    // is still open.
    standIn.releaseSuspended(standIn.suspendedRequests().first().id);
    ASSERT_TRUE(waitUntil([old] { return old->done; }));
    EXPECT_FALSE(portraits().photos().contains(colleague));
    // The old read must not clear the loading mark either, as that mark now belongs to the new
    // pair's read.
    EXPECT_TRUE(portraits().isLoading(colleague));
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([fresh] { return fresh->done; }));
    EXPECT_EQ(portraits().photos().value(colleague).kind, Kind::image);
}

TEST_F(OperatorPortraitStoreTest, ALoadBegunBeforeASaveAndEndingAfterItIsDropped)
{
    // The two sizes differ, so the size held later tells which photo won.
    const QByteArray before = pngBytes(QSize(60, 60), Qt::red);
    const QByteArray after = pngBytes(QSize(50, 50), Qt::blue);
    putPortrait(actor(), before);
    // The read takes the old photo, and its answer comes late.
    standIn.addFault(StandIn::rpcMatch(QLatin1String(OperatorPortraitStore::kReadProcedure)),
                     localbackend::Fault::applyThenAnswerAfter(std::chrono::milliseconds(800)));
    auto reading = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(portraits().load(actor()), reading);
    ASSERT_TRUE(waitUntil([this] { return reads() == 1; }));
    EXPECT_TRUE(run(portraits().save(after, tenant(), actor())).isApplied());
    EXPECT_EQ(portraits().photos().value(actor()).image.size(), QSize(50, 50));
    // The late answer has to arrive before the second look, or the check would pass simply by
    // being early.
    ASSERT_TRUE(waitUntil([reading] { return reading->done; }));
    EXPECT_EQ(portraits().photos().value(actor()).image.size(), QSize(50, 50)) << "the old photo came back";
    EXPECT_FALSE(portraits().isLoading(actor()));
}

TEST_F(OperatorPortraitStoreTest, ASaveForAnotherPairThanTheBoundOneSendsNothing)
{
    struct Case
    {
        const char *what;
        std::optional<QUuid> boundTenant, boundActor;
        bool otherActor;
    };
    // The store's pair and the pair given to save must agree. The first two cases change the
    // binding, the third changes the operator named in the call.
    const std::vector<Case> cases{
        {"unbound", std::nullopt, std::nullopt, false},
        {"bound to another operator", tenant(), QUuid::createUuid(), false},
        {"for another operator than the bound one", tenant(), actor(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        portraits().bind(c.boundTenant, c.boundActor);
        EXPECT_THROW(run(portraits().save(pngBytes(QSize(40, 40)), tenant(), c.otherActor ? QUuid::createUuid() : actor())),
                     CancelledError);
        EXPECT_TRUE(portraits().photos().isEmpty());
    }
    // Checked once after the loop, so it covers all three cases: each was cancelled before a
    // request went out.
    EXPECT_TRUE(standIn.rpcRequests(QLatin1String(OperatorPortraitStore::kWriteProcedure)).isEmpty());
}

TEST_F(OperatorPortraitStoreTest, SavingAndRemovingChangeTheEntryOnceConfirmed)
{
    const QByteArray photo = pngBytes(QSize(120, 90));
    EXPECT_TRUE(run(portraits().save(photo, tenant(), actor())).isApplied());
    // The server gets the bytes as they were passed in, only turned into base64.
    EXPECT_EQ(storedText(actor()), QString::fromLatin1(photo.toBase64()));
    EXPECT_EQ(portraits().photos().value(actor()).image.size(), QSize(120, 90));

    EXPECT_TRUE(run(portraits().save(std::nullopt, tenant(), actor())).isApplied());
    const QJsonObject sent = standIn.callsOf(QLatin1String(OperatorPortraitStore::kWriteProcedure)).last();
    // Removal is sent as an explicit null, so the key has to be there; leaving it out would be a
    // different request.
    ASSERT_TRUE(sent.contains(QStringLiteral("p_image_base64")));
    EXPECT_TRUE(sent.value(QStringLiteral("p_image_base64")).isNull());
    EXPECT_EQ(sent.value(QStringLiteral("p_expected_user_id")).toString(), actor().toString(QUuid::WithoutBraces));
    EXPECT_FALSE(storedText(actor()));
    // Removal leaves a known entry that says there is no photo, not a gap that would have to be
    // read again.
    EXPECT_EQ(portraits().photos().value(actor()).kind, Kind::absent);

    // Bytes the server took that are no image: absent too.
    EXPECT_TRUE(run(portraits().save(QByteArray("plain text"), tenant(), actor())).isApplied());
    // This differs from load, where bytes that are no image land as failed.
    EXPECT_EQ(portraits().photos().value(actor()).kind, Kind::absent);
}

TEST_F(OperatorPortraitStoreTest, AnOversizedPhotoIsRefusedUnsent)
{
    // Base64 turns 3 bytes into 4 characters, so this is one group past the limit. With a limit of
    // 4000, 3000 bytes would just fit and these 3003 would give 4004.
    const QByteArray huge(OperatorPortraitStore::kMaxBase64 / 4 * 3 + 3, 'x');
    const WriteOutcome outcome = run(portraits().save(huge, tenant(), actor()));
    EXPECT_EQ(outcome.kind(), WriteOutcome::Kind::refused);
    // The refusal is returned and also kept in the save slot, where its message can be read
    // afterwards.
    ASSERT_TRUE(portraits().saveSlot().outcome());
    EXPECT_EQ(portraits().saveSlot().outcome()->message(), QStringLiteral("This photo is too large to save."));
    EXPECT_TRUE(standIn.rpcRequests(QLatin1String(OperatorPortraitStore::kWriteProcedure)).isEmpty());
    EXPECT_FALSE(portraits().photos().contains(actor()));
}

TEST_F(OperatorPortraitStoreTest, ARefusedSaveLeavesTheEntryAsItWas)
{
    const QUuid colleague = demoOperator("desk/colleague/rhea");
    const std::optional<QString> demoPhoto = storedText(colleague);
    ASSERT_TRUE(demoPhoto);
    // The stand-in writes only the caller's own photo, in their own workspace.
    portraits().bind(tenant(), colleague);
    const WriteOutcome other = run(portraits().save(pngBytes(QSize(40, 40)), tenant(), colleague));
    EXPECT_EQ(other.kind(), WriteOutcome::Kind::refused);
    EXPECT_FALSE(portraits().photos().contains(colleague));
    EXPECT_EQ(storedText(colleague), demoPhoto);
    portraits().bind(localbackend::demo::secondTenantId(), actor());
    EXPECT_EQ(run(portraits().save(pngBytes(QSize(40, 40)), localbackend::demo::secondTenantId(), actor())).kind(),
              WriteOutcome::Kind::refused);
    EXPECT_FALSE(storedText(actor()));
    // Nor does it answer photos of another workspace.
    run(portraits().load(colleague));
    // A refused read is kept as failed and not as absent, since it does not show that there is no
    // photo.
    EXPECT_EQ(portraits().photos().value(colleague).kind, Kind::failed);
}

TEST_F(OperatorPortraitStoreTest, ASaveWhoseBindingChangedMeanwhileIsCancelled)
{
    standIn.suspendNext(QLatin1String(OperatorPortraitStore::kWriteProcedure));
    auto saving = std::make_shared<detail::AwaitState<WriteOutcome>>();
    // Started without waiting, so the binding can change while the write is held.
    detail::drive<WriteOutcome>(portraits().save(pngBytes(QSize(40, 40)), tenant(), actor()), saving);
    ASSERT_TRUE(standIn.waitForSuspended());
    const QUuid other = QUuid::createUuid();
    portraits().bind(tenant(), other);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([saving] { return saving->done; }));
    ASSERT_TRUE(saving->error);
    // The error was caught into the shared state, so it is thrown again here to check its type.
    EXPECT_THROW(std::rethrow_exception(saving->error), CancelledError);
    // Cancelling concerns only the caller and the store's entries; the write itself had gone out
    // and is not undone.
    EXPECT_TRUE(storedText(actor())) << "the server stored it";
    EXPECT_TRUE(portraits().photos().isEmpty());
    EXPECT_EQ(portraits().actor(), other);
}

TEST_F(OperatorPortraitStoreTest, RefreshReadsEveryKnownOperatorOneAtATime)
{
    // Nothing known: nothing read.
    run(portraits().refresh());
    EXPECT_EQ(reads(), 0);

    const QUuid colleague = demoOperator("desk/colleague/rhea");
    const QUuid nobody = QUuid::createUuid();
    const QUuid broken = QUuid::createUuid();
    putPortrait(broken, QByteArray("no image"));
    // Three first reads, one for each kind of entry: image, absent and failed.
    for (const QUuid &id : {colleague, nobody, broken})
        run(portraits().load(id));
    ASSERT_EQ(portraits().photos().value(broken).kind, Kind::failed);
    // The failed one now reads.
    putPortrait(broken, pngBytes(QSize(30, 30)));
    run(portraits().refresh());
    // Three loads and three reads by the refresh. Absent and failed entries are read again too,
    // which is how the mended photo is picked up.
    EXPECT_EQ(reads(), 6);
    EXPECT_EQ(portraits().photos().value(broken).kind, Kind::image);
    EXPECT_EQ(portraits().photos().value(nobody).kind, Kind::absent);

    // A binding change stops it at the next step.
    standIn.suspendNext(QLatin1String(OperatorPortraitStore::kReadProcedure));
    auto refreshing = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(portraits().refresh(), refreshing);
    ASSERT_TRUE(standIn.waitForSuspended());
    portraits().bind(tenant(), QUuid::createUuid());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([refreshing] { return refreshing->done; }));
    // Three operators were known, but only the held read was added to the six. Had the refresh
    // sent its reads together or gone on after the binding changed, the count would be higher.
    EXPECT_EQ(reads(), 7);
}

} // namespace
} // namespace orvo::test
