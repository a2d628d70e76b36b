#include "GroupsViewsTestSupport.h"

#include "directory/views/groups/InviteDetailView.h"
#include "support/ScreenRefresh.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <chrono>
#include <functional>
#include <memory>

namespace orvo::test {
namespace {

// A row of the refresh table: an invite's page scrolled down with its delete
// button focused, through a read that changes nothing, another invite's new
// name and the operator's own resend of this one (from the list's menu: the
// page's own press turns its delete off while it runs).
TEST_F(InvitesViewsTest, TheDetailIsARowOfTheRefreshTable)
{
    addInvite(QStringLiteral("i1"), QStringLiteral("ana@x.test"), QStringLiteral("Ana Ruiz"),
              {{QStringLiteral("delivered_at"), QStringLiteral("2026-01-02T00:00:00Z")}});
    addInvite(QStringLiteral("i2"), QStringLiteral("bo@x.test"), QStringLiteral("Bo Lind"));
    loadInvites();
    std::unique_ptr<InviteDetailView> page;
    // Reads the name from the store, not from the page: the page shows i1, so the new name of i2
    // can be confirmed only there. An invite that is missing and one without a name both give an
    // empty string.
    const auto named = [&](const QString &id) {
        for (const MemberInvite &invite : store->invites())
            if (invite.inviteId == id)
                return invite.fullName.value_or(QString());
        return QString();
    };
    runScreenRefreshRow({
        "Invite page",
        [&]() -> QWidget * {
            page = std::make_unique<InviteDetailView>(*store, QStringLiteral("i1"));
            // Thirty seconds keeps the resend's feedback line from timing out in the middle of the
            // row.
            page->setFeedbackHold(std::chrono::seconds(30));
            page->resize(420, 260);
            page->show();
            QApplication::setActiveWindow(page.get());
            return page.get();
        },
        [&](QWidget &) {
            auto *scroll = page->findChild<QScrollArea *>();
            // Delivers the pending layout requests now, since the scroll bar has no proper range
            // before the page is laid out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page scrolls";
            page->deleteButton()->setFocus(Qt::TabFocusReason);
            // Just past the middle, for example 53 of 100, so that a jump to either end would
            // show.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 3);
            return ScreenWork{nullptr, nullptr, scroll, {}};
        },
        [&] { loadInvites(); },
        [&] {
            for (QJsonObject &invite : directory->invites)
                if (invite.value(QStringLiteral("invite_id")) == QLatin1String("i2"))
                    invite.insert(QStringLiteral("full_name"), QStringLiteral("Bo Lind & Press"));
            loadInvites();
        },
        [&] { EXPECT_TRUE(await(store->resendInvite(QStringLiteral("i1")), kStandInFinishes)); },
        [&](QWidget &) { return named(QStringLiteral("i2")) == QLatin1String("Bo Lind & Press"); },
        [&](QWidget &) { return page->factLabels().contains(QStringLiteral("LAST RESENT")); },
    });
}

// What a resend, revoke or delete came to belongs to the invite: the page
// built again while the answer is out shows the write running, then its
// outcome; another invite's page shows neither.
TEST_F(InvitesViewsTest, AnAnswerLandsOnTheDetailBuiltAgainMeanwhile)
{
    // One write: how to press it, how a page shows it running and where its outcome appears. The
    // functions take the page as an argument because the page that is pressed is not the page that
    // is examined.
    struct Row
    {
        const char *name;
        const char *procedure;
        bool refused;
        std::function<void(InviteDetailView &)> press;
        // The page built again says the write runs.
        std::function<bool(InviteDetailView &)> running;
        // What it shows once the answer is in.
        std::function<QLabel *(InviteDetailView &)> line;
        QString text; // empty: any text
    };
    const Row rows[] = {
        {"a resend", "orvo_console_resend_member_invite", false, [](InviteDetailView &page) { page.resend(); },
         [](InviteDetailView &page) { return page.resendProgress() != nullptr; },
         [](InviteDetailView &page) { return page.feedbackLine(); }, QStringLiteral("Invitation resent")},
        {"a refused resend", "orvo_console_resend_member_invite", true, [](InviteDetailView &page) { page.resend(); },
         [](InviteDetailView &page) { return page.resendProgress() != nullptr; },
         [](InviteDetailView &page) { return page.feedbackLine(); }, QStringLiteral("Failed to resend")},
        {"a refused revoke", "orvo_console_revoke_member_invite", true, [](InviteDetailView &page) { page.revoke(); },
         [](InviteDetailView &page) {
             // While a revoke runs, progress stands in place of its button and delete is turned
             // off.
             return page.revokeProgress() != nullptr && page.revokeButton() == nullptr && !page.deleteButton()->isEnabled();
         },
         [](InviteDetailView &page) { return page.failureLine(); }, QString()},
    };
    addInvite(QStringLiteral("i1"), QStringLiteral("ana@x.test"), QStringLiteral("Ana Ruiz"));
    addInvite(QStringLiteral("i2"), QStringLiteral("bo@x.test"), QStringLiteral("Bo Lind"));
    loadInvites();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.refused)
            standIn.fail(QString::fromLatin1(row.procedure), QStringLiteral("P0001"), QStringLiteral("change_refused"));
        auto first = std::make_unique<InviteDetailView>(*store, QStringLiteral("i1"));
        first->show();
        ASSERT_TRUE(first->inviteFound());
        // Set before the press, as it catches the next call of the procedure. Waiting for the
        // suspended call then proves the request was out before the first page goes.
        standIn.suspendNext(QString::fromLatin1(row.procedure));
        row.press(*first);
        ASSERT_TRUE(standIn.waitForSuspended());
        // The page that pressed is destroyed before the answer comes, so it cannot be the one that
        // carries the outcome over.
        first.reset();

        InviteDetailView again(*store, QStringLiteral("i1"));
        again.setFeedbackHold(std::chrono::seconds(30));
        again.show();
        EXPECT_TRUE(row.running(again)) << "the write still out shows on the page built again";
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return row.line(again) != nullptr; }, kStandInFinishes))
            << "the outcome shows on the page built meanwhile";
        // The refused revoke has no fixed wording here; some text is enough.
        if (row.text.isEmpty())
            EXPECT_FALSE(row.line(again)->text().isEmpty());
        else
            EXPECT_EQ(row.line(again)->text(), row.text);
        EXPECT_EQ(again.resendProgress(), nullptr) << "nothing says it runs once it ended";
        EXPECT_EQ(again.revokeProgress(), nullptr);

        // Built on the same store after the outcome is in, so a result not tied to its invite
        // would show up here.
        InviteDetailView other(*store, QStringLiteral("i2"));
        other.show();
        EXPECT_EQ(other.feedbackLine(), nullptr) << "never on another invite";
        EXPECT_EQ(other.failureLine(), nullptr);
        EXPECT_EQ(other.resendProgress(), nullptr);
        EXPECT_EQ(other.revokeProgress(), nullptr);
        // Installs the directory on the backend again before the next row, with the same invites
        // in it.
        localbackend::DirectoryStandIn::install(standIn.backend(), directory);
    }
}

} // namespace
} // namespace orvo::test
