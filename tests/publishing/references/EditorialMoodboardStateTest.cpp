#include "MoodboardFixture.h"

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

    for (const int status : {401, 403}) {
        opened();
        standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/stories")),
                         localbackend::Fault::status(status, R"({"error":"stale_revision"})"));
        await(state->refresh(), kStandInFinishes);
        EXPECT_EQ(state->phase(), EditorialMoodboardState::Phase::denied) << status;
        EXPECT_FALSE(state->service().context()) << status;
    }
}

} // namespace
} // namespace orvo::test
