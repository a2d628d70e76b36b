#include "directory/state/DirectoryStateTestSupport.h"

#include "backend/TovelSessionPausedError.h"
#include "directory/csv/CsvImportWizardModel.h"
#include "localbackend/Fault.h"

#include <QFile>
#include <QTemporaryDir>

namespace orvo::test {
namespace {

using Class = ImportRowClassification;

// The demo's sample list: seven rows, one without a name and one repeating
// the first row's address in other letter case.
QString sampleCsv()
{
    return QStringLiteral(ORVO_SAMPLE_CONTACTS_CSV);
}

class CsvWizardTest : public DirectoryStateTest
{
protected:
    qsizetype contactsNamed(const QString &first) const
    {
        return std::count_if(directory->legacy.cbegin(), directory->legacy.cend(), [&](const QJsonObject &row) {
            return row.value(QStringLiteral("first_name")).toString() == first;
        });
    }
    // Reads the sample and goes on to the review with the proposed mapping.
    void reachReview(CsvImportWizardModel &wizard)
    {
        await(wizard.readCsvFile(sampleCsv()), kStandInFinishes);
        ASSERT_EQ(wizard.step(), CSVImportStep::mapping) << wizard.parseError().value_or(QString()).toStdString();
        wizard.buildImportRows();
        ASSERT_EQ(wizard.step(), CSVImportStep::preview);
        ASSERT_TRUE(waitUntil([&] { return !store->importClassifying() && store->importPreviews().size() == 7; },
                              kStandInFinishes));
    }
    const ImportRowPreview &previewOf(const QString &first) const
    {
        for (const ImportRowPreview &preview : store->importPreviews()) {
            if (preview.row.firstName == first)
                return preview;
        }
        throw std::runtime_error("no such row");
    }
};

TEST_F(CsvWizardTest, ASampleFileIsReadClassifiedImportedAndSummed)
{
    CsvImportWizardModel wizard(*store, *access().tenant);
    await(wizard.readCsvFile(sampleCsv()), kStandInFinishes);
    ASSERT_EQ(wizard.step(), CSVImportStep::mapping);
    EXPECT_EQ(wizard.filename(), QStringLiteral("sample-contacts.csv"));
    EXPECT_EQ(wizard.rawRows().size(), 7);
    EXPECT_EQ(wizard.columnMapping().value(QStringLiteral("organization")), 4);
    EXPECT_EQ(wizard.columnMapping().value(QStringLiteral("roleTitle")), 5);
    EXPECT_TRUE(wizard.hasNameMapping());

    // Going back forgets the file; reading it again proposes the mapping anew.
    wizard.setColumn(QStringLiteral("city"), -1);
    wizard.goBack();
    EXPECT_EQ(wizard.step(), CSVImportStep::fileSelect);
    EXPECT_TRUE(wizard.rawHeaders().isEmpty());
    EXPECT_FALSE(wizard.filename());
    reachReview(wizard);
    EXPECT_EQ(wizard.columnMapping().value(QStringLiteral("city")), 7);

    EXPECT_EQ(previewOf(QStringLiteral("Mateo")).row.fields.notes,
              QStringLiteral("Available from March.\r\nTravels with an assistant."));
    EXPECT_EQ(previewOf(QStringLiteral("Mateo")).row.fields.talentType, QStringLiteral("stylist"));
    EXPECT_EQ(previewOf(QStringLiteral("Lina")).row.fields.instagramHandle, QStringLiteral("lina.okafor"));
    EXPECT_EQ(previewOf(QStringLiteral("Kenji")).row.fields.talentType, QStringLiteral("musician"));
    EXPECT_EQ(previewOf(QString()).classification, Class::invalid);
    EXPECT_EQ(store->importPreviews().last().classification, Class::duplicateLegacy);
    EXPECT_EQ(wizard.includedCount(), 5);
    EXPECT_EQ(wizard.importButtonText(), QStringLiteral("[ IMPORT 5 CONTACTS ]"));

    store->setImportInclude(previewOf(QStringLiteral("Kenji")).id, false);
    EXPECT_EQ(wizard.importButtonText(), QStringLiteral("[ IMPORT 4 CONTACTS ]"));
    wizard.startImport();
    EXPECT_EQ(wizard.step(), CSVImportStep::execute);
    // A second press while the first run goes on starts nothing.
    wizard.startImport();
    ASSERT_TRUE(waitUntil([&] { return wizard.step() == CSVImportStep::summary; }, kStandInFinishes));
    ASSERT_TRUE(store->importSummary());
    EXPECT_EQ(store->importSummary()->importedCount, 4);
    EXPECT_EQ(store->importSummary()->totalRows, 7);
    for (const QString &name : {QStringLiteral("Lina"), QStringLiteral("Mateo"), QStringLiteral("Ingrid"), QStringLiteral("Ana")})
        EXPECT_EQ(contactsNamed(name), 1) << name.toStdString();
    EXPECT_EQ(contactsNamed(QStringLiteral("Kenji")), 0) << "unticked rows are not created";
    EXPECT_FALSE(wizard.avatarProgress());

    bool dismissed = false;
    QObject::connect(&wizard, &CsvImportWizardModel::dismissRequested, [&] { dismissed = true; });
    wizard.closeWizard();
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(store->importPreviews().isEmpty());
    EXPECT_FALSE(store->importSummary());
}

// The sample imported, then chosen again: every person of it is already in
// the Directory, Ana Souza (no e-mail) too, so nobody is offered as new.
TEST_F(CsvWizardTest, TheSampleImportedAgainOffersNobody)
{
    CsvImportWizardModel wizard(*store, *access().tenant);
    reachReview(wizard);
    wizard.startImport();
    ASSERT_TRUE(waitUntil([&] { return wizard.step() == CSVImportStep::summary; }, kStandInFinishes));
    ASSERT_TRUE(store->importSummary());
    EXPECT_EQ(store->importSummary()->importedCount, 5);
    wizard.closeWizard();

    CsvImportWizardModel again(*store, *access().tenant);
    reachReview(again);
    EXPECT_EQ(previewOf(QStringLiteral("Ana")).classification, Class::duplicateLegacy);
    EXPECT_EQ(previewOf(QStringLiteral("Ana")).duplicateInfo, QStringLiteral("Ana Souza"));
    EXPECT_EQ(again.includedCount(), 0);
    EXPECT_EQ(again.importButtonText(), QStringLiteral("[ IMPORT 0 CONTACTS ]"));
    EXPECT_EQ(contactsNamed(QStringLiteral("Ana")), 1);
}

// An address book's export: a quoted note and address, each of two lines
// holding commas. The person is one row, new and ticked, their texts whole;
// a row whose quote swallowed the next line of the file is said so.
TEST_F(CsvWizardTest, MultiLineNotesAndAddressesWithCommasAreOneField)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("address-book.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("First Name,Last Name,Email,Notes,Address\n"
               "Ada,Byrne,ada@x.test,\"Met at the fair, 2025\n"
               "Prefers e-mail\",\"12 Main St, Apt 4\n"
               "Springfield\"\n"
               "Bea,Ro,bea@x.test,\"stray quote\n"
               "Cai,Dunn,cai@x.test,Acme,likes tea\n"
               "Dov\",Ray\n");
    file.close();
    CsvImportWizardModel wizard(*store, *access().tenant);
    await(wizard.readCsvFile(path), kStandInFinishes);
    ASSERT_EQ(wizard.step(), CSVImportStep::mapping) << wizard.parseError().value_or(QString()).toStdString();
    wizard.buildImportRows();
    ASSERT_TRUE(waitUntil([&] { return !store->importClassifying() && store->importPreviews().size() == 2; },
                          kStandInFinishes));
    const ImportRowPreview &ada = previewOf(QStringLiteral("Ada"));
    EXPECT_EQ(ada.classification, Class::newLegacy) << ada.invalidReason.value_or(QString()).toStdString();
    EXPECT_TRUE(ada.include);
    EXPECT_EQ(ada.row.fields.notes, QStringLiteral("Met at the fair, 2025\nPrefers e-mail"));
    const ImportRowPreview &bea = previewOf(QStringLiteral("Bea"));
    EXPECT_EQ(bea.classification, Class::invalid);
    EXPECT_TRUE(bea.invalidReason.value_or(QString()).contains(QStringLiteral("lines 5 to 7")))
        << bea.invalidReason.value_or(QString()).toStdString();
    EXPECT_EQ(wizard.includedCount(), 1);
}

// Files as other address books and spreadsheets write them: a byte order
// mark, CRLF, semicolons or tabs between fields, and quoted notes and
// addresses of several lines holding the characters another file would
// split on. Each person is one row, new and ticked, with the texts whole.
TEST_F(CsvWizardTest, ExportsOfOtherAddressBooksGiveOnePersonARow)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString notes;
    } files[] = {
        {"BOM and CRLF, a CRLF in the note",
         "\xEF\xBB\xBF" "First Name,Last Name,Email,Notes,Address\r\n"
         "Ada,Byrne,ada@x.test,\"Met at the fair, 2025\r\nPrefers e-mail\",\"12 Main St, Apt 4\r\nSpringfield\"\r\n",
         QStringLiteral("Met at the fair, 2025\r\nPrefers e-mail")},
        {"semicolons between fields, commas and semicolons inside",
         "First Name;Last Name;Email;Notes;Address\n"
         "Ada;Byrne;ada@x.test;\"Allergies: nuts, milk\nCalls after six\";\"Hauptstr. 1; 2. OG\nBerlin\"\n",
         QStringLiteral("Allergies: nuts, milk\nCalls after six")},
        {"commas between fields, a note listing with semicolons",
         "First Name,Last Name,Email,Notes,Address\n"
         "Ada,Byrne,ada@x.test,\"Diet: nuts; dairy; gluten; soy; eggs\nCall first\",Springfield\n",
         QStringLiteral("Diet: nuts; dairy; gluten; soy; eggs\nCall first")},
        {"tabs between fields, commas inside",
         "First Name\tLast Name\tEmail\tNotes\tAddress\n"
         "Ada\tByrne\tada@x.test\t\"Met at the fair, 2025\nPrefers e-mail\"\t\"12 Main St, Apt 4\nSpringfield\"\n",
         QStringLiteral("Met at the fair, 2025\nPrefers e-mail")},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        store->resetImport();
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("export.csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        file.close();
        CsvImportWizardModel wizard(*store, *access().tenant);
        await(wizard.readCsvFile(path), kStandInFinishes);
        ASSERT_EQ(wizard.step(), CSVImportStep::mapping) << wizard.parseError().value_or(QString()).toStdString();
        wizard.buildImportRows();
        ASSERT_TRUE(waitUntil([&] { return !store->importClassifying() && store->importPreviews().size() == 1; },
                              kStandInFinishes));
        const ImportRowPreview &ada = previewOf(QStringLiteral("Ada"));
        EXPECT_EQ(ada.classification, Class::newLegacy) << ada.invalidReason.value_or(QString()).toStdString();
        EXPECT_EQ(ada.row.fields.notes, f.notes);
        EXPECT_EQ(wizard.includedCount(), 1);
        wizard.closeWizard();
    }
}

// The session paused while the contacts are made one by one (the bulk call
// refused): the summary says the guard's sentence and BACK leads to the
// review with the rows not sent still ticked; once the session is back they
// are imported from there.
TEST_F(CsvWizardTest, APauseMidImportOffersTheReviewAgain)
{
    CsvImportWizardModel wizard(*store, *access().tenant);
    reachReview(wizard);
    const int ticked = wizard.includedCount();
    standIn.fail(QStringLiteral("orvo_tovel_bulk_create_legacy_contacts"), QStringLiteral("PGRST202"),
                 QStringLiteral("Could not find the function"));
    standIn.suspendNext(QStringLiteral("orvo_tovel_create_legacy_contact"));
    wizard.startImport();
    ASSERT_TRUE(standIn.waitForSuspended());
    appState().setSessionGate(TovelSessionGate::recovering);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return wizard.step() == CSVImportStep::summary; }, kStandInFinishes));
    EXPECT_EQ(callCount("orvo_tovel_create_legacy_contact"), 1);
    EXPECT_EQ(store->importError(), TovelSessionPausedError::errorDescription());
    ASSERT_TRUE(wizard.canGoBack());
    wizard.goBack();
    EXPECT_EQ(wizard.step(), CSVImportStep::preview);
    EXPECT_EQ(wizard.includedCount(), ticked - 1);

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    appState().setSessionGate(TovelSessionGate::open);
    wizard.startImport();
    ASSERT_TRUE(waitUntil([&] { return wizard.step() == CSVImportStep::summary; }, kStandInFinishes));
    ASSERT_TRUE(store->importSummary());
    EXPECT_EQ(store->importSummary()->importedCount, ticked - 1);
    EXPECT_FALSE(wizard.canGoBack());
    for (const QString &name : {QStringLiteral("Lina"), QStringLiteral("Mateo"), QStringLiteral("Ingrid"),
                                QStringLiteral("Kenji"), QStringLiteral("Ana")})
        EXPECT_EQ(contactsNamed(name), 1) << name.toStdString();
}

TEST_F(CsvWizardTest, ALostBulkAnswerCreatesNobodyTwice)
{
    CsvImportWizardModel wizard(*store, *access().tenant);
    reachReview(wizard);
    directory->bulkAnswersToLose = 1;
    wizard.startImport();
    ASSERT_TRUE(waitUntil([&] { return wizard.step() == CSVImportStep::summary; }, kStandInFinishes));
    EXPECT_TRUE(store->importError()) << "the unclear outcome is reported";
    EXPECT_FALSE(store->importSummary()) << "no counts are made up";

    // From the summary the operator goes back to the rows as checked again.
    ASSERT_TRUE(wizard.canGoBack());
    wizard.goBack();
    EXPECT_EQ(wizard.step(), CSVImportStep::preview);
    EXPECT_EQ(wizard.includedCount(), 0) << "everyone the lost call created is left out";
    EXPECT_TRUE(store->importError()) << "and the review says why";

    // Then runs the same file again, in this wizard and in a new one: the row
    // without an e-mail, which no duplicate check finds, is not offered again.
    wizard.goBack();
    wizard.buildImportRows();
    ASSERT_TRUE(waitUntil([&] { return !store->importClassifying() && store->importPreviews().size() == 7; },
                          kStandInFinishes));
    EXPECT_FALSE(previewOf(QStringLiteral("Ana")).include);
    EXPECT_EQ(wizard.includedCount(), 0);
    wizard.closeWizard();
    CsvImportWizardModel again(*store, *access().tenant);
    reachReview(again);
    EXPECT_FALSE(previewOf(QStringLiteral("Ana")).include);
    EXPECT_EQ(again.includedCount(), 0);
    for (const QString &name : {QStringLiteral("Lina"), QStringLiteral("Mateo"), QStringLiteral("Ingrid"),
                                QStringLiteral("Kenji"), QStringLiteral("Ana")})
        EXPECT_EQ(contactsNamed(name), 1) << name.toStdString();
}

// A bulk call that failed without creating anyone leaves nobody out: the
// row without an e-mail is offered again, since the book does not hold it.
TEST_F(CsvWizardTest, AnUnclearBulkCallThatMadeNobodyOffersTheRowsAgain)
{
    CsvImportWizardModel wizard(*store, *access().tenant);
    reachReview(wizard);
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_bulk_create_legacy_contacts")),
                     localbackend::Fault::status(503));
    wizard.startImport();
    ASSERT_TRUE(waitUntil([&] { return wizard.step() == CSVImportStep::summary; }, kStandInFinishes));
    wizard.goBack();
    wizard.goBack();
    wizard.buildImportRows();
    ASSERT_TRUE(waitUntil([&] { return !store->importClassifying() && store->importPreviews().size() == 7; },
                          kStandInFinishes));
    EXPECT_TRUE(previewOf(QStringLiteral("Ana")).include);
    wizard.startImport();
    ASSERT_TRUE(waitUntil([&] { return wizard.step() == CSVImportStep::summary; }, kStandInFinishes));
    EXPECT_EQ(contactsNamed(QStringLiteral("Ana")), 1);
    EXPECT_FALSE(wizard.canGoBack()) << "a summary with its counts ends the wizard";
}

TEST_F(CsvWizardTest, AClosedWizardGetsNoSummaryAndReadErrorsStayOnTheFirstStep)
{
    auto wizard = std::make_unique<CsvImportWizardModel>(*store, *access().tenant);
    await(wizard->readCsvFile(QStringLiteral("/nonexistent/people.csv")), kStandInFinishes);
    EXPECT_EQ(wizard->step(), CSVImportStep::fileSelect);
    ASSERT_TRUE(wizard->parseError());
    EXPECT_TRUE(wizard->parseError()->startsWith(QStringLiteral("Could not read file: ")));

    reachReview(*wizard);
    wizard->startImport();
    wizard->closeWizard();
    wizard.reset();
    // The call already sent still completes on its own, once.
    ASSERT_TRUE(waitUntil([&] { return contactsNamed(QStringLiteral("Lina")) == 1; }, kStandInFinishes));
    EXPECT_EQ(callCount("orvo_tovel_bulk_create_legacy_contacts"), 1);
}

// The session recovers while the bulk call is out (its answer held, then
// let through while the gate is still recovering): the run still ends on the
// summary, never on "IMPORTING..." for good.
TEST_F(CsvWizardTest, ARecoveryWhileTheImportRunsStillEndsOnTheSummary)
{
    CsvImportWizardModel wizard(*store, *access().tenant);
    reachReview(wizard);
    const quint64 hold = standIn.addFault(standIn.rpcMatch(QStringLiteral("orvo_tovel_bulk_create_legacy_contacts")),
                                          localbackend::Fault::suspend());
    wizard.startImport();
    ASSERT_TRUE(waitUntil([&] { return !standIn.backend().suspendedRequests().isEmpty(); }, kStandInFinishes));
    appState().setSessionGate(TovelSessionGate::recovering);
    standIn.removeFault(hold);
    standIn.backend().releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !store->importExecuting(); }, kStandInFinishes));
    appState().setSessionGate(TovelSessionGate::open);
    EXPECT_TRUE(waitUntil([&] { return wizard.step() == CSVImportStep::summary; }, kStandInFinishes))
        << "the wizard is still on step " << int(wizard.step());
    ASSERT_TRUE(store->importSummary());
    EXPECT_EQ(store->importSummary()->importedCount, 5);
}

} // namespace
} // namespace orvo::test
