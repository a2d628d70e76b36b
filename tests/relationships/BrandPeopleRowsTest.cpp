// The people of an organisation as one table: one row per person whichever
// records name them, the three groups, capacities and their order.
#include "RelationshipTestSupport.h"

#include "relationships/brands/BrandPeopleRows.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Fixed ids let the expected row keys be written out in full.
const QUuid kRowsAgency(QStringLiteral("0b000000-0000-4000-8000-000000000001"));
const QUuid kRowsBrand(QStringLiteral("0b000000-0000-4000-8000-000000000002"));
const QString kRowsMember = QStringLiteral("0b000000-0000-4000-8000-0000000000e1");

// Contact and member ids are added independently, so a person can have neither, one or both. These
// ids, not the name, decide whether two records are about the same person.
QJsonObject rowsPerson(const QString &name, const QString &contact = {}, const QString &member = {})
{
    QJsonObject person = relIdentityJson(name);
    if (!contact.isEmpty())
        person.insert(QStringLiteral("contact_id"), contact);
    if (!member.isEmpty())
        person.insert(QStringLiteral("member_id"), member);
    return person;
}

// Pads n with zeros to twelve decimal digits, so 901 ends in 000000000901. The same n gives the
// same id each time, and the fixed width makes ids sort as text in the order of their numbers.
QString rowsId(int n)
{
    return QStringLiteral("0b000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The organisation goes under brand_id even when it is an agency. The person's ids are carried in
// the identity alone.
QJsonObject rowsLink(int n, const QUuid &organisation, const QString &association, const QJsonObject &person,
                     bool ended = false, const QString &role = {})
{
    return {{QStringLiteral("id"), rowsId(n)},
            {QStringLiteral("brand_id"), relLower(organisation)},
            {QStringLiteral("kind"), QStringLiteral("contact")},
            {QStringLiteral("association"), association},
            {QStringLiteral("role_title"), role},
            {QStringLiteral("scope"), QString()},
            {QStringLiteral("provenance"), QStringLiteral("operator")},
            {QStringLiteral("revision"), 1},
            {QStringLiteral("ended"), ended},
            {QStringLiteral("identity"), person}};
}

// A roster entry ties a represented person to an agent, both as whole identities, and belongs to
// the one agency used here. Its reference id is n plus 500, so entry 30 refers to 530, apart from
// the entry's own id.
QJsonObject rowsTalent(int n, const QJsonObject &person, const QJsonObject &agent, const QString &capacity)
{
    return {{QStringLiteral("id"), rowsId(n)},          {QStringLiteral("agency_id"), relLower(kRowsAgency)},
            {QStringLiteral("reference_id"), rowsId(n + 500)}, {QStringLiteral("capacity"), capacity},
            {QStringLiteral("identity"), person},       {QStringLiteral("agent"), agent}};
}

QStringList rowsNames(const QList<BrandContactRow> &rows)
{
    QStringList names;
    for (const BrandContactRow &row : rows)
        names.append(row.identity.name);
    return names;
}

// An agency with staff, loose links and a roster; a brand beside it.
std::optional<TovelRelationshipWorkspace> rowsWorkspace()
{
    // Contact ids shared between the sections below are what allow a link and a roster entry to be
    // recognised as one person.
    const QString contactAnn = rowsId(901), contactKit = rowsId(902), contactAgent = rowsId(903);
    // Mara appears in two links, one agency contact and as the agent of both roster entries, and
    // must still come out as a single staff row.
    const QJsonObject agent = rowsPerson(QStringLiteral("Mara Lind"), contactAgent);
    // Starts from the shared workspace answer and replaces just the sections these tests depend
    // on.
    QJsonObject answer = relWorkspaceJson();
    // Link 6 has ended, and the person it names is expected in none of the groups. Noor Said, in
    // link 5, has no contact or member id, so that row can be keyed only by its link.
    answer.insert(QStringLiteral("agency_associations"),
                  QJsonArray{
                      // Staff twice over: one row carrying both links.
                      rowsLink(1, kRowsAgency, QStringLiteral("works_for"), agent, false, QStringLiteral("agent")),
                      rowsLink(2, kRowsAgency, QStringLiteral("associated_with"), agent),
                      // Loose, but on the roster: represented.
                      rowsLink(3, kRowsAgency, QStringLiteral("associated_with"), rowsPerson(QStringLiteral("Ann Holt"), contactAnn)),
                      // Loose and nothing else: other linked.
                      rowsLink(4, kRowsAgency, QStringLiteral("associated_with"), rowsPerson(QStringLiteral("Kit Oyelaran"), contactKit)),
                      rowsLink(5, kRowsAgency, QStringLiteral("represented_by"), rowsPerson(QStringLiteral("Noor Said"))),
                      rowsLink(6, kRowsAgency, QStringLiteral("works_for"), rowsPerson(QStringLiteral("Gone Person")), true),
                  });
    // Pia Wren has a contact record but no link, which must be enough for a staff row.
    answer.insert(QStringLiteral("agency_contacts"),
                  QJsonArray{QJsonObject{{QStringLiteral("id"), rowsId(20)},
                                         {QStringLiteral("agency_id"), relLower(kRowsAgency)},
                                         {QStringLiteral("capacity"), QStringLiteral("agent")},
                                         {QStringLiteral("identity"), agent}},
                             QJsonObject{{QStringLiteral("id"), rowsId(21)},
                                         {QStringLiteral("agency_id"), relLower(kRowsAgency)},
                                         {QStringLiteral("capacity"), QStringLiteral("booker")},
                                         {QStringLiteral("identity"), rowsPerson(QStringLiteral("Pia Wren"))}}});
    answer.insert(QStringLiteral("agency_talent"),
                  QJsonArray{
                      // Ann's roster entry also knows her member id: her link's row joins it.
                      rowsTalent(30, rowsPerson(QStringLiteral("Ann Holt"), contactAnn, kRowsMember), agent, QStringLiteral("agent")),
                      rowsTalent(31, rowsPerson(QStringLiteral("Bo Tran")), agent, QStringLiteral("agent")),
                  });
    // The two names differ only in letter case and neither person has an id, so nothing but the
    // name suggests that they are the same.
    answer.insert(QStringLiteral("associations"),
                  QJsonArray{rowsLink(40, kRowsBrand, QStringLiteral("represented_by"), rowsPerson(QStringLiteral("eve Amar"))),
                             rowsLink(41, kRowsBrand, QStringLiteral("associated_with"), rowsPerson(QStringLiteral("Eve Amar")))});
    return relRead(answer);
}

// Asks for the three groups of one agency in turn. A person belongs to one group: Mara's works_for
// link outweighs the loose one, and Ann's roster entry lifts a loose link into the represented
// group, which leaves Kit alone among the others.
TEST(BrandPeopleRowsTest, AnAgencysPeopleFallIntoOneRowPerPersonAndGroup)
{
    const auto workspace = rowsWorkspace();
    const TovelOrganisationKind agency = TovelOrganisationKind::agency();

    const QList<BrandContactRow> staff = brandContactRows(workspace, agency, kRowsAgency, BrandPeopleGroup::contacts);
    ASSERT_EQ(rowsNames(staff), (QStringList{QStringLiteral("Mara Lind"), QStringLiteral("Pia Wren")}));
    EXPECT_EQ(staff.at(0).associations.size(), 2) << "works_for and associated_with: one row, both links";
    // Built from the roster: both entries name Mara as their agent, so the line lists both people,
    // in capitals.
    EXPECT_EQ(staff.at(0).capacityLine(), QStringLiteral("Agent for ANN HOLT, BO TRAN"));
    EXPECT_TRUE(staff.at(0).rolesWithTalent.contains(QStringLiteral("agent")));
    EXPECT_EQ(staff.at(1).capacityLine(), QStringLiteral("Linked as booker")) << "no talent: the capacity as stored";

    const QList<BrandContactRow> talent = brandContactRows(workspace, agency, kRowsAgency, BrandPeopleGroup::represented);
    ASSERT_EQ(rowsNames(talent), (QStringList{QStringLiteral("Ann Holt"), QStringLiteral("Bo Tran"), QStringLiteral("Noor Said")}));
    // Link 3 knows Ann by contact id 901 only, while roster entry 30 has 901 and a member id. The
    // shared contact id joins them, and the member id then becomes the key, in upper case.
    EXPECT_EQ(talent.at(0).id, QStringLiteral("member-") + kRowsMember.toUpper())
        << "the contact id maps to the member id another record carries";
    EXPECT_EQ(talent.at(0).associations.size(), 1);
    // For a represented person the line turns round: the agent's name, a middle dot, then the
    // capacity.
    EXPECT_EQ(talent.at(0).capacityLine(), QStringLiteral("Mara Lind \u00B7 Agent"));
    EXPECT_TRUE(talent.at(2).capacities.isEmpty()) << "a row from links alone has no agent";
    // With no member or contact id and no roster entry, the key falls back to the link's own id.
    EXPECT_EQ(talent.at(2).id, QStringLiteral("link-") + rowsId(5).toUpper());

    const QList<BrandContactRow> other = brandContactRows(workspace, agency, kRowsAgency, BrandPeopleGroup::otherLinked);
    EXPECT_EQ(rowsNames(other), QStringList{QStringLiteral("Kit Oyelaran")});

    // Without a workspace the answer is an empty list, so a caller needs no check of its own.
    EXPECT_TRUE(brandContactRows(std::nullopt, agency, kRowsAgency, BrandPeopleGroup::contacts).isEmpty());
}

// A brand isn't split the way an agency is: its represented_by link is listed under contacts
// beside the loose one, and its represented group stays empty.
TEST(BrandPeopleRowsTest, ABrandListsEveryOpenLinkAsContactsOrderedByNameThenKey)
{
    const auto workspace = rowsWorkspace();
    const QList<BrandContactRow> rows =
        brandContactRows(workspace, TovelOrganisationKind::brand(), kRowsBrand, BrandPeopleGroup::contacts);
    // Names equal but for letter case, no shared id: two rows, ordered by their link keys.
    ASSERT_EQ(rows.size(), 2);
    // The keys end in 040 and 041, so link 40, "eve Amar", comes first. The key settles the order
    // where the names count as equal.
    EXPECT_LT(rows.at(0).id, rows.at(1).id);
    EXPECT_EQ(rows.at(0).identity.name, QStringLiteral("eve Amar"));
    EXPECT_TRUE(brandContactRows(workspace, TovelOrganisationKind::brand(), kRowsBrand, BrandPeopleGroup::represented).isEmpty());
}

TEST(BrandPeopleRowsTest, OrganisationsSortAsAFileBrowserDoesAndKeepEqualNamesInOrder)
{
    QList<TovelBrand> list;
    // The input mixes letter case and numbers: ignoring case puts both ateliers together, and
    // comparing digits as numbers puts 2 before 10.
    for (const char *name : {"atelier 10", "Atelier 2", "Studio", "studio", "Aalto"}) {
        TovelBrand brand;
        brand.id = QUuid::createUuid();
        brand.name = QString::fromLatin1(name);
        list.append(brand);
    }
    // Taken before the sort, which reorders the list in place.
    const QUuid firstStudio = list.at(2).id;
    sortOrganisations(list);
    QStringList names;
    for (const TovelBrand &brand : list)
        names.append(brand.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Aalto"), QStringLiteral("Atelier 2"), QStringLiteral("atelier 10"),
                                  QStringLiteral("Studio"), QStringLiteral("studio")}));
    // "Studio" and "studio" count as equal, so the one that came first must still be first; the id
    // shows that it is the same record.
    EXPECT_EQ(list.at(3).id, firstStudio);
}

} // namespace
} // namespace orvo::test
