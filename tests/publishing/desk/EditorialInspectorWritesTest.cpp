// The contributor inspector's writes offscreen against the stand-in: the role
// and the considerations as sent and shown, what stays and sends nothing, a
// failed Stories read and its retry, and every write off without write access.
#include "EditorialInspectorFixture.h"

#include "publishing/screens/desk/EditorialInspectorSections.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <vector>

namespace orvo::test {
namespace {

// The tests arrange stored rows, show Ada's entry, work controls found by name and compare the
// recorded mutate call, or its absence, with what is expected. Replies arrive through the event
// loop, so a test takes the call count first, acts, and then waits for the count or a named part
// to change. A rebuild can replace the inspector's widgets, so they are looked up again after a
// write and inside the waits. Changes to `data` have to come before the load that should see them.
TEST_F(InspectorTest, RoleChoiceSendsTheLabelAndShowsWhatTheStoreHolds)
{
    auto inspector = showAda();
    // Short enough to scroll: each rebuild after a write keeps the place.
    inspector->resize(360, 320);
    inspector->show();
    QScrollBar *bar = inspector->scrollArea()->verticalScrollBar();
    // QScrollBar::setValue clamps to the range, so the range must reach past 40 before the
    // position is set; otherwise the bar would stop short and the comparison with 40 after each
    // write would fail.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 40; }, kStandInFinishes));
    bar->setValue(40);
    struct Choice
    {
        QString item;
        QString discipline;
        QString title;
    };
    // The order matters: the second pass clears the role that the first one stored, on the same
    // inspector and the same entry.
    for (const Choice &c : {Choice{"Photo assistant", "Photo assistant", "Photo assistant"},
                            Choice{"Clear role", "", "Choose role"}}) {
        SCOPED_TRACE(c.item.toStdString());
        auto *menu = part<QAbstractButton>(*inspector, QStringLiteral("role"))->findChild<QMenu *>();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->actions().size(), 40) << "Clear role and the 39 catalogue roles";
        QAction *item = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == c.item)
                item = action;
        ASSERT_TRUE(item);
        // Read before the trigger, because the write must carry the revision it started from; read
        // later, the row could already hold the result of the write.
        const qint64 revision = entryRow(kDeskEntryAda)->value(QStringLiteral("revision")).toInteger();
        const qsizetype before = calls(EditorialDeskState::kMutateProcedure);
        item->trigger();
        ASSERT_TRUE(waitUntil([&] { return calls(EditorialDeskState::kMutateProcedure) > before; }, kStandInFinishes));
        settle();
        const QJsonObject sent = lastCall(EditorialDeskState::kMutateProcedure);
        EXPECT_EQ(sent.value(QStringLiteral("p_action")).toString(), QStringLiteral("edit_entry"));
        // Whole objects are compared, so an extra or absent key fails too. Clearing sends
        // `discipline` as an empty string; the key is not left out.
        EXPECT_EQ(sent.value(QStringLiteral("p_payload")).toObject(),
                  (QJsonObject{{"id", kDeskEntryAda}, {"revision", revision}, {"discipline", c.discipline}}));
        ASSERT_TRUE(waitUntil([&] {
            auto *role = part<QAbstractButton>(*inspector, QStringLiteral("role"));
            return role && role->text() == c.title;
        }, kStandInFinishes));
        // Asks the scroll area for its bar each time instead of using `bar`, and waits, since the
        // title can change before the position is back at 40.
        const auto place = [&] { return inspector->scrollArea()->verticalScrollBar()->value(); };
        EXPECT_TRUE(waitUntil([&] { return place() == 40; }, kStandInFinishes))
            << place() << " of " << inspector->scrollArea()->verticalScrollBar()->maximum();
    }
}

// A role stored as the catalogue's key shows the label the row shows.
TEST_F(InspectorTest, TheRoleShowsTheCatalogueLabelOfAStoredKey)
{
    struct Case
    {
        const char *stored;
        const char *shown;
    };
    // Four kinds of value: a catalogue key becomes its label (make_up gives Makeup Artist), a
    // label stays as it is, free text such as Night porter is shown unchanged, and an empty role
    // gives the prompt.
    for (const Case &c : {Case{"photographer", "Photographer"}, Case{"Photographer", "Photographer"},
                          Case{"make_up", "Makeup Artist"}, Case{"hmu_artist", "HMU Artist"}, Case{"Night porter", "Night porter"},
                          Case{"", "Choose role"}}) {
        SCOPED_TRACE(c.stored);
        data->entries[0].insert(QStringLiteral("discipline"), QString::fromUtf8(c.stored));
        auto inspector = showAda();
        auto *role = part<QAbstractButton>(*inspector, QStringLiteral("role"));
        ASSERT_TRUE(role);
        EXPECT_EQ(role->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(InspectorTest, ConsiderationsListAndWithdraw)
{
    auto inspector = showAda();
    // Showing the entry asked for the story workspace, which the load had left unread.
    EXPECT_NE(desk().storyPhase(), EditorialLoad::idle);
    EXPECT_EQ(calls(EditorialDeskState::kStoriesProcedure), 1);
    // The row's name ends in the candidate id in upper case, while the payload further down
    // expects the id as the constant spells it. Object names match case-sensitively, so the lookup
    // needs toUpper().
    ASSERT_TRUE(waitUntil([&] { return part(*inspector, QStringLiteral("consideration:") + kDeskCandidate.toUpper()); },
                          kStandInFinishes));
    QWidget *row = part(*inspector, QStringLiteral("consideration:") + kDeskCandidate.toUpper());
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Coast"));
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("subtitle"))->text(),
              QStringLiteral("Issue A · Considering as Photographer"));
    row->findChild<QAbstractButton *>(QStringLiteral("openStory"))->click();
    EXPECT_EQ(desk().openedStory(), QUuid(kDeskStory));
    row = part(*inspector, QStringLiteral("consideration:") + kDeskCandidate.toUpper());
    auto *remove = row->findChild<QAbstractButton *>(QStringLiteral("removeCandidate"));
    EXPECT_EQ(remove->accessibleName(), QStringLiteral("Remove Photographer consideration for Coast"));
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    ASSERT_TRUE(waitUntil([&] { return part(*inspector, QStringLiteral("noStories")); }, kStandInFinishes))
        << "the row goes once the store's candidates say so";
    const QJsonObject sent = lastCall(EditorialDeskState::kMutateProcedure);
    EXPECT_EQ(sent.value(QStringLiteral("p_action")).toString(), QStringLiteral("candidate_remove"));
    // Three revisions travel together: 4 for the Story, 2 for the candidate, 3 for the person's
    // reference. As the numbers differ, a payload that mixes them up fails the comparison.
    EXPECT_EQ(sent.value(QStringLiteral("p_payload")).toObject(),
              (QJsonObject{{"story_id", kDeskStory}, {"story_revision", 4}, {"id", kDeskCandidate}, {"revision", 2},
                           {"reference_revision", 3}, {"entry_id", kDeskEntryAda}}));
}

TEST_F(InspectorTest, BookedCandidatesAndArchivedStoriesStay)
{
    // `arrange` is a function rather than a finished change so that it runs inside the loop, after
    // the reset and before the entry is shown.
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString reason;
    };
    const std::vector<Case> cases{
        {"booked",
         [&] {
             data->candidates[0].insert(QStringLiteral("booking"),
                                        QJsonObject{{"id", "7b000000-0000-4000-8000-0000000000b1"}, {"state", "booked"},
                                                    {"cycle", 1}, {"revision", 1}, {"route_key", "direct"},
                                                    {"actor_name", "Dena Okoro"}, {"updated_at", "2026-11-03T09:00:00Z"}});
         },
         QStringLiteral("A booked candidate stays on the Story.")},
        {"archived Story", [&] { data->stories[0].insert(QStringLiteral("archived"), true); },
         QStringLiteral("This Story is archived.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desk().reset(true);
        c.arrange();
        auto inspector = showAda();
        const QString name = QStringLiteral("consideration:") + kDeskCandidate.toUpper();
        ASSERT_TRUE(waitUntil([&] { return part(*inspector, name); }, kStandInFinishes));
        auto *remove = part(*inspector, name)->findChild<QAbstractButton *>(QStringLiteral("removeCandidate"));
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_EQ(remove->toolTip(), c.reason);
    }
}

// The withdrawal payload includes `reference_revision`. Without that value the click must end in a
// notice, not in a write with a gap or a made-up revision.
TEST_F(InspectorTest, WithdrawalWithoutAKnownReferenceSendsNothing)
{
    // QJsonObject hands out copies: removing the key here changes only `identity`, which is why it
    // is inserted back into the candidate.
    QJsonObject identity = data->candidates[0].value(QStringLiteral("identity")).toObject();
    identity.remove(QStringLiteral("reference_revision"));
    data->candidates[0].insert(QStringLiteral("identity"), identity);
    auto inspector = showAda();
    const QString name = QStringLiteral("consideration:") + kDeskCandidate.toUpper();
    ASSERT_TRUE(waitUntil([&] { return part(*inspector, name); }, kStandInFinishes));
    const qsizetype before = calls(EditorialDeskState::kMutateProcedure);
    // The button still takes the click; the refusal comes from its handler. The checks that follow
    // do not wait, so the notice must be set by the time click() returns.
    part(*inspector, name)->findChild<QAbstractButton *>(QStringLiteral("removeCandidate"))->click();
    EXPECT_EQ(desk().notice(),
              QStringLiteral("This person's details are unavailable. Refresh Contributors before changing them."));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), before);
}

TEST_F(InspectorTest, StoryLinksUnavailable)
{
    // Without a reference there is nothing a retry could read: plain text.
    data->entries[0].remove(QStringLiteral("reference_id"));
    auto inspector = showAda();
    // The Stories have loaded, so the unavailable text is not a sign of a read in progress or
    // failed: it comes from the entry's absent reference.
    ASSERT_TRUE(waitUntil([&] { return desk().storyPhase() == EditorialLoad::loaded; }, kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return part(*inspector, QStringLiteral("storyUnavailable")); }, kStandInFinishes));
    EXPECT_FALSE(part(*inspector, QStringLiteral("storyRetry")));
    // Picked by position: index 1 is the Link choice, so an action added ahead of it would make
    // this check another one.
    EXPECT_FALSE(part<QMenu>(*inspector, QStringLiteral("storyChoices"))->actions().at(1)->isEnabled())
        << "Link needs a reference";
}

// A failed Stories read. Without a local copy the desk stays loaded, the
// inspector offers the retry and the retry reads the Stories again; with one,
// the desk falls back to its saved copy, whose Stories the inspector keeps
// showing, so there is nothing for the inspector to retry.
TEST_F(InspectorTest, AFailedStoriesReadAndItsRetry)
{
    const auto mirror = desk().localStore;
    const QString row = QStringLiteral("consideration:") + kDeskCandidate.toUpper();
    // Only the Stories procedure answers 500; the desk's other reads go through, which lets the
    // desk be loaded while its Stories are not.
    const auto failStories = [&] {
        standIn.addFault(rpc(EditorialDeskState::kStoriesProcedure),
                         localbackend::Fault::respond(localbackend::HttpResponse::json(
                             500, QJsonObject{{"code", "XX000"}, {"message", "down"}})));
    };
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "with a local copy" : "without a local copy");
        desk().reset(true);
        standIn.clearFaults();
        desk().localStore = local ? mirror : nullptr;
        if (!local)
            failStories();
        auto inspector = showAda();
        if (local) {
            // Shown with its Stories; the next read's Stories fail.
            ASSERT_TRUE(waitUntil([&] { return part(*inspector, row); }, kStandInFinishes));
            // Added only after the row is up, so that a good read comes first and the saved copy
            // has Stories to fall back on.
            failStories();
            ASSERT_NO_THROW(await(desk().load(true, false, false), kStandInFinishes));
            EXPECT_TRUE(desk().usingSavedCopy());
            EXPECT_EQ(desk().mirrorNotice(), QStringLiteral("Showing the last saved Desk. Refresh to try again."));
            EXPECT_EQ(desk().storyPhase(), EditorialLoad::loaded);
            EXPECT_TRUE(part(*inspector, row)) << "the saved copy's Stories stay listed";
            EXPECT_FALSE(part(*inspector, QStringLiteral("storyRetry")));
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return part(*inspector, QStringLiteral("storyRetry")); }, kStandInFinishes));
        EXPECT_EQ(desk().phase(), EditorialLoad::loaded) << "only the Stories failed";
        EXPECT_FALSE(desk().notice());
        // Counted after the failed read, so the +1 below belongs to the retry alone. The fault is
        // not cleared in between: it answers a single call, and the retry gets the stored rows.
        const qsizetype reads = calls(EditorialDeskState::kStoriesProcedure);
        part<QAbstractButton>(*inspector, QStringLiteral("storyRetry"))->click();
        ASSERT_TRUE(waitUntil([&] { return part(*inspector, row); }, kStandInFinishes));
        EXPECT_EQ(calls(EditorialDeskState::kStoriesProcedure), reads + 1);
        EXPECT_FALSE(part(*inspector, QStringLiteral("storyRetry")));
    }
    desk().localStore = mirror;
}

TEST_F(InspectorTest, WithoutWriteAccessEveryWriteIsOffAndSaysWhy)
{
    // Set before load(), so that the desk learns of it with the rest; the entry is then selected
    // before the inspector is built on it.
    data->canWrite = false;
    load();
    ASSERT_EQ(desk().phase(), EditorialLoad::loaded);
    desk().selectEntry(QUuid(kDeskEntryAda));
    EditorialContributorInspector inspector(desk(), *view);
    const QString name = QStringLiteral("consideration:") + kDeskCandidate.toUpper();
    ASSERT_TRUE(waitUntil([&] { return part(inspector, name); }, kStandInFinishes));
    const QString reason = QStringLiteral("Editorial Desk write access required.");
    for (const QString &control : {QStringLiteral("role"), QStringLiteral("carry"), QStringLiteral("remove"),
                                   QStringLiteral("pick")}) {
        SCOPED_TRACE(control.toStdString());
        auto *button = part<QAbstractButton>(inspector, control);
        ASSERT_TRUE(button);
        // isEnabled() is already false when a parent is disabled, so a control may be off by
        // itself or through the group it sits in.
        EXPECT_FALSE(button->isEnabled() && button->isEnabledTo(content(inspector)));
        EXPECT_EQ(button->toolTip(), reason);
    }
    auto *withdraw = part(inspector, name)->findChild<QAbstractButton *>(QStringLiteral("removeCandidate"));
    EXPECT_FALSE(withdraw->isEnabled());
    EXPECT_EQ(withdraw->toolTip(), reason);
    for (QAction *choice : part<QMenu>(inspector, QStringLiteral("storyChoices"))->actions())
        EXPECT_FALSE(choice->isEnabled()) << choice->text().toStdString();
}

} // namespace
} // namespace orvo::test
