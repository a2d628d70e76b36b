#include "directory/state/DirectoryStateTestSupport.h"

#include "directory/records/DirectoryBook.h"
#include "platform/json/JsonParse.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace orvo::test {
namespace {

// The Directory over the relationship store the session gives it, against
// the demo's relationship workspace.
using DirectoryRelationshipStoreTest = DirectoryStateTest;

TEST_F(DirectoryRelationshipStoreTest, TheOrganisationsComeFromTheRelationshipStoreAndAreKeptReduced)
{
    await(store->loadOrganisations(false), kStandInFinishes);
    DirectoryRelationshipStore *organisations = store->organisations();
    ASSERT_TRUE(organisations);
    EXPECT_EQ(organisations->phase(), RelationshipLoad::loaded);
    ASSERT_TRUE(organisations->dataAccess().has_value());
    EXPECT_EQ(organisations->dataAccess()->tenantId, *access().tenant);
    EXPECT_EQ(organisations->dataAccess()->actorId, *access().actor);
    EXPECT_FALSE(organisations->showingSaved());

    const std::optional<CachedDirectoryScope> copy = cache().directoryScope(key(QStringLiteral("organisations")));
    ASSERT_TRUE(copy.has_value());
    const QJsonObject kept = parseJson(copy->payload).toObject();
    EXPECT_FALSE(kept.value(QStringLiteral("brands")).toArray().isEmpty());
    EXPECT_TRUE(kept.value(QStringLiteral("events")).toArray().isEmpty()) << "the Directory keeps no history";
    EXPECT_TRUE(kept.value(QStringLiteral("opportunities")).toArray().isEmpty());
    for (const QJsonValue link : kept.value(QStringLiteral("associations")).toArray())
        EXPECT_TRUE(link.toObject().value(QStringLiteral("provenance")).toString().isEmpty());

    // The copy is shown at once by a store of the same operator, as a saved copy.
    organisations->reset();
    EXPECT_EQ(organisations->snapshotAccess(kept), (RelationshipWorkspaceAccess{*access().tenant, *access().actor}));
    ASSERT_TRUE(organisations->adoptSnapshot(kept, true));
    EXPECT_TRUE(organisations->showingSaved());
    EXPECT_FALSE(organisations->adoptSnapshot(QJsonObject{{QStringLiteral("brands"), 1}}, true))
        << "a copy that no longer reads is passed over";
}

// The organisation read's version rules hold on the real store: an unchanged
// relationship version reads nothing but the checkpoint, and a read the
// backend refuses (42501) removes the operator's copies.
TEST_F(DirectoryRelationshipStoreTest, TheRealStoreReadsOnlyForANewVersionAndADenialRemovesTheCopies)
{
    constexpr char kRead[] = "orvo_tovel_get_relationships";
    directory->relationshipVersion = 12;
    cache().writeDirectoryScope(key(DirectoryState::bookScopePart()), 1, DirectoryBook{}.toPayload());
    await(store->loadOrganisations(false), kStandInFinishes);
    EXPECT_EQ(callCount(kRead), 1);
    await(store->loadOrganisations(true), kStandInFinishes);
    EXPECT_EQ(callCount(kRead), 1) << "the version is unchanged";

    standIn.fail(QString::fromLatin1(kRead), QStringLiteral("42501"), QStringLiteral("permission denied"));
    directory->relationshipVersion = 13;
    await(store->loadOrganisations(true), kStandInFinishes);
    EXPECT_EQ(callCount(kRead), 2);
    EXPECT_EQ(store->organisations()->phase(), RelationshipLoad::denied);
    EXPECT_FALSE(store->relationshipVersion());
    EXPECT_FALSE(cache().directoryScope(key(DirectoryState::bookScopePart())));
    EXPECT_FALSE(cache().directoryScope(key(QStringLiteral("organisations"))));
}

} // namespace
} // namespace orvo::test
