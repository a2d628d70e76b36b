#include "directory/DirectoryRpc.h"
#include "directory/DirectoryServiceTestSupport.h"

#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"

namespace orvo::test {
namespace {

QString procedure(const char *name)
{
    return QString::fromLatin1(name);
}

class DirectoryProcedureTest : public DirectoryServiceTest
{
protected:
    // Gives the arguments of the latest call. An empty object can mean no call at all or a call
    // without arguments, so a test has to compare with expected keys to prove that the call was
    // made.
    QJsonObject lastCall(const char *name) const
    {
        const QList<QJsonObject> calls = standIn.callsOf(procedure(name));
        return calls.isEmpty() ? QJsonObject() : calls.last();
    }

    // Adds a row without looking for an existing one, so a repeated member id would leave two. The
    // connection id follows from the member id: "m1" gives "C-m1".
    void addConnection(const QString &memberId, const QString &status)
    {
        directory->connections.append(QJsonObject{{QStringLiteral("connection_id"), QStringLiteral("C-") + memberId},
                                                  {QStringLiteral("member_id"), memberId},
                                                  {QStringLiteral("tenant_id"), uuidText(kDirectoryTenant)},
                                                  {QStringLiteral("display_name"), QStringLiteral("Ana Sol")},
                                                  {QStringLiteral("relationship_status"), status}});
    }
};

TEST_F(DirectoryProcedureTest, MemberDetailTakesTheFirstRowOrNone)
{
    // No row is an ordinary outcome for a detail, read as no value and not as an error.
    standIn.answer(procedure(DirectoryService::kMemberDetailProcedure), QJsonArray());
    EXPECT_FALSE(run(service().getMemberDetail(QStringLiteral("m"))).has_value());
    // The row has just these five keys, so whatever else a detail holds must decode when absent.
    const QJsonObject first{{QStringLiteral("member_id"), QStringLiteral("first")}, {QStringLiteral("display_name"), QStringLiteral("A")},
                            {QStringLiteral("pending_active_upgrade"), false}, {QStringLiteral("tenant_is_vip"), false},
                            {QStringLiteral("social_consent"), false}};
    // The second row differs in its id alone, which tells which of the two was taken.
    QJsonObject second = first;
    second.insert(QStringLiteral("member_id"), QStringLiteral("second"));
    standIn.answer(procedure(DirectoryService::kMemberDetailProcedure), QJsonArray{first, second});
    EXPECT_EQ(run(service().getMemberDetail(QStringLiteral(" Member-ID "))).value().memberId, QStringLiteral("first"));
    // The id goes out exactly as given: neither the blanks around it nor its capitals are changed.
    EXPECT_EQ(lastCall(DirectoryService::kMemberDetailProcedure),
              (QJsonObject{{QStringLiteral("p_member_id"), QStringLiteral(" Member-ID ")}}));
}

TEST_F(DirectoryProcedureTest, HistoriesKeepTheServersOrder)
{
    // A member without history gives an empty list.
    EXPECT_TRUE(run(service().getMemberEventHistory(QStringLiteral("m"))).isEmpty());
    // "r2" is put before "r1" on purpose, so that sorting by id on the way would show.
    directory->requestHistory.insert(
        QStringLiteral("m"),
        QJsonArray{QJsonObject{{"request_id", "r2"}, {"request_type", "t"}, {"request_status", "s"}, {"requires_postal", false},
                               {"created_at", "c"}, {"postal_shared", false}},
                   QJsonObject{{"request_id", "r1"}, {"request_type", "t"}, {"request_status", "s"}, {"requires_postal", false},
                               {"created_at", "c"}, {"postal_shared", true}}});
    const QList<MemberRequestHistory> rows = run(service().getMemberRequestHistory(QStringLiteral("m")));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].requestId, QStringLiteral("r2"));
}

TEST_F(DirectoryProcedureTest, ConnectionRequestWritesTheNoteOnlyWhenGiven)
{
    run(service().requestConnection(QStringLiteral("m1"), std::nullopt));
    // A missing note leaves its key out of the arguments; it is not sent as null.
    EXPECT_EQ(keysOf(lastCall(DirectoryService::kRequestConnectionProcedure)), QStringList{QStringLiteral("p_member_id")});
    const ConnectionRequestResult result = run(service().requestConnection(QStringLiteral("m2"), QStringLiteral("Hello")));
    EXPECT_EQ(result.connectionStatus, QStringLiteral("pending"));
    EXPECT_EQ(lastCall(DirectoryService::kRequestConnectionProcedure).value(QStringLiteral("p_note")).toString(),
              QStringLiteral("Hello"));
}

// These nine actions treat an empty array as a failure, unlike the member detail, where it means
// no value.
TEST_F(DirectoryProcedureTest, ActionsThatNeedARowFailOnAnEmptyAnswer)
{
    // Each inner coroutine takes the service as a parameter because parameters are copied into the
    // coroutine's frame. A capture would live in the temporary lambda, which is destroyed while
    // the coroutine may still be suspended.
    const DirectoryService s = service();
    // Pairs a procedure with a call that reaches it. The calls are kept as functions so that
    // nothing is sent until the loop has fixed that procedure's answer.
    const QList<std::pair<const char *, std::function<QCoro::Task<void>()>>> actions{
        {DirectoryService::kRequestConnectionProcedure,
         [s]() -> QCoro::Task<void> { return [](DirectoryService sv) -> QCoro::Task<void> { co_await sv.requestConnection(QStringLiteral("m"), std::nullopt); }(s); }},
        {DirectoryService::kDirectUpgradeProcedure,
         [s]() -> QCoro::Task<void> { return [](DirectoryService sv) -> QCoro::Task<void> { co_await sv.requestDirectUpgrade(QStringLiteral("m")); }(s); }},
        {DirectoryService::kDowngradeProcedure,
         [s]() -> QCoro::Task<void> { return [](DirectoryService sv) -> QCoro::Task<void> { co_await sv.downgradeToConfirmed(QStringLiteral("m")); }(s); }},
        {DirectoryService::kDisconnectProcedure,
         [s]() -> QCoro::Task<void> { return [](DirectoryService sv) -> QCoro::Task<void> { co_await sv.disconnectMember(QStringLiteral("m")); }(s); }},
        {DirectoryService::kCreateGroupProcedure,
         [s]() -> QCoro::Task<void> { return [](DirectoryService sv) -> QCoro::Task<void> { co_await sv.createGroup(QStringLiteral("g"), std::nullopt); }(s); }},
        {DirectoryService::kIssueInviteProcedure,
         [s]() -> QCoro::Task<void> { return [](DirectoryService sv) -> QCoro::Task<void> { co_await sv.issueMemberInvite(QStringLiteral("a@b.test"), std::nullopt); }(s); }},
        {DirectoryService::kResendInviteProcedure,
         [s]() -> QCoro::Task<void> { return [](DirectoryService sv) -> QCoro::Task<void> { co_await sv.resendMemberInvite(QStringLiteral("i")); }(s); }},
        {DirectoryService::kRevokeInviteProcedure,
         [s]() -> QCoro::Task<void> { return [](DirectoryService sv) -> QCoro::Task<void> { co_await sv.revokeMemberInvite(QStringLiteral("i")); }(s); }},
        {DirectoryService::kDeleteInviteProcedure,
         [s]() -> QCoro::Task<void> { return [](DirectoryService sv) -> QCoro::Task<void> { co_await sv.deleteMemberInvite(QStringLiteral("i")); }(s); }},
    };
    for (const auto &[name, act] : actions) {
        // Has to come before act(), because a QCoro task starts running as soon as it is called.
        standIn.answer(procedure(name), QJsonArray());
        const std::optional<DirectoryError> error = runExpecting<DirectoryError>(act());
        ASSERT_TRUE(error.has_value()) << name;
        // The same text is expected whichever action failed.
        EXPECT_EQ(error->description(), QStringLiteral("Received an unexpected response from the server.")) << name;
    }
}

TEST_F(DirectoryProcedureTest, VipMarkAlwaysSendsBothKeys)
{
    addConnection(QStringLiteral("m1"), QStringLiteral("confirmed"));
    const std::optional<TenantMemberMeta> meta = run(service().upsertMemberMeta(QStringLiteral("m1"), false));
    ASSERT_TRUE(meta.has_value());
    EXPECT_FALSE(meta->outIsVip);
    // A false mark is sent as an explicit false. Leaving the key out would not tell the backend to
    // clear the mark.
    EXPECT_EQ(lastCall(DirectoryService::kUpsertMemberMetaProcedure),
              (QJsonObject{{QStringLiteral("p_member_id"), QStringLiteral("m1")}, {QStringLiteral("p_is_vip"), false}}));
    EXPECT_FALSE(run(service().upsertMemberMeta(QStringLiteral("unknown"), true)).has_value());
}

TEST_F(DirectoryProcedureTest, WithdrawingSucceedsOnlyOnTrue)
{
    addConnection(QStringLiteral("m1"), QStringLiteral("pending"));
    // Uses up the one pending request, which sets up the refusal that follows.
    run(service().withdrawConnectionRequest(QStringLiteral("m1")));
    // Nothing left to withdraw: the backend answers false, which is no success.
    EXPECT_TRUE(runExpecting<DirectoryWriteRefusedError>(service().withdrawConnectionRequest(QStringLiteral("m1"))));
    // The answer must be a bare boolean. An array holding true, or null, fails as a JsonError, a
    // different type from the DirectoryWriteRefusedError that a plain false raises.
    standIn.answer(procedure(DirectoryService::kWithdrawConnectionProcedure), QJsonArray{true});
    EXPECT_TRUE(runExpecting<JsonError>(service().withdrawConnectionRequest(QStringLiteral("m1"))));
    standIn.answer(procedure(DirectoryService::kWithdrawConnectionProcedure), QJsonValue::Null);
    EXPECT_TRUE(runExpecting<JsonError>(service().withdrawConnectionRequest(QStringLiteral("m1"))));
}

TEST_F(DirectoryProcedureTest, ConnectionActionsChangeTheStandInsConnection)
{
    addConnection(QStringLiteral("m1"), QStringLiteral("confirmed"));
    EXPECT_EQ(run(service().requestDirectUpgrade(QStringLiteral("m1"))).success, true);
    addConnection(QStringLiteral("m2"), QStringLiteral("confirmed"));
    // A refused action comes back as a row with success false and a message, and nothing is
    // thrown. Here "m2" is already confirmed.
    const RelationshipActionResult refused = run(service().downgradeToConfirmed(QStringLiteral("m2")));
    EXPECT_FALSE(refused.success);
    EXPECT_TRUE(refused.message.has_value());
    // The refused downgrade left "m2" in place, so it can still be disconnected; the answer then
    // carries a cooldown as well as the new status.
    const RelationshipActionResult gone = run(service().disconnectMember(QStringLiteral("m2")));
    EXPECT_EQ(gone.newStatus, QStringLiteral("disconnected"));
    EXPECT_TRUE(gone.cooldownUntil.has_value());
}

TEST_F(DirectoryProcedureTest, GroupWritesSendWhatIsSetAndIgnoreTheirAnswers)
{
    const GroupCreateResult created = run(service().createGroup(QStringLiteral("Press"), std::nullopt));
    // Without a description the name is the whole set of arguments.
    EXPECT_EQ(keysOf(lastCall(DirectoryService::kCreateGroupProcedure)), QStringList{QStringLiteral("p_name")});
    run(service().updateGroup(created.id, QStringLiteral("Press 2"), QStringLiteral("d")));
    // One id for the contact row, the adding and the removal, so all three concern the same
    // contact.
    const QString contact = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    addLegacy(contact, QStringLiteral("Bea"));
    run(service().addGroupMember(created.id, std::nullopt, contact, std::nullopt));
    run(service().removeGroupMember(created.id, std::nullopt, contact));
    // The contact id travels under its own key, and the absent second argument adds no key.
    EXPECT_EQ(keysOf(lastCall(DirectoryService::kRemoveGroupMemberProcedure)),
              (QStringList{QStringLiteral("p_group_id"), QStringLiteral("p_legacy_contact_id")}));
    // An object with an unrelated key still counts as success, because the body of this answer is
    // not decoded.
    standIn.answer(procedure(DirectoryService::kDeleteGroupProcedure), QJsonObject{{QStringLiteral("anything"), 1}});
    run(service().deleteGroup(created.id));
    // A group of another workspace is refused by the backend; the failure reaches the caller.
    directory->groups.append(QJsonObject{{QStringLiteral("group_id"), QStringLiteral("theirs")},
                                         {QStringLiteral("tenant_id"), uuidText(kOtherTenant)}});
    const std::optional<PostgrestError> refusal =
        runExpecting<PostgrestError>(service().updateGroup(QStringLiteral("theirs"), QStringLiteral("x"), std::nullopt));
    ASSERT_TRUE(refusal.has_value());
    // 42501 is PostgreSQL's code for insufficient privilege.
    EXPECT_EQ(refusal->code(), QStringLiteral("42501"));
}

TEST_F(DirectoryProcedureTest, LegacyListCapsTheLimitAndSendsBlanks)
{
    addLegacy(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"), QStringLiteral("Bea"));
    // A contact of another tenant, so that the single row expected below also shows that the list
    // keeps to the caller's tenant.
    addLegacy(QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7"), QStringLiteral("Theirs"), kOtherTenant);
    const QList<LegacyContact> listed = run(service().listLegacyContacts(QString(), false, 1000));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].tenantId, kDirectoryTenant);
    // The 1000 asked for goes out as 500, and a null query leaves out its key.
    EXPECT_EQ(lastCall(DirectoryService::kListLegacyProcedure),
              (QJsonObject{{QStringLiteral("p_archived"), false}, {QStringLiteral("p_limit"), 500}}));
    run(service().listLegacyContacts(QStringLiteral(" "), true, 50));
    // A single blank counts as a query and is sent untrimmed, and a limit of 50, below the cap,
    // passes unchanged.
    EXPECT_EQ(lastCall(DirectoryService::kListLegacyProcedure).value(QStringLiteral("p_query")).toString(), QStringLiteral(" "));
    EXPECT_EQ(lastCall(DirectoryService::kListLegacyProcedure).value(QStringLiteral("p_limit")).toInteger(), 50);
}

TEST_F(DirectoryProcedureTest, ResendReturnsARefusalRowAsIs)
{
    // There is a row here, so the empty-answer failure does not apply: success false is handed to
    // the caller, and the absent message reads as no value.
    standIn.answer(procedure(DirectoryService::kResendInviteProcedure),
                   QJsonArray{QJsonObject{{QStringLiteral("success"), false}}});
    const InviteActionResult result = run(service().resendMemberInvite(QStringLiteral("i")));
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.message.has_value());
}

// Adds what an invite mail needs besides procedures. The usual order is tenantRow(), issue(),
// sendMemberInviteEmail() and then mailPayload(); the tenant row is read at sending time, so a
// test can change the logo and send the same invite again.
class InviteMailTest : public DirectoryProcedureTest
{
protected:
    void SetUp() override
    {
        // An override replaces the inherited SetUp, so the base one has to be called by hand.
        DirectoryProcedureTest::SetUp();
        // The bucket has to be there before a test puts a logo object into it.
        standIn.storage().createBucket(QString::fromLatin1(DirectoryService::kLogoBucket));
    }

    // The tenants table as the database has it: its id a uuid, matched in either case.
    void tenantRow(QJsonValue logo)
    {
        // Setting the table again replaces the former row. The logo is a QJsonValue so that a test
        // can pass a JSON null as well as a text.
        standIn.rest().setTable(procedure(DirectoryService::kTenantTable),
                                QJsonArray{QJsonObject{{QStringLiteral("id"), uuidText(kDirectoryTenant)},
                                                       {QStringLiteral("display_name"), QStringLiteral("Studio")},
                                                       {QStringLiteral("logo_url"), logo}}},
                                localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}}, std::nullopt});
    }

    // The body of the latest invite mail request, or an empty object when none was made.
    QJsonObject mailPayload() const
    {
        const auto calls = standIn.functions().calls(QString::fromLatin1(DirectoryService::kInviteMailFunction));
        return calls.isEmpty() ? QJsonObject() : calls.last().request.jsonBody().toObject();
    }

    QString issue()
    {
        return run(service().issueMemberInvite(QStringLiteral("new@people.test"), QStringLiteral("New Person"))).inviteId;
    }
};

TEST_F(InviteMailTest, SendsTheWorkspaceNameAndNoLogoWhenThereIsNone)
{
    tenantRow(QJsonValue::Null);
    const QString invite = issue();
    run(service().sendMemberInviteEmail(invite));
    // Comparing the whole object proves that the logo key is absent, not present with a null.
    EXPECT_EQ(mailPayload(), (QJsonObject{{QStringLiteral("invite_id"), invite},
                                          {QStringLiteral("caller_id"), uuidText(QUuid(QString::fromLatin1(StandIn::kUserId)))},
                                          {QStringLiteral("tenant_name"), QStringLiteral("Studio")}}));
    // Sending has a second effect, seen through the invite list: the delivery status becomes
    // "sent".
    EXPECT_EQ(run(service().listMemberInvites(ListInvitesParams{std::nullopt, std::nullopt, 50, 0})).at(0).deliveryStatus,
              QStringLiteral("sent"));
}

TEST_F(InviteMailTest, LogoAddressesAndSigning)
{
    // A logo that is already a full address is passed on unchanged.
    tenantRow(QStringLiteral("https://cdn.example.test/logo.png"));
    const QString invite = issue();
    run(service().sendMemberInviteEmail(invite));
    EXPECT_EQ(mailPayload().value(QStringLiteral("tenant_logo_url")).toString(), QStringLiteral("https://cdn.example.test/logo.png"));

    const QString path = QStringLiteral("tenants/t/logo.png");
    ASSERT_TRUE(standIn.storage().putObject(QString::fromLatin1(DirectoryService::kLogoBucket), path, "png", "image/png"));
    // A logo stored as a bucket path is turned into a signed address, for which the object has to
    // exist.
    tenantRow(path);
    run(service().sendMemberInviteEmail(invite));
    const QUrl signedUrl(mailPayload().value(QStringLiteral("tenant_logo_url")).toString());
    EXPECT_EQ(signedUrl.scheme(), QStringLiteral("https"));
    EXPECT_TRUE(signedUrl.path().contains(QStringLiteral("/object/sign/")));

    // Counted first so that the failed attempt can be shown to add no mail: the missing logo ends
    // the send before the mail function is called.
    const qsizetype mailsBefore = standIn.functions().calls().size();
    tenantRow(QStringLiteral("tenants/t/missing.png"));
    EXPECT_TRUE(runExpecting<StorageError>(service().sendMemberInviteEmail(invite)));
    EXPECT_EQ(standIn.functions().calls().size(), mailsBefore);
}

TEST_F(InviteMailTest, WithoutATenantRowOnlyTheIdsAreSent)
{
    // The table exists with its columns but holds no row.
    standIn.rest().setTable(procedure(DirectoryService::kTenantTable), QJsonArray(),
                            {QStringLiteral("id"), QStringLiteral("display_name"), QStringLiteral("logo_url")});
    const QString invite = issue();
    run(service().sendMemberInviteEmail(invite));
    // A missing tenant row does not stop the mail; the name and logo keys are both left out.
    EXPECT_EQ(keysOf(mailPayload()), (QStringList{QStringLiteral("caller_id"), QStringLiteral("invite_id")}));
}

TEST_F(DirectoryProcedureTest, CurrentTenantIdMustBeText)
{
    // As the database prints a uuid: in lower case.
    EXPECT_EQ(run(service().currentTenantId()), uuidText(kDirectoryTenant).toLower());
    // A null answer is a decoding error here, not an empty id.
    standIn.answer(procedure(DirectoryService::kCurrentTenantProcedure), QJsonValue::Null);
    EXPECT_TRUE(runExpecting<JsonError>(service().currentTenantId()));
}

// Covers a climb out of the path, capitals, a blank, a query mark and an empty name, each refused
// with UnsafeNameError.
TEST_F(DirectoryProcedureTest, UnsafeNamesNeverReachThePath)
{
    for (const char *name : {"orvo_tovel_x/../../auth", "Upper", "a b", "a?b", ""}) {
        // Calls the lower layer directly, because the service's methods pass their own fixed names
        // and could not carry these.
        EXPECT_TRUE(runExpecting<UnsafeNameError>(
            directory_rpc::call(*http, QString::fromLatin1(name), QJsonObject(), CancelToken())))
            << name;
    }
    // No request was recorded under the REST path, so the names are refused before sending and not
    // by the backend's answer.
    EXPECT_TRUE(standIn.requestsUnder(QStringLiteral("/rest/v1")).isEmpty());
}

TEST_F(DirectoryProcedureTest, AnonymousCallersAreRefused)
{
    // Takes away the fixture's token source, so the next call goes out without a bearer.
    http->setBearerProvider({});
    const std::optional<PostgrestError> error = runExpecting<PostgrestError>(service().currentTenantId());
    ASSERT_TRUE(error.has_value());
    // The refusal comes from the backend, with the same code as a write to another tenant's group.
    EXPECT_EQ(error->code(), QStringLiteral("42501"));
}

} // namespace
} // namespace orvo::test
