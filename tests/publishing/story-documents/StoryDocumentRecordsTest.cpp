/*
 * Checks how JSON answers become records and how records become JSON again, mostly by sending one
 * small valid answer through decode and then through copies with a single change. A wrong or
 * missing required value must throw JsonError for the whole answer, while an absent optional
 * leaves its field unset. The later tests cover the editor's journal form, the payload of an
 * origin and the list of shoot days offered for a document. Expected values are written out by
 * hand, so a change to a key, a title or the handling of null shows up here.
 */
#include "publishing/story-documents/StoryDocumentRecords.h"
#include "publishing/SharedShootSamples.h"

#include "editorial/EditorialReader.h"
#include "platform/json/JsonError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

namespace orvo {
namespace {

const QString kRecordsStory = QStringLiteral("75000000-0000-4000-8000-000000000001");
const QString kRecordsTenant = QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61");

// Goes through real bytes, so decode has to parse text as it would an answer, instead of being
// handed a ready-made object.
QByteArray recordsBody(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Holds just the keys decode needs; "people" is empty but present, since leaving it out throws. It
// is returned by value, so a test can insert or remove keys without touching another test's
// answer.
QJsonObject recordsMinimalSource()
{
    return {{"story_id", kRecordsStory}, {"tenant_id", kRecordsTenant}, {"fingerprint", "f1"},
            {"title", "Coast"},          {"can_lor", true},             {"can_sheet", false},
            {"people", QJsonArray()}};
}

TEST(StoryDocumentSource, AMinimalAnswerHasNothingOptional)
{
    const StoryDocumentSource source = StoryDocumentSource::decode(recordsBody(recordsMinimalSource()));
    EXPECT_EQ(source.storyId, QUuid(kRecordsStory));
    EXPECT_EQ(source.title, QStringLiteral("Coast"));
    EXPECT_TRUE(source.canLor);
    EXPECT_FALSE(source.canSheet);
    EXPECT_FALSE(source.issueLabel);
    EXPECT_TRUE(source.people.isEmpty());
    EXPECT_FALSE(source.day);
    // Tests the optional itself, not the list in it: a decode that filled in an empty list for the
    // missing key would fail here.
    EXPECT_FALSE(source.documents) << "absent, not empty";
}

// Every case differs from the accepted minimal answer in one place, so the throw can only come
// from that place.
TEST(StoryDocumentSource, FailsAsAWholeOnAMissingOrMistypedRequiredField)
{
    // Complete except for "available". One bad person is enough to reject the answer; the person
    // is not skipped.
    const QJsonObject person{{"candidate_id", "7c000000-0000-4000-8000-000000000001"},
                             {"role_key", "photographer"},
                             {"name", "Ada"}};
    struct Case
    {
        const char *name;
        QJsonObject answer;
    };
    QJsonObject noPeople = recordsMinimalSource();
    noPeople.remove("people");
    QJsonObject personWithoutAvailable = recordsMinimalSource();
    personWithoutAvailable.insert("people", QJsonArray{person});
    QJsonObject nullTitle = recordsMinimalSource();
    // A default QJsonValue is JSON null, so the key is still there. A required text must not
    // accept null as an empty title.
    nullTitle.insert("title", QJsonValue());
    QJsonObject textFlag = recordsMinimalSource();
    textFlag.insert("can_lor", "true");
    QJsonObject badOptional = recordsMinimalSource();
    // Optional means the key may be missing, not that its type is free: the number 3 throws
    // instead of reading as no label.
    badOptional.insert("issue_label", 3);
    const Case cases[] = {{"people missing", noPeople},
                          {"a person without available", personWithoutAvailable},
                          {"a null title", nullTitle},
                          {"a flag as text", textFlag},
                          {"a mistyped optional", badOptional}};
    for (const Case &c : cases) {
        // The loop shares one EXPECT_THROW, so the trace is what tells which case failed.
        SCOPED_TRACE(c.name);
        EXPECT_THROW(StoryDocumentSource::decode(recordsBody(c.answer)), JsonError);
    }
}

TEST(StoryDocumentSource, ReadsPeopleDocumentsAndTheDayWithTheKeyRule)
{
    QJsonObject answer = recordsMinimalSource();
    answer.insert("issue_label", "Spring");
    // The contact id is sent with an upper-case 7D and compared below with 7d. QUuid holds the
    // value and not the text, so the two are equal.
    answer.insert("people", QJsonArray{QJsonObject{{"candidate_id", "7c000000-0000-4000-8000-000000000001"},
                                                   {"role_key", "talent"},
                                                   {"name", "Bo"},
                                                   {"contact_id", "7D000000-0000-4000-8000-000000000001"},
                                                   {"email", ""},
                                                   {"available", false}}});
    answer.insert("documents", QJsonArray{QJsonObject{{"id", "1a000000-0000-4000-8000-000000000001"},
                                                      {"kind", "lor"},
                                                      {"document_id", "1e000000-0000-4000-8000-000000000001"},
                                                      {"status", "active"},
                                                      {"pdf_ready", QJsonValue()}},
                                          QJsonObject{{"id", "1a000000-0000-4000-8000-000000000002"},
                                                      {"kind", "sheet"},
                                                      {"document_id", "1e000000-0000-4000-8000-000000000002"},
                                                      {"status", "draft"},
                                                      {"pdf_ready", false}}});
    answer.insert("day", QJsonDocument::fromJson(test::kSampleShootDay).object());
    const StoryDocumentSource source = StoryDocumentSource::decode(recordsBody(answer));
    ASSERT_EQ(source.people.size(), 1);
    EXPECT_EQ(source.people[0].contactId, QUuid(QStringLiteral("7d000000-0000-4000-8000-000000000001")));
    // Qt treats QString() and "" as equal, so this matches the empty text that was sent.
    EXPECT_EQ(source.people[0].email, QString()) << "an empty address is kept apart from none";
    EXPECT_FALSE(source.people[0].available);
    // These ASSERTs end the test before an unset optional is dereferenced or a short list is
    // indexed.
    ASSERT_TRUE(source.documents);
    ASSERT_EQ(source.documents->size(), 2);
    EXPECT_FALSE(source.documents->at(0).pdfReady) << "null is absent";
    // Comparing with a filled optional proves two things at once: the value is present, and it is
    // false. The null in the first document gives an unset one instead.
    EXPECT_EQ(source.documents->at(1).pdfReady, std::optional<bool>(false));
    ASSERT_TRUE(source.day);
    EXPECT_EQ(source.day->scheduleSource, QStringLiteral("call_sheet"));
    EXPECT_EQ(source.day->scheduledOn, QStringLiteral("2027-03-05"));
    EXPECT_EQ(source.day->sheetStatus, QStringLiteral("draft"));

    // A day short of its members fails the whole context.
    QJsonObject partialDay = answer.value("day").toObject();
    partialDay.remove("people");
    // toObject() gave a copy, so the shortened day has to be put back; insert replaces the full
    // day under the same key.
    answer.insert("day", partialDay);
    EXPECT_THROW(StoryDocumentSource::decode(recordsBody(answer)), JsonError);
}

TEST(StoryDocumentLookup, ReadsFoundAndNotFound)
{
    const StoryDocumentLookup missing = StoryDocumentLookup::decode(R"({"found":false})");
    EXPECT_FALSE(missing.found);
    EXPECT_FALSE(missing.result);
    // "result" is filled only in the found answer; the not-found one above decodes without that
    // key.
    const StoryDocumentLookup found = StoryDocumentLookup::decode(
        R"({"found":true,"result":{"document_id":"1e000000-0000-4000-8000-000000000001","kind":"sheet","designated":true}})");
    EXPECT_TRUE(found.found);
    ASSERT_TRUE(found.result);
    EXPECT_EQ(found.result->kind, QStringLiteral("sheet"));
    EXPECT_TRUE(found.result->designated);
    // An extra key is dropped; a missing flag fails.
    EXPECT_NO_THROW(StoryDocumentResult::decode(
        R"({"document_id":"1e000000-0000-4000-8000-000000000001","kind":"lor","designated":false,"extra":1})"));
    EXPECT_THROW(StoryDocumentResult::decode(R"({"document_id":"1e000000-0000-4000-8000-000000000001","kind":"lor"})"),
                 JsonError);
}

TEST(StoryDocumentEditor, TheProtectedFormRoundTripsAndLeavesAbsentFieldsOut)
{
    StoryDocumentEditor editor;
    editor.origin.storyId = QUuid(kRecordsStory);
    editor.origin.fingerprint = QStringLiteral("f1");
    editor.kind = QStringLiteral("lor");
    LORDraft letter;
    letter.projectTitle = QStringLiteral("Coast & Sea");
    editor.letter = letter;
    editor.operation = EditorialMutation::create(QUuid(kRecordsTenant), QUuid::createUuid(), QStringLiteral("lor"),
                                                 {{QStringLiteral("document_id"), EditorialJSON::null()}});
    editor.prefill = StoryDocumentSource::decode(recordsBody(recordsMinimalSource()));
    // One row is put in so that the round trip has to carry a non-empty list.
    editor.prefilledRows = {QUuid::createUuid()};

    const QJsonObject form = editor.journalValue().toJsonValue().toObject();
    EXPECT_FALSE(form.contains("documentId")) << "a new document has no documentId key";
    EXPECT_FALSE(form.contains("saved"));
    EXPECT_EQ(form.value("origin").toObject().value("storyId").toString(), kRecordsStory.toUpper());
    EXPECT_TRUE(form.value("prefill").toObject().contains("canLor")) << "field names, not wire keys";
    // Compares whole editors, so a compared field lost while writing or reading breaks the
    // equality.
    EXPECT_EQ(StoryDocumentEditor::fromJournalValue(editor.journalValue()), editor);

    // Both variants start from the complete form. An empty "prefilledRows" is read, but a missing
    // one throws, so the writer must put the key out even with no rows.
    QJsonObject emptyRows = form;
    emptyRows.insert("prefilledRows", QJsonArray());
    EXPECT_NO_THROW(StoryDocumentEditor::fromJournalValue(EditorialJSON::fromJsonValue(emptyRows)));
    QJsonObject noRows = form;
    noRows.remove("prefilledRows");
    EXPECT_THROW(StoryDocumentEditor::fromJournalValue(EditorialJSON::fromJsonValue(noRows)), JsonError);
}

TEST(SharedDocumentOrigin, PayloadHasLowerCaseIdsAndNulls)
{
    // The day id goes in with DA and must come out with da, which shows that the payload writes
    // ids in lower case whatever the input text was.
    const SharedDocumentOrigin origin{QUuid(kRecordsStory.toUpper()), std::nullopt,
                                      QUuid(QStringLiteral("DA000000-0000-4000-8000-000000000001")), std::nullopt};
    const QJsonObject payload = origin.payload().toJsonValue().toObject();
    EXPECT_EQ(payload.value("story_id").toString(), kRecordsStory);
    // value() gives Undefined for a missing key, and isNull() is false for that. So this passes
    // only if "shoot_id" is in the payload with an explicit null.
    EXPECT_TRUE(payload.value("shoot_id").isNull());
    EXPECT_EQ(payload.value("day_id").toString(), QStringLiteral("da000000-0000-4000-8000-000000000001"));
    EXPECT_TRUE(payload.value("fingerprint").isNull());
}

// n must be a single digit: the last group of the id has eleven zeros and room for one more. The
// label stays unset, and the plan is provisional unless given.
SharedShootDay recordsDay(int n, const QString &state, const QString &source, std::optional<QString> on = {},
                          const QString &plan = QStringLiteral("provisional"))
{
    SharedShootDay day;
    day.id = QUuid(QStringLiteral("da000000-0000-4000-8000-00000000000%1").arg(n));
    day.state = state;
    day.planState = plan;
    day.scheduleSource = source;
    day.scheduledOn = std::move(on);
    return day;
}

TEST(StoryDocumentDayChoices, TitlesAndPreparation)
{
    // Month names in the titles follow the default locale; fixing it to C keeps "2 Mar 2027" the
    // same on every machine.
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(storyDocumentDayChoices(std::nullopt).isEmpty());
    EXPECT_TRUE(storyDocumentDayChoices(SharedShootWorkspace{}).isEmpty());

    SharedShoot shoot;
    shoot.id = QUuid(QStringLiteral("5a000000-0000-4000-8000-000000000001"));
    shoot.title = QStringLiteral("Dunes");
    SharedShootDay designatedDraft = recordsDay(5, "planned", "call_sheet", QStringLiteral("2027-03-05"));
    // A label of two spaces is used as it stands: with the separators' own spaces it gives four
    // between the dots in the expected title, and no "Day 5" takes its place.
    designatedDraft.label = QStringLiteral("  ");
    designatedDraft.sheetDesignated = true;
    designatedDraft.callSheetId = QUuid(QStringLiteral("c5000000-0000-4000-8000-000000000001"));
    designatedDraft.sheetStatus = QStringLiteral("draft");
    // Differs from the draft day in id and status only, so the status "active" is what turns
    // canPrepare to false; the document is still reported.
    SharedShootDay designatedActive = designatedDraft;
    designatedActive.id = QUuid(QStringLiteral("da000000-0000-4000-8000-000000000006"));
    designatedActive.sheetStatus = QStringLiteral("active");
    // Nine days go in and eight choices come out, as the completed first day is dropped. It still
    // counts in the numbering: the next title says Day 2.
    shoot.days = {recordsDay(1, "completed", "planning", QStringLiteral("2027-03-01")),
                  recordsDay(2, "planned", "planning", QStringLiteral("2027-03-02")),
                  recordsDay(3, "planned", "planning", QStringLiteral("2027-03-03"), QStringLiteral("confirmed")),
                  recordsDay(4, "planned", "call_sheet"),
                  designatedDraft,
                  designatedActive,
                  recordsDay(7, "planned", "elsewhere", QStringLiteral("2027-03-07")),
                  recordsDay(8, "planned", "cancelled"),
                  recordsDay(9, "planned", "planning", QStringLiteral("03/09/2027"))};
    const QList<StoryDocumentDayChoice> choices = storyDocumentDayChoices([&] {
        SharedShootWorkspace workspace;
        workspace.shoots = {shoot};
        return workspace;
    }());
    struct Expected
    {
        const char *title;
        bool canPrepare;
        bool hasDocument;
    };
    // "Provisional" shows only on rows with the "planning" source, although days 4 to 8 have the
    // same plan state. An unknown source hides even a set date (day 7), and a date that is not in
    // ISO form is shown as received (day 9).
    const Expected expected[] = {
        {"Dunes \u00b7 Day 2 \u00b7 2 Mar 2027 \u00b7 Provisional", true, false},
        {"Dunes \u00b7 Day 3 \u00b7 3 Mar 2027", true, false},
        {"Dunes \u00b7 Day 4 \u00b7 Date not set", true, false},
        {"Dunes \u00b7    \u00b7 5 Mar 2027", true, true},
        {"Dunes \u00b7    \u00b7 5 Mar 2027", false, true},
        {"Dunes \u00b7 Day 7 \u00b7 Schedule unavailable", true, false},
        {"Dunes \u00b7 Day 8 \u00b7 Call Sheet cancelled \u00b7 no current schedule", true, false},
        {"Dunes \u00b7 Day 9 \u00b7 03/09/2027 \u00b7 Provisional", true, false},
    };
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(choices.size(), std::size(expected));
    for (qsizetype i = 0; i < choices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(choices[i].title.toStdString(), QString::fromUtf8(expected[i].title).toStdString());
        EXPECT_EQ(choices[i].canPrepare, expected[i].canPrepare);
        EXPECT_EQ(choices[i].documentId.has_value(), expected[i].hasDocument);
        EXPECT_EQ(choices[i].shootId, shoot.id);
    }
    // The default locale belongs to the whole process, so it is set back for the tests that run
    // after this one.
    QLocale::setDefault(QLocale::system());
}

} // namespace
} // namespace orvo
