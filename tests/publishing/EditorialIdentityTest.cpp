/*
 * Checks how a person's identity is read from JSON, keyed, sent as a payload and put into words
 * for display. Decoding comes first: the QtCore reader and the fast reader must agree on values
 * and on where a failure lies, and a saved copy must read back equal. The other tests mostly build
 * an identity with person and set just the fields that a rule looks at. They share no changing
 * state, only two constant ids, and can run in any order.
 */
#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialReader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <variant>

namespace orvo {
namespace {

// The same ids are written out in the JSON texts below, so a change here has to be made there too.
const QUuid kContact(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
const QUuid kMember(QStringLiteral("4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30"));

// The least a test needs: an available identity with a name and the given kind, which may be
// absent. The other fields are left for the test to set, so what it sets is what it is about.
EditorialIdentity person(std::optional<QString> kind)
{
    EditorialIdentity out;
    out.state = QStringLiteral("available");
    out.kind = std::move(kind);
    out.name = QStringLiteral("Ana Ruiz");
    return out;
}

// Throws JsonError when the text does not decode; the failing cases rely on that.
EditorialIdentity readIdentity(const char *json)
{
    return EditorialReader::decode(QByteArray(json), &EditorialIdentity::read);
}

// The fast path's reader reads a person as the QtCore reader does: keys in
// either form (of a snake_case and a camelCase key for one field, the camel
// one), and failures at the same key.
TEST(EditorialIdentityDecode, TheFastReaderReadsAsTheTreeReader)
{
    using Read = std::variant<EditorialIdentity, QString>;
    // A failure is turned into its path, so one comparison covers both outcomes. Variants holding
    // different alternatives are unequal, so a reader that accepts what the other refuses fails
    // the test. The error's wording is not compared.
    const auto viaTree = [](const QByteArray &json) -> Read {
        try {
            return EditorialReader::decode(json, &EditorialIdentity::read);
        } catch (const JsonError &error) {
            return error.path();
        }
    };
    const auto viaFast = [](const QByteArray &json) -> Read {
        try {
            const FastJsonDocument document(json);
            return EditorialIdentity::fromJson(document.root().toReader());
        } catch (const JsonError &error) {
            return error.path();
        }
    };
    // The texts cover mixed key forms with an upper-case id, a whole number written as 3.0, both
    // keys for one field, a fraction where an integer belongs, a wrong type inside a list, and a
    // missing state. Only agreement between the readers is checked here, not which result is
    // right.
    const char *cases[] = {
        R"({"state":"available","kind":"directory","contact_id":"0f8fad5b-d9cb-469f-a165-70867728950e",
            "memberId":"4F1C2A9E-0D5B-4C3E-9A57-2B8F6E1D7C30","name":"Ana","city_slug":"paris","disciplines":["stylist"],
            "in_directory":true,"reference_revision":12,"unknown_key":{"x":1}})",
        R"({"state":"available","name":"Ana","contactId":"0f8fad5b-d9cb-469f-a165-70867728950e","referenceRevision":3.0})",
        R"({"state":"available","name":"Ana","contactId":"0f8fad5b-d9cb-469f-a165-70867728950e",
            "contact_id":"4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30"})",
        R"({"state":"available","name":"Ana","reference_revision":1.5})",
        R"({"state":"available","name":"Ana","disciplines":["stylist",1]})",
        R"({"name":"Ana","kind":"manual"})",
    };
    for (const char *json : cases)
        EXPECT_EQ(viaFast(QByteArray(json)), viaTree(QByteArray(json))) << json;
}

TEST(EditorialIdentityDecode, RequiredOptionalAndBothKeyForms)
{
    // memberId is in camelCase among snake_case keys, and unknown_key must be passed over without
    // an error.
    const EditorialIdentity full = readIdentity(R"({"state":"available","kind":"directory",
        "contact_id":"0f8fad5b-d9cb-469f-a165-70867728950e","memberId":"4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30",
        "name":"Ana","city_slug":"paris","disciplines":["stylist"],"legacy_talent":"Set dresser",
        "in_directory":true,"reference_revision":12,"unknown_key":{"x":1}})");
    EXPECT_EQ(full.contactId, kContact);
    EXPECT_EQ(full.memberId, kMember);
    EXPECT_EQ(full.citySlug, QStringLiteral("paris"));
    EXPECT_EQ(full.legacyTalent, QStringLiteral("Set dresser"));
    EXPECT_EQ(full.inDirectory, true);
    EXPECT_EQ(full.referenceRevision, 12);

    // A null for an optional field reads as absent, just as a missing key does.
    const EditorialIdentity bare = readIdentity(R"({"state":"archived","name":"Ana","kind":null,"disciplines":null})");
    EXPECT_FALSE(bare.kind);
    EXPECT_FALSE(bare.disciplines); // absent, not an empty list

    // The first two break a required field, by leaving out the state and by a null name. The other
    // three give an optional field a wrong type or a malformed id: optional means that it may be
    // absent, not that a bad value is ignored.
    const char *failing[] = {
        R"({"name":"Ana"})",
        R"({"state":"available","name":null})",
        R"({"state":"available","name":"Ana","disciplines":"stylist"})",
        R"({"state":"available","name":"Ana","in_directory":"yes"})",
        R"({"state":"available","name":"Ana","contact_id":"not-a-uuid"})",
    };
    for (const char *json : failing)
        EXPECT_THROW(readIdentity(json), JsonError) << json;

    // The saved copy reads back equal.
    EXPECT_EQ(EditorialIdentity::read(EditorialReader(full.toJson())), full);
    // An absent field is left out of the saved JSON, not written as null.
    EXPECT_FALSE(bare.toJson().contains(QStringLiteral("kind")));
}

TEST(EditorialIdentityKey, ContactThenMemberThenName)
{
    EditorialIdentity identity = person(QStringLiteral("directory"));
    identity.contactId = kContact;
    identity.memberId = kMember;
    // The identifier is in upper case although the constant was written in lower case; the payload
    // further down uses lower case for the same id.
    EXPECT_EQ(identity.id(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    identity.contactId.reset();
    EXPECT_EQ(identity.id(), QStringLiteral("4F1C2A9E-0D5B-4C3E-9A57-2B8F6E1D7C30"));
    identity.memberId.reset();
    // With both ids gone, the name is all that is left to tell people apart.
    EXPECT_EQ(identity.id(), QStringLiteral("Ana Ruiz"));

    // Same contact, other name: one identifier, not equal.
    EditorialIdentity a = person(QStringLiteral("directory"));
    a.contactId = kContact;
    EditorialIdentity b = a;
    b.name = QStringLiteral("ana ruiz");
    EXPECT_EQ(a.id(), b.id());
    // id answers whether two records mean the same contact, while == compares the fields. Code
    // that looks for changed data needs the second, because a new name leaves the id as it was.
    EXPECT_FALSE(a == b);
}

TEST(EditorialIdentityPayload, ManualFieldsOrIdsOnly)
{
    // QJsonObject writes its keys in sorted order, so the expected texts are alphabetical and do
    // not depend on the order in which payload adds them.
    const auto payloadText = [](const EditorialIdentity &identity) {
        return QString::fromUtf8(QJsonDocument(identity.payload().toJsonValue().toObject()).toJson(QJsonDocument::Compact));
    };
    // Role and email are set to show that they are not sent. The absent fields take fixed forms:
    // an empty string for city and instagram, null for city_slug and an empty list for
    // disciplines.
    EditorialIdentity manual = person(QStringLiteral("manual"));
    manual.role = QStringLiteral("Stylist");
    manual.email = QStringLiteral("ana@example.com");
    EXPECT_EQ(payloadText(manual),
              QStringLiteral(R"({"city":"","city_slug":null,"disciplines":[],"instagram":"","kind":"manual","name":"Ana Ruiz"})"));

    // The list goes out as it stands, with its order and its repeated "stylist". Sorting and
    // removing repeats belong to disciplineValues, not to the payload.
    manual.disciplines = QStringList{QStringLiteral("stylist"), QStringLiteral("model"), QStringLiteral("stylist")};
    manual.citySlug = QStringLiteral("paris");
    EXPECT_EQ(payloadText(manual), QStringLiteral(R"({"city":"","city_slug":"paris","disciplines":["stylist","model","stylist"],)"
                                                  R"("instagram":"","kind":"manual","name":"Ana Ruiz"})"));

    // The kind is compared exactly, so "Manual" is not treated as manual: the contact id is sent
    // and the typed name is not. The kind itself goes out unchanged.
    EditorialIdentity capitalManual = person(QStringLiteral("Manual"));
    capitalManual.contactId = kContact;
    EXPECT_EQ(payloadText(capitalManual),
              QStringLiteral(R"({"contact_id":"0f8fad5b-d9cb-469f-a165-70867728950e","kind":"Manual"})"));

    EXPECT_EQ(payloadText(person(QStringLiteral("member"))), QStringLiteral(R"({"kind":"member"})"));

    EditorialIdentity member = person(QStringLiteral("member"));
    member.memberId = kMember;
    member.contactId = kContact;
    EXPECT_EQ(payloadText(member), QStringLiteral(R"({"contact_id":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
                                                  R"("kind":"member","member_id":"4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30"})"));

    // An absent kind is written as "manual", but the typed fields do not follow, and neither does
    // the member id.
    EditorialIdentity noKind = person(std::nullopt);
    noKind.memberId = kMember;
    EXPECT_EQ(payloadText(noKind), QStringLiteral(R"({"kind":"manual"})"));
}

TEST(EditorialIdentitySourceLabel, StateKindAndRelationship)
{
    struct Case {
        const char *name;
        QString state;
        std::optional<QString> kind;
        bool withMember;
        std::optional<QString> relationship;
        QString expected;
    };
    const QString available = QStringLiteral("available");
    // The state is judged first, so an archived contact is unavailable whatever its kind. A
    // relationship is shown only beside an Orvo ID: "direct" adds nothing to a directory contact
    // without a member. The match is exact, so "Direct" gives no suffix.
    const Case cases[] = {
        {"archived directory", QStringLiteral("archived"), QStringLiteral("directory"), true, {}, QStringLiteral("Identity unavailable")},
        {"no kind", available, std::nullopt, false, {}, QStringLiteral("Manual entry")},
        {"directory without member", available, QStringLiteral("directory"), false, QStringLiteral("direct"),
         QStringLiteral("Directory contact")},
        {"directory with member, confirmed", available, QStringLiteral("directory"), true, QStringLiteral("confirmed"),
         QStringLiteral("Directory contact · Orvo ID · Confirmed")},
        {"member, direct", available, QStringLiteral("member"), true, QStringLiteral("direct"), QStringLiteral("Orvo ID · Direct")},
        {"member, Direct", available, QStringLiteral("member"), true, QStringLiteral("Direct"), QStringLiteral("Orvo ID")},
        {"other kind", available, QStringLiteral("manual"), false, QStringLiteral("direct"), QStringLiteral("Manual entry")},
    };
    for (const Case &c : cases) {
        EditorialIdentity identity = person(c.kind);
        identity.state = c.state;
        if (c.withMember)
            identity.memberId = kMember;
        identity.relationship = c.relationship;
        EXPECT_EQ(identity.sourceLabel(), c.expected) << c.name;
    }
}

TEST(EditorialIdentityDisciplines, ValuesLabelsKeysAndRoleLine)
{
    // Four views of the same input: values are the sorted, distinct entries, labels their shown
    // names, keys the values plus a marked legacy text, and roleLine the labels or, when there are
    // none, the trimmed role.
    struct Case {
        const char *name;
        std::optional<QStringList> disciplines;
        std::optional<QString> legacy;
        std::optional<QString> role;
        QStringList values;
        QString labels;
        QStringList keys;
        QString roleLine;
    };
    // A legacy text that matches a label in any case joins the values, so "PHOTOGRAPHER" becomes
    // photographer. One that matches none is shown as it is and gets the key "legacy:Set dresser".
    // "juggler" stays in values and keys but has no label, which is why the role "Fixer" steps in.
    // An empty legacy text counts as none.
    const Case cases[] = {
        {"sorted and distinct", QStringList{"stylist", "art_director", "stylist"}, {}, {},
         {"art_director", "stylist"}, "Art Director · Stylist", {"art_director", "stylist"}, "Art Director · Stylist"},
        {"legacy by label", QStringList{"creative_director"}, "Photographer", {},
         {"creative_director", "photographer"}, "Creative Director · Photographer", {"creative_director", "photographer"},
         "Creative Director · Photographer"},
        {"legacy in capitals", QStringList{"creative_director"}, "PHOTOGRAPHER", {},
         {"creative_director", "photographer"}, "Creative Director · Photographer", {"creative_director", "photographer"},
         "Creative Director · Photographer"},
        {"legacy naming no type", {}, "Set dresser", {}, {}, "Set dresser", {"legacy:Set dresser"}, "Set dresser"},
        {"value that is no type", QStringList{"juggler", "model"}, {}, {}, {"juggler", "model"}, "Model",
         {"juggler", "model"}, "Model"},
        {"role when no labels", QStringList{"juggler"}, {}, "  Fixer \n", {"juggler"}, "", {"juggler"}, "Fixer"},
        {"nothing", {}, {}, {}, {}, "", {}, ""},
        {"empty legacy", {}, "", "Chef", {}, "", {}, "Chef"},
    };
    for (const Case &c : cases) {
        EditorialIdentity identity = person(QStringLiteral("directory"));
        identity.disciplines = c.disciplines;
        identity.legacyTalent = c.legacy;
        identity.role = c.role;
        EXPECT_EQ(identity.disciplineValues(), c.values) << c.name;
        EXPECT_EQ(identity.disciplineLabels(), c.labels) << c.name;
        EXPECT_EQ(identity.disciplineKeys(), c.keys) << c.name;
        EXPECT_EQ(identity.roleLine(), c.roleLine) << c.name;
    }
}

TEST(EditorialIdentityDisciplines, NeedsDirectoryDiscipline)
{
    EditorialIdentity contact = person(QStringLiteral("directory"));
    // A value that is no known type does not count, so the contact still needs a discipline. A
    // legacy text is enough to end that, even one that names no type.
    contact.disciplines = QStringList{QStringLiteral("juggler")};
    EXPECT_TRUE(contact.needsDirectoryDiscipline());
    contact.legacyTalent = QStringLiteral("Set dresser");
    EXPECT_FALSE(contact.needsDirectoryDiscipline());

    EditorialIdentity withMember = person(QStringLiteral("directory"));
    // A member id lifts the need although no discipline is set.
    withMember.memberId = kMember;
    EXPECT_FALSE(withMember.needsDirectoryDiscipline());
    EXPECT_FALSE(person(QStringLiteral("member")).needsDirectoryDiscipline());
    // The state plays no part here: an archived directory contact without a discipline still needs
    // one.
    EditorialIdentity unavailable = person(QStringLiteral("directory"));
    unavailable.state = QStringLiteral("archived");
    EXPECT_TRUE(unavailable.needsDirectoryDiscipline());
}

TEST(EditorialIdentityLocation, CityAndCountryName)
{
    // The locales are fixed so that the country names do not depend on the machine's settings.
    const QLocale english(QStringLiteral("en_US"));
    const QLocale german(QStringLiteral("de_DE"));
    struct Case {
        std::optional<QString> city;
        std::optional<QString> country;
        QLocale locale;
        QString expected;
    };
    // A two-letter code in either case becomes the country's name in the given locale, while other
    // text such as "Francia" is shown as typed. An empty part counts as absent, so no separator is
    // left standing beside it.
    const Case cases[] = {
        {QStringLiteral("Paris"), QStringLiteral("FR"), english, QStringLiteral("Paris · France")},
        {QStringLiteral("Paris"), QStringLiteral("fr"), german, QStringLiteral("Paris · Frankreich")},
        {QStringLiteral("Lyon"), QStringLiteral("Francia"), english, QStringLiteral("Lyon · Francia")},
        {QStringLiteral(""), QStringLiteral("FR"), english, QStringLiteral("France")},
        {QStringLiteral("Paris"), std::nullopt, english, QStringLiteral("Paris")},
        {std::nullopt, std::nullopt, english, QString()},
        {QStringLiteral("Oslo"), QStringLiteral(""), english, QStringLiteral("Oslo")},
    };
    for (const Case &c : cases) {
        EditorialIdentity identity = person(QStringLiteral("manual"));
        identity.city = c.city;
        identity.country = c.country;
        EXPECT_EQ(identity.locationLine(c.locale), c.expected);
    }
}

TEST(EditorialIdentityMail, OnlyAStrictlyCheckedAddress)
{
    // Space and line breaks around the address are trimmed before it is checked.
    EXPECT_EQ(EditorialIdentity::mailtoURL(QStringLiteral("  ana@example.com \n"))->toString(),
              QStringLiteral("mailto:ana@example.com"));
    // Percent and quote are allowed before the @ but have to be escaped in the link, as %25 and
    // %22. The fully encoded form is asked for because the default text of a QUrl may show some
    // escapes decoded.
    EXPECT_EQ(EditorialIdentity::mailtoURL(QStringLiteral("a%b\"c@example.com"))->toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:a%25b%22c@example.com"));
    // Among these are a domain without a dot, more than one @, a space inside, a second address
    // after a semicolon, a header added with a question mark, and an empty part before the @ or
    // between dots. No link is made for them, rather than one from a repaired address.
    const char *refused[] = {"ana@example", "ana@@example.com", "ana@exa@mple.com", "an a@example.com",
                             "ana@example.com;x@y.z", "ana@example.com?subject=x", "", "@example.com", "ana@.com.",
                             "javascript:alert(1)@x.com"};
    for (const char *text : refused)
        EXPECT_FALSE(EditorialIdentity::mailtoURL(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(EditorialIdentity::mailtoURL(std::nullopt));
}

} // namespace
} // namespace orvo
