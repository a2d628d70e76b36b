#include "app/session/WorkspaceSession.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "discovery/DiscoveryState.h"
#include "discovery/views/NewestMemberCard.h"
#include "overview/views/widgets/OverviewNewestMembersWidget.h"
#include "overview/views/widgets/OverviewWidgetRow.h"
#include "app/session/WorkspaceSession.h"
#include "appstate/ConnectionMonitor.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/ScreenRefresh.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

// A member's page in Discovery's detail column, in the console's own shell
// over the demo workspace.
class DiscoveryMemberPageRefreshTest : public ::testing::Test
{
protected:
    // The demo data goes in before the workspace opens, so the session's reads find it; the stage
    // comes last because it is built on the open session.
    void SetUp() override
    {
        standIn.installDemo();
        session = &workspace.open();
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::discovery);
    }
    void TearDown() override
    {
        // Taken down in the reverse of SetUp: the shell refers to the session, so it goes before
        // the workspace that handed the session out.
        stage.reset();
        workspace.clear();
        states.clear();
    }

    DiscoveryState &discovery() { return session->discoveryState(); }
    DirectoryState &directory() { return session->directoryState(); }
    // Valid only once SetUp has installed the demo, as the pointer is dereferenced unchecked.
    localbackend::DirectoryStandIn &demo() { return *standIn.demoDirectory(); }

    // The page of the first newest member, as the demo network reads it.
    QWidget *openMemberPage()
    {
        // Without a column, a loaded list or a newest member there is no page to open, and the
        // result is null.
        QWidget *column = stage->shell().workspaceColumn();
        if (!column || !waitUntil([&] { return discovery().hasLoaded() && !discovery().newestLoading(); }, kStandInFinishes)
            || discovery().newestMembers().isEmpty())
            return nullptr;
        const DiscoveryMember &newest = discovery().newestMembers().first();
        memberId = newest.memberId.toLower();
        discovery().setSelectedMemberId(memberId);
        QWidget *page = nullptr;
        waitUntil(
            [&] {
                page = column->findChild<QWidget *>(QStringLiteral("memberDetail"));
                // The page counts as ready only with its request button, the one the refresh test
                // clicks later.
                return page && page->isVisible() && page->findChild<QAbstractButton *>(QStringLiteral("requestConnection"));
            },
            kStandInFinishes);
        // Sections fill in as their reads answer.
        QTest::qWait(200);
        // Short enough that the page scrolls; the operator's window.
        stage->shell().resize(1280, 480);
        // Qt reports a focus widget only for the active window, and the test goes on to check the
        // focus.
        QApplication::setActiveWindow(&stage->shell());
        QCoreApplication::processEvents();
        return page;
    }

    // Declaration order matters: each helper is built on the ones above it, and members are
    // destroyed from the bottom up. The session is a plain pointer to what the workspace opened
    // and is not owned here.
    StandIn standIn;
    ConsoleRuns runs{standIn};
    ConsoleStates states{standIn, runs};
    ReadyWorkspace workspace{states};
    WorkspaceSession *session = nullptr;
    std::unique_ptr<ShellSheetStage> stage;
    QString memberId;
};

// A row of the refresh table: the member's page scrolled and its group
// button focused, through reads that change nothing, another member's new
// name and the operator's own connection request from the page.
TEST_F(DiscoveryMemberPageRefreshTest, TheMemberPageIsARowOfTheRefreshTable)
{
    // A QPointer turns null if a refresh destroys the page, so the lambdas that test it first fail
    // cleanly instead of reading a dead widget.
    QPointer<QWidget> page;
    QString otherId;
    runScreenRefreshRow({
        "Discovery member page",
        [&]() -> QWidget * {
            page = openMemberPage();
            return page.data();
        },
        [&](QWidget &) {
            // The profile opened from the keyboard: its caption keeps the focus.
            auto *profile = page->findChild<QAbstractButton *>(QStringLiteral("disclosureCaption"));
            EXPECT_NE(profile, nullptr);
            if (profile) {
                profile->setFocus(Qt::TabFocusReason);
                QTest::keyClick(profile, Qt::Key_Space);
            }
            EXPECT_EQ(QApplication::focusWidget(), profile);
            auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("memberRecord"));
            EXPECT_NE(scroll, nullptr);
            // Opening the profile changes the page's height; the pending layout has to run before
            // the scroll bar's maximum is read. A maximum of 200 would give offset 103, while a
            // maximum of 0 clamps the 3 back to 0.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // The shell's least height shows the whole of a new member's page;
            // were it to scroll, the table checks the offset too.
            if (scroll)
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 3);
            return ScreenWork{nullptr, nullptr, scroll, {}};
        },
        [&] {
            await(discovery().search(), kStandInFinishes);
            await(directory().prefetch(true), kStandInFinishes);
        },
        [&] {
            for (QJsonObject &row : demo().network) {
                if (row.value(QStringLiteral("member_id")).toString().toLower() != memberId) {
                    otherId = row.value(QStringLiteral("member_id")).toString();
                    row.insert(QStringLiteral("display_name"), QStringLiteral("Another & Member"));
                    break;
                }
            }
            await(discovery().search(), kStandInFinishes);
        },
        [&] {
            auto *request = page->findChild<QAbstractButton *>(QStringLiteral("requestConnection"));
            ASSERT_NE(request, nullptr);
            request->click();
            // The withdraw button appearing is the sign that the request was answered and the page
            // redrawn.
            ASSERT_TRUE(waitUntil([&] { return page && page->findChild<QAbstractButton *>(QStringLiteral("withdrawRequest")); },
                                  kStandInFinishes));
        },
        [&](QWidget &) {
            // The renamed member is not the one on the page, so the change is looked for in the
            // search results; a member missing from them counts as not changed.
            for (const DiscoveryMember &member : discovery().results())
                if (member.memberId == otherId)
                    return member.displayName == QLatin1String("Another & Member");
            return false;
        },
        [&](QWidget &) { return page && page->findChild<QAbstractButton *>(QStringLiteral("withdrawRequest")); },
    });
}


// Whether the member's page in the shell's column shows the member's record:
// loaded, not "MEMBER NOT FOUND", with the member's name on it.
::testing::AssertionResult showsMemberRecord(QWidget &column, const DiscoveryMember &member)
{
    QWidget *page = nullptr;
    const bool loaded = waitUntil(
        [&] {
            // Cleared on every poll, since a page found earlier may be gone by now. Hidden pages
            // of the same name are passed over.
            page = nullptr;
            for (QWidget *shown : column.findChildren<QWidget *>(QStringLiteral("memberDetail")))
                if (shown->isVisible())
                    page = shown;
            // "Not found" ends the wait as well, so that case is reported at once under its own
            // message and not as a timeout.
            return page && !page->findChild<QWidget *>(QStringLiteral("memberLoading"))
                && (page->findChild<QWidget *>(QStringLiteral("memberRecord"))
                    || page->findChild<QWidget *>(QStringLiteral("memberNotFound")));
        },
        kStandInFinishes);
    // The names of the page's children tell how far it got, cut to 400 characters to keep the
    // message readable.
    if (!loaded) {
        QStringList names;
        if (page)
            for (QWidget *child : page->findChildren<QWidget *>())
                if (!child->objectName().isEmpty())
                    names.append(child->objectName());
        return ::testing::AssertionFailure() << member.displayName.toStdString() << ": no page came "
                                             << (page ? (page->isVisible() ? "visible " : "hidden ") : "none ")
                                             << names.join(u',').left(400).toStdString();
    }
    if (page->findChild<QWidget *>(QStringLiteral("memberNotFound")))
        return ::testing::AssertionFailure() << member.displayName.toStdString() << " reads MEMBER NOT FOUND";
    // Case is ignored and a part of the text is enough, so "Ada" is found in a label reading "ADA"
    // or one with more words around it.
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        if (label->text().contains(member.displayName, Qt::CaseInsensitive))
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << member.displayName.toStdString() << ": the name is not on the page";
}

// Every newest member of the demo network opens its record, clicked on its
// card in Discovery and on its row of the Overview's "New to Orvo" card.
TEST_F(DiscoveryMemberPageRefreshTest, EveryNewestMemberOpensItsRecord)
{
    QWidget *column = stage->shell().workspaceColumn();
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(waitUntil([&] { return discovery().hasLoaded() && !discovery().newestLoading(); }, kStandInFinishes));
    // A copy, because opening and closing pages can reload the state's list while the loops still
    // walk through it. At least three members are required, so the loops cannot pass by doing
    // nothing.
    const QList<DiscoveryMember> newest = discovery().newestMembers();
    ASSERT_GE(newest.size(), 3) << "the demo network has newest members";

    for (const DiscoveryMember &member : newest) {
        SCOPED_TRACE("Discovery card of " + member.displayName.toStdString());
        // The column shows either a page or the cards, so the last selection has to be cleared
        // before the next card can be clicked.
        discovery().setSelectedMemberId(std::nullopt);
        NewestMemberCard *card = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                card = nullptr;
                for (NewestMemberCard *shown : column->findChildren<NewestMemberCard *>())
                    if (shown->member().memberId == member.memberId && shown->isVisible())
                        card = shown;
                return card != nullptr;
            },
            kStandInFinishes));
        QTest::mouseClick(card->portrait(), Qt::LeftButton);
        EXPECT_TRUE(showsMemberRecord(*column, member));
    }

    discovery().setSelectedMemberId(std::nullopt);
    // The card stands outside the shell but works on the session's own state, so a click on its
    // rows moves the shell's module and selection.
    OverviewNewestMembersWidget overviewCard(WidgetSize::l, false, &session->appState(), &discovery(),
                                             &session->connectionMonitor(), nullptr);
    overviewCard.resize(364, 364);
    overviewCard.show();
    for (const DiscoveryMember &member : newest) {
        SCOPED_TRACE("New to Orvo row of " + member.displayName.toStdString());
        // Leaves Discovery before each click; otherwise the module check below would hold without
        // the click doing anything.
        stage->select(TovelModule::overview);
        OverviewWidgetRow *row = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                // The assignment is intended: the row is kept for the click, and its being
                // non-null ends the wait.
                return (row = overviewCard.findChild<OverviewWidgetRow *>(QStringLiteral("member-") + member.memberId));
            },
            kStandInFinishes));
        QTest::mouseClick(row, Qt::LeftButton);
        // Stops here if the module did not change, as the column asked for next would then belong
        // to another screen. It is fetched anew because the module was switched since the first
        // loop.
        ASSERT_EQ(session->appState().selectedModule(), TovelModule::discovery);
        EXPECT_TRUE(showsMemberRecord(*stage->shell().workspaceColumn(), member));
    }
}

} // namespace
} // namespace orvo::test
