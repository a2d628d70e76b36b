// The stand-in renderer's documents in the document table: a call sheet's
// live preview and its stored PDF, a letter's preview and its issued PDF,
// each printed from payloads at and far past what a field holds, one
// unbroken word in every field, Hebrew, Arabic, combining marks and joined
// emoji, a crew of 2,000, a letter of ten pages, and
// "&", "<b>x</b>", accents, Japanese and emoji. Beside the table: the
// preview prints each person's own call as the stored sheet does, an issued
// letter's code is the one a reader scans, and a document too large to print
// is refused in words while the stand-in answers everything else meanwhile.
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "DemoDocumentsServiceTest.h"
#include "platform/backend/BackendTestSupport.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/records/LetterRecords.h"
#include "publishing/services/PublishingErrors.h"
#include "publishing/services/PublishingService.h"
#include "support/DocumentTable.h"

#include <QBuffer>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPainter>
#include <QPdfDocument>

#include <qrencode.h>

#include <memory>

namespace orvo::test {
namespace {

const QString kAccents = QStringLiteral("Atelier Lumière & Fils <b>x</b> — Señora Öztürk");
const QString kJapanese = QStringLiteral("山田 花子 📸 撮影");

// One unbroken run of `n` characters, told apart by `seed`.
QString unbroken(const QString &seed, int n = 250)
{
    // The seed stays at the front, so a field can be told from its neighbours. "Title" takes 23
    // runs of eleven characters to reach 258 and is then cut to 250.
    QString word = seed;
    while (word.size() < n)
        word += QStringLiteral("x0123456789");
    return word.left(n);
}

// Words to `n` characters or a little more.
QString wordsOf(const QString &seed, int n)
{
    // Each word carries its number, so a lost or repeated one can be recognised. The loop ends
    // with the first word that reaches `n`, so the text is over by less than a word. Words 12, 25
    // and so on end a line, which gives the layout both wrapped and forced breaks.
    QString text;
    for (int i = 0; text.size() < n; ++i)
        text += seed + QString::number(i) + (i % 13 == 12 ? QStringLiteral(".\n") : QStringLiteral(" "));
    return text.trimmed();
}

// Hebrew, Arabic, letters with combining marks and joined emoji, by turns
// with Japanese.
const QString kRightToLeft = QStringLiteral("סטודיו לעיצוב אופנה مؤسسة الفنون المعاصرة");
// The marks are written as separate code points after their letters, not as ready-made accented
// letters, and the last sign is two emoji held together by a zero-width joiner. Printing them
// properly takes shaping, not one glyph per code point.
const QString kCombining = QString::fromUtf8("Ame\u0301lie Zoe\u0308 Nguye\u0302\u0303n \U0001F469\u200D\U0001F3A8");

// How each text field of a row is filled.
enum class Fill { typed, unbroken, long_, world, rightToLeft };

// Hebrew and Arabic words among Latin ones and marks, over many lines: some
// lines open with a right-to-left word.
QString mixedDirections(const QString &name)
{
    // Trimmed because the repeated piece ends in a space, which would otherwise be the last
    // character of the text expected back.
    return name + QStringLiteral(" ")
        + QStringLiteral("Atelier סטודיו לעיצוב אופנה & <b>x</b> مؤسسة الفنون Fils ").repeated(8).trimmed();
}

// Each way of filling keeps the field's name at the front, so fields filled alike still differ and
// a failure shows which one is missing.
QString filled(Fill fill, const QString &name)
{
    switch (fill) {
    case Fill::typed: return name + QStringLiteral(" ") + kAccents + QStringLiteral(" ") + kJapanese;
    // The parity of the name's length picks the script, so one document gets both: "Title" has
    // five letters and takes Hebrew and Arabic, "Unit" has four and takes Japanese, marks and
    // emoji.
    case Fill::world:
        return name + QStringLiteral(" ")
            + (name.size() % 2 ? kRightToLeft : kJapanese + QStringLiteral(" ") + kCombining);
    case Fill::unbroken: return unbroken(name);
    // 3800 characters in one field, enough that a sheet filled this way is expected to need more
    // than one page.
    case Fill::long_: return wordsOf(name, 3800);
    case Fill::rightToLeft: return mixedDirections(name);
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets the
    // compiler warn when a new way of filling is not handled.
    return name;
}

// Adds nothing to its base; it gives the single tests here a suite of their own and the two table
// fixtures a common parent.
class DocumentPrintTableTest : public DemoDocumentsServiceTest
{
};

// --- call sheets ---

struct SheetCase
{
    // Becomes part of the test's name, so it has to be unique in its table and made of letters,
    // digits and underscores only.
    std::string name;
    Fill fill = Fill::typed;
    // Above 3 the names become short numbered ones, see sheetOf.
    int crew = 3;
    // A weather note of this many characters (0: the fill's).
    int weather = 0;
    // Stores the sheet first and prints it by id instead of sending the draft.
    bool stored = false;
    bool savePages = false;
    // The stored sheet's catering list instead of the sheet.
    bool catering = false;
};

// Builds the draft that a case stands for. The date and the two times are fixed, because sheetSent
// and storedSheet repeat them as text: a change here has to be made there too.
CallSheetDraft sheetOf(const SheetCase &c)
{
    CallSheetDraft draft;
    // The field's own name is the seed, so each field gets a text of its own.
    const auto f = [&](const char *field) { return filled(c.fill, QString::fromLatin1(field)); };
    draft.productionTitle = f("Title");
    draft.unitLabel = f("Unit");
    draft.clientName = f("Client");
    draft.productionDate = QDate(2031, 3, 14);
    draft.timezone = QStringLiteral("Europe/Paris");
    draft.generalCall = QTime(7, 30);
    draft.estimatedWrap = QTime(19, 15);
    draft.locationName = f("Location");
    draft.locationAddress = f("Address");
    draft.locationNotes = f("Notes");
    draft.locations = {CallSheetNamedLocation{QUuid::createUuid(), f("Rooftop"), f("Quai"), {}, {}, {}}};
    draft.hospitalName = f("Hospital");
    draft.hospitalAddress = f("Infirmary");
    draft.hospitalPhone = QStringLiteral("+33 1 42 49 49 49");
    // A length given by the case wins over the fill, and the note then starts with the word
    // "Weather0", which the page check looks for.
    draft.weatherNote = c.weather > 0 ? wordsOf(QStringLiteral("Weather"), c.weather) : f("Weather");
    draft.generalNotes = f("General");
    for (int i = 0; i < c.crew; ++i) {
        // Slots count from 1, hence i + 1. The whole crew shares one role, so a large crew makes
        // one long run of rows.
        CallSheetTeamRow row = callSheetTeamRowForSlot(QStringLiteral("photo_assistant"), i + 1);
        // A large crew is there to test the number of rows, so its names stay short. A small crew
        // gets the fill, with the index added at the end to keep the names apart.
        row.name = c.crew > 3 ? QStringLiteral("Crew member %1").arg(i + 1) : f("Crew") + QString::number(i);
        // The index is padded to four digits: person 7 gets a number ending in 0007, so the phones
        // differ too.
        row.phone = QStringLiteral("+33 6 00 00 %1").arg(i, 4, 10, QLatin1Char('0'));
        draft.team.append(row);
    }
    CallSheetScheduleBeat beat;
    beat.id = QUuid::createUuid();
    beat.label = f("Schedule");
    beat.time = QStringLiteral("08:00");
    draft.schedule = {beat};
    return draft;
}

// Lists what the print of a draft has to hold, with texts that belong together, such as a name and
// its phone, in one inner list. It takes the first location and the first schedule beat, so the
// draft needs at least one of each, as sheetOf gives it.
QList<QList<SentText>> sheetSent(const CallSheetDraft &draft)
{
    QList<QList<SentText>> sent{{{draft.productionTitle}},
                                {{draft.unitLabel}, {draft.clientName}},
                                {{QStringLiteral("Friday 14 March 2031")}},
                                {{QStringLiteral("07:30")}, {QStringLiteral("19:15")}},
                                {{draft.locationName}},
                                {{draft.locationAddress}},
                                {{draft.locationNotes}},
                                {{draft.locations.first().label}, {draft.locations.first().address}},
                                {{draft.schedule.first().label}, {QStringLiteral("08:00")}}};
    // One entry per person: a crew of 2,000 puts 2,000 names and phones on the list, not a sample.
    for (const CallSheetTeamRow &row : draft.team)
        sent.append({{row.name}, {row.phone}});
    sent.append({{QStringLiteral("HOSPITAL")}, {draft.hospitalName}});
    sent.append({{draft.hospitalAddress}});
    sent.append({{draft.weatherNote}});
    sent.append({{draft.generalNotes}});
    return sent;
}

// The renderer's footer: the letterhead's line (cut to fit) and the page count.
std::function<QString(int, int)> rendererFooter(const QString &letterhead)
{
    // The letterhead is captured by copy because the function is called after this one has
    // returned. Letterhead and count are joined without a space; with an empty letterhead only
    // "Page 1 of 3" is left.
    return [letterhead](int page, int pages) {
        return letterhead.simplified() + QStringLiteral("Page %1 of %2").arg(page).arg(pages);
    };
}

class CallSheetPrintTableTest : public DocumentPrintTableTest, public testing::WithParamInterface<SheetCase>
{
public:
    // Static because the table is read when the tests are registered, before there is a fixture
    // object.
    static QList<SheetCase> rows()
    {
        // The values are given by position: name, fill, crew, weather length, stored, pages saved,
        // catering. The catering rows set the stored flag as well, though the test looks at
        // catering first.
        return {{"preview_typed", Fill::typed, 3, 0, false, true},
                {"preview_unbroken_words", Fill::unbroken, 3, 0, false, true},
                {"preview_every_field_far_past_its_limit", Fill::long_, 3, 0, false, true},
                {"preview_worlds_text", Fill::world, 3, 0, false, true},
                {"stored_worlds_text", Fill::world, 3, 0, true, true},
                {"catering_worlds_text", Fill::world, 3, 0, true, false, true},
                {"preview_weather_note_of_1500_words", Fill::typed, 3, 11000, false, true},
                {"preview_weather_note_of_3000_characters", Fill::typed, 3, 3000, false, false},
                {"preview_crew_of_2000", Fill::typed, 2000, 0, false, true},
                {"preview_right_to_left_among_latin", Fill::rightToLeft, 3, 0, false, true},
                {"stored_every_field_far_past_its_limit", Fill::long_, 3, 0, true, true},
                {"stored_crew_of_2000", Fill::typed, 2000, 0, true, false},
                {"catering_every_field_far_past_its_limit", Fill::long_, 3, 0, true, true, true},
                {"catering_crew_of_2000", Fill::typed, 2000, 0, true, false, true}};
    }

protected:
    // The sheet stored as the procedures store it, its crew on their slots.
    QUuid storedSheet(const CallSheetDraft &draft)
    {
        const QUuid id = QUuid::createUuid();
        const QString sheetId = id.toString(QUuid::WithoutBraces);
        QJsonArray locations;
        for (const CallSheetNamedLocation &place : draft.locations)
            locations.append(QJsonObject{{"label", place.label}, {"address", place.address}});
        QJsonArray schedule;
        for (const CallSheetScheduleBeat &beat : draft.schedule)
            schedule.append(QJsonObject{{"label", beat.label}, {"time", beat.time}});
        // The day and the times are typed out to match sheetOf, since the texts expected in the
        // print come from the draft and not from this row.
        documents().callSheets.append(documents().sheetRow(
            {{"id", sheetId}, {"status", "active"}, {"public_state", "current"}, {"revision", 2},
             {"production_title", draft.productionTitle}, {"unit_label", draft.unitLabel},
             {"client_name", draft.clientName}, {"production_date", "2031-03-14"}, {"timezone", draft.timezone},
             {"general_call", "07:30:00"}, {"estimated_wrap", "19:15:00"}, {"location_name", draft.locationName},
             {"location_address", draft.locationAddress}, {"location_notes", draft.locationNotes},
             {"locations", locations}, {"hospital_name", draft.hospitalName},
             {"hospital_address", draft.hospitalAddress}, {"hospital_phone", draft.hospitalPhone},
             {"weather_note", draft.weatherNote}, {"general_notes", draft.generalNotes}, {"schedule", schedule}}));
        // The crew are rows of their own, tied to the sheet by the same id text without braces.
        for (const CallSheetTeamRow &row : draft.team)
            documents().recipients.append(documents().recipientRow(
                {{"call_sheet_id", sheetId}, {"role_key", row.key}, {"slot_index", row.slot}, {"full_name", row.name},
                 {"phone", row.phone}, {"department", "photo"}}));
        // Comes after both tables have been changed, so the sheet is published together with its
        // crew.
        documents().publish();
        return id;
    }
};

// Prints one case by the route it names and has the runner compare the pages with the texts sent.
TEST_P(CallSheetPrintTableTest, PrintsEveryLineOnThePage)
{
    const SheetCase c = GetParam();
    const CallSheetDraft draft = sheetOf(c);
    DocumentRow row;
    row.name = "call_sheet_" + c.name;
    row.document = c.catering ? "catering list" : c.stored ? "stored call sheet" : "call sheet preview";
    // The renderer's page: 48 points free on each side and a footer band 22 points high, used for
    // call sheets and letters alike.
    row.margins = QMarginsF(48, 48, 48, 48);
    row.footerBand = 22;
    // A call sheet has no letterhead line in its footer, only the page count.
    row.footer = rendererFooter(QString());
    row.sent = sheetSent(draft);
    row.savePages = c.savePages;
    // The conditional applies to the whole of the "or" chain. A note of 11000 characters asks for
    // two pages; one of 3000 asks for one here and gets its own check below.
    row.atLeastPages = c.fill == Fill::long_ || c.crew > 100 || c.weather > 10000 ? 2 : 1;
    if (c.catering) {
        // Who is on the sheet and what they eat: the title, the day, each person.
        const QUuid id = storedSheet(draft);
        // The id is captured by copy because it belongs to this block and is gone when the runner
        // calls the function. The rest is captured by reference and lives to the end of the test.
        row.print = [&, id] { return run(service->cateringPDF(id)); };
        // Replaces the sheet's texts: a catering list is checked only for the title, the day and
        // the people.
        row.sent = {{{draft.productionTitle}}, {{QStringLiteral("Friday 14 March 2031")}}};
        // storedSheet records no dietary answers, so each person is expected with the wording for
        // none given.
        for (const CallSheetTeamRow &person : draft.team)
            row.sent.append({{person.name}, {QStringLiteral("Not provided")}});
    } else if (c.stored) {
        const QUuid id = storedSheet(draft);
        row.print = [&, id] { return run(service->renderCallSheet(id)); };
    } else {
        row.print = [&] { return run(service->previewCallSheet(draft, QStringLiteral("draft"), 0, std::nullopt)); };
    }
    runDocumentRow(row);

    // Lets in the case of 3000 characters and keeps out the one of 11000.
    if (c.weather > 0 && c.weather < 3500) {
        // A note that does not fit where it stands goes on from there rather
        // than leaving the rest of the page empty: it begins on page 1.
        const QList<DocumentPage> pages = documentPages(row.print());
        ASSERT_GE(pages.size(), 2);
        // Looks for the note's first word as a whole word; the words of the other fields start
        // with other names.
        const auto onPage = [&](int page) {
            for (const DocumentWord &word : pages.at(page).words)
                if (word.text == QStringLiteral("Weather0"))
                    return true;
            return false;
        };
        EXPECT_TRUE(onPage(0)) << "the note's first line is on page 1";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CallSheetPrintTableTest, testing::ValuesIn(CallSheetPrintTableTest::rows()),
                         [](const testing::TestParamInfo<SheetCase> &info) { return info.param.name; });

// The catering list counts what each person eats, notes too, against what a
// document may hold: notes past it are refused in words, the sheet itself
// (which prints no notes) still prints.
TEST_F(CallSheetPrintTableTest, CateringCountsDietaryNotesAgainstTheCap)
{
    // This test is on the parameterised fixture only to use storedSheet. It is not run with a
    // parameter, so it must not call GetParam.
    struct Case {
        const char *what;
        qsizetype noteEach;
        bool refused;
    };
    // The crew is three. Integer division loses at most 2, so three notes of a third plus 10 come
    // to at least 28 over the cap, while none of them exceeds it alone. In the first case the
    // notes add only 6000 characters.
    const Case cases[] = {
        {"notes well under the cap", 2000, false},
        {"three notes of a third of the cap and more", localbackend::kPrintCharacterCap / 3 + 10, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CallSheetDraft draft = sheetOf({"dietary", Fill::typed, 3});
        const QUuid id = storedSheet(draft);
        // as_const keeps the loop from detaching the shared list, which a range-for over a
        // non-const Qt container may do.
        for (const QJsonObject &recipient : std::as_const(documents().recipients)) {
            // The table also holds the crews of other sheets, the previous round's among them.
            // Comparing as QUuid makes braces and letter case irrelevant.
            if (QUuid(recipient.value("call_sheet_id").toString()) != id)
                continue;
            // Filed under the recipient's id in lower case, with one long note per person.
            documents().dietary.insert(recipient.value("id").toString().toLower(),
                                       QJsonObject{{"out_state", "provided"},
                                                   {"out_selections", QJsonArray{"vegetarian"}},
                                                   {"out_note", QString(c.noteEach, u'n')}});
        }
        if (c.refused) {
            const std::optional<PublishingError> refused = runExpecting<PublishingError>(service->cateringPDF(id));
            ASSERT_TRUE(refused);
            // 413 is the HTTP status for content that is too large.
            EXPECT_EQ(refused->code(), 413);
            EXPECT_TRUE(refused->description().startsWith(QStringLiteral("This document is too long to print")))
                << refused->description().toStdString();
        } else {
            EXPECT_TRUE(run(service->cateringPDF(id)).startsWith("%PDF"));
        }
        // Checked in both rounds: the notes count only for the catering list, so the sheet with
        // the same crew prints even when its list is refused.
        EXPECT_TRUE(run(service->renderCallSheet(id)).startsWith("%PDF"));
    }
}

// The live preview prints each person's own call, the schedule's, as the
// stored sheet does; not everyone at the general call.
TEST_F(DocumentPrintTableTest, ThePreviewPrintsEachPersonsCallAsTheStoredSheetDoes)
{
    // Starts with no crew, since the two people are put in by hand below.
    CallSheetDraft draft = sheetOf({"calls", Fill::typed, 0});
    CallSheetTeamRow early = callSheetTeamRowForSlot(QStringLiteral("hair"), 1);
    early.name = QStringLiteral("Mika Early");
    CallSheetTeamRow late = callSheetTeamRowForSlot(QStringLiteral("photographer"), 1);
    late.name = QStringLiteral("Lou Late");
    draft.team = {early, late};
    CallSheetScheduleBeat hair;
    hair.id = QUuid::createUuid();
    hair.label = QStringLiteral("Hair and make-up");
    hair.time = QStringLiteral("06:45");
    // A person is tied to a beat by role key and slot, so these must be the same as in the team
    // row above.
    hair.assign({CallSheetBeatPerson{QStringLiteral("hair"), 1}}, {});
    CallSheetScheduleBeat shoot;
    shoot.id = QUuid::createUuid();
    shoot.label = QStringLiteral("First frames");
    shoot.time = QStringLiteral("09:10");
    shoot.assign({CallSheetBeatPerson{QStringLiteral("photographer"), 1}}, {});
    draft.schedule = {hair, shoot};
    // Makes sure the draft itself gives 06:45 and not the general call of 07:30, so a failure
    // further down is about the print.
    ASSERT_EQ(callSheetHourMinute(draft.savedCallTime(draft.team.at(0))), QStringLiteral("06:45"));

    DocumentRow row;
    row.name = "call_sheet_preview_schedule_calls";
    row.document = "call sheet preview";
    row.margins = QMarginsF(48, 48, 48, 48);
    row.footerBand = 22;
    row.footer = rendererFooter(QString());
    row.print = [&] { return run(service->previewCallSheet(draft, QStringLiteral("draft"), 0, std::nullopt)); };
    // Each name is listed together with its own time. A preview that put everyone at 07:30 would
    // have neither pair.
    row.sent = {{{QStringLiteral("Lou Late")}, {QStringLiteral("09:10")}},
                {{QStringLiteral("Mika Early")}, {QStringLiteral("06:45")}}};
    runDocumentRow(row);
}

// GoogleTest finds this by the argument's type, so it has to be in the same namespace as
// SheetCase. Without it a failing case is printed as raw bytes.
void PrintTo(const SheetCase &c, std::ostream *os)
{
    *os << c.name;
}

// --- letters ---

struct LetterCase
{
    // Used in the test's name, under the same rule as a sheet case's name.
    std::string name;
    Fill fill = Fill::typed;
    // A body of this many characters (0: the fill's).
    int body = 0;
    // Stores the letter, renders it and downloads the file, instead of previewing a draft.
    bool issued = false;
    bool savePages = false;
};

void PrintTo(const LetterCase &c, std::ostream *os)
{
    *os << c.name;
}

class LetterPrintTableTest : public DocumentPrintTableTest, public testing::WithParamInterface<LetterCase>
{
public:
    // By position: name, fill, body length, issued, pages saved. Only the body of 32000 characters
    // is required to reach ten pages.
    static QList<LetterCase> rows()
    {
        return {{"preview_typed", Fill::typed, 0, false, true},
                {"preview_unbroken_words", Fill::unbroken, 0, false, true},
                {"preview_every_field_far_past_its_limit", Fill::long_, 0, false, true},
                {"preview_worlds_text", Fill::world, 0, false, true},
                {"issued_worlds_text", Fill::world, 0, true, true},
                {"preview_ten_page_body", Fill::typed, 32000, false, true},
                {"preview_right_to_left_among_latin", Fill::rightToLeft, 0, false, true},
                {"issued_every_field_far_past_its_limit", Fill::long_, 0, true, true},
                {"issued_unbroken_words", Fill::unbroken, 0, true, false}};
    }
};

TEST_P(LetterPrintTableTest, PrintsEveryLineOnThePage)
{
    const LetterCase c = GetParam();
    const auto f = [&](const char *field) { return filled(c.fill, QString::fromLatin1(field)); };
    const QString letterhead = documents().stationery.value(QStringLiteral("verify_letterhead_footer")).toString();
    DocumentRow row;
    row.name = "letter_" + c.name;
    row.document = c.issued ? "issued letter" : "letter preview";
    row.margins = QMarginsF(48, 48, 48, 48);
    row.footerBand = 22;
    row.footer = rendererFooter(letterhead);
    row.savePages = c.savePages;
    const QString body = c.body > 0 ? wordsOf(QStringLiteral("Body"), c.body) : f("Body");
    row.atLeastPages = c.body > 0 ? 10 : 1;
    // Simplified as in the footer, because the letterhead may hold line breaks.
    const QList<SentText> head{{letterhead.simplified()}};
    if (!c.issued) {
        LORDraft draft;
        draft.bearerName = f("Bearer");
        draft.projectTitle = f("Project");
        draft.issueLabel = f("Issue");
        draft.issuedPlace = f("Place");
        draft.bodyText = body;
        draft.signatoryName = f("Signatory");
        draft.signatoryTitle = f("Role");
        // The draft is captured by copy, as it belongs to this block and the print runs after it.
        row.print = [&, draft] { return run(service->previewCredential(draft, QStringLiteral("2031-03-14"))); };
        // A preview has no token yet, so where an issued letter has its code a fixed caption is
        // expected.
        row.sent = {head,
                    {{draft.projectTitle, 2}},
                    {{draft.issueLabel, 2}},
                    {{draft.issuedPlace}},
                    {{draft.bearerName}},
                    {{draft.bodyText}},
                    {{QStringLiteral("VERIFICATION CODE")}},
                    {{draft.signatoryName}},
                    {{draft.signatoryTitle}}};
    } else {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The token is eight characters followed by 24 of "a"; the letter is expected to print the
        // first eight in capitals, "VERIFY 7E3F18F6". The days are stored in ISO form and expected
        // written out, "2031-03-20" as "20 March 2031".
        QJsonObject letter = documents().letterRow(
            {{"id", id}, {"token", QStringLiteral("7e3f18f6") + QString(24, u'a')}, {"status", "active"},
             {"public_state", "active"}, {"addressee_mode", "named"}, {"bearer_name", f("Bearer")},
             {"project_title", f("Project")}, {"issue_label", f("Issue")}, {"season_label", f("Season")},
             {"expected_release", f("Release")}, {"page_extent", f("Pages")}, {"photographer_name", f("Photographer")},
             {"talent_name", f("Talent")}, {"shoot_date", "2031-03-20"}, {"shoot_location", f("ShootLocation")},
             {"issued_place", f("Place")}, {"issued_on", "2031-03-14"}, {"valid_until", "2031-06-30"},
             {"body_text", body}, {"signatory_name", f("Signatory")}, {"signatory_title", f("Role")}});
        documents().letters.append(letter);
        documents().publish();
        // The order matters: rendering the letter comes first, then the file is fetched from the
        // path made of the tenant and the letter's id.
        row.print = [&, id] {
            run(service->renderCredential(QUuid(id)));
            return run(service->documentData(QStringLiteral("tenants/%1/letters/%2.pdf").arg(documents().tenantText(), id)));
        };
        // Takes the expected texts from the row that was stored, so they cannot drift from what
        // the renderer was given.
        const auto text = [&letter](const char *key) { return letter.value(QLatin1String(key)).toString(); };
        row.sent = {head,
                    {{text("project_title"), 2}},
                    {{text("issue_label"), 2}, {text("season_label"), 2}},
                    {{text("issued_place")}},
                    {{text("bearer_name")}},
                    {{text("expected_release")}},
                    {{text("page_extent")}},
                    {{text("photographer_name")}},
                    {{text("talent_name")}},
                    {{QStringLiteral("20 March 2031")}},
                    {{text("shoot_location")}},
                    {{QStringLiteral("30 June 2031")}},
                    {{text("body_text")}},
                    {{QStringLiteral("VERIFY 7E3F18F6")}},
                    {{text("signatory_name")}},
                    {{text("signatory_title")}}};
    }
    runDocumentRow(row);
}

INSTANTIATE_TEST_SUITE_P(Rows, LetterPrintTableTest, testing::ValuesIn(LetterPrintTableTest::rows()),
                         [](const testing::TestParamInfo<LetterCase> &info) { return info.param.name; });

// The modules of a QR code as drawn on a page image: dark or light at each
// module's centre, the code found inside `area` (points) by its dark extent.
QList<QList<bool>> modulesOnPage(const QImage &page, qreal scale, const QRectF &area, int modules)
{
    // Turns points into pixels and cuts the area to the page, since page.pixel must not be asked
    // for a point outside the image.
    const QRect searched = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & page.rect();
    // The edges start crossed over, so the first dark pixel sets all four. If there is none they
    // stay crossed and the result is empty.
    int left = searched.right(), right = searched.left(), top = searched.bottom(), bottom = searched.top();
    for (int y = searched.top(); y <= searched.bottom(); ++y)
        for (int x = searched.left(); x <= searched.right(); ++x)
            if (qGray(page.pixel(x, y)) < 100) {
                // Only clearly dark pixels, below 100, count for the extent, so a blurred edge
                // does not widen it. Modules are judged at their centre, where the middle value
                // 128 is enough.
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    QList<QList<bool>> read;
    if (right <= left || bottom <= top)
        return read;
    // The solid squares in three corners of a QR code reach all four of its sides, so the dark
    // extent is the whole code. At 576 pixels and 33 modules a step is about 17.5 pixels, and the
    // first centre lies about 8.7 in.
    const qreal step = qreal(right - left + 1) / modules;
    for (int my = 0; my < modules; ++my) {
        QList<bool> line;
        for (int mx = 0; mx < modules; ++mx)
            line.append(qGray(page.pixel(int(left + (mx + 0.5) * step), int(top + (my + 0.5) * step))) < 128);
        read.append(line);
    }
    return read;
}

// An issued letter's code is the one a reader scans: every module of the
// verification page's code, where the letter says "VERIFY"; a preview keeps
// the place empty.
TEST_F(DocumentPrintTableTest, AnIssuedLetterPrintsTheCodeOfItsVerificationPage)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString token = QStringLiteral("7e3f18f6c0de4b1e9a7d2f00d0c0ffee");
    documents().letters.append(documents().letterRow(
        {{"id", id}, {"token", token}, {"status", "active"}, {"public_state", "active"},
         {"addressee_mode", "named"}, {"bearer_name", "Inès Duval"}, {"project_title", "Salt & Cedar"},
         {"body_text", "Please lend the bearer the pieces."}, {"signatory_name", "Édith Marchand"}}));
    documents().publish();
    run(service->renderCredential(QUuid(id)));
    const QByteArray pdf =
        run(service->documentData(QStringLiteral("tenants/%1/letters/%2.pdf").arg(documents().tenantText(), id)));
    saveDocumentPages(pdf, QStringLiteral("letter_issued_code"));
    const QString link = documents().verificationLink(token);
    ASSERT_TRUE(link.startsWith(QStringLiteral("https://"))) << link.toStdString();

    const QByteArray utf8 = link.toUtf8();
    // Version 0 lets the library take the smallest size that fits the link. Size and correction
    // level shape the whole pattern, so the renderer has to use the same level M for the modules
    // to agree. The pointer frees the code with the library's own function.
    std::unique_ptr<QRcode, void (*)(QRcode *)> expected(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    ASSERT_TRUE(expected);
    // Counts the code's own modules without a quiet margin, which suits a reading that starts at
    // the first dark pixel.
    const int modules = expected->width;

    const QList<DocumentPage> pages = documentPages(pdf);
    ASSERT_FALSE(pages.isEmpty());
    std::optional<QRectF> caption;
    // The caption is looked for on the last page, and its position tells where the code must be.
    for (const DocumentWord &word : pages.last().words)
        if (word.text == QStringLiteral("VERIFY"))
            caption = word.box;
    ASSERT_TRUE(caption) << "the caption under the code";
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Eight pixels to a point make the 72-point code 576 pixels wide, so even 57 modules get ten
    // pixels each.
    constexpr qreal kScale = 8;
    const QImage rendered = document.render(document.pageCount() - 1, (document.pagePointSize(0) * kScale).toSize());
    // Rendered on a transparent ground: the paper is white.
    QImage page(rendered.size(), QImage::Format_RGB32);
    // Transparent pixels left as they are would read as black, and the whole area would count as
    // dark.
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter paper(&page);
        paper.drawImage(0, 0, rendered);
    }
    // The code stands against the right margin. On a page 595 points wide it is searched from 475
    // to 547, and the area ends 6 points above the caption, so the caption's letters cannot
    // stretch the extent.
    const qreal right = pages.last().size.width() - 48;
    const QList<QList<bool>> read =
        modulesOnPage(page, kScale, QRectF(right - 72, caption->top() - 4 - 74, 72, 72), modules);
    // Stops when nothing was found, because the loop below indexes the result by module.
    ASSERT_EQ(read.size(), modules) << "no code printed above the caption";
    int wrong = 0;
    // The library stores one byte per module, row after row, with dark in the lowest bit.
    // Differences are counted, so a bad print gives one number and not hundreds of failures.
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            wrong += read.at(y).at(x) != bool(expected->data[y * modules + x] & 1);
    EXPECT_EQ(wrong, 0) << "modules that differ from the verification page's code";
}

// Above what a document may hold the renderer refuses in words (the console
// shows them) and prints nothing; the stand-in answers meanwhile.
TEST_F(DocumentPrintTableTest, ADocumentTooLargeToPrintIsRefusedInWords)
{
    LORDraft draft;
    draft.bearerName = QStringLiteral("Inès Duval");
    draft.projectTitle = QStringLiteral("Salt & Cedar");
    draft.signatoryName = QStringLiteral("Édith Marchand");
    // The body alone is 10 characters over the cap, whatever the other fields add.
    draft.bodyText = unbroken(QStringLiteral("Huge"), int(localbackend::kPrintCharacterCap) + 10);
    const std::optional<PublishingError> refused =
        runExpecting<PublishingError>(service->previewCredential(draft, QStringLiteral("2031-03-14")));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), 413);
    EXPECT_TRUE(refused->description().startsWith(QStringLiteral("This document is too long to print")))
        << refused->description().toStdString();

    // One person more than the row cap, to have the number of rows refused as well as the number
    // of characters.
    CallSheetDraft crowded = sheetOf({"crowded", Fill::typed, int(localbackend::kPrintRowCap) + 1});
    const std::optional<PublishingError> rows =
        runExpecting<PublishingError>(service->previewCallSheet(crowded, QStringLiteral("draft"), 0, std::nullopt));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->code(), 413);
}

// A long document prints away from the stand-in's serving thread: a read
// sent once the renderer has taken the print is answered before the print is.
TEST_F(DocumentPrintTableTest, TheStandInAnswersWhileADocumentPrints)
{
    LORDraft draft;
    draft.bearerName = QStringLiteral("Inès Duval");
    draft.projectTitle = QStringLiteral("Salt & Cedar");
    draft.signatoryName = QStringLiteral("Édith Marchand");
    // Long enough that the print is still running when the list has been read, yet it has to stay
    // below the cap, because the last line expects a PDF.
    draft.bodyText = wordsOf(QStringLiteral("Long"), 900000);
    const qsizetype before = documents().renderRequests.size();
    // The task starts at once and is not awaited here, so the print and the read below overlap.
    QCoro::Task<QByteArray> printing = service->previewCredential(draft, QStringLiteral("2031-03-14"));
    // Waits until the renderer has recorded the request. Without this the read could be answered
    // before the print had begun, and the test would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return documents().renderRequests.size() > before; }, kStandInFinishes));
    const QList<VerifyCredential> letters = run(service->loadCredentials(localbackend::demo::tenantId()));
    EXPECT_FALSE(letters.isEmpty());
    EXPECT_FALSE(printing.isReady()) << "the read waited for the print";
    // Waits the print out, which also keeps the task from outliving the fixture it works with. A
    // task can only be moved, not copied.
    EXPECT_TRUE(run(std::move(printing)).startsWith("%PDF-"));
}

} // namespace
} // namespace orvo::test
