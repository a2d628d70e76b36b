/*
 * Builds small JSON records, decodes them into PersonRepresentation and checks reading, the stored
 * copy, the choice of a preferred agent link and the label and payload forms. personJson() feeds
 * linkJson(), whose links go into representationJson() together with the lists from agencies() and
 * fact(). decode() then turns the object into bytes and hands them to the parser, so a test starts
 * from text as a real reader would. The defaults describe a record that has a preferred link as
 * soon as it holds one plain "agent" link, and the cases change that record a little at a time.
 */
#include "directory/representation/PersonRepresentation.h"
#include "platform/json/JsonError.h"
#include "editorial/EditorialReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Both ids must stay well-formed: QUuid() turns a malformed string into a null id, and a
// comparison against it would then prove little.
const QString kAgencyA = QStringLiteral("0a0b0c0d-0000-4000-8000-00000000000a");
const QString kAgencyB = QStringLiteral("0a0b0c0d-0000-4000-8000-00000000000b");

QJsonObject personJson(const QString &name, const QString &state = QStringLiteral("available"))
{
    return {{QStringLiteral("state"), state},
            {QStringLiteral("name"), name},
            {QStringLiteral("email"), QStringLiteral("Agent@X.test")},
            {QStringLiteral("city"), QStringLiteral("Paris")}};
}

// The scope is written even when not given, as an empty string. Every link carries the same id, so
// the "two agents" case holds two links that count separately although their ids are equal.
QJsonObject linkJson(const QString &capacity, const QString &scope = QString(),
                     const std::optional<QString> &agencyId = std::nullopt, const QString &state = QStringLiteral("available"))
{
    QJsonObject link{{QStringLiteral("id"), QStringLiteral("11111111-0000-4000-8000-000000000001")},
                     {QStringLiteral("revision"), 4},
                     {QStringLiteral("capacity"), capacity},
                     {QStringLiteral("scope"), scope},
                     {QStringLiteral("person"), personJson(QStringLiteral("Ann Agent"), state)}};
    // The agency's id and name go in together or both stay out; a link without an agency has
    // neither key, not a null.
    if (agencyId) {
        link.insert(QStringLiteral("agency_id"), *agencyId);
        link.insert(QStringLiteral("agency"), QStringLiteral("Big Agency"));
    }
    return link;
}

// An empty agencies list and a missing one are different inputs: the default writes an empty
// array, std::nullopt leaves the key out. With one plain agent link the first gives a preferred
// link and the second does not.
QJsonObject representationJson(const QJsonArray &links, const std::optional<QJsonArray> &agencies = QJsonArray(),
                               const QJsonArray &manual = {}, const QJsonArray &memberShared = {})
{
    QJsonObject out{{QStringLiteral("links"), links},
                    {QStringLiteral("represents"), QJsonArray()},
                    {QStringLiteral("manual"), manual},
                    {QStringLiteral("member_shared"), memberShared},
                    {QStringLiteral("can_write"), false}};
    if (agencies)
        out.insert(QStringLiteral("agencies"), *agencies);
    return out;
}

// Repeated ids are kept as given, which the "its agency twice" case needs.
QJsonArray agencies(const QStringList &ids)
{
    QJsonArray out;
    for (const QString &id : ids)
        out.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Agency")}});
    return out;
}

// A value not given leaves its key out altogether instead of writing null, so a fact can be as
// small as its capacity alone.
QJsonObject fact(const QString &capacity, const std::optional<QString> &name, const std::optional<QString> &email = {},
                 const std::optional<QString> &phone = {})
{
    QJsonObject out{{QStringLiteral("capacity"), capacity}};
    if (name)
        out.insert(QStringLiteral("name"), *name);
    if (email)
        out.insert(QStringLiteral("email"), *email);
    if (phone)
        out.insert(QStringLiteral("phone"), *phone);
    return out;
}

// Takes the wire form as well as the result of toJson(), and lets a JsonError from the parser pass
// through to the test.
PersonRepresentation decode(const QJsonObject &object)
{
    return PersonRepresentation::fromJson(QJsonDocument(object).toJson());
}

TEST(PersonRepresentationTest, ReadsTheWireAndTheSavedFormAlike)
{
    const PersonRepresentation wire =
        decode(representationJson({linkJson(QStringLiteral("agent"), QString(), kAgencyA)}, agencies({kAgencyA}),
                                   {fact(QStringLiteral("manager"), QStringLiteral("Max"))}));
    ASSERT_EQ(wire.links.size(), 1);
    EXPECT_EQ(wire.links[0].agencyId, QUuid(kAgencyA));
    EXPECT_EQ(wire.links[0].person.email, QStringLiteral("Agent@X.test"));
    // toJson() writes "memberShared" where the wire has "member_shared". That key is required, so
    // this round trip holds only while fromJson() accepts both spellings.
    EXPECT_EQ(decode(wire.toJson()), wire);
    EXPECT_TRUE(wire.toJson().contains(QStringLiteral("memberShared")));
    EXPECT_FALSE(wire.manual[0].toJson().contains(QStringLiteral("email"))) << "absent values are left out";

    // A missing agencies key must stay unset after reading; turning it into an empty list would
    // let preferredAgentLink() pick a link it should refuse.
    const PersonRepresentation withoutAgencies = decode(representationJson({}, std::nullopt));
    EXPECT_FALSE(withoutAgencies.agencies);
}

TEST(PersonRepresentationTest, MissingRequiredKeysFailTheWholeRecord)
{
    for (const char *key : {"links", "member_shared", "can_write"}) {
        SCOPED_TRACE(key);
        QJsonObject object = representationJson({});
        object.remove(QLatin1String(key));
        EXPECT_THROW(decode(object), JsonError);
    }
    QJsonObject link = linkJson(QStringLiteral("agent"));
    // A null person inside a single link fails the whole record; the link is not just dropped.
    link.insert(QStringLiteral("person"), QJsonValue::Null);
    EXPECT_THROW(decode(representationJson({link})), JsonError);
}

TEST(PersonRepresentationTest, TheStoredCopyKeepsLinksWithoutContactDetails)
{
    // The source has an address, a city, an agency and a manual fact, so their absence below is
    // the work of storable(). With its agencies unset, the stored copy stands where the "agencies
    // absent" case does and offers no preferred link.
    const PersonRepresentation full = decode(representationJson({linkJson(QStringLiteral("agent"))}, agencies({kAgencyA}),
                                                                {fact(QStringLiteral("agent"), QStringLiteral("Max"))}));
    const PersonRepresentation stored = full.storable();
    ASSERT_EQ(stored.links.size(), 1);
    EXPECT_EQ(stored.links[0].person.name, QStringLiteral("Ann Agent"));
    EXPECT_FALSE(stored.links[0].person.email);
    EXPECT_FALSE(stored.links[0].person.city);
    EXPECT_TRUE(stored.manual.isEmpty());
    EXPECT_FALSE(stored.agencies);
    EXPECT_FALSE(stored.canWrite);
}

TEST(PersonRepresentationTest, PreferredAgentLink)
{
    struct Case
    {
        const char *name;
        QJsonObject representation;
        bool preferred;
    };
    const QList<Case> cases{
        {"one agent, no agency", representationJson({linkJson(QStringLiteral("agent"))}), true},
        {"agencies absent", representationJson({linkJson(QStringLiteral("agent"))}, std::nullopt), false},
        {"two agents", representationJson({linkJson(QStringLiteral("agent")), linkJson(QStringLiteral("agent"))}), false},
        {"capital Agent", representationJson({linkJson(QStringLiteral("Agent"))}), false},
        {"blank scope", representationJson({linkJson(QStringLiteral("agent"), QStringLiteral(" \n"))}), true},
        {"a scope", representationJson({linkJson(QStringLiteral("agent"), QStringLiteral("EU"))}), false},
        {"unavailable", representationJson({linkJson(QStringLiteral("agent"), {}, {}, QStringLiteral("gone"))}), false},
        {"its agency", representationJson({linkJson(QStringLiteral("agent"), {}, kAgencyA)}, agencies({kAgencyA})), true},
        {"its agency twice",
         representationJson({linkJson(QStringLiteral("agent"), {}, kAgencyA)}, agencies({kAgencyA, kAgencyA})), true},
        {"another agency too",
         representationJson({linkJson(QStringLiteral("agent"), {}, kAgencyA)}, agencies({kAgencyA, kAgencyB})), false},
        {"no agencies for an agency link", representationJson({linkJson(QStringLiteral("agent"), {}, kAgencyA)}), false},
        {"member-shared agent",
         representationJson({linkJson(QStringLiteral("agent"))}, QJsonArray(), {},
                            {fact(QStringLiteral("agent"), QStringLiteral("Someone"))}),
         false},
        {"manual agent shown by the link",
         representationJson({linkJson(QStringLiteral("agent"))}, QJsonArray(),
                            {fact(QStringLiteral("agent"), QStringLiteral(" ann AGENT "), QStringLiteral("agent@x.test"))}),
         true},
        {"manual agent with another address",
         representationJson({linkJson(QStringLiteral("agent"))}, QJsonArray(),
                            {fact(QStringLiteral("agent"), QStringLiteral("Ann Agent"), QStringLiteral("other@x.test"))}),
         false},
        {"manual agent without address or phone",
         representationJson({linkJson(QStringLiteral("agent"))}, QJsonArray(),
                            {fact(QStringLiteral("agent"), QStringLiteral("Ann Agent"))}),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.representation).preferredAgentLink().has_value(), c.preferred);
    }
}

TEST(PersonRepresentationTest, LabelsAndPayloads)
{
    // An empty scope and a missing agency add no separator, so the line is the capacity alone;
    // with all three present the order is capacity, agency, scope.
    const PersonRepresentation plain = decode(representationJson({linkJson(QStringLiteral("agent"))}));
    EXPECT_EQ(plain.links[0].summaryLine(), QStringLiteral("Agent"));
    const PersonRepresentation full =
        decode(representationJson({linkJson(QStringLiteral("booking agent"), QStringLiteral("EU"), kAgencyA)}));
    EXPECT_EQ(full.links[0].summaryLine(), QStringLiteral("Booking Agent · Big Agency · EU"));

    // Two values are set, yet the payload has four keys: it sends the unset ones as null, where
    // toJson() leaves them out.
    const RepresentationFact onlyName{QStringLiteral("agent"), QStringLiteral("Max"), std::nullopt, std::nullopt};
    const QJsonObject payload = EditorialJSON::toJsonObject(onlyName.payload().toObject());
    EXPECT_EQ(payload.size(), 4);
    EXPECT_TRUE(payload.value(QStringLiteral("email")).isNull());
    EXPECT_TRUE(payload.contains(QStringLiteral("email")));
}

} // namespace
} // namespace orvo::test
