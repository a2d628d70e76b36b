// The add evidence sheet from the outcome record, against the stand-in: what
// each type asks for, files checked by size before they are read and by their
// bytes, what an add sends, and the file of an add whose outcome stayed
// unclear (uploaded again to the same path) or that was refused (removed).
#include "OutcomesFixture.h"

#include "design/controls/OrvoSegmentedControl.h"
#include "design/sheet/SheetHost.h"
#include "localbackend/storage/StorageService.h"
#include "outcomes/OutcomeEvidenceFile.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesAddEvidenceSheet.h"
#include "outcomes/views/OutcomesGuestLink.h"
#include "support/SheetGateFlip.h"
#include "support/SheetHeldWhileSending.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

// Encodes a small picture in memory instead of shipping a test file, so the bytes open with a real
// PNG signature. The tests below write them under several names, one ending in .JPG, to show that
// the name does not decide the type.
QByteArray pngBytes()
{
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    QByteArray bytes;
    // The buffer writes through a pointer to bytes, so bytes has to be declared first and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A short text that opens with the PDF signature. The tests need it both ways: taken for the types
// pdf and file, refused for image.
QByteArray pdfBytes()
{
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
}

// The header of a WebP picture is what its type is read from.
QByteArray webpBytes()
{
    // The length is passed because the literal holds zero bytes. Without it the array would end
    // before the first zero, after 5 bytes instead of 20, and the WEBP mark would be lost.
    QByteArray bytes("RIFF\x24\x00\x00\x00WEBPVP8 \x18\x00\x00\x00", 20);
    bytes.append(QByteArray(24, '\0'));
    return bytes;
}

// Starts each test with the add sheet open inside a shown outcome record. The record and whatever
// its host shows live in the window; sheet is only a pointer to the host's present content, so a
// test that opens the sheet again must fetch it again.
class OutcomesAddEvidenceSheetTest : public OutcomesTest
{
protected:
    void SetUp() override
    {
        OutcomesTest::SetUp();
        event = eventWithGuests();
        // The record below dereferences the store's summary, so the selection must have finished
        // before it is built.
        await(store->selectEvent(event), kStandInFinishes);
        // One test links the evidence to the first of these guests. A fatal failure here also
        // keeps the test body from running.
        ASSERT_FALSE(store->eventGuests().isEmpty());
        auto *layout = new QVBoxLayout(&window);
        record = new OutcomeRecordView(*store, *store->summary(), std::nullopt, {}, &window);
        layout->addWidget(record);
        window.resize(900, 700);
        // The window has to be shown before the sheet opens: isVisible is false for a widget while
        // one of its parents is hidden, and many checks below rely on it.
        window.show();
        record->addEvidenceButton()->click();
        ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
        // The cast gives null when the host holds some other sheet, and the assert then ends the
        // test before the pointer is used.
        sheet = qobject_cast<OutcomesAddEvidenceSheet *>(record->sheetHost()->content());
        ASSERT_TRUE(sheet);
    }
    // Writes the bytes into the test's own folder and returns the path. WriteOnly truncates, so a
    // name used twice holds only the later bytes. The file is closed, and so flushed, when the
    // function returns, before the sheet can look at it.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile out(path);
        // An EXPECT, because an ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    QList<localbackend::HttpRequest> uploads() const
    {
        QList<localbackend::HttpRequest> sent;
        for (const localbackend::HttpRequest &request : standIn.requestsUnder(QStringLiteral("/storage/v1/object/")))
            if (request.method == QLatin1String("POST") && !request.path.contains(QLatin1String("/sign/")))
                sent.append(request);
        return sent;
    }
    // The event's files in the bucket.
    QStringList storedFiles() const
    {
        return standIn.backend()
            .service<localbackend::StorageService>()
            ->objectNames(QString::fromLatin1(OutcomesService::kEvidenceBucket))
            .filter(QRegularExpression(QStringLiteral("^events/") + uuidText(event.id) + QLatin1Char('/')));
    }
    // The create calls that reached the procedure, oldest first. A call answered by an injected
    // 503 status is not among them, which the test of the unclear add relies on.
    QList<QJsonObject> creates() const
    {
        return standIn.callsOf(QString::fromLatin1(OutcomesService::kCreateEvidenceProcedure));
    }
    // Waits for the write and for the list read that follows it. With the write alone,
    // evidenceItems() could still be the list from before the add.
    bool settled() const
    {
        return waitUntil([&] { return !store->writeBusy(OutcomesWrite::evidenceAdd) && !store->isLoadingEvidence(); },
                         kStandInFinishes);
    }
    // Asks whether the sheet is still requested, not whether it is shown: a session that is
    // recovering hides the sheet without closing it, and that must not count as closed.
    bool closed() const
    {
        return waitUntil([&] { return !record->sheetHost()->isRequested(); }, kStandInFinishes);
    }

    EventRow event;
    QWidget window;
    OutcomeRecordView *record = nullptr;
    // Replaced whenever a test opens the sheet again; the old pointer must not be used after that.
    OutcomesAddEvidenceSheet *sheet = nullptr;
    // Removes its files when the fixture is destroyed.
    QTemporaryDir files;
};

// Goes from the starting type through choosing and dropping a file, then runs a table over the
// other types on the same sheet, so whatever one step leaves behind is there for the next.
TEST_F(OutcomesAddEvidenceSheetTest, TheTypeDecidesWhatIsAskedAndWhenAddMayBePressed)
{
    // The sheet starts on image, and the chips must agree with it. Both are read because one is
    // the sheet's own state and the other is what the user sees.
    EXPECT_EQ(sheet->evidenceType(), QStringLiteral("image"));
    EXPECT_EQ(sheet->typeChips()->selection().toString(), QStringLiteral("image"));
    EXPECT_EQ(sheet->fileButton()->text(), QStringLiteral("Choose file\u2026"));
    EXPECT_TRUE(sheet->fileButton()->isVisible());
    EXPECT_FALSE(sheet->urlField()->isVisible());
    EXPECT_FALSE(sheet->saveButton()->isEnabled()) << "a picture needs its file";

    // The path is handed over directly, without a file dialog. The content is PNG although the
    // name says JPG, and the file is still accepted.
    sheet->takeFile(file(QStringLiteral("Photo.JPG"), pngBytes()));
    EXPECT_EQ(sheet->fileButton()->text(), QStringLiteral("Photo.JPG"));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // Pressing the chosen chip again starts the file choice over.
    sheet->typeChips()->segment(0)->click();
    EXPECT_FALSE(sheet->holdsFile());
    EXPECT_EQ(sheet->fileButton()->text(), QStringLiteral("Choose file\u2026"));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());

    struct Case
    {
        const char *type;
        const char *url;
        const char *note;
        bool enabled;
    };
    // A link needs an address with more than blanks in it, so " \t " keeps the button off. A note
    // of two spaces counts as empty too, while a single line break counts as text. An address left
    // in the hidden field does not make up for a blank note, and a note does not make up for a
    // missing pdf.
    const std::vector<Case> table{
        {"link", "", "", false},
        {"link", " \t ", "", false},
        {"link", " https://press.example/a ", "", true},
        {"note", " https://press.example/a ", "  ", false},
        {"note", "", "\n", true},
        {"note", "", "Seen & shared", true},
        {"pdf", "", "Seen & shared", false},
        {"file", "", "", false},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(std::string(c.type) + " url '" + c.url + "' note '" + c.note + "'");
        // The chip is found by the type's place in evidenceTypes(), so the chips must stand in
        // that same order. No file is held from here on, since pressing the image chip dropped it,
        // and the pdf and file rows therefore expect a disabled button.
        sheet->typeChips()->segment(int(evidenceTypes().indexOf(QString::fromLatin1(c.type))))->click();
        // Both texts are set on every row, even where the type hides the field, so that hidden
        // leftovers are shown to have no effect.
        sheet->urlField()->setText(QString::fromLatin1(c.url));
        sheet->noteField()->setPlainText(QString::fromLatin1(c.note));
        EXPECT_EQ(sheet->saveButton()->isEnabled(), c.enabled);
        EXPECT_EQ(sheet->urlField()->isVisible(), QLatin1String(c.type) == QLatin1String("link"));
        // The expected value comes from evidenceTypeTakesFile, so this checks that the sheet
        // follows that rule and not what the rule says for each type.
        EXPECT_EQ(sheet->fileButton()->isVisible(), evidenceTypeTakesFile(QString::fromLatin1(c.type)));
    }
}

// Three ways for a file to be turned down: its content does not fit the type, it is too large, or
// it cannot be read. In each case the sheet must end up holding nothing.
TEST_F(OutcomesAddEvidenceSheetTest, FilesAreCheckedBySizeBeforeReadingAndByTheirBytes)
{
    struct Case
    {
        const char *type;
        const char *name;
        QByteArray bytes;
        const char *refusal; // none: taken
    };
    // The refused rows carry a name that fits the type, such as PDF bytes called Crowd.png, so
    // only the content can give them away. The type file takes a PDF as well, but its refusal text
    // does not list WebP, which image accepts.
    const std::vector<Case> table{
        {"image", "Crowd.png", pngBytes(), nullptr},
        {"image", "Crowd.webp", webpBytes(), nullptr},
        {"image", "Crowd.png", pdfBytes(), "The file is not a JPEG, PNG, GIF or WebP image."},
        {"pdf", "Clipping.pdf", pdfBytes(), nullptr},
        {"pdf", "Clipping.pdf", pngBytes(), "The file is not a PDF."},
        {"file", "Reel.mov", QByteArray("plain words, no movie"),
         "The file is not a JPEG, PNG, GIF, PDF, QuickTime or MPEG-4 file."},
        {"file", "Clipping.pdf", pdfBytes(), nullptr},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(std::string(c.type) + " " + c.name);
        // The rows share one sheet. After Crowd.webp is taken, the next row is refused and must
        // hold no file, so nothing may remain from the row before.
        sheet->setEvidenceType(QString::fromLatin1(c.type));
        sheet->takeFile(file(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(sheet->fileButton()->text(), QString::fromLatin1(c.name)) << "the name shows either way";
        // Holding a file, the button's state and the refusal text are checked together, since they
        // must never disagree: a file is either held and can be sent, or refused with a reason.
        EXPECT_EQ(sheet->holdsFile(), c.refusal == nullptr);
        EXPECT_EQ(sheet->saveButton()->isEnabled(), c.refusal == nullptr);
        EXPECT_EQ(sheet->fileRefusal()->isVisible(), c.refusal != nullptr);
        if (c.refusal) {
            EXPECT_EQ(sheet->fileRefusal()->text(), QString::fromUtf8(c.refusal));
        }
    }

    // Larger than the cap: refused on its size, never read (a sparse file of PNG bytes).
    sheet->setEvidenceType(QStringLiteral("image"));
    // Starts as a valid PNG, so the content would pass and the size is the only ground left for
    // refusing it.
    const QString large = file(QStringLiteral("Huge.png"), pngBytes());
    {
        // The inner block closes the handle before the sheet opens the same path.
        QFile grown(large);
        // One byte over the cap is the smallest size that must be refused. Growing the file by
        // resize avoids building that much data in memory.
        ASSERT_TRUE(grown.resize(kEvidenceFileMaxBytes + 1));
    }
    sheet->takeFile(large);
    EXPECT_FALSE(sheet->holdsFile());
    EXPECT_EQ(sheet->fileRefusal()->text(), QStringLiteral("The file is larger than 50 MB."));
    // This name was never written to the folder, so the path points at nothing.
    sheet->takeFile(files.filePath(QStringLiteral("gone.png")));
    EXPECT_FALSE(sheet->holdsFile()) << "a file that cannot be read is none";
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
}

// Follows one picture through the whole add: upload, create call, stored object and reloaded list
// must all name the same path. A link is then added to show that it leaves storage alone.
TEST_F(OutcomesAddEvidenceSheetTest, AnAddSendsTheFileUnderItsTypeAndTheTextsAsTyped)
{
    const EventGuest member = store->eventGuests().constFirst();
    sheet->takeFile(file(QStringLiteral("Press clipping.png"), pngBytes()));
    sheet->titleField()->setText(QStringLiteral(" Front page & more "));
    // Two letters can match several guests, so the loop below compares the whole label. If no
    // label matches, the assert after the loop ends the test.
    sheet->guestLink()->search()->setText(member.displayName().left(2));
    ASSERT_FALSE(sheet->guestLink()->choices().isEmpty());
    for (QAbstractButton *choice : sheet->guestLink()->choices())
        if (choice->text() == QStringLiteral("ORVO  ") + member.displayName()) {
            choice->click();
            break;
        }
    ASSERT_EQ(sheet->guestLink()->guestId(), member.outId);
    sheet->saveButton()->click();
    // Read straight after the click, before events run again, so the label has to change within
    // the click itself. Waiting first could miss it.
    EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("SAVING\u2026"));
    ASSERT_TRUE(closed());

    // An ASSERT, because constFirst() on an empty list is not allowed.
    ASSERT_EQ(uploads().size(), 1);
    const localbackend::HttpRequest upload = uploads().constFirst();
    EXPECT_EQ(upload.header("content-type"), QByteArray("image/png")) << "the type of the bytes";
    ASSERT_EQ(creates().size(), 1);
    const QJsonObject sent = creates().constFirst();
    EXPECT_EQ(sent.value("p_evidence_type").toString(), QStringLiteral("image"));
    EXPECT_EQ(sent.value("p_title").toString(), QStringLiteral(" Front page & more "));
    // Fields left empty are missing from the call altogether, not sent as empty strings.
    EXPECT_FALSE(sent.contains("p_note"));
    EXPECT_FALSE(sent.contains("p_source_url"));
    EXPECT_EQ(sent.value("p_mime_type").toString(), QStringLiteral("image/png"));
    // Both ids are brought to lower case, as the same id may be written in either case.
    EXPECT_EQ(sent.value("p_guest_id").toString().toLower(), lower(member.outId));
    const QString path = sent.value("p_storage_path").toString();
    EXPECT_TRUE(path.startsWith(QStringLiteral("events/") + uuidText(event.id) + QLatin1Char('/')));
    // The end of the path comes from the file's name with the blank replaced: "Press clipping.png"
    // becomes "_Press_clipping.png" after the part that precedes it.
    EXPECT_TRUE(path.endsWith(QStringLiteral("_Press_clipping.png")));
    // Comparing the whole list proves two things: the object is stored under the very path the
    // record carries, and nothing else was left in the folder.
    EXPECT_EQ(storedFiles(), QStringList{path});
    // The sheet can close before the evidence list has been read again, so closed() alone is not
    // enough for the checks below.
    ASSERT_TRUE(settled());
    ASSERT_EQ(store->evidenceItems().size(), 1);
    EXPECT_EQ(store->evidenceItems().constFirst().storagePath, path);

    // A link: its address as typed, no file; the address is dropped for a note.
    record->openSheet(OutcomeRecordView::SheetKind::add);
    ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
    // Opening again makes a new sheet, so the pointer from SetUp is out of date here.
    sheet = qobject_cast<OutcomesAddEvidenceSheet *>(record->sheetHost()->content());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->titleField()->text().isEmpty()) << "a new sheet starts empty";
    sheet->setEvidenceType(QStringLiteral("link"));
    sheet->urlField()->setText(QStringLiteral(" https://press.example/a "));
    sheet->saveButton()->click();
    ASSERT_TRUE(closed());
    // The count includes the picture's create from above; last() is the link's.
    ASSERT_EQ(creates().size(), 2);
    EXPECT_EQ(creates().last().value("p_source_url").toString(), QStringLiteral(" https://press.example/a "));
    EXPECT_FALSE(creates().last().contains("p_storage_path"));
    // Still the picture's upload alone: a link sends no file.
    EXPECT_EQ(uploads().size(), 1);
}

// The two endings need opposite handling of the uploaded file. After an unclear answer a record
// may exist that points to it, so it stays and its path is used again; after a refusal no record
// can, so it is removed.
TEST_F(OutcomesAddEvidenceSheetTest, AnUnclearAddReusesItsFilesPathAndARefusedOneRemovesIt)
{
    const QString picture = file(QStringLiteral("Door.png"), pngBytes());
    sheet->takeFile(picture);
    // The create's answer is lost and so is the check's: the outcome stays unclear.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OutcomesService::kCreateEvidenceProcedure)), localbackend::Fault::status(503));
    // Without this second fault the check could read the list and settle whether the record
    // exists, and the outcome would not be unclear.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OutcomesService::kListEvidenceProcedure)), localbackend::Fault::status(503));
    sheet->saveButton()->click();
    // Read as set: the lost answer sends the session to recovering, which hides the sheet.
    ASSERT_TRUE(waitUntil([&] { return !sheet->failure()->isHidden(); }, kStandInFinishes));
    EXPECT_EQ(sheet->failure()->text(), QString::fromUtf8(WriteOutcome::kUnclearText));
    // The retry needs an open gate and a sheet that can be pressed, so the recovery is finished
    // first.
    if (appState().sessionGate() == TovelSessionGate::recovering)
        await(appState().handleRecovered(), kStandInFinishes);
    ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
    ASSERT_EQ(uploads().size(), 1);
    // Kept as the request's path, to be compared with the upload of the retry.
    const QString first = uploads().constFirst().path;

    // The retry: the same file to the same path (overwriting what may be there), then the record.
    sheet->saveButton()->click();
    ASSERT_TRUE(closed());
    ASSERT_EQ(uploads().size(), 2);
    EXPECT_EQ(uploads().last().path, first);
    // This header lets storage overwrite an object that is already there. Without it a second
    // upload to the same path would be turned down as a duplicate.
    EXPECT_EQ(uploads().last().header("x-upsert"), QByteArray("true"));
    ASSERT_EQ(creates().size(), 1) << "the lost create never reached the procedure";
    // The request path also carries the storage prefix and the bucket, so the record's path is
    // only its tail.
    EXPECT_TRUE(first.endsWith(creates().last().value("p_storage_path").toString()));
    // Two uploads but one object, because the second replaced the first.
    EXPECT_EQ(storedFiles().size(), 1);

    // Refused: the file it uploaded goes, and the next try is a new path.
    record->openSheet(OutcomeRecordView::SheetKind::add);
    ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
    sheet = qobject_cast<OutcomesAddEvidenceSheet *>(record->sheetHost()->content());
    sheet->takeFile(picture);
    // This time the procedure itself answers with an error. That is a definite no, unlike the lost
    // answers above.
    standIn.fail(QString::fromLatin1(OutcomesService::kCreateEvidenceProcedure), QStringLiteral("42501"),
                 QStringLiteral("not allowed"));
    sheet->saveButton()->click();
    // The message alone is not enough: the write must be over too before the button can be used
    // again.
    ASSERT_TRUE(waitUntil([&] { return sheet->failure()->isVisible() && !store->writeBusy(OutcomesWrite::evidenceAdd); },
                          kStandInFinishes));
    // The object that stays is the one from the first add. The removal is waited for by itself, as
    // it need not be done when the message appears.
    ASSERT_TRUE(waitUntil([&] { return storedFiles().size() == 1; }, kStandInFinishes)) << "the refused add's file is removed";
    EXPECT_EQ(sheet->fileButton()->text(), QStringLiteral("Door.png")) << "the choice stays";
    standIn.clearFaults();
    // Puts the working procedures back over the same outcomes and events, so what earlier steps
    // stored is still known.
    localbackend::OutcomesStandIn::install(standIn.backend(), outcomes, events);
    sheet->saveButton()->click();
    ASSERT_TRUE(closed());
    // The last two uploads are the refused try and its retry, both from this sheet. Their paths
    // must differ, since the refused one's file was removed.
    EXPECT_NE(uploads().last().path, uploads().at(uploads().size() - 2).path);
    // One file from the first add and one from this retry; the refused one is not among them.
    EXPECT_EQ(storedFiles().size(), 2);
}

// The module stays outside the shell's switch here, so the row flips the
// gate and closes the window but does not leave the module.
TEST_F(OutcomesAddEvidenceSheetTest, TheAddSheetKeepsWhatWasTypedThroughTheGate)
{
    // The host is given as a function and looked up when the row needs it. The field is found by
    // its object name, so renaming it in the sheet breaks this row.
    SheetGateFlipRow row{"add evidence", [this] { return record->sheetHost(); },
                         typeIntoSheetLineEdit(QStringLiteral("evidenceTitleField")),
                         readSheetLineEdit(QStringLiteral("evidenceTitleField"))};
    row.followsItsModule = false;
    runSheetGateFlipRow({appState(), [] {}, [] {}, false, kViewOutsideTheShell}, row);
}

// A note added, answered and refused, held at the stand-in: the sheet stays
// through every way out, then closes, or says why and keeps the note.
TEST_F(OutcomesAddEvidenceSheetTest, AnAddStillSendingStaysUntilItsAnswerComes)
{
    const QString note = QStringLiteral("Seen & shared by the door");
    // Builds the row for one ending. The row is run after this lambda has returned, so its
    // callbacks must not hold references to name, refused or row.
    const auto noteRow = [&](const char *name, bool refused) {
        SheetHeldWhileSendingRow row;
        row.name = name;
        row.procedure = QString::fromLatin1(OutcomesService::kCreateEvidenceProcedure);
        if (refused)
            row.refusedWith = QStringLiteral("42501");
        // Opens the sheet only if it is not there: the first row finds the one from SetUp, the
        // second needs a new one after the first has closed. A null result tells the runner that
        // opening failed.
        row.open = [&]() -> SheetHost * {
            if (!record->sheetHost()->isShown())
                record->addEvidenceButton()->click();
            if (!waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes))
                return nullptr;
            sheet = qobject_cast<OutcomesAddEvidenceSheet *>(record->sheetHost()->content());
            if (!sheet)
                return nullptr;
            // A new sheet starts on image, where the note alone would not enable the button.
            sheet->setEvidenceType(QStringLiteral("note"));
            sheet->noteField()->setFocus();
            // With everything selected the typed keys replace the text that is there, so the field
            // holds exactly the note.
            sheet->noteField()->selectAll();
            QTest::keyClicks(sheet->noteField(), note);
            return record->sheetHost();
        };
        // Takes the sheet from the host it is given, not from the fixture's pointer.
        row.send = [](SheetHost &host) {
            auto *shown = qobject_cast<OutcomesAddEvidenceSheet *>(host.content());
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(waitUntil([&] { return shown->saveButton()->isEnabled(); }, kStandInFinishes));
            shown->saveButton()->click();
        };
        row.ownClose = [](SheetHost &host) -> QAbstractButton * {
            return host.content() ? host.content()->findChild<QAbstractButton *>(QStringLiteral("addEvidenceClose"))
                                  : nullptr;
        };
        // Captures refused and note by value, because refused is gone once noteRow has returned.
        // An accepted add ends with the sheet away; a refused one ends with it shown, a reason
        // visible and the note unchanged.
        row.ended = [refused, note](SheetHost &host) {
            if (!refused)
                return !host.isShown();
            auto *shown = qobject_cast<OutcomesAddEvidenceSheet *>(host.content());
            return host.isShown() && shown && shown->failure()->isVisible() && !shown->failure()->text().isEmpty()
                   && shown->noteField()->toPlainText() == note;
        };
        return row;
    };
    for (const SheetHeldWhileSendingRow &row : {noteRow("a note", false), noteRow("a note, refused", true)})
        runSheetHeldWhileSendingRow(standIn, window, row);
}

// Builds the sheet by itself in the window it is handed, without record or host. That window is
// the sheet's parent and owns it; the picture is written once, before any shot is taken.
TEST_F(OutcomesAddEvidenceSheetTest, Screenshots)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/outcomes"));
    const QString picture = file(QStringLiteral("Crowd at the door.png"), pngBytes());
    saveThemeScreenshots(dir, QStringLiteral("add-evidence-sheet"), [&](QWidget &window) {
        auto *shown = new OutcomesAddEvidenceSheet(*store, event.id, {}, &window);
        shown->takeFile(picture);
        shown->titleField()->setText(QStringLiteral("Crowd at the door"));
        return shown;
    });
}

} // namespace
} // namespace orvo::test
