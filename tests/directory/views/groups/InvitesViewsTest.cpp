#include "GroupsViewsTestSupport.h"

#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/groups/InviteDetailView.h"
#include "directory/views/groups/InviteRules.h"
#include "directory/views/groups/InviteTable.h"
#include "directory/views/groups/InvitesView.h"
#include "directory/views/groups/IssueInviteSheet.h"
#include "localbackend/Fault.h"
#include "localbackend/functions/FunctionsService.h"
#include "support/GroundClicks.h"
#include "support/ScreenRefresh.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace orvo::test {
namespace {

// A pending invite that expires in 2099. The change runs last and may overwrite any field, so each
// case names only what makes it different.
MemberInvite invite(std::function<void(MemberInvite &)> change = {})
{
    MemberInvite row;
    row.inviteId = QStringLiteral("i1");
    row.email = QStringLiteral("ana@x.test");
    row.deliveryStatus = QStringLiteral("pending");
    row.createdAt = QStringLiteral("2026-01-01T10:00:00Z");
    row.expiresAt = QStringLiteral("2099-01-15T10:00:00.000Z");
    if (change)
        change(row);
    return row;
}

// The status is the first that applies of claimed, revoked, expired, failed, sent and pending. An
// invite both claimed and revoked is "claimed"; one with a failed delivery that has also expired
// is "expired".
TEST(InviteRulesTest, StatusBadgeNamesAndDates)
{
    const QString at = QStringLiteral("2026-01-02T00:00:00Z");
    const struct
    {
        const char *what;
        MemberInvite row;
        const char *status;
    } cases[] = {
        {"claimed wins over revoked", invite([&](MemberInvite &r) { r.claimedAt = at; r.revokedAt = at; }), "claimed"},
        {"revoked", invite([&](MemberInvite &r) { r.revokedAt = at; }), "revoked"},
        {"expired wins over a failed delivery",
         invite([](MemberInvite &r) { r.isExpired = true; r.deliveryStatus = QStringLiteral("failed"); }), "expired"},
        {"failed wins over delivered",
         invite([&](MemberInvite &r) { r.deliveryStatus = QStringLiteral("failed"); r.deliveredAt = at; }), "failed"},
        {"FAILED is not failed", invite([](MemberInvite &r) { r.deliveryStatus = QStringLiteral("FAILED"); }), "pending"},
        {"delivered", invite([&](MemberInvite &r) { r.deliveredAt = at; }), "sent"},
        {"nothing yet", invite(), "pending"},
        // Time passes over an invite read before it expired, the flag as it was read.
        {"past its expiry, the flag not set",
         invite([&](MemberInvite &r) { r.expiresAt = QStringLiteral("2020-01-01T00:00:00Z"); r.deliveredAt = at; }), "expired"},
        {"an expiry that does not read is no expiry", invite([](MemberInvite &r) { r.expiresAt = QStringLiteral("soon"); }),
         "pending"},
        {"claimed after its expiry", invite([&](MemberInvite &r) { r.expiresAt = QStringLiteral("2020-01-01T00:00:00Z"); r.claimedAt = at; }),
         "claimed"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(inviteDisplayStatus(c.row), QString::fromLatin1(c.status)) << c.what;

    EXPECT_EQ(inviteBadgeText(QStringLiteral("pending")), QStringLiteral("Pending"));
    // A status without wording of its own is shown with each word capitalised, whatever case it
    // came in.
    EXPECT_EQ(inviteBadgeText(QStringLiteral("on HOLD")), QStringLiteral("On Hold"));
    EXPECT_EQ(inviteRowName(invite()), QStringLiteral("Unnamed invitation"));
    // A name that is present but empty counts as no name, just like an absent one.
    EXPECT_EQ(inviteRowName(invite([](MemberInvite &r) { r.fullName = QString(); })), QStringLiteral("Unnamed invitation"));
    EXPECT_EQ(inviteRowName(invite([](MemberInvite &r) { r.fullName = QStringLiteral("Ana Ruiz"); })),
              QStringLiteral("ANA RUIZ"));
    // With an empty name the confirmation falls back to the address, so the operator still sees
    // which invite is meant.
    EXPECT_EQ(inviteConfirmName(invite([](MemberInvite &r) { r.fullName = QString(); })), QStringLiteral("ana@x.test"));

    // Text that does not read as a date is shown as it came.
    EXPECT_EQ(formattedInviteDate(QStringLiteral("next tuesday")), QStringLiteral("next tuesday"));
    // Only says that the date was reformatted, without fixing the format. The next check shows
    // that fractional seconds make no difference to the result.
    EXPECT_NE(formattedInviteDate(QStringLiteral("2026-01-15T10:00:00Z")), QStringLiteral("2026-01-15T10:00:00Z"));
    EXPECT_EQ(formattedInviteDate(QStringLiteral("2026-01-15T10:00:00Z")),
              formattedInviteDate(QStringLiteral("2026-01-15T10:00:00.000Z")));
}

// The table narrower than its whole width: the columns give way from SENT to
// EMAIL, never overlap, and STATUS keeps its 108 points 16 in from the edge.
TEST(InviteRulesTest, TheColumnsGiveWaySoThatStatusStaysInView)
{
    // The widths sit on both sides of each step. From 748 down to 654 EMAIL shrinks point for
    // point from 244 to 150; at 653 SENT goes and EMAIL is back at 244. It shrinks to 150 again at
    // 542, at 541 EXPIRES goes, and at 429 EMAIL itself goes.
    const struct
    {
        int width;
        bool email, sent, expires;
        int emailWidth;
    } cases[] = {
        {1400, true, true, true, 244}, {880, true, true, true, 244},   {748, true, true, true, 244},
        {747, true, true, true, 243},  {700, true, true, true, 196},   {654, true, true, true, 150},
        {653, true, false, true, 244}, {600, true, false, true, 208},  {542, true, false, true, 150},
        {541, true, false, false, 244}, {450, true, false, false, 170}, {430, true, false, false, 150},
        {429, false, false, false, 0}, {280, false, false, false, 0},  {120, false, false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const InviteColumns columns = inviteColumns(c.width);
        // Below kInviteTableMinimum the columns stop following the width and are laid out for the
        // minimum. At 748 the end is 732 and STATUS starts at 624.
        EXPECT_EQ(columns.end, std::max(c.width, kInviteTableMinimum) - 16);
        EXPECT_EQ(columns.end - columns.status, 108);
        EXPECT_EQ(columns.showsEmail, c.email);
        EXPECT_EQ(columns.showsSent, c.sent);
        EXPECT_EQ(columns.showsExpires, c.expires);
        // The zeros in the table stand for a hidden column, whose width is not checked.
        if (c.email)
            EXPECT_EQ(columns.emailWidth, c.emailWidth);
        // Left to right without overlap; NAME at least its narrowest.
        EXPECT_EQ(columns.name, 16);
        EXPECT_GE(columns.email - columns.name, kInviteNameNarrowest);
        // Equal positions are allowed, so a hidden column may share its place with the next one.
        EXPECT_LE(columns.email, columns.sent);
        EXPECT_LE(columns.sent, columns.expires);
        EXPECT_LE(columns.expires, columns.status);
    }
}

TEST(InviteRulesTest, SendRuleCandidatesAndCaptions)
{
    // The address is trimmed and needs an @ and a dot, but the dot may stand before the @: "a.b@c"
    // passes while "a@b" does not. A name of spaces alone counts as empty.
    const struct
    {
        const char *email;
        const char *name;
        bool allowed;
    } sends[] = {
        {"a@b", "Ana", false},      {"a.b@c", "Ana", true}, {"  ana@x.test\n", "Ana", true},
        {"ana@x.test", "   ", false}, {"ana.x.test", "Ana", false},
    };
    for (const auto &c : sends)
        EXPECT_EQ(inviteSendAllowed(QString::fromLatin1(c.email), QString::fromLatin1(c.name)), c.allowed) << c.email;

    // One contact that can be invited and three that cannot, each for a single reason: linked
    // already, archived, or without an address. Every count of 1 below is therefore Lee North.
    LegacyContact open = directoryViewsLegacy(QStringLiteral("Lee North"), std::nullopt, QStringLiteral("lee@x.test"));
    LegacyContact linked = directoryViewsLegacy(QStringLiteral("Lin"), QUuid::createUuid(), QStringLiteral("lin@x.test"));
    LegacyContact archived = directoryViewsLegacy(QStringLiteral("Arc"), std::nullopt, QStringLiteral("arc@x.test"));
    archived.archivedAt = QStringLiteral("2026-01-01T00:00:00Z");
    LegacyContact noMail = directoryViewsLegacy(QStringLiteral("Nomail"), std::nullopt, QString());
    const QList<LegacyContact> all{open, linked, archived, noMail};
    // An empty search hides nobody who can be invited.
    EXPECT_EQ(inviteCandidates(all, QString()).size(), 1);
    EXPECT_EQ(inviteCandidates(all, QStringLiteral("NORTH")).size(), 1);
    EXPECT_EQ(inviteCandidates(all, QStringLiteral("X.TEST")).size(), 1) << "the address matches too";
    EXPECT_EQ(inviteCandidates(all, QStringLiteral(" ")).size(), 1) << "a space matches names with a space";
    EXPECT_EQ(inviteCandidates(all, QStringLiteral("zz")).size(), 0);

    // With nothing picked the button says what to do instead of giving a count; one and many are
    // worded separately.
    EXPECT_EQ(inviteBatchSendCaption(0), QStringLiteral("[ SELECT CONTACTS ]"));
    EXPECT_EQ(inviteBatchSendCaption(1), QStringLiteral("[ SEND 1 INVITATION ]"));
    EXPECT_EQ(inviteBatchSendCaption(2), QStringLiteral("[ SEND 2 INVITATIONS ]"));
    EXPECT_EQ(inviteBatchProgressCaption(1), QStringLiteral("SENDING 1 INVITATION..."));
    EXPECT_EQ(inviteBatchProgressCaption(2), QStringLiteral("SENDING 2 INVITATIONS..."));
}


// Takes one page from empty to filled, then through its menus and arrow keys, and ends with a
// read-only page over the same store.
TEST_F(InvitesViewsTest, TheListMenusAndKeyboard)
{
    // Built before there are rows. The same page has to turn from empty to list when the store
    // loads, without being built again.
    InvitesView page(*store, TenantContext{});
    page.setSearchDelay(0);
    loadInvites();
    EXPECT_EQ(page.content(), InvitesView::Content::empty);

    addInvite(QStringLiteral("i1"), QStringLiteral("ana@x.test"), QStringLiteral("Ana Ruiz"));
    addInvite(QStringLiteral("i2"), QStringLiteral("bo@x.test"), std::nullopt,
              {{QStringLiteral("claimed_at"), QStringLiteral("2026-01-03T00:00:00Z")}});
    loadInvites();
    ASSERT_EQ(page.content(), InvitesView::Content::list);
    ASSERT_EQ(page.rows().size(), 2);

    QObject owner;
    // The pending invite can be resent, revoked or deleted. The claimed one below can only be
    // deleted, and its menu keeps the separator in front.
    EXPECT_EQ(actionTexts(page.rowMenuActions(page.rows()[0]->invite(), &owner)),
              (QStringList{"Resend Invite", "Revoke Invite", "--", "Delete Invite"}));
    EXPECT_EQ(actionTexts(page.rowMenuActions(page.rows()[1]->invite(), &owner)), (QStringList{"--", "Delete Invite"}));

    page.show();
    QTest::keyClick(&page, Qt::Key_Up);
    EXPECT_EQ(store->selection()->inviteId, QStringLiteral("i2")) << "up with nothing selected picks the last";
    QTest::keyClick(&page, Qt::Key_Down);
    EXPECT_EQ(store->selection()->inviteId, QStringLiteral("i2")) << "no wrap";
    QTest::keyClick(&page, Qt::Key_Up);
    EXPECT_EQ(store->selection()->inviteId, QStringLiteral("i1"));
    EXPECT_TRUE(page.rows()[0]->isSelected());
    saveBoth(page, QStringLiteral("invites-list"));

    TenantContext readOnly;
    readOnly.isReadOnly = true;
    InvitesView locked(*store, readOnly);
    // Under a read-only tenant, whatever the menu offers besides separators must be disabled.
    for (QAction *action : locked.rowMenuActions(page.rows()[0]->invite(), &owner))
        EXPECT_TRUE(action->isSeparator() || !action->isEnabled()) << action->text().toStdString();
}

// A row of the refresh table: the search typed with a selection in it, an
// invite selected and the table scrolled both ways away from it, through a
// read that changes nothing, another invite's new name and the operator's own
// resend of the selected invite.
TEST_F(InvitesViewsTest, TheListIsARowOfTheRefreshTable)
{
    for (int n = 0; n < 30; ++n)
        addInvite(QStringLiteral("i%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("guest%1@x.test").arg(n),
                  QStringLiteral("Guest %1").arg(n, 2, 10, QLatin1Char('0')));
    loadInvites();
    std::unique_ptr<InvitesView> page;
    // Looks the row up by id each time instead of keeping a pointer, which a refresh that rebuilds
    // the rows would leave dangling. Null when the invite is not shown.
    const auto row = [&](const QString &id) -> InviteRowView * {
        for (InviteRowView *shown : page->rows())
            if (shown->invite().inviteId == id)
                return shown;
        return nullptr;
    };
    runScreenRefreshRow({
        "Invites list",
        [&]() -> QWidget * {
            page = std::make_unique<InvitesView>(*store, TenantContext{});
            page->setSearchDelay(0);
            // Narrower than NAME and STATUS together: the table scrolls sideways too.
            page->resize(kInviteTableMinimum - 40, 420);
            page->show();
            QApplication::setActiveWindow(page.get());
            return page.get();
        },
        [&](QWidget &) {
            QTest::keyClicks(page->toolbar()->field(), "x.test");
            // Waits for the load as well as for the text, so the rows clicked next belong to the
            // finished search.
            EXPECT_TRUE(waitUntil([&] { return store->invitesSearch() == QLatin1String("x.test") && !store->invitesLoading(); },
                                  kStandInFinishes));
            EXPECT_EQ(page->rows().size(), 30);
            QTest::mouseClick(row(QStringLiteral("i20")), Qt::LeftButton);
            EXPECT_TRUE(row(QStringLiteral("i20")) && row(QStringLiteral("i20"))->isSelected()) << "an invite selected";
            // Comes after the click on the row, because that click moves the keys to the page; the
            // field must be the last thing touched.
            selectInLineEdit(*page->toolbar()->field(), 1, 3);
            auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("inviteTable"));
            // The scroll ranges are right only once the pending layout has run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the table scrolls";
            EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0) << "the table scrolls sideways";
            // Away from the selected invite, as the operator reads further up.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 3 + 7);
            scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum() / 2 + 1);
            return ScreenWork{page->toolbar()->field(), {}, scroll, {}};
        },
        [&] { loadInvites(); },
        [&] {
            for (QJsonObject &invite : directory->invites)
                if (invite.value(QStringLiteral("invite_id")) == QLatin1String("i03"))
                    invite.insert(QStringLiteral("full_name"), QStringLiteral("Guest 03 & Press"));
            loadInvites();
        },
        [&] { EXPECT_TRUE(await(store->resendInvite(QStringLiteral("i20")), kStandInFinishes)); },
        [&](QWidget &) {
            return row(QStringLiteral("i03")) && row(QStringLiteral("i03"))->invite().fullName == QLatin1String("Guest 03 & Press");
        },
        [&](QWidget &) {
            // The resend must have reached the row, and the row must still be selected after the
            // reload.
            return row(QStringLiteral("i20")) && row(QStringLiteral("i20"))->invite().resentAt.has_value()
                   && row(QStringLiteral("i20"))->isSelected();
        },
    });
}

TEST_F(InvitesViewsTest, ChipsFilterAndTheSearchReloadsOnceAfterTyping)
{
    addInvite(QStringLiteral("i1"), QStringLiteral("ana@x.test"), QStringLiteral("Ana Ruiz"));
    InvitesView page(*store, TenantContext{});
    page.setSearchDelay(50);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return store->hasLoadedInvites() && !store->invitesLoading(); }, kStandInFinishes));
    const QString list = QStringLiteral("orvo_console_list_member_invites");
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(list).size() >= 2; }, kStandInFinishes))
        << "the first visit loads at once and again after the pause";
    // Twice the search delay, so a load still waiting from the first visit is counted in the
    // number taken next and not blamed on the typing.
    QTest::qWait(100);
    const qsizetype before = standIn.callsOf(list).size();
    QTest::keyClicks(page.toolbar()->field(), "ana");
    // Checked without waiting: only the load is delayed, not the text in the store.
    ASSERT_EQ(store->invitesSearch(), QStringLiteral("ana"));
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(list).size() > before; }, kStandInFinishes));
    // Three times the delay gives a surplus load time to turn up. Counting as soon as the first
    // one arrives would miss it.
    QTest::qWait(150);
    EXPECT_EQ(standIn.callsOf(list).size(), before + 1) << "one load after the last keystroke";
    EXPECT_EQ(standIn.callsOf(list).last().value(QStringLiteral("p_q")).toString(), QStringLiteral("ana"));

    page.chips()[1]->click(); // Pending
    // The count is exact here, so a chip that loaded twice could be caught as well as one that did
    // not load.
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(list).size() == before + 2; }, kStandInFinishes));
    EXPECT_EQ(standIn.callsOf(list).last().value(QStringLiteral("p_status")).toString(), QStringLiteral("pending"));
    EXPECT_TRUE(page.chips()[1]->isSelected());
    page.chips()[0]->click(); // All
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(list).size() == before + 3; }, kStandInFinishes));
    EXPECT_FALSE(standIn.callsOf(list).last().contains(QStringLiteral("p_status"))) << "All sends no status";
}

// The search being typed keeps the keys while the status chips (which take
// no focus from a click) are clicked, All last so the pending invite shows
// again; a click on the table's ground still gives the table the keys, and a
// click on a row too, so the arrows step.
TEST_F(InvitesViewsTest, AClickOnAChipLeavesTheKeysInTheSearchAndTheGroundTakesThem)
{
    addInvite(QStringLiteral("i1"), QStringLiteral("ana@x.test"), QStringLiteral("Ana Ruiz"));
    loadInvites();
    InvitesView page(*store, TenantContext{});
    page.setSearchDelay(0);
    page.resize(900, 400);
    page.show();
    page.activateWindow();
    // A widget has keyboard focus only in an active window, so the focus checks below mean nothing
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    ASSERT_EQ(page.content(), InvitesView::Content::list);
    QLineEdit *search = page.toolbar()->field();
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("an"));
    ASSERT_TRUE(search->hasFocus());
    ASSERT_GT(page.chips().size(), 1);
    // Pins the order that the reversal relies on to click All last.
    ASSERT_EQ(page.chips().first()->objectName(), QStringLiteral("chipAll"));
    QList<DirectoryFilterChip *> lastToFirst = page.chips();
    std::reverse(lastToFirst.begin(), lastToFirst.end());
    for (auto *chip : lastToFirst) {
        QTest::mouseClick(chip, Qt::LeftButton);
        // Lets anything the click has queued run first, so a late change of focus is seen by the
        // check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(search->hasFocus()) << chip->objectName().toStdString() << " gave the keys to " << keysHolder();
    }
    EXPECT_EQ(search->text(), QStringLiteral("an"));
    // The chips set off loads, so the table has to settle before a bare spot or a row in it is
    // looked for.
    ASSERT_TRUE(waitUntil([&] { return !store->invitesLoading() && !page.rows().isEmpty(); }, kStandInFinishes));

    const std::optional<QPoint> ground = pageGroundPoint(page);
    ASSERT_TRUE(ground);
    QTest::mouseClick(&page, Qt::LeftButton, {}, *ground);
    EXPECT_TRUE(page.hasFocus()) << "a click on the table's ground gave the keys to " << keysHolder();
    // Gives the keys back to the search first. The page already holds them from the click on the
    // ground, and the row's click would otherwise prove nothing.
    search->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(page.rows().first(), Qt::LeftButton);
    EXPECT_TRUE(page.hasFocus()) << "a click on a row gave the keys to " << keysHolder();
}

// Goes through the delete twice, first turned down and then accepted, with a refused revoke in
// between. The single delete call counted at the end shows that turning it down sent nothing.
TEST_F(InvitesViewsTest, DeletingFromTheMenuAsksFirst)
{
    addInvite(QStringLiteral("i1"), QStringLiteral("ana@x.test"), QStringLiteral("Ana Ruiz"));
    loadInvites();
    QWidget host;
    // Owned by the host widget, which deletes it when the test ends.
    auto *page = new InvitesView(*store, TenantContext{}, &host);
    host.show();
    QObject owner;
    // Delete is the last entry of the menu. Triggering it opens the sheet and sends nothing yet.
    page->rowMenuActions(page->rows()[0]->invite(), &owner).last()->trigger();
    QDialog *dialog = shownDialog(page->deleteSheet());
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    // Without this turn the rejected dialog could still be around when the sheet is opened again
    // below.
    flushClosedSheets();
    EXPECT_EQ(callCount("orvo_console_delete_member_invite"), 0);
    EXPECT_EQ(directory->invites.size(), 1);

    standIn.fail(QStringLiteral("orvo_console_revoke_member_invite"), QStringLiteral("42501"), QStringLiteral("no"));
    // Entry 1 is Revoke for a pending invite. Its menu has no sheet to show an error on, so the
    // failure has to appear on the page.
    page->rowMenuActions(page->rows()[0]->invite(), &owner)[1]->trigger();
    ASSERT_TRUE(waitUntil([&] { return !page->actionFailureLine()->isHidden(); }, kStandInFinishes))
        << "a failed menu action is shown";

    page->rowMenuActions(page->rows()[0]->invite(), &owner).last()->trigger();
    shownDialog(page->deleteSheet())->accept();
    ASSERT_TRUE(waitUntil([&] { return directory->invites.isEmpty() && page->rows().isEmpty(); }, kStandInFinishes));
    EXPECT_EQ(callCount("orvo_console_delete_member_invite"), 1);
}

TEST_F(InvitesViewsTest, TheDetailShowsFactsAndResendFeedback)
{
    addInvite(QStringLiteral("i1"), QStringLiteral("ana@x.test"), QStringLiteral("Ana Ruiz"));
    addInvite(QStringLiteral("i2"), QStringLiteral("bo@x.test"), std::nullopt,
              {{QStringLiteral("claimed_at"), QStringLiteral("2026-01-03T00:00:00Z")},
               {QStringLiteral("claimed_member_name"), QStringLiteral("Bo Lind")}});
    // The page may be made before its invite is loaded. It reports the invite as not found and
    // finds it by itself once the store has it.
    InviteDetailView page(*store, QStringLiteral("i1"));
    EXPECT_FALSE(page.inviteFound()) << "not loaded yet";
    loadInvites();
    ASSERT_TRUE(page.inviteFound());
    page.resize(420, 560);
    page.show();
    EXPECT_EQ(page.factLabels(), (QStringList{"ISSUED", "EXPIRES"}));
    ASSERT_NE(page.resendButton(), nullptr);
    ASSERT_NE(page.revokeButton(), nullptr);
    saveBoth(page, QStringLiteral("invite-detail"));

    // Short enough to watch the success line go, and set before the resend that starts the hold.
    page.setFeedbackHold(std::chrono::milliseconds(200));
    page.resend();
    // Read straight after the call, with no event loop in between: the page must lock its other
    // buttons at once so that no second write can start beside this one.
    EXPECT_NE(page.resendProgress(), nullptr);
    EXPECT_FALSE(page.revokeButton()->isEnabled());
    EXPECT_FALSE(page.deleteButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return page.feedbackLine() != nullptr; }, kStandInFinishes));
    EXPECT_EQ(page.feedbackLine()->text(), QStringLiteral("Invitation resent"));
    ASSERT_TRUE(waitUntil([&] { return page.feedbackLine() == nullptr; }, std::chrono::seconds(2)))
        << "the line goes after its hold";

    standIn.fail(QStringLiteral("orvo_console_resend_member_invite"), QStringLiteral("42501"), QStringLiteral("no"));
    page.resend();
    ASSERT_TRUE(waitUntil([&] { return page.feedbackLine() != nullptr; }, kStandInFinishes));
    EXPECT_EQ(page.feedbackLine()->text(), QStringLiteral("Failed to resend"));
    // Longer than the 200 ms hold, so a failure line that was on the same timer would be gone by
    // now.
    QTest::qWait(300);
    ASSERT_NE(page.feedbackLine(), nullptr) << "a failure stays";

    // The same page object moves on to a claimed invite. The first invite's failure must not
    // follow it, the two claim facts appear, and the resend and revoke buttons go.
    page.setInviteId(QStringLiteral("i2"));
    EXPECT_EQ(page.feedbackLine(), nullptr) << "another invite starts afresh";
    EXPECT_EQ(page.factLabels(), (QStringList{"ISSUED", "EXPIRES", "CLAIMED", "CLAIMED BY"}));
    EXPECT_EQ(page.resendButton(), nullptr);
    EXPECT_EQ(page.revokeButton(), nullptr);

    // Selected in the store first, so that the delete has a selection to clear.
    selectInvite(QStringLiteral("i2"));
    page.deleteButton()->click();
    QDialog *dialog = shownDialog(page.deleteSheet());
    ASSERT_NE(dialog, nullptr);
    auto *note = page.deleteSheet()->content()->findChild<QLabel *>(QStringLiteral("note"));
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("They have already joined"))) << "worded for a claimed invite";
    dialog->accept();
    ASSERT_TRUE(waitUntil([&] { return !store->selection().has_value() && !page.inviteFound(); }, kStandInFinishes))
        << "the selection goes and the reloaded list no longer holds the invite";
}

// Sends the same typed text twice: once into a refusal, which must keep the sheet and its fields,
// and once with the obstacle removed.
TEST_F(InvitesViewsTest, TheIssueSheetSendsOneInvite)
{
    IssueInviteSheet sheet(*store);
    sheet.show();
    EXPECT_FALSE(sheet.sendButton()->isEnabled());
    sheet.emailField()->setText(QStringLiteral("a@b"));
    sheet.nameField()->setText(QStringLiteral("Ana Ruiz"));
    EXPECT_FALSE(sheet.sendButton()->isEnabled()) << "an address without a dot";
    // Surrounding blanks do not block sending. They stay in the field as typed and are taken off
    // only in the request, as the last checks show.
    sheet.emailField()->setText(QStringLiteral("  Ana.Ruiz@x.test \n"));
    EXPECT_TRUE(sheet.sendButton()->isEnabled());
    saveBoth(sheet, QStringLiteral("issue-invite-manual"));

    addInvite(QStringLiteral("i1"), QStringLiteral("Ana.Ruiz@x.test"), QStringLiteral("Ana"));
    bool closed = false;
    QObject::connect(&sheet, &IssueInviteSheet::finished, [&] { closed = true; });
    sheet.send();
    EXPECT_TRUE(sheet.isSending());
    ASSERT_TRUE(waitUntil([&] { return !sheet.isSending(); }, kStandInFinishes));
    EXPECT_FALSE(closed) << "a refused invite keeps the sheet open";
    EXPECT_FALSE(sheet.errorLine()->isHidden());
    EXPECT_EQ(sheet.emailField()->text(), QStringLiteral("  Ana.Ruiz@x.test \n"));

    // Takes the conflicting invite away, so nothing but the backend's state differs between the
    // two sends.
    directory->invites.clear();
    sheet.send();
    EXPECT_TRUE(sheet.errorLine()->isHidden()) << "the old text hides while sending";
    ASSERT_TRUE(waitUntil([&] { return closed; }, kStandInFinishes));
    // The last call is the one that was accepted.
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_console_issue_member_invite")).last();
    EXPECT_EQ(sent.value(QStringLiteral("p_email")).toString(), QStringLiteral("Ana.Ruiz@x.test"));
    EXPECT_EQ(sent.value(QStringLiteral("p_full_name")).toString(), QStringLiteral("Ana Ruiz"));
}

// The invite was made but its e-mail did not go out: the sheet stays with the
// message, and offers no second invite the backend would refuse.
TEST_F(InvitesViewsTest, TheIssueSheetStaysOpenWhenTheInviteMailFails)
{
    IssueInviteSheet sheet(*store);
    sheet.show();
    sheet.emailField()->setText(QStringLiteral("ana.ruiz@x.test"));
    sheet.nameField()->setText(QStringLiteral("Ana Ruiz"));
    bool closed = false;
    QObject::connect(&sheet, &IssueInviteSheet::finished, [&] { closed = true; });
    // Matches only POST requests under the functions path. The procedure that makes the invite
    // still succeeds and the mail alone fails.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/"), QStringLiteral("POST")),
                     localbackend::Fault::status(500));
    sheet.send();
    ASSERT_TRUE(waitUntil([&] { return !sheet.isSending(); }, kStandInFinishes));
    EXPECT_FALSE(closed) << "not a success";
    EXPECT_FALSE(sheet.errorLine()->isHidden());
    EXPECT_EQ(sheet.errorLine()->text(),
              QStringLiteral("The invite was created, but its e-mail could not be sent. Use Resend to try again."));
    EXPECT_FALSE(sheet.sendButton()->isEnabled()) << "the invite exists already";
    // One issue and no more: failed mail must not make the sheet issue the invite again.
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_console_issue_member_invite")).size(), 1);
}

// Two contacts are picked and one of them has an invite already, so the batch ends with one sent
// and one skipped. The sheet then stays open to say so.
TEST_F(InvitesViewsTest, ABatchWithASkippedContactShowsItsSummary)
{
    const QJsonObject lee = addLegacy(QStringLiteral("Lee North"), QStringLiteral("lee@x.test"));
    const QJsonObject mo = addLegacy(QStringLiteral("Mo Hart"), QStringLiteral("mo@x.test"));
    addLegacy(QStringLiteral("No Mail"));
    await(store->refreshContacts(true), kStandInFinishes);
    addInvite(QStringLiteral("i1"), QStringLiteral("mo@x.test"), QStringLiteral("Mo Hart"));

    IssueInviteSheet sheet(*store);
    sheet.setMode(IssueInviteSheet::InviteMode::legacy);
    sheet.show();
    ASSERT_EQ(sheet.candidateRows().size(), 2) << "a contact without an address is never offered";
    EXPECT_FALSE(sheet.batchSendButton()->isEnabled());
    for (QAbstractButton *row : sheet.candidateRows())
        row->click();
    EXPECT_EQ(sheet.batchSendButton()->text(), QStringLiteral("[ SEND 2 INVITATIONS ]"));
    sheet.searchField()->setText(QStringLiteral("lee"));
    EXPECT_EQ(sheet.candidateRows().size(), 1);
    // The search narrows what is listed, not what is picked, so both contacts are sent to although
    // only Lee is in view.
    EXPECT_EQ(sheet.selectedContactIds().size(), 2) << "a hidden pick still counts";
    saveBoth(sheet, QStringLiteral("issue-invite-batch"));

    bool closed = false;
    QObject::connect(&sheet, &IssueInviteSheet::finished, [&] { closed = true; });
    sheet.send();
    // Shown as soon as send() returns, before any answer.
    EXPECT_EQ(sheet.progressLine()->text(), QStringLiteral("SENDING 2 INVITATIONS..."));
    ASSERT_TRUE(waitUntil([&] { return sheet.batchResult().has_value(); }, kStandInFinishes));
    EXPECT_FALSE(closed);
    // The counts come first, then one line for each contact that was not sent to, with the reason.
    EXPECT_EQ(sheet.summaryLines(),
              (QStringList{"1 invitation sent", "1 skipped", QStringLiteral("\u00b7 Mo Hart: active invite exists")}));
    sheet.setMode(IssueInviteSheet::InviteMode::manual);
    EXPECT_EQ(sheet.findChild<QWidget *>(QStringLiteral("batchSummary"))->isVisible(), true)
        << "the summary stays over either mode";
    saveBoth(sheet, QStringLiteral("issue-invite-summary"));
    Q_UNUSED(lee);
    Q_UNUSED(mo);
}

// An issue whose answer was lost while the invites cannot be read either:
// the contact is counted as unconfirmed, never as failed or sent.
TEST_F(InvitesViewsTest, ABatchWhoseAnswerNobodyCouldCheckSaysUnconfirmed)
{
    addLegacy(QStringLiteral("Lee North"), QStringLiteral("lee@x.test"));
    await(store->refreshContacts(true), kStandInFinishes);
    IssueInviteSheet sheet(*store);
    sheet.setMode(IssueInviteSheet::InviteMode::legacy);
    sheet.show();
    ASSERT_EQ(sheet.candidateRows().size(), 1);
    sheet.candidateRows().first()->click();
    // The issue is carried out and only its answer is lost, so the sheet cannot take the missing
    // answer for a failure.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(DirectoryService::kIssueInviteProcedure)),
                     localbackend::Fault::applyThenDrop());
    // Persistent, so each attempt to read the invites back fails too and the question stays open.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(DirectoryService::kListInvitesProcedure)),
                     localbackend::Fault::status(503).persistent());
    sheet.send();
    ASSERT_TRUE(waitUntil([&] { return sheet.batchResult().has_value(); }, kStandInFinishes));
    // The faults are needed only up to the result; what follows reads the sheet.
    standIn.clearFaults();
    EXPECT_EQ(sheet.summaryLines(),
              (QStringList{"1 unconfirmed",
                           QStringLiteral("\u00b7 Lee North: the answer did not arrive; check the invites before sending again")}));
    EXPECT_EQ(sheet.findChild<QWidget *>(QStringLiteral("unclearLine"))->isVisible(), true);
    saveBoth(sheet, QStringLiteral("issue-invite-unconfirmed"));
}

// An issue whose answer was lost, and a colleague's invite to the same
// address under the same name listed before its check reads: invites carry no
// inviter, so nothing tells the two apart. Typed or picked, the sheet mails
// nothing and says a matching invite exists that may be a colleague's; kept
// as the operator's, that invite is mailed once and nothing is issued again.
TEST_F(InvitesViewsTest, ALostIssueBesideAColleaguesEqualInviteMailsNothingUntilKept)
{
    const QString issue = QString::fromLatin1(DirectoryService::kIssueInviteProcedure);
    const QString mail = QString::fromLatin1(DirectoryService::kInviteMailFunction);
    addLegacy(QStringLiteral("Lee North"), QStringLiteral("lee@x.test"));
    await(store->refreshContacts(true), kStandInFinishes);
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "picked" : "typed");
        directory->invites.clear();
        loadInvites();
        // Requests add up over both passes, so the checks compare with the numbers at the start of
        // the pass.
        const qsizetype issuedBefore = standIn.rpcRequests(issue).size();
        const qsizetype mailedBefore = standIn.functions().calls(mail).size();
        IssueInviteSheet sheet(*store);
        sheet.setMode(batch ? IssueInviteSheet::InviteMode::legacy : IssueInviteSheet::InviteMode::manual);
        sheet.show();
        if (batch) {
            ASSERT_EQ(sheet.candidateRows().size(), 1);
            sheet.candidateRows().first()->click();
        } else {
            sheet.emailField()->setText(QStringLiteral("lee@x.test"));
            sheet.nameField()->setText(QStringLiteral("Lee North"));
        }
        bool closed = false;
        QObject::connect(&sheet, &IssueInviteSheet::finished, [&] { closed = true; });
        const quint64 lost = standIn.addFault(StandIn::rpcMatch(issue), localbackend::Fault::status(504));
        // Holds back the read that the sheet uses to check the lost issue. The colleague's invite
        // can then be added after the issue and before the list is answered, which is the order
        // this case depends on.
        standIn.suspendNext(QString::fromLatin1(DirectoryService::kListInvitesProcedure));
        sheet.send();
        ASSERT_TRUE(standIn.waitForSuspended());
        addInvite(QStringLiteral("colleagues-") + QLatin1String(batch ? "picked" : "typed"), QStringLiteral("lee@x.test"),
                  QStringLiteral("Lee North"));
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return !sheet.isSending(); }, kStandInFinishes));
        // From here an issue would go through, so the count of one at the end means that none was
        // tried, not that it failed.
        standIn.removeFault(lost);
        EXPECT_FALSE(closed) << "not shown sent";
        EXPECT_EQ(standIn.functions().calls(mail).size(), mailedBefore) << "the colleague's invite is not mailed";
        // The error can leave the session recovering. It is brought back first, so that the steps
        // below run in a working session.
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
        // The two modes have separate buttons for keeping the found invite.
        QAbstractButton *keep = batch ? sheet.findChild<QAbstractButton *>(QStringLiteral("keepFoundInvites")) : sheet.keepFoundButton();
        ASSERT_NE(keep, nullptr);
        EXPECT_TRUE(keep->isVisibleTo(&sheet));
        EXPECT_FALSE(keep->accessibleName().isEmpty());
        if (batch) {
            // value() gives an empty string for a missing line, so a short summary fails the check
            // instead of ending the run.
            EXPECT_EQ(sheet.summaryLines().value(0), QStringLiteral("1 unconfirmed"));
            EXPECT_TRUE(sheet.summaryLines().value(1).contains(QStringLiteral("may be a colleague's")))
                << sheet.summaryLines().join(u'|').toStdString();
        } else {
            EXPECT_EQ(sheet.errorLine()->text(), QString::fromUtf8(WriteOutcome::kUnclearFoundText));
            EXPECT_EQ(sheet.emailField()->text(), QStringLiteral("lee@x.test")) << "what was typed stays";
            // Sent again as it is: still asked, nothing issued or mailed.
            sheet.send();
            // Sending the same text again must come back to the same question, with the button
            // still there and no mail sent.
            ASSERT_TRUE(waitUntil([&] { return !sheet.isSending(); }, kStandInFinishes));
            EXPECT_TRUE(keep->isVisibleTo(&sheet));
            EXPECT_EQ(standIn.functions().calls(mail).size(), mailedBefore);
        }

        keep->click();
        ASSERT_TRUE(waitUntil([&] { return closed; }, kStandInFinishes))
            << (batch ? sheet.summaryLines().join(u'|') : sheet.errorLine()->text()).toStdString();
        EXPECT_EQ(standIn.rpcRequests(issue).size(), issuedBefore + 1) << "issued once";
        ASSERT_EQ(standIn.functions().calls(mail).size(), mailedBefore + 1) << "the kept invite is mailed once";
        EXPECT_EQ(directory->invites.size(), 1);
    }
}

} // namespace
} // namespace orvo::test
