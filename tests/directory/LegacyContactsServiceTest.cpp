#include "directory/DirectoryServiceTestSupport.h"
#include "directory/LegacyContactsService.h"

#include "backend/BackendFailureText.h"
#include "backend/TovelRequestFacts.h"

#include "localbackend/Fault.h"
#include "localbackend/storage/StorageService.h"
#include "platform/diagnostics/Diagnostics.h"

#include <QJsonArray>
#include <QSet>

#include <functional>
#include <optional>

namespace orvo::test {
namespace {

QString legacyProcedure(const char *name)
{
    return QString::fromLatin1(name);
}

// The contact most tests act on. SetUp puts it first in the directory, which is why tests may
// reach it through directory->legacy.first().
const QUuid kContact(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));

// The eight-byte PNG signature and 32 zero bytes, 40 in all. It is enough for type detection,
// which goes by the signature, but it is not a picture that could be drawn.
QByteArray pngBytes()
{
    return QByteArrayLiteral("\x89PNG\r\n\x1A\n") + QByteArray(32, '\0');
}

// Adds one contact to the common directory fixture, with helpers that build the service, the last
// recorded call and the photo path a test expects.
class LegacyContactsServiceTest : public DirectoryServiceTest
{
protected:
    // The base set-up comes first and the contact is added on top of it. Tests that count on an
    // empty directory have to clear directory->legacy themselves.
    void SetUp() override
    {
        DirectoryServiceTest::SetUp();
        addLegacy(uuidText(kContact), QStringLiteral("Bea"));
    }

    LegacyContactsService legacy() const { return LegacyContactsService(kDirectoryTenant, *http); }

    // The parameters of the latest call to a procedure. With no call recorded it gives an empty
    // object, so a missing request shows as a failed comparison instead of a read past the end of
    // an empty list.
    QJsonObject lastCall(const char *name) const
    {
        const QList<QJsonObject> calls = standIn.callsOf(legacyProcedure(name));
        return calls.isEmpty() ? QJsonObject() : calls.last();
    }

    QString bucket() const { return legacyProcedure(LegacyContactsService::kPhotoBucket); }
    // The path is spelled out here rather than asked of the service, so the upload test compares
    // two separate derivations. Both ids are written without braces, and the extension is the one
    // that fits pngBytes().
    QString ownPhotoPath() const
    {
        return QStringLiteral("tenants/") + kDirectoryTenant.toString(QUuid::WithoutBraces) + QStringLiteral("/contacts/")
            + kContact.toString(QUuid::WithoutBraces) + QStringLiteral(".png");
    }
};

TEST_F(LegacyContactsServiceTest, EmptyEmailListsMakeNoRequest)
{
    EXPECT_TRUE(run(legacy().detectOpportunities({})).isEmpty());
    EXPECT_TRUE(run(legacy().checkImportDuplicates({})).isEmpty());
    // An empty result would also come back from a request that matched nothing, so the absence of
    // any REST request is checked on its own.
    EXPECT_TRUE(standIn.requestsUnder(QStringLiteral("/rest/v1")).isEmpty());
}

TEST_F(LegacyContactsServiceTest, MatchingProceduresAnswerFromTheStandIn)
{
    directory->legacy.first().insert(QStringLiteral("primary_email"), QStringLiteral("bea@people.test"));
    // The member's key is in upper case here while the link and the connection added later use
    // lower case: the ids have to be compared as ids, not as text.
    directory->memberDetails.insert(QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7"),
                                    QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Cai")},
                                                {QStringLiteral("preferred_email"), QStringLiteral("cai@people.test")}});
    const QList<ImportDuplicateResult> duplicates =
        run(legacy().checkImportDuplicates({QStringLiteral("BEA@people.test"), QStringLiteral("x@people.test")}));
    ASSERT_EQ(duplicates.size(), 1);
    EXPECT_EQ(duplicates[0].legacyId, kContact);
    // Cai is a member with this address but has neither a connection nor a linked contact yet, so
    // the row comes back with no status and not linked.
    const QList<OpportunityResult> opportunities = run(legacy().detectOpportunities({QStringLiteral("cai@people.test")}));
    ASSERT_EQ(opportunities.size(), 1);
    EXPECT_FALSE(opportunities[0].connectionStatus.has_value());
    EXPECT_FALSE(opportunities[0].alreadyLinked);

    // Linked to a contact and connected to the workspace, ids in any letter case; unknown addresses are left out.
    directory->legacy.first().insert(QStringLiteral("orvo_member_id"), QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7"));
    directory->connections.append(QJsonObject{{QStringLiteral("member_id"), QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7")},
                                              {QStringLiteral("tenant_id"), uuidText(kDirectoryTenant)},
                                              {QStringLiteral("relationship_status"), QStringLiteral("confirmed")}});
    const QList<OpportunityResult> linked =
        run(legacy().detectOpportunities({QStringLiteral("nobody@people.test"), QStringLiteral("CAI@people.test")}));
    ASSERT_EQ(linked.size(), 1);
    // The row carries the address as it was asked for, capitals included, not as the member record
    // stores it. A caller can match rows to its own input by that text.
    EXPECT_EQ(linked[0].email, QStringLiteral("CAI@people.test"));
    EXPECT_TRUE(linked[0].alreadyLinked);
    EXPECT_EQ(linked[0].connectionStatus, QStringLiteral("confirmed"));
    // Undoes the connection and the link. The last check of this test, that no contact belongs to
    // the member, holds because the link is gone.
    directory->connections.removeLast();
    directory->legacy.first().remove(QStringLiteral("orvo_member_id"));
    const SovereignEmailCheck check = run(legacy().checkSovereignEmail(QStringLiteral("cai@people.test")));
    // An address no contact or connection now ties to the workspace gives the default-constructed
    // result, although a member record still has it.
    EXPECT_EQ(check, SovereignEmailCheck());
    EXPECT_EQ(run(legacy().findMemberMatches(QStringLiteral("cai@people.test"))).size(), 1);
    EXPECT_FALSE(run(legacy().getLegacyForMember(QUuid(QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7")))).has_value());
}

// The stand-in keeps what the look-up reads between calls: each write, made
// over the wire or to its records, is seen by the next look-up.
TEST_F(LegacyContactsServiceTest, AnOpportunityLookUpSeesTheWriteBeforeIt)
{
    const QString member = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
    directory->memberDetails.insert(member, QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Cai")},
                                                        {QStringLiteral("preferred_email"), QStringLiteral("cai@people.test")}});
    directory->connections.append(QJsonObject{{QStringLiteral("connection_id"), QStringLiteral("C-cai")},
                                              {QStringLiteral("member_id"), member},
                                              {QStringLiteral("tenant_id"), uuidText(kDirectoryTenant)},
                                              {QStringLiteral("relationship_status"), QStringLiteral("direct")}});
    const DirectoryService directoryService(*http, []() -> QCoro::Task<QUuid> { co_return QUuid(QString::fromLatin1(StandIn::kUserId)); });
    // One write and the look-up that follows it: the address to ask for, whether a row is expected
    // and, if so, its link flag and connection status.
    struct Step {
        const char *what;
        std::function<void()> write;
        const char *address;
        bool found;
        bool linked;
        std::optional<QString> status;
    };
    // The steps run in order and each starts from what the earlier ones left, so they can't be
    // reordered or dropped alone. The status shows it: "direct" stays through the link, becomes
    // "confirmed" on the downgrade, stays through the unlink and is gone after the disconnect. The
    // last step writes nothing and asks for the address the member no longer has.
    const Step steps[] = {
        {"before any write", [] {}, "cai@people.test", true, false, QStringLiteral("direct")},
        {"linked", [&] { run(legacy().linkLegacyToMember(kContact, QUuid(member))); }, "cai@people.test", true, true,
         QStringLiteral("direct")},
        {"downgraded", [&] { EXPECT_TRUE(run(directoryService.downgradeToConfirmed(member)).success); }, "cai@people.test",
         true, true, QStringLiteral("confirmed")},
        {"unlinked", [&] { run(legacy().unlinkLegacyFromMember(kContact)); }, "cai@people.test", true, false,
         QStringLiteral("confirmed")},
        {"disconnected", [&] { run(directoryService.disconnectMember(member)); }, "cai@people.test", true, false,
         std::nullopt},
        {"the shared address changed",
         [&] {
             // value() returns a copy, so the changed record has to be inserted again under the
             // same key to take effect.
             QJsonObject record = directory->memberDetails.value(member);
             record.insert(QStringLiteral("preferred_email"), QStringLiteral("cai@elsewhere.test"));
             directory->memberDetails.insert(member, record);
         },
         "cai@elsewhere.test", true, false, std::nullopt},
        {"the old address", [] {}, "cai@people.test", false, false, std::nullopt},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.write();
        const QList<OpportunityResult> found = run(legacy().detectOpportunities({QString::fromLatin1(step.address)}));
        // Has to be an ASSERT: the lines after the skip read found[0], which needs a row to be
        // there.
        ASSERT_EQ(found.size(), step.found ? 1 : 0);
        if (!step.found)
            continue;
        EXPECT_EQ(found[0].alreadyLinked, step.linked);
        EXPECT_EQ(found[0].connectionStatus, step.status);
    }
}

// The service answers a set with at most 1,000 rows. Addresses that match
// more between them are asked again in smaller parts, so every match comes
// back; one address matched more than that many times answers the first 1,000.
TEST_F(LegacyContactsServiceTest, DuplicateChecksComeBackWholeUnderTheRowCap)
{
    struct Case {
        const char *what;
        int addresses;
        int contactsEach;
        qsizetype answered;
        bool split;
    };
    // 333 × 3 gives 999 rows, one below the cap, so one request is enough. 400 × 3 gives 1,200, so
    // the part is asked again as two halves of 600 rows each. 1,300 addresses with one contact
    // each go out as parts of 400, 400, 400 and 100, all far below the cap. A single address can't
    // be divided, so its 1,200 matches end at 1,000 after one request.
    const Case cases[] = {
        {"a few", 3, 2, 6, false},
        {"one part just under the cap", 333, 3, 999, false},
        {"one part over the cap", 400, 3, 1200, true},
        {"many parts", 1300, 1, 1300, false},
        {"one address matched past the cap", 1, 1200, 1000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case builds its addresses from "shared0" upwards, so contacts left from the case
        // before would match again and raise the count. This removes the fixture's contact too.
        directory->legacy.clear();
        QStringList emails;
        for (int a = 0; a < c.addresses; ++a) {
            const QString email = QStringLiteral("shared%1@people.test").arg(a);
            emails.append(email);
            for (int k = 0; k < c.contactsEach; ++k)
                addLegacy(uuidText(QUuid::createUuid()), QStringLiteral("Namesake %1").arg(k));
            // The contacts just added are the last contactsEach entries of the list, so they are
            // reached by counting back from its end. With three added to an empty list, k = 0, 1,
            // 2 reaches indexes 2, 1 and 0.
            for (int k = 0; k < c.contactsEach; ++k)
                directory->legacy[directory->legacy.size() - 1 - k].insert(QStringLiteral("primary_email"), email);
        }
        const qsizetype before = standIn.callsOf(legacyProcedure(LegacyContactsService::kCheckImportDuplicatesProcedure)).size();
        const QList<ImportDuplicateResult> found = run(legacy().checkImportDuplicates(emails));
        EXPECT_EQ(found.size(), c.answered);
        QSet<QUuid> distinct;
        for (const ImportDuplicateResult &duplicate : found)
            distinct.insert(duplicate.legacyId);
        // Asking a full part again could return the rows of the first answer a second time. As
        // many distinct ids as rows shows that those were replaced, not added to.
        EXPECT_EQ(distinct.size(), c.answered) << "no contact answered twice";
        const QList<QJsonObject> calls = standIn.callsOf(legacyProcedure(LegacyContactsService::kCheckImportDuplicatesProcedure));
        const qsizetype asked = calls.size() - before;
        // Division rounded up, at 400 addresses a part: 3 addresses give 402 / 400 = 1 part, 1,300
        // give 1,699 / 400 = 4.
        const qsizetype parts = (c.addresses + 399) / 400;
        // A split keeps its first request in the count and adds the two halves, so the case with
        // 400 addresses makes 1 + 2 = 3 requests.
        EXPECT_EQ(asked, c.split ? parts + 2 : parts);
        for (qsizetype i = before; i < calls.size(); ++i)
            EXPECT_LE(calls[i].value(QStringLiteral("p_emails")).toArray().size(), 400);
    }
}

// The parts of one look-up are all on their way before any answers; one
// part refused fails the look-up rather than answering the others' rows.
TEST_F(LegacyContactsServiceTest, AddressPartsAreAskedTogetherAndOneRefusedFailsTheLookUp)
{
    const QString procedure = legacyProcedure(LegacyContactsService::kCheckImportDuplicatesProcedure);
    QStringList emails;
    // 1,300 addresses make three parts of 400 and one of 100. One contact each keeps every part
    // under the row cap, so no part is asked again and the count stays at four.
    for (int a = 0; a < 1300; ++a) {
        const QString email = QStringLiteral("together%1@people.test").arg(a);
        emails.append(email);
        addLegacy(uuidText(QUuid::createUuid()), QStringLiteral("Namesake"));
        directory->legacy.last().insert(QStringLiteral("primary_email"), email);
    }
    // The fault is persistent so that it holds every part, not just the first request that
    // matches.
    const quint64 hold = standIn.addFault(StandIn::rpcMatch(procedure), localbackend::Fault::suspend().persistent());
    // A QCoro task starts running when it is called, so the requests can go out while the test
    // still holds the task and has not waited for it.
    QCoro::Task<QList<ImportDuplicateResult>> asking = legacy().checkImportDuplicates(emails);
    // If the parts were asked one after another, the first would be held and the second would
    // never be sent, so the wait could not reach four.
    EXPECT_TRUE(standIn.waitForSuspended(4)) << "the four parts are asked before any answer";
    // The fault goes before the held requests are released, so the second look-up below is not
    // held by it.
    standIn.removeFault(hold);
    standIn.releaseSuspended();
    const QList<ImportDuplicateResult> found = run(std::move(asking));
    ASSERT_EQ(found.size(), 1300);
    // Compared in lower case, since this check is about order and not spelling. The first and last
    // rows come from the first and last parts.
    EXPECT_EQ(found.first().email.toLower(), emails.first()) << "the rows in the parts' order";
    EXPECT_EQ(found.last().email.toLower(), emails.last());

    localbackend::RequestMatch third = StandIn::rpcMatch(procedure);
    // Index 800 is the first address of the third part, which covers 800 to 1199. Matching on the
    // body picks out that one request, as the procedure name is the same for all four.
    third.where = [first = emails[800]](const localbackend::HttpRequest &request) {
        return request.body.contains(first.toUtf8());
    };
    standIn.addFault(std::move(third), localbackend::Fault::status(500, R"({"code":"XX000","message":"down"})"));
    EXPECT_TRUE(runExpecting<BackendError>(legacy().checkImportDuplicates(emails)).has_value());
}

TEST_F(LegacyContactsServiceTest, CreateAndEnrichFailOnAnEmptyAnswer)
{
    LegacyCreateParams params;
    params.firstName = QStringLiteral("Dee");
    params.source = QStringLiteral("manual");
    // The same parameters succeed here first, so the failure further down can come from the
    // scripted empty answer and not from the input.
    const LegacyContactCreateResult created = run(legacy().createLegacyContact(params));
    EXPECT_EQ(created.outDisplayName, QStringLiteral("Dee"));
    EXPECT_TRUE(run(legacy().getLegacyContact(created.outId)).has_value());

    // An empty array is a successful reply without the row that would describe the new contact.
    // Both procedures have to treat it as a failure instead of handing back a blank result.
    standIn.answer(legacyProcedure(LegacyContactsService::kCreateProcedure), QJsonArray());
    standIn.answer(legacyProcedure(LegacyContactsService::kEnrichMemberProcedure), QJsonArray());
    const std::optional<LegacyContactError> createFailed = runExpecting<LegacyContactError>(legacy().createLegacyContact(params));
    ASSERT_TRUE(createFailed.has_value());
    EXPECT_EQ(createFailed->description(), QStringLiteral("Failed to create legacy contact."));
    EnrichMemberParams enrich;
    enrich.memberId = QStringLiteral("m");
    // enrichMember reports an empty answer with the same case as a failed create; there is no
    // separate one for it to give.
    EXPECT_EQ(runExpecting<LegacyContactError>(legacy().enrichMember(enrich))->value(),
              LegacyContactError::Case::createFailed);
}

TEST_F(LegacyContactsServiceTest, BooleanWritesFailWhenTheBackendAnswersFalse)
{
    LegacyUpdateParams update;
    update.contactId = uuidText(kContact);
    update.fields.notes = QStringLiteral("met in Milan");
    run(legacy().updateLegacyContact(update));
    EXPECT_EQ(directory->legacyContact(uuidText(kContact))->value(QStringLiteral("notes")).toString(),
              QStringLiteral("met in Milan"));
    run(legacy().archiveLegacyContact(kContact, false));
    // Bringing a contact back uses the archive procedure too, with p_archive sent as an explicit
    // false.
    EXPECT_EQ(lastCall(LegacyContactsService::kArchiveProcedure).value(QStringLiteral("p_archive")), QJsonValue(false));
    // Linking to somebody who is not a connection is answered false.
    EXPECT_TRUE(runExpecting<DirectoryWriteRefusedError>(legacy().linkLegacyToMember(kContact, QUuid::createUuid())));
    standIn.answer(legacyProcedure(LegacyContactsService::kDeleteProcedure), false);
    EXPECT_TRUE(runExpecting<DirectoryWriteRefusedError>(legacy().deleteLegacyContact(kContact)));
}

// A procedure's own "no" keeps the code it names, beside it or inside its
// error object, and the operator reads that code's sentence; a "no" with no
// code, or one nobody knows, says the console's own.
TEST_F(LegacyContactsServiceTest, EveryWriteRefusedInItsAnswerKeepsTheCodeItNamed)
{
    using Call = std::function<std::optional<DirectoryWriteRefusedError>()>;
    LegacyUpdateParams update;
    update.contactId = uuidText(kContact);
    update.fields.notes = QStringLiteral("met in Milan");
    directory->connections.append(QJsonObject{{QStringLiteral("member_id"), QStringLiteral("m1")},
                                              {QStringLiteral("tenant_id"), uuidText(kDirectoryTenant)},
                                              {QStringLiteral("relationship_status"), QStringLiteral("pending")}});
    // Each entry pairs a procedure with a call that reaches it. The name has to be the procedure
    // the call really uses, because the refusal is scripted under that name. Two entries go
    // through DirectoryService, which has to keep the code in the same way.
    const struct
    {
        const char *procedure;
        Call call;
    } calls[] = {
        {LegacyContactsService::kUpdateProcedure,
         [&] { return runExpecting<DirectoryWriteRefusedError>(legacy().updateLegacyContact(update)); }},
        {LegacyContactsService::kArchiveProcedure,
         [&] { return runExpecting<DirectoryWriteRefusedError>(legacy().archiveLegacyContact(kContact, true)); }},
        {LegacyContactsService::kDeleteProcedure,
         [&] { return runExpecting<DirectoryWriteRefusedError>(legacy().deleteLegacyContact(kContact)); }},
        {LegacyContactsService::kLinkProcedure,
         [&] { return runExpecting<DirectoryWriteRefusedError>(legacy().linkLegacyToMember(kContact, QUuid::createUuid())); }},
        {LegacyContactsService::kUnlinkProcedure,
         [&] { return runExpecting<DirectoryWriteRefusedError>(legacy().unlinkLegacyFromMember(kContact)); }},
        {LegacyContactsService::kSaveDietaryProcedure,
         [&] {
             return runExpecting<DirectoryWriteRefusedError>(legacy().saveLegacyContactDietary(
                 kContact, QStringLiteral("record"), {QStringLiteral("vegan")}, std::nullopt, std::nullopt));
         }},
        {DirectoryService::kWithdrawConnectionProcedure,
         [&] { return runExpecting<DirectoryWriteRefusedError>(service().withdrawConnectionRequest(QStringLiteral("m1"))); }},
        {DirectoryService::kUpsertMemberMetaProcedure,
         [&] { return runExpecting<DirectoryWriteRefusedError>(service().upsertMemberMeta(QStringLiteral("m1"), true)); }},
    };
    // The sentence expected when the code is missing or has no text of its own.
    const QString notSaved = QStringLiteral("The change was not saved. Please try again.");
    // The shapes a refusal can take. code is what the error has to carry, shown is what the
    // operator reads. The two are separate because "contact_locked" is kept as the code even
    // though its text falls back to the general sentence; a bare false gives an empty code and the
    // same sentence.
    const struct
    {
        const char *name;
        QJsonValue answer;
        QString code;
        QString shown;
    } answers[] = {
        {"success false with a known code", QJsonObject{{"success", false}, {"code", "42501"}}, QStringLiteral("42501"),
         QString::fromUtf8(backend_failure_text::kAccessDenied)},
        {"an error object's code",
         QJsonObject{{"error", QJsonObject{{"code", "23505"}, {"message", "duplicate key uq_x"}}}},
         QStringLiteral("23505"), *backend_failure_text::forCode(QStringLiteral("23505"))},
        {"a code beside the error's words", QJsonObject{{"error", "No."}, {"code", "PT409"}}, QStringLiteral("PT409"),
         *backend_failure_text::forCode(QStringLiteral("PT409"))},
        {"a code of the procedure's own", QJsonObject{{"success", false}, {"code", "contact_locked"}},
         QStringLiteral("contact_locked"), notSaved},
        {"a bare false", false, QString(), notSaved},
    };
    // Every write meets every shape, 8 × 5 = 40 pairs, so a write that reads its answer in a way
    // of its own shows up by name in the trace.
    for (const auto &c : calls) {
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(c.procedure) + ": " + a.name);
            // Scripted again for each pair, replacing the answer the pair before it left for this
            // procedure.
            standIn.answer(legacyProcedure(c.procedure), a.answer);
            const std::optional<DirectoryWriteRefusedError> refused = c.call();
            ASSERT_TRUE(refused.has_value());
            EXPECT_EQ(refused->code(), a.code);
            // The error is wrapped as an exception pointer, the form fromError takes, so the test
            // follows the code from the thrown error through the request facts to the text shown.
            const TovelRequestFacts facts = TovelRequestFacts::fromError(std::make_exception_ptr(*refused), true);
            EXPECT_EQ(facts.code, a.code);
            EXPECT_EQ(backend_failure_text::forFacts(facts), a.shown);
        }
    }
}

TEST_F(LegacyContactsServiceTest, ContactsOfAnotherWorkspaceAreRefused)
{
    const QUuid theirs = QUuid::createUuid();
    addLegacy(uuidText(theirs), QStringLiteral("Theirs"), kOtherTenant);
    // The refusal arrives as an error reply, hence PostgrestError and not the
    // DirectoryWriteRefusedError that an answer of false gives.
    const std::optional<PostgrestError> error = runExpecting<PostgrestError>(legacy().archiveLegacyContact(theirs, true));
    ASSERT_TRUE(error.has_value());
    // The code that the failure texts show as access denied.
    EXPECT_EQ(error->code(), QStringLiteral("42501"));
    // Reads are refused as well. A contact of another workspace is an error here, not an empty
    // result that would look like a missing contact.
    EXPECT_TRUE(runExpecting<PostgrestError>(legacy().getLegacyContact(theirs)));
    EXPECT_TRUE(runExpecting<PostgrestError>(legacy().readLegacyContactDietary(theirs)));
}

TEST_F(LegacyContactsServiceTest, BulkCreateSendsTheFileNameOnlyWhenGiven)
{
    CSVImportRow row;
    row.firstName = QStringLiteral("Eve");
    const QList<BulkCreateRow> rows{BulkCreateRow::fromImportRow(row)};
    const BulkCreateResult result = run(legacy().bulkCreateLegacyContacts(rows, std::nullopt));
    EXPECT_EQ(result.importedCount, 1);
    ASSERT_TRUE(result.importedIds.has_value());
    // Without a file name the key is left out altogether, not sent as null. The expected lists are
    // alphabetical because QJsonObject keeps its keys sorted.
    EXPECT_EQ(keysOf(lastCall(LegacyContactsService::kBulkCreateProcedure)), QStringList{QStringLiteral("p_rows")});
    run(legacy().bulkCreateLegacyContacts(rows, QStringLiteral("people.csv")));
    EXPECT_EQ(keysOf(lastCall(LegacyContactsService::kBulkCreateProcedure)),
              (QStringList{QStringLiteral("p_filename"), QStringLiteral("p_rows")}));
}

TEST_F(LegacyContactsServiceTest, DietaryReadNeedsAWellFormedFirstRow)
{
    // A contact for which nothing was saved still answers a well-formed row, so the failures below
    // come from the scripted answers.
    const LegacyContactDietary blank = run(legacy().readLegacyContactDietary(kContact));
    EXPECT_TRUE(blank.isWellFormed());
    QJsonObject bad = LegacyContactDietary::notProvided().toJson();
    // "Member" with a capital makes the row malformed, while the rest of it stays as notProvided()
    // built it.
    bad.insert(QStringLiteral("out_source"), QStringLiteral("Member"));
    // The second row is well formed. The read still has to fail, which shows that the first row
    // decides and is not skipped in favour of a later one.
    standIn.answer(legacyProcedure(LegacyContactsService::kReadDietaryProcedure),
                   QJsonArray{bad, LegacyContactDietary::notProvided().toJson()});
    const std::optional<LegacyContactError> error = runExpecting<LegacyContactError>(legacy().readLegacyContactDietary(kContact));
    ASSERT_TRUE(error.has_value());
    // A malformed row is reported with the same words as a contact that does not exist.
    EXPECT_EQ(error->description(), QStringLiteral("Legacy contact not found."));
    standIn.answer(legacyProcedure(LegacyContactsService::kReadDietaryProcedure), QJsonArray());
    EXPECT_TRUE(runExpecting<LegacyContactError>(legacy().readLegacyContactDietary(kContact)));
}

TEST_F(LegacyContactsServiceTest, DietarySaveSendsOnlyWhatIsSetAndConflictsCarryTheirCode)
{
    const QList<LegacyContactDietaryStamp> stamps =
        run(legacy().saveLegacyContactDietary(kContact, QStringLiteral("record"), {QStringLiteral("vegan")}, std::nullopt,
                                              std::nullopt));
    ASSERT_EQ(stamps.size(), 1);
    // The two arguments passed as nullopt have no key in the request, not a null value.
    EXPECT_EQ(keysOf(lastCall(LegacyContactsService::kSaveDietaryProcedure)),
              (QStringList{QStringLiteral("p_contact_id"), QStringLiteral("p_mode"), QStringLiteral("p_selections")}));
    const LegacyContactDietary stored = run(legacy().readLegacyContactDietary(kContact));
    EXPECT_EQ(stored.out_contact_selections, QStringList{QStringLiteral("vegan")});
    // A save made with an older read is refused.
    const std::optional<PostgrestError> conflict = runExpecting<PostgrestError>(legacy().saveLegacyContactDietary(
        kContact, QStringLiteral("none"), {}, std::nullopt, QStringLiteral("2020-01-01T00:00:00Z")));
    ASSERT_TRUE(conflict.has_value());
    // The code has to survive as it is, so that a caller can tell a conflict from other failures.
    EXPECT_EQ(conflict->code(), QStringLiteral("40001"));
    // The same save goes through with the time stamp just read, so it was the old stamp that was
    // refused and not the mode or the empty selections.
    run(legacy().saveLegacyContactDietary(kContact, QStringLiteral("none"), {}, std::nullopt, stored.out_contact_updated_at));
}

TEST_F(LegacyContactsServiceTest, PhotoUploadTakesTheTenantAndTypeFromItself)
{
    // Must exist before the upload, as the test reads the lines logged while it is alive.
    DiagnosticCapture capture;
    // The caller gives the contact and the bytes and nothing else: the tenant folder comes from
    // the service and ".png" from the signature in the bytes.
    const QString path = run(legacy().uploadAvatar(kContact, pngBytes()));
    EXPECT_EQ(path, ownPhotoPath());
    EXPECT_EQ(standIn.storage().objectData(bucket(), path), pngBytes());
    // The reference saved for the contact is the storage path itself, not a web address; avatarURL
    // makes an address from it later.
    EXPECT_EQ(lastCall(LegacyContactsService::kSetAvatarProcedure),
              (QJsonObject{{QStringLiteral("p_contact_id"), uuidText(kContact)}, {QStringLiteral("p_avatar_url"), path}}));
    EXPECT_TRUE(capture.lines().last().endsWith(QStringLiteral("Avatar URL set in DB: true")));

    // Forgets the upload above, so that the empty list below speaks for the rejected bytes alone.
    standIn.clearRequests();
    // The type is settled from the bytes before anything is sent, so an unsupported picture costs
    // no request and leaves nothing behind in storage.
    EXPECT_TRUE(runExpecting<ContactPhotoTypeError>(legacy().uploadAvatar(kContact, QByteArray("<svg/>"))));
    EXPECT_TRUE(standIn.requests().isEmpty());

    // A refused reference has to come out as an error, and the outcome is logged before that, with
    // false in place of true.
    standIn.answer(legacyProcedure(LegacyContactsService::kSetAvatarProcedure), false);
    EXPECT_TRUE(runExpecting<DirectoryWriteRefusedError>(legacy().uploadAvatar(kContact, pngBytes())));
    EXPECT_TRUE(capture.lines().last().endsWith(QStringLiteral("Avatar URL set in DB: false")));
}

TEST_F(LegacyContactsServiceTest, PhotoRemovalDeletesOnlyThisContactsOwnPhoto)
{
    // A picture in the same bucket and under the same tenant, but not at this contact's photo
    // path.
    const QString logo = QStringLiteral("tenants/") + kDirectoryTenant.toString(QUuid::WithoutBraces) + QStringLiteral("/logo.png");
    standIn.storage().createBucket(bucket());
    ASSERT_TRUE(standIn.storage().putObject(bucket(), logo, pngBytes(), "image/png"));
    ASSERT_TRUE(standIn.storage().putObject(bucket(), ownPhotoPath(), pngBytes(), "image/png"));

    // The reference is cleared although the picture it names stays. The service compares the path
    // with the contact's own before it deletes, since a contact can refer to a picture that others
    // use.
    run(legacy().removeAvatar(kContact, logo));
    EXPECT_TRUE(standIn.storage().objectData(bucket(), logo).has_value());
    // Clearing is sent as a call without p_avatar_url.
    EXPECT_EQ(lastCall(LegacyContactsService::kSetAvatarProcedure),
              (QJsonObject{{QStringLiteral("p_contact_id"), uuidText(kContact)}}));

    run(legacy().removeAvatar(kContact, ownPhotoPath()));
    EXPECT_FALSE(standIn.storage().objectData(bucket(), ownPhotoPath()).has_value());

    standIn.clearRequests();
    // With no path there is nothing to delete, yet the reference is still cleared by exactly one
    // call.
    run(legacy().removeAvatar(kContact, std::nullopt));
    EXPECT_TRUE(standIn.requestsUnder(QStringLiteral("/storage/v1")).isEmpty());
    EXPECT_EQ(standIn.rpcRequests(legacyProcedure(LegacyContactsService::kSetAvatarProcedure)).size(), 1);
}

TEST_F(LegacyContactsServiceTest, AFailedPhotoDeletionStillClearsTheReference)
{
    standIn.storage().createBucket(bucket());
    ASSERT_TRUE(standIn.storage().putObject(bucket(), ownPhotoPath(), pngBytes(), "image/png"));
    directory->legacyContact(uuidText(kContact))->insert(QStringLiteral("avatar_url"), ownPhotoPath());
    // Limited to DELETE under the object path, so the call that clears the reference is answered
    // as usual.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object"), QStringLiteral("DELETE")),
                     localbackend::Fault::status(500));
    // run expects success: a picture that could not be deleted is not reported as a failure of the
    // removal.
    run(legacy().removeAvatar(kContact, ownPhotoPath()));
    // The key itself has to be gone, not merely set to an empty text.
    EXPECT_FALSE(directory->legacyContact(uuidText(kContact))->contains(QStringLiteral("avatar_url")));
}

// A replace of the kind the contact shows goes beside the picture shown, and
// back: a refused reference leaves the picture the contact names whole.
TEST_F(LegacyContactsServiceTest, APhotoReplaceNeverOverwritesThePictureShown)
{
    standIn.storage().createBucket(bucket());
    const QString shown = run(legacy().uploadAvatar(kContact, pngBytes()));
    // It starts with the same signature, so its type and extension are those of the picture shown,
    // and a path made from contact and type alone would collide. The six bytes at the end let the
    // test tell the two apart in storage.
    const QByteArray other = pngBytes() + QByteArray("second");
    const QString beside = run(legacy().replaceAvatar(kContact, other, shown));
    EXPECT_NE(beside, shown);
    // chopped(4) takes off ".png", which leaves the tenant, the folder and the contact id. The new
    // name may add to that but has to begin with it.
    EXPECT_TRUE(beside.startsWith(ownPhotoPath().chopped(4)));
    EXPECT_EQ(standIn.storage().objectData(bucket(), shown), pngBytes());
    // Replacing again returns to the first path, so a contact's photos of one kind alternate
    // between two names instead of piling up under new ones.
    EXPECT_EQ(run(legacy().replaceAvatar(kContact, pngBytes(), beside)), shown);

    standIn.answer(legacyProcedure(LegacyContactsService::kSetAvatarProcedure), false);
    // The contact still refers to shown when its new reference is refused, so that object has to
    // hold the bytes it held before.
    EXPECT_TRUE(runExpecting<DirectoryWriteRefusedError>(legacy().replaceAvatar(kContact, other, shown)));
    EXPECT_EQ(standIn.storage().objectData(bucket(), shown), pngBytes());
    // Either path is the contact's own: its removal deletes it.
    standIn.answer(legacyProcedure(LegacyContactsService::kSetAvatarProcedure), true);
    // Removal has to recognise the second name as the contact's own too, or a replaced photo would
    // stay in storage.
    run(legacy().removeAvatar(kContact, beside));
    EXPECT_FALSE(standIn.storage().objectData(bucket(), beside).has_value());
}

// The reference is cleared before the picture goes: a refused clear leaves
// the contact its photo, whole.
TEST_F(LegacyContactsServiceTest, ARefusedPhotoRemovalKeepsThePicture)
{
    standIn.storage().createBucket(bucket());
    ASSERT_TRUE(standIn.storage().putObject(bucket(), ownPhotoPath(), pngBytes(), "image/png"));
    directory->legacyContact(uuidText(kContact))->insert(QStringLiteral("avatar_url"), ownPhotoPath());
    standIn.answer(legacyProcedure(LegacyContactsService::kSetAvatarProcedure), false);
    // The refused clear ends the removal with an error before any storage request is made. In the
    // other order a refusal would leave the contact naming a picture that is gone.
    EXPECT_TRUE(runExpecting<DirectoryWriteRefusedError>(legacy().removeAvatar(kContact, ownPhotoPath())));
    EXPECT_EQ(standIn.storage().objectData(bucket(), ownPhotoPath()), pngBytes());
    EXPECT_TRUE(standIn.requestsUnder(QStringLiteral("/storage/v1")).isEmpty());
}

TEST_F(LegacyContactsServiceTest, PhotoAddressesAreHttpsOrSignedPaths)
{
    // A full https address is handed back unchanged. Plain http and an https address without a
    // host give no address at all, and none of the three needs a request.
    EXPECT_EQ(run(legacy().avatarURL(QStringLiteral("https://img.example.test/a.png"))),
              QStringLiteral("https://img.example.test/a.png"));
    EXPECT_EQ(run(legacy().avatarURL(QStringLiteral("http://img.example.test/a.png"))), std::nullopt);
    EXPECT_EQ(run(legacy().avatarURL(QStringLiteral("https:///no-host.png"))), std::nullopt);
    EXPECT_TRUE(standIn.requests().isEmpty());
    standIn.storage().createBucket(bucket());
    ASSERT_TRUE(standIn.storage().putObject(bucket(), ownPhotoPath(), pngBytes(), "image/png"));
    // Anything stored as a path has to be signed by the storage service, which takes a request and
    // needs the object to exist in the bucket.
    const std::optional<QString> signedUrl = run(legacy().avatarURL(ownPhotoPath()));
    ASSERT_TRUE(signedUrl.has_value());
    EXPECT_TRUE(signedUrl->startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(signedUrl->contains(QStringLiteral("/object/sign/")));
}

TEST(ContactPhotoType, DetectedFromTheBytesSignature)
{
    EXPECT_EQ(detectContactPhotoType(QByteArrayLiteral("\xFF\xD8\xFF\xE0....")), ContactPhotoType::jpeg);
    EXPECT_EQ(detectContactPhotoType(pngBytes()), ContactPhotoType::png);
    // "RIFF" opens several formats, so the four letters after the size field, at offset 8, decide.
    // The next line has the same opening with "WAVE" there and must not pass as a picture.
    // QByteArrayLiteral takes its length from the literal, so the zero bytes do not cut the text
    // short.
    EXPECT_EQ(detectContactPhotoType(QByteArrayLiteral("RIFF\x10\0\0\0WEBPVP8 ")), ContactPhotoType::webp);
    EXPECT_EQ(detectContactPhotoType(QByteArrayLiteral("RIFF\x10\0\0\0WAVE")), std::nullopt);
    // GIF is a picture format too, but not one the service takes, so it gives no type.
    EXPECT_EQ(detectContactPhotoType(QByteArrayLiteral("GIF89a")), std::nullopt);
}

} // namespace
} // namespace orvo::test
