#include "directory/state/DirectoryStateTestSupport.h"

#include "editorial/EditorialService.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace orvo::test {
namespace {

// The relationship store as the Directory drives it: a refresh shows a
// workspace of the access it is told, or ends denied.
class FakeRelationshipStore final : public DirectoryRelationshipStore
{
public:
    RelationshipLoad phase() const override { return loadPhase; }
    std::optional<RelationshipWorkspaceAccess> dataAccess() const override { return shown; }
    std::optional<qint64> dataGeneration() const override { return shown ? generation : std::nullopt; }
    bool showingSaved() const override { return saved; }
    bool isBusy() const override { return busy; }
    bool hasReceiptRead() const override { return false; }
    QCoro::Task<void> waitForReceiptRead() override { co_return; }
    // The phase takes whatever refreshAnswer holds, but only a loaded answer replaces the access
    // and clears the saved mark. A denied refresh leaves `shown` as it was, so what disappears
    // after a denial was removed by the Directory's store itself.
    QCoro::Task<void> refresh() override
    {
        ++refreshes;
        loadPhase = refreshAnswer;
        if (refreshAnswer == RelationshipLoad::loaded) {
            shown = refreshAccess;
            saved = false;
        }
        co_return;
    }
    void reset() override
    {
        ++resets;
        shown.reset();
        loadPhase = RelationshipLoad::idle;
    }
    // Accepts whatever it is given and keeps it in `adopted`, so a test can see which disk copies
    // were offered and in what order.
    bool adoptSnapshot(const QJsonObject &workspace, bool isSaved) override
    {
        adopted.append(workspace);
        shown = snapshotAccess(workspace);
        saved = isSaved;
        loadPhase = RelationshipLoad::loaded;
        return true;
    }
    void reportRefreshFailure() override { ++failureReports; }
    // Writes just the two ids that snapshotAccess() reads back, under the same keys. The two
    // methods must change together, or a stored copy would come back with null ids.
    std::optional<QJsonObject> storableSnapshot() const override
    {
        if (!shown)
            return std::nullopt;
        return QJsonObject{{QStringLiteral("tenant"), uuidText(shown->tenantId)},
                           {QStringLiteral("actor"), uuidText(shown->actorId)}};
    }
    std::optional<RelationshipWorkspaceAccess> snapshotAccess(const QJsonObject &workspace) const override
    {
        return RelationshipWorkspaceAccess{QUuid(workspace.value(QStringLiteral("tenant")).toString()),
                                           QUuid(workspace.value(QStringLiteral("actor")).toString())};
    }

    RelationshipLoad loadPhase = RelationshipLoad::idle;
    RelationshipLoad refreshAnswer = RelationshipLoad::loaded;
    // Must be set before a loaded refresh, or `shown` ends up empty while the phase says loaded;
    // the factory in SetUp() fills it.
    std::optional<RelationshipWorkspaceAccess> refreshAccess;
    std::optional<RelationshipWorkspaceAccess> shown;
    std::optional<qint64> generation;
    bool saved = false;
    bool busy = false;
    int refreshes = 0;
    int resets = 0;
    int failureReports = 0;
    QList<QJsonObject> adopted;
};

class RelationshipsTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        // `relationships` is null until the store has called this factory, so a test loads or asks
        // for the organisations before it touches the fake. The store owns the object; the raw
        // pointer is good only as long as the store keeps it.
        store->setRelationshipFactory([this](std::shared_ptr<EditorialClient>) {
            auto made = std::make_unique<FakeRelationshipStore>();
            made->refreshAccess = RelationshipWorkspaceAccess{*access().tenant, *access().actor};
            relationships = made.get();
            return made;
        });
        directory->relationshipVersion = 12;
    }

    qsizetype checkpointCalls() const { return standIn.callsOf(checkpointProcedure()).size(); }
    qsizetype representationCalls() const { return standIn.callsOf(representationProcedure()).size(); }
    static QString checkpointProcedure() { return QString::fromLatin1(DirectoryState::kRelationshipCheckpointProcedure); }
    static QString representationProcedure() { return QString::fromLatin1(PersonRepresentation::kProcedure); }

    // Pat is known by contact id alone: member id and relationship stay unset, so two calls with
    // one id give the same representation key.
    static EditorialIdentity person(const QUuid &contact)
    {
        EditorialIdentity identity;
        identity.state = QStringLiteral("available");
        identity.kind = QStringLiteral("directory");
        identity.contactId = contact;
        identity.name = QStringLiteral("Pat");
        return identity;
    }

    // A representation with one agent whose contact details the disk copy drops.
    static QJsonObject answerWithAgent(const QString &agentName)
    {
        return {{QStringLiteral("links"),
                 QJsonArray{QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                                        {QStringLiteral("revision"), 3},
                                        {QStringLiteral("capacity"), QStringLiteral("agent")},
                                        {QStringLiteral("scope"), QString()},
                                        {QStringLiteral("person"),
                                         QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                                                     {QStringLiteral("name"), agentName},
                                                     {QStringLiteral("email"), QStringLiteral("agent@x.test")}}}}}},
                {QStringLiteral("represents"), QJsonArray()},
                {QStringLiteral("manual"), QJsonArray()},
                {QStringLiteral("member_shared"), QJsonArray()},
                {QStringLiteral("can_write"), true}};
    }

    FakeRelationshipStore *relationships = nullptr;
};

TEST_F(RelationshipsTest, AnUnchangedVersionCostsOnlyTheCheckpoint)
{
    await(store->loadOrganisations(false), kStandInFinishes);
    ASSERT_TRUE(relationships);
    EXPECT_EQ(relationships->refreshes, 1);
    EXPECT_EQ(store->relationshipVersion(), 12);
    EXPECT_EQ(store->loadedOrganisationVersion(), 12);
    EXPECT_EQ(cache().directoryScope(key(QStringLiteral("organisations")))->version, 12);

    // True asks the backend again although the last answer is still fresh: the checkpoint goes
    // from one call to two, but the version is still 12, so the refresh count stays at 1.
    await(store->loadOrganisations(true), kStandInFinishes);
    EXPECT_EQ(checkpointCalls(), 2);
    EXPECT_EQ(relationships->refreshes, 1);

    later(299);
    await(store->loadOrganisations(false), kStandInFinishes);
    EXPECT_EQ(checkpointCalls(), 2) << "fresh for 300 s";
}

TEST_F(RelationshipsTest, ASnapshotOfTheCurrentVersionIsShownFirst)
{
    const QJsonObject mine{{QStringLiteral("tenant"), uuidText(*access().tenant)},
                           {QStringLiteral("actor"), uuidText(*access().actor)}};
    cache().writeDirectoryScope(key(QStringLiteral("organisations")), 12, QJsonDocument(mine).toJson());
    await(store->loadOrganisations(false), kStandInFinishes);
    ASSERT_EQ(relationships->adopted.size(), 1);
    EXPECT_EQ(relationships->adopted[0], mine);
    EXPECT_EQ(relationships->refreshes, 1) << "the refresh still runs";
}

TEST_F(RelationshipsTest, WithoutTheCheckpointNothingIsKeptOnDisk)
{
    // With the procedure gone the organisations are still read, but there is no version to label a
    // copy with, so neither they nor the representation below reach the disk.
    standIn.rest().removeRpc(checkpointProcedure());
    await(store->loadOrganisations(false), kStandInFinishes);
    EXPECT_EQ(relationships->refreshes, 1);
    EXPECT_FALSE(store->relationshipVersion());
    EXPECT_FALSE(cache().directoryScope(key(QStringLiteral("organisations"))));

    const QUuid contact = QUuid::createUuid();
    directory->representations.insert(uuidText(contact).toLower(), answerWithAgent(QStringLiteral("Ann")));
    const PersonRepresentation read = await(store->representation(person(contact), false), kStandInFinishes);
    EXPECT_EQ(read.links.size(), 1);
    EXPECT_FALSE(cache().directoryScope(key(DirectoryState::representationKey(person(contact)))));
}

// The service's "no such function" is known by its code, whatever its
// message says (a host words it in its own way).
TEST_F(RelationshipsTest, AMissingCheckpointIsKnownByItsCodeAlone)
{
    // PGRST202 is PostgREST's code for a function it cannot find. The fault is persistent so that
    // a repeated call gets the same answer.
    standIn.addFault(StandIn::rpcMatch(checkpointProcedure()),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         404, QJsonObject{{QStringLiteral("code"), QStringLiteral("PGRST202")},
                                          {QStringLiteral("message"), QStringLiteral("Function not in the schema cache")},
                                          {QStringLiteral("details"), QJsonValue()},
                                          {QStringLiteral("hint"), QJsonValue()}}))
                         .persistent());
    await(store->loadOrganisations(false), kStandInFinishes);
    EXPECT_EQ(relationships->refreshes, 1) << "the organisations are read without it";
    EXPECT_FALSE(store->relationshipVersion());
    EXPECT_FALSE(cache().directoryScope(key(QStringLiteral("organisations"))));
}

TEST_F(RelationshipsTest, ADeniedRefreshRemovesTheOperatorsCopies)
{
    // Put there so that its removal can be seen: without this write the book's check at the end
    // would pass even if a denial removed nothing. The organisations' own copy comes from the
    // first load.
    cache().writeDirectoryScope(key(DirectoryState::bookScopePart()), 1, DirectoryBook{}.toPayload());
    await(store->loadOrganisations(false), kStandInFinishes);
    relationships->refreshAnswer = RelationshipLoad::denied;
    // A new version is needed to reach the denial. At 12 the forced load would stop at the
    // checkpoint and refresh() would not run a second time.
    directory->relationshipVersion = 13;
    await(store->loadOrganisations(true), kStandInFinishes);
    EXPECT_FALSE(store->relationshipVersion());
    EXPECT_FALSE(cache().directoryScope(key(DirectoryState::bookScopePart())));
    EXPECT_FALSE(cache().directoryScope(key(QStringLiteral("organisations"))));
}

TEST_F(RelationshipsTest, ConcurrentReadsOfOnePersonShareOneFetchAndStayInMemory)
{
    const QUuid contact = QUuid::createUuid();
    directory->representations.insert(uuidText(contact).toLower(), answerWithAgent(QStringLiteral("Ann")));
    EditorialIdentity other = person(contact);
    other.name = QStringLiteral("Pat Again"); // same key: same ids and relationship
    // Both reads are started before either is awaited; a QCoro task runs as soon as it is called,
    // so the second finds the first still in flight and joins it. Awaiting the first before
    // starting the second would test the copy in memory instead.
    QCoro::Task<PersonRepresentation> first = store->representation(person(contact), false);
    QCoro::Task<PersonRepresentation> second = store->representation(other, false);
    EXPECT_EQ(await(std::move(first), kStandInFinishes), await(std::move(second), kStandInFinishes));
    EXPECT_EQ(representationCalls(), 1);

    // On disk under the relationship version, reduced.
    const std::optional<CachedDirectoryScope> copy = cache().directoryScope(key(DirectoryState::representationKey(other)));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->version, 12);
    EXPECT_FALSE(copy->payload.contains("agent@x.test"));

    // Fresh for 300 s, then the quick read offers the reduced copy.
    later(299);
    await(store->representation(other, false), kStandInFinishes);
    EXPECT_EQ(representationCalls(), 1);
    EXPECT_EQ(store->cachedRepresentation(other)->links[0].person.email, QStringLiteral("agent@x.test"));
    // The clock now stands at 300 s, which is no longer fresh, and the read at 299 s did not
    // extend the time. What is left is the disk copy, so the e-mail is missing.
    later(1);
    EXPECT_FALSE(store->cachedRepresentation(other)->links[0].person.email);
}

TEST_F(RelationshipsTest, LostAccessToOnePersonForgetsOnlyThatPerson)
{
    const QUuid kept = QUuid::createUuid();
    const QUuid denied = QUuid::createUuid();
    for (const QUuid &id : {kept, denied})
        directory->representations.insert(uuidText(id).toLower(), answerWithAgent(QStringLiteral("Ann")));
    await(store->representation(person(kept), false), kStandInFinishes);
    await(store->representation(person(denied), false), kStandInFinishes);
    // From here on the procedure refuses every person, so what still stands for `kept` below is
    // held by the store and not read anew. The forced read in the next call is needed to get past
    // the fresh copy in memory.
    standIn.fail(representationProcedure(), QStringLiteral("42501"), QStringLiteral("permission denied"));
    EXPECT_THROW(await(store->representation(person(denied), true), kStandInFinishes), PostgrestError);
    EXPECT_FALSE(cache().directoryScope(key(DirectoryState::representationKey(person(denied)))));
    EXPECT_TRUE(cache().directoryScope(key(DirectoryState::representationKey(person(kept)))));
    EXPECT_TRUE(store->cachedRepresentation(person(kept)));
    // Unlike a refused refresh of the organisations, a refusal for one person leaves the
    // operator's access as a whole untouched.
    EXPECT_TRUE(store->diskReadAllowed());
    EXPECT_FALSE(store->connectionsError());
}

TEST_F(RelationshipsTest, ANewRelationshipVersionDropsWhatWasReadBefore)
{
    const QUuid contact = QUuid::createUuid();
    await(store->representation(person(contact), false), kStandInFinishes);
    const qint64 generation = store->representationGeneration();
    directory->relationshipVersion = 13;
    // 400 s is past the 300 s limit, so the unforced load asks for the checkpoint and meets
    // version 13; within the limit it would not notice the change.
    later(400);
    await(store->loadOrganisations(false), kStandInFinishes);
    EXPECT_GT(store->representationGeneration(), generation);
    EXPECT_FALSE(store->cachedRepresentation(person(contact))) << "the disk copy is labelled 12";
}

// What the session's relationship store holds when the Directory binds for
// the first time, and whether that bind may keep it.
struct FirstBindCase
{
    const char *name;
    bool otherActor;
    bool otherTenant;
    std::optional<qint64> generationOffset; // none: the store cannot tell
    bool kept;
    friend void PrintTo(const FirstBindCase &c, std::ostream *os) { *os << c.name; }
};

class FirstBindTest : public RelationshipsTest, public ::testing::WithParamInterface<FirstBindCase>
{};

TEST_P(FirstBindTest, KeepsOnlyRelationshipsReadForTheSameAccess)
{
    const FirstBindCase &c = GetParam();
    ASSERT_FALSE(store->owner());
    ASSERT_NE(store->organisations(), nullptr);
    const DirectoryAccess now = access();
    relationships->shown = RelationshipWorkspaceAccess{c.otherTenant ? QUuid::createUuid() : *now.tenant,
                                                       c.otherActor ? QUuid::createUuid() : *now.actor};
    // Offset 0 gives the current generation and -1 the one before it. With no offset the fake
    // reports no generation, and matching ids alone are not enough to keep the data.
    if (c.generationOffset)
        relationships->generation = now.generation + *c.generationOffset;
    relationships->loadPhase = RelationshipLoad::loaded;

    store->bindToCurrentAccess();
    EXPECT_EQ(store->owner(), now);
    EXPECT_EQ(relationships->resets, c.kept ? 0 : 1);
    EXPECT_EQ(relationships->shown.has_value(), c.kept);
}

// Each case after the first departs from it in one respect, so a failure names the condition that
// broke. The names become part of the test names, which limits them to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    RelationshipsTest, FirstBindTest,
    ::testing::Values(FirstBindCase{"sameAccess", false, false, 0, true},
                      FirstBindCase{"anotherOperator", true, false, 0, false},
                      FirstBindCase{"anotherWorkspace", false, true, 0, false},
                      FirstBindCase{"anEarlierGeneration", false, false, -1, false},
                      FirstBindCase{"aGenerationTheStoreCannotTell", false, false, std::nullopt, false}),
    [](const ::testing::TestParamInfo<FirstBindCase> &info) { return std::string(info.param.name); });

// The name is not part of the key: someone known by name only gets a dash in all three places, so
// two such people share one key. Ids are written in upper case: the 0a0b0c0d below comes out as
// 0A0B0C0D.
TEST(RepresentationKeyTest, PeopleWithTheSameIdsAndRelationshipShareAKey)
{
    EditorialIdentity manual;
    manual.name = QStringLiteral("Typed");
    EXPECT_EQ(DirectoryState::representationKey(manual), QStringLiteral("representation/-/-/-"));
    EditorialIdentity member;
    member.memberId = QUuid(QStringLiteral("0a0b0c0d-0000-4000-8000-00000000000f"));
    member.relationship = QStringLiteral("direct");
    EXPECT_EQ(DirectoryState::representationKey(member),
              QStringLiteral("representation/-/0A0B0C0D-0000-4000-8000-00000000000F/direct"));
}

} // namespace
} // namespace orvo::test
