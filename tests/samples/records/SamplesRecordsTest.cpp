/*
 * Checks how catalogue, request, share, context and overview answers are read, and how decision
 * and reorder drafts start from the records. The builders return complete JSON objects; a test
 * copies one, changes or removes a key, and reads it again, so that a difference has one known
 * cause. There are two ways in: the decode functions take the bytes of a whole answer and throw
 * SamplesFailure when it cannot be used, while fromJson reads one parsed object through
 * JsonReader. For stock rows the two are compared with each other.
 */
#include "samples/records/SamplesCatalogue.h"
#include "samples/records/SamplesOverviewSnapshot.h"
#include "samples/records/SamplesRequests.h"
#include "samples/records/SamplesShare.h"
#include "samples/SamplesTestSupport.h"
#include "support/WireKeyRules.h"

#include "platform/json/JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// The two ids differ in letter case as well as in value. Comparisons go through QUuid, which
// ignores case, so the capital digits of the second also show that upper-case ids are accepted on
// the wire.
const QString kId1 = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString kId2 = QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7");

// Gives the bytes a decode function takes, so a test covers parsing as well as reading the fields.
QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Brand and piece share one id, and collection and unit share the other, so a test that needs rows
// to differ must replace an id itself. The order revision of 7 is read back by the order draft
// test.
QJsonObject stockRow()
{
    return QJsonObject{{"brand_id", kId1},        {"brand_name", "Maison"},     {"brand_revision", 3},
                       {"collection_id", kId2},   {"collection_name", "SS25"},  {"collection_revision", 4},
                       {"order_revision", 7},     {"exposed", true},            {"lor_required", false},
                       {"piece_id", kId1},        {"piece_name", "Coat"},       {"piece_revision", 1},
                       {"description", "Wool"},   {"unit_id", kId2},            {"unit_revision", 2},
                       {"size", "M"},             {"custody", "in_stock"},      {"agency_reference", "A-1"},
                       {"image", "images/a.jpg"}};
}

// Holds the optional keys too, and serves both as a record of its own and nested inside the
// request terms.
QJsonObject address()
{
    return QJsonObject{{"label", "Studio"},          {"address_line_1", "1 Rue"}, {"address_line_2", "Bat B"},
                       {"city", "Paris"},            {"postal_code", "75001"},    {"country", "FR"},
                       {"state_province", "IDF"}};
}

// A line holds requested, alternative and agreed values side by side. The requested piece name is
// the one the decision draft test reads back, and the requested unit id is there although that
// draft starts without a unit.
QJsonObject requestLine()
{
    return QJsonObject{{"line_id", kId1},
                       {"requested_unit_id", kId2},
                       {"requested_piece_id", kId2},
                       {"decision", "pending"},
                       {"requested_piece_name", "Coat"},
                       {"requested_brand_name", "Maison"},
                       {"requested_collection_name", "SS25"},
                       {"requested_size", "M"},
                       {"requested_catalogue", "unavailable"},
                       {"alternative_unit_id", kId2},
                       {"alternative_piece_name", "Jacket"},
                       {"alternative_size", "L"},
                       {"alternative_collect_on", "2025-03-01"},
                       {"alternative_return_on", "2025-03-05"},
                       {"agreed_piece_name", "Coat"},
                       {"agreed_size", "M"},
                       {"agreed_collect_on", "2025-03-01"},
                       {"agreed_return_on", "2025-03-05"},
                       {"agreed_delivery_note", "Courier"},
                       {"phase", "out"}};
}

// The collect day is sent as a full moment and the return day as a plain day. The decision draft
// test depends on this difference: it expects the first to be cut to its day. The revision of 5 is
// read back there as well.
QJsonObject progress()
{
    return QJsonObject{{"loaded", true},
                       {"request_id", kId1},
                       {"tenant_id", kId2},
                       {"revision", 5},
                       {"origin", "manual"},
                       {"status", "submitted"},
                       {"brief", "Cover"},
                       {"requested_collect_on", "2025-03-09T22:30:00Z"},
                       {"requested_return_on", "2025-03-12"},
                       {"requested_delivery_note", "Door"},
                       {"message", "Thanks"},
                       {"lines", QJsonArray{requestLine()}},
                       {"loan", QJsonObject{{"loan_id", kId2}, {"revision", 1}, {"status", "open"}}}};
}

QJsonObject contextMessage()
{
    return QJsonObject{{"id", kId1},
                       {"actor_kind", "member"},
                       {"body", "Hello & welcome"},
                       {"item_id", kId2},
                       {"created_at", "2025-03-09T10:15:30Z"}};
}

TEST(SamplesRecords, KeyRulesOfEveryCatalogueRequestAndShareRecord)
{
    using test::WireKeyRules;
    // Each object carries the keys of both its lists, required first and optional second. The
    // write result, the terms, the share reference and the share item have no required keys, which
    // is why the look above the item can hold an empty object in its items. The address row has
    // one more function, which writes the record back to JSON, because an address can be turned
    // into JSON again as well as read.
    const WireKeyRules rules[] = {
        {"SamplesStockUnit", stockRow(),
         {"brand_id", "brand_name", "brand_revision", "collection_id", "collection_name", "collection_revision",
          "exposed", "lor_required", "piece_id", "piece_name", "piece_revision", "unit_id", "unit_revision",
          "custody"},
         {"order_revision", "description", "size", "agency_reference", "image"},
         test::readsAs<SamplesStockUnit>()},
        {"SamplesUnitDetail",
         QJsonObject{{"loaded", true},         {"brand_id", kId1},        {"brand_name", "B"},
                     {"brand_revision", 1},    {"collection_id", kId1},   {"collection_name", "C"},
                     {"collection_revision", 1}, {"exposed", false},      {"lor_required", true},
                     {"piece_id", kId1},       {"piece_name", "P"},       {"piece_revision", 1},
                     {"description", "D"},     {"image", "i.jpg"},        {"internal_notes", "N"},
                     {"internal_value", "V"},  {"unit_id", kId2},         {"unit_revision", 2},
                     {"size", "S"},            {"condition", "Good"},     {"custody", "in_stock"},
                     {"agency_reference", "R"}, {"label_token", "T"}},
         {"loaded", "brand_id", "brand_name", "brand_revision", "collection_id", "collection_name",
          "collection_revision", "exposed", "lor_required", "piece_id", "piece_name", "piece_revision", "unit_id",
          "unit_revision", "custody"},
         {"description", "image", "internal_notes", "internal_value", "size", "condition", "agency_reference",
          "label_token"},
         test::readsAs<SamplesUnitDetail>()},
        {"SamplesWriteResult", QJsonObject{{"revision", 2}, {"manifest_id", kId1}, {"file_id", kId2}}, {},
         {"revision", "manifest_id", "file_id"}, test::readsAs<SamplesWriteResult>()},
        {"SamplesFileHead",
         QJsonObject{{"file_id", kId1}, {"content_type", "image/png"}, {"object_key", "k"}, {"sha256", "ab"}},
         {"file_id"}, {"content_type", "object_key", "sha256"}, test::readsAs<SamplesFileHead>()},
        {"SamplesRequestSummary",
         QJsonObject{{"request_id", kId1},
                     {"revision", 1},
                     {"origin", "member"},
                     {"status", "submitted"},
                     {"brief", "B"},
                     {"requested_collect_on", "2025-01-01"},
                     {"requested_return_on", "2025-01-02"},
                     {"member_id", kId2},
                     {"submitted_at", "2025-01-01T10:00:00Z"}},
         {"request_id", "revision", "origin", "status"},
         {"brief", "requested_collect_on", "requested_return_on", "member_id", "submitted_at"},
         test::readsAs<SamplesRequestSummary>()},
        {"SamplesRequestProgress", progress(),
         {"loaded", "request_id", "revision", "origin", "status", "lines"},
         {"tenant_id", "brief", "requested_collect_on", "requested_return_on", "requested_delivery_note", "message",
          "loan"},
         test::readsAs<SamplesRequestProgress>()},
        {"SamplesRequestLine", requestLine(), {"line_id", "decision"},
         {"requested_unit_id", "requested_piece_id", "requested_piece_name", "requested_brand_name",
          "requested_collection_name", "requested_size", "requested_catalogue", "alternative_unit_id",
          "alternative_piece_name", "alternative_size", "alternative_collect_on", "alternative_return_on",
          "agreed_piece_name", "agreed_size", "agreed_collect_on", "agreed_return_on", "agreed_delivery_note",
          "phase"},
         test::readsAs<SamplesRequestLine>()},
        {"SamplesLoanPointer", QJsonObject{{"loan_id", kId1}, {"revision", 1}, {"status", "open"}},
         {"loan_id", "revision", "status"}, {}, test::readsAs<SamplesLoanPointer>()},
        {"SamplesRequester", QJsonObject{{"request_id", kId1}, {"member_id", kId2}, {"name", "Ada"}},
         {"request_id", "member_id"}, {"name"}, test::readsAs<SamplesRequester>()},
        {"SamplesDeliveryAddress", address(), {"address_line_1", "city", "country"},
         {"label", "address_line_2", "postal_code", "state_province"}, test::readsAs<SamplesDeliveryAddress>(),
         [](const QJsonObject &o) { return SamplesDeliveryAddress::fromJson(JsonReader::fromValue(o)).toJson(); }},
        {"SamplesRequestTerms",
         QJsonObject{{"shoot_on", "2025-01-01"},
                     {"photographer", "P"},
                     {"shoot_location", "L"},
                     {"delivery_method", "courier"},
                     {"delivery_address", address()}},
         {}, {"shoot_on", "photographer", "shoot_location", "delivery_method", "delivery_address"},
         test::readsAs<SamplesRequestTerms>()},
        {"SamplesLineRevision",
         QJsonObject{{"line_id", kId1}, {"request_revision", 2}, {"unit_id", kId2}, {"unit_revision", 3}},
         {"line_id", "request_revision", "unit_id", "unit_revision"}, {}, test::readsAs<SamplesLineRevision>()},
        {"SamplesShare",
         QJsonObject{{"request_id", kId1},
                     {"brief", "B"},
                     {"references", QJsonArray{}},
                     {"evidence", QJsonArray{}},
                     {"looks", QJsonArray{}}},
         {"request_id", "references", "evidence", "looks"}, {"brief"}, test::readsAs<SamplesShare>()},
        {"SamplesShareReference", QJsonObject{{"note", "N"}, {"file_id", kId1}, {"storage_path", "p"}}, {},
         {"note", "file_id", "storage_path"}, test::readsAs<SamplesShareReference>()},
        {"SamplesShareEvidence", QJsonObject{{"kind", "orvo_lor"}, {"trust", "verified"}, {"file_id", kId1}},
         {"kind"}, {"trust", "file_id"}, test::readsAs<SamplesShareEvidence>()},
        {"SamplesShareLook", QJsonObject{{"name", "Look 1"}, {"items", QJsonArray{QJsonObject{}}}}, {"items"},
         {"name"}, test::readsAs<SamplesShareLook>()},
        {"SamplesShareItem",
         QJsonObject{{"unit_id", kId1}, {"piece_name", "P"}, {"brand_name", "B"}, {"size", "S"}}, {},
         {"unit_id", "piece_name", "brand_name", "size"}, test::readsAs<SamplesShareItem>()},
        {"SamplesContext",
         QJsonObject{{"request_id", kId1},
                     {"messages", QJsonArray{contextMessage()}},
                     {"has_earlier", false},
                     {"additions_open", true},
                     {"terms", QJsonObject{}}},
         {"request_id", "messages", "has_earlier", "additions_open"}, {"terms"}, test::readsAs<SamplesContext>()},
        {"SamplesContextMessage", contextMessage(), {"id", "actor_kind", "body", "created_at"}, {"item_id"},
         test::readsAs<SamplesContextMessage>()},
        {"SamplesContextReceipt", QJsonObject{{"request_id", kId1}, {"message_id", kId2}},
         {"request_id", "message_id"}, {}, test::readsAs<SamplesContextReceipt>()},
        {"SamplesOverviewSnapshot",
         QJsonObject{{"as_of", "2025-03-09T10:00:00Z"},
                     {"returns_through", "2025-03-16"},
                     {"requests_count", 9},
                     {"dispatch_count", 2},
                     {"returns_count", 1},
                     {"overdue_count", 0},
                     {"items", QJsonArray{}}},
         {"as_of", "returns_through", "requests_count", "dispatch_count", "returns_count", "overdue_count", "items"},
         {}, test::readsAs<SamplesOverviewSnapshot>()},
        {"SamplesOverviewItem", QJsonObject{{"kind", "request"}, {"id", kId1}, {"title", "T"}, {"due_on", "2025-03-10"}},
         {"kind", "id", "title"}, {"due_on"}, test::readsAs<SamplesOverviewItem>()},
    };
    for (const auto &r : rules)
        test::expectWireKeyRules(r);
}

// Answers that do not decode, by the reason they fail.
TEST(SamplesRecords, MistypedValuesAndNonUuidIdsFailTheAnswer)
{
    struct Case
    {
        const char *name;
        QJsonObject object;
    };
    // The image may be missing or null, but a value of the wrong type is still an error and is not
    // treated as missing.
    QJsonObject imageNumber = stockRow();
    imageNumber.insert("image", 5);
    // QUuid::fromString accepts an id in braces, so a reader that trusted it alone would let this
    // through. The wire form without braces is required.
    QJsonObject braces = stockRow();
    braces.insert("unit_id", "{" + kId1 + "}");
    // A revision must be a whole number. Cutting 2.5 down to 2 would name a revision the server
    // did not send.
    QJsonObject fraction = stockRow();
    fraction.insert("unit_revision", 2.5);
    // The number 1 does not pass for true; a flag must be a JSON boolean.
    QJsonObject flagAsNumber = stockRow();
    flagAsNumber.insert("exposed", 1);
    const Case cases[] = {{"image a number", imageNumber},
                          {"id in braces", braces},
                          {"revision with a fraction", fraction},
                          {"flag as a number", flagAsNumber}};
    for (const Case &c : cases) {
        // A good row comes first and the bad one second. The whole page must fail, so no shortened
        // list comes out with the good row in it.
        const QJsonObject page{{"loaded", true}, {"limit", 50}, {"items", QJsonArray{stockRow(), c.object}}};
        // Written as try and catch because EXPECT_THROW checks just the type, while the code and
        // the flag inside the failure matter too. The line after the call is reached when nothing
        // was thrown, and it then reports the case by name.
        try {
            decodeSamplesStockPage(bytes(page));
            ADD_FAILURE() << c.name;
        } catch (const SamplesFailure &failure) {
            EXPECT_EQ(failure, SamplesFailure("response_unreadable", true)) << c.name;
        }
    }
}

TEST(SamplesRecords, PagesOnBothReadersAndTheirLoadedFlag)
{
    // Three variants of one row: the key left out, the key set to null, and the order revision
    // left out. Together with the unchanged row they make up the four items of the page.
    QJsonObject withoutImage = stockRow();
    withoutImage.remove("image");
    QJsonObject nullImage = stockRow();
    nullImage.insert("image", QJsonValue::Null);
    QJsonObject noOrder = stockRow();
    noOrder.remove("order_revision");
    const QJsonObject page{{"loaded", true},
                           {"limit", 50},
                           {"items", QJsonArray{stockRow(), withoutImage, nullImage, noOrder}},
                           {"next_after", kId2},
                           {"order_signature", "sig"}};
    const auto decoded = decodeSamplesStockPage(bytes(page));
    ASSERT_EQ(decoded.items.size(), 4);
    // The first row has an image, the second has no such key and the third has null, yet they are
    // equal: the image does not count when rows are compared.
    EXPECT_EQ(decoded.items[0], decoded.items[1]);
    EXPECT_EQ(decoded.items[1], decoded.items[2]);
    // The order revision does count, unlike the image, so a row that lost its place in the order
    // is a changed row.
    EXPECT_NE(decoded.items[0], decoded.items[3]) << "rows differing only in their order revision";
    EXPECT_FALSE(decoded.items[3].orderRevision);
    EXPECT_EQ(decoded.items[0], SamplesStockUnit::fromJson(JsonReader::fromValue(stockRow())))
        << "the fast reader reads as the QtCore one";
    EXPECT_EQ(decoded.nextAfter, QUuid::fromString(kId2));
    // Rows that compare equal must hash alike, otherwise a QSet or QHash could hold the same row
    // twice. Whatever equality ignores, the hash must ignore as well.
    EXPECT_EQ(qHash(decoded.items[0]), qHash(decoded.items[1]));

    QJsonObject notLoaded = page;
    // This page is well formed and still refused because of its flag. The failure has the same
    // code as an unreadable answer but false as its second value, so the two cases can be told
    // apart.
    notLoaded.insert("loaded", false);
    try {
        decodeSamplesStockPage(bytes(notLoaded));
        ADD_FAILURE() << "a page flagged not loaded";
    } catch (const SamplesFailure &failure) {
        EXPECT_EQ(failure, SamplesFailure("response_unreadable", false));
    }
    // An empty body, null, an array and a cut-off object end in the same failure with true as its
    // second value.
    for (const QByteArray &body : {QByteArray(), QByteArray("null"), QByteArray("[]"), QByteArray("{")}) {
        try {
            decodeSamplesStockPage(body);
            ADD_FAILURE() << body.constData();
        } catch (const SamplesFailure &failure) {
            EXPECT_EQ(failure, SamplesFailure("response_unreadable", true)) << body.constData();
        }
    }
    // The last page comes without next_after, and the missing key must read as no value, not as an
    // error or a null id.
    const QJsonObject lastPage{{"loaded", true}, {"limit", 50}, {"items", QJsonArray{}}};
    EXPECT_FALSE(decodeSamplesRequestPage(bytes(lastPage)).nextAfter);
}

TEST(SamplesRecords, EmptyAndNullAnswersByRecord)
{
    // No key of a write result is required, so an empty object decodes to the default value.
    EXPECT_EQ(decodeSamplesWriteResult("{}"), SamplesWriteResult{});
    // A share may be absent: null and an empty body give no value and do not throw. The three
    // decoders below treat such bodies as failures, so callers must handle the two kinds
    // differently.
    EXPECT_FALSE(decodeSamplesShare("null"));
    EXPECT_FALSE(decodeSamplesShare(""));
    EXPECT_THROW(decodeSamplesContext("null"), SamplesFailure);
    EXPECT_THROW(decodeSamplesContextReceipt(""), SamplesFailure);
    EXPECT_THROW(decodeSamplesLineRevision("null"), SamplesFailure);
}

TEST(SamplesRecords, EqualityTakesEveryFieldInOrder)
{
    const SamplesRequestProgress read = decodeSamplesRequestProgress(bytes(progress()));
    // A copy with a single field changed. The loaded flag must count in the comparison even though
    // the rest of the progress is the same.
    SamplesRequestProgress other = read;
    other.loaded = false;
    EXPECT_NE(read, other);

    // Filled by position, so adding or moving a member of the summary shifts these values.
    SamplesRequestSummary a{QUuid::fromString(kId1), 1, "m", "submitted", {}, {}, {}, {}, {}};
    SamplesRequestSummary b = a;
    // A new revision makes the summaries unequal while id() stays the same. A list can thus
    // recognise the same request and still notice that it changed.
    b.revision = 2;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());

    const QJsonObject context{{"request_id", kId1},
                              {"messages", QJsonArray{}},
                              {"has_earlier", false},
                              {"additions_open", true}};
    QJsonObject closed = context;
    // The two contexts differ in this flag alone, so a conversation that closes for additions must
    // compare as changed.
    closed.insert("additions_open", false);
    EXPECT_NE(decodeSamplesContext(bytes(context)), decodeSamplesContext(bytes(closed)));

    const QJsonObject lor{{"kind", "orvo_lor"}};
    const QJsonObject photo{{"kind", "portfolio"}};
    // Wraps the evidence in a share that is otherwise fixed, so the order of the two entries is
    // all that can make the results differ.
    const auto share = [&](QJsonArray evidence) {
        return bytes(QJsonObject{{"request_id", kId1},
                                 {"references", QJsonArray{}},
                                 {"evidence", evidence},
                                 {"looks", QJsonArray{}}});
    };
    EXPECT_NE(decodeSamplesShare(share({lor, photo})), decodeSamplesShare(share({photo, lor})));
}

TEST(SamplesRecords, AnOverviewItemWithoutAUuidFailsTheSummary)
{
    // Takes the id as a parameter and keeps the rest of the answer fixed. The texts "a" and "b"
    // stand where a time and a day belong and are still accepted, so decoding does not check that
    // these can be read as dates.
    const auto summary = [](QJsonValue id) {
        return bytes(QJsonObject{{"as_of", "a"},
                                 {"returns_through", "b"},
                                 {"requests_count", 1},
                                 {"dispatch_count", 0},
                                 {"returns_count", 0},
                                 {"overdue_count", 0},
                                 {"items", QJsonArray{QJsonObject{{"kind", "request"}, {"id", id}, {"title", "T"}}}}});
    };
    // The item has no due_on key, which reads as no value. The same answer with "REQ-1" as id is a
    // string of the right type but no UUID, and the single bad item fails the whole summary.
    EXPECT_FALSE(decodeSamplesOverviewSnapshot(summary(kId1)).items.first().dueOn);
    EXPECT_THROW(decodeSamplesOverviewSnapshot(summary("REQ-1")), SamplesFailure);
}

TEST(SamplesRecords, AddressWritesOnlyWhatItHolds)
{
    // Reads an address with the required keys alone and writes it again. Comparing whole objects
    // means that a missing optional key must stay missing; writing it as null or as empty text
    // would fail.
    const QJsonObject bare{{"address_line_1", "1 Rue"}, {"city", "Paris"}, {"country", "FR"}};
    EXPECT_EQ(SamplesDeliveryAddress::fromJson(JsonReader::fromValue(bare)).toJson(), bare);
}

TEST(SamplesRecords, DecisionDraftBeginsFromTheOpenRequest)
{
    const SamplesRequestProgress read = decodeSamplesRequestProgress(bytes(progress()));
    // The collect day arrives as 2025-03-09T22:30:00Z and the draft holds 2025-03-09, the day as
    // the server wrote it. The request revision comes along from the progress. The unit stays
    // unset although the line names a requested one.
    const SamplesDecisionDraft draft = samplesBeginDecision(read, read.lines.first(), "offer");
    EXPECT_EQ(draft.collectOn, "2025-03-09");
    EXPECT_EQ(draft.returnOn, "2025-03-12");
    EXPECT_EQ(draft.requestRevision, 5);
    EXPECT_EQ(draft.pieceName, "Coat");
    EXPECT_FALSE(draft.unitId);

    // Works on a copy because the decoded progress is const. Both values are cleared at once, and
    // each has its own fallback: empty text for the day, a fixed phrase for the piece name.
    SamplesRequestProgress bare = read;
    bare.requestedCollectOn.reset();
    bare.lines.first().requestedPieceName.reset();
    const SamplesDecisionDraft empty = samplesBeginDecision(bare, bare.lines.first(), "offer");
    EXPECT_EQ(empty.collectOn, "");
    EXPECT_EQ(empty.pieceName, "Piece unavailable");
    // The empty day a draft may begin with does not pass the day check, so such a draft needs a
    // day filled in before it holds a valid one.
    EXPECT_FALSE(samplesOfferDayShape(empty.collectOn));
    EXPECT_TRUE(samplesOfferDayShape("2025-03-09"));
    // The text must match to its very end. In a regular expression, $ also matches just before a
    // final line break, so a pattern ending in it would let this value through.
    EXPECT_FALSE(samplesOfferDayShape("2025-03-09\n"));
    EXPECT_FALSE(samplesOfferDayShape("2025-13-09")) << "no month of the calendar";
    EXPECT_FALSE(samplesOfferDayShape("2025-02-29")) << "no leap year";
    // 2028 is a leap year and 2025 is not, so the same month and day passes here and fails above.
    // The check must use the calendar as well as count digits.
    EXPECT_TRUE(samplesOfferDayShape("2028-02-29"));
}

TEST(SamplesRecords, OrderDraftOnlyWithinACollectionOntoAnotherPiece)
{
    const SamplesStockUnit dragged = SamplesStockUnit::fromJson(JsonReader::fromValue(stockRow()));
    // The target begins as a copy and gets a new piece id, so it shares the collection with the
    // dragged row and differs in the piece. This is the one combination here that yields a draft.
    SamplesStockUnit target = dragged;
    target.pieceId = QUuid::createUuid();
    const auto draft = samplesOrderDraft(dragged, target, true);
    ASSERT_TRUE(draft);
    // The draft expects the order revision the dragged row was read with, 7 from stockRow, and
    // names the piece being moved, not the one it is dropped on.
    EXPECT_EQ(draft->expected, 7);
    EXPECT_EQ(draft->piece, dragged.pieceId);
    EXPECT_FALSE(samplesOrderDraft(dragged, dragged, true)) << "the same piece";
    SamplesStockUnit elsewhere = target;
    // A fresh collection id is the sole change from the target accepted above, so the refusal
    // comes from crossing into another collection.
    elsewhere.collectionId = QUuid::createUuid();
    EXPECT_FALSE(samplesOrderDraft(dragged, elsewhere, false));
    SamplesStockUnit unordered = dragged;
    // Without an order revision there is no value to put into the draft's expected field, so no
    // draft is made even though the target is a valid one.
    unordered.orderRevision.reset();
    EXPECT_FALSE(samplesOrderDraft(unordered, target, false));
}

} // namespace
} // namespace orvo
