#include "directory/state/DirectoryStateTestSupport.h"

#include "directory/LegacyContactsService.h"
#include "localbackend/Fault.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

constexpr char kDetail[] = "orvo_console_get_member_detail";
constexpr char kEvents[] = "orvo_console_get_member_event_history";
constexpr char kLegacyGet[] = "orvo_tovel_get_legacy_contact";

QCoro::Task<void> noPause()
{
    co_return;
}

class RecordsTest : public DirectoryStateTest
{
protected:
    void addHistories(const QString &memberId)
    {
        directory->eventHistory.insert(memberId, QJsonArray{QJsonObject{{QStringLiteral("event_id"), QStringLiteral("e1")},
                                                                        {QStringLiteral("event_title"), QStringLiteral("Show")},
                                                                        {QStringLiteral("event_starts_at"), QStringLiteral("2026-02-01")},
                                                                        {QStringLiteral("event_status"), QStringLiteral("done")},
                                                                        {QStringLiteral("outcome"), QStringLiteral("attended")}}});
        directory->requestHistory.insert(memberId, QJsonArray());
    }
    QString shownMember() const { return store->memberDetail() ? store->memberDetail()->memberId : QString(); }
};

TEST_F(RecordsTest, ADirectConnectionShowsItsHistories)
{
    addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"));
    addHistories(QStringLiteral("m1"));
    await(store->loadMemberDetail(QStringLiteral("m1"), false), kStandInFinishes);
    ASSERT_TRUE(store->memberDetail());
    EXPECT_EQ(store->memberDetail()->displayName, QStringLiteral("Ana"));
    EXPECT_EQ(store->memberEventHistory().size(), 1);
    EXPECT_FALSE(store->memberDetailLoading());
    EXPECT_EQ(store->memberDetailCheckedAt(), clock);
}

// Histories are read only for a direct connection that does not await approval.
TEST_F(RecordsTest, HistoriesFollowTheExactStatus)
{
    const struct
    {
        std::optional<QString> relationship;
        std::optional<QString> approval;
        bool histories;
    } cases[] = {{QStringLiteral("direct"), std::nullopt, true},
                 {QStringLiteral("direct"), QStringLiteral("PENDING"), false},
                 {QStringLiteral("Direct"), std::nullopt, false},
                 {QStringLiteral("confirmed"), std::nullopt, false},
                 {std::nullopt, std::nullopt, false}};
    for (const auto &c : cases) {
        addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"), c.relationship, c.approval);
        addHistories(QStringLiteral("m1"));
        const qsizetype before = callCount(kEvents);
        await(store->loadMemberDetail(QStringLiteral("m1"), false), kStandInFinishes);
        EXPECT_EQ(callCount(kEvents) - before, c.histories ? 1 : 0) << c.relationship.value_or("none").toStdString();
        EXPECT_EQ(store->memberEventHistory().isEmpty(), !c.histories);
        EXPECT_FALSE(store->memberDetailLoading());
    }
}

TEST_F(RecordsTest, OnlyTheLatestMemberReadIsShown)
{
    addMemberDetail(QStringLiteral("a"), QStringLiteral("Ana"), QStringLiteral("confirmed"));
    addMemberDetail(QStringLiteral("b"), QStringLiteral("Bo"), QStringLiteral("confirmed"));
    standIn.suspendNext(QString::fromLatin1(kDetail));
    Running first(store->loadMemberDetail(QStringLiteral("a"), false));
    ASSERT_TRUE(standIn.waitForSuspended());
    await(store->loadMemberDetail(QStringLiteral("b"), false), kStandInFinishes);
    standIn.releaseSuspended();
    ASSERT_TRUE(first.finish());
    EXPECT_EQ(shownMember(), QStringLiteral("b"));
    EXPECT_FALSE(store->memberDetailLoading());
}

// The access changed while the member's page read its record: that answer
// is the old access's, so the page waits on, and the next refresh reads the
// record (it stood "loading" for good, and a click on its row read nothing).
TEST_F(RecordsTest, AMemberReadAnAccessChangeDroppedIsReadAgainByTheNextRefresh)
{
    addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"), QStringLiteral("confirmed"));
    store->bindToCurrentAccess();
    standIn.suspendNext(QString::fromLatin1(kDetail));
    Running first(store->loadMemberDetail(QStringLiteral("m1"), false));
    ASSERT_TRUE(standIn.waitForSuspended());
    store->resetAll();
    standIn.releaseSuspended();
    ASSERT_TRUE(first.finish());
    EXPECT_TRUE(shownMember().isEmpty());
    EXPECT_TRUE(store->memberDetailLoading());
    const qsizetype reads = callCount(kDetail);
    await(store->prefetch(false), kStandInFinishes);
    EXPECT_EQ(callCount(kDetail), reads + 1);
    EXPECT_EQ(shownMember(), QStringLiteral("m1"));
    EXPECT_FALSE(store->memberDetailLoading());
    // Read once: a later refresh has the record to refresh, nothing dropped.
    await(store->prefetch(false), kStandInFinishes);
    EXPECT_EQ(callCount(kDetail), reads + 1);
}

TEST_F(RecordsTest, SilentReadsRefreshOnlyTheMemberOnShow)
{
    addMemberDetail(QStringLiteral("a"), QStringLiteral("Ana"), QStringLiteral("confirmed"));
    await(store->loadMemberDetail(QStringLiteral("A"), true), kStandInFinishes);
    EXPECT_EQ(callCount(kDetail), 0) << "nothing on show: a silent read asks nothing";

    await(store->loadMemberDetail(QStringLiteral("a"), false), kStandInFinishes);
    directory->memberDetails[QStringLiteral("a")].insert(QStringLiteral("display_name"), QStringLiteral("Ana B"));
    await(store->loadMemberDetail(QStringLiteral("A"), true), kStandInFinishes);
    EXPECT_EQ(store->memberDisplayName(QStringLiteral("A")), QStringLiteral("Ana B"));

    // A failed silent refresh keeps what is shown, and when it was read.
    const std::optional<QDateTime> checkedAt = store->memberDetailCheckedAt();
    standIn.fail(QString::fromLatin1(kDetail), QStringLiteral("XX000"), QStringLiteral("boom"));
    await(store->loadMemberDetail(QStringLiteral("a"), true), kStandInFinishes);
    ASSERT_TRUE(store->memberDetail());
    EXPECT_EQ(store->memberDisplayName(QStringLiteral("a")), QStringLiteral("Ana B"));
    EXPECT_EQ(store->memberDetailCheckedAt(), checkedAt);
    EXPECT_FALSE(store->memberDetailLoading());
}

// The histories of a record on show stay when a silent refresh cannot read
// them, as the record itself does.
TEST_F(RecordsTest, AFailedSilentRefreshKeepsBothHistories)
{
    addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"));
    addHistories(QStringLiteral("m1"));
    await(store->loadMemberDetail(QStringLiteral("m1"), false), kStandInFinishes);
    ASSERT_EQ(store->memberEventHistory().size(), 1);

    for (const char *failing : {kDetail, kEvents}) {
        SCOPED_TRACE(failing);
        const quint64 fault = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(failing)),
                                               localbackend::Fault::status(500).persistent());
        await(store->loadMemberDetail(QStringLiteral("m1"), true), kStandInFinishes);
        standIn.removeFault(fault);
        ASSERT_TRUE(store->memberDetail());
        EXPECT_EQ(store->memberDetail()->displayName, QStringLiteral("Ana"));
        EXPECT_EQ(store->memberEventHistory().size(), 1);
        EXPECT_FALSE(store->memberDetailLoading());
    }
    // A non-silent read of another member still starts from nothing.
    await(store->loadMemberDetail(QStringLiteral("nobody"), false), kStandInFinishes);
    EXPECT_FALSE(store->memberDetail());
    EXPECT_TRUE(store->memberEventHistory().isEmpty());
}

TEST_F(RecordsTest, AnUnknownMemberShowsNoRecord)
{
    await(store->loadMemberDetail(QStringLiteral("nobody"), false), kStandInFinishes);
    EXPECT_FALSE(store->memberDetail());
    EXPECT_EQ(store->memberDetailCheckedAt(), clock);
    EXPECT_FALSE(store->memberDetailLoading());
}

TEST_F(RecordsTest, ApprovalAndNamesComeFromTheRecordThenTheBook)
{
    addConnection(QStringLiteral("m2"), QStringLiteral("Bea"));
    directory->connections.last().insert(QStringLiteral("approval_status"), QStringLiteral("Pending"));
    addConnection(QStringLiteral("m3"), QStringLiteral("Cy"));
    await(store->refreshContacts(true), kStandInFinishes);
    EXPECT_TRUE(store->isMemberApprovalPending(QStringLiteral("M2")));
    EXPECT_FALSE(store->isMemberApprovalPending(QStringLiteral("m3")));
    EXPECT_EQ(store->memberDisplayName(QStringLiteral("M3")), QStringLiteral("Cy"));
    EXPECT_FALSE(store->memberDisplayName(QStringLiteral("m9")));
}

// --- the legacy contact record ---

TEST_F(RecordsTest, ABookContactShowsAtOnceAndARecentCopyIsNotAskedForAgain)
{
    const QJsonObject row = addLegacy(QStringLiteral("Lia"));
    const QUuid id = *parseUuidText(row.value(QStringLiteral("id")).toString());
    await(store->refreshContacts(true), kStandInFinishes);
    await(store->refreshLegacyContactDetail(id, false), kStandInFinishes);
    ASSERT_TRUE(store->legacyContactDetail());
    EXPECT_EQ(callCount(kLegacyGet), 1) << "no cached row yet";
    EXPECT_TRUE(cache().legacyContactRow(uuidText(id))) << "the answer is written back";

    await(store->refreshLegacyContactDetail(id, false), kStandInFinishes);
    EXPECT_EQ(callCount(kLegacyGet), 1) << "a copy under 300 s is enough";
    await(store->refreshLegacyContactDetail(id, true), kStandInFinishes);
    EXPECT_EQ(callCount(kLegacyGet), 2) << "a silent read always asks";

    // A failed silent read keeps what is shown.
    standIn.fail(QString::fromLatin1(kLegacyGet), QStringLiteral("XX000"), QStringLiteral("boom"));
    await(store->refreshLegacyContactDetail(id, true), kStandInFinishes);
    EXPECT_TRUE(store->legacyContactDetail());
}

TEST_F(RecordsTest, AContactNobodyHasIsNotShown)
{
    const QUuid id = QUuid::createUuid();
    standIn.suspendNext(QString::fromLatin1(kLegacyGet));
    Running reading(store->refreshLegacyContactDetail(id, false));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->legacyContactDetailLoading());
    standIn.releaseSuspended();
    ASSERT_TRUE(reading.finish());
    EXPECT_FALSE(store->legacyContactDetail());
    EXPECT_FALSE(store->legacyContactDetailLoading());
}

TEST_F(RecordsTest, OnlyTheLatestLegacyReadIsShown)
{
    const QUuid a = *parseUuidText(addLegacy(QStringLiteral("Ada")).value(QStringLiteral("id")).toString());
    const QUuid b = *parseUuidText(addLegacy(QStringLiteral("Ben")).value(QStringLiteral("id")).toString());
    standIn.suspendNext(QString::fromLatin1(kLegacyGet));
    Running first(store->refreshLegacyContactDetail(a, false));
    ASSERT_TRUE(standIn.waitForSuspended());
    await(store->refreshLegacyContactDetail(b, false), kStandInFinishes);
    standIn.releaseSuspended();
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(store->legacyContactDetail());
    EXPECT_EQ(store->legacyContactDetail()->id, b);
}

// --- opening a contact and the warm-up ---

TEST_F(RecordsTest, OpeningAContactSelectsTheBooksFormAndRevealsIt)
{
    addConnection(QStringLiteral("aa-member"), QStringLiteral("Ana"));
    const QUuid linkedMember = QUuid::createUuid();
    QJsonObject linked = addLegacy(QStringLiteral("Lia"));
    directory->legacy.last().insert(QStringLiteral("orvo_member_id"), uuidText(linkedMember));
    QList<std::chrono::milliseconds> pauses;
    store->setSleep([&pauses](std::chrono::milliseconds wait, CancelToken) {
        pauses.append(wait);
        return noPause();
    });
    store->setSubarea(DirectorySubarea::groups);
    store->setConnectionsSearch(QStringLiteral("x"));
    std::optional<QString> revealed;
    QObject::connect(store, &WorkspaceStore::changed, store, [&] {
        if (store->revealedMemberId())
            revealed = store->revealedMemberId();
    });

    await(store->openContact(QStringLiteral("AA-MEMBER")), kStandInFinishes);
    EXPECT_EQ(store->subarea(), DirectorySubarea::contacts);
    EXPECT_TRUE(store->connectionsSearch().isEmpty());
    ASSERT_TRUE(store->selection());
    EXPECT_EQ(store->selection()->kind, DirectorySelection::Kind::member);
    EXPECT_EQ(store->selection()->memberId, QStringLiteral("aa-member"));
    EXPECT_EQ(revealed, QStringLiteral("aa-member"));
    EXPECT_EQ(pauses, QList<std::chrono::milliseconds>{std::chrono::seconds(3)});
    EXPECT_TRUE(waitUntil([&] { return !store->revealedMemberId(); }));

    await(store->openContact(uuidText(linkedMember).toLower()), kStandInFinishes);
    EXPECT_EQ(store->selection()->kind, DirectorySelection::Kind::linkedContact);
    EXPECT_EQ(store->selection()->legacyContactId, linked.value(QStringLiteral("id")).toString());

    await(store->openContact(QStringLiteral("stranger")), kStandInFinishes);
    EXPECT_EQ(store->selection()->kind, DirectorySelection::Kind::member);
    EXPECT_EQ(store->selection()->memberId, QStringLiteral("stranger"));
}

TEST_F(RecordsTest, TheWarmUpRefreshesAMemberRecordAfter300Seconds)
{
    addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"), QStringLiteral("confirmed"));
    await(store->loadMemberDetail(QStringLiteral("m1"), false), kStandInFinishes);
    const qsizetype reads = callCount(kDetail);
    later(299);
    await(store->prefetch(false), kStandInFinishes);
    EXPECT_EQ(callCount(kDetail), reads);
    later(1);
    await(store->prefetch(false), kStandInFinishes);
    EXPECT_EQ(callCount(kDetail), reads + 1);
    await(store->prefetch(true), kStandInFinishes);
    EXPECT_EQ(callCount(kDetail), reads + 2);
}

} // namespace
} // namespace orvo::test
