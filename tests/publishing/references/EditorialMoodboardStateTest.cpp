#include "MoodboardFixture.h"

#include "editorial/EditorialJournal.h"
#include "localbackend/demo/DemoAreas.h"
#include "publishing/references/EditorialAssetJournal.h"
#include "platform/async/SleepFor.h"
#include "platform/keychain/InMemoryKeychainStore.h"

#include <QJsonObject>

#include <chrono>

namespace orvo::test {
namespace {

// Three files, the second refused at intake: two uploads, each applied once,
// reported in the order they finished after the refusal, and nothing left in
// the journal.
TEST_F(MoodboardTest, ThreeFilesTheSecondFailingAttachTwice)
{
    opened();
    const QString broken = files.filePath(QStringLiteral("broken.png"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    await(state->attach({png(QStringLiteral("a.png"), 40, 30), broken, png(QStringLiteral("c.png"), 30, 40)},
                        std::nullopt),
          kStandInFinishes);
    ASSERT_FALSE(state->pending());
    EXPECT_EQ(state->uploadReports(),
              (QList<QString>{QStringLiteral("broken.png: ") + assetErrorMessage(QStringLiteral("asset_invalid_image")),
                              QStringLiteral("Added a.png"), QStringLiteral("Added c.png")}));
    EXPECT_EQ(state->uploadProblems().size(), 1);
    EXPECT_EQ(state->activeReferences().size(), 2);
    for (const auto &[id, count] : assets->applied.asKeyValueRange())
        EXPECT_EQ(count, 1) << id.toStdString();
    const KeychainResult item = await(
        appState().auth().keychain().read(EditorialJournal::service(), EditorialAssetJournal::keyOf(context)),
        kStandInFinishes);
    EXPECT_TRUE(item.isNotFound());
}

// A list read back to check a change, asked for while a refresh's answer is
// still out, makes that answer the older one: the refresh reads again and
// the collection stays open.
TEST_F(MoodboardTest, AReadBackDuringARefreshKeepsTheCollectionOpen)
{
    assets->addReference(standIn.backend(), storyText(), QStringLiteral("r.png"), QStringLiteral("image/png"),
                         QByteArray("png"));
    opened();
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/stories/"),
                                                        QStringLiteral("GET")),
                     localbackend::Fault::suspend());
    QCoro::Task<void> refreshing = state->refresh();
    ASSERT_TRUE(standIn.waitForSuspended());
    standIn.clearFaults();
    const QList<EditorialAssetReference> checked = await(state->service().listReferences(true), kStandInFinishes);
    EXPECT_EQ(checked.size(), 1);
    standIn.releaseSuspended();
    await(std::move(refreshing), kStandInFinishes);
    EXPECT_EQ(state->phase(), EditorialMoodboardState::Phase::loaded);
    EXPECT_FALSE(state->notice()) << state->notice().value_or(QString()).toStdString();
    EXPECT_EQ(state->activeReferences().size(), 1);
}

// The bytes of an upload taken, then the operation does not read: no commit
// goes out, nothing is claimed and the attachment stays; continued, it is
// checked and ends added, its bytes taken once.
TEST_F(MoodboardTest, AnUploadWhoseCommitCannotReadItsOperationEndsAddedWhenContinued)
{
    opened();
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/operations/"),
                                                        QStringLiteral("GET")),
                     localbackend::Fault::status(500, "down", "text/plain").persistent());
    await(state->attach({png(QStringLiteral("one.png"), 30, 20)}, std::nullopt), kStandInFinishes);
    const auto bytesTaken = [&] {
        int taken = 0;
        for (const auto &[id, count] : assets->applied.asKeyValueRange())
            taken += id.endsWith(QLatin1String(":bytes")) ? count : 0;
        return taken;
    };
    EXPECT_EQ(bytesTaken(), 1);
    ASSERT_TRUE(state->pending()) << "the attachment stays";
    EXPECT_FALSE(state->changeOutcome()) << "neither a failure nor a success is claimed";
    EXPECT_FALSE(state->busy());
    EXPECT_TRUE(state->activeReferences().isEmpty());
    standIn.clearFaults();
    await(state->drainPending(), kStandInFinishes);
    EXPECT_FALSE(state->pending());
    ASSERT_TRUE(state->changeOutcome());
    EXPECT_TRUE(state->changeOutcome()->isApplied());
    EXPECT_EQ(state->activeReferences().size(), 1);
    EXPECT_EQ(bytesTaken(), 1);
}

// A folder made, renamed and deleted, and a reference moved into it: each
// change applied once under its id; a duplicate name is a definite refusal
// that ends the change with its reason.
TEST_F(MoodboardTest, FolderChangesApplyOnceAndRefusalsEndTheChange)
{
    assets->addReference(standIn.backend(), context.storyId.toString(QUuid::WithoutBraces), QStringLiteral("r.png"),
                         QStringLiteral("image/png"), QByteArray("png-bytes"));
    opened();
    ASSERT_TRUE(await(state->organise(EditorialAssetOrganisationKind::create, std::nullopt, QStringLiteral(" Mood "),
                                      std::nullopt, std::nullopt),
                      kStandInFinishes));
    ASSERT_EQ(state->folders().size(), 1);
    const QUuid made = *state->lastSavedOperation();
    EXPECT_EQ(assets->appliedCount(made.toString(QUuid::WithoutBraces)), 1);

    EXPECT_FALSE(await(state->organise(EditorialAssetOrganisationKind::create, std::nullopt, QStringLiteral("mood"),
                                       std::nullopt, std::nullopt),
                       kStandInFinishes));
    EXPECT_FALSE(state->pending()) << "a definite refusal leaves nothing pending";
    EXPECT_EQ(state->notice(), assetErrorMessage(QStringLiteral("asset_folder_duplicate")));

    const EditorialAssetFolder folder = state->folders().first();
    ASSERT_TRUE(await(state->organise(EditorialAssetOrganisationKind::move, std::nullopt, std::nullopt,
                                      state->activeReferences().first(), folder.id),
                      kStandInFinishes));
    state->selectFolder(folder.id);
    EXPECT_EQ(state->folderReferences().size(), 1);
    ASSERT_TRUE(await(state->organise(EditorialAssetOrganisationKind::remove, state->folders().first(), std::nullopt,
                                      std::nullopt, std::nullopt),
                      kStandInFinishes));
    EXPECT_TRUE(state->folders().isEmpty());
    EXPECT_FALSE(state->activeReferences().first().folderId) << "its references return to the main collection";
}

// A change made whose kept copy the keychain would not erase is done: the
// reads after it (the collection's reload, a refresh) do not offer it back
// as unfinished, and the next change goes.
TEST_F(MoodboardTest, AChangeMadeStaysDoneWhenItsKeptCopyCannotBeErased)
{
    opened();
    runs.keychain.failNextRemovals(1);
    ASSERT_TRUE(await(state->organise(EditorialAssetOrganisationKind::create, std::nullopt, QStringLiteral("Mood"),
                                      std::nullopt, std::nullopt),
                      kStandInFinishes));
    EXPECT_FALSE(state->pending()) << "made";
    await(state->refresh(), kStandInFinishes);
    EXPECT_FALSE(state->pending()) << "read again, the kept copy is no unfinished change";
    EXPECT_NE(state->notice(), std::optional<QString>(QString::fromUtf8(EditorialMoodboardState::kUnfinishedText)));
    EXPECT_FALSE(runs.keychain.item(EditorialJournal::service(), EditorialAssetJournal::keyOf(context)))
        << "its copy goes once the keychain erases again";
    EXPECT_TRUE(await(state->organise(EditorialAssetOrganisationKind::create, std::nullopt, QStringLiteral("Board"),
                                      std::nullopt, std::nullopt),
                      kStandInFinishes))
        << "the next change is not held back";
}

// A colleague's folder of the name the operator creates is no receipt of the
// create whose answer was lost, whether the console had read it or it came
// after: the change stays to be continued, and continuing it ends with the
// server's refusal. The operator's own folder, found new after the lost
// answer, is.
TEST_F(MoodboardTest, ALostCreateIsFoundOnlyByTheFolderItMade)
{
    const localbackend::RequestMatch organisation =
        localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/organisation"));
    struct Case
    {
        const char *name;
        QString typed;
        bool colleagueFirst; // the colleague's folder is held before the press
        bool readByConsole;  // and the console read it
    };
    const QString spaced = QStringLiteral(" Mood ");
    const QString plain = QStringLiteral("Mood");
    for (const Case &c : {Case{"theirs read", plain, true, true}, Case{"theirs after the read", plain, true, false},
                          Case{"theirs, typed with spaces", spaced, true, true}, Case{"ours applied", plain, false, false},
                          Case{"ours, typed with spaces", spaced, false, false}}) {
        SCOPED_TRACE(c.name);
        context.storyId = QUuid::createUuid();
        if (c.colleagueFirst && c.readByConsole)
            assets->addFolder(storyText(), QStringLiteral("Mood"));
        opened();
        if (c.colleagueFirst && !c.readByConsole)
            assets->addFolder(storyText(), QStringLiteral("Mood"));
        standIn.addFault(organisation, c.colleagueFirst
                                           ? localbackend::Fault::status(504, "Gateway time-out.", "text/plain")
                                           : localbackend::Fault::applyThenRespond(localbackend::HttpResponse::text(
                                                 504, "Gateway time-out.", "text/plain")));
        const bool saved = await(state->organise(EditorialAssetOrganisationKind::create, std::nullopt, c.typed,
                                                 std::nullopt, std::nullopt),
                                 kStandInFinishes);
        standIn.clearFaults();
        recoverIfNeeded();
        EXPECT_EQ(storyRows("folders").size(), 1);
        if (!c.colleagueFirst) {
            EXPECT_TRUE(saved) << "its own folder, new since the press, is the receipt";
            EXPECT_FALSE(state->pending());
            continue;
        }
        EXPECT_FALSE(saved) << "another operator's folder is no receipt";
        ASSERT_TRUE(state->changeOutcome());
        EXPECT_FALSE(state->changeOutcome()->isApplied());
        ASSERT_TRUE(state->pending()) << "kept to be continued";
        await(state->drainPending(), kStandInFinishes);
        EXPECT_FALSE(state->pending()) << "the server's refusal ends it";
        EXPECT_EQ(state->notice(), assetErrorMessage(QStringLiteral("asset_folder_duplicate")));
        EXPECT_EQ(storyRows("folders").size(), 1);
    }
}

// A folder's create the service refuses says why by the refusal's code,
// whether the function names it as its own error or as a gateway or database
// code ("code"); nothing is kept to be continued and no folder is made.
TEST_F(MoodboardTest, ARefusedOrganiseSaysItsCodesReason)
{
    const localbackend::RequestMatch organisation =
        localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/organisation"));
    struct Case
    {
        const char *name;
        QJsonObject body;
        QString notice;
    };
    const Case cases[] = {
        {"the function's own word", {{"error", "asset_folder_name"}}, assetErrorMessage(QStringLiteral("asset_folder_name"))},
        {"a value refused by its code",
         {{"code", "22023"}, {"message", "bad value"}, {"details", QJsonValue()}, {"hint", QJsonValue()}},
         QStringLiteral("Check the required fields and choices, then save again.")},
        {"a code nobody names", {{"code", "XY123"}, {"message", "odd"}},
         QStringLiteral("The reference could not be opened or saved. Please try again.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context.storyId = QUuid::createUuid();
        opened();
        standIn.addFault(organisation, localbackend::Fault::respond(localbackend::HttpResponse::json(400, c.body)));
        const bool saved = await(state->organise(EditorialAssetOrganisationKind::create, std::nullopt,
                                                 QStringLiteral("Mood"), std::nullopt, std::nullopt),
                                 kStandInFinishes);
        standIn.clearFaults();
        EXPECT_FALSE(saved);
        EXPECT_FALSE(state->pending()) << "a refusal is no unclear end";
        EXPECT_EQ(state->notice(), c.notice);
        EXPECT_TRUE(storyRows("folders").isEmpty());
    }
}

// Answers the console never applies: 401 and 403 unbind as lost access, a
// stale revision keeps the binding, a 500 without JSON and a lost answer are
// "request_failed" that keep the action pending until it is continued, which
// then applies it once.
TEST_F(MoodboardTest, FailedAnswersKeepOrUnbindByStatus)
{
    assets->addReference(standIn.backend(), context.storyId.toString(QUuid::WithoutBraces), QStringLiteral("r.png"),
                         QStringLiteral("image/png"), QByteArray("png-bytes"));
    opened();
    const EditorialAssetReference reference = state->activeReferences().first();

    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/actions")),
                     localbackend::Fault::status(500, "oops", "text/plain"));
    await(state->perform(EditorialAssetActionKind::detach, reference), kStandInFinishes);
    recoverIfNeeded();
    ASSERT_TRUE(state->pending()) << "an unclear outcome stays pending";
    await(state->drainPending(), kStandInFinishes);
    EXPECT_FALSE(state->pending());
    EXPECT_EQ(state->recentlyDeleted().size(), 1);
    for (const auto &[id, count] : assets->applied.asKeyValueRange())
        EXPECT_EQ(count, 1) << "applied once, also after the retry: " << id.toStdString();

    // The console's own pause is no lost access: nothing goes out, and the
    // collection reads again once the session is back.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    await(state->refresh(), kStandInFinishes);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    EXPECT_NE(state->phase(), EditorialMoodboardState::Phase::denied);
    EXPECT_TRUE(state->service().context()) << "a paused session keeps the binding";
    await(state->refresh(), kStandInFinishes);
    EXPECT_EQ(state->phase(), EditorialMoodboardState::Phase::loaded);
    EXPECT_EQ(state->recentlyDeleted().size(), 1);

    for (const int status : {401, 403}) {
        opened();
        standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/stories")),
                         localbackend::Fault::status(status, R"({"error":"stale_revision"})"));
        await(state->refresh(), kStandInFinishes);
        EXPECT_EQ(state->phase(), EditorialMoodboardState::Phase::denied) << status;
        EXPECT_FALSE(state->service().context()) << status;
    }
}

// A 409 with its code keeps the binding and ends the refused change with its
// reason; the upload whose file was chosen again one byte off is never sent.
TEST_F(MoodboardTest, StaleRevisionAndChangedSourceAreDefinite)
{
    assets->addReference(standIn.backend(), storyText(), QStringLiteral("r.png"), QStringLiteral("image/png"),
                         QByteArray("png-bytes"));
    opened();
    EditorialAssetReference stale = state->activeReferences().first();
    stale.revision -= 1;
    await(state->perform(EditorialAssetActionKind::detach, stale), kStandInFinishes);
    EXPECT_FALSE(state->pending());
    EXPECT_EQ(state->notice(), QStringLiteral("This reference changed. It has been refreshed; choose the action again."));
    EXPECT_TRUE(state->service().context()) << "a refusal keeps the binding";
    EXPECT_EQ(state->phase(), EditorialMoodboardState::Phase::loaded);

    // An upload kept because its bytes could not go.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/operations/"),
                                                        QStringLiteral("POST")),
                     localbackend::Fault::status(503, "down", "text/plain").persistent());
    const QString original = png(QStringLiteral("orig.png"), 30, 30);
    await(state->attach({original}, std::nullopt), kStandInFinishes);
    standIn.clearFaults();
    ASSERT_TRUE(state->pending());
    QFile grown(files.filePath(QStringLiteral("grown.png")));
    QFile source(original);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly) && grown.open(QIODevice::WriteOnly));
    grown.write(source.readAll() + QByteArray(1, '\0'));
    grown.close();
    const qsizetype sent = standIn.requests().size();
    await(state->reselect(grown.fileName()), kStandInFinishes);
    EXPECT_EQ(state->notice(), assetErrorMessage(QStringLiteral("source_changed")));
    EXPECT_TRUE(state->needsSource());
    EXPECT_EQ(standIn.requests().size(), sent) << "nothing is sent for a file that changed";
    await(state->reselect(original), kStandInFinishes);
    EXPECT_FALSE(state->pending());
    EXPECT_EQ(state->activeReferences().size(), 2);
}

// The console quits with an upload unfinished: a new store for the same
// operator, workspace and Story finds it in the journal and continues it
// under the same ids, so the file is added once.
TEST_F(MoodboardTest, AnUploadLeftByAQuitResumesOnce)
{
    opened();
    localbackend::RequestMatch commit = localbackend::RequestMatch::prefix(
        QStringLiteral("/functions/v1/orvo-asset-files/operations/"), QStringLiteral("POST"));
    commit.where = [](const localbackend::HttpRequest &request) { return request.path.endsWith(u"/commit"); };
    standIn.addFault(commit, localbackend::Fault::suspend());
    auto attach = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(state->attach({png(QStringLiteral("a.png"), 20, 20)}, std::nullopt), attach);
    ASSERT_TRUE(standIn.waitForSuspended());
    ASSERT_TRUE(state->pending());
    const QUuid operation = state->pending()->operationId;
    state.reset(); // the console quits while its commit is out
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return assets->appliedCount(operation.toString(QUuid::WithoutBraces)) == 1; },
                          kStandInFinishes));

    state = std::make_unique<EditorialMoodboardState>(
        std::make_unique<EditorialAssetService>(desk().makeAssetService()), appState().auth().keychain());
    opened();
    ASSERT_TRUE(state->pending()) << "read back from the journal";
    EXPECT_EQ(state->pending()->operationId, operation);
    EXPECT_EQ(state->notice(), QString::fromLatin1(EditorialMoodboardState::kUnfinishedText));
    const QString prepare = QStringLiteral("/functions/v1/orvo-asset-files/prepare");
    const qsizetype prepared = standIn.requestsUnder(prepare).size();
    await(state->drainPending(), kStandInFinishes);
    EXPECT_FALSE(state->pending());
    EXPECT_EQ(state->activeReferences().size(), 1);
    EXPECT_EQ(assets->appliedCount(operation.toString(QUuid::WithoutBraces)), 1);
    EXPECT_EQ(standIn.requestsUnder(prepare).size(), prepared) << "the kept upload is read back, not prepared again";
}

// An upload that expired on the server can be cancelled; offline, a change
// stays pending with its ids and is applied once when continued.
TEST_F(MoodboardTest, ExpiredUploadsCancelAndOfflineChangesWait)
{
    assets->operationSeconds = -60;
    opened();
    await(state->attach({png(QStringLiteral("late.png"), 20, 20)}, std::nullopt), kStandInFinishes);
    ASSERT_TRUE(state->pending());
    EXPECT_EQ(state->notice(), assetErrorMessage(QStringLiteral("asset_operation_closed")));
    await(state->cancelUpload(false), kStandInFinishes);
    EXPECT_FALSE(state->pending());
    EXPECT_EQ(state->uploadReports(), QList<QString>{QStringLiteral("Cancelled late.png")});
    EXPECT_TRUE(state->activeReferences().isEmpty());

    assets->operationSeconds = 3600;
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/")),
                     localbackend::Fault::drop().persistent());
    await(state->organise(EditorialAssetOrganisationKind::create, std::nullopt, QStringLiteral("Later"), std::nullopt,
                          std::nullopt),
          kStandInFinishes);
    recoverIfNeeded();
    ASSERT_TRUE(state->pending()) << "offline is no refusal";
    EXPECT_EQ(state->phase(), EditorialMoodboardState::Phase::loaded) << "offline is not lost access";
    EXPECT_EQ(state->notice(), QString::fromLatin1(EditorialMoodboardState::kUnconfirmedText));
    standIn.clearFaults();
    await(state->drainPending(), kStandInFinishes);
    EXPECT_FALSE(state->pending());
    ASSERT_EQ(state->folders().size(), 1);
    EXPECT_EQ(state->folders().first().name, QStringLiteral("Later"));
}

// Bytes of the journal that are no pending change: the collection shows, no
// change starts, and the item goes only when discarded.
TEST_F(MoodboardTest, AnUnreadableJournalShowsTheCollectionAndWaitsForDiscard)
{
    await(appState().auth().keychain().write(EditorialJournal::service(), EditorialAssetJournal::keyOf(context),
                                             QByteArray("{not json")),
          kStandInFinishes);
    opened();
    EXPECT_TRUE(state->unreadableJournal());
    EXPECT_FALSE(state->canEdit());
    await(state->discardPending(), kStandInFinishes);
    EXPECT_FALSE(state->unreadableJournal());
    EXPECT_TRUE(state->canEdit());
    EXPECT_TRUE(await(appState().auth().keychain().read(EditorialJournal::service(),
                                                        EditorialAssetJournal::keyOf(context)),
                      kStandInFinishes)
                    .isNotFound());
}

// A keychain whose writes wait until released (a slow Secret Service).
class HeldWritesKeychain final : public KeychainStore
{
public:
    QCoro::Task<KeychainResult> read(QString service, QString account) override
    {
        return inner.read(std::move(service), std::move(account));
    }
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray secret) override
    {
        ++waiting;
        while (held)
            co_await sleepFor(std::chrono::milliseconds(5), CancelToken());
        --waiting;
        auto awaited = co_await inner.write(std::move(service), std::move(account), std::move(secret));
        co_return awaited;
    }
    QCoro::Task<KeychainResult> remove(QString service, QString account) override
    {
        return inner.remove(std::move(service), std::move(account));
    }
    InMemoryKeychainStore inner;
    bool held = true;
    int waiting = 0;
};

// The desk's access moves on while a change is being journalled: the store
// is bound again, and the journal write that finishes after it belongs to
// the old binding. It closes nothing: the new binding reads the change back
// as unfinished.
TEST_F(MoodboardTest, ARebindDuringTheJournalWriteClosesNothing)
{
    HeldWritesKeychain keychain;
    state = std::make_unique<EditorialMoodboardState>(
        std::make_unique<EditorialAssetService>(desk().makeAssetService()), keychain);
    opened();
    auto creating = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(state->organise(EditorialAssetOrganisationKind::create, std::nullopt, QStringLiteral("Mood"),
                                        std::nullopt, std::nullopt),
                        creating);
    ASSERT_TRUE(waitUntil([&] { return keychain.waiting == 1; }, kStandInFinishes));
    state->open(context, QStringLiteral("2"), true);
    keychain.held = false;
    ASSERT_TRUE(waitUntil([&] { return creating->done; }, kStandInFinishes));
    EXPECT_FALSE(*creating->result);
    EXPECT_NE(state->phase(), EditorialMoodboardState::Phase::denied);
    EXPECT_NE(state->notice(), QString::fromUtf8(EditorialMoodboardState::kDeniedText));
    await(state->refresh(), kStandInFinishes);
    EXPECT_EQ(state->phase(), EditorialMoodboardState::Phase::loaded);
    ASSERT_TRUE(state->pending()) << "the journalled change is offered to continue";
    EXPECT_TRUE(storyRows("folders").isEmpty()) << "nothing was sent";
}

// The demo's first two Stories have references whose files are in storage:
// pictures, a PDF, a folder and one recently deleted.
class DemoReferencesTest : public EditorialDeskTest
{
};

TEST_F(DemoReferencesTest, FirstTwoStoriesHaveReferencesWithTheirFiles)
{
    EditorialMoodboardState demo(std::make_unique<EditorialAssetService>(desk().makeAssetService()),
                                 appState().auth().keychain());
    const QUuid actor = appState().auth().currentSession()->user.id;
    const QUuid coast = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/story/coast"));
    demo.open(EditorialAssetContext{actor, localbackend::demo::tenantId(), coast}, QString(), true);
    await(demo.refresh(), kStandInFinishes);
    ASSERT_EQ(demo.phase(), EditorialMoodboardState::Phase::loaded);
    EXPECT_EQ(demo.folders().size(), 1);
    EXPECT_EQ(demo.activeReferences().size(), 4);
    EXPECT_EQ(demo.recentlyDeleted().size(), 1);
    bool pdf = false;
    for (const EditorialAssetReference &reference : demo.references()) {
        ASSERT_TRUE(reference.selectedVersion);
        pdf = pdf || reference.selectedVersion->contentType == QLatin1String("application/pdf");
        const QByteArray bytes =
            await(demo.service().versionBytes(reference.id, *reference.selectedVersion), kStandInFinishes);
        EXPECT_EQ(bytes.size(), reference.selectedVersion->byteSize);
    }
    EXPECT_TRUE(pdf);
    const QUuid ateliers = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/story/ateliers"));
    demo.open(EditorialAssetContext{actor, localbackend::demo::tenantId(), ateliers}, QString(), true);
    await(demo.refresh(), kStandInFinishes);
    EXPECT_EQ(demo.activeReferences().size(), 2);
}

} // namespace
} // namespace orvo::test
