/*
 * Checks how the communications records are read from JSON and written back: which keys must be
 * present, which may be absent, and which values make a whole decode throw JsonError. Two
 * builders, message() and page(), supply fully filled samples, and tests copy one, change a key or
 * an element, and decode it again. The key tables pass each record's sample and key lists to a
 * shared checker, together with type-erased functions for decoding and round trips. Other tests
 * cover value kinds, equality, written output and times. The last one holds the page's byte reader
 * to the results of its object reader, so a change to one reader has to be matched in the other.
 */
#include "communications/TenantNotification.h"
#include "communications/discussion/ContextRecords.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "support/WireKeyRules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo {
namespace {

using test::WireKeyRules;

// Two distinct ids in lower-case, unbraced form. They contain letters, so a change of case on
// writing is visible, and cutting or bracing the text gives malformed variants to test with.
const QString kA = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString kB = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

// Text that does not parse gives an empty object here, not an error, so the literals passed in
// must be valid JSON or a comparison would run on empty objects.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Wraps a record's fromJson in one common function type so that different records can share a
// table. The decoded record is dropped: success means no exception, and failure is the JsonError
// that passes through to the caller.
template <typename R>
std::function<void(const QJsonObject &)> decoding()
{
    return [](const QJsonObject &o) { (void)R::fromJson(JsonReader(o)); };
}

// Decodes and writes back in one step, so it can be instantiated only for records that have
// toJson. A table row that omits it gets no round trip function.
template <typename R>
std::function<QJsonObject(const QJsonObject &)> roundTrip()
{
    return [](const QJsonObject &o) { return R::fromJson(JsonReader(o)).toJson(); };
}

// Carries every key that the ContextMessage row lists, optional ones included, so a test can
// remove or replace a single key and leave the rest valid. The times mix whole seconds with a
// fraction (10:01:00.5), so both forms have to be readable.
QJsonObject message()
{
    return QJsonObject{{"id", kA},
                       {"sequence", 4},
                       {"revision", 1},
                       {"actor_id", kB},
                       {"actor_kind", "operator"},
                       {"actor_name", "Ada"},
                       {"body", "Hello & welcome"},
                       {"created_at", "2026-03-01T10:00:00Z"},
                       {"edited_at", "2026-03-01T10:01:00.5Z"},
                       {"removed_at", "2026-03-01T10:02:00Z"},
                       {"reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", 2}, {"mine", true}}}},
                       {"mentions", QJsonArray{QJsonObject{{"id", kB}, {"label", "Ada"}, {"inline", true}}}},
                       {"reply", QJsonObject{{"available", true}}}};
}

// Nests message() and fills each optional key, so a fault placed in a message, reaction or branch
// can be tested through the page that contains it. The grants list is empty on purpose of shape: a
// required list must be present but may have no elements.
QJsonObject page()
{
    return QJsonObject{{"archive", QJsonObject{{"number", 2}, {"message_sequence", 9}, {"can_manage", true},
                                               {"history", QJsonArray{QJsonObject{{"id", kA}, {"number", 1},
                                                                                  {"date", "2026-01-01T00:00:00Z"}}}}}},
                       {"subject_type", "story"},
                       {"subject_id", kA},
                       {"tenant_id", kB},
                       {"actor_id", kB},
                       {"title", "Cover"},
                       {"kind", "Story"},
                       {"thread_id", kA},
                       {"parent_id", kB},
                       {"audience", "internal"},
                       {"audience_revision", 1},
                       {"access_revision", "r1"},
                       {"can_post", true},
                       {"can_manage", false},
                       {"messages", QJsonArray{message()}},
                       {"has_earlier", false},
                       {"following", true},
                       {"read_sequence", 3},
                       {"people", QJsonArray{QJsonObject{{"id", kB}, {"name", "Ada"}}}},
                       {"grants", QJsonArray{}},
                       {"branches", QJsonArray{QJsonObject{{"id", kB}, {"audience_revision", 2}}}}};
}

TEST(ContextRecordsTest, KeyRulesOfEveryRecord)
{
    // Columns are the record's name, a valid sample, its required keys, its optional keys, the
    // decoder and, for some rows, the round trip. In each row the two key lists together name
    // exactly the sample's keys, so a key added to a record belongs both in the sample and in one
    // of the lists.
    const std::vector<WireKeyRules> tables = {
        {"ContextSubject", QJsonObject{{"type", "story"}, {"id", kA}}, {"type", "id"}, {},
         decoding<ContextSubject>(), roundTrip<ContextSubject>()},
        {"ContextPerson", QJsonObject{{"id", kA}, {"name", "Ada"}, {"active", true}}, {"id", "name"}, {"active"},
         decoding<ContextPerson>()},
        {"ContextMention", QJsonObject{{"id", kA}, {"label", "Ada"}, {"inline", false}}, {"id", "label"},
         {"inline"}, decoding<ContextMention>(), roundTrip<ContextMention>()},
        {"ContextReference",
         QJsonObject{{"available", true}, {"message_id", kA}, {"thread_id", kB}, {"author", "Ada"}, {"excerpt", "x"}},
         {"available"}, {"message_id", "thread_id", "author", "excerpt"}, decoding<ContextReference>(),
         roundTrip<ContextReference>()},
        {"ContextPrivateReply",
         QJsonObject{{"person_id", kA}, {"person_name", "Ada"}, {"source_message_id", kB},
                     {"source_thread_id", kA}, {"thread_id", kB}},
         {"person_id", "person_name", "source_message_id", "source_thread_id"}, {"thread_id"},
         decoding<ContextPrivateReply>(), roundTrip<ContextPrivateReply>()},
        {"ContextReaction", QJsonObject{{"emoji", "👍"}, {"count", 1}, {"mine", false}}, {"emoji", "count", "mine"},
         {}, decoding<ContextReaction>()},
        {"ContextMessage", message(), {"id", "sequence", "revision", "actor_kind", "created_at"},
         {"actor_id", "actor_name", "body", "edited_at", "removed_at", "reactions", "mentions", "reply"},
         decoding<ContextMessage>()},
        {"ContextBranch", QJsonObject{{"id", kA}, {"audience_revision", 1}, {"label", "Private"}},
         {"id", "audience_revision"}, {"label"}, decoding<ContextBranch>()},
        {"ContextArchive",
         QJsonObject{{"active_id", kA}, {"archived_at", "2026-01-01T00:00:00Z"}, {"number", 1},
                     {"message_sequence", 3}, {"can_manage", true}, {"history", QJsonArray{}}},
         {"number", "message_sequence", "can_manage", "history"}, {"active_id", "archived_at"},
         decoding<ContextArchive>()},
        {"ContextPage", page(),
         {"subject_type", "subject_id", "tenant_id", "actor_id", "title", "kind", "audience", "audience_revision",
          "access_revision", "can_post", "can_manage", "messages", "has_earlier", "following", "read_sequence",
          "people", "grants", "branches"},
         {"archive", "thread_id", "parent_id"}, decoding<ContextPage>()},
        {"ContextInbox",
         QJsonObject{{"actor_id", kA}, {"tenant_id", kB}, {"unread", 2},
                     {"items", QJsonArray{QJsonObject{{"thread_id", kA}, {"subject_type", "story"},
                                                      {"subject_id", kB}, {"title", "T"}, {"kind", "Story"},
                                                      {"audience", "internal"}, {"unread", 2},
                                                      {"last_message_at", "2026-01-01T00:00:00Z"}}}}},
         {"items", "unread"}, {"actor_id", "tenant_id"}, decoding<ContextInbox>()},
        {"ContextInboxItem",
         QJsonObject{{"thread_id", kA}, {"subject_type", "story"}, {"subject_id", kB}, {"title", "T"},
                     {"kind", "Story"}, {"audience", "internal"}, {"unread", 2},
                     {"last_message_at", "2026-01-01T00:00:00Z"}},
         {"thread_id", "subject_type", "subject_id", "title", "kind", "audience", "unread", "last_message_at"}, {},
         decoding<ContextInboxItem>()},
        {"ContextResponse", QJsonObject{{"thread_id", kA}, {"message_id", kB}}, {"thread_id"}, {"message_id"},
         decoding<ContextResponse>()},
        {"ContextOperationReceipt", QJsonObject{{"state", "committed"}}, {"state"}, {},
         decoding<ContextOperationReceipt>()},
        {"ContextReadReceipt", QJsonObject{{"thread_id", kA}}, {"thread_id"}, {}, decoding<ContextReadReceipt>()},
        {"ContextPendingOperation",
         QJsonObject{{"id", kA}, {"action", "post"}, {"payload", QJsonObject{{"body", "x"}, {"reply_to", QJsonValue()}}}},
         {"id", "action", "payload"}, {}, decoding<ContextPendingOperation>(), roundTrip<ContextPendingOperation>()},
        {"ContextSavedInput",
         QJsonObject{{"text", "draft"},
                     {"mentions", QJsonArray{kA}},
                     {"pending", QJsonObject{{"id", kA}, {"action", "post"}, {"payload", QJsonObject{}}}},
                     {"editing_id", kB},
                     {"editing_revision", 0},
                     {"edit_text", "edit"},
                     {"mention_tokens", QJsonArray{}},
                     {"edit_tokens", QJsonArray{}},
                     {"reply_to", QJsonObject{{"available", false}}},
                     {"private_intent", QJsonObject{{"person_id", kA}, {"person_name", "Ada"},
                                                    {"source_message_id", kB}, {"source_thread_id", kA}}}},
         {"text", "mentions"},
         {"pending", "editing_id", "editing_revision", "edit_text", "mention_tokens", "edit_tokens", "reply_to",
          "private_intent"},
         decoding<ContextSavedInput>(), roundTrip<ContextSavedInput>()},
    };
    for (const WireKeyRules &rules : tables)
        test::expectWireKeyRules(rules);
}

TEST(ContextRecordsTest, ValuesReadAsTheirKindOrFailWhole)
{
    struct Case
    {
        const char *json;
        std::optional<ContextValue> expected; // none: unreadable
    };
    // Numbers are accepted only as whole values that fit qint64: 3.0 reads as the integer 3, while
    // 1.5 and 1e30 are refused. 9223372036854775808 is one past the largest qint64, so it checks
    // the exact edge of the range. The last row puts 2.5 inside an array inside an object, and the
    // whole value fails, not just that element.
    const Case cases[] = {
        {"[true]", ContextValue(true)},
        {"[1]", ContextValue(qint64(1))},
        {"[\"1\"]", ContextValue(QStringLiteral("1"))},
        {"[3.0]", ContextValue(qint64(3))},
        {"[1.5]", std::nullopt},
        {"[1e30]", std::nullopt},
        {"[9223372036854775808]", std::nullopt},
        {"[null]", ContextValue()},
        {"[[1, \"a\", null, {}]]",
         ContextValue(ContextValue::Array{qint64(1), QStringLiteral("a"), ContextValue(), ContextValue::Object{}})},
        {"[{\"a\": [1, 2.5]}]", std::nullopt},
    };
    for (const Case &c : cases) {
        // Names the JSON text in a failure message, since all the cases share the same assertions.
        SCOPED_TRACE(c.json);
        // Each case is wrapped in an array because a JSON document holds an array or object at its
        // top; element 0 is the value under test.
        const QJsonValue value = QJsonDocument::fromJson(c.json).array().at(0);
        if (!c.expected) {
            EXPECT_THROW(ContextValue::fromJson(value), JsonError);
            continue;
        }
        const ContextValue read = ContextValue::fromJson(value);
        // The kind is compared before the value so that a wrong kind shows up as its own failure,
        // for example 3.0 read as something other than an integer.
        EXPECT_EQ(read.kind(), c.expected->kind());
        EXPECT_TRUE(read == *c.expected);
    }
    // Written back as integers, nulls kept inside objects.
    const ContextValue::Object members{{"n", qint64(3)}, {"none", ContextValue()}};
    // QJsonObject keeps its keys sorted, so the compact bytes are predictable and can be compared
    // whole: n comes before none, and 3 is written without a decimal point.
    EXPECT_EQ(QJsonDocument(ContextValue::toJson(members)).toJson(QJsonDocument::Compact),
              QByteArray(R"({"n":3,"none":null})"));
}

TEST(ContextRecordsTest, EqualityByKindCanonicalTextAndPresence)
{
    // Equality never converts between kinds: the integer 1 is neither true nor the text "1".
    EXPECT_FALSE(ContextValue(qint64(1)) == ContextValue(true));
    EXPECT_FALSE(ContextValue(QStringLiteral("1")) == ContextValue(qint64(1)));
    // The order in which members are written does not count.
    EXPECT_TRUE(ContextValue::fromJson(object(R"({"a":1,"b":"x"})")) == ContextValue::fromJson(object(R"({"b":"x","a":1})")));
    // A member that is null differs from a member that is absent, so comparing two objects must
    // look at their keys as well as their values.
    EXPECT_FALSE(ContextValue::fromJson(object(R"({"a":1,"b":null})")) == ContextValue::fromJson(object(R"({"a":1})")));
    // "é" composed and decomposed are the same text.
    const QString composed = QString::fromUtf8("caf\xC3\xA9");
    const QString decomposed = QString::fromUtf8("cafe\xCC\x81");
    // The composed text has four UTF-16 units and the decomposed one five, so plain QString
    // equality would call them different. The comparison has to go through a canonical form.
    EXPECT_TRUE(ContextValue(composed) == ContextValue(decomposed));

    QJsonObject one = page();
    QJsonObject two = page();
    two.insert("title", QString(one.value("title").toString()));
    // The baseline: two pages with the same title are equal before the titles are made to differ
    // in form only.
    EXPECT_TRUE(ContextPage::fromJson(JsonReader(one)) == ContextPage::fromJson(JsonReader(two)));
    two.insert("title", decomposed);
    one.insert("title", composed);
    // The canonical text rule has to hold for a page's own title field too, not only for
    // ContextValue.
    EXPECT_TRUE(ContextPage::fromJson(JsonReader(one)) == ContextPage::fromJson(JsonReader(two)));

    // Missing reactions and an empty list are different messages.
    QJsonObject without = message();
    without.remove("reactions");
    QJsonObject empty = message();
    empty.insert("reactions", QJsonArray{});
    const ContextMessage a = ContextMessage::fromJson(JsonReader(without));
    const ContextMessage b = ContextMessage::fromJson(JsonReader(empty));
    EXPECT_FALSE(a.reactions.has_value());
    // Stops the test here if the list is absent, because the next line dereferences the optional.
    ASSERT_TRUE(b.reactions.has_value());
    EXPECT_TRUE(b.reactions->isEmpty());
    EXPECT_FALSE(a == b);

    // Subjects: types differing in case are different subjects; equal ones hash alike.
    const ContextSubject story{QStringLiteral("story"), QUuid::fromString(kA)};
    const ContextSubject upper{QStringLiteral("Story"), QUuid::fromString(kA)};
    EXPECT_FALSE(story == upper);
    // The second subject is built separately, so the hash must come from the contents. Hashed
    // containers need equal keys to have equal hashes.
    EXPECT_EQ(qHash(story), qHash(ContextSubject{QStringLiteral("story"), QUuid::fromString(kA)}));
}

TEST(ContextRecordsTest, OneBadElementFailsThePage)
{
    // Takes its own copy of the page. The cases below start again from page(), so each throw comes
    // from the one defect just inserted.
    const auto fails = [](QJsonObject p) { EXPECT_THROW(ContextPage::fromJson(JsonReader(p)), JsonError); };
    QJsonObject p = page();
    QJsonObject m = message();
    m.remove("created_at");
    // The first message is valid and the second lacks created_at. The good one does not save the
    // page, and the bad one is not skipped.
    p.insert("messages", QJsonArray{message(), m});
    fails(p);
    p = page();
    // A null in place of a required list is refused; it is not read as an empty list.
    p.insert("branches", QJsonValue());
    fails(p);
    p = page();
    m = message();
    // The fault sits two levels down, in a reaction of a message, and must still reach the page's
    // caller.
    m.insert("reactions", QJsonArray{QJsonObject{{"emoji", "x"}, {"count", 1.5}, {"mine", true}}});
    p.insert("messages", QJsonArray{m});
    fails(p);
    p = page();
    // Drops the last of the 36 characters. QUuid turns malformed text into a null id without an
    // error, so the reader has to detect this itself.
    p.insert("subject_id", kA.left(35));
    fails(p);
    p = page();
    // QUuid::fromString accepts braces, so refusing them takes a stricter check of the text than
    // parsing alone.
    p.insert("subject_id", QLatin1Char('{') + kA + QLatin1Char('}'));
    fails(p);
    p = page();
    // For optional ids, null and absent mean the same: one key is set to null, the other removed,
    // and both read as no value.
    p.insert("thread_id", QJsonValue());
    p.remove("parent_id");
    const ContextPage read = ContextPage::fromJson(JsonReader(p));
    EXPECT_FALSE(read.threadId.has_value());
    EXPECT_FALSE(read.parentId.has_value());
}

TEST(ContextRecordsTest, SavedInputWritesUpperCaseAndLeavesAbsentOut)
{
    ContextSavedInput input;
    input.text = QStringLiteral("draft");
    input.mentions = {QUuid::fromString(kA)};
    // Zero is a real revision here, set and therefore written; only an unset optional is left out.
    input.editingRevision = 0;
    const QJsonObject written = input.toJson();
    // The id goes in as lower-case text and comes out in upper case, so code comparing written ids
    // as text must allow for case.
    EXPECT_EQ(written.value("mentions").toArray().at(0).toString(), kA.toUpper());
    EXPECT_FALSE(written.contains("pending"));
    // The fallback of -1 tells a written 0 from a key that is missing or not a number.
    EXPECT_EQ(written.value("editing_revision").toInteger(-1), 0);
    // keys() returns sorted names, so the expected list is alphabetical. Comparing the full list
    // also shows that no unset optional was written under another key.
    EXPECT_EQ(written.keys(), (QStringList{"editing_revision", "mentions", "text"}));

    const ContextSavedInput bare = ContextSavedInput::fromBody(R"({"text":"","mentions":[]})");
    // One check covers five optionals: a value in any of them makes the expression true and fails
    // the test.
    EXPECT_FALSE(bare.pending || bare.editingId || bare.replyTo || bare.privateIntent || bare.mentionTokens);
    // An empty mentions list is accepted above, but leaving the key out is not.
    EXPECT_THROW(ContextSavedInput::fromBody(R"({"text":""})"), JsonError);
}

} // namespace
} // namespace orvo

namespace orvo {
namespace {

TEST(TenantNotificationTest, KeyRulesAndTimes)
{
    // The payload holds a text and a number so that the typed lookup below can be tried on both.
    const QJsonObject row{{"notification_id", kA},
                          {"source_type", "event"},
                          {"source_id", kB},
                          {"notification_type", "rsvp_confirmed"},
                          {"payload", QJsonObject{{"member_name", "Ada"}, {"count", 2}}},
                          {"is_read", false},
                          {"created_at", "2026-03-01T10:00:00.123Z"},
                          {"read_at", "2026-03-01T11:00:00Z"}};
    test::expectWireKeyRules({"TenantNotification", row,
                              {"notification_id", "source_type", "source_id", "notification_type", "is_read",
                               "created_at"},
                              {"payload", "read_at"}, decoding<TenantNotification>(),
                              roundTrip<TenantNotification>()});
    const TenantNotification read = TenantNotification::fromJson(JsonReader(row));
    EXPECT_EQ(read.payloadString("member_name"), QStringLiteral("Ada"));
    // A number is not turned into text: count is 2 in the payload, and asking for it as a string
    // gives no value instead of "2".
    EXPECT_FALSE(read.payloadString("count").has_value());
    ASSERT_TRUE(read.createdDate().has_value());
    // The remainder after whole seconds is 123, so the fraction in the timestamp survives parsing.
    EXPECT_EQ(read.createdDate()->toMSecsSinceEpoch() % 1000, 123);
    QJsonObject plain = row;
    plain.insert("created_at", "2026-03-01T10:00:00Z");
    EXPECT_TRUE(TenantNotification::fromJson(JsonReader(plain)).createdDate().has_value());
    // An unreadable time does not fail the record. It still decodes, and createdDate() gives no
    // value, so callers must check before using the date.
    plain.insert("created_at", "yesterday");
    EXPECT_FALSE(TenantNotification::fromJson(JsonReader(plain)).createdDate().has_value());
    // The row still holds "yesterday", which decoded without error just above, so this throw comes
    // from the braced id. A malformed id fails the whole record where a malformed time does not.
    plain.insert("source_id", QStringLiteral("{") + kB + QStringLiteral("}"));
    EXPECT_THROW(TenantNotification::fromJson(JsonReader(plain)), JsonError);
}

} // namespace
} // namespace orvo

namespace orvo {
namespace {

// The page's body takes the fast reader: the same rules as the object form.
TEST(ContextRecordsTest, APageBodyReadsByTheSameRules)
{
    const QJsonObject sample = page();
    const auto body = [](const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); };
    // Both readers get the same content, one as bytes and one as an object, and must produce equal
    // pages.
    EXPECT_TRUE(ContextPage::fromBody(body(sample)) == ContextPage::fromJson(JsonReader(sample)));
    QJsonObject bad = sample;
    QJsonObject m = message();
    // A fractional sequence inside a nested message checks that the byte reader also refuses
    // non-whole numbers below the top level.
    m.insert("sequence", 1.5);
    bad.insert("messages", QJsonArray{m});
    EXPECT_THROW(ContextPage::fromBody(body(bad)), JsonError);
    bad = sample;
    bad.remove("branches");
    EXPECT_THROW(ContextPage::fromBody(body(bad)), JsonError);
    bad = sample;
    bad.insert("subject_id", kA.left(35));
    EXPECT_THROW(ContextPage::fromBody(body(bad)), JsonError);
    bad = sample;
    // A null optional id must read as absent from bytes too, while the missing list and the
    // shortened id above throw.
    bad.insert("thread_id", QJsonValue());
    EXPECT_FALSE(ContextPage::fromBody(body(bad)).threadId.has_value());
}

} // namespace
} // namespace orvo
