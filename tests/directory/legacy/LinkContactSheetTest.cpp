#include "LegacyPageTestSupport.h"

#include "directory/views/linking/LinkContactSheet.h"
#include "workspace/WriteOutcome.h"

#include <QLineEdit>

namespace orvo::test {
namespace {

using Results = LinkContactSheet::Results;

class LinkContactSheetTest : public LegacyPageTest
{
protected:
    void TearDown() override
    {
        // The sheet was built on *store and its callback captures this fixture, so it must not
        // outlive either.
        sheet.reset();
        LegacyPageTest::TearDown();
    }

    // Finds only contacts the store has already read, so refreshBook() has to run after
    // addContact().
    LegacyContact contactOf(const QUuid &id)
    {
        for (const LegacyContact &contact : store->legacyContacts()) {
            if (contact.id == id)
                return contact;
        }
        // This fails the test without stopping it; the caller then goes on with a default contact.
        ADD_FAILURE() << "no such contact";
        return {};
    }

    LinkContactSheet &open(const QUuid &id)
    {
        // Starts at zero for each opened sheet, so a count of 1 means that this sheet asked to be
        // closed exactly once.
        dismissed = 0;
        sheet = std::make_unique<LinkContactSheet>(*store, contactOf(id), nullptr, [this] { ++dismissed; });
        sheet->show();
        return *sheet;
    }

    QStringList matchNames(const QUuid &contactId)
    {
        QStringList names;
        for (const MemberMatch &match : store->matchResults(contactId))
            names.append(match.displayName);
        return names;
    }

    std::unique_ptr<LinkContactSheet> sheet;
    int dismissed = 0;
};

TEST_F(LinkContactSheetTest, SearchesTheContactsAddressAndKeepsOnlyTheLatestAnswer)
{
    addMember(QStringLiteral("Ana Lens"), QStringLiteral("ana@lens.example"), QStringLiteral("confirmed"));
    addMember(QStringLiteral("Bo Park"), QStringLiteral("bo@park.example"), std::nullopt);
    const QUuid id = addContact(QStringLiteral("Ana L."), QStringLiteral("ana@lens.example"));
    refreshBook();

    // The contact's own address is searched at once; loading until it answers.
    standIn.suspendNext(QStringLiteral("orvo_tovel_find_member_matches"));
    // The hold is set before the sheet opens because opening starts the search; set afterwards, it
    // could miss that call.
    LinkContactSheet &link = open(id);
    EXPECT_EQ(link.searchField()->text(), QStringLiteral("ana@lens.example"));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_EQ(link.results(), Results::loading);

    // A second search overtakes the first: the first's late answer is dropped.
    link.setSearchEmail(QStringLiteral("bo@park.example"));
    // Only the first call is held, so this one is answered while the first still waits, which puts
    // the answers in the wrong order on purpose.
    link.searchButton()->click();
    ASSERT_TRUE(waitUntil([this, id] { return matchNames(id) == QStringList{QStringLiteral("Bo Park")}; }, kStandInFinishes));
    standIn.releaseSuspended();
    waitUntil([this] { return standIn.suspendedRequests().isEmpty(); }, kStandInFinishes);
    // The pause gives the late answer time to reach the store. Without it the next check could
    // pass merely because the answer had not been handled yet.
    pauseFor(std::chrono::milliseconds(300));
    EXPECT_EQ(matchNames(id), QStringList{QStringLiteral("Bo Park")});
    EXPECT_EQ(link.results(), Results::list);

    // Nobody for the typed address: the empty state.
    link.setSearchEmail(QStringLiteral("nobody@nowhere.example"));
    link.search();
    ASSERT_TRUE(waitUntil([&] { return link.results() == Results::empty; }, kStandInFinishes));
    // Spaces only: no server call, the empty state because the field holds text.
    const qsizetype calls = callCount("orvo_tovel_find_member_matches");
    link.setSearchEmail(QStringLiteral("   "));
    link.search();
    // Comparing the count only after loading has ended gives a wrongly sent call the chance to
    // show up in it.
    ASSERT_TRUE(waitUntil([&] { return !store->matchLoading(id); }, kStandInFinishes));
    EXPECT_EQ(callCount("orvo_tovel_find_member_matches"), calls);
    EXPECT_EQ(link.results(), Results::empty);
}

TEST_F(LinkContactSheetTest, ChoosingLinkingAndFailing)
{
    const QString ana = addMember(QStringLiteral("Ana Lens"), QStringLiteral("ana@lens.example"), QStringLiteral("confirmed"));
    const QUuid id = addContact(QStringLiteral("Ana L."), QStringLiteral("ana@lens.example"));
    refreshBook();
    LinkContactSheet &link = open(id);
    // The list state alone does not prove that there are matches: a sheet with nothing searched
    // also reports it. Both conditions are needed before looking for a row.
    ASSERT_TRUE(waitUntil([&] { return link.results() == Results::list && !store->matchResults(id).isEmpty(); },
                          kStandInFinishes));
    EXPECT_FALSE(link.backButton()->isVisible());
    EXPECT_FALSE(link.linkButton()->isVisible());
    auto *row = link.findChild<QAbstractButton *>(QStringLiteral("matchRow"));
    ASSERT_TRUE(row);
    row->click();
    // Checked without waiting, so the click itself has to move the sheet to the confirm step.
    EXPECT_TRUE(link.confirmStep());
    ASSERT_TRUE(link.chosenMatch());
    EXPECT_TRUE(link.backButton()->isVisible());
    EXPECT_TRUE(link.linkButton()->isVisible());

    // BACK returns to the same list with nothing chosen.
    link.backButton()->click();
    EXPECT_FALSE(link.confirmStep());
    EXPECT_FALSE(link.selectedMatchId());
    // The row is looked up again instead of using the earlier pointer, as the list may have been
    // built anew.
    ASSERT_TRUE(link.findChild<QAbstractButton *>(QStringLiteral("matchRow")));

    // A refused link keeps the step and shows why; a retry clears the message first.
    link.choose(QUuid::fromString(ana));
    standIn.fail(QStringLiteral("orvo_tovel_link_legacy_to_member"), QStringLiteral("P0001"), QStringLiteral("link_refused"));
    link.linkButton()->click();
    // Both checks run before any event is processed: the sheet must count as linking, with its
    // button off, from the click on, so that a second click cannot send a second request.
    EXPECT_TRUE(link.linking());
    EXPECT_FALSE(link.linkButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !link.linking(); }, kStandInFinishes));
    ASSERT_TRUE(link.errorMessage());
    // The server's text was "link_refused"; the user sees the fixed message instead.
    EXPECT_EQ(*link.errorMessage(), QString::fromUtf8(WriteOutcome::kNotSavedText)) << "never the server's word";
    EXPECT_TRUE(link.confirmStep());
    EXPECT_TRUE(link.findChild<QLabel *>(QStringLiteral("linkError")));
    EXPECT_TRUE(link.linkButton()->isEnabled());
    EXPECT_EQ(dismissed, 0);

    // Allowed: linked, the sheet closes, the Directory shows the linked record.
    localbackend::DirectoryStandIn::install(standIn.backend(), directory);
    link.linkButton()->click();
    // Read before the answer can arrive, so the old message has to go when the retry starts, not
    // when it succeeds.
    EXPECT_FALSE(link.errorMessage());
    ASSERT_TRUE(waitUntil([this] { return dismissed == 1; }, kStandInFinishes));
    ASSERT_TRUE(store->selection());
    EXPECT_EQ(store->selection()->kind, DirectorySelection::Kind::linkedContact);
    // One refused call and one allowed call; a third would mean that a click had sent more than
    // one request.
    EXPECT_EQ(callCount("orvo_tovel_link_legacy_to_member"), 2);
}

// The sheet shows only matches searched for its own contact: opened for a
// contact without an address it offers none of the previous contact's, and a
// search that failed says so rather than "no members".
TEST_F(LinkContactSheetTest, MatchesBelongToTheContactTheyWereSearchedFor)
{
    addMember(QStringLiteral("Ana Lens"), QStringLiteral("ana@lens.example"), QStringLiteral("confirmed"));
    const QUuid ana = addContact(QStringLiteral("Ana L."), QStringLiteral("ana@lens.example"));
    const QUuid bare = addContact(QStringLiteral("No Address"), std::nullopt);
    refreshBook();
    open(ana);
    // Ana's match has to be in the store before her sheet goes, or there would be nothing for the
    // next sheet to show by mistake.
    ASSERT_TRUE(waitUntil([&] { return !store->matchLoading(ana) && !store->matchResults(ana).isEmpty(); },
                          kStandInFinishes));
    sheet.reset();

    LinkContactSheet &other = open(bare);
    // With no address and no text to search for, the state is list although there are no matches;
    // the empty state is kept for a field that holds text.
    EXPECT_EQ(other.results(), Results::list);
    EXPECT_TRUE(store->matchResults(bare).isEmpty());
    EXPECT_FALSE(other.findChild<QAbstractButton *>(QStringLiteral("matchRow"))) << "Ana's match is not this contact's";

    // The search fails: it says so, and a search that works replaces it.
    standIn.fail(QStringLiteral("orvo_tovel_find_member_matches"), QStringLiteral("XX000"), QStringLiteral("boom"));
    other.setSearchEmail(QStringLiteral("ana@lens.example"));
    other.search();
    ASSERT_TRUE(waitUntil([&] { return other.results() == Results::failed; }, kStandInFinishes));
    const auto *failed = other.findChild<QLabel *>(QStringLiteral("searchFailed"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), QString::fromLatin1(DirectoryState::kMemberSearchFailedText));
    // A failure must not look like an answer of "nobody", so the two labels may not appear
    // together.
    EXPECT_FALSE(other.findChild<QLabel *>(QStringLiteral("emptyText")));

    // Installing the Directory again replaces the forced failure with its normal answers. The
    // typed address is still in the field, so the same search now finds Ana.
    localbackend::DirectoryStandIn::install(standIn.backend(), directory);
    other.search();
    ASSERT_TRUE(waitUntil([&] { return other.results() == Results::list; }, kStandInFinishes));
    EXPECT_TRUE(other.findChild<QAbstractButton *>(QStringLiteral("matchRow")));
    EXPECT_FALSE(other.findChild<QLabel *>(QStringLiteral("searchFailed")));
}

TEST_F(LinkContactSheetTest, AnAlreadyLinkedMemberCannotBeChosen)
{
    const QString ana = addMember(QStringLiteral("Ana Lens"), QStringLiteral("ana@lens.example"), QStringLiteral("confirmed"));
    // addMember() returns the id in lower case and the contact stores it in upper case, so the
    // link is recognised only if the two are compared regardless of case.
    addContact(QStringLiteral("Ana (linked)"), std::nullopt, {{QStringLiteral("orvo_member_id"), ana.toUpper()}});
    const QUuid id = addContact(QStringLiteral("Ana L."), QStringLiteral("ana@lens.example"));
    refreshBook();
    LinkContactSheet &link = open(id);
    ASSERT_TRUE(waitUntil([&] { return !store->matchLoading(id) && !store->matchResults(id).isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(store->matchResults(id).first().alreadyLinked);
    auto *row = link.findChild<QAbstractButton *>(QStringLiteral("matchRow"));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isEnabled());
    EXPECT_TRUE(link.findChild<QLabel *>(QStringLiteral("alreadyLinked")));
    // Calling choose() directly goes round the disabled row, so the sheet itself has to refuse the
    // member.
    link.choose(QUuid::fromString(ana));
    EXPECT_FALSE(link.confirmStep());
}

TEST_F(LinkContactSheetTest, Screenshots)
{
    const QString ana = addMember(QStringLiteral("Ana Lens"), QStringLiteral("ana@lens.example"), QStringLiteral("direct"));
    const QUuid id = addContact(QStringLiteral("Ana L."), QStringLiteral("ana@lens.example"));
    refreshBook();
    LinkContactSheet &link = open(id);
    ASSERT_TRUE(waitUntil([&] { return !store->matchLoading(id) && !store->matchResults(id).isEmpty(); }, kStandInFinishes));
    for (const char *mode : {"dark", "light"}) {
        // The theme object lives for one pass of the loop, so both pictures of a pass are taken
        // under the same mode.
        DirectoryThemeScope theme(QString::fromLatin1(mode));
        // The second pass starts on the confirm step left by the first, so the sheet has to go
        // back before the search picture is taken.
        link.back();
        // Lets pending layout and paint events run, so the picture shows the step just entered.
        QApplication::processEvents();
        EXPECT_TRUE(saveDirectoryScreenshot(link, QStringLiteral("link-sheet-search-%1").arg(QLatin1String(mode))));
        link.choose(store->matchResults(id).first().memberId);
        QApplication::processEvents();
        EXPECT_TRUE(saveDirectoryScreenshot(link, QStringLiteral("link-sheet-confirm-%1").arg(QLatin1String(mode))));
    }
    Q_UNUSED(ana);
}

} // namespace
} // namespace orvo::test
