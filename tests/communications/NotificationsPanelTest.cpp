// The bell's panel over the session's notifications store and the demo inbox
// on the stand-in, offscreen; the record's derived age and source.
#include "communications/CommunicationsFixture.h"

#include "communications/NotificationsState.h"
#include "communications/views/NotificationsPanel.h"
#include "app/session/WorkspaceSession.h"
#include "events/EventsState.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "localbackend/Fault.h"
#include "support/FitChecks.h"
#include "support/ScreenRefresh.h"
#include "support/ThemeScreenshots.h"
#include "support/WriteFaultMatrix.h"

#include <QDir>
#include <QApplication>
#include <QScreen>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

using localbackend::Fault;
using write_fault_detail::postgrestError;

// Shared ground for the panel tests: the session's own store, the panel under test, and the
// notifications the panel handed on. A test either calls open(), which waits until the list is
// loaded, or builds the panel itself when it needs an anchor or has to look at the panel before
// the load ends.
class NotificationsPanelTest : public DiscussionTest
{
protected:
    void TearDown() override
    {
        // The panel works on the session's store, so it goes before the base fixture is torn down.
        // A test that built no panel leaves the pointer null, and deleting null does nothing.
        delete panel;
        DiscussionTest::TearDown();
    }
    NotificationsState &inbox() { return session->notificationsState(); }
    // Builds the panel without an anchor, opens it and waits for the list, so callers can read
    // rows at once. Call it once in a test: the pointer is overwritten, and TearDown deletes only
    // the panel it holds last.
    NotificationsPanel &open()
    {
        panel = new NotificationsPanel(inbox(), [this](const TenantNotification &n) { opened.append(n); }, nullptr);
        inbox().setPanelOpen(true);
        await(inbox().loadList(), kStandInFinishes);
        return *panel;
    }
    // Matches the record's title, not the upper-case text on the label, and returns the first
    // match in panel order, or null when no row has it.
    NotificationRow *rowTitled(const QString &title) const
    {
        for (NotificationRow *row : panel->rows())
            if (row->notification().title() == title)
                return row;
        return nullptr;
    }
    // The label must exist in the row, since the result of the search is used unchecked. A hidden
    // label is found too.
    static QString labelOf(NotificationRow *row, const char *name)
    {
        return row->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }

    // A QPointer turns null if something else destroys the panel first, so TearDown cannot delete
    // it twice.
    QPointer<NotificationsPanel> panel;
    // Filled only by the handler that open() installs; panels built directly in a test pass an
    // empty handler or none of their clicks arrive here.
    QList<TenantNotification> opened;
};

// The inbox stores what happened and to whom; each row says it in words of
// its own type, naming the demo's people in the records they open.
TEST_F(NotificationsPanelTest, RowsSayWhatHappenedTheAgeAndTheGuestsSource)
{
    // A row of the hosted inbox: its eight keys, no words of its own.
    localbackend::demo::addInboxNotification(
        QJsonObject{{"notification_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                    {"tenant_id", lowerUuidText(tenant())},
                    {"source_type", "event"},
                    {"source_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                    {"notification_type", "rsvp_confirmed"},
                    {"payload", QJsonObject{{"member_name", "Ada Voss"}, {"event_title", "Spring Gala"}}},
                    {"is_read", false},
                    {"created_at", QDateTime::currentDateTimeUtc().addSecs(-120).toString(Qt::ISODate)}},
        false);
    NotificationsPanel &p = open();
    // Fifteen demo rows and the one added above. The other tests that add nothing count from
    // fifteen.
    ASSERT_EQ(p.rows().size(), 16);
    EXPECT_TRUE(p.message().isEmpty());

    // What one row must show: the record's title used to find it, the title as drawn, the body,
    // the source badge and the unread state. An empty badge means the source label must be hidden.
    struct Case
    {
        const char *title;
        const char *shownTitle;
        const char *body;
        const char *badge;
        bool unread;
    };
    // The added row is the newest, so looking up "RSVP Confirmed" reaches Ada Voss's row first,
    // whatever other rows share that title.
    const Case cases[] = {
        {"RSVP Confirmed", "RSVP CONFIRMED", "Ada Voss confirmed for Spring Gala.", "ORVO", true},
        {"RSVP Declined", "RSVP DECLINED", "Marcus Hale declined the invitation to SS27 Runway Show.", "LEGACY", true},
        {"Guest Checked In", "GUEST CHECKED IN", "Tomás Reyes checked in to SS27 Runway Show.", "ORVO", true},
        {"Batch Completed", "BATCH COMPLETED", "Your import of 42 contacts is complete.", "", false},
        {"Dispatch Acknowledged", "DISPATCH ACKNOWLEDGED", "Camille Moreau acknowledged \u201CCall sheet: Summer Linen Story\u201D.",
         "ORVO", false},
        // Server text as typed: the ampersand stays one.
        {"System", "SYSTEM", "Scheduled maintenance on Sunday & Monday night.", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        NotificationRow *row = rowTitled(QString::fromLatin1(c.title));
        ASSERT_TRUE(row);
        EXPECT_EQ(labelOf(row, "notification-title"), QString::fromLatin1(c.shownTitle));
        // Bodies hold accented letters and curly quotes, which take several bytes in UTF-8; the
        // titles are plain ASCII, so Latin-1 is enough for them.
        EXPECT_EQ(labelOf(row, "notification-body"), QString::fromUtf8(c.body));
        EXPECT_EQ(NotificationRow::sourceBadge(row->notification()), QString::fromLatin1(c.badge));
        // isHidden reports the label's own hidden flag, so the check does not depend on whether
        // the panel around it is on screen.
        EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("notification-source"))->isHidden(), *c.badge == '\0');
        EXPECT_EQ(!row->notification().isRead, c.unread);
        EXPECT_EQ(row->accessibleName(), QString::fromLatin1(c.title));
    }
    // The newest first: the row just added, two minutes old, before the demo's five.
    EXPECT_EQ(p.rows().first()->shownTime(), QStringLiteral("2m ago"));
    EXPECT_EQ(p.rows().at(1)->shownTime(), QStringLiteral("5m ago"));
    // Sixteen rows are taller than the list may be.
    EXPECT_EQ(p.findChild<QScrollArea *>(QStringLiteral("notifications-scroll"))->height(),
              NotificationsPanel::kListMaxHeight);
}

TEST_F(NotificationsPanelTest, TheRecordsAgeAndSourceFollowTheirRules)
{
    // A fixed moment handed to relativeTime, so the ages below do not depend on the clock of the
    // machine.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
    // Either a literal timestamp, or, when createdAt is null, a number of seconds before now. A
    // negative number puts the record in the future.
    struct Age
    {
        const char *createdAt;
        qint64 secondsBefore;
        const char *shown;
    };
    // Pairs on both sides of each step: 59 s is still "Just now" and 60 s is "1m ago"; 7 * 86400 -
    // 1 s is "6d ago". The literals test the seven-day step by half seconds across a time zone:
    // 12:59:59.500+01:00 is 11:59:59.500Z, half a second over seven days, so the date is shown,
    // while one second later is half a second short of it. A date without a time gives no age.
    const Age ages[] = {
        {nullptr, -30, "Just now"},          {nullptr, 59, "Just now"},     {nullptr, 60, "1m ago"},
        {nullptr, 3599, "59m ago"},          {nullptr, 3600, "1h ago"},     {nullptr, 86399, "23h ago"},
        {nullptr, 86400, "1d ago"},          {nullptr, 7 * 86400 - 1, "6d ago"},
        {"2026-03-03T12:59:59.500+01:00", 0, "Mar 3"}, {"2026-03-03T13:00:00.500+01:00", 0, "6d ago"}, {"2026-03-10", 0, ""},
    };
    for (const Age &a : ages) {
        TenantNotification n;
        n.createdAt = a.createdAt ? QString::fromLatin1(a.createdAt)
                                  : now.addSecs(-a.secondsBefore).toString(Qt::ISODate);
        SCOPED_TRACE(n.createdAt.toStdString());
        EXPECT_EQ(n.relativeTime(now), QString::fromLatin1(a.shown));
    }

    using Track = TenantNotification::GuestTrack;
    struct Source
    {
        QJsonObject payload;
        std::optional<Track> track;
    };
    // An explicit track wins: "member" holds even beside a recipient_name, which alone would mean
    // legacy. Without a track the keys decide; an empty member_name still counts as member because
    // it is a string, while a number counts as nothing.
    const Source sources[] = {
        {{{"track", "member"}, {"recipient_name", "Jonah"}}, Track::member},
        {{{"track", "legacy"}, {"member_name", "Ines"}}, Track::legacy},
        {{{"track", "other"}}, std::nullopt},
        {{{"member_name", ""}}, Track::member},
        {{{"recipient_name", "Jonah"}}, Track::legacy},
        {{{"member_name", 7}}, std::nullopt},
    };
    for (const Source &s : sources) {
        TenantNotification n;
        n.payload = s.payload;
        SCOPED_TRACE(QJsonDocument(s.payload).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(n.guestTrack(), s.track);
    }
}

TEST_F(NotificationsPanelTest, OpeningARowMarksItReadClosesThePanelAndHandsItOn)
{
    NotificationsPanel &p = open();
    // Taken before the click, so the later check measures the drop by one and not a fixed demo
    // number.
    const int unread = inbox().unreadCount();
    NotificationRow *row = rowTitled(QStringLiteral("Connection Accepted"));
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, 4));
    EXPECT_FALSE(inbox().isPanelOpen());
    EXPECT_FALSE(p.isVisible());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().title(), QStringLiteral("Connection Accepted"));
    // Checked before waiting for the write: the count drops at the click, not when the server
    // answers.
    EXPECT_EQ(inbox().unreadCount(), unread - 1);
    // The mark must be finished before the next action, so that the second wait covers the
    // dismissal alone.
    ASSERT_TRUE(waitUntil([&] { return !inbox().writes().busy(); }, kStandInFinishes));

    // The cross dismisses only: the panel stays, nothing opens.
    inbox().setPanelOpen(true);
    NotificationRow *other = rowTitled(QStringLiteral("RSVP Declined"));
    ASSERT_TRUE(other);
    other->dismissButton()->click();
    EXPECT_TRUE(inbox().isPanelOpen());
    EXPECT_EQ(opened.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !inbox().writes().busy(); }, kStandInFinishes));
    // Fifteen less the dismissed one; the row opened earlier was only marked read and stays in the
    // list.
    EXPECT_EQ(p.rows().size(), 14);
    EXPECT_FALSE(rowTitled(QStringLiteral("RSVP Declined")));
}

// A screen reader going down the crosses hears which notification each one
// removes, the tooltip's word first; a row given another record says so.
TEST_F(NotificationsPanelTest, EachDismissSaysWhichNotificationItRemoves)
{
    NotificationsPanel &p = open();
    ASSERT_FALSE(p.rows().isEmpty());
    for (NotificationRow *row : p.rows()) {
        SCOPED_TRACE(row->notification().title().toStdString());
        EXPECT_EQ(row->dismissButton()->accessibleName(), QStringLiteral("Dismiss: ") + row->notification().title());
        EXPECT_EQ(row->dismissButton()->toolTip(), QStringLiteral("Dismiss"));
    }
    NotificationRow *row = p.rows().first();
    TenantNotification other = p.rows().last()->notification();
    // Gives the first row the last row's record in place, without rebuilding the row, so the
    // cross's spoken name has to follow the record and not keep the one set at construction.
    row->setNotification(other, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(row->dismissButton()->accessibleName(), QStringLiteral("Dismiss: ") + other.title());
}

// The cross shows under the pointer and when the keyboard reaches it: a
// focused cross is never a ring around nothing.
TEST_F(NotificationsPanelTest, TheCrossShowsWhenTheKeyboardReachesIt)
{
    NotificationsPanel &p = open();
    p.show();
    p.activateWindow();
    // Keyboard focus goes only to a widget in the active window, so without this wait hasFocus
    // below could fail for reasons outside the row.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    // The focus later moves from the first row's cross to the last row's, which needs two
    // different rows.
    ASSERT_GE(p.rows().size(), 2);
    NotificationRow *row = p.rows().first();
    QToolButton *cross = row->dismissButton();
    // Reduces what the cross paints to the area of its inked box; zero means nothing was drawn,
    // even though the button is still there and can take focus.
    const auto inked = [cross] {
        const QRect ink = inkedBox(*cross);
        return ink.width() * ink.height();
    };
    EXPECT_EQ(inked(), 0) << "away from the pointer and the keyboard the row shows no cross";
    cross->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(cross->hasFocus());
    EXPECT_GT(inked(), 4);
    p.rows().last()->dismissButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(inked(), 0) << "the keyboard moved on";
}

TEST_F(NotificationsPanelTest, ClearAllAsksFirstAndMarkAllReadShowsOnlyWithUnreadRows)
{
    NotificationsPanel &p = open();
    EXPECT_FALSE(p.markAllReadButton()->isHidden());
    EXPECT_FALSE(p.clearAllButton()->isHidden());

    p.clearAllButton()->click();
    ASSERT_TRUE(p.clearConfirmation()->isPresented());
    EXPECT_EQ(p.rows().size(), 15) << "nothing is cleared before the answer";
    p.clearConfirmation()->sheet()->card()->cancelButton()->click();
    EXPECT_EQ(p.rows().size(), 15);
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_tovel_clear_operational_notifications")).isEmpty());

    p.markAllReadButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !inbox().writes().busy(); }, kStandInFinishes));
    // Marking everything read empties the count but keeps the rows, so only the mark button hides
    // and there is still something to clear below.
    EXPECT_EQ(inbox().unreadCount(), 0);
    EXPECT_TRUE(p.markAllReadButton()->isHidden());

    p.clearAllButton()->click();
    p.clearConfirmation()->sheet()->card()->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !inbox().writes().busy(); }, kStandInFinishes));
    EXPECT_TRUE(data->notifications.isEmpty());
    EXPECT_TRUE(p.rows().isEmpty());
    EXPECT_TRUE(p.clearAllButton()->isHidden());
    EXPECT_EQ(p.message(), QString::fromLatin1(NotificationsPanel::kEmptyText));
    // Opened again, the emptied inbox reads as empty, not as failed.
    await(inbox().loadList(), kStandInFinishes);
    EXPECT_EQ(p.message(), QString::fromLatin1(NotificationsPanel::kEmptyText));
}

TEST_F(NotificationsPanelTest, AnEmptyListSaysWhetherItIsLoadingFailedOrEmpty)
{
    // Built by hand because open() waits for the list to finish, and here the first load is held
    // back to see the loading text.
    panel = new NotificationsPanel(inbox(), {}, nullptr);
    inbox().setPanelOpen(true);
    const localbackend::RequestMatch list =
        localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tovel_operational_notifications"), QStringLiteral("GET"));
    standIn.addFault(list, Fault::suspend());
    // Starts the load without waiting for it; finish() below collects it after the held request is
    // released.
    Started load(inbox().loadList());
    ASSERT_TRUE(standIn.waitForSuspended(1, kStandInFinishes));
    EXPECT_EQ(panel->message(), QString::fromLatin1(NotificationsPanel::kLoadingText));
    standIn.releaseSuspended();
    ASSERT_TRUE(load.finish());
    EXPECT_EQ(panel->rows().size(), 15);

    // A failed load keeps the rows on screen; with none it says so.
    const quint64 fault = standIn.addFault(list, Fault::respond(postgrestError(500, "XX000", "failed")).persistent());
    await(inbox().loadList(), kStandInFinishes);
    EXPECT_EQ(panel->rows().size(), 15);
    EXPECT_TRUE(panel->message().isEmpty());
    data->notifications.clear();
    data->publishInbox();
    // A failed load keeps the rows the store already has, so the store must let go of them first;
    // otherwise the fifteen old rows would stay and the failure text would never show.
    inbox().stop();
    await(inbox().loadList(), kStandInFinishes);
    EXPECT_EQ(panel->message(), QString::fromLatin1(NotificationsPanel::kFailedText));
    standIn.removeFault(fault);
    await(inbox().loadList(), kStandInFinishes);
    EXPECT_EQ(panel->message(), QString::fromLatin1(NotificationsPanel::kEmptyText));
}

// The bell's list as a row of the refresh table: a read that changes
// nothing rebuilds no row, and a new notification or the operator's own mark
// shows in place, the list where the operator scrolled it.
TEST_F(NotificationsPanelTest, RefreshesKeepThePlaceInTheList)
{
    // Shared by two of the steps below: the marking step stores the record it chose, and the last
    // check looks for that same record among the rows.
    TenantNotification marked;
    // The steps are passed by position: open, scroll to a place, read again with nothing changed,
    // add a notification, mark one read, then the checks for the new row and for the mark.
    runScreenRefreshRow({
        "NotificationsPanel",
        [&]() -> QWidget * { return &open(); },
        [&](QWidget &) {
            auto *scroll = panel->findChild<QScrollArea *>(QStringLiteral("notifications-scroll"));
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 1);
            return ScreenWork{nullptr, nullptr, scroll, {}, {}};
        },
        [&] { await(inbox().loadList(), kStandInFinishes); },
        [&] {
            localbackend::demo::addInboxNotification(
                QJsonObject{{"tenant_id", lowerUuidText(tenant())},
                            {"notification_type", "connection_accepted"},
                            {"payload", QJsonObject{{"member_name", "Tomas Ek"}}}},
                false);
            await(inbox().loadList(), kStandInFinishes);
        },
        [&] {
            // Skips the row just added, so the operator's mark falls on an older row and the two
            // checks look at different ones.
            for (const TenantNotification &n : inbox().notifications())
                if (!n.isRead && n.payloadString(QStringLiteral("member_name")) != QLatin1String("Tomas Ek")) {
                    marked = n;
                    break;
                }
            await(inbox().markRead(marked), kStandInFinishes);
        },
        [&](QWidget &) {
            return !panel->rows().isEmpty()
                   && panel->rows().first()->findChild<QLabel *>(QStringLiteral("notification-body"))->text()
                          == QStringLiteral("Tomas Ek accepted your connection request.");
        },
        [&](QWidget &) {
            // Finds the row by id, since the new notification has moved the positions.
            for (NotificationRow *row : panel->rows())
                if (row->notification().notificationId == marked.notificationId)
                    return row->notification().isRead;
            return false;
        },
    });
}

// The panel opens under the bell and stays on the screen that holds the
// window, whole, at its width, whatever its rows say (a word too long for a
// line included); it follows when its rows arrive after it opened.
TEST_F(NotificationsPanelTest, ThePanelStaysWholeOnTheWindowsScreen)
{
    // Two hard cases in one row: an unfamiliar, very long type, and a message with 160 letters in
    // a run that offers no place to break.
    localbackend::demo::addInboxNotification(
        QJsonObject{{"tenant_id", lowerUuidText(tenant())},
                    {"notification_type", "an_unusually_long_kind_of_notification_about_something_else"},
                    {"payload", QJsonObject{{"message", QStringLiteral("https://example.test/") + QString(160, QLatin1Char('x'))}}}},
        false);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // Puts the bell close to the right edge: the window starts 500 px before it and the button 470
    // px into the window, so a panel that began at the bell's left side would have about 30 px
    // before leaving the screen.
    window.setGeometry(screen.right() - 500, screen.top() + 20, 500, 300);
    auto *anchor = new QToolButton(&window);
    anchor->setGeometry(window.width() - 30, 4, 26, 26);
    window.show();
    panel = new NotificationsPanel(inbox(), {}, anchor);
    // Opened before its rows are read, as the bell does.
    inbox().setPanelOpen(true);
    await(inbox().loadList(), kStandInFinishes);
    // Lets pending layout and resize events run, so the geometry below is the one after the rows
    // arrived.
    QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->width(), NotificationsPanel::kWidth) << "its width, whatever its rows say";
    EXPECT_TRUE(screen.contains(panel->geometry()))
        << "inside the screen: " << panel->geometry().x() << "," << panel->geometry().y() << " "
        << panel->width() << "x" << panel->height();
    // Mapped to global coordinates, the ones a top-level window's geometry uses.
    const QRect bell(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    EXPECT_GE(panel->geometry().top(), bell.bottom()) << "under the bell";
    EXPECT_TRUE(panel->markAllReadButton()->isVisible());
    // The button's geometry is relative to its parent, so it is moved into the panel's coordinates
    // before the comparison.
    EXPECT_TRUE(panel->rect().contains(panel->markAllReadButton()->geometry().translated(
        panel->markAllReadButton()->parentWidget()->mapTo(panel.data(), QPoint(0, 0)))))
        << "its header whole";
}

// The demo's inbox speaks of the demo's own records: a row about a guest
// opens that guest, named as the row names them, in the event whose title
// the row gives.
TEST_F(NotificationsPanelTest, TheDemoRowsOpenTheGuestsTheyName)
{
    await(inbox().loadList(), kStandInFinishes);
    EventsState &events = session->eventsState();
    await(events.loadEvents(true), kStandInFinishes);
    int checked = 0;
    for (const TenantNotification &n : inbox().notifications()) {
        const QString &type = n.notificationType;
        if (type != QLatin1String("rsvp_confirmed") && type != QLatin1String("rsvp_declined")
            && type != QLatin1String("event_checkin"))
            continue;
        SCOPED_TRACE(n.body().toStdString());
        // Asked before the event's detail is loaded; the checks on the revealed guest are made
        // only after that load. For these rows the source id is the event's id, and the payload
        // names the guest by a member id or a legacy id.
        events.revealGuest({n.sourceId, payloadUuid(n, QStringLiteral("member_id")),
                            payloadUuid(n, QStringLiteral("legacy_guest_id"))});
        await(events.loadEventDetail(n.sourceId, false), kStandInFinishes);
        const auto event = std::find_if(events.events.cbegin(), events.events.cend(),
                                        [&](const EventRow &row) { return row.id == n.sourceId; });
        ASSERT_NE(event, events.events.cend()) << "the event is the demo's";
        EXPECT_EQ(event->title, n.payloadString(QStringLiteral("event_title")));
        ASSERT_TRUE(events.revealedGuestId.has_value()) << "the guest is on its list";
        EXPECT_FALSE(events.guestActionError.has_value());
        // An event guest must match by both id and name; a legacy guest is matched by id alone.
        bool named = false;
        for (const EventGuest &guest : events.guests)
            named = named || (guest.outId == *events.revealedGuestId && guest.outDisplayName == n.guestName());
        for (const LegacyEventGuest &guest : events.legacyGuests)
            named = named || guest.id == *events.revealedGuestId;
        EXPECT_TRUE(named) << "the guest the row names";
        ++checked;
    }
    // Keeps the test from passing with nothing checked, should the inbox hold no guest rows.
    EXPECT_GE(checked, 5);
}

TEST_F(NotificationsPanelTest, Screenshots)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/discussion"));
    saveThemeScreenshots(
        dir, QStringLiteral("bell-panel"),
        [this](QWidget &window) -> QWidget * {
            auto *anchor = new QWidget(&window);
            anchor->setFixedSize(28, 28);
            // Removes the panel of an earlier call before its pointer is overwritten; on the first
            // call it is null.
            delete panel;
            panel = new NotificationsPanel(inbox(), {}, anchor);
            return anchor;
        },
        QSize(40, 40),
        [this](QWidget &) -> QWidget * {
            inbox().setPanelOpen(true);
            await(inbox().loadList(), kStandInFinishes);
            QApplication::processEvents();
            return panel;
        });
    // Leaves the store closed, since the panel's last open state would otherwise outlast the
    // pictures.
    inbox().setPanelOpen(false);
}

} // namespace
} // namespace orvo::test
