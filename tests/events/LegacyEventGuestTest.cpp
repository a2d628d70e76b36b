/*
 * Checks how a legacy guest record is decoded and what its helpers derive from it: full name,
 * address, need for reconfirmation and companions. Most tests are tables of JSON snippets laid
 * over one small base record, so a case shows only the keys that matter to it. Decoding has two
 * levels of strictness. The record and its email list fail on a bad value and report its path,
 * whereas companions and dietary preferences are kept as loose JSON and are interpreted only when
 * asked for.
 */
#include "events/records/LegacyEventGuest.h"

#include "EventTestJson.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

namespace orvo {

using namespace event_test;

namespace legacy_guest_test {

// Decodes on its own and leaves out the optional keys, so an absent value in a test is absent
// because the case did not set it.
QJsonObject baseGuest()
{
    return object(R"({"id": "9b2e4c1a-7f3d-4e21-8c5b-1a2b3c4d5e6f", "event_id": "0f8fad5b-d9cb-469f-a165-70867728950e",
                      "legacy_contact_id": "4c7d2e19-3b8a-4f56-9e01-2d3c4b5a6978",
                      "tenant_id": "6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61", "is_checked_in": false})");
}

// Keys in extraKeys replace those of the base record, and an explicit null is stored as null, so a
// case can tell null from missing. The result is already decoded; a case that is expected to fail
// has to build its source by hand.
LegacyEventGuest guestWith(const char *extraKeys)
{
    QJsonObject source = baseGuest();
    const QJsonObject extra = object(extraKeys);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        source.insert(it.key(), it.value());
    return decodeOne<LegacyEventGuest>(source);
}

QStringList companionNames(const LegacyEventGuest &guest)
{
    QStringList names;
    for (const LegacyCompanion &companion : guest.decodedCompanions())
        names << companion.name;
    return names;
}

} // namespace legacy_guest_test

using namespace legacy_guest_test;

TEST(LegacyEventGuest, FullName)
{
    struct Case
    {
        const char *keys;
        const char *expected;
    };
    const Case cases[] = {
        {R"({"display_name": "", "first_name": "Inès", "last_name": "Vauclair"})", ""},
        {R"({"display_name": "Inès V.", "first_name": "Inès", "last_name": "Vauclair"})", "Inès V."},
        {R"({"display_name": null, "first_name": "Inès", "last_name": "Vauclair"})", "Inès Vauclair"},
        {R"({"first_name": "Inès"})", "Inès"},
        {R"({"last_name": "Vauclair"})", "Vauclair"},
        {R"({})", ""},
        {"{\"first_name\": \"\\t In\\u00e8s\\u00a0\", \"last_name\": \" \"}", "Inès"},
        // Line breaks are not blanks.
        {"{\"first_name\": \"Inès\\n\"}", "Inès\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(guestWith(c.keys).fullName(), QString::fromUtf8(c.expected));
    }
}

TEST(LegacyEventGuest, EffectiveEmail)
{
    struct Case
    {
        const char *keys;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {R"({"resolved_email": "r@x.test", "primary_email": "p@x.test"})", QStringLiteral("r@x.test")},
        {R"({"resolved_email": "   ", "primary_email": "p@x.test"})", QStringLiteral("p@x.test")},
        {R"({"resolved_email": " r@x.test ", "primary_email": "p@x.test"})", QStringLiteral(" r@x.test ")},
        {R"({"primary_email": "p@x.test"})", QStringLiteral("p@x.test")},
        {R"({"resolved_email": "", "primary_email": "\t"})", std::nullopt},
        {R"({"invite_email": "i@x.test", "emails": [{"label": "work", "email": "w@x.test"}]})", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(guestWith(c.keys).effectiveEmail(), c.expected);
    }
}

TEST(LegacyEventGuest, NeedsReconfirmation)
{
    struct Case
    {
        const char *keys;
        bool expected;
    };
    // The answer is true only for the exact status "accepted" with a request that has not been
    // answered since. An answer at the same instant as the request counts as given. An unreadable
    // answer counts as none, while an unreadable request asks for nothing when an answer exists.
    // Times are compared as instants: 10:00:00+02:00 is 08:00:00Z, so an answer at 08:00:01Z is
    // later and gives false.
    const Case cases[] = {
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "2025-05-20T08:00:00Z"})", true},
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "2025-05-20T08:00:00Z",
             "rsvp_responded_at": "2025-05-20T08:00:00Z"})", false},
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "2025-05-20T08:00:00Z",
             "rsvp_responded_at": "yesterday"})", true},
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "soon",
             "rsvp_responded_at": "2025-05-01T08:00:00Z"})", false},
        {R"({"rsvp_status": "Accepted", "reconfirm_requested_at": "2025-05-20T08:00:00Z"})", false},
        {R"({"reconfirm_requested_at": "2025-05-20T08:00:00Z"})", false},
        {R"({"rsvp_status": "accepted"})", false},
        // Fractional request, whole-second response half a second earlier.
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "2025-05-20T08:00:00.500Z",
             "rsvp_responded_at": "2025-05-20T08:00:00Z"})", true},
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "2025-05-20T10:00:00+02:00",
             "rsvp_responded_at": "2025-05-20T08:00:01Z"})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(guestWith(c.keys).needsReconfirmation(), c.expected);
    }
}

TEST(LegacyEventGuest, DecodedCompanionsTakeTheWholeArrayOrNothing)
{
    struct Case
    {
        const char *keys;
        QStringList names;
    };
    // Two kinds of fault are treated differently. An element that is not an object, such as
    // "Marie" or null, empties the whole list, Paul included. An object whose name is empty or not
    // a text is skipped alone, so {"name": 3} goes and its neighbours stay. A name of one space is
    // kept, because only the empty text is refused.
    const Case cases[] = {
        {R"({})", {}},
        {R"({"companions": null})", {}},
        {R"({"companions": {"name": "Paul"}})", {}},
        {R"({"companions": [{"name": "Paul"}, "Marie"]})", {}},
        {R"({"companions": [{"name": "Paul"}, null]})", {}},
        {R"({"companions": [{"name": ""}, {"name": "Paul"}]})", {"Paul"}},
        {R"({"companions": [{"name": 3}, {"name": " "}, {"name": "Marie"}]})", {" ", "Marie"}},
        {R"({"companions": []})", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(companionNames(guestWith(c.keys)), c.names);
    }
}

TEST(LegacyEventGuest, CompanionFields)
{
    // The first companion is well formed, with an extra key that is ignored. The other two carry
    // unusable ids and times; such fields are dropped or replaced one by one, and the companion
    // itself stays in the list.
    const LegacyEventGuest guest = guestWith(R"({"companions": [
        {"id": "5f6e7d8c-9b0a-4132-8475-a6b7c8d9e0f1", "name": "Paul", "checked_in_at": "2025-06-12T19:02:00.250Z",
         "dietary_preferences": {"notes": "Vegan", "strict": true}, "plus": "ignored"},
        {"id": "not-a-uuid", "name": "Marie", "checked_in_at": "at the door", "dietary_preferences": "vegan"},
        {"id": 7, "name": "Jon", "checked_in_at": 1718200000}]})");
    const QList<LegacyCompanion> companions = guest.decodedCompanions();
    ASSERT_EQ(companions.size(), 3);
    EXPECT_EQ(companions[0].id, QUuid(QStringLiteral("5F6E7D8C-9B0A-4132-8475-A6B7C8D9E0F1")));
    ASSERT_TRUE(companions[0].checkedInAt);
    // The fraction .250 has to survive as 250 milliseconds.
    EXPECT_EQ(companions[0].checkedInAt->toMSecsSinceEpoch() % 1000, 250);
    ASSERT_TRUE(companions[0].dietaryPreferences);
    EXPECT_EQ(companions[0].dietaryPreferences->value(QStringLiteral("notes")).textValue(), QStringLiteral("Vegan"));
    EXPECT_FALSE(companions[1].checkedInAt);
    EXPECT_FALSE(companions[1].dietaryPreferences);
    EXPECT_FALSE(companions[2].checkedInAt);
    // Unusable ids are replaced by real ones that differ from each other, since callers identify
    // companions by them.
    EXPECT_FALSE(companions[1].id.isNull());
    EXPECT_NE(companions[1].id, companions[2].id);
}

TEST(LegacyEventGuest, CompanionsWithoutStoredIdKeepTheirIdAcrossReads)
{
    // A missing id and an empty one are handled alike: both get a derived id.
    const char *keys = R"({"companions": [{"name": "Paul"}, {"name": "Paul"}, {"name": "Marie", "id": ""}]})";
    const LegacyEventGuest guest = guestWith(keys);
    const QList<LegacyCompanion> first = guest.decodedCompanions();
    ASSERT_EQ(first.size(), 3);
    // The same companion on every read, and on a fresh decode of the record.
    EXPECT_EQ(guest.decodedCompanions(), first);
    EXPECT_EQ(guestWith(keys).decodedCompanions(), first);
    // Two companions of the same name at different places stay apart.
    EXPECT_NE(first[0].id, first[1].id);
    // The id is computed from the guest's id, the place in the list and the name, which makes it
    // repeatable without being stored. The place keeps the two Pauls apart, but it also means that
    // a companion without a stored id gets another one when moved within the list.
    EXPECT_EQ(first[0].id, LegacyCompanion::derivedId(guest.id, 0, QStringLiteral("Paul")));
    // The same companion under another guest is another companion.
    QJsonObject other = with(baseGuest(), QStringLiteral("id"), QStringLiteral("11111111-2222-4333-8444-555555555555"));
    // The name and the place are the same as in the first record, so only the guest's id can make
    // the difference.
    other.insert(QStringLiteral("companions"), json(R"([{"name": "Paul"}])"));
    EXPECT_NE(decodeOne<LegacyEventGuest>(other).decodedCompanions().first().id, first[0].id);
}

TEST(LegacyEventGuest, CompanionEqualityLeavesOutDietaryPreferences)
{
    const QUuid id = QUuid::createUuid();
    LegacyCompanion a{id, QStringLiteral("Paul"), QMap<QString, OrvoAnyCodable>{}, std::nullopt};
    LegacyCompanion b{id, QStringLiteral("Paul"),
                      QMap<QString, OrvoAnyCodable>{{QStringLiteral("notes"), OrvoAnyCodable(QStringLiteral("Vegan"))}},
                      std::nullopt};
    EXPECT_EQ(a, b);
    // Equal values must have equal hashes, or QHash and QSet would fail to find them. The hash
    // therefore has to leave out dietary preferences just as equality does.
    EXPECT_EQ(qHash(a), qHash(b));
    b.checkedInAt = QDateTime::currentDateTimeUtc();
    EXPECT_NE(a, b);
    // Starting again from a copy makes the name the only difference; the check-in time set above
    // would otherwise hide it.
    b = a;
    b.name = QStringLiteral("Paula");
    EXPECT_NE(a, b);
}

TEST(LegacyEventGuest, IdentityEqualityAndHash)
{
    const ContactEmailOption work{QStringLiteral("work"), QStringLiteral("i@x.test")};
    const ContactEmailOption press{QStringLiteral("press"), QStringLiteral("i@x.test")};
    // The id of an address option does not depend on its label, so two options with the same
    // address share an id without being equal. A list keyed by id would merge them.
    EXPECT_EQ(work.id(), press.id());
    EXPECT_NE(work, press);

    const LegacyEventGuest accepted = guestWith(R"({"rsvp_status": "accepted"})");
    const LegacyEventGuest declined = guestWith(R"({"rsvp_status": "declined"})");
    EXPECT_NE(accepted, declined);
    // Equality sees the changed answer but the hash does not. That is allowed, since unequal
    // values may share a hash.
    EXPECT_EQ(qHash(accepted), qHash(declined));
    // The two JSON fields compare by value and kind.
    EXPECT_EQ(guestWith(R"({"dietary_preferences": {"vegan": true}})"),
              guestWith(R"({"dietary_preferences": {"vegan": true}})"));
    // true and 1 are different kinds and do not compare equal.
    EXPECT_NE(guestWith(R"({"dietary_preferences": {"vegan": true}})"),
              guestWith(R"({"dietary_preferences": {"vegan": 1}})"));
    // An empty list of addresses is not the same as no list.
    EXPECT_NE(guestWith(R"({"emails": []})"), guestWith(R"({})"));
}

TEST(LegacyEventGuest, StrictDecodingOfTheRecordAndItsAddresses)
{
    struct Case
    {
        const char *keys;
        std::optional<QString> failure;
    };
    // A null fails for a required key and passes for an optional one such as is_vip. A wrong type
    // fails either way. Faults inside the address list are reported with their index: in the
    // second two-entry case the first entry is fine and the path is "emails[1].label". The last
    // case shows the loose fields: a text for companions and a number for dietary preferences
    // still decode.
    const Case cases[] = {
        {R"({"is_checked_in": null})", QStringLiteral("is_checked_in")},
        {R"({"event_id": null})", QStringLiteral("event_id")},
        {R"({"is_vip": null})", std::nullopt},
        {R"({"added_by": "someone"})", QStringLiteral("added_by")},
        {R"({"emails": [{"label": "work"}]})", QStringLiteral("emails[0].email")},
        {R"({"emails": [{"label": "work", "email": "a@x.test"}, {"email": "b@x.test"}]})",
         QStringLiteral("emails[1].label")},
        {R"({"emails": [{"label": null, "email": "a@x.test"}]})", QStringLiteral("emails[0].label")},
        {R"({"emails": [null]})", QStringLiteral("emails[0]")},
        {R"({"companions": "not a list", "dietary_preferences": 42})", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        QJsonObject source = baseGuest();
        const QJsonObject extra = object(c.keys);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            source.insert(it.key(), it.value());
        // decodeFailure returns nothing when decoding succeeds, so an expected std::nullopt means
        // that the record must be accepted.
        EXPECT_EQ(decodeFailure<LegacyEventGuest>(source), c.failure);
    }
    QJsonObject missing = baseGuest();
    missing.remove(QStringLiteral("is_checked_in"));
    // One faulty row fails the whole answer; the good row before it is not returned.
    QJsonArray answer{baseGuest(), missing};
    EXPECT_THROW(event_wire::decodeRows<LegacyEventGuest>(QJsonValue(answer)), JsonError);

    const QJsonObject written = decodeOne<LegacyEventGuest>(baseGuest()).toJson();
    EXPECT_FALSE(written.contains(QStringLiteral("notes")));
    // A false flag is written out, in contrast to the absent notes, so the record can be read
    // again.
    EXPECT_EQ(written.value(QStringLiteral("is_checked_in")), QJsonValue(false));
}

} // namespace orvo
