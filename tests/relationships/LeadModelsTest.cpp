// The Leads desk's pure rules: which leads are listed and in what order, the
// stage tables, step ages, Issue names and the merged contact list.
#include "relationships/leads/LeadContacts.h"
#include "relationships/leads/LeadRows.h"
#include "relationships/leads/LeadStages.h"
#include "relationships/leads/LeadWrites.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {
namespace {

// Runs the functions that turn a relationship workspace into listed leads, stage choices, ages,
// Issue names, contacts and log payloads, on records built in memory. leadsId gives a record a
// readable number, the small builders link records through those numbers, and leadsListed turns
// rows back into numbers, so a case can state its expected list as plain integers. The filter,
// naming and row source tests share leadsWorkspace; the others build their own records. Several
// tests are tables of independent cases, but the row source test changes one workspace step by
// step, so its steps depend on their order.
QUuid leadsId(int n)
{
    // The number is padded to twelve decimal digits: 101 gives an id ending in 000000000101. With
    // the rest of the id constant, the ids' text order is also the numeric order, which the
    // expected tie-breaks rely on.
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

EditorialIdentity leadsPerson(const QString &name, std::optional<QUuid> contact = std::nullopt)
{
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.name = name;
    person.contactId = contact;
    return person;
}

TovelContinuingRelationship leadsRelationship(int n, const QString &kind, std::optional<QUuid> brand,
                                              const QString &classification = {},
                                              std::optional<EditorialIdentity> identity = std::nullopt)
{
    TovelContinuingRelationship relationship;
    relationship.id = leadsId(n);
    relationship.kind = kind;
    relationship.brandId = brand;
    relationship.classification = classification;
    relationship.identity = std::move(identity);
    return relationship;
}

TovelOpportunity leadsLead(int n, int relationship, const QString &stage = QStringLiteral("idea"))
{
    TovelOpportunity lead;
    lead.id = leadsId(n);
    lead.relationshipId = leadsId(relationship);
    lead.title = QStringLiteral("Lead %1").arg(n);
    lead.stage = stage;
    return lead;
}

TovelBrand leadsBrand(int n, const QString &name, std::optional<bool> annual = std::nullopt)
{
    TovelBrand brand;
    brand.id = leadsId(n);
    brand.name = name;
    brand.annualPartner = annual;
    return brand;
}

TovelRelationshipEvent leadsNote(int lead, const QString &type, const QString &detail)
{
    // The event gets no date, so its place in the workspace's list is what makes it newer or older
    // than another.
    TovelRelationshipEvent event;
    event.opportunityId = leadsId(lead);
    event.eventType = type;
    event.detail = detail;
    return event;
}

// Brands "Atelier" (tier " t2 ", annual) and "beta" (classified "gold"); a
// talent "Cleo"; a relationship whose brand is unknown and who has no person;
// a lead whose relationship does not exist.
TovelRelationshipWorkspace leadsWorkspace()
{
    TovelRelationshipWorkspace w;
    w.brands = {leadsBrand(1, QStringLiteral("Atelier"), true), leadsBrand(2, QStringLiteral("beta"))};
    w.relationships = {leadsRelationship(11, QStringLiteral("brand"), leadsId(1), QStringLiteral(" t2 ")),
                       leadsRelationship(12, QStringLiteral("brand"), leadsId(2), QStringLiteral("gold")),
                       leadsRelationship(13, QStringLiteral("talent"), std::nullopt, QStringLiteral("T1"),
                                         leadsPerson(QStringLiteral("Cleo"))),
                       leadsRelationship(14, QStringLiteral("brand"), leadsId(99))};
    // Shares relationship 11 with lead 101, so both carry the name "Atelier". When archived leads
    // are listed too, the pair is ordered by id: 101, then 102.
    TovelOpportunity archived = leadsLead(102, 11);
    archived.archived = true;
    TovelOpportunity viaStory = leadsLead(103, 13, QStringLiteral("shortlisted"));
    // This lead has no Issue of its own. It reaches Issue 401 only where the caller's story map
    // leads from story 501 to it.
    viaStory.storyIds = {leadsId(501)};
    TovelOpportunity ownIssue = leadsLead(104, 12, QStringLiteral("closed"));
    ownIssue.issueIds = {leadsId(401)};
    ownIssue.targetSlot = QStringLiteral("Back cover");
    // Lead 105 is listed although its brand 99 is unknown, because its relationship 14 exists.
    // Lead 106 points at relationship 77, which does not exist, and so belongs in no expected
    // list.
    w.opportunities = {leadsLead(101, 11, QStringLiteral("discussion")), archived, viaStory, ownIssue,
                       leadsLead(105, 14), leadsLead(106, 77)};
    // Newest first: the first note of lead 101 is "zebra"; "yak" is older.
    w.events = {leadsNote(101, QStringLiteral("opportunity_edit"), QStringLiteral("walrus")),
                leadsNote(101, QStringLiteral("team_note"), QStringLiteral("zebra")),
                leadsNote(101, QStringLiteral("relationship_note"), QStringLiteral("yak"))};
    return w;
}

QList<int> leadsListed(const QList<LeadRow> &rows)
{
    QList<int> numbers;
    // Reads the last three digits of the id, so "000000000104" becomes 104. Ids used with this
    // helper must end in three decimal digits; toInt would turn a tail with hex letters into 0.
    for (const LeadRow &row : rows)
        numbers.append(row.id().toString(QUuid::WithoutBraces).right(3).toInt());
    return numbers;
}

TEST(LeadRows, Filters)
{
    // Maps a story's id to the id of its Issue: story 501 belongs to Issue 401.
    const QHash<QUuid, QUuid> stories{{leadsId(501), leadsId(401)}};
    struct Case
    {
        const char *name;
        std::function<void(LeadFilter &)> set;
        QHash<QUuid, QUuid> stories;
        QList<int> listed;
    };
    // The first case changes nothing, so it also fixes the defaults: brand leads that are not
    // archived. Relationship 11 is classified " t2 " and is still found by "T2", while the query "
    // atelier" keeps its leading space and so does not match "Atelier".
    const QList<Case> cases{
        {"brand kind, current only", [](LeadFilter &) {}, stories, {101, 104, 105}},
        {"archived listed too", [](LeadFilter &f) { f.archived = true; }, stories, {101, 102, 104, 105}},
        {"talent kind", [](LeadFilter &f) { f.kind = QStringLiteral("talent"); }, stories, {103}},
        {"stage exact", [](LeadFilter &f) { f.stage = QStringLiteral("closed"); }, stories, {104}},
        {"tier trimmed and upper-cased", [](LeadFilter &f) { f.tier = QStringLiteral("T2"); }, stories, {101}},
        {"tier ignored for talent",
         [](LeadFilter &f) {
             // Cleo's relationship is classified "T1", so a tier filter of "T3" would drop lead
             // 103 if it were applied to talent.
             f.kind = QStringLiteral("talent");
             f.tier = QStringLiteral("T3");
         },
         stories, {103}},
        {"issue of the lead itself", [](LeadFilter &f) { f.issueId = leadsId(401); }, stories, {104}},
        {"issue through a desk story",
         [](LeadFilter &f) {
             f.kind = QStringLiteral("talent");
             f.issueId = leadsId(401);
         },
         stories, {103}},
        {"issue while the desk has no stories",
         [](LeadFilter &f) {
             // The same filter as the case before, but with an empty story map: story 501 now
             // leads to no Issue and lead 103 drops out.
             f.kind = QStringLiteral("talent");
             f.issueId = leadsId(401);
         },
         {}, {}},
        {"query matches the latest note", [](LeadFilter &f) { f.query = QStringLiteral("ZEBRA"); }, stories, {101}},
        {"an older note is not searched", [](LeadFilter &f) { f.query = QStringLiteral("yak"); }, stories, {}},
        {"a non-note event is not searched", [](LeadFilter &f) { f.query = QStringLiteral("walrus"); }, stories, {}},
        {"query matches the slot", [](LeadFilter &f) { f.query = QStringLiteral("back cov"); }, stories, {104}},
        {"query is not trimmed", [](LeadFilter &f) { f.query = QStringLiteral(" atelier"); }, stories, {}},
    };
    const TovelRelationshipWorkspace workspace = leadsWorkspace();
    for (const Case &c : cases) {
        // A new filter for each case, so that a setting from one case cannot narrow the next. The
        // empty order passed below lists by name, ascending.
        LeadFilter filter;
        c.set(filter);
        EXPECT_EQ(leadsListed(leadRows(workspace, c.stories, filter, {})), c.listed) << c.name;
    }
}

TEST(LeadRows, NamesAnnualAndSelection)
{
    const QList<LeadRow> rows = leadRows(leadsWorkspace(), {}, {}, {});
    // The checks below index into the list, so a wrong size has to stop the test here.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).name, QStringLiteral("Atelier"));
    EXPECT_TRUE(rows.at(0).annual);
    EXPECT_EQ(rows.at(1).name, QStringLiteral("beta"));
    // The brand "beta" leaves annualPartner unset, and unset reads as not annual.
    EXPECT_FALSE(rows.at(1).annual);
    EXPECT_EQ(rows.at(2).name, QStringLiteral("Identity unavailable"));

    // No workspace at all gives an empty list, just as a workspace without matching leads does.
    EXPECT_TRUE(leadRows(std::nullopt, {}, {}, {}).isEmpty());
    EXPECT_EQ(selectedLeadRow(rows, leadsId(104))->name, QStringLiteral("beta"));
    // A selection the filters hide has no row.
    EXPECT_FALSE(selectedLeadRow(rows, leadsId(102)));
    // No selection gives no row; the first row is not picked in its place.
    EXPECT_FALSE(selectedLeadRow(rows, std::nullopt));
}

TEST(LeadRows, Ordering)
{
    TovelRelationshipWorkspace w;
    w.brands = {leadsBrand(1, QStringLiteral("b")), leadsBrand(2, QStringLiteral("a")),
                leadsBrand(3, QStringLiteral("C")), leadsBrand(4, QStringLiteral("d")),
                leadsBrand(5, QStringLiteral("Item 10")), leadsBrand(6, QStringLiteral("Item 9"))};
    // Tiers by brand name: "b" has T2, "a" has " t2 ", "C" has none and "d" has T1. The untidy "
    // t2 " must tie with "T2", which leaves the names to put "a" before "b".
    w.relationships = {leadsRelationship(11, QStringLiteral("brand"), leadsId(1), QStringLiteral("T2")),
                       leadsRelationship(12, QStringLiteral("brand"), leadsId(2), QStringLiteral(" t2 ")),
                       leadsRelationship(13, QStringLiteral("brand"), leadsId(3)),
                       leadsRelationship(14, QStringLiteral("brand"), leadsId(4), QStringLiteral("T1")),
                       leadsRelationship(15, QStringLiteral("brand"), leadsId(5)),
                       leadsRelationship(16, QStringLiteral("brand"), leadsId(6))};
    // Lead 106 stands before 105 on purpose of the tie-break check: both belong to "b" and are on
    // hold, so an expected 105, 106 can come from their ids but not from the input order.
    w.opportunities = {leadsLead(101, 11, QStringLiteral("shortlisted")), leadsLead(102, 12, QStringLiteral("closed")),
                       leadsLead(103, 13, QStringLiteral("idea")),       leadsLead(104, 14, QStringLiteral("confirmed")),
                       leadsLead(106, 11, QStringLiteral("on_hold")),    leadsLead(105, 11, QStringLiteral("on_hold"))};
    struct Case
    {
        LeadOrder order;
        QList<int> listed;
    };
    // Descending reverses the sort key but not the ties. By name it gives d (104), C (103), b
    // (101, 105, 106) and a (102), with the three leads of "b" still ascending by id. By tier it
    // gives T2 (102, 101, 105, 106), T1 (104), then no tier (103).
    const QList<Case> cases{
        // Case-insensitive names; the two leads of "b" by their ids.
        {{QStringLiteral("name"), true}, {102, 101, 105, 106, 103, 104}},
        {{QStringLiteral("name"), false}, {104, 103, 101, 105, 106, 102}},
        // No tier first; ties ascending by name (then id) in both directions.
        {{QStringLiteral("tier"), true}, {103, 104, 102, 101, 105, 106}},
        {{QStringLiteral("tier"), false}, {102, 101, 105, 106, 104, 103}},
        // "closed" (07) before a stage outside the table (99).
        {{QStringLiteral("stage"), true}, {103, 104, 105, 106, 102, 101}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(leadsListed(leadRows(w, {}, {}, c.order)), c.listed) << c.order.sort.toStdString() << c.order.ascending;

    // Digit runs compare by value.
    w.opportunities = {leadsLead(107, 15), leadsLead(108, 16)};
    // Lead 108 is "Item 9" and lead 107 is "Item 10". Comparing character by character would put
    // "Item 10" first, because "1" sorts before "9".
    EXPECT_EQ(leadsListed(leadRows(w, {}, {}, {})), (QList<int>{108, 107}));

    // Names the collator finds equal ("b", "B") go by their text, then by
    // id, in both directions.
    w.brands.append(leadsBrand(7, QStringLiteral("B")));
    w.relationships.append(leadsRelationship(17, QStringLiteral("brand"), leadsId(7)));
    // Lead 112 belongs to "B" and the other two to "b". Capital B has the lower character code, so
    // 112 leads although 111 has the lower id; 111 and 113 share the very same name and go by id.
    w.opportunities = {leadsLead(113, 11), leadsLead(112, 17), leadsLead(111, 11)};
    EXPECT_EQ(leadsListed(leadRows(w, {}, {}, {})), (QList<int>{112, 111, 113}));
    EXPECT_EQ(leadsListed(leadRows(w, {}, {}, {QStringLiteral("name"), false})), (QList<int>{112, 111, 113}));

    // A tie goes by the ids' text, not by QUuid's own order (variant first).
    TovelOpportunity low = leadsLead(109, 15), high = leadsLead(110, 15);
    // Both leads hang on relationship 15, so their names tie. As text this id begins with 0 and
    // the other with 1, which puts 109 first; the variant digits, c and 8, give the opposite order
    // under QUuid's comparison.
    low.id = QUuid(QStringLiteral("00000000-0000-0000-c000-000000000109"));
    high.id = QUuid(QStringLiteral("10000000-0000-0000-8000-000000000110"));
    // Guards the premise: if QUuid ordered these two ids as their text does, the expectation below
    // could not tell the two rules apart.
    ASSERT_TRUE(high.id < low.id);
    w.opportunities = {high, low};
    EXPECT_EQ(leadsListed(leadRows(w, {}, {}, {})), (QList<int>{109, 110}));
}

// The list the page keeps asking of one source: every step answers as a
// fresh list would, the workspace changed in place between steps included.
TEST(LeadRows, OneSourceFollowsOrderFilterAndWorkspace)
{
    TovelRelationshipWorkspace w = leadsWorkspace();
    // One source serves the whole test, so whatever it keeps from an earlier call is put to the
    // test by the next change.
    LeadRowSource source;
    struct Step
    {
        const char *name;
        // The change receives the live workspace, filter and order, and what it leaves in them
        // carries over to the following steps. Moving or removing a step therefore changes the
        // lists expected after it.
        std::function<void(TovelRelationshipWorkspace &, LeadFilter &, LeadOrder &)> change;
        QList<int> listed;
    };
    // Some steps lean on earlier ones. "By stage" still lists archived lead 102, because that
    // filter stays on until the brand is renamed. "Note rewritten" finds nothing because the query
    // is still "zebra" while the note now says "lion".
    const QList<Step> steps{
        {"by name", [](auto &, auto &, auto &) {}, {101, 104, 105}},
        {"by name, descending", [](auto &, auto &, LeadOrder &o) { o.ascending = false; }, {105, 104, 101}},
        {"archived too", [](auto &, LeadFilter &f, LeadOrder &o) { f.archived = true; o = {}; }, {101, 102, 104, 105}},
        {"by stage", [](auto &, auto &, LeadOrder &o) { o = {QStringLiteral("stage"), true}; }, {102, 105, 101, 104}},
        {"searched", [](auto &, LeadFilter &f, auto &) { f.query = QStringLiteral("zebra"); }, {101}},
        // The search reads the note as it is now.
        {"note rewritten", [](TovelRelationshipWorkspace &w, auto &, auto &) { w.events[1].detail = QStringLiteral("lion"); }, {}},
        {"the new note searched", [](auto &, LeadFilter &f, auto &) { f.query = QStringLiteral("lion"); }, {101}},
        // A renamed brand moves its lead; a restaged lead moves in the stage order.
        {"brand renamed",
         [](TovelRelationshipWorkspace &w, LeadFilter &f, LeadOrder &o) {
             // Index 1 is "beta", the brand of lead 104. As "Aaron" it sorts before "Atelier", so
             // 104 moves ahead of 101. Resetting the filter also clears the query and the archived
             // setting left by earlier steps.
             w.brands[1].name = QStringLiteral("Aaron");
             f = {};
             o = {};
         },
         {104, 101, 105}},
        {"lead restaged",
         [](TovelRelationshipWorkspace &w, auto &, LeadOrder &o) {
             // Index 3 is lead 104, which goes from "closed" to "idea". It now shares the first
             // stage with 105 and precedes it by name, "Aaron" before "Identity unavailable"; 101,
             // in discussion, comes last.
             w.opportunities[3].stage = QStringLiteral("idea");
             o = {QStringLiteral("stage"), true};
         },
         {104, 105, 101}},
        {"talent", [](auto &, LeadFilter &f, auto &) { f.kind = QStringLiteral("talent"); }, {103}},
        {"back to brands", [](auto &, LeadFilter &f, auto &) { f.kind = QStringLiteral("brand"); }, {104, 105, 101}},
        {"a lead added",
         [](TovelRelationshipWorkspace &w, auto &, auto &) { w.opportunities.append(leadsLead(107, 12, QStringLiteral("idea"))); },
         {104, 107, 105, 101}},
    };
    LeadFilter filter;
    LeadOrder order;
    for (const Step &step : steps) {
        step.change(w, filter, order);
        const QList<LeadRow> rows = source.rows(w, {}, filter, order);
        EXPECT_EQ(leadsListed(rows), step.listed) << step.name;
        // The written list shows what is expected; the second comparison ties the source to a list
        // built from nothing, so a stale result inside the source shows up as a difference.
        EXPECT_EQ(leadsListed(rows), leadsListed(leadRows(w, {}, filter, order))) << step.name;
    }
    // The rows carry the records as they are now.
    EXPECT_EQ(source.rows(w, {}, filter, order).first().name, QStringLiteral("Aaron"));
    // The source was just used with a full workspace, and still has to answer with an empty list
    // when there is none.
    EXPECT_TRUE(source.rows(std::nullopt, {}, filter, order).isEmpty());

    // Made ahead for a workspace the source no longer holds: nothing of it is kept.
    TovelRelationshipWorkspace renamed = w;
    // The copy differs from w in one brand name. In stage order the ideas are now 105 ("Identity
    // unavailable"), then 104 and 107 ("Zed"), with 101 after them.
    renamed.brands[1].name = QStringLiteral("Zed");
    EXPECT_EQ(leadsListed(source.rows(renamed, {}, filter, order)), (QList<int>{105, 104, 107, 101}));
    // The source last answered for the renamed copy, while this prepares for w, where the brand is
    // still "Aaron". If that work leaked into the next answer, 104 and 107 would stand before 105.
    source.prepareAhead(w, filter.kind, order);
    EXPECT_EQ(leadsListed(source.rows(renamed, {}, filter, order)), (QList<int>{105, 104, 107, 101}));
    // This time the workspace is the one just listed, and the empty order asks for names
    // ascending: Atelier (101), Identity unavailable (105), then Zed (104, 107).
    source.prepareAhead(renamed, filter.kind, {});
    EXPECT_EQ(leadsListed(source.rows(renamed, {}, filter, {})), (QList<int>{101, 105, 104, 107}));
}

TEST(LeadStages, TablesPerVersionAndKind)
{
    const QStringList shortSet{"preparing", "approached", "discussion", "proposal"};
    const QStringList talent3{"idea", "shortlisted", "approached", "interested", "confirmed"};
    const QStringList brand3{"idea", "preparing", "approached", "discussion", "proposal", "confirmed", "on_hold"};
    const QStringList talent2{"idea", "preparing", "approached", "discussion", "confirmed"};
    const QStringList brand2{"preparing", "approached", "discussion", "proposal", "confirmed", "on_hold"};
    struct Case
    {
        std::optional<qint64> version;
        bool talent;
        QStringList menu;
        // Unset means that no list of form choices exists for that version, which is not the same
        // as an empty list.
        std::optional<QStringList> form;
        const char *defaultStage;
    };
    // Without a version, both kinds get the short menu and the form gets no choices. Versions 3
    // and 7 share the tables that start at "idea", which is also their default. Versions 2, 0 and
    // -1 share the older tables and default to "preparing", even though the talent table for 2
    // contains "idea".
    const QList<Case> cases{
        {std::nullopt, true, shortSet, std::nullopt, "preparing"},
        {std::nullopt, false, shortSet, std::nullopt, "preparing"},
        {3, true, talent3, talent3, "idea"},
        {7, false, brand3, brand3, "idea"},
        {2, true, talent2, talent2, "preparing"},
        {0, false, brand2, brand2, "preparing"},
        {-1, false, brand2, brand2, "preparing"},
    };
    for (const Case &c : cases) {
        // In a failure message -99 stands for an unset version; -1 would be ambiguous, being one
        // of the cases.
        EXPECT_EQ(lead_stages::menuChoices(c.version, c.talent), c.menu) << c.version.value_or(-99) << c.talent;
        EXPECT_EQ(lead_stages::formChoices(c.version, c.talent), c.form) << c.version.value_or(-99) << c.talent;
        EXPECT_EQ(lead_stages::defaultStage(c.version), QLatin1String(c.defaultStage));
    }
}

TEST(LeadStages, LabelsAndSortKeys)
{
    struct Case
    {
        const char *key;
        bool talent;
        const char *label;
    };
    // The kind matters for "proposal", which reads "Proposal" for talent and "Proposal Sent" for a
    // brand. "No_response" and "closed" are in none of the menus tested above, but a lead that
    // holds such a stage still needs a readable label.
    for (const Case &c : {Case{"discussion", false, "In Discussion"}, Case{"proposal", true, "Proposal"},
                          Case{"proposal", false, "Proposal Sent"}, Case{"on_hold", true, "On Hold"},
                          Case{"no_response", false, "No Response"}, Case{"shortlisted", true, "Shortlisted"},
                          Case{"closed", false, "Closed"}})
        EXPECT_EQ(lead_stages::label(QLatin1String(c.key), c.talent), QLatin1String(c.label)) << c.key;
    // The keys are two-digit text, so comparing them as text gives the stage order, and 99 places
    // a stage without a key of its own after 07.
    EXPECT_EQ(lead_stages::sortKey(QStringLiteral("idea")), QStringLiteral("00"));
    EXPECT_EQ(lead_stages::sortKey(QStringLiteral("closed")), QStringLiteral("07"));
    EXPECT_EQ(lead_stages::sortKey(QStringLiteral("interested")), QStringLiteral("99"));
}

TEST(LeadStepAge, Ages)
{
    // A fixed moment in UTC keeps the results independent of the clock and time zone of the
    // machine running the test.
    const QDateTime now(QDate(2026, 6, 5), QTime(12, 0), QTimeZone::utc());
    const auto ago = [&](qint64 seconds) { return now.addSecs(-seconds).toString(Qt::ISODate); };
    struct Case
    {
        QString stamp;
        const char *age;
    };
    // Ages are cut down to whole units, not rounded: 3599 seconds are "59m" and 86399 are "23h". A
    // stamp 600 seconds in the future reads "Just now". The stamp at 11:58:59.750 is 60.25 seconds
    // old, hence "1m", and 13:00 at +02:00 is 11:00 UTC, hence "1h".
    const QList<Case> cases{
        {ago(59), "Just now"},
        {ago(60), "1m"},
        {ago(3599), "59m"},
        {ago(3600), "1h"},
        {ago(86399), "23h"},
        {ago(86400), "1d"},
        {ago(3 * 86400 + 5), "3d"},
        {ago(-600), "Just now"},
        {QStringLiteral("2026-06-05T11:58:59.750Z"), "1m"},
        {QStringLiteral("2026-06-05T13:00:00+02:00"), "1h"},
        // Never "now" for a text that is no date-time.
        {QStringLiteral("2026-06-05"), ""},
        {QStringLiteral("yesterday"), ""},
        {QString(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(leadStepAge(c.stamp, now), QLatin1String(c.age)) << c.stamp.toStdString();
}

TEST(LeadIssueNames, OwnAndStoryIssuesInWorkspaceOrderOnce)
{
    TovelRelationshipWorkspace w;
    // The order of this list is the order in which the names must come out.
    w.issues = {{leadsId(401), QStringLiteral("Spring"), 0, false}, {leadsId(402), QStringLiteral("Summer"), 0, false},
                {leadsId(403), QStringLiteral("Autumn"), 0, true}};
    TovelOpportunity lead = leadsLead(101, 11);
    // Issue 499 is not in the workspace, so it contributes no name.
    lead.issueIds = {leadsId(403), leadsId(499)};
    lead.storyIds = {leadsId(501), leadsId(502)};
    // Stories 501 and 502 both lead to "Summer", which must appear once. Story 503 leads to
    // "Spring" but is not linked to this lead, so "Spring" must not appear.
    const QHash<QUuid, QUuid> stories{
        {leadsId(501), leadsId(402)}, {leadsId(502), leadsId(402)}, {leadsId(503), leadsId(401)}};
    // "Autumn" is the lead's own Issue and "Summer" comes through its stories, yet "Summer" is
    // first because the workspace lists it first.
    EXPECT_EQ(leadIssueNames(lead, w, stories), (QStringList{"Summer", "Autumn"}));
}

TEST(LeadContacts, MergedListAndPrimary)
{
    TovelRelationshipWorkspace w;
    const auto link = [](int n, int brand, const QString &role, const QString &scope, EditorialIdentity person,
                         bool ended = false) {
        TovelBrandAssociation a;
        a.id = leadsId(n);
        a.brandId = leadsId(brand);
        a.roleTitle = role;
        a.scope = scope;
        a.ended = ended;
        a.identity = std::move(person);
        return a;
    };
    // Mara's line joins the link's role title, its scope and her city: "PR lead · EU · Milan".
    // Noor's link has neither title nor scope, so her line falls back on her own role, "Producer".
    EditorialIdentity mara = leadsPerson(QStringLiteral("Mara"), leadsId(901));
    mara.city = QStringLiteral("Milan");
    EditorialIdentity noor = leadsPerson(QStringLiteral("Noor"), leadsId(902));
    noor.role = QStringLiteral("Producer");
    // Five links leave two contacts: 23 has ended, 24 repeats 21, and 25 belongs to brand 2.
    w.associations = {link(21, 1, QStringLiteral("PR lead"), QStringLiteral("EU"), mara),
                      link(22, 1, QString(), QString(), noor),
                      link(23, 1, QString(), QString(), leadsPerson(QStringLiteral("Gone")), true),
                      // The same person with the same detail and scope again: one line.
                      link(24, 1, QStringLiteral("PR lead"), QStringLiteral("EU"), mara),
                      link(25, 2, QString(), QString(), leadsPerson(QStringLiteral("Other brand")))};
    const TovelContinuingRelationship brand = leadsRelationship(11, QStringLiteral("brand"), leadsId(1));
    TovelOpportunity lead = leadsLead(101, 11);

    LeadContactList list = lead_contacts::build(w, brand, lead, std::nullopt);
    ASSERT_EQ(list.contacts.size(), 2);
    EXPECT_EQ(list.contacts.at(0).role, QStringLiteral("PR lead · EU · Milan"));
    EXPECT_EQ(list.contacts.at(1).role, QStringLiteral("Producer"));
    EXPECT_FALSE(list.primary); // two contacts, no focus

    // The focus holds the id of the link, 22, not the contact id 902 of the person behind it.
    lead.contactAssociationId = leadsId(22);
    EXPECT_EQ(lead_contacts::build(w, brand, lead, std::nullopt).primary->name, QStringLiteral("Noor"));
    // A focus on an ended link gives no primary, whatever else matches.
    lead.contactAssociationId = leadsId(23);
    EXPECT_FALSE(lead_contacts::build(w, brand, lead, std::nullopt).primary);

    // Talent: representatives, then the representation's links, manual facts
    // and member facts; member facts not for a confirmed talent.
    EditorialIdentity cleo = leadsPerson(QStringLiteral("Cleo"), leadsId(903));
    cleo.inDirectory = true;
    TovelContinuingRelationship talent =
        leadsRelationship(13, QStringLiteral("talent"), std::nullopt, QString(), cleo);
    TovelRepresentative agent;
    agent.id = leadsId(31);
    // Ties the representative to the talent's relationship, 13; the brand links above play no part
    // in the talent's list.
    agent.relationshipId = leadsId(13);
    agent.capacity = QStringLiteral("booking agent");
    agent.identity = leadsPerson(QStringLiteral("Ivo"));
    agent.identity.city = QStringLiteral("Paris");
    w.representatives = {agent};
    PersonRepresentation representation;
    // Two manual facts share the capacity "manager", and the list expected below keeps the first,
    // Lou.
    representation.manual = {{QStringLiteral("manager"), QStringLiteral("Lou"), std::nullopt, std::nullopt},
                             {QStringLiteral("manager"), QStringLiteral("Second"), std::nullopt, std::nullopt}};
    // This fact has no name, so the contact shows its capacity instead, as "Publicist".
    representation.memberShared = {{QStringLiteral("publicist"), std::nullopt, QStringLiteral("p@x.test"), std::nullopt}};
    TovelOpportunity talentLead = leadsLead(103, 13);
    list = lead_contacts::build(w, talent, talentLead, representation);
    QStringList lines;
    // A contact that comes from a fact has an id made of its source and capacity, such as
    // "manualmanager", so the id is printed with the name. The other contacts are printed as name
    // and role, which shows "booking agent" turned into "Booking Agent · Paris".
    for (const LeadContact &c : list.contacts)
        lines.append(c.id.startsWith(QLatin1String("manual")) || c.id.startsWith(QLatin1String("member"))
                         ? c.id + QLatin1Char('=') + c.name
                         : c.name + QLatin1Char('=') + c.role);
    EXPECT_EQ(lines, (QStringList{"Ivo=Booking Agent · Paris", "manualmanager=Lou", "memberpublicist=Publicist"}));
    talent.identity->relationship = QStringLiteral("confirmed");
    // Ivo and Lou remain; the member fact is the one that goes.
    EXPECT_EQ(lead_contacts::build(w, talent, talentLead, representation).contacts.size(), 2);

    // Who is looked up: an available talent in the Directory, never a brand.
    EXPECT_TRUE(lead_contacts::talentIdentity(talent));
    // Nothing but the Directory flag changes here, so the lookup has to depend on it and not
    // merely on the identity being available.
    talent.identity->inDirectory = false;
    EXPECT_FALSE(lead_contacts::talentIdentity(talent));
    EXPECT_FALSE(lead_contacts::talentIdentity(brand));
}

QString leadsRepeat(const char16_t *character, int times)
{
    // The string is read up to its terminating zero, so one character may span several UTF-16
    // units: the emoji takes two, and so does "e" with its combining accent.
    return QString::fromUtf16(character).repeated(times);
}

TEST(LeadWrites, LogUpdates)
{
    const TovelOpportunity lead = leadsLead(101, 11);
    struct Case
    {
        QString typed;
        std::optional<QString> title; // none: nothing to post
        QString detail;
    };
    // The detail is the trimmed text with its inner line breaks kept, and the title is its first
    // line, cut to 160 characters. More than 500 characters, or nothing but white space, gives no
    // payload. 500 emoji pass although they take 1000 UTF-16 units, and 159 letters with two emoji
    // give a title of 159 letters and one whole emoji.
    const QList<Case> cases{
        {QStringLiteral("  Called Ana\r\n\r\nShe wants dates  "), QStringLiteral("Called Ana"),
         QStringLiteral("Called Ana\r\n\r\nShe wants dates")},
        {QStringLiteral("\n\nSecond line first"), QStringLiteral("Second line first"), QStringLiteral("Second line first")},
        {QString(200, QLatin1Char('x')), QString(160, QLatin1Char('x')), QString(200, QLatin1Char('x'))},
        {QString(500, QLatin1Char('y')), QString(160, QLatin1Char('y')), QString(500, QLatin1Char('y'))},
        {QString(501, QLatin1Char('y')), std::nullopt, {}},
        {QStringLiteral(" \n\t "), std::nullopt, {}},
        // Limits count characters: an emoji is one, and a cut never splits one.
        {leadsRepeat(u"\U0001F600", 500), leadsRepeat(u"\U0001F600", 160), leadsRepeat(u"\U0001F600", 500)},
        {leadsRepeat(u"\U0001F600", 501), std::nullopt, {}},
        {QString(159, QLatin1Char('x')) + leadsRepeat(u"\U0001F600", 2),
         QString(159, QLatin1Char('x')) + leadsRepeat(u"\U0001F600", 1),
         QString(159, QLatin1Char('x')) + leadsRepeat(u"\U0001F600", 2)},
        {leadsRepeat(u"e\u0301", 170), leadsRepeat(u"e\u0301", 160), leadsRepeat(u"e\u0301", 170)},
    };
    for (const Case &c : cases) {
        const std::optional<EditorialJSON::Object> payload = lead_writes::logUpdate(lead, 7, c.typed);
        // Stops the test on a mismatch, because the title is dereferenced below and must not be
        // unset once a payload exists.
        ASSERT_EQ(payload.has_value(), c.title.has_value()) << c.typed.left(20).toStdString();
        if (!payload)
            continue;
        EXPECT_EQ(payload->value(QStringLiteral("title")).toString(), *c.title);
        EXPECT_EQ(payload->value(QStringLiteral("detail")).toString(), c.detail);
        // The revision is the 7 handed in above; it travels with the payload unchanged.
        EXPECT_EQ(payload->value(QStringLiteral("revision")).toNumber(), 7);
        EXPECT_EQ(payload->value(QStringLiteral("event_type")).toString(), QStringLiteral("call_pitch"));
        EXPECT_TRUE(payload->value(QStringLiteral("set_next_step")).toBool());
    }
}

} // namespace
} // namespace orvo::test
