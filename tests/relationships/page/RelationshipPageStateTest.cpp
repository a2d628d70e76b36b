#include "RelationshipPageFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "relationships/page/RelationshipPageRules.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using Page = TovelRelationshipPage;
using Content = RelationshipPageState::SubPageContent;

// Opportunities are tried in list order. Archived A and closed B are passed over for open C; when
// all are past, the first one, A, is shown; with none of its own, the relationship gets the brand
// page.
TEST_F(RelationshipPageTest, ABrandEntryShowsTheFirstActiveOpportunityOfItsRelationship)
{
    const QString archived = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000711");
    const QString closedLead = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000712");
    const QString open = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000713");
    struct Case
    {
        const char *name;
        QList<QJsonObject> leads;
        std::optional<QString> shown;
        RelationshipPageState::MainContent content;
    };
    // Copied before the loop replaces the whole list, since the last case needs this row again.
    const QJsonObject talentLead = data->opportunities.last();
    const Case cases[] = {
        {"archived, closed, open",
         {pageLead(archived, kStateRelationship, "A", "idea", true), pageLead(closedLead, kStateRelationship, "B", "closed"),
          pageLead(open, kStateRelationship, "C")},
         open, RelationshipPageState::MainContent::opportunityLayout},
        {"all past", {pageLead(archived, kStateRelationship, "A", "idea", true), pageLead(closedLead, kStateRelationship, "B", "closed")},
         archived, RelationshipPageState::MainContent::opportunityLayout},
        {"none of its own", {talentLead}, std::nullopt, RelationshipPageState::MainContent::brandPage},
    };
    for (const Case &c : cases) {
        data->opportunities = c.leads;
        ASSERT_TRUE(refresh()) << c.name;
        const auto shown = page(RelationshipPageEntry::brand(QUuid(kStateBrand)));
        // Both sides are compared as optional ids, so a page without an opportunity matches a case
        // that expects none.
        EXPECT_EQ(shown->opportunity() ? std::optional<QUuid>(shown->opportunity()->id) : std::nullopt,
                  c.shown ? std::optional<QUuid>(QUuid(*c.shown)) : std::nullopt)
            << c.name;
        EXPECT_EQ(shown->mainContent(), c.content) << c.name;
        EXPECT_TRUE(shown->generalUpdates()) << "a brand entry starts on the general updates";
        EXPECT_EQ(shown->headerTitle(), QStringLiteral("MAISON VERRIER"));
    }

    // A chosen opportunity of another relationship is none rather than another one.
    const auto shown = page(RelationshipPageEntry::brand(QUuid(kStateBrand)));
    // The last case left just the talent's opportunity in the data, so this id does exist and is
    // turned down because of its relationship, not because it is unknown.
    shown->selectOpportunity(QUuid(kPageTalentLead));
    EXPECT_FALSE(shown->opportunity().has_value());

    // An id that matches nothing leaves the page without relationship and opportunity, and the
    // header falls back to a fixed title.
    const auto missing = page(RelationshipPageEntry::opportunity(QUuid::createUuid()));
    EXPECT_FALSE(missing->relationship().has_value());
    EXPECT_FALSE(missing->opportunity().has_value());
    EXPECT_EQ(missing->mainContent(), RelationshipPageState::MainContent::unavailable);
    EXPECT_EQ(missing->headerTitle(), QStringLiteral("RELATIONSHIP"));
}

// Two kinds of unsaved input are told apart. The dirty flag of a form holds a step to another
// sub-page and a step back, while a composer draft survives moves within the page and holds only
// what leaves it, such as a Story or a close.
TEST_F(RelationshipPageTest, TheLeaveGuardHoldsWhatUnsavedInputWouldLose)
{
    ASSERT_TRUE(loaded());
    const QUuid entry = QUuid::createUuid();
    const QUuid story(kPageStoryCoast);
    struct Case
    {
        const char *name;
        bool dirty, draft;
        std::function<void(RelationshipPageState &)> act;
        Page::Kind page;
        // The number of sub-pages above the history: 0 on the base page, 1 on the event each row
        // starts from, 2 once the update form opens on top of it.
        qsizetype trail;
        // What is expected to be held. A request that goes through leaves this empty and both
        // flags below false.
        std::optional<Page> pending;
        bool pendingClose, pendingBack;
        int closes, stories;
    };
    const Case cases[] = {
        {"dirty holds a sub-page", true, false, [](auto &p) { p.navigate(Page::update(), false); },
         Page::Kind::event, 1, Page::update(), false, false, 0, 0},
        {"a draft lets a sub-page open", false, true, [](auto &p) { p.navigate(Page::update(), false); },
         Page::Kind::update, 2, std::nullopt, false, false, 0, 0},
        {"a draft holds a Story", false, true, [story](auto &p) { p.navigate(Page::story(story), false); },
         Page::Kind::event, 1, Page::story(story), false, false, 0, 0},
        {"a draft holds a close", false, true, [](auto &p) { p.navigate(std::nullopt, true); },
         Page::Kind::event, 1, std::nullopt, true, false, 0, 0},
        {"a draft lets back through", false, true, [](auto &p) { p.goBack(); },
         Page::Kind::history, 0, std::nullopt, false, false, 0, 0},
        {"dirty holds back", true, false, [](auto &p) { p.goBack(); },
         Page::Kind::event, 1, std::nullopt, false, true, 0, 0},
        {"a Story opens and the page stays", false, false, [story](auto &p) { p.navigate(Page::story(story), false); },
         Page::Kind::event, 1, std::nullopt, false, false, 0, 1},
        {"the page shown again changes nothing", false, false,
         [entry](auto &p) { p.navigate(Page::event(entry), false); }, Page::Kind::event, 1, std::nullopt, false, false, 0, 0},
        {"a close closes", false, false, [](auto &p) { p.navigate(std::nullopt, true); },
         Page::Kind::event, 1, std::nullopt, false, false, 1, 0},
        {"Escape on a sub-page steps back", false, false, [](auto &p) { p.handleExitCommand(); },
         Page::Kind::history, 0, std::nullopt, false, false, 0, 0},
        {"Escape on the base page closes", false, true, [](auto &p) {
             // Back is let through despite the draft and reaches the history. Escape there asks
             // for a close, which the draft does hold, so the row expects a pending close and no
             // closes.
             p.goBack();
             p.handleExitCommand();
         }, Page::Kind::history, 0, std::nullopt, true, false, 0, 0},
    };
    for (const Case &c : cases) {
        closed = 0;
        openedStories.clear();
        const auto shown = leadPage();
        // The starting sub-page is opened before the dirty flag is set, because a dirty page would
        // hold this step as well.
        shown->navigate(Page::event(entry), false);
        shown->setDirty(c.dirty);
        // A single space already counts as a draft, so the guard works on the raw text and not on
        // the trimmed text that would be posted.
        shown->setDraftText(c.draft ? QStringLiteral(" ") : QString());
        c.act(*shown);
        EXPECT_EQ(shown->page().kind, c.page) << c.name;
        EXPECT_EQ(shown->trail().size(), c.trail) << c.name;
        EXPECT_EQ(shown->pendingPage(), c.pending) << c.name;
        EXPECT_EQ(shown->pendingClose(), c.pendingClose) << c.name;
        EXPECT_EQ(shown->pendingBack(), c.pendingBack) << c.name;
        // The summary flag must agree with its three sources, whichever of them the row expects.
        EXPECT_EQ(shown->hasPendingLeave(), c.pending || c.pendingClose || c.pendingBack) << c.name;
        EXPECT_EQ(closed, c.closes) << c.name;
        EXPECT_EQ(openedStories.size(), c.stories) << c.name;
    }
}

// The store may hold preserved input this page never produced. Such input must not block leaving,
// or the operator would be stuck on a page with nothing of their own to discard.
TEST_F(RelationshipPageTest, SavedInputThePageDidNotTypeHoldsNoWayOut)
{
    const QString key = EditorialJournal::relationshipsKey(kStateTenant, QUuid(QString::fromLatin1(StandIn::kUserId)));
    struct Case
    {
        const char *name;
        // Runs inside the loop after the clean-up. A failing ASSERT in it returns from the lambda
        // only, so the checks after it still run.
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"an unreadable saved copy",
         [&] {
             keychain.setItem(EditorialJournal::service(), key, QByteArray("not json"));
             ASSERT_TRUE(refresh());
             // The refresh itself succeeds; that the saved copy cannot be read shows up
             // separately, hence the wait.
             ASSERT_TRUE(waitUntil([&] { return store->recoveryBlocked(); }, kBackendFinishes));
         }},
        {"another screen's preserved edit",
         [&] {
             ASSERT_TRUE(loaded());
             // The fault has to be in place before the write. perform() then reports failure and
             // the input stays pending in the store.
             standIn.addFault(mutateMatch(), Fault::applyThenDrop());
             EXPECT_FALSE(perform("brand_create", brandPayload("Atelier Koss")));
             ASSERT_TRUE(store->pending().has_value());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the row before left behind. The keychain empties asynchronously, and
        // arranging earlier could have the new row's item removed.
        store->discardProtectedInput();
        ASSERT_TRUE(waitUntil([&] { return keychain.items().empty(); }, kBackendFinishes));
        c.arrange();
        closed = 0;
        const auto shown = leadPage();
        shown->navigate(Page::update(), false);
        EXPECT_FALSE(shown->storeBlocks());
        EXPECT_FALSE(shown->blocksDismissal());
        shown->goBack();
        EXPECT_FALSE(shown->pendingBack());
        EXPECT_EQ(shown->page().kind, Page::Kind::history);
        shown->navigate(std::nullopt, true);
        EXPECT_FALSE(shown->hasPendingLeave()) << "no unfinished edit is claimed";
        EXPECT_EQ(closed, 1);
        // Keeps this row's fault from reaching a later write.
        standIn.clearFaults();
    }
}

TEST_F(RelationshipPageTest, AReadOnlyWorkspaceTurnsThePagesActionsOffButNotItsWaysOut)
{
    ASSERT_TRUE(loaded());
    const auto shown = leadPage();
    // Shows that editing was possible beforehand, so the refusals below come from the read-only
    // switch.
    ASSERT_TRUE(shown->canEditOpportunity());
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    // The answers are collected while the switch is on and checked after it is off again. The
    // switch is set through a static function, not on this page, so it must not stay on past the
    // test.
    const bool composer = shown->composerEnabled();
    const bool edit = shown->canEditOpportunity();
    const bool archive = shown->archiveButtonEnabled();
    const bool record = shown->recordUpdateEnabled();
    const bool noteEdit = shown->noteEditEnabled();
    const bool noteDelete = shown->noteDeleteEnabled();
    shown->setDraftText(QStringLiteral("Shoot moved to May"));
    // Called directly, past the disabled composer, to show that the method itself sends nothing
    // either.
    shown->submitGeneralUpdate();
    shown->navigate(Page::update(), false);
    shown->goBack();
    const Page::Kind back = shown->page().kind;
    // A draft would hold the close on its own account, and the close count below would stay at 0.
    shown->setDraftText(QString());
    shown->navigate(std::nullopt, true);
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);

    EXPECT_FALSE(composer);
    EXPECT_FALSE(edit);
    EXPECT_FALSE(archive);
    EXPECT_FALSE(record);
    EXPECT_FALSE(noteEdit);
    EXPECT_FALSE(noteDelete);
    EXPECT_TRUE(standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).isEmpty());
    EXPECT_EQ(back, Page::Kind::history);
    EXPECT_EQ(closed, 1);
}

// Two ways of writing are compared. A write through perform() makes the store block the page,
// while an edit queued with submit() keeps the store busy but leaves every way out tried here
// open.
TEST_F(RelationshipPageTest, ABusyStoreHoldsEveryWayOutButTheDirectory)
{
    ASSERT_TRUE(loaded());
    const auto shown = leadPage();
    shown->navigate(Page::update(), false);
    standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
    // The task is kept so it can be awaited once the suspended call is released; until then the
    // write is in progress and the checks below see a working store.
    QCoro::Task<bool> writing = store->perform(QStringLiteral("opportunity_edit"), leadEdit(4, true));
    ASSERT_TRUE(standIn.waitForSuspended());

    EXPECT_TRUE(shown->storeBlocks());
    EXPECT_TRUE(shown->blocksDismissal());
    EXPECT_FALSE(shown->framedSubPageDismissable());
    shown->goBack();
    EXPECT_TRUE(shown->pendingBack());
    // The close is held alongside the step back that is already pending; neither replaces the
    // other.
    shown->navigate(std::nullopt, true);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(shown->discardEditEnabled());
    shown->discardEdit();
    EXPECT_TRUE(shown->pendingClose()) << "discarding is inert while the store works";
    shown->requestArchive(*shown->opportunity());
    // The target was requested, yet no confirmation comes up while the store works.
    EXPECT_FALSE(shown->confirmArchive());
    shown->requestDirectory(pagePerson("Cara", kPageCleoContact));
    EXPECT_TRUE(shown->directoryTarget().has_value()) << "a person opens whatever the store does";

    standIn.releaseSuspended();
    EXPECT_TRUE(await(std::move(writing), kBackendFinishes));
    // Forgets the back and the close held above, so the goBack() that follows is a new request
    // meeting a store that is free again.
    shown->keepEditing();
    shown->goBack();
    EXPECT_EQ(shown->page().kind, Page::Kind::history);

    // Queued edits sent quietly do not hold the page.
    shown->navigate(Page::update(), false);
    standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
    // The first edit raised the opportunity from revision 4 to 5, so the second one has to name 5.
    ASSERT_TRUE(store->submit(QStringLiteral("opportunity_edit"), leadEdit(5, false)));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->isBusy());
    EXPECT_FALSE(shown->blocksDismissal());
    shown->goBack();
    EXPECT_EQ(shown->page().kind, Page::Kind::history);
    standIn.releaseSuspended();
    EXPECT_TRUE(idle());
}

// Discarding drops the edit and then performs what was held. A step back wins over a close held
// with it, and the draft goes too, except when the page only moves to another sub-page.
TEST_F(RelationshipPageTest, DiscardingAnEditCarriesTheHeldRequestOut)
{
    ASSERT_TRUE(loaded());
    const EditorialIdentity cara = pagePerson("Cara", kPageCleoContact);
    struct Case
    {
        const char *name;
        // When false, the page has no Directory of its own: the person is handed to the creator
        // and the page closes, so that row expects both Cara and one close.
        bool ownDirectory;
        std::function<void(RelationshipPageState &)> hold;
        Page::Kind page;
        bool draftKept;
        int closes;
        QStringList people;
    };
    const Case cases[] = {
        {"a step back and a close: back only", true, [](auto &p) {
             p.goBack();
             p.navigate(std::nullopt, true);
         }, Page::Kind::history, false, 0, {}},
        {"a close drops the draft and closes", true, [](auto &p) { p.navigate(std::nullopt, true); },
         Page::Kind::event, false, 1, {}},
        {"another sub-page keeps the draft", true, [](auto &p) { p.navigate(Page::update(), false); },
         Page::Kind::update, true, 0, {}},
        {"a person opens in the creator's Directory", false, [cara](auto &p) { p.requestDirectory(cara); },
         Page::Kind::event, false, 1, {QStringLiteral("Cara")}},
    };
    for (const Case &c : cases) {
        closed = 0;
        openedPeople.clear();
        const auto shown = leadPage(c.ownDirectory);
        // Each row starts from the same state: a sub-page, a draft, an open editor and the dirty
        // flag. The sub-page comes first because the flag would hold it.
        shown->navigate(Page::event(QUuid::createUuid()), false);
        shown->setDraftText(QStringLiteral("Half a thought"));
        shown->beginEditing();
        shown->setDirty(true);
        c.hold(*shown);
        ASSERT_TRUE(shown->hasPendingLeave()) << c.name;
        shown->discardEdit();
        EXPECT_EQ(shown->page().kind, c.page) << c.name;
        EXPECT_EQ(shown->hasUpdateDraft(), c.draftKept) << c.name;
        EXPECT_EQ(shown->draftText().isEmpty(), !c.draftKept) << c.name;
        EXPECT_EQ(closed, c.closes) << c.name;
        EXPECT_EQ(openedPeople, c.people) << c.name;
        EXPECT_FALSE(shown->dirty()) << c.name;
        EXPECT_FALSE(shown->editingOpportunity()) << c.name;
        EXPECT_FALSE(shown->hasPendingLeave()) << c.name;
    }

    // Keeping the edit forgets the request and nothing else.
    const auto shown = leadPage();
    shown->setDirty(true);
    shown->navigate(Page::update(), false);
    shown->keepEditing();
    EXPECT_FALSE(shown->hasPendingLeave());
    EXPECT_TRUE(shown->dirty());
    // The flag survived keepEditing(), so the same request is held a second time.
    shown->navigate(Page::update(), false);
    EXPECT_TRUE(shown->hasPendingLeave());
}

TEST_F(RelationshipPageTest, AnotherOperatorOrALostAccessDropsWhatWasOpen)
{
    // The page and its draft exist before any workspace is loaded. Going from no operator to the
    // first one must not count as a change of operator.
    const auto shown = leadPage();
    shown->setDraftText(QStringLiteral("Before the first load"));
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(shown->hasUpdateDraft()) << "the first load keeps the draft";

    shown->setDirty(true);
    shown->presentDirectory(pagePerson("Cleo", kPageCleoContact));
    ASSERT_TRUE(shown->directoryIdentity().has_value());
    // A copy of the loaded workspace that differs only in its actor, so nothing else can explain
    // the draft being dropped.
    TovelRelationshipWorkspace other = *store->data();
    other.access.actorId = QUuid::createUuid();
    EXPECT_FALSE(store->adoptWorkspace(other, false)); // the store lets the first operator's scope go
    EXPECT_TRUE(shown->hasUpdateDraft()) << "a workspace gone for a while is not another operator";
    // The second call adopts the other operator. Only now does the page compare the two and drop
    // the draft, the dirty flag and the open person.
    ASSERT_TRUE(store->adoptWorkspace(other, false));
    EXPECT_FALSE(shown->hasUpdateDraft());
    EXPECT_FALSE(shown->dirty());
    EXPECT_FALSE(shown->directoryTarget().has_value());

    store->reset(); // the stand-in's operator again
    ASSERT_TRUE(loaded());
    shown->setDraftText(QStringLiteral("Typed again"));
    shown->setDirty(true);
    // Unlike a change of operator, losing read access clears the draft but not the dirty flag, so
    // the two cases are checked apart.
    data->canRead = false; // the stand-in answers 42501
    EXPECT_FALSE(refresh());
    ASSERT_EQ(store->phase(), EditorialLoad::denied);
    EXPECT_FALSE(shown->hasUpdateDraft());
    EXPECT_TRUE(shown->dirty()) << "a lost access leaves the editors' flag";
}

TEST_F(RelationshipPageTest, TheSubPageSheetShowsWhatThePageNames)
{
    data->events = {pageEvent(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000721"), "team_note",
                              {{"opportunity_id", kStateLead}, {"relationship_id", kStateRelationship}})};
    // A brand relationship without an identity, and below it an opportunity that belongs to it, so
    // that one page has a relationship but no brand to show.
    data->relationships.append({{"id", QStringLiteral("0a1b2c3d-0000-4000-8000-000000000722")}, {"kind", "brand"},
                                {"archived", false}, {"classification", ""}, {"revision", 1}});
    data->opportunities.append(pageLead(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000723"),
                                        QStringLiteral("0a1b2c3d-0000-4000-8000-000000000722"), "Unbranded"));
    ASSERT_TRUE(loaded());
    const auto brandLead = leadPage();
    const auto talentLead = page(RelationshipPageEntry::opportunity(QUuid(kPageTalentLead)));
    const auto noBrand = page(RelationshipPageEntry::opportunity(QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000723"))));
    struct Case
    {
        const char *name;
        // A reference, because rows share the three pages built above. Each row therefore has to
        // return its page to the history before the next one uses it.
        RelationshipPageState &page;
        Page shown;
        Content content;
    };
    const Case cases[] = {
        {"an entry of the workspace", *brandLead, Page::event(QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000721"))),
         Content::entryDetail},
        {"an entry no longer there", *brandLead, Page::event(QUuid::createUuid()), Content::none},
        {"a brand's representative", *brandLead, Page::representative(), Content::representativeBrand},
        {"a brand relationship without a brand", *noBrand, Page::representative(), Content::none},
        {"a talent who is a Directory contact", *talentLead, Page::representative(), Content::representativeLink},
        {"the update form", *brandLead, Page::update(), Content::update},
        {"Story work", *talentLead, Page::storyAction(LeadStoryAction::link), Content::storyAction},
    };
    for (const Case &c : cases) {
        c.page.navigate(c.shown, false);
        // A sub-page counts as presented even when its content is none, as with an entry that is
        // no longer there.
        EXPECT_TRUE(c.page.isSubPagePresented()) << c.name;
        EXPECT_EQ(c.page.subPageContent(), c.content) << c.name;
        c.page.dismissSubPage();
        EXPECT_EQ(c.page.page().kind, Page::Kind::history) << c.name;
    }

    // A talent known only by a typed name gets the association editor.
    data->relationships[1].insert(QStringLiteral("identity"),
                                  QJsonObject{{"state", "available"}, {"kind", "manual"}, {"name", "Cleo"}});
    // The talent's page was built before this change and picks up the new identity from the
    // refreshed store.
    ASSERT_TRUE(refresh());
    talentLead->navigate(Page::representative(), false);
    EXPECT_EQ(talentLead->subPageContent(), Content::representativeTalent);
    EXPECT_TRUE(talentLead->addToDirectoryShown());

    // A dirty form holds the sheet; leaving through the form's own close clears it first.
    talentLead->setDirty(true);
    EXPECT_FALSE(talentLead->framedSubPageDismissable());
    // A dirty page holds goBack(), but this call goes through because it clears the flag before
    // stepping back.
    talentLead->dismissSubPage();
    EXPECT_EQ(talentLead->page().kind, Page::Kind::history);
    EXPECT_FALSE(talentLead->dirty());
}

TEST_F(RelationshipPageTest, ASavedRepresentativeRefreshesTheContactsAndGoesBack)
{
    ASSERT_TRUE(loaded());
    const auto shown = page(RelationshipPageEntry::opportunity(QUuid(kPageTalentLead)));
    shown->navigate(Page::representative(), false);
    // Counted after the load and the navigation, so the one extra read at the end belongs to
    // representativeSaved().
    const qsizetype reads = standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kReadProcedure)).size();
    await(shown->representativeSaved(), kBackendFinishes);
    EXPECT_EQ(shown->contactRefresh(), 1);
    EXPECT_EQ(shown->page().kind, Page::Kind::history);
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kReadProcedure)).size(), reads + 1);
}

// Opening the contact reads the store first and then compares the person it was asked for with the
// one now on the relationship. Only a match leaves the sub-page and opens the Directory.
TEST_F(RelationshipPageTest, TheContactOpensInTheDirectoryOnlyWhileItIsTheSamePerson)
{
    ASSERT_TRUE(loaded());
    const auto shown = page(RelationshipPageEntry::opportunity(QUuid(kPageTalentLead)));
    shown->navigate(Page::talentContact(), false);
    const std::optional<EditorialIdentity> contact = shown->relationshipContact();
    ASSERT_TRUE(contact.has_value());
    EXPECT_EQ(shown->subPageContent(), Content::talentContact);

    // The person changes while the store reads: nothing opens.
    standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kReadProcedure));
    shown->openContactInDirectory(contact);
    ASSERT_TRUE(standIn.waitForSuspended());
    data->relationships[1].insert(QStringLiteral("identity"),
                                  QJsonObject{{"state", "available"}, {"kind", "directory"},
                                              {"contact_id", QStringLiteral("0a1b2c3d-0000-4000-8000-000000000731")},
                                              {"name", "Someone else"}, {"in_directory", true}});
    standIn.releaseSuspended();
    ASSERT_TRUE(idle());
    // The page has to show the new person before the checks below can prove that the old request
    // opened nothing.
    ASSERT_TRUE(waitUntil([&] { return shown->relationshipContact()->name == QLatin1String("Someone else"); }));
    EXPECT_EQ(shown->page().kind, Page::Kind::talentContact);
    EXPECT_FALSE(shown->directoryTarget().has_value());

    // Taken again from the page, so this time the person asked for and the person read are the
    // same.
    const std::optional<EditorialIdentity> fresh = shown->relationshipContact();
    shown->openContactInDirectory(fresh);
    ASSERT_TRUE(waitUntil([&] { return shown->directoryTarget().has_value(); }, kBackendFinishes));
    EXPECT_EQ(shown->page().kind, Page::Kind::history);
    EXPECT_EQ(shown->directoryIdentity()->name, QStringLiteral("Someone else"));
    shown->handleExitCommand();
    EXPECT_EQ(closed, 0) << "Escape leaves the Directory sheet to itself";
}

// The desk is asked once, and only if editorial reading is allowed and it has not loaded its
// Stories. The failed desk in the last row is left alone because reading is not allowed there.
TEST_F(RelationshipPageTest, TheFirstLoadReadsTheStoreAndAsksTheDeskForStories)
{
    struct Case
    {
        const char *name;
        EditorialLoad deskPhase;
        bool editorialCanRead;
        int reads;
    };
    const Case cases[] = {
        {"the desk has no Stories yet", EditorialLoad::idle, true, 1},
        {"the desk has them", EditorialLoad::loaded, true, 0},
        {"no editorial reading", EditorialLoad::failed, false, 0},
    };
    for (const Case &c : cases) {
        // Back to a store that has not loaded, so appear() does a first load in every row.
        store->reset();
        desk.reads = 0;
        desk.phase = c.deskPhase;
        data->editorialCanRead = c.editorialCanRead;
        const auto shown = leadPage();
        await(shown->appear(), kBackendFinishes);
        EXPECT_EQ(store->phase(), EditorialLoad::loaded) << c.name;
        EXPECT_EQ(desk.reads, c.reads) << c.name;
    }
}

TEST_F(RelationshipPageTest, TheComposerPostsTrimmedTextOfAtMost3000Characters)
{
    ASSERT_TRUE(loaded());
    const auto shown = page(RelationshipPageEntry::brand(QUuid(kStateBrand)));
    ASSERT_TRUE(shown->composerEnabled());
    // One visible character made of two code units, an e and a combining accent. 3000 of them are
    // 6000 units and still post, which shows that the limit counts characters and not
    // QString::size().
    const QString accent = QStringLiteral("e\u0301");
    struct Case
    {
        const char *name;
        QString text;
        bool posts;
    };
    // Trimming comes before counting: 3000 characters with spaces and a line break around them
    // still post, 3001 do not.
    const Case cases[] = {
        {"white space only", QStringLiteral(" \n\t "), false},
        {"3000 characters", accent.repeated(3000), true},
        {"3000 characters between spaces", QStringLiteral("  ") + accent.repeated(3000) + QStringLiteral("\n"), true},
        {"3001 characters", accent.repeated(3001), false},
    };
    for (const Case &c : cases) {
        shown->setDraftText(c.text);
        // Holds for white space as well: text can be a draft worth guarding and still be nothing
        // that can be posted.
        EXPECT_TRUE(shown->hasUpdateDraft()) << c.name;
        EXPECT_EQ(shown->canPostUpdate(), c.posts) << c.name;
    }
    shown->navigate(std::nullopt, true);
    EXPECT_TRUE(shown->pendingClose()) << "a draft of spaces holds the close too";

    data->relationships.first().insert(QStringLiteral("archived"), true);
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(shown->composerEnabled());
    // The archive is undone first, so the second refusal can come only from the missing right to
    // write.
    data->relationships.first().insert(QStringLiteral("archived"), false);
    data->editorialCanWrite = false;
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(shown->composerEnabled());
    shown->submitGeneralUpdate();
    EXPECT_TRUE(shown->hasUpdateDraft()) << "nothing sent, nothing cleared";
}

} // namespace
} // namespace orvo::test
