#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/state/PhotoHostStub.h"

#include "backend/TovelSessionPausedError.h"
#include "directory/state/DirectoryImport.h"
#include "directory/state/ImportRowSupport.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/storage/StorageService.h"
#include "platform/diagnostics/Diagnostics.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>

namespace orvo::test {
namespace {

constexpr char kBulk[] = "orvo_tovel_bulk_create_legacy_contacts";
constexpr char kCreate[] = "orvo_tovel_create_legacy_contact";
constexpr char kDuplicates[] = "orvo_tovel_check_import_duplicates";

using Class = ImportRowClassification;

class ImportTest : public DirectoryStateTest
{
protected:
    // The procedure's next call fails with a server error carrying that text.
    void failOnce(const char *procedure, const char *message, int status = 500, const char *code = "XX000")
    {
        // The body is put together as text, so the code and message go in unescaped: a quote or
        // backslash in either would break the JSON. The status and code decide how a failed bulk
        // call is taken. The default 500 leaves its outcome unclear and leads to a new check,
        // while 404 with PGRST202 is a refusal and lets the rows be created one by one.
        const QByteArray body = QByteArrayLiteral(R"({"code":")") + QByteArray(code)
            + QByteArrayLiteral(R"(","details":null,"hint":null,"message":")") + QByteArray(message)
            + QByteArrayLiteral(R"("})");
        standIn.addFault(standIn.rpcMatch(QString::fromLatin1(procedure)), localbackend::Fault::status(status, body));
    }
    qsizetype contactsNamed(const QString &first) const
    {
        return std::count_if(directory->legacy.cbegin(), directory->legacy.cend(), [&](const QJsonObject &row) {
            return row.value(QStringLiteral("first_name")).toString() == first;
        });
    }
    // Keeps the order of the previews, so a test can compare the whole list at once and catches a
    // missing or extra row as well as a wrong class.
    QList<Class> classes() const
    {
        QList<Class> out;
        for (const ImportRowPreview &preview : store->importPreviews())
            out.append(preview.classification);
        return out;
    }
};

TEST_F(ImportTest, AFailedDuplicateCheckClassifiesNothing)
{
    failOnce(kDuplicates, "boom");
    await(store->classifyImportRows({fileRow(QStringLiteral("Ana"), QStringLiteral("Ro"), QStringLiteral("ana@x.test"))}),
          kStandInFinishes);
    EXPECT_TRUE(store->importPreviews().isEmpty());
    EXPECT_TRUE(store->importError());
    // The flag has to drop on the failing path too, otherwise the review would go on looking busy
    // after the check has ended.
    EXPECT_FALSE(store->importClassifying());

    // A failed member detection only loses the member matches.
    failOnce("orvo_tovel_detect_opportunities", "boom");
    await(store->classifyImportRows({fileRow(QStringLiteral("Ana"), QStringLiteral("Ro"), QStringLiteral("ana@x.test"))}),
          kStandInFinishes);
    EXPECT_EQ(classes(), QList<Class>{Class::newLegacy});
    // The first half of the test left an error behind, so this also shows that a new
    // classification clears the old one.
    EXPECT_FALSE(store->importError());
}

// 1,500 people the book already holds and 1,200 members: every check is
// asked in parts the service answers whole (its answers stop at 1,000 rows),
// so none of them is taken for a new contact.
TEST_F(ImportTest, TheChecksAskInPartsUnderTheServicesCap)
{
    QList<CSVImportRow> rows;
    for (int i = 0; i < 1500; ++i) {
        const QString email = QStringLiteral("known%1@book.test").arg(i);
        addLegacy(QStringLiteral("Known%1").arg(i), email);
        rows.append(fileRow(QStringLiteral("K%1").arg(i), QStringLiteral("Nown"), email));
    }
    for (int i = 0; i < 1200; ++i) {
        // The lower-case text is made once and used both to add the member and to find the entry
        // again below, so the e-mail lands on the member just added.
        const QString member = uuidText(QUuid::createUuid()).toLower();
        addMemberDetail(member, QStringLiteral("Member %1").arg(i), std::nullopt);
        directory->memberDetails[member].insert(QStringLiteral("preferred_email"), QStringLiteral("member%1@net.test").arg(i));
        rows.append(fileRow(QStringLiteral("M%1").arg(i), QStringLiteral("Ember"), QStringLiteral("member%1@net.test").arg(i)));
    }
    await(store->classifyImportRows(rows), kStandInFinishes);
    ASSERT_EQ(store->importPreviews().size(), rows.size());
    qsizetype duplicates = 0;
    qsizetype members = 0;
    for (const ImportRowPreview &preview : store->importPreviews()) {
        // The members have no link and no confirmed status, so they should come out as people to
        // connect with. 1,500 duplicates and 1,200 members make up all 2,700 rows, which leaves no
        // room for a row wrongly taken as new.
        duplicates += preview.classification == Class::duplicateLegacy ? 1 : 0;
        members += preview.classification == Class::connectOpportunity ? 1 : 0;
    }
    EXPECT_EQ(duplicates, 1500);
    EXPECT_EQ(members, 1200);
    for (const char *procedure : {kDuplicates, "orvo_tovel_detect_opportunities"}) {
        // Strictly below 1,000: a part whose addresses match one row each is then answered short
        // of the cap. The file's 2,700 addresses cannot fit in fewer than three such parts.
        for (const QJsonObject &call : standIn.callsOf(QString::fromLatin1(procedure)))
            EXPECT_LT(call.value(QStringLiteral("p_emails")).toArray().size(), 1000) << procedure;
    }
}

TEST_F(ImportTest, NothingIncludedImportsNothing)
{
    addLegacy(QStringLiteral("Old"), QStringLiteral("old@x.test"));
    await(store->classifyImportRows({fileRow(QStringLiteral("Old"), QStringLiteral("Two"), QStringLiteral("old@x.test"))}),
          kStandInFinishes);
    // Drops the calls the classification made, so the counts below speak for the run alone.
    clearCalls();
    await(store->executeImport(QStringLiteral("people.csv")), kStandInFinishes);
    ASSERT_TRUE(store->importSummary());
    // The same single row appears in both counts: a duplicate is also a skipped row. Adding the
    // two together would count it twice.
    EXPECT_EQ(store->importSummary()->skippedCount, 1);
    EXPECT_EQ(store->importSummary()->duplicateCount, 1);
    EXPECT_EQ(callCount(kBulk), 0);
    EXPECT_TRUE(pageScopes().isEmpty()) << "no refresh";
}

// The bulk call applied but its answer was lost: the retry creates nobody twice.
TEST_F(ImportTest, ALostBulkAnswerIsCheckedAgainNotResent)
{
    const QList<CSVImportRow> rows{fileRow(QStringLiteral("Ana"), QStringLiteral("Ro"), QStringLiteral("ana@x.test")),
                                   fileRow(QStringLiteral("Bo"), QStringLiteral("Ro"), QStringLiteral("bo@x.test")),
                                   fileRow(QStringLiteral("Cy"), QStringLiteral("Ro"))};
    await(store->classifyImportRows(rows), kStandInFinishes);
    directory->bulkAnswersToLose = 1;
    await(store->executeImport(QStringLiteral("people.csv")), kStandInFinishes);
    EXPECT_EQ(callCount(kCreate), 0) << "no one-by-one inserts after an unclear outcome";
    EXPECT_TRUE(store->importError());
    EXPECT_FALSE(store->importExecuting());
    // The row without an e-mail is known again by its names in the book read again.
    EXPECT_EQ(classes(), (QList<Class>{Class::duplicateLegacy, Class::duplicateLegacy, Class::duplicateLegacy}));
    // Unticking is what protects the second run: the rows found in the book are out of the
    // selection, so there is nothing left to send for them.
    for (const ImportRowPreview &preview : store->importPreviews())
        EXPECT_FALSE(preview.include) << preview.row.firstName.toStdString();

    // The operator runs it again.
    await(store->executeImport(QStringLiteral("people.csv")), kStandInFinishes);
    for (const QString &name : {QStringLiteral("Ana"), QStringLiteral("Bo"), QStringLiteral("Cy")})
        EXPECT_EQ(contactsNamed(name), 1) << name.toStdString();
}

// A wizard closed during a run resets the import; a new one cannot start a
// second bulk call while the first is still out.
TEST_F(ImportTest, AResetDuringARunDoesNotLetASecondImportStart)
{
    await(store->classifyImportRows({fileRow(QStringLiteral("Ana"), QStringLiteral("Ro"), QStringLiteral("ana@x.test"))}),
          kStandInFinishes);
    standIn.suspendNext(QString::fromLatin1(kBulk));
    // A QCoro task starts running as soon as the coroutine is called, so the bulk request goes out
    // without anyone awaiting it. The task is kept in a variable so that the test can act while
    // the call is held and await its end later.
    QCoro::Task<void> first = store->executeImport(std::nullopt);
    ASSERT_TRUE(standIn.waitForSuspended());
    store->resetImport();
    // The reset clears the import but must leave this flag standing while the first call is out.
    // It is what turns the second run away.
    EXPECT_TRUE(store->importExecuting());

    await(store->classifyImportRows({fileRow(QStringLiteral("Ana"), QStringLiteral("Ro"), QStringLiteral("ana@x.test"))}),
          kStandInFinishes);
    await(store->executeImport(std::nullopt), kStandInFinishes);
    // A held call is not counted until it is released. The count is therefore 0 here although one
    // request is waiting, and it becomes 1 further down, when the first run has ended. A second
    // bulk call would make it 2 or add another held request.
    EXPECT_EQ(callCount(kBulk), 0) << "the second run sent nothing";
    EXPECT_EQ(standIn.suspendedRequests().size(), 1);
    EXPECT_TRUE(store->importError());

    standIn.releaseSuspended();
    // The task can be moved but not copied, so it is handed over here and must not be used
    // afterwards.
    await(std::move(first), kStandInFinishes);
    EXPECT_EQ(callCount(kBulk), 1);
    EXPECT_FALSE(store->importExecuting());
    EXPECT_EQ(contactsNamed(QStringLiteral("Ana")), 1);
}

TEST_F(ImportTest, ARefusedBulkCallFallsBackToOneByOne)
{
    PhotoHostStub host;
    const QList<CSVImportRow> rows{
        fileRow(QStringLiteral("Ana"), QStringLiteral("Ro"), QStringLiteral("ana@x.test"), host.url(QStringLiteral("/ana.png"))),
        fileRow(QStringLiteral("Bo"), QStringLiteral("Ro"), QStringLiteral("bo@x.test"))};
    await(store->classifyImportRows(rows), kStandInFinishes);
    // PGRST202 is PostgREST's code for a function it cannot find. Nothing can have been created by
    // such a call, which is what makes sending the same rows one by one acceptable here, unlike
    // after a lost answer.
    standIn.fail(QString::fromLatin1(kBulk), QStringLiteral("PGRST202"), QStringLiteral("Could not find the function"));
    await(store->executeImport(std::nullopt), kStandInFinishes);
    EXPECT_EQ(callCount(kCreate), 2);
    ASSERT_TRUE(store->importSummary());
    EXPECT_EQ(store->importSummary()->importedCount, 2);
    // The map holds just the rows that name a photo, so one of the two created contacts is in it.
    // The row's id ties the entry to Ana, independent of her position in the file.
    ASSERT_EQ(store->lastImportedAvatarMap().size(), 1);
    EXPECT_EQ(store->lastImportedAvatarMap().first().rowId, rows.first().id);
    EXPECT_EQ(store->legacyContacts().size(), 2) << "the book was refreshed";

    // Running it again sends nothing: the created rows left the selection.
    await(store->executeImport(std::nullopt), kStandInFinishes);
    // The count runs on from the first run: still 2, where a second creation of both rows would
    // make it 4.
    EXPECT_EQ(callCount(kCreate), 2);
    EXPECT_EQ(contactsNamed(QStringLiteral("Ana")), 1);
}

// A short pause of the session while the one-by-one creation runs (the bulk
// call refused): the row out when it came lands, the rest are never sent,
// stay ticked and are counted as not made, with the guard's sentence; once
// the session is back the same review imports them, each once.
TEST_F(ImportTest, APauseDuringTheOneByOneCreationStopsItAndKeepsTheRestTicked)
{
    QList<CSVImportRow> rows;
    for (int i = 0; i < 6; ++i)
        rows.append(fileRow(QStringLiteral("P%1").arg(i), QStringLiteral("Row"), QStringLiteral("p%1@x.test").arg(i)));
    await(store->classifyImportRows(rows), kStandInFinishes);
    standIn.fail(QString::fromLatin1(kBulk), QStringLiteral("PGRST202"), QStringLiteral("Could not find the function"));
    localbackend::RequestMatch fourth = StandIn::rpcMatch(QString::fromLatin1(kCreate));
    // Narrows the fault to the request whose body holds P3's address. P0 to P2 are answered
    // normally, so exactly the fourth creation is held, and no other row's address contains that
    // text.
    fourth.where = [](const localbackend::HttpRequest &request) { return request.body.contains("p3@x.test"); };
    standIn.addFault(std::move(fourth), localbackend::Fault::suspend());
    Running running(store->executeImport(QStringLiteral("people.csv")));
    ASSERT_TRUE(standIn.waitForSuspended());
    // The pause is set in two places: the gate is the app's own state, the guard's session state
    // is what refuses requests. Both change while P3 is out and before it is released, so P3 still
    // lands and P4 is the first row to meet the pause.
    appState().setSessionGate(TovelSessionGate::recovering);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    standIn.releaseSuspended();
    ASSERT_TRUE(running.finish());

    EXPECT_EQ(callCount(kCreate), 4) << "the rows after the pause were never sent";
    ASSERT_TRUE(store->importSummary());
    // P0 to P3 were made, P3 included because it was already out. P4 and P5 count as failed
    // although they were never sent, so the summary adds up to the six rows of the file.
    EXPECT_EQ(store->importSummary()->importedCount, 4);
    EXPECT_EQ(store->importSummary()->failedCount, 2);
    EXPECT_EQ(store->importError(), TovelSessionPausedError::errorDescription()) << "the guard's sentence";
    QStringList ticked;
    for (const ImportRowPreview &preview : store->importPreviews())
        if (preview.include)
            ticked.append(preview.row.firstName);
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("P4"), QStringLiteral("P5")}));
    EXPECT_EQ(store->importIncludedCount(), 2);
    EXPECT_TRUE(store->importCanReviewAgain()) << "back to the review with the rest";

    // The pause is lifted in both places before the next run. That run works from the previews
    // left over, without a new classification, and sends P4 and P5 alone: the summary says 2, not
    // 6.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    appState().setSessionGate(TovelSessionGate::open);
    await(store->executeImport(QStringLiteral("people.csv")), kStandInFinishes);
    ASSERT_TRUE(store->importSummary());
    EXPECT_EQ(store->importSummary()->importedCount, 2);
    EXPECT_FALSE(store->importError());
    EXPECT_FALSE(store->importCanReviewAgain());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(contactsNamed(QStringLiteral("P%1").arg(i)), 1) << i;
}

// The bulk call refused by the console's own guard: nothing is sent, every
// row stays ticked, the guard's sentence says why, and the review is offered again.
TEST_F(ImportTest, AGuardRefusedBulkCallKeepsEveryRowTicked)
{
    const QList<CSVImportRow> rows{fileRow(QStringLiteral("Ana"), QStringLiteral("Ro"), QStringLiteral("ana@x.test")),
                                   fileRow(QStringLiteral("Bo"), QStringLiteral("Ro"))};
    await(store->classifyImportRows(rows), kStandInFinishes);
    // The gate is left as it was, so the refusal comes from the guard itself. It must not be taken
    // for a server without the bulk function: creating the rows one by one would meet the same
    // guard, hence no create calls either.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    await(store->executeImport(std::nullopt), kStandInFinishes);
    EXPECT_EQ(callCount(kBulk), 0);
    EXPECT_EQ(callCount(kCreate), 0);
    ASSERT_TRUE(store->importSummary());
    EXPECT_EQ(store->importSummary()->failedCount, 2);
    EXPECT_EQ(store->importError(), TovelSessionPausedError::errorDescription());
    EXPECT_EQ(store->importIncludedCount(), 2);
    EXPECT_TRUE(store->importCanReviewAgain());
}

// The end of an import of many rows unticks every sent row in one pass and
// tells it in one change notice, the summary with it (no notice per row).
TEST_F(ImportTest, TheEndOfAnImportIsOneNotice)
{
    QList<CSVImportRow> rows;
    for (int i = 0; i < 300; ++i)
        rows.append(fileRow(QStringLiteral("E%1").arg(i), QStringLiteral("Nd"), QStringLiteral("e%1@x.test").arg(i)));
    // The rows are classified before the notices are counted, and the listener below is attached
    // once the bulk call is held. What the classification and the start of the run announce
    // therefore stays out of the count.
    await(store->classifyImportRows(rows), kStandInFinishes);
    ASSERT_EQ(store->importIncludedCount(), 300);
    standIn.suspendNext(QString::fromLatin1(kBulk));
    Running running(store->executeImport(QStringLiteral("people.csv")));
    ASSERT_TRUE(standIn.waitForSuspended());
    int beforeSummary = 0;
    int withSummary = 0;
    // Left empty until a notice with the summary arrives, so a run that never sends one fails the
    // comparison with 0 below instead of passing by a default value.
    std::optional<qsizetype> tickedAtSummary;
    const QMetaObject::Connection counting = QObject::connect(store, &WorkspaceStore::changed, [&] {
        if (!store->importSummary()) {
            ++beforeSummary;
        } else if (withSummary++ == 0) {
            // Taken inside the first notice that carries the summary. After the run the ticks
            // would be gone either way, and a count made then could not show whether they went
            // before the notice or after it.
            tickedAtSummary = std::count_if(store->importPreviews().cbegin(), store->importPreviews().cend(),
                                            [](const ImportRowPreview &preview) { return preview.include; });
        }
    });
    standIn.releaseSuspended();
    ASSERT_TRUE(running.finish());
    // The listener holds references to local variables of this test, so it has to go before they
    // do.
    QObject::disconnect(counting);
    EXPECT_EQ(beforeSummary, 0) << "no notice before the one with the summary";
    EXPECT_EQ(tickedAtSummary, 0) << "every sent row unticked by then";
    EXPECT_EQ(store->importIncludedCount(), 0);
    ASSERT_TRUE(store->importSummary());
    EXPECT_EQ(store->importSummary()->importedCount, 300);
}

// A row without an e-mail is known again by its names in the book (read
// first when it is not fresh); a book that cannot be read leaves such rows
// unclassified, as a failed check does, while rows with an e-mail need it not.
TEST_F(ImportTest, RowsWithoutAnEmailAreKnownByTheBooksNames)
{
    // The object is completed here and written back over the directory's last entry. That works as
    // long as no other contact is added in between.
    QJsonObject ana = addLegacy(QStringLiteral("Ana"));
    ana.insert(QStringLiteral("last_name"), QStringLiteral("Souza"));
    ana.insert(QStringLiteral("display_name"), QStringLiteral("Ana Souza"));
    directory->legacy.last() = ana;
    const QList<CSVImportRow> rows{fileRow(QStringLiteral("Ana"), QStringLiteral("Souza")),
                                   fileRow(QStringLiteral("ANA"), QStringLiteral("souza"), QStringLiteral("ana.two@x.test")),
                                   fileRow(QStringLiteral("Bo"), QStringLiteral("Ra"))};
    await(store->classifyImportRows(rows), kStandInFinishes);
    // The first two rows bear the same names in different case. The one without an e-mail is
    // judged by its names and is a duplicate, while the other is judged by its address, which the
    // book does not hold, and is new.
    EXPECT_EQ(classes(), (QList<Class>{Class::duplicateLegacy, Class::newLegacy, Class::newLegacy}));
    ASSERT_EQ(store->importPreviews().size(), 3);
    EXPECT_EQ(store->importPreviews().first().duplicateInfo, QStringLiteral("Ana Souza"));
    EXPECT_EQ(store->importIncludedCount(), 2);

    // A book never read, and its read failing.
    store->resetAll();
    // The reset makes the store forget the book it has read, so the next check of a row without an
    // e-mail has to read it and meets this fault.
    failOnce(DirectoryService::kPageProcedure, "down");
    await(store->classifyImportRows(rows), kStandInFinishes);
    EXPECT_TRUE(store->importPreviews().isEmpty()) << "no row offered as new on a guess";
    EXPECT_TRUE(store->importError());
    // Armed again so that the book is still unreadable for this second check, which holds just the
    // row with an e-mail.
    failOnce(DirectoryService::kPageProcedure, "down");
    await(store->classifyImportRows({rows[1]}), kStandInFinishes);
    EXPECT_EQ(classes(), QList<Class>{Class::newLegacy}) << "an e-mail needs no book";
}

// A book read before, then a colleague's contact of the same names, and the
// read of what changed failing: the rows without an e-mail are not offered
// as new on the book as it was (the colleague's contact would be made twice).
TEST_F(ImportTest, ABookThatCannotBeReadAgainLeavesRowsWithoutAnEmailUnclassified)
{
    const QList<CSVImportRow> first{fileRow(QStringLiteral("Zed"), QStringLiteral("One"))};
    // This check is here to have the book read once, so that the store holds a version of it. The
    // test differs from the one before in that there is an older book to fall back on.
    await(store->classifyImportRows(first), kStandInFinishes);
    ASSERT_EQ(classes(), QList<Class>{Class::newLegacy});
    ASSERT_TRUE(store->bookVersion());

    QJsonObject cai = addLegacy(QStringLiteral("Cai"));
    cai.insert(QStringLiteral("last_name"), QStringLiteral("Dunn"));
    cai.insert(QStringLiteral("display_name"), QStringLiteral("Cai Dunn"));
    directory->legacy.last() = cai;
    // The raised version tells the store that its copy is out of date. Cai is in the directory now
    // but not in that copy.
    ++directory->version;
    const QList<CSVImportRow> caiRows{fileRow(QStringLiteral("Cai"), QStringLiteral("Dunn"))};
    // Several faults, so that the read goes on failing if the store tries more than once. Any that
    // are left over are removed before the last check, which needs the read to succeed.
    for (int i = 0; i < 4; ++i)
        failOnce(DirectoryService::kPageProcedure, "down");
    await(store->classifyImportRows(caiRows), kStandInFinishes);
    EXPECT_TRUE(store->importPreviews().isEmpty()) << "offered on the book as it was";
    EXPECT_TRUE(store->importError());

    // Read again, the colleague's contact is known.
    standIn.clearFaults();
    await(store->classifyImportRows(caiRows), kStandInFinishes);
    EXPECT_EQ(classes(), QList<Class>{Class::duplicateLegacy});
    EXPECT_FALSE(store->importError());
}

// The check asked while the session is paused: refused by the console's own
// guard, the review says the guard's sentence, not a failure to try again.
TEST_F(ImportTest, AClassificationDuringAPauseSaysTheGuardsSentence)
{
    // Gate and guard are paused together and set back at the end. The sentence is compared in full
    // because a general failure text would also count as an error and invite a pointless retry.
    appState().setSessionGate(TovelSessionGate::recovering);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    await(store->classifyImportRows({fileRow(QStringLiteral("Pa"), QStringLiteral("Use"), QStringLiteral("pa@x.test"))}),
          kStandInFinishes);
    EXPECT_TRUE(store->importPreviews().isEmpty());
    EXPECT_EQ(store->importError(), TovelSessionPausedError::errorDescription());
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    appState().setSessionGate(TovelSessionGate::open);
}

// The addresses of one part matched by more rows than the service answers
// (400 addresses, three contacts each): the part is asked again in halves,
// so the addresses past the first 1,000 rows are duplicates too.
TEST_F(ImportTest, APartAnsweredAtTheCapIsAskedAgainInHalves)
{
    QList<CSVImportRow> rows;
    for (int i = 0; i < 400; ++i) {
        // 400 addresses with three contacts each match 1,200 rows, over the cap of 1,000. Were the
        // rows grouped by address, the first answer would reach 334 addresses (333 times three,
        // and one row more) and the other 66 people would pass as new. Each half matches 600 rows
        // and is answered whole.
        const QString email = QStringLiteral("shared%1@book.test").arg(i);
        for (int k = 0; k < 3; ++k)
            addLegacy(QStringLiteral("Namesake%1x%2").arg(i).arg(k), email);
        rows.append(fileRow(QStringLiteral("S%1").arg(i), QStringLiteral("Hared"), email));
    }
    const qsizetype before = callCount(kDuplicates);
    await(store->classifyImportRows(rows), kStandInFinishes);
    ASSERT_EQ(store->importPreviews().size(), 400);
    for (const ImportRowPreview &preview : store->importPreviews())
        EXPECT_EQ(preview.classification, Class::duplicateLegacy) << preview.row.firstName.toStdString();
    // This count also fixes a lower bound for the size of a part: all 400 addresses must go out in
    // the first call. A smaller part size would change the number of calls.
    EXPECT_EQ(callCount(kDuplicates) - before, 3) << "the part, then its two halves";
}

TEST_F(ImportTest, PhotosFollowTheirRowsAndOnlyImagesAreStored)
{
    PhotoHostStub host;
    host.answers.insert(QStringLiteral("/ana.png"), {200, smallPhotoPng(), {}});
    // Answered with 200 like the real picture, so the status cannot tell them apart. The content
    // is what has to rule this one out.
    host.answers.insert(QStringLiteral("/notes.txt"), {200, QByteArray(400, 'a'), {}});
    const QList<CSVImportRow> rows{
        fileRow(QStringLiteral("Ana"), QStringLiteral("Ro"), std::nullopt, host.url(QStringLiteral("/ana.png"))),
        fileRow(QStringLiteral("Bo"), QStringLiteral("Ro"), std::nullopt, QStringLiteral("file:///etc/passwd")),
        fileRow(QStringLiteral("Cy"), QStringLiteral("Ro"), std::nullopt, host.url(QStringLiteral("/notes.txt"))),
        fileRow(QStringLiteral("Di"), QStringLiteral("Ro"))};
    await(store->classifyImportRows(rows), kStandInFinishes);
    await(store->executeImport(QStringLiteral("people.csv")), kStandInFinishes);
    // Three rows name a photo and Di names none. Addresses that cannot be used are in the map too,
    // since they are judged when the photos are fetched and not during the import.
    ASSERT_EQ(store->lastImportedAvatarMap().size(), 3);
    QHash<QUuid, QUuid> contactOfRow;
    for (const ImportedAvatar &avatar : store->lastImportedAvatarMap())
        contactOfRow.insert(avatar.rowId, avatar.contactId);
    // The contact is looked up through the row's id. Her first name then proves that the id leads
    // to Ana and not to a neighbour in the file.
    const QJsonObject *ana = directory->legacyContact(uuidText(contactOfRow.value(rows[0].id)));
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->value(QStringLiteral("first_name")).toString(), QStringLiteral("Ana"));

    standIn.clearRequests();
    await(store->importContactPhotos(), kStandInFinishes);
    EXPECT_EQ(store->importSummary()->avatarsAttempted, 3);
    EXPECT_EQ(store->importSummary()->avatarsSucceeded, 1);
    EXPECT_EQ(store->importSummary()->avatarsFailed, 2);
    EXPECT_EQ(standIn.requestsUnder(QStringLiteral("/storage/v1/object/orvo-tenant-logos")).size(), 1)
        << "only Ana's photo reached storage";
    EXPECT_TRUE(directory->legacyContact(uuidText(contactOfRow.value(rows[0].id)))
                    ->value(QStringLiteral("avatar_url"))
                    .toString()
                    .endsWith(QStringLiteral(".png")));
    // A photo that fails leaves its contact untouched: the field is absent, not set to an empty
    // text.
    EXPECT_FALSE(directory->legacyContact(uuidText(contactOfRow.value(rows[1].id)))->contains(QStringLiteral("avatar_url")));
}

// A lost photo answer is settled by the contact naming the photo's path with
// that picture: another operator's picture there is no receipt.
TEST_F(ImportTest, ALostPhotoUnderAnotherPictureIsCountedUnclear)
{
    PhotoHostStub host;
    host.answers.insert(QStringLiteral("/ana.png"), {200, smallPhotoPng(), {}});
    await(store->classifyImportRows({fileRow(QStringLiteral("Ana"), QStringLiteral("Ro"), std::nullopt,
                                            host.url(QStringLiteral("/ana.png")))}),
          kStandInFinishes);
    await(store->executeImport(QStringLiteral("people.csv")), kStandInFinishes);
    ASSERT_EQ(store->lastImportedAvatarMap().size(), 1);
    const QUuid contact = store->lastImportedAvatarMap().first().contactId;
    const QString bucket = QStringLiteral("orvo-tenant-logos");
    // The place where the store puts this contact's photo, spelled as the store spells it, with
    // both ids in lower case. If the layout changes, the listener below no longer matches and the
    // test must follow.
    const QString path = QStringLiteral("tenants/") + uuidText(directory->tenant()).toLower() + QStringLiteral("/contacts/")
        + uuidText(contact).toLower() + QStringLiteral(".png");
    // Other bytes than the store uploads, though they begin with the same picture. The path and
    // the contact's field will both look right, so comparing the content is the one way to tell
    // whose photo it is.
    const QByteArray theirs = smallPhotoPng() + QByteArray("theirs");
    const QMetaObject::Connection colleague = QObject::connect(
        &standIn.backend(), &localbackend::LocalBackend::requestReceived, store, [&](const localbackend::HttpRequest &request) {
            if (request.method != QLatin1String("POST") || !request.path.endsWith(path))
                return;
            // Plays the colleague at the moment the upload arrives: their picture is stored at the
            // same path and the contact names it.
            standIn.storage().putObject(bucket, path, theirs, "image/png", directory->tenant());
            directory->legacyContact(uuidText(contact))->insert(QStringLiteral("avatar_url"), path);
        });
    // A 504 does not say whether the upload was applied, so the store has to look for itself. What
    // it finds is neither its own photo nor an empty place, hence unclear and not failed.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/") + bucket + u'/', QStringLiteral("POST")),
                     localbackend::Fault::status(504));
    await(store->importContactPhotos(), kStandInFinishes);
    EXPECT_EQ(store->importSummary()->avatarsSucceeded, 0);
    EXPECT_EQ(store->importSummary()->avatarsUnclear, 1);
    // The colleague's picture must survive: settling the outcome may not overwrite it.
    EXPECT_EQ(standIn.storage().objectData(bucket, path), theirs);
    QObject::disconnect(colleague);
}

TEST_F(ImportTest, AnAnswerWithTheWrongNumberOfIdsTiesNoPhotoToARow)
{
    const QList<CSVImportRow> rows{
        fileRow(QStringLiteral("Ana"), QStringLiteral("Ro"), std::nullopt, QStringLiteral("https://p.test/a.png")),
        fileRow(QStringLiteral("Bo"), QStringLiteral("Ro"), std::nullopt, QStringLiteral("https://p.test/b.png"))};
    await(store->classifyImportRows(rows), kStandInFinishes);
    // Two contacts are reported but one id is given, so there is no telling which row it belongs
    // to. Pairing by position could put Bo's photo on Ana, so the map stays empty and an error is
    // shown, while the count of 2 is still reported.
    standIn.answer(QString::fromLatin1(kBulk),
                   QJsonObject{{QStringLiteral("imported_count"), 2}, {QStringLiteral("skipped_count"), 0},
                               {QStringLiteral("failed_count"), 0}, {QStringLiteral("total_rows"), 2},
                               {QStringLiteral("imported_ids"), QJsonArray{uuidText(QUuid::createUuid())}}});
    await(store->executeImport(std::nullopt), kStandInFinishes);
    EXPECT_TRUE(store->lastImportedAvatarMap().isEmpty());
    EXPECT_TRUE(store->importError());
    EXPECT_EQ(store->importSummary()->importedCount, 2);
}

// No address, file content or token of a full invite and import run reaches the log.
TEST_F(ImportTest, TheLogOfAnInviteAndImportRunHoldsNoPersonalData)
{
    // Set up before the first call so that the whole run is captured.
    DiagnosticCapture capture;
    PhotoHostStub host;
    host.answers.insert(QStringLiteral("/ana.png"), {200, smallPhotoPng(), {}});
    directory->inviteMailFails = true;
    await(store->issueInvite(QStringLiteral("ana@x.test"), QStringLiteral("Ana Secret")), kStandInFinishes);
    LegacyContact contact;
    contact.id = QUuid::createUuid();
    contact.firstName = QStringLiteral("Bo");
    contact.displayName = QStringLiteral("Bo Secret");
    contact.primaryEmail = QStringLiteral("bo@x.test");
    await(store->issueBatchInvites({contact}), kStandInFinishes);
    directory->inviteMailFails = false;
    await(store->resendInvite(directory->invites.last().value(QStringLiteral("invite_id")).toString()), kStandInFinishes);

    // The server's messages in this test carry addresses on purpose: an error text copied into the
    // log would be caught by the checks at the end.
    failOnce(kDuplicates, "cy@x.test is bad");
    const QList<CSVImportRow> rows{
        fileRow(QStringLiteral("Cy"), QStringLiteral("Secret"), QStringLiteral("cy@x.test"), host.url(QStringLiteral("/ana.png"))),
        fileRow(QStringLiteral("Di"), QStringLiteral("Secret"), QStringLiteral("di@x.test"), QStringLiteral("file:///etc/passwd"))};
    await(store->classifyImportRows(rows), kStandInFinishes);
    failOnce("orvo_tovel_detect_opportunities", "di@x.test");
    await(store->classifyImportRows(rows), kStandInFinishes);
    // An unclear bulk answer, then a refused one with a row that fails on its own.
    failOnce(kBulk, "cy@x.test");
    await(store->executeImport(QStringLiteral("secret-people.csv")), kStandInFinishes);
    // The refusal sends the rows one by one, and the first creation, Cy's, meets the fault on the
    // next line (23505 is PostgreSQL's code for a unique violation). Di is created, which gives
    // one entry in the map, and that row's file address then gives the one failed photo.
    failOnce(kBulk, "cy@x.test", 404, "PGRST202");
    failOnce(kCreate, "cy@x.test exists", 409, "23505");
    await(store->executeImport(QStringLiteral("secret-people.csv")), kStandInFinishes);
    ASSERT_EQ(store->lastImportedAvatarMap().size(), 1);
    await(store->importContactPhotos(), kStandInFinishes);
    EXPECT_EQ(store->importSummary()->avatarsFailed, 1);

    // Without this an empty log would pass the loop below having shown nothing.
    ASSERT_FALSE(capture.lines().isEmpty());
    for (const QString &line : capture.lines()) {
        EXPECT_FALSE(line.contains(u'@')) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Secret"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("passwd"))) << line.toStdString();
    }
    ASSERT_FALSE(directory->invites.isEmpty());
    for (const QJsonObject &invite : directory->invites) {
        const QString token = invite.value(QStringLiteral("invite_token")).toString();
        // The token must hold something before it is searched for, since an empty text is found in
        // any line.
        ASSERT_FALSE(token.isEmpty());
        EXPECT_FALSE(capture.contains(token));
    }
}

} // namespace
} // namespace orvo::test
