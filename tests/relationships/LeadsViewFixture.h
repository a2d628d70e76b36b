/*
 * Seeds the workspace rows the Leads page reads, supplies the desk's callbacks and gives tests
 * ways to read rows and fields and to pick from menus. SetUp fills `data`; a test then loads the
 * store and builds a page over the store, `navigation` and hooks(), and later edits to `data`
 * reach the page with the next read. The gate-flip fixture is separate: it installs its own
 * one-lead workspace and goes through the Directory's store.
 */
#pragma once

// The Leads page over the stand-in: beside the forms' fixture, a brand
// relationship with two contacts and two leads (one archived), a talent lead,
// a note, and the desk hooks the page reads.
#include "LeadFormFixture.h"

#include "directory/state/DirectoryStateTestSupport.h"
#include "relationships/RelationshipDirectoryStore.h"

#include "design/controls/OrvoFilterMenu.h"
#include "relationships/LeadSteps.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/LeadRecordChrome.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace orvo::test {

// The value a record field shows, empty when the field draws nothing.
inline QString leadFieldValue(const QWidget *root, const char *label)
{
    // Fields that draw nothing are passed over, so an empty field does not hide a filled one with
    // the same label further on.
    for (const LeadField *field : root->findChildren<LeadField *>())
        if (field->accessibleName() == QLatin1String(label) && !field->isEmpty())
            return field->valueLabel()->text();
    return {};
}

// One history entry of the Maison Verrier lead (or of `lead`).
inline QJsonObject leadsViewHistoryEvent(int n, const char *type, const char *title, const char *detail,
                                  QJsonObject changes = {}, QJsonArray issues = {}, const QString &lead = kStateLead)
{
    // n sets both the id and the age: 1 gives an id ending in 401 and day 19, 3 gives 403 and day
    // 17, so a higher n is an older entry. Keep n from 0 to 10; the day is not zero-padded, and 11
    // would give a one-digit day.
    return {{"id", QStringLiteral("0a1b2c3d-0000-4000-8000-%1").arg(400 + n, 12, 10, QLatin1Char('0'))},
            {"relationship_id", kStateRelationship}, {"opportunity_id", lead}, {"event_type", type},
            {"title", title}, {"detail", detail}, {"actor_name", "Demo"}, {"statement_source", ""},
            {"context_issues", issues}, {"context_stories", QJsonArray()}, {"changes", changes},
            {"created_at", QStringLiteral("2026-03-%1T10:00:00Z").arg(20 - n)}};
}

class LeadsViewTest : public LeadFormTest
{
protected:
    void SetUp() override
    {
        // Goes first: the appends below add to the rows `data` already holds.
        LeadFormTest::SetUp();
        const auto lead = [](const char *id, const QString &relationship, const char *title, const char *stage,
                             bool archived = false) {
            return QJsonObject{{"id", id},          {"relationship_id", relationship}, {"title", title},
                               {"summary", ""},     {"stage", stage},                  {"next_action", "Send the deck"},
                               {"next_step_completed", false}, {"revision", 1},        {"archived", archived},
                               {"issue_ids", QJsonArray()}, {"story_ids", QJsonArray()}};
        };
        // T1 puts Nouveau ahead of Maison Verrier when tier ascends, the reverse of their order by
        // name, so a test can tell the two sorts apart.
        data->relationships.append({{"id", "0a1b2c3d-0000-4000-8000-0000000000e4"}, {"kind", "brand"},
                                    {"brand_id", kLeadNouveau}, {"archived", false}, {"classification", "T1"},
                                    {"revision", 1}});
        data->opportunities.append(lead("0a1b2c3d-0000-4000-8000-000000000101", "0a1b2c3d-0000-4000-8000-0000000000e4",
                                        "Spring & summer insert", "confirmed"));
        // The one archived lead here, and the one that brings "Closed" into the brand stage menu;
        // tests find it by this id to change its stage.
        data->opportunities.append(lead("0a1b2c3d-0000-4000-8000-000000000102", "0a1b2c3d-0000-4000-8000-0000000000e4",
                                        "Old pitch", "closed", true));
        data->opportunities.append(lead("0a1b2c3d-0000-4000-8000-000000000103", kLeadTalent, "Portrait series",
                                        "shortlisted"));
        // Assigned, not appended, so this note is the whole history. Its detail is what a search
        // for "rates" matches, and its time is counted back two hours from now, so its age is the
        // same whenever the test runs.
        data->events = {{{"id", "0a1b2c3d-0000-4000-8000-000000000201"}, {"opportunity_id", kStateLead},
                         {"event_type", "team_note"}, {"title", "Note"}, {"detail", "Asked for rates"},
                         {"actor_name", "Demo"}, {"statement_source", ""}, {"context_issues", QJsonArray()},
                         {"context_stories", QJsonArray()}, {"changes", QJsonObject()},
                         {"created_at", QDateTime::currentDateTimeUtc().addSecs(-7200).toString(Qt::ISODate)}}};
        owners = {{QUuid(), QStringLiteral("Demo Operator")}};
    }

    // The callbacks hold `this` and read the members when called, so a test may change deskStories
    // after the page is built. offersStoryWork is different: it is read once here and must be set
    // before this call.
    LeadsDeskHooks hooks()
    {
        LeadsDeskHooks made;
        made.storyIssues = [] { return QHash<QUuid, QUuid>(); };
        // Works on a copy, so `owners` keeps its null id. The first owner takes the signed-in
        // operator's id once the store has data; `owners` must not be empty by then, as first()
        // needs an entry.
        made.owners = [this] {
            QList<LeadOwnerChoice> list = owners;
            if (store->data())
                list.first().id = store->data()->access.actorId;
            return list;
        };
        // The return type is spelled out to hand over the fixture's own list; a deduced one would
        // return a copy.
        made.identities = [this]() -> const QList<EditorialIdentity> & { return identities; };
        made.clearIdentitySearch = [this] { identities.clear(); };
        made.stories = [this] { return deskStories; };
        made.storyPhase = [this] { return deskStoryPhase; };
        made.openStory = [this](const QUuid &id) { openedStories.append(id); };
        if (offersStoryWork)
            made.storyAction = [this](LeadStoryAction action, const LeadRow &row) {
                chosenStoryWork.append({action, row.id()});
            };
        return made;
    }

    // Follows the page's current order and filters, so one comparison checks both, as in "Maison
    // Verrier/Cover".
    QStringList listedTitles(const EditorialLeadsView &page) const
    {
        QStringList titles;
        for (const LeadRow &row : page.rows())
            titles.append(row.name + QLatin1Char('/') + row.o.title);
        return titles;
    }

    // Triggers the first action whose text is exactly `title`; an ampersand doubled in the menu
    // must be doubled here too. With no match the test is marked failed but carries on.
    static void choose(OrvoFilterMenu *menu, const QString &title)
    {
        for (QAction *action : menu->menu()->actions())
            if (action->text() == title)
                return action->trigger();
        ADD_FAILURE() << "no menu item " << title.toStdString();
    }

    QList<LeadOwnerChoice> owners;
    // Shared with the page: a test that writes a field here calls notify() to make the page
    // follow.
    TovelLeadsNavigation navigation;
    // The desk's Stories as the page reads them, and what it asked of the desk.
    QList<LeadStoryChoice> deskStories;
    EditorialLoad deskStoryPhase = EditorialLoad::loaded;
    bool offersStoryWork = true;
    QList<QUuid> openedStories;
    // Only the action and the lead's id are recorded; no story work is carried out.
    QList<std::pair<LeadStoryAction, QUuid>> chosenStoryWork;
};


// The Leads page's sheets in the gate-flip table: the session the Directory
// keeps, over a workspace of one brand lead.
class LeadsGateFlipTest : public DirectoryStateTest
{
protected:
    TovelRelationshipState &relationships()
    {
        // The cast is unchecked, so organisations() must already give a
        // RelationshipDirectoryStore; installWorkspace() asserts that it is not null before coming
        // here.
        return static_cast<RelationshipDirectoryStore *>(store->organisations())->store();
    }
    // A failed ASSERT leaves only this helper, not the calling test, which has to check for a
    // fatal failure itself before going on.
    void installWorkspace()
    {
        auto data = std::make_shared<localbackend::RelationshipsStandIn>(directory->tenant());
        data->brands = {{{"id", kStateBrand}, {"name", "Maison Verrier"}, {"revision", 1}, {"archived", false}}};
        data->relationships = {{{"id", kStateRelationship}, {"kind", "brand"}, {"brand_id", kStateBrand},
                                {"archived", false}, {"classification", "T2"}, {"revision", 1}}};
        data->opportunities = {{{"id", kStateLead}, {"relationship_id", kStateRelationship}, {"title", "Cover"},
                                {"summary", ""}, {"stage", "idea"}, {"next_action", "Call"}, {"next_step_completed", false},
                                {"revision", 4}, {"archived", false}, {"issue_ids", QJsonArray()}, {"story_ids", QJsonArray()}}};
        // Installed before the refresh below, so that read finds these rows.
        localbackend::RelationshipsStandIn::install(standIn.backend(), data);
        ASSERT_TRUE(store->organisations());
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        // A finished read is not taken as enough: the helper also waits until creating a lead is
        // permitted.
        ASSERT_TRUE(waitUntil([&] { return relationships().canPerform(QStringLiteral("opportunity_create")); }));
    }
};

} // namespace orvo::test
