// The workspace session's one relationship store, as the Directory and the
// editorial desk both reach it over one keychain item.
#include "directory/state/DirectoryStateTestSupport.h"

#include "editorial/EditorialJournal.h"
#include "support/WriteGuardCases.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <QLabel>

namespace orvo::test {
namespace {

const QString kSharedStoreBrand = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000009a1");

// SetUp only installs the workspace and reads nothing, so a test calls ready() before it relies on
// what a store holds. Both hosts are looked up through the running session, which lets a test
// compare the pointers they return.
class RelationshipWorkspaceStoreTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        // The flag is set through a static call and so outlives the fixture object. Clearing it
        // here and in TearDown keeps a test that returns early from an ASSERT from leaving the
        // next one read-only.
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        data = std::make_shared<localbackend::RelationshipsStandIn>(directory->tenant());
        data->brands = {{{"id", kSharedStoreBrand}, {"name", "Maison Verrier"}, {"revision", 1}, {"archived", false}}};
        localbackend::RelationshipsStandIn::install(standIn.backend(), data);
    }

    void TearDown() override
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        DirectoryStateTest::TearDown();
    }

    TovelRelationshipState *directoryHost()
    {
        // The cast of a null pointer stays null, so the check on the next line covers a Directory
        // with no organisations store.
        auto *organisations = static_cast<RelationshipDirectoryStore *>(store->organisations());
        return organisations ? &organisations->store() : nullptr;
    }
    TovelRelationshipState *deskHost() { return session->publishingState().editorialDesk().relationships(); }
    // True once a read succeeds and the store either allows a new brand or holds a pending change.
    // A store with a kept edit therefore counts as ready, and a caller that needs one of the two
    // must check for it.
    bool ready(TovelRelationshipState &state)
    {
        return await(state.refresh(), kStandInFinishes)
               && waitUntil([&] { return state.canPerform(QStringLiteral("brand_create")) || state.pending(); });
    }
    static EditorialJSON::Object brandNamed(const char *name)
    {
        return {{QStringLiteral("name"), EditorialJSON::string(QString::fromUtf8(name))}};
    }
    // Counts exact matches, so a write applied twice shows as 2. Names are compared as Latin-1
    // here but sent as UTF-8 by brandNamed(), so the two agree only on ASCII names.
    int brandsNamed(const char *name) const
    {
        int count = 0;
        for (const QJsonObject &row : data->brands)
            count += row.value(QStringLiteral("name")).toString() == QLatin1String(name);
        return count;
    }
    // Matches the mutate procedure alone, so a fault added with it leaves the workspace reads and
    // the later outcome check to run normally.
    localbackend::RequestMatch mutateMatch() const
    {
        return StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
    }

    std::shared_ptr<localbackend::RelationshipsStandIn> data;
};

TEST_F(RelationshipWorkspaceStoreTest, ALostEditInOneHostOutlivesTheOthersWriteAndAReset)
{
    TovelRelationshipState *directoryStore = directoryHost();
    TovelRelationshipState *deskStore = deskHost();
    ASSERT_TRUE(directoryStore && deskStore);
    EXPECT_EQ(directoryStore, deskStore) << "one store for the workspace session";
    ASSERT_TRUE(ready(*directoryStore));
    // The scope is dereferenced, so this has to follow a successful read. The copy is the key the
    // journal is read under further down.
    const QString key = *directoryStore->scope();

    // The Directory's write loses its answer: preserved for a check, while
    // the session recovers from the dropped connection.
    standIn.addFault(mutateMatch(), localbackend::Fault::applyThenDrop());
    EXPECT_FALSE(await(directoryStore->perform(QStringLiteral("brand_create"), brandNamed("Atelier Koss")), kStandInFinishes));
    // This id identifies the lost edit from here on: in the store, in the journal and again after
    // the reset.
    const std::optional<QUuid> lost = directoryStore->performedOperation();
    ASSERT_TRUE(lost.has_value());
    // The drop may or may not have moved the gate, so recovery runs only if needed. Either way the
    // gate must be open before the desk's turn, or its refusal could come from the session instead
    // of the waiting edit.
    if (appState().sessionGate() == TovelSessionGate::recovering)
        await(appState().handleRecovered(), kStandInFinishes);
    ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);

    // The desk's write waits behind it: the preserved edit stays in the journal.
    ASSERT_TRUE(ready(*deskStore));
    ASSERT_TRUE(deskStore->pending().has_value());
    EXPECT_EQ(deskStore->pending()->id, *lost);
    EXPECT_FALSE(await(deskStore->perform(QStringLiteral("brand_create"), brandNamed("Salt & Cedar")), kStandInFinishes));
    EXPECT_EQ(brandsNamed("Salt & Cedar"), 0);
    // A separate journal over the same keychain shows what is actually stored, not what the store
    // remembers. One entry, with the lost id, proves the desk's refused brand was never written
    // there.
    EditorialJournal journal(appState().auth().keychain());
    const QList<EditorialMutation> kept = await(journal.pending(key), kStandInFinishes);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().id, *lost);

    // The desk's reset on a connection blip, then the Directory reads again.
    session->publishingState().editorialDesk().reset(false);
    ASSERT_TRUE(ready(*directoryStore));
    // ready() can return on permission alone, before the kept edit is back, so the edit gets a
    // wait of its own.
    ASSERT_TRUE(waitUntil([&] { return directoryStore->pending().has_value(); }, kStandInFinishes));
    EXPECT_EQ(directoryStore->pending()->id, *lost) << "the lost edit is still offered";
    EXPECT_EQ(directoryStore->notice(), TovelRelationshipState::previousChangeText());

    // Its check settles it once, and the desk's write goes through after.
    await(directoryStore->checkOutcome(), kStandInFinishes);
    // Settling must clear the pending edit without making the brand again: a second insert would
    // give 2 here.
    EXPECT_FALSE(directoryStore->pending().has_value());
    EXPECT_EQ(brandsNamed("Atelier Koss"), 1);
    EXPECT_TRUE(await(deskStore->perform(QStringLiteral("brand_create"), brandNamed("Salt & Cedar")), kStandInFinishes));
    EXPECT_EQ(brandsNamed("Salt & Cedar"), 1);
}

TEST_F(RelationshipWorkspaceStoreTest, ARefusingGuardTurnsEveryActionOffSaysWhyAndSendsNothing)
{
    TovelRelationshipState &relationships = *directoryHost();
    for (const WriteGuardCase &c : writeGuardCases(appState())) {
        SCOPED_TRACE(c.name);
        c.close();
        // Reading still works, and what it shows can be read.
        ASSERT_TRUE(await(relationships.refresh(), kStandInFinishes));
        ASSERT_EQ(relationships.phase(), EditorialLoad::loaded);
        QWidget window;
        auto *feedback = new TovelRelationshipFeedback(relationships, &window);
        EXPECT_EQ(relationships.writeRefusal(), c.why);
        // The window is never shown, so isVisible() would be false throughout. isHidden() tells
        // whether the block itself has been hidden.
        EXPECT_FALSE(feedback->isHidden());
        EXPECT_EQ(feedback->message()->text(), c.why);
        for (const char *action : {"brand_create", "association_add", "opportunity_edit", "relationship_note"})
            EXPECT_FALSE(relationships.canPerform(QString::fromLatin1(action))) << action;
        c.open();
        // The same block is kept across the reopening, so this also checks that it follows the
        // store without being rebuilt.
        ASSERT_TRUE(ready(relationships));
        EXPECT_FALSE(relationships.writeRefusal().has_value());
        EXPECT_TRUE(feedback->isHidden()) << "the reason goes with the guard";

        // Pressed while the guard refuses (a control that was on when it
        // closed): nothing is kept or sent, and the press ends with the
        // guard's own refusal, which stays until the operator's next action.
        c.close();
        const QString refused = c.refused;
        const std::string brand = std::string("Atelier Koss, ") + c.name;
        // Calls add up across cases: the first ends with a successful create, so the second starts
        // with at least one on record. The check is therefore against this count, not zero.
        const qsizetype sent = standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).size();
        // Both ways of writing are tried, submit() and the awaited perform(), since each has to
        // stop at the guard.
        EXPECT_FALSE(relationships.submit(QStringLiteral("opportunity_edit"), {}));
        EXPECT_FALSE(await(relationships.perform(QStringLiteral("brand_create"), brandNamed(brand.c_str())), kStandInFinishes));
        EXPECT_EQ(standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).size(), sent);
        EXPECT_FALSE(relationships.pending().has_value());
        EXPECT_EQ(relationships.notice(), refused);
        c.open();
        ASSERT_TRUE(ready(relationships));
        EXPECT_EQ(feedback->message()->text(), refused) << "the press's outcome stays";
        EXPECT_TRUE(await(relationships.perform(QStringLiteral("brand_create"), brandNamed(brand.c_str())), kStandInFinishes));
        // Had the refused press been kept and sent after the guard opened, this would count 2.
        EXPECT_EQ(brandsNamed(brand.c_str()), 1) << "the next press makes it once";
        EXPECT_TRUE(feedback->isHidden()) << "and replaces the refusal";
    }
}

} // namespace
} // namespace orvo::test
