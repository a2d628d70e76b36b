/*
 * Checks how connections and legacy contacts become one sorted table of rows, and how that table
 * is searched, shared and announced. The records are made in memory by member() and legacy(). Some
 * tests go through a DirectoryState, which keeps its table until an input changes; others call
 * build() on a ContactSearchIndex with the connections, the contacts, a filter, portrait URLs and
 * address matches. After build(), filtered() gives the rows that fit a search text and a city, and
 * matching() gives their positions in the table. The tests at the end cover the selection and the
 * tab titles.
 */
#include "directory/DirectoryState.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Goes through fromJson(), so the row needs the fields a backend row has. Role and current city
// are the same for all members made here, which lets the tests show that a search for
// "photographer" or a city filter of "rome" finds nobody.
DirectoryMember member(const QString &id, const QString &name, std::optional<QString> city = std::nullopt)
{
    QJsonObject row{{QStringLiteral("connection_id"), QStringLiteral("c-") + id},
                    {QStringLiteral("member_id"), id},
                    {QStringLiteral("display_name"), name},
                    {QStringLiteral("is_vip"), false},
                    {QStringLiteral("relationship_status"), QStringLiteral("confirmed")},
                    {QStringLiteral("connected_since"), QStringLiteral("2026-01-01T00:00:00.000Z")},
                    {QStringLiteral("tenant_is_vip"), false},
                    {QStringLiteral("pending_active_upgrade"), false},
                    {QStringLiteral("role_title"), QStringLiteral("Photographer")},
                    {QStringLiteral("presence_city"), QStringLiteral("Rome")}};
    // Without a home city the key is missing altogether; the member then has only the current
    // city, Rome.
    if (city)
        row.insert(QStringLiteral("primary_city"), *city);
    return DirectoryMember::fromJson(JsonReader(row));
}

// Sets the fields directly, with no JSON in between. The id is new on each call, so contacts with
// the same name are still different records, and a test that needs an id has to take it from the
// record.
LegacyContact legacy(const QString &name, std::optional<QUuid> linkedTo = std::nullopt,
                     std::optional<QString> email = std::nullopt, std::optional<QString> city = std::nullopt,
                     std::optional<QString> organization = std::nullopt)
{
    LegacyContact contact;
    contact.id = QUuid::createUuid();
    contact.firstName = name;
    contact.displayName = name;
    contact.orvoMemberId = linkedTo;
    contact.primaryEmail = email;
    contact.city = city;
    contact.organization = organization;
    return contact;
}

// A template because it is given both the ContactRows of an index or a store and the plain list
// from toList().
template <typename Rows>
QStringList names(const Rows &rows)
{
    QStringList out;
    for (const UnifiedContact &row : rows)
        out.append(row.displayName);
    return out;
}

// Fixed, because adam's member id and the links of Bea and Eli must be the same value.
const QUuid kLinkedMember(QStringLiteral("9a0c1b2d-3e4f-4a5b-8c6d-7e8f9a0b1c2d"));

// Zoe (a member based in Paris, now in Rome), adam (a member linked to the
// legacy contact Bea, of Oslo), carl (a legacy contact of his own), Dan
// (linked to a member who is no connection, as after a disconnect: a plain
// legacy row) and Eli (a second contact linked to adam's member: not shown).
class ContactsTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests below count on this order: connections()[0] is Zoe, legacyContacts()[0] is Bea and
        // legacyContacts()[1] is carl. The order of the rows is a different one, by name.
        store.applyBook({member(QStringLiteral("m1"), QStringLiteral("Zoe"), QStringLiteral("Paris")),
                         member(uuidText(kLinkedMember), QStringLiteral("adam"))},
                        {legacy(QStringLiteral("Bea"), kLinkedMember, QStringLiteral("bea@x.test"),
                                QStringLiteral("Oslo"), QStringLiteral("Acme")),
                         legacy(QStringLiteral("carl"), std::nullopt, QStringLiteral("Carl@X.test"), std::nullopt,
                                QStringLiteral("Studio")),
                         legacy(QStringLiteral("Dan"), QUuid::createUuid()),
                         legacy(QStringLiteral("Eli"), kLinkedMember)});
    }

    // GoogleTest makes a new fixture for each test, so a search or filter set in one does not
    // reach the next.
    DirectoryState store;
};

TEST_F(ContactsTableTest, FiltersSearchAndCityPickTheRows)
{
    struct Case
    {
        ContactFilter filter;
        const char *search;
        const char *city;
        QStringList expected;
    };
    // In the first case six records give four rows: Bea is merged into adam's row and Eli is left
    // out. In the last, search and city must both fit the same row: "a" is in adam, carl and Dan,
    // but only Zoe is based in Paris, so nothing is left.
    const QList<Case> cases{
        {ContactFilter::all, "", "", {QStringLiteral("adam"), QStringLiteral("carl"), QStringLiteral("Dan"), QStringLiteral("Zoe")}},
        {ContactFilter::orvo, "", "", {QStringLiteral("adam"), QStringLiteral("Zoe")}},
        {ContactFilter::legacy, "", "", {QStringLiteral("carl"), QStringLiteral("Dan")}},
        {ContactFilter::legacy, "dan", "", {QStringLiteral("Dan")}},
        {ContactFilter::all, "ZO", "", {QStringLiteral("Zoe")}},
        {ContactFilter::all, "acme", "", {QStringLiteral("adam")}},     // the linked contact's organization
        {ContactFilter::all, "carl@x", "", {QStringLiteral("carl")}},   // a legacy contact's e-mail
        {ContactFilter::all, "photographer", "", {}},                   // member fields besides the name are not searched
        {ContactFilter::all, "", "oslo", {QStringLiteral("adam")}},     // no home city: the linked contact's
        {ContactFilter::all, "", "rome", {}},                           // the current city is not filtered on
        {ContactFilter::all, "", "par", {QStringLiteral("Zoe")}},
        {ContactFilter::all, "a", "paris", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.search) + "|" + c.city + "|" + rawValue(c.filter).toStdString());
        // All three are set in each round, empty ones too, because the store keeps the values of
        // the case before.
        store.setContactFilter(c.filter);
        store.setConnectionsSearch(QString::fromLatin1(c.search));
        store.setConnectionsCityFilter(QString::fromLatin1(c.city));
        EXPECT_EQ(names(store.unifiedContacts()), c.expected);
    }
}

TEST_F(ContactsTableTest, LinkedRowsTakeTheContactsPortraitOnlyWithoutTheirOwn)
{
    const LegacyContact &bea = store.legacyContacts()[0];
    // The portrait is filed under Bea's own id. It can reach adam's row only through her link to
    // his member.
    const QHash<QUuid, QString> urls{{bea.id, QStringLiteral("https://img.test/bea.png")}};
    const QHash<QString, OpportunityResult> matches;
    ContactSearchIndex index;
    index.build({store.connections(), store.legacyContacts(), ContactFilter::orvo, urls, matches});
    ASSERT_EQ(index.rows().size(), 2);
    const UnifiedContact &adam = index.rows()[0];
    EXPECT_EQ(adam.contactType, ContactType::linked);
    EXPECT_EQ(adam.id, QStringLiteral("orvo_") + uuidText(kLinkedMember));
    // member() sets no portrait, so adam has none of his own and Bea's is used.
    EXPECT_EQ(adam.avatarUrl, QStringLiteral("https://img.test/bea.png"));
    // Zoe's row names the city she is in now, Rome, and not Paris where she is based, the reverse
    // of what the city filter goes by.
    EXPECT_EQ(index.rows()[1].subtitle, QStringLiteral("Rome · Photographer"));
}

TEST_F(ContactsTableTest, TheTableIsBuiltOncePerChangeOfItsInputs)
{
    // The address of the rows serves as the table's identity: a rebuilt or copied table would have
    // another one. constData() matters here, as a non-const access could detach the shared list
    // and change the address itself.
    const UnifiedContact *table = store.unifiedContacts().table().constData();
    EXPECT_EQ(&store.unifiedContacts(), &store.unifiedContacts());
    EXPECT_EQ(store.unifiedContacts().table().constData(), table);
    // Created after the table was first built, so it counts only the change of the search text.
    QSignalSpy dropped(&store, &DirectoryState::unifiedContactsInputsChanged);
    store.setConnectionsSearch(QStringLiteral("a"));
    EXPECT_EQ(dropped.count(), 1);
    const ContactRows &filtered = store.unifiedContacts();
    EXPECT_EQ(names(filtered), (QStringList{QStringLiteral("adam"), QStringLiteral("carl"), QStringLiteral("Dan")}));
    EXPECT_EQ(filtered.table().constData(), table) << "a search filters the built table, never a copy";
    EXPECT_EQ(filtered[1].displayName, QStringLiteral("carl"));
    // Of the table adam, carl, Dan, Zoe the search drops only the last, so carl is at 1 both in
    // the result and in the table. The order test further down has a case in which the two differ.
    EXPECT_EQ(filtered.position(1), 1);
    EXPECT_EQ(names(filtered.toList()), names(filtered));
}

TEST_F(ContactsTableTest, ANewBookIsWholeWhenItsFirstSignalIsHeard)
{
    QStringList seen;
    int dropped = 0;
    // Asks for the table from inside the signal. If the store announced the connections before it
    // had taken over the contacts, the list seen here would have Nia without Ola.
    QObject::connect(&store, &DirectoryState::connectionsChanged, &store,
                     [&] { seen = names(store.unifiedContacts()); });
    QObject::connect(&store, &DirectoryState::unifiedContactsInputsChanged, &store, [&] { ++dropped; });
    store.applyBook({member(QStringLiteral("m9"), QStringLiteral("Nia"))}, {legacy(QStringLiteral("Ola"))});
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Nia"), QStringLiteral("Ola")}));
    // Both lists change, yet the table is dropped once. A second drop after the listener had asked
    // for it would throw away the table just built.
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(&store.unifiedContacts().table().constFirst(), &store.unifiedContacts()[0])
        << "the table built for the first listener is the one kept";
}

TEST_F(ContactsTableTest, RowsShareTheBooksRecordsAndOutliveIt)
{
    // Held by value on purpose: a reference would follow the store to its next table, and the
    // checks after applyBook() would not be about the old rows.
    const ContactRows held = store.unifiedContacts();
    ASSERT_EQ(names(held), (QStringList{QStringLiteral("adam"), QStringLiteral("carl"), QStringLiteral("Dan"),
                                        QStringLiteral("Zoe")}));
    // Compares addresses, not contents. Row 1 is carl, the second legacy contact of the book, and
    // row 3 is Zoe, its first connection.
    EXPECT_EQ(&*held[1].legacyContact, &store.legacyContacts()[1]) << "no copy of the contact";
    EXPECT_EQ(&*held[3].orvoMember, &store.connections()[0]) << "no copy of the member";
    EXPECT_EQ(held[2].contactType, ContactType::legacy);
    // Dan is linked to a member who is not among the connections, so his row has no member and
    // counts as a plain legacy one.
    EXPECT_TRUE(held[2].orvoMember == std::nullopt);
    EXPECT_EQ(held[0].legacyContact->organization, QStringLiteral("Acme"));

    // Replaces both lists in the store. From here on, only the rows in `held` keep the old records
    // alive.
    store.applyBook({}, {legacy(QStringLiteral("Ola"))});
    EXPECT_EQ(names(store.unifiedContacts()), QStringList{QStringLiteral("Ola")});
    EXPECT_EQ(held[1].legacyContact->primaryEmail, QStringLiteral("Carl@X.test")) << "a held row keeps its records";
    EXPECT_EQ(held[3].orvoMember->primaryCity, QStringLiteral("Paris"));

    // A row equals a copy of itself made from the same records by value.
    EXPECT_EQ(UnifiedContact::fromLegacy(*held[1].legacyContact), held[1]);
    UnifiedContact other = held[1];
    // Takes the contact out of the copy alone; the missing record must be enough to make the rows
    // unequal.
    other.legacyContact = SharedRecord<LegacyContact>(std::nullopt);
    EXPECT_NE(other, held[1]);
}

TEST(ContactsTableOrder, NamesSortIgnoringCaseAndEqualNamesKeepTheBooksOrder)
{
    const QList<DirectoryMember> none;
    // Ignoring case there are two names. The three spellings of "ann" stand at 1, 2 and 3 in the
    // book and must come out in that order, followed by "bo" from 0 and "Bo" from 4.
    QList<LegacyContact> contacts{legacy(QStringLiteral("bo")), legacy(QStringLiteral("Ann")),
                                  legacy(QStringLiteral("ann")), legacy(QStringLiteral("ANN")),
                                  legacy(QStringLiteral("Bo"))};
    // Marks the middle "ann", so a search can tell it from the two rows that sort the same.
    contacts[2].organization = QStringLiteral("second");
    const QHash<QUuid, QString> urls;
    const QHash<QString, OpportunityResult> matches;
    ContactSearchIndex index;
    index.build({none, contacts, ContactFilter::all, urls, matches});
    EXPECT_EQ(names(index.rows()), (QStringList{QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("ANN"),
                                                 QStringLiteral("bo"), QStringLiteral("Bo")}));
    const ContactRows second = index.filtered(QStringLiteral("SECOND"), QString());
    ASSERT_EQ(second.size(), 1);
    // A position refers to the whole table. The only row found is number 0 in the result but 1 in
    // the table, after "Ann".
    EXPECT_EQ(second.position(0), 1);
    // These contacts have no city, so a city filter leaves none of them even where the name fits.
    EXPECT_TRUE(index.filtered(QStringLiteral("ann"), QStringLiteral("nowhere")).isEmpty());
}

// The rows' texts lie end to end: a match found across two rows is none, and
// the search goes on inside the next. Books with and without a character
// beyond Latin-1 are searched alike.
TEST(ContactsTableSearch, AMatchLiesInsideOneRowWhateverItsCharacters)
{
    const QList<DirectoryMember> none;
    const QHash<QUuid, QString> urls;
    const QHash<QString, OpportunityResult> matches;
    // The accented letters in this list are still within Latin-1. Aaa's organization "zb" is the
    // end of its text, directly before Bbb's.
    const QList<LegacyContact> latin{legacy(QStringLiteral("Aaa"), std::nullopt, std::nullopt, std::nullopt,
                                            QStringLiteral("zb")),
                                     legacy(QStringLiteral("Bbb")),
                                     legacy(QStringLiteral("\u00c9mile"), std::nullopt, QStringLiteral("emile@x.test")),
                                     legacy(QStringLiteral("Zo\u00eb"))};
    QList<LegacyContact> wide = latin;
    // The one row with letters beyond Latin-1. Adding it must not change what is found among the
    // other four.
    wide.append(legacy(QStringLiteral("\u0141ucja"), std::nullopt, std::nullopt, QStringLiteral("\u0141\u00f3d\u017a")));
    struct Case
    {
        QString search;
        QString city;
        QStringList latin;
        QStringList wide;
    };
    const QStringList bbb{QStringLiteral("Bbb")};
    const QStringList emile{QStringLiteral("\u00c9mile")};
    // Aaa's end and Bbb's start read "zbbbb" together. "zbb" exists only across the border and
    // must find nothing. "bb" first occurs across the border as well, so the search has to go on
    // from the next character to find the one inside Bbb.
    const QList<Case> cases{
        {QStringLiteral("zb"), {}, {QStringLiteral("Aaa")}, {QStringLiteral("Aaa")}},
        {QStringLiteral("zbb"), {}, {}, {}},                 // Aaa's end and Bbb's start
        {QStringLiteral("bb"), {}, bbb, bbb},                // after the one across the two rows
        {QStringLiteral("bbb\u00e9"), {}, {}, {}},
        {QStringLiteral("\u00c9MI"), {}, emile, emile},
        {QStringLiteral("@X.TEST"), {}, emile, emile},
        {QStringLiteral("\u00eb"), {}, {QStringLiteral("Zo\u00eb")}, {QStringLiteral("Zo\u00eb")}},
        {QStringLiteral("\u0141U"), {}, {}, {QStringLiteral("\u0141ucja")}},
        {QStringLiteral("c"), QStringLiteral("\u0142\u00d3D"), {}, {QStringLiteral("\u0141ucja")}},
        {QStringLiteral("x"), {}, emile, emile},
    };
    for (const bool withWide : {false, true}) {
        ContactSearchIndex index;
        index.build({none, withWide ? wide : latin, ContactFilter::all, urls, matches});
        for (const Case &c : cases) {
            const QString book = withWide ? QStringLiteral("|wide") : QStringLiteral("|latin");
            SCOPED_TRACE((c.search + u'|' + c.city + book).toStdString());
            EXPECT_EQ(names(index.filtered(c.search, c.city)), withWide ? c.wide : c.latin);
        }
    }
}

TEST(ContactsTableLargeBook, RowsAndTheirTextsLineUpAcrossTheBuildsRuns)
{
    // Large enough to be built by several threads where the machine has them.
    constexpr int kContacts = 20000;
    QList<LegacyContact> contacts;
    for (int n = 0; n < kContacts; ++n) {
        // 7919 and 20000 have no common factor, so each number from 0 to 19999 comes up exactly
        // once: 0, 7919, 15838, 3757 and so on. The largest product, about 158 million, still fits
        // an int.
        const int number = (n * 7919) % kContacts; // the book is not in name order
        // Padding to five digits makes the order by name the order by number, so row n of the
        // sorted table must hold number n. The address is not padded, but carries the same number
        // and shows whether name and record stayed together.
        contacts.append(legacy(QStringLiteral("Name %1").arg(number, 5, 10, QLatin1Char('0')), std::nullopt,
                               QStringLiteral("p%1@x.test").arg(number),
                               number % 2 ? QStringLiteral("Odd Town") : QStringLiteral("Even Town")));
    }
    const QList<DirectoryMember> none;
    const QHash<QUuid, QString> urls;
    const QHash<QString, OpportunityResult> matches;
    ContactSearchIndex index;
    index.build({none, contacts, ContactFilter::all, urls, matches});
    ASSERT_EQ(index.rows().size(), kContacts);
    for (int row = 0; row < kContacts; ++row) {
        const QString name = QStringLiteral("Name %1").arg(row, 5, 10, QLatin1Char('0'));
        ASSERT_EQ(index.rows()[row].displayName, name);
        ASSERT_EQ(index.rows()[row].legacyContact->primaryEmail, QStringLiteral("p%1@x.test").arg(row));
    }
    // Takes the first and last row and some in between, so a shift between rows and their texts
    // would show wherever it starts.
    for (const int wanted : {0, 4999, 5000, 10001, 15000, 19999}) {
        SCOPED_TRACE(wanted);
        const ContactRows found = index.filtered(QStringLiteral("P%1@X").arg(wanted), QString());
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.position(0), wanted);
    }
    EXPECT_EQ(index.filtered(QString(), QStringLiteral("odd town")).size(), kContacts / 2);
    // "name 1999" fits the ten names from 19990 to 19999, and the city keeps the five odd ones.
    // "Name 01999" is not among them, since a 0 follows the space there.
    const ContactRows odd = index.filtered(QStringLiteral("name 1999"), QStringLiteral("ODD"));
    EXPECT_EQ(names(odd), (QStringList{QStringLiteral("Name 19991"), QStringLiteral("Name 19993"),
                                      QStringLiteral("Name 19995"), QStringLiteral("Name 19997"),
                                      QStringLiteral("Name 19999")}));
}

// Names keyed by different threads that collate alike still keep the book's
// order between them.
TEST(ContactsTableLargeBook, EqualNamesKeepTheBooksOrderAcrossTheKeysRuns)
{
    constexpr int kNames = 6000;
    QList<LegacyContact> contacts;
    for (int n = 0; n < 2 * kNames; ++n) {
        // n and n + 6000 give the same number, so each name comes once in each half of the book,
        // plain in the first and in capitals in the second. The two are 6000 places apart, which
        // makes it likely that different threads handle them.
        const int number = (n * 7919) % kNames;
        const QString name = QStringLiteral("Name %1").arg(number, 5, 10, QLatin1Char('0'));
        contacts.append(legacy(n < kNames ? name : name.toUpper(), std::nullopt, QStringLiteral("p%1@x.test").arg(n)));
    }
    const QList<DirectoryMember> none;
    const QHash<QUuid, QString> urls;
    const QHash<QString, OpportunityResult> matches;
    ContactSearchIndex index;
    index.build({none, contacts, ContactFilter::all, urls, matches});
    ASSERT_EQ(index.rows().size(), 2 * kNames);
    for (int number = 0; number < kNames; ++number) {
        const QString name = QStringLiteral("Name %1").arg(number, 5, 10, QLatin1Char('0'));
        // Each number fills two neighbouring rows. Number 1919 comes from n = 1 and n = 6001 and
        // must be in rows 3838 and 3839, the plain spelling first.
        const UnifiedContact &first = index.rows()[2 * number];
        const UnifiedContact &second = index.rows()[2 * number + 1];
        ASSERT_EQ(first.displayName, name);
        ASSERT_EQ(second.displayName, name.toUpper());
    }
}

// The folded texts are made after build() returns: they must read the book
// the rows were built from, whatever becomes of the caller's lists, and an
// index copied or replaced meanwhile answers whole.
TEST(ContactsTableLargeBook, ASearchRightAfterTheBuildSeesEveryRowOfThatBook)
{
    constexpr int kContacts = 12000;
    QList<LegacyContact> contacts;
    for (int n = 0; n < kContacts; ++n)
        contacts.append(legacy(QStringLiteral("Person %1").arg(n, 5, 10, QLatin1Char('0')), std::nullopt,
                               QStringLiteral("p%1@x.test").arg(n), QStringLiteral("Town %1").arg(n % 3)));
    const QList<DirectoryMember> none;
    const QHash<QUuid, QString> urls;
    const QHash<QString, OpportunityResult> matches;
    // On the heap so that the index can be destroyed further down while its copy is still
    // searched.
    auto index = std::make_unique<ContactSearchIndex>();
    index->build({none, contacts, ContactFilter::all, urls, matches});
    // Changes the caller's records right after build(), while the texts may still be in the
    // making. Texts read from this list would contain "changed", which the copy is searched for
    // below.
    for (LegacyContact &contact : contacts)
        contact.primaryEmail = QStringLiteral("changed@x.test");
    contacts.clear();
    // Copied before the original gets its new book, so the copy has to keep the 12,000 rows of the
    // first one.
    const ContactSearchIndex copy = *index;
    index->build({none, QList<LegacyContact>{legacy(QStringLiteral("Other"))}, ContactFilter::all, urls, matches});
    EXPECT_EQ(copy.filtered(QStringLiteral("@X.TEST"), QString()).size(), kContacts);
    EXPECT_TRUE(copy.filtered(QStringLiteral("changed"), QString()).isEmpty());
    // The towns go round 0, 1, 2, so "town 2" belongs to a third of the contacts, 4,000.
    EXPECT_EQ(copy.filtered(QString(), QStringLiteral("town 2")).size(), kContacts / 3);
    EXPECT_EQ(names(copy.filtered(QStringLiteral("p11999@"), QString())),
              QStringList{QStringLiteral("Person 11999")});
    // With the original gone, the copy must have all it needs to answer on its own.
    index.reset();
    EXPECT_EQ(copy.matching(QStringLiteral("person"), QStringLiteral("town")).size(), kContacts);
}

// Whichever thread made which piece of the texts, a search right after a
// build finds the rows a search over a settled index finds, in the table's
// order.
TEST(ContactsTableLargeBook, ASearchDuringTheTextsFindsWhatOneAfterThemFinds)
{
    constexpr int kContacts = 20000;
    QList<LegacyContact> contacts;
    // Names are shuffled while address and town follow n. A text attached to the wrong row would
    // therefore bring up the wrong towns in the result.
    for (int n = 0; n < kContacts; ++n)
        contacts.append(legacy(QStringLiteral("Person %1").arg((n * 7919) % kContacts, 5, 10, QLatin1Char('0')),
                               std::nullopt, QStringLiteral("p%1@x.test").arg(n), QStringLiteral("Town %1").arg(n % 7)));
    const QList<DirectoryMember> none;
    const QHash<QUuid, QString> urls;
    const QHash<QString, OpportunityResult> matches;
    ContactSearchIndex settled;
    settled.build({none, contacts, ContactFilter::all, urls, matches});
    const QList<qsizetype> expected = settled.matching(QStringLiteral("person 1"), QStringLiteral("town 3"));
    // An empty list would be matched by a search that finds nothing, and the rounds below would
    // prove little.
    ASSERT_FALSE(expected.isEmpty());
    // How far the texts have come when the search starts differs from run to run, so one round
    // could miss an error that depends on it.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ContactSearchIndex index;
        index.build({none, contacts, ContactFilter::all, urls, matches});
        EXPECT_EQ(index.matching(QStringLiteral("person 1"), QStringLiteral("town 3")), expected);
        // Asked again because the second search meets the texts in a later state than the first
        // and must still give the same positions in the same order.
        EXPECT_EQ(index.matching(QStringLiteral("person 1"), QStringLiteral("town 3")), expected);
    }
}

TEST(ContactsTableOpportunities, TheMatchOfAContactsAddressDecidesItsOffer)
{
    struct Case
    {
        std::optional<QString> status;
        bool alreadyLinked;
        OpportunityState::Case expected;
    };
    // "direct" and "confirmed" both allow linking and "pending" has a state of its own, while no
    // status and "declined" both lead to an offer to connect. A match that is already linked gives
    // no offer, even with the status that would otherwise allow linking.
    const QList<Case> cases{
        {QStringLiteral("direct"), false, OpportunityState::Case::canLink},
        {QStringLiteral("confirmed"), false, OpportunityState::Case::canLink},
        {QStringLiteral("pending"), false, OpportunityState::Case::pending},
        {std::nullopt, false, OpportunityState::Case::canConnect},
        {QStringLiteral("declined"), false, OpportunityState::Case::canConnect},
        {QStringLiteral("direct"), true, OpportunityState::Case::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.value_or(QStringLiteral("-")).toStdString());
        const QUuid memberId = QUuid::createUuid();
        OpportunityResult match;
        match.email = QStringLiteral("carl@x.test");
        match.memberId = memberId;
        match.connectionStatus = c.status;
        match.alreadyLinked = c.alreadyLinked;
        ContactSearchIndex index;
        const QList<DirectoryMember> none;
        const QList<LegacyContact> contacts{legacy(QStringLiteral("carl"), std::nullopt, QStringLiteral("Carl@X.test"))};
        const QHash<QUuid, QString> urls;
        const QHash<QString, OpportunityResult> matches{{QStringLiteral("carl@x.test"), match}};
        index.build({none, contacts, ContactFilter::all, urls, matches});
        ASSERT_EQ(index.rows().size(), 1);
        EXPECT_EQ(index.rows()[0].opportunity.kind, c.expected);
        // A row without an offer need not name a member, so the id is checked for the other states
        // only.
        if (c.expected != OpportunityState::Case::none) {
            EXPECT_EQ(index.rows()[0].opportunity.memberId, memberId);
        }
    }
}

TEST(DirectorySelectionTest, TheInspectorFollowsTheSelection)
{
    DirectoryState store;
    QSignalSpy inspector(&store, &DirectoryState::inspectorPresentedChanged);
    DirectorySelection group;
    group.kind = DirectorySelection::Kind::group;
    group.groupId = QStringLiteral("g1");
    store.setSelection(group);
    // Selecting the same group again must not announce the inspector a second time, hence the
    // count of 1.
    store.setSelection(group);
    EXPECT_TRUE(store.inspectorPresented());
    EXPECT_EQ(inspector.count(), 1);

    // A new store is already on the contacts tab, so this changes nothing, even though the
    // selection is a group.
    store.setSubarea(DirectorySubarea::contacts);
    EXPECT_TRUE(store.selection()) << "the same tab keeps the selection";
    // A real change of tab clears the selection, and the inspector closes along with it, even
    // though the selected item is a group.
    store.setSubarea(DirectorySubarea::groups);
    EXPECT_FALSE(store.selection());
    EXPECT_FALSE(store.inspectorPresented());

    DirectorySelection invite;
    invite.kind = DirectorySelection::Kind::invite;
    invite.inviteId = QStringLiteral("i1");
    store.setSelection(invite);
    MemberInvite listed;
    listed.inviteId = QStringLiteral("i2");
    // The new list has only i2, so the selected i1 is no longer in it.
    store.setInvites({listed});
    EXPECT_FALSE(store.selection()) << "an invite no longer listed is unselected";
}

TEST(DirectorySubareaTest, OnlyTheExactTitlesNameATab)
{
    EXPECT_EQ(directorySubareaFromRawValue(QStringLiteral("Groups")), DirectorySubarea::groups);
    // Only the case of the first letter differs, and the result is empty, not some default tab.
    EXPECT_FALSE(directorySubareaFromRawValue(QStringLiteral("groups")));
    EXPECT_EQ(rawValue(DirectorySubarea::invites), QStringLiteral("Invites"));
}

} // namespace
} // namespace orvo::test
