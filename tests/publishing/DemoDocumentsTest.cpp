// The demo workspace answers the documents service with letters in every
// segment, its letterhead and call sheets in every segment; the letters of its Stories
// are letters of that service too; its renderer prints them whole.
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/backend/BackendTestSupport.h"
#include "publishing/records/CallSheetDietary.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/CallSheetRules.h"
#include "platform/json/DayDate.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/records/LetterRecords.h"
#include "publishing/services/CallSheetWriteParams.h"
#include "publishing/services/PublishingService.h"
#include "publishing/records/StationeryRecords.h"
#include "support/ScreenshotGuard.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class DemoDocumentsTest : public BackendClientTest
{
protected:
    // The token is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference could outlive the string it was made from.
    static QCoro::Task<QString> demoToken(QString token)
    {
        co_return token;
    }

    void SetUp() override
    {
        BackendClientTest::SetUp();
        standIn.installDemo();
        const QString token = standIn.signedIn().accessToken;
        signIn(token);
        PublishingSettings settings;
        // Print requests go to the same server as the record requests, so a letter or sheet is
        // printed from the data the test has just read or saved.
        settings.rendererBase = standIn.baseUrl();
        // The lambda keeps its own copy of the token: the local is gone when SetUp returns, while
        // the service may ask for a token in any later call.
        service = std::make_unique<PublishingService>(
            PublishingService::Connection{*http, [token] { return demoToken(token); }, settings});
    }

    // A pointer, because the service needs the token and the server's address, which exist only
    // once SetUp is under way.
    std::unique_ptr<PublishingService> service;
};

// Follows the records as the console would: list, send and download a letter, then the stationery,
// then the sheets, their crews and one print.
TEST_F(DemoDocumentsTest, LettersInEverySegmentAndTwoCallSheets)
{
    const QUuid tenant = localbackend::demo::tenantId();
    const QList<VerifyCredential> letters = run(service->loadCredentials(tenant));
    QSet<LettersSegment> segments;
    // Points into `letters`, which is const and lives to the end of the test, so the pointer stays
    // good. With several sendable letters the last one is used.
    const VerifyCredential *sendable = nullptr;
    for (const VerifyCredential &letter : letters) {
        // A set, so how many letters a segment holds does not matter; the comparison below fails
        // on a segment that is absent.
        segments.insert(letter.segment());
        if (letter.isSendable)
            sendable = &letter;
    }
    EXPECT_EQ(segments, (QSet<LettersSegment>{LettersSegment::active, LettersSegment::past, LettersSegment::archived}));
    // Every letter, expired ones too, is valid from a day no later than its
    // last: one issued months ago is not valid only from today.
    for (const VerifyCredential &letter : letters) {
        SCOPED_TRACE(letter.projectTitle.toStdString());
        // Stops here if a date is missing, since the next lines dereference both.
        ASSERT_TRUE(letter.validFrom && letter.validUntil);
        // The first ten characters are the day, with or without a time after it:
        // "2031-03-14T09:00" gives "2031-03-14". Days written this way sort as text in calendar
        // order, so nothing needs parsing.
        EXPECT_LE(letter.validFrom->left(10), letter.validUntil->left(10));
        // A letter with no issue day compares as an empty string and so fails against a real first
        // day.
        EXPECT_EQ(letter.validFrom->left(10), letter.issuedOn.value_or(QString()).left(10));
    }
    ASSERT_NE(sendable, nullptr);
    EXPECT_FALSE(run(service->sendCredential(sendable->id, QUuid::createUuid())).email.isEmpty());
    // A PDF file opens with this marker, so an error body handed back as the document would not
    // pass.
    EXPECT_TRUE(run(service->documentData(*sendable->pdfPath)).startsWith("%PDF-"));

    const LORStationery stationery = run(service->loadStationery(tenant));
    EXPECT_TRUE(stationery.isSendingDomainVerified());
    // The fallback is a value found nowhere in the stationery, so it would show if the stored
    // sender were passed over. With no stored sender the right side is empty and the check fails
    // on the fallback as well.
    EXPECT_EQ(stationery.senderAddress(QStringLiteral("fallback@x.test")), stationery.lorSenderEmail.value_or(QString()));

    const QList<CallSheetRead> sheets = run(service->loadCallSheets(tenant));
    ASSERT_EQ(sheets.size(), 4);
    QSet<CallSheetsSegment> sheetSegments;
    for (const CallSheetRead &sheet : sheets)
        sheetSegments.insert(callSheetSegment(sheet));
    // Four sheets in three segments means that exactly one segment holds two of them.
    EXPECT_EQ(sheetSegments.size(), 3) << "a current, a past and a cancelled sheet";
    qsizetype crew = 0;
    // Summed over all the sheets, so one sheet without a crew does not fail the test; only an
    // empty crew everywhere does.
    for (const CallSheetRead &sheet : sheets)
        crew += run(service->loadCallSheetRecipients(sheet.id)).size();
    EXPECT_GT(crew, 0);
    EXPECT_TRUE(run(service->renderCallSheet(sheets.first().id)).startsWith("%PDF-"));
}

// What the demo stores opens as an editable draft and, unchanged, writes back
// the lists it was read from.
TEST_F(DemoDocumentsTest, CallSheetsOpenAsDraftsThatWriteBackWhatWasRead)
{
    const QList<CallSheetRead> sheets = run(service->loadCallSheets(localbackend::demo::tenantId()));
    ASSERT_EQ(sheets.size(), 4);
    for (const CallSheetRead &sheet : sheets) {
        SCOPED_TRACE(sheet.productionTitle.value_or(QString()).toStdString());
        // The crew is loaded apart from the sheet, and the draft is built from the two together.
        const QList<CallSheetRecipientRead> crew = run(service->loadCallSheetRecipients(sheet.id));
        const CallSheetDraft draft = callSheetDraftFromRead(sheet, crew);
        EXPECT_TRUE(draft.canEdit());
        ASSERT_TRUE(draft.productionDate);
        // The stored text became a date in the draft; formatted back it must be the same text,
        // character for character.
        EXPECT_EQ(formatDayDate(*draft.productionDate), sheet.productionDate.value_or(QString()));
        const QJsonObject params = CallSheetWriteParams(draft, sheet.id).toJson();
        // A sheet with no general call must write an empty string. A JSON null or a key left out
        // is a different QJsonValue and fails.
        EXPECT_EQ(params.value("p_general_call"), QJsonValue(sheet.generalCall.value_or(QString())));
        // Pairs each parameter with a pointer to the field it came from, so three lists share one
        // check and the parameter's name tells a failure apart.
        for (const auto &[param, stored] : {std::pair{"p_schedule", &CallSheetRead::schedule},
                                            std::pair{"p_enabled_roles", &CallSheetRead::enabledRoles},
                                            std::pair{"p_locations", &CallSheetRead::locations}}) {
            // A list the sheet does not have counts as an empty one. On the written side toArray()
            // also turns a missing key into an empty array, so both forms of "nothing" agree.
            const QJsonValue read = (sheet.*stored).value_or(EditorialJSON::array({})).toJsonValue();
            // QJsonObject keeps its keys sorted, so the compact text does not depend on the order
            // in which keys were set, while the order of the list's entries still counts.
            EXPECT_EQ(QJsonDocument(params.value(QLatin1String(param)).toArray()).toJson(QJsonDocument::Compact),
                      QJsonDocument(read.toArray()).toJson(QJsonDocument::Compact))
                << param;
        }
        QJsonArray contacts = params.value("p_contacts").toArray();
        // Contacts are read without a default, so each demo sheet has to store them.
        EXPECT_EQ(QJsonDocument(contacts).toJson(QJsonDocument::Compact),
                  QJsonDocument(sheet.contacts->toJsonValue().toArray()).toJson(QJsonDocument::Compact));
        for (const CallSheetTeamRow &row : draft.team) {
            EXPECT_GE(row.slot, 1);
            // Holds both ways: a named row carries the id of a stored recipient, and a blank slot
            // the draft offers carries neither name nor id.
            EXPECT_EQ(row.sheetRecipientId.has_value(), !row.name.isEmpty()) << row.key.toStdString();
        }
    }
}

// Every sheet that went out has a crew counted from slot 1 and dietary answers.
TEST_F(DemoDocumentsTest, LiveSheetsHaveCrewsWithDietaryAnswers)
{
    for (const CallSheetRead &sheet : run(service->loadCallSheets(localbackend::demo::tenantId()))) {
        if (sheet.status != QLatin1String("active"))
            continue;
        SCOPED_TRACE(sheet.productionTitle.value_or(QString()).toStdString());
        const QList<CallSheetRecipientRead> crew = run(service->loadCallSheetRecipients(sheet.id));
        // Stops on an empty crew, which the slot loop below would otherwise pass without checking
        // anything.
        ASSERT_FALSE(crew.isEmpty());
        for (const CallSheetRecipientRead &row : crew)
            EXPECT_GE(row.slotIndex, 1);
        int recorded = 0;
        // Adds 1 for a record whose state is set and is not "not_provided". States of "provided",
        // "not_provided" and none give 1.
        for (const CallSheetDietaryRecord &record : run(service->listCallSheetDietary(sheet.id)))
            recorded += record.state && *record.state != QLatin1String("not_provided");
        EXPECT_GT(recorded, 0);
    }
}

// Checks a letter the demo already links to a Story, then saves a new one through another Story:
// first a save that must be refused, then one that is listed, rendered and read back.
TEST_F(DemoDocumentsTest, StoryLettersAreLettersOfTheLettersService)
{
    const QUuid tenant = localbackend::demo::tenantId();
    // Loads the list afresh on each call, so it sees a letter saved or rendered since the last
    // one. The letter is returned as a copy because the list dies with the call.
    const auto listed = [&](const QUuid &id) -> std::optional<VerifyCredential> {
        for (const VerifyCredential &letter : run(service->loadCredentials(tenant)))
            if (letter.id == id)
                return letter;
        return std::nullopt;
    };
    // The letter the Ateliers Story links is listed, its PDF rendered.
    const std::optional<VerifyCredential> ateliers =
        listed(localbackend::demo::demo_directory_detail::stableId(QStringLiteral("storydocs/letter/ateliers")));
    ASSERT_TRUE(ateliers);
    EXPECT_EQ(ateliers->projectTitle, QStringLiteral("Inside the Ateliers"));
    ASSERT_TRUE(ateliers->pdfPath);
    EXPECT_TRUE(run(service->documentData(*ateliers->pdfPath)).startsWith("%PDF-"));

    // A letter saved through the coast Story renders as any other letter.
    const QString story = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/story/coast")).toString(QUuid::WithoutBraces);
    const QJsonObject fields{{"p_project_title", "The Northern Coast"}, {"p_body_text", "Body"},
                             {"p_signatory_name", "Dena Okoro"}, {"p_addressee_mode", "named"},
                             {"p_valid_until", "2027-04-30"}};
    const QJsonObject bearer{{"p_full_name", "Ines Marchetti"}, {"p_email", "ines@marchetti.example"},
                             {"p_role", "stylist"}, {"p_keep_in_directory", false}};
    // Sent as a plain request instead of through the publishing service, so the test can look at
    // the HTTP status itself. Only the bearer differs between calls.
    const auto save = [&](const QJsonObject &who) {
        BackendRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/rest/v1/rpc/orvo_tovel_save_story_document");
        request.headers = {{"Content-Type", "application/json"}};
        // A new operation id per call keeps the second save from counting as a repeat of the
        // refused one.
        request.body = QJsonDocument(QJsonObject{{"p_operation_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                 {"p_origin", QJsonObject{{"story_id", story}}},
                                                 {"p_kind", "lor"},
                                                 {"p_payload", QJsonObject{{"fields", fields}, {"bearer", who}}}})
                           .toJson(QJsonDocument::Compact);
        return run(http->send(request));
    };
    // A letter needs a bearer: a save without one is refused and lists no letter.
    const qsizetype before = run(service->loadCredentials(tenant)).size();
    // The fields are those of the accepted save below; only the bearer's name and e-mail are left
    // out, so the refusal can have no other cause in the payload.
    EXPECT_EQ(save(QJsonObject{{"p_role", "stylist"}, {"p_keep_in_directory", false}}).status, 400);
    EXPECT_EQ(run(service->loadCredentials(tenant)).size(), before);

    const BackendResponse saved = save(bearer);
    ASSERT_TRUE(saved.isSuccess()) << saved.body.toStdString();
    // A missing or malformed document_id turns into a null QUuid, which the next line catches.
    const QUuid letterId(QJsonDocument::fromJson(saved.body).object().value("document_id").toString());
    ASSERT_FALSE(letterId.isNull());
    // Rendered before the letter is looked up, because the PDF path expected below is read from
    // the list as it stands after the print.
    ASSERT_NO_THROW(run(service->renderCredential(letterId)));
    const std::optional<VerifyCredential> rendered = listed(letterId);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->tenantId, tenant);
    EXPECT_EQ(rendered->projectTitle, QStringLiteral("The Northern Coast"));
    EXPECT_EQ(rendered->bearerFullName, QStringLiteral("Ines Marchetti"));
    EXPECT_TRUE(rendered->pdfPath);
}

// The documents the stand-in's renderer prints for the demo, read back with
// QtPdf: a call sheet (the composer's preview and a stored sheet) and a
// letter (the composer's preview and a rendered one) hold everything they
// were given, as typed, on as many pages as it takes; the same input gives
// the same bytes.
struct ReadBack
{
    // Stays 0 when the bytes could not be loaded as a PDF; the tests ask for at least one page
    // before they look at the text.
    int pages = 0;
    // The first page's size in points, 72 to the inch.
    QSizeF pageSize;
    QString text; // every page's text, white space made single spaces
};

// Loads the bytes into QtPdf and gathers the text of each page in page order; no expectation is
// made here, so a broken PDF comes back as zero pages and an empty text.
ReadBack readBack(const QByteArray &pdf)
{
    // QBuffer wants an array it may write to, hence the copy. Bytes, buffer and document are
    // declared in this order so that the document, which reads from the device as it goes, is
    // destroyed first.
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ReadBack read;
    read.pages = document.pageCount();
    if (read.pages > 0)
        read.pageSize = document.pagePointSize(0);
    QStringList pages;
    for (int page = 0; page < read.pages; ++page)
        pages.append(document.getAllText(page).text());
    // Joined with a space so the last word of one page does not run into the first of the next.
    // Simplifying turns "Quai de\nJemmapes", wrapped by the layout, back into what was typed.
    read.text = pages.join(u' ').simplified();
    return read;
}

// The first page as an image beside the view tests' screenshots
// (build/tests/publishing/screenshots/publishing/), to look at.
void savePages(const QByteArray &pdf, const QString &name)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Leaves without a failure: the callers save the picture before their own check of the page
    // count reports the problem.
    if (document.pageCount() < 1)
        return;
    const QDir dir(QDir::current().absoluteFilePath(QStringLiteral("screenshots/publishing")));
    // Creates the directory itself together with any missing parents.
    dir.mkpath(QStringLiteral("."));
    // One and a half pixels to a point: an A4 page of 595 by 842 points becomes 893 by 1263
    // pixels.
    const QSize size = (document.pagePointSize(0) * 1.5).toSize();
    orvo::test::saveScreenshot(document.render(0, size), dir.filePath(name + QStringLiteral(".png")));
}

// The expected text is simplified like the text read back, or one with line breaks could never
// match. Each missing text is reported without stopping, so one run names them all.
void expectHolds(const ReadBack &read, const QStringList &texts)
{
    for (const QString &typed : texts)
        EXPECT_TRUE(read.text.contains(typed.simplified())) << "missing: " << typed.toStdString();
}

class DemoDocumentPrintsTest : public DemoDocumentsTest
{
protected:
    // The timezone is left as a new draft has it; the preview test then expects Europe/Paris and
    // A4. The values mix "&", a tag and accents, so one that is escaped twice or taken as markup
    // goes missing from the text.
    static CallSheetDraft typedSheet()
    {
        CallSheetDraft draft;
        draft.productionTitle = QStringLiteral("Salt & Cedar day");
        draft.unitLabel = QStringLiteral("Main & second unit");
        draft.clientName = QStringLiteral("Maison <b>x</b>");
        draft.productionDate = QDate(2031, 3, 14);
        draft.generalCall = QTime(7, 30);
        draft.estimatedWrap = QTime(19, 15);
        draft.locationName = QStringLiteral("Atelier Lumière");
        draft.locationAddress = QStringLiteral("14 rue des Épinettes, Paris");
        draft.locationNotes = QStringLiteral("Ring at the courtyard door");
        draft.locations = {CallSheetNamedLocation{QUuid::createUuid(), QStringLiteral("Rooftop"),
                                                  QStringLiteral("Quai de Jemmapes"), {}, {}, {}}};
        draft.hospitalName = QStringLiteral("Hôpital Saint-Louis");
        draft.hospitalPhone = QStringLiteral("+33 1 42 49 49 49");
        draft.weatherNote = QStringLiteral("Bring rain covers");
        draft.generalNotes = QStringLiteral("Lunch at 13:00 & coffee all day");
        CallSheetTeamRow photographer = callSheetTeamRowForSlot(QStringLiteral("photographer"), 1);
        photographer.name = QStringLiteral("Inès Duval");
        photographer.phone = QStringLiteral("+33 6 11 22 33 44");
        CallSheetTeamRow stylist = callSheetTeamRowForSlot(QStringLiteral("stylist"), 1);
        stylist.name = QStringLiteral("Bo & Co");
        stylist.personalNote = QStringLiteral("Bring the steamer");
        // Never given a name, so it stands for a slot that the print has to leave out.
        CallSheetTeamRow empty = callSheetTeamRowForSlot(QStringLiteral("hair"), 1);
        draft.team = {photographer, stylist, empty};
        CallSheetScheduleBeat beat;
        beat.id = QUuid::createUuid();
        beat.label = QStringLiteral("Hair & make-up");
        beat.time = QStringLiteral("08:00");
        draft.schedule = {beat};
        draft.productionContactName = QStringLiteral("Rena Castell");
        draft.productionContactPhone = QStringLiteral("+33 1 99 00 27 45");
        return draft;
    }

};

TEST_F(DemoDocumentPrintsTest, ACallSheetPreviewPrintsTheWholeSheetAsTyped)
{
    const CallSheetDraft draft = typedSheet();
    const QByteArray pdf = run(service->previewCallSheet(draft, QStringLiteral("draft"), 0, std::nullopt));
    const ReadBack read = readBack(pdf);
    savePages(pdf, QStringLiteral("printed-call-sheet"));
    ASSERT_GE(read.pages, 1);
    EXPECT_EQ(read.pageSize.toSize(), QSize(595, 842)) << "A4 for a European sheet";
    // Several values are expected in printed form, not as stored: the date with its weekday, the
    // times as hours and minutes, and the role key "photographer" as a title under its department.
    expectHolds(read, {draft.productionTitle, draft.unitLabel, draft.clientName, QStringLiteral("Friday 14 March 2031"),
                       QStringLiteral("07:30"), QStringLiteral("19:15"), QStringLiteral("Europe/Paris"),
                       draft.locationName, draft.locationAddress, draft.locationNotes, QStringLiteral("Rooftop"),
                       QStringLiteral("Quai de Jemmapes"), QStringLiteral("Hair & make-up"), QStringLiteral("08:00"),
                       QStringLiteral("PHOTO"), QStringLiteral("Photographer"), QStringLiteral("Inès Duval"),
                       QStringLiteral("+33 6 11 22 33 44"), QStringLiteral("STYLING"), QStringLiteral("Bo & Co"),
                       QStringLiteral("Bring the steamer"), QStringLiteral("Rena Castell"), draft.hospitalName,
                       draft.hospitalPhone, draft.weatherNote, draft.generalNotes, QStringLiteral("DRAFT")});
    // Looks for the role's title, because the word "Hair" does print, in the schedule.
    EXPECT_FALSE(read.text.contains(QStringLiteral("Hair Stylist"))) << "an empty slot does not print";

    // Equal bytes mean that nothing from the moment of printing, such as a clock time or a random
    // id, may get into the file.
    EXPECT_EQ(run(service->previewCallSheet(draft, QStringLiteral("draft"), 0, std::nullopt)), pdf)
        << "the same draft, the same bytes";
    CallSheetDraft changed = draft;
    changed.weatherNote = QStringLiteral("Sun");
    // The counterpart of the check above: a renderer that ignored its input would pass that one
    // but not this.
    EXPECT_NE(run(service->previewCallSheet(changed, QStringLiteral("draft"), 0, std::nullopt)), pdf);

    // More than a page of notes takes more pages; an American sheet is on Letter.
    changed.timezone = QStringLiteral("America/New_York");
    QStringList lines;
    // On a page 792 points high 120 lines would have 6.6 points each, margins not counted, so the
    // notes must run over.
    for (int i = 1; i <= 120; ++i)
        lines.append(QStringLiteral("Note line %1 for the crew.").arg(i));
    changed.generalNotes = lines.join(u'\n');
    const ReadBack longer = readBack(run(service->previewCallSheet(changed, QStringLiteral("active"), 3, std::nullopt)));
    EXPECT_GE(longer.pages, 2);
    EXPECT_EQ(longer.pageSize.toSize(), QSize(612, 792));
    // The first and the last line show that neither end was cut. The footer's total is taken from
    // the pages counted, so the test does not fix how many there are.
    expectHolds(longer, {QStringLiteral("Note line 1 for the crew."), QStringLiteral("Note line 120 for the crew."),
                         QStringLiteral("Page 1 of %1").arg(longer.pages), QStringLiteral("REVISION 3")});
}

TEST_F(DemoDocumentPrintsTest, AStoredSheetPrintsItsCrewWithTheirCallTimes)
{
    const QUuid tenant = localbackend::demo::tenantId();
    std::optional<CallSheetRead> live;
    for (const CallSheetRead &sheet : run(service->loadCallSheets(tenant))) {
        if (sheet.productionTitle == QStringLiteral("Summer Linen Story"))
            live = sheet;
    }
    ASSERT_TRUE(live);
    const ReadBack read = readBack(run(service->renderCallSheet(live->id)));
    ASSERT_GE(read.pages, 1);
    expectHolds(read, {QStringLiteral("Summer Linen Story"), QStringLiteral("Alex Sample"),
                       QStringLiteral("Camille Moreau"), QStringLiteral("Studio North"), QStringLiteral("08:00")});
}

// The composer's preview of a stored sheet groups its crew under the same
// department headings, in the same order, as the sheet's own PDF.
TEST_F(DemoDocumentPrintsTest, ThePreviewGroupsTheCrewAsTheStoredSheetDoes)
{
    const QUuid tenant = localbackend::demo::tenantId();
    std::optional<CallSheetRead> live;
    for (const CallSheetRead &sheet : run(service->loadCallSheets(tenant))) {
        if (sheet.productionTitle == QStringLiteral("Summer Linen Story"))
            live = sheet;
    }
    ASSERT_TRUE(live);
    const QList<CallSheetRecipientRead> crew = run(service->loadCallSheetRecipients(live->id));
    const CallSheetDraft draft = callSheetDraftFromRead(*live, crew);
    // Both texts come from the same stored sheet, and the preview is given its state and revision
    // too, so a difference in headings comes from how the draft's crew is grouped.
    const QString stored = readBack(run(service->renderCallSheet(live->id))).text;
    const QString preview =
        readBack(run(service->previewCallSheet(draft, live->publicState, live->revision.value_or(0),
                                               std::nullopt)))
            .text;
    // The headings the stored sheet prints, with who stands under each.
    const auto headings = [](const QString &text) {
        QStringList found;
        // The order of this list does not matter; the result is ordered by where each heading is
        // first found.
        for (const char *heading : {"PHOTO", "STYLING", "TALENT", "BEAUTY", "PRODUCTION", "CATERING", "OTHER"}) {
            // Whole words in capitals only: "PHOTO" is not found in "PHOTOGRAPHER", nor
            // "PRODUCTION" in "Production".
            const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(heading))));
            // The position is padded to eight digits so that sorting as text sorts by number: 95
            // and 1200 become "00000095" and "00001200". Unpadded, "1200" would come first.
            if (at >= 0)
                found.append(QString::number(at).rightJustified(8, u'0') + u' ' + QLatin1String(heading));
        }
        found.sort();
        // Drops the eight digits and the space, leaving the heading.
        for (QString &entry : found)
            entry = entry.mid(9);
        return found;
    };
    // Fixes the stored sheet's own headings first; without this, two texts with no headings at all
    // would agree below.
    EXPECT_EQ(headings(stored), (QStringList{"PHOTO", "STYLING", "TALENT", "PRODUCTION"})) << stored.toStdString();
    EXPECT_EQ(headings(preview), headings(stored)) << preview.toStdString();
}

TEST_F(DemoDocumentPrintsTest, ALetterPrintsItsLetterheadBearerProjectDatesBodyAndSignature)
{
    LORDraft draft;
    draft.bearerName = QStringLiteral("Inès Duval");
    draft.projectTitle = QStringLiteral("Salt & Cedar");
    draft.issueLabel = QStringLiteral("Issue 12 <b>x</b>");
    draft.issuedPlace = QStringLiteral("Paris");
    draft.bodyText = QStringLiteral("Please lend the bearer the pieces for the shoot.\n\nWe answer for them.");
    draft.signatoryName = QStringLiteral("Édith Marchand");
    draft.signatoryTitle = QStringLiteral("Fashion & features director");
    // The day is passed in and not read from the clock, so the dateline can be checked and the
    // second print can match byte for byte.
    const QByteArray pdf = run(service->previewCredential(draft, QStringLiteral("2031-03-14")));
    savePages(pdf, QStringLiteral("printed-letter"));
    const ReadBack read = readBack(pdf);
    ASSERT_GE(read.pages, 1);
    // The first text comes from the workspace's letterhead, not from the draft. The two paragraphs
    // of the body are looked for separately.
    expectHolds(read, {QStringLiteral("Orvo Demo Studio"), draft.bearerName, draft.projectTitle, draft.issueLabel,
                       QStringLiteral("Paris, Friday 14 March 2031"), QStringLiteral("Please lend the bearer the pieces"),
                       QStringLiteral("We answer for them."), draft.signatoryName, draft.signatoryTitle});
    EXPECT_EQ(run(service->previewCredential(draft, QStringLiteral("2031-03-14"))), pdf);

    // A rendered letter prints its stored facts, its validity among them.
    const QUuid tenant = localbackend::demo::tenantId();
    std::optional<VerifyCredential> issued;
    for (const VerifyCredential &letter : run(service->loadCredentials(tenant))) {
        // The three values are dereferenced below, so only a letter that has them all will do.
        if (letter.pdfPath && letter.validUntil && letter.bearerFullName)
            issued = letter;
    }
    ASSERT_TRUE(issued);
    // Rendered again before the download, so the file read is a print of the letter as it is
    // stored now.
    run(service->renderCredential(issued->id));
    const ReadBack stored = readBack(run(service->documentData(*issued->pdfPath)));
    // The first ten characters parse as an ISO day. It is written out in British English whatever
    // the machine's locale, so "2031-06-30" is looked for as "30 June 2031".
    const QDate until = QDate::fromString(issued->validUntil->left(10), Qt::ISODate);
    expectHolds(stored, {issued->projectTitle, *issued->bearerFullName,
                         QLocale(QLocale::English, QLocale::UnitedKingdom).toString(until, QStringLiteral("d MMMM yyyy"))});
}

} // namespace
} // namespace orvo::test
