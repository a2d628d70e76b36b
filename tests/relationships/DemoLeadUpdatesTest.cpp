// The demo workspace answers a lead's updates and Story work: on the spring
// cover lead an operator records an update from a brand contact, develops a
// Story (which the demo desk then holds) and links and unlinks Stories.
#include "directory/state/DirectoryStateTestSupport.h"

#include "localbackend/demo/DemoAreas.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/TovelLeadStoryForm.h"
#include "relationships/leads/TovelOperationalEventEditor.h"
#include "relationships/leads/TovelOpportunityLinks.h"

namespace orvo::test {
namespace {

// The lookups below search the store's current data on each call and return copies. A test calls
// them again after a write to see its effect, while a copy it kept still shows the earlier state.
class DemoLeadUpdatesTest : public DirectoryStateTest
{
protected:
    TovelRelationshipState &relationships()
    {
        return static_cast<RelationshipDirectoryStore *>(store->organisations())->store();
    }
    // The first lead with the title wins, and no value means none has it, so a test asserts the
    // result before dereferencing it.
    std::optional<TovelOpportunity> leadTitled(const QString &title)
    {
        for (const TovelOpportunity &lead : relationships().data()->opportunities)
            if (lead.title == title)
                return lead;
        return std::nullopt;
    }
    // Falls back to a default relationship when the lead's id matches none, so a caller gets an
    // empty value and no error.
    TovelContinuingRelationship relationshipOf(const TovelOpportunity &lead)
    {
        for (const TovelContinuingRelationship &relationship : relationships().data()->relationships)
            if (relationship.id == lead.relationshipId)
                return relationship;
        return {};
    }
};

// Works on one lead throughout: an update is recorded, a Story is developed, and that same Story
// is unlinked and linked again. The last part needs the Story made in the middle one.
TEST_F(DemoLeadUpdatesTest, ASpringCoverLeadTakesUpdatesAndStories)
{
    ASSERT_NE(store->organisations(), nullptr);
    TovelRelationshipState &state = relationships();
    ASSERT_TRUE(await(state.refresh(), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return state.canPerform(QStringLiteral("event_add")); }, kStandInFinishes));
    // Used between writes, so that each starts from an idle store and the checks read finished
    // data.
    const auto settled = [&] { return waitUntil([&] { return !state.isBusy(); }, kStandInFinishes); };
    // Shared by both forms below: the update brings it to 1 and the developed Story to 2, so the
    // waits also confirm the order.
    int closed = 0;
    const QString title = QStringLiteral("Spring cover partnership");
    ASSERT_TRUE(leadTitled(title));
    // A talent lead names its brand tie-in, which the Leads list shows.
    ASSERT_TRUE(leadTitled(QStringLiteral("Summer styling cover")));
    EXPECT_EQ(leadTitled(QStringLiteral("Summer styling cover"))->brandTieIn, QStringLiteral("Maison Verrier"));

    // An external reply from one of the brand's contacts.
    TovelOperationalEventEditor update(state, *leadTitled(title), relationshipOf(*leadTitled(title)), {}, [&] { ++closed; });
    update.prepare();
    // Taking the first element of an empty list is undefined in Qt, so this has to hold before the
    // contact is used.
    ASSERT_FALSE(update.knownContacts().isEmpty());
    update.setType(QStringLiteral("external_reply"));
    update.setStatement(update.knownContacts().first());
    update.setTitle(QStringLiteral("Rates agreed"));
    update.setDetail(QStringLiteral("Confirmed by mail."));
    await(update.record(), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kStandInFinishes));
    // Relies on the newest event standing at the front of the list.
    EXPECT_EQ(state.data()->events.first().statementIdentity->name, update.knownContacts().first().name);

    // A Story developed from it is the desk's own Story, linked to the lead.
    const std::shared_ptr<localbackend::EditorialDeskStandIn> desk = localbackend::demo::demoEditorialDeskStandIn();
    ASSERT_TRUE(desk);
    // A plain number, not a view of the list, so the growth by exactly one can be checked after
    // the Story is made.
    const int deskStories = desk->stories.size();
    TovelLeadStoryForm develop(nullptr, state, *leadTitled(title), relationshipOf(*leadTitled(title)), [&] { ++closed; });
    ASSERT_TRUE(develop.developAvailable());
    ASSERT_TRUE(develop.canSaveLead());
    // The owner is taken from the lead, which therefore must have one. The empty concept is sent
    // as a string, while the issue and the format are sent as null.
    await(develop.developStory({{QStringLiteral("title"), EditorialJSON::string(QStringLiteral("Spring cover shoot"))},
                                {QStringLiteral("concept"), EditorialJSON::string(QString())},
                                {QStringLiteral("owner_id"), EditorialJSON::string(lowerUuidText(*leadTitled(title)->ownerId))},
                                {QStringLiteral("issue_id"), EditorialJSON::null()},
                                {QStringLiteral("format"), EditorialJSON::null()}}),
          kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return closed == 2; }, kStandInFinishes)) << state.notice().value_or(QString()).toStdString();
    ASSERT_EQ(desk->stories.size(), deskStories + 1);
    // The desk adds new Stories at the end, unlike the events above, so the last one is the Story
    // just made.
    const QUuid made(desk->stories.last().value(QStringLiteral("id")).toString());
    EXPECT_TRUE(leadTitled(title)->storyIds.contains(made));
    EXPECT_EQ(leadTitled(title)->title, title);

    // Unlinked, then linked again.
    ASSERT_TRUE(settled());
    // The flag says whether the Story is linked when the pass begins. Developing it linked it, so
    // the first pass unlinks it and the second links it again.
    for (const bool linked : {true, false}) {
        // Built anew in each pass from a freshly read lead, because the action depends on the
        // Stories that lead holds at that moment.
        TovelOpportunityLinks links(nullptr, state, *leadTitled(title), {});
        links.choose({made, QStringLiteral("Spring cover shoot"), false, QString()});
        EXPECT_EQ(links.action(), linked ? QStringLiteral("story_unlink") : QStringLiteral("story_link"));
        EXPECT_TRUE(await(state.perform(links.action(), links.payload(*links.selection())), kStandInFinishes));
        ASSERT_TRUE(settled());
        // After the first pass the flag is true and the Story must be gone; after the second it is
        // false and the Story must be back.
        EXPECT_EQ(leadTitled(title)->storyIds.contains(made), !linked);
    }
}

// Ada Voss's updates are the signed-in operator's own: they may be edited
// (each edit moves the note's revision) and removed.
TEST_F(DemoLeadUpdatesTest, TheOperatorsOwnUpdatesAreEditedAndRemovedByRevision)
{
    ASSERT_NE(store->organisations(), nullptr);
    TovelRelationshipState &state = relationships();
    ASSERT_TRUE(await(state.refresh(), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return state.canPerform(QStringLiteral("note_edit")); }, kStandInFinishes));
    // Returns a copy of the first entry with the title, or no value, which lets the waits below
    // use it both for an entry that appears and for one that disappears.
    const auto entryTitled = [&](const QString &title) -> std::optional<TovelRelationshipEvent> {
        for (const TovelRelationshipEvent &entry : state.data()->events)
            if (entry.title == title)
                return entry;
        return std::nullopt;
    };
    const auto settled = [&] { return waitUntil([&] { return !state.isBusy(); }, kStandInFinishes); };
    // The revision is a separate argument because the entry passed in is a copy from before the
    // first edit and still says 1. The title is fixed, so an edit also renames the entry.
    const auto payload = [](const TovelRelationshipEvent &entry, qint64 revision, const QString &detail) {
        return EditorialJSON::Object{{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(entry.id))},
                                     {QStringLiteral("revision"), EditorialJSON::number(double(revision))},
                                     {QStringLiteral("title"), EditorialJSON::string(QStringLiteral("Rates agreed"))},
                                     {QStringLiteral("detail"), EditorialJSON::string(detail)}};
    };

    const std::optional<TovelRelationshipEvent> proposal = entryTitled(QStringLiteral("Rates for the portfolio"));
    ASSERT_TRUE(proposal);
    EXPECT_EQ(proposal->actorId, state.data()->access.actorId) << "the demo's operator logged it";
    // The first edit below sends revision 1, so the demo entry has to start there.
    ASSERT_EQ(proposal->noteRevision, 1);
    const std::optional<TovelRelationshipEvent> correction = entryTitled(QStringLiteral("Availability"));
    ASSERT_TRUE(correction);
    EXPECT_EQ(correction->eventType, QStringLiteral("correction"));
    EXPECT_TRUE(correction->supersedes);

    ASSERT_TRUE(settled());
    // The edit names the revision it was based on, here 1, and the entry then stands at 2.
    EXPECT_TRUE(await(state.perform(QStringLiteral("note_edit"), payload(*proposal, 1, QStringLiteral("Ten pages."))),
                      kStandInFinishes))
        << state.notice().value_or(QString()).toStdString();
    ASSERT_TRUE(settled());
    // Looked up by the new title, since the edit replaced the one used to find the entry before.
    ASSERT_TRUE(waitUntil([&] { return entryTitled(QStringLiteral("Rates agreed")).has_value(); }, kStandInFinishes));
    EXPECT_EQ(entryTitled(QStringLiteral("Rates agreed"))->detail, QStringLiteral("Ten pages."));
    EXPECT_EQ(entryTitled(QStringLiteral("Rates agreed"))->noteRevision, 2);

    // An empty text is refused and changes nothing.
    EXPECT_FALSE(await(state.perform(QStringLiteral("note_edit"), payload(*proposal, 2, QStringLiteral("  "))),
                       kStandInFinishes));
    // The refused edit carried the current revision 2, so the blank text was the only thing wrong
    // with it.
    ASSERT_TRUE(settled());
    EXPECT_EQ(entryTitled(QStringLiteral("Rates agreed"))->detail, QStringLiteral("Ten pages."));

    // Still revision 2: the refused edit did not raise it, and the delete has to name the current
    // one.
    EXPECT_TRUE(await(state.perform(QStringLiteral("note_delete"), payload(*proposal, 2, {})), kStandInFinishes));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(waitUntil([&] { return !entryTitled(QStringLiteral("Rates agreed")); }, kStandInFinishes));
}

} // namespace
} // namespace orvo::test
