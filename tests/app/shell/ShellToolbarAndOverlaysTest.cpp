#include "app/root/RootTestSupport.h"
#include "app/shell/SidebarView.h"
#include "app/shell/ToolbarEntries.h"
#include "app/shell/TovelShellView.h"
#include "app/topbar/TenantAvatarView.h"
#include "events/EventsState.h"
#include "communications/NotificationsState.h"
#include "directory/DirectoryState.h"
#include "discovery/DiscoveryState.h"
#include "outcomes/OutcomesState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsState.h"
#include "design/theme/ThemeManager.h"
#include "support/ScreenshotGuard.h"

#include <QAccessible>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QTest>
#include <QToolButton>

#include "app/shell/ShellTestSupport.h"
#include "communications/inbox/ContextConversations.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/NotificationsPanel.h"
#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "support/WriteControls.h"
#include "events/views/door/EventDoorModeView.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class ShellChromeTest : public ShellViewTest
{
};

TEST_F(ShellChromeTest, BellShowsTheUnreadCountAndItsPanelFollowsTheStore)
{
    AppState &s = readyState();
    TovelShellView shell(s, sampleContext());
    shell.resize(1100, 700);
    shell.show();
    auto *bell = shell.topBarSlot()->findChild<NotificationsBell *>(QStringLiteral("notificationsBell"));
    ASSERT_NE(bell, nullptr);
    NotificationsState &store = shell.notificationsState();
    EXPECT_EQ(bell->badgeText(), QString());

    // One to nine as counted; ten and more as "9+".
    for (const auto &[count, badge] : {std::pair{1, "1"}, std::pair{9, "9"}, std::pair{10, "9+"}, std::pair{250, "9+"}}) {
        store.setUnreadCount(count);
        EXPECT_EQ(bell->badgeText(), QString::fromLatin1(badge)) << count;
    }
    store.setUnreadCount(7);
    EXPECT_EQ(bell->badgeText(), QStringLiteral("7"));
    EXPECT_EQ(bell->panel(), nullptr) << "the badge needs no panel";

    bell->click();
    EXPECT_TRUE(store.isPanelOpen());
    ASSERT_NE(bell->panel(), nullptr);
    EXPECT_TRUE(bell->panel()->isVisible());
    bell->click();
    EXPECT_FALSE(store.isPanelOpen());
    EXPECT_FALSE(bell->panel()->isVisible());

    // The panel closing by itself (a click elsewhere) closes it in the store.
    bell->click();
    bell->panel()->hide();
    EXPECT_FALSE(store.isPanelOpen());

    // Stopping the store (the gate leaving open) closes the panel and drops the count.
    bell->click();
    store.stop();
    EXPECT_FALSE(bell->panel()->isVisible());
    EXPECT_EQ(bell->badgeText(), QString());
}

TEST_F(ShellChromeTest, ConversationsEntryStartsOverForANewWorkspaceIdentity)
{
    AppState &s = readyState();
    AppStateTestAccess::setWorkspaceIdentity(s, QStringLiteral("workspace-a"));
    const TenantContext context = sampleContext();
    TovelShellView shell(s, context);
    QPointer<ContextDiscussionEntry> first =
        shell.topBarSlot()->findChild<ContextDiscussionEntry *>(QStringLiteral("conversationsEntry"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tenant(), context.tenantId);
    EXPECT_EQ(first->scope(), QStringLiteral("workspace-a"));
    EXPECT_TRUE(first->openSource());

    AppStateTestAccess::setWorkspaceIdentity(s, QStringLiteral("workspace-b"));
    EXPECT_TRUE(first.isNull());
    const QList<ContextDiscussionEntry *> entries = shell.topBarSlot()->findChildren<ContextDiscussionEntry *>();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.front()->scope(), QStringLiteral("workspace-b"));
    // Conversations first, then the bell, in the toolbar's order.
    QLayout *slot = shell.topBarSlot()->layout();
    EXPECT_LT(slot->indexOf(entries.front()), slot->indexOf(shell.topBarSlot()->findChild<NotificationsBell *>()));
}

using ConversationsEntryTest = DemoWorkspaceTest;

TEST_F(ConversationsEntryTest, TheEntryShowsTheInboxUnreadAndOpensItsPopover)
{
    TovelShellView shell(*session);
    shell.resize(1100, 700);
    shell.show();
    auto *entry = shell.topBarSlot()->findChild<ContextDiscussionEntry *>(QStringLiteral("conversationsEntry"));
    ASSERT_NE(entry, nullptr);
    ContextConversations &inbox = entry->inbox();
    // On screen it reads the page at once, popover closed or not: the dot
    // needs no popover, which is made only when it first opens.
    ASSERT_TRUE(waitUntil([&] { return inbox.inbox().has_value(); }, kStandInFinishes));
    EXPECT_TRUE(entry->showsUnreadDot());
    EXPECT_EQ(entry->toolTip(), QStringLiteral("Conversations"));
    EXPECT_EQ(entry->accessibleName(), QStringLiteral("Conversations, 3 unread messages"));
    EXPECT_EQ(entry->panel(), nullptr);

    // The first opening from the keyboard makes the popover and shows it.
    entry->setFocus(Qt::TabFocusReason);
    QTest::keyClick(entry, Qt::Key_Space);
    EXPECT_TRUE(inbox.isVisible());
    ASSERT_NE(entry->panel(), nullptr);
    EXPECT_EQ(&entry->panel()->store(), &inbox);
    EXPECT_TRUE(entry->panel()->isVisible());
    entry->click();
    EXPECT_FALSE(entry->panel()->isVisible());

    // Everything read: no dot, the count 0 in its name.
    entry->click();
    ASSERT_TRUE(waitUntil([&] { return inbox.attention().ready(); }, kStandInFinishes));
    await(inbox.markAllRead(), kStandInFinishes);
    EXPECT_FALSE(entry->showsUnreadDot());
    EXPECT_EQ(entry->accessibleName(), QStringLiteral("Conversations, 0 unread messages"));

    // Leaving the screen empties the inbox and closes its popover.
    shell.hide();
    EXPECT_FALSE(inbox.inbox());
    EXPECT_FALSE(inbox.isVisible());
    EXPECT_FALSE(entry->panel()->isVisible());
    // Back from under a cover (the sign-in screen), the operator finds the window they had open.
    shell.show();
    EXPECT_TRUE(waitUntil([&] { return inbox.isVisible() && entry->panel()->isVisible(); }, kStandInFinishes));
}

// The demo's conversations open in the inbox's popover, a Story's and a
// lead's, each with its notes; the bell lists the demo's notifications and a
// row opens its record.
TEST_F(ConversationsEntryTest, TheDemosConversationsOpenInThePopoverAndTheBellOpensItsRecords)
{
    TovelShellView shell(*session);
    shell.resize(1100, 700);
    shell.show();
    auto *entry = shell.topBarSlot()->findChild<ContextDiscussionEntry *>(QStringLiteral("conversationsEntry"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(waitUntil([&] { return entry->inbox().inbox().has_value(); }, kStandInFinishes));
    entry->click();
    ContextConversationsPanel *panel = entry->panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    struct Conversation
    {
        const char *title;
        const char *kind;
        const char *note;
    };
    for (const Conversation &c :
         {Conversation{"The Northern Coast", "editorial_story", "Ferry leaves at 07:40, back at 18:10."},
          Conversation{"Spring cover partnership", "editorial_lead", "On it; draft tomorrow."}}) {
        SCOPED_TRACE(c.title);
        ContextConversationRow *row = nullptr;
        for (ContextConversationRow *r : panel->rows())
            if (r->isVisible() && r->item().title == QLatin1String(c.title))
                row = r;
        ASSERT_NE(row, nullptr) << "the inbox lists it";
        row->click();
        ASSERT_TRUE(waitUntil(
            [&] {
                const ContextDiscussionView *thread = panel->thread();
                return thread && thread->isVisible() && thread->store().phase() == ContextDiscussionState::Phase::loaded;
            },
            kStandInFinishes));
        const ContextPage &page = *panel->thread()->store().page();
        EXPECT_EQ(page.subjectType, QLatin1String(c.kind));
        ASSERT_FALSE(page.messages.isEmpty());
        EXPECT_EQ(page.messages.last().body.value_or(QString()), QLatin1String(c.note));
        EXPECT_TRUE(panel->isVisible()) << "the conversation shows in the popover";
        panel->findChild<QToolButton *>(QStringLiteral("conversations-back"))->click();
        EXPECT_FALSE(panel->store().destination());
    }
    panel->store().setVisible(false);

    auto *bell = shell.topBarSlot()->findChild<NotificationsBell *>(QStringLiteral("notificationsBell"));
    ASSERT_NE(bell, nullptr);
    bell->click();
    NotificationsPanel *list = bell->panel();
    ASSERT_TRUE(waitUntil([&] { return !list->rows().isEmpty(); }, kStandInFinishes));
    EXPECT_EQ(list->rows().size(), 15) << "the demo's notifications";
    NotificationRow *accepted = nullptr;
    for (NotificationRow *row : list->rows())
        if (!accepted && row->notification().notificationType == QLatin1String("connection_accepted"))
            accepted = row;
    ASSERT_NE(accepted, nullptr);
    const std::optional<QString> member = accepted->notification().payloadString(QStringLiteral("member_id"));
    ASSERT_TRUE(member) << "the demo's row names a member it holds";
    QTest::mouseClick(accepted, Qt::LeftButton);
    EXPECT_FALSE(list->isVisible()) << "opening a row closes the panel";
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::directory);
    EXPECT_EQ(shell.directoryState().openedContact(), *member) << "the row's record opens";
    NotificationsState &store = shell.notificationsState();
    EXPECT_TRUE(waitUntil([&] { return !store.writes().busy(); }, kStandInFinishes));
    EXPECT_FALSE(store.updateError()) << "the row was marked read";
}

TEST_F(ShellChromeTest, EventOverlaysFollowTheirFlagsAndDoorCheckInLiesOnTop)
{
    TovelModuleAvailability noEvents = allModulesAvailability();
    noEvents.operatorModules.remove(rawValue(TovelModule::events));
    noEvents.eventsEffective = false;
    struct Case
    {
        const char *name;
        bool eventsAllowed;
        bool event;
        bool seating;
        bool door;
        bool seatingShown;
        bool doorShown;
    };
    const Case cases[] = {
        {"nothing set", true, true, false, false, false, false},
        {"seating", true, true, true, false, true, false},
        {"door", true, true, false, true, false, true},
        {"no selected event", true, false, true, true, false, false},
        {"access withdrawn", false, true, true, true, false, true},
        {"both", true, true, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = readyState(sampleContext(), c.eventsAllowed ? allModulesAvailability() : noEvents);
        TovelShellView shell(s, sampleContext());
        shell.resize(1100, 700);
        shell.show();
        EventsState &events = shell.eventsState();
        if (c.event) {
            EventRow event;
            event.id = QUuid::createUuid();
            event.title = QStringLiteral("Spring Preview");
            events.selectedEvent = event;
        }
        events.isSeatingFullscreen = c.seating;
        events.isDoorModeFullscreen = c.door;
        events.publish();
        EXPECT_EQ(shell.seatingOverlay() != nullptr, c.seatingShown);
        EXPECT_EQ(shell.doorModeOverlay() != nullptr, c.doorShown);
        if (shell.doorModeOverlay()) {
            auto *door = qobject_cast<EventDoorModeView *>(shell.doorModeOverlay());
            ASSERT_TRUE(door) << "the overlay is the door check-in screen";
            EXPECT_EQ(door->eventId(), events.selectedEvent->id);
        }
        if (shell.seatingOverlay() && shell.doorModeOverlay()) {
            const QObjectList &stack = shell.doorModeOverlay()->parentWidget()->children();
            EXPECT_GT(stack.indexOf(shell.doorModeOverlay()), stack.indexOf(shell.seatingOverlay()));
        }
        for (QWidget *overlay : {shell.seatingOverlay(), shell.doorModeOverlay()}) {
            if (overlay) {
                EXPECT_EQ(overlay->geometry(), overlay->parentWidget()->rect());
            }
        }
        // Clearing the flags, as leaving Events does, takes them away.
        events.isSeatingFullscreen = events.isDoorModeFullscreen = false;
        events.publish();
        EXPECT_EQ(shell.seatingOverlay(), nullptr);
        EXPECT_EQ(shell.doorModeOverlay(), nullptr);
    }
}

// While the session keeps the shell's navigation off (a sign-in to confirm,
// the saved sign-in unreadable), every sidebar row and banner link that is
// off says why on itself; once the gate opens they work and say their own
// names again.
TEST_F(ShellChromeTest, NavigationTheSessionTurnsOffSaysWhy)
{
    TenantContext context = sampleContext();
    context.upgradeWarning = true; // a version banner, with its links
    AppState &s = readyState(context);
    TovelShellView shell(s, context);
    shell.resize(1100, 700);
    shell.show();
    QCoreApplication::processEvents();
    const auto navigation = [&shell] {
        QList<QAbstractButton *> controls;
        for (QAbstractButton *button : shell.findChild<QWidget *>(QStringLiteral("sidebar"))->findChildren<QAbstractButton *>()) {
            if (button->objectName().startsWith(QLatin1String("row:")))
                controls.append(button);
        }
        controls.append(shell.findChild<QWidget *>(QStringLiteral("banners"))->findChildren<QAbstractButton *>());
        return controls;
    };
    ASSERT_GE(navigation().size(), 3);
    for (const TovelSessionGate gate : {TovelSessionGate::signInRequired, TovelSessionGate::storageUnavailable}) {
        SCOPED_TRACE(gate == TovelSessionGate::signInRequired ? "sign-in required" : "storage unavailable");
        s.setSessionGate(gate);
        QCoreApplication::processEvents();
        for (QAbstractButton *control : navigation()) {
            SCOPED_TRACE(control->objectName().toStdString() + " " + control->text().toStdString());
            EXPECT_FALSE(control->isEnabled());
            EXPECT_TRUE(shownToolTip(*control).contains(QStringLiteral("Sign in again to continue.")))
                << "tooltip: \"" << shownToolTip(*control).toStdString() << '"';
            EXPECT_TRUE(control->accessibleDescription().contains(QStringLiteral("Sign in again to continue.")));
        }
        s.setSessionGate(TovelSessionGate::open);
        QCoreApplication::processEvents();
        for (QAbstractButton *control : navigation()) {
            SCOPED_TRACE(control->objectName().toStdString() + " " + control->text().toStdString());
            EXPECT_TRUE(control->isEnabled());
            EXPECT_FALSE(shownToolTip(*control).contains(QStringLiteral("Sign in again")));
            EXPECT_TRUE(control->accessibleDescription().isEmpty());
        }
    }
}

// The door check-in waits under the sign-in screen through a lost sign-in
// (out of reach there) and is back, the same, once signed in again; its exit
// takes it away whatever the gate, and signing in again then finds no door.
TEST_F(ShellChromeTest, DoorCheckInWaitsUnderTheSignInAndGoesWithItsExit)
{
    // Signed in for real: the door reads its roster again once the sign-in
    // screen goes, and a read without a session would end it again.
    newState();
    signInAndOpen();
    AppState &s = state();
    TovelShellView shell(s, sampleContext());
    ASSERT_EQ(s.sessionGate(), TovelSessionGate::open);
    EXPECT_EQ(shell.findChild<QWidget *>(QStringLiteral("signInAgain")), nullptr) << "made only when a sign-in is asked";
    shell.resize(1100, 700);
    shell.show();
    EventsState &events = shell.eventsState();
    EventRow event;
    event.id = QUuid::createUuid();
    event.title = QStringLiteral("Spring Preview");
    events.selectedEvent = event;
    events.isDoorModeFullscreen = true;
    events.publish();
    QPointer<QWidget> door = shell.doorModeOverlay();
    ASSERT_NE(door, nullptr);
    const auto exitButton = [&door] { return door ? door->findChild<QAbstractButton *>(QStringLiteral("doorExit")) : nullptr; };

    s.setSessionGate(TovelSessionGate::signInRequired);
    QCoreApplication::processEvents();
    auto *signIn = shell.findChild<QWidget *>(QStringLiteral("signInAgain"));
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(shell.doorModeOverlay(), door) << "the door waits under the sign-in screen";
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_EQ(signIn->geometry(), shell.rect()) << "the sign-in screen covers the door";
    ASSERT_NE(exitButton(), nullptr);
    EXPECT_FALSE(exitButton()->isEnabled()) << "the door is out of reach while signing in";
    s.setSessionGate(TovelSessionGate::open);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.doorModeOverlay(), door) << "the same door, back once signed in";
    ASSERT_NE(exitButton(), nullptr);
    EXPECT_TRUE(exitButton()->isEnabled());

    s.setSessionGate(TovelSessionGate::signInRequired);
    QCoreApplication::processEvents();
    // The door's exit, as its model leaves it.
    events.isDoorModeFullscreen = false;
    events.publish();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell.doorModeOverlay(), nullptr);
    EXPECT_TRUE(!door || !door->isVisible());
    s.setSessionGate(TovelSessionGate::open);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.doorModeOverlay(), nullptr) << "signed in again, no door";
}

// The leftmost column of a row image whose pixels differ from its background,
// and the lightest such pixel.
struct RowInk
{
    int leftmost = -1;
    int lightest = 0;
};

RowInk rowInk(const QImage &image)
{
    RowInk ink;
    const QColor background = image.pixelColor(1, 1);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.lightness() - background.lightness()) < 40)
                continue;
            if (ink.leftmost < 0)
                ink.leftmost = x;
            ink.lightest = std::max(ink.lightest, pixel.lightness());
        }
    }
    return ink;
}

TEST_F(ShellChromeTest, SidebarRowsStartAtTheirLeadingInsetInInkThatShowsOnDark)
{
    const QString previous = ThemeManager::shared().mode();
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    AppState &s = readyState();
    AppStateTestAccess::setSelectedModule(s, TovelModule::settings);
    TovelShellView shell(s, sampleContext());
    shell.resize(1100, 700);
    shell.show();
    QCoreApplication::processEvents();
    // The test's backend has no session, so starting live work asks for sign-in,
    // which disables (dims) the frame; the rows are drawn with the gate open.
    s.setSessionGate(TovelSessionGate::open);
    QCoreApplication::processEvents();
    ASSERT_TRUE(shell.sidebar()->isEnabled());
    struct Case
    {
        const char *row;
        int from; // the leading inset
        int to;   // a little past it: symbol or text starts there
    };
    for (const Case &c : {Case{"row:overview", 16, 22}, Case{"row:settings", 16, 22},
                          Case{"row:settings/Account", 32, 36}}) {
        SCOPED_TRACE(c.row);
        auto *row = shell.sidebar()->findChild<QToolButton *>(QString::fromLatin1(c.row));
        ASSERT_NE(row, nullptr);
        ASSERT_GT(row->width(), 150);
        // Grabbed through the sidebar so the row sits on the column's own background.
        SidebarView *sidebar = shell.sidebar();
        const RowInk ink = rowInk(sidebar->grab(QRect(row->mapTo(sidebar, QPoint()), row->size())).toImage());
        EXPECT_GE(ink.leftmost, c.from);
        EXPECT_LE(ink.leftmost, c.to);
        EXPECT_GT(ink.lightest, 140); // secondary grey or primary white, never the icon theme's dark ink
    }
    ThemeManager::shared().setMode(previous);
}

// The top bar's avatar is the operator's own photo, as Settings shows it,
// from the moment it changed (and back to the initials once it is removed).
using TopBarAvatarTest = DemoWorkspaceTest;

TEST_F(TopBarAvatarTest, TheOperatorsPhotoIsTheTopBarsAvatarOnceItChanged)
{
    TovelShellView shell(*session);
    shell.resize(1100, 700);
    shell.show();
    OperatorPortraitStore &portraits = session->operatorPortraits();
    ASSERT_TRUE(waitUntil([&] { return portraits.actor() && portraits.tenant(); }, kStandInFinishes));
    const QUuid actor = *portraits.actor();
    const auto avatar = [&] {
        auto *button = shell.findChild<QWidget *>(QStringLiteral("workspaceAvatar"));
        return button ? button->findChild<TenantAvatarView *>() : nullptr;
    };
    ASSERT_TRUE(avatar());

    QImage picture(120, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    ASSERT_TRUE(await(portraits.save(png, *portraits.tenant(), actor), kStandInFinishes).isApplied());
    ASSERT_FALSE(portraits.operatorPortrait(actor).isNull());
    EXPECT_TRUE(waitUntil([&] { return avatar() && !avatar()->photo().isNull(); }, kStandInFinishes))
        << "the top bar still shows another picture";
    EXPECT_EQ(avatar()->photo(), portraits.operatorPortrait(actor));

    ASSERT_TRUE(await(portraits.save(std::nullopt, *portraits.tenant(), actor), kStandInFinishes).isApplied());
    EXPECT_TRUE(waitUntil([&] { return avatar() && avatar()->photo().isNull(); }, kStandInFinishes))
        << "a removed photo leaves the top bar";
}

// The footer's operator name at the smallest window and the default: on its
// one line, whole when it fits and shortened with "…" when not, never cut
// by the column's edge nor widening the column; the name as stored is its
// tooltip and what a screen reader reads, markup shown as typed.
TEST_F(ShellChromeTest, TheOperatorNameShowsWholeOrShortenedWithTheFullNameToHoverAndRead)
{
    struct Case
    {
        const char *what;
        QString name;
        bool shortened;
    };
    const QList<Case> cases{
        {"a short name", QStringLiteral("Dena Okoro"), false},
        {"a long name", QStringLiteral("Margaux-Éléonore Delacroix-Fontaine de la Tour"), true},
        {"markup and an ampersand", QStringLiteral("Ana & <b>Bo</b>"), false},
    };
    for (const QSize window : {QSize(960, 600), QSize(1280, 800)}) {
        int columnWidth = 0;
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3").arg(QLatin1String(c.what)).arg(window.width()).arg(window.height())
                             .toStdString());
            TenantContext context = sampleContext();
            context.operatorName = c.name;
            AppState &s = readyState(context);
            ShellInWindow real(s, context, window);
            TovelShellView &shell = real.shell();
            QCoreApplication::processEvents();
            auto *label = shell.sidebar()->findChild<QLabel *>(QStringLiteral("sidebarOperatorName"));
            ASSERT_NE(label, nullptr);
            const QString shown = label->text();
            const QString upper = c.name.toUpper();
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width())
                << "\"" << shown.toStdString() << "\" in " << label->contentsRect().width();
            if (!columnWidth)
                columnWidth = shell.sidebar()->width();
            EXPECT_EQ(shell.sidebar()->width(), columnWidth) << "the name sets the column's width";
            const QRect inSidebar(label->mapTo(shell.sidebar(), QPoint()), label->size());
            EXPECT_LE(inSidebar.right(), shell.sidebar()->width() - 16) << "past the footer's inset";
            if (c.shortened) {
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
                EXPECT_TRUE(upper.startsWith(shown.chopped(1))) << shown.toStdString();
            } else {
                EXPECT_EQ(shown, upper);
            }
            EXPECT_EQ(QTextDocumentFragment::fromHtml(label->toolTip()).toPlainText(), c.name);
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(label);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->text(QAccessible::Name), c.name);
        }
    }
}

// The whole sidebar of an operator with every module, at the smallest window
// and the default, each module opened (its pages' rows under it): the name at
// the foot shows under its caption and badge, inside the window and apart
// from every row (the rows give way, scrolling, when the column is short).
// PNGs in both looks are for people to look at.
TEST_F(ShellChromeTest, TheOperatorsNameShowsAtTheFootWhicheverModuleIsOpen)
{
    TenantContext context = sampleContext();
    context.operatorName = QStringLiteral("Demo Owner");
    AppState &s = readyState(context);
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/shell"));
    QDir().mkpath(dir);
    for (const QSize window : {QSize(960, 600), QSize(1280, 800)}) {
        ShellInWindow real(s, context, window);
        TovelShellView &shell = real.shell();
        QWidget &top = real.window();
        ASSERT_EQ(top.size(), window);
        SidebarView *sidebar = shell.sidebar();
        auto *name = sidebar->findChild<QLabel *>(QStringLiteral("sidebarOperatorName"));
        auto *caption = sidebar->findChild<QWidget *>(QStringLiteral("operatorCaption"));
        ASSERT_TRUE(name && caption);
        ASSERT_TRUE(waitUntil([&] { return !name->text().isEmpty() && !sidebar->rows().isEmpty() && name->isVisible(); },
                              kStandInFinishes));
        // Each module opened from its row: the rows under the selected one
        // (its pages) lengthen the column.
        QList<TovelModule> modules;
        for (const SidebarRow &row : sidebar->rows())
            if (!row.destination.subpage && !row.utility)
                modules << row.destination.module;
        for (const TovelModule shownModule : std::as_const(modules)) {
            const QString module = rawValue(shownModule);
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3").arg(module).arg(window.width()).arg(window.height()).toStdString());
            AppStateTestAccess::setSelectedModule(s, shownModule);
            ASSERT_TRUE(waitUntil([&] {
                for (const SidebarRow &shown : sidebar->rows())
                    if (shown.current)
                        return shown.destination.module == shownModule;
                return false;
            }, kStandInFinishes));
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            const QRect inWindow(name->mapTo(&top, QPoint()), name->size());
            const QRect column(sidebar->mapTo(&top, QPoint()), sidebar->size());
            EXPECT_TRUE(name->isVisible());
            EXPECT_TRUE(QRect(QPoint(), top.size()).contains(inWindow)) << "the name is cut by the window's edge";
            EXPECT_TRUE(column.contains(inWindow)) << "the name is outside its column";
            EXPECT_GE(name->height(), name->fontMetrics().height()) << "the name's line is squeezed";
            const QRect captionAt(caption->mapTo(&top, QPoint()), caption->size());
            EXPECT_GE(inWindow.top(), captionAt.bottom()) << "the name stands over its caption";
            EXPECT_EQ(name->text(), QStringLiteral("DEMO OWNER"));
            for (QToolButton *other : sidebar->findChildren<QToolButton *>()) {
                if (!other->isVisible())
                    continue;
                // A row scrolled out of its column shows only its visible part.
                const QRect shown = other->visibleRegion().boundingRect().translated(other->mapTo(&top, QPoint()));
                EXPECT_FALSE(shown.intersects(inWindow)) << other->objectName().toStdString() << " covers the name";
            }
            for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
                ScopedAppearance look(appearance);
                QCoreApplication::processEvents();
                // The column alone: the stand-in-less session's sign-in cover lies over the window.
                EXPECT_TRUE(saveScreenshot(sidebar->grab(), QDir(dir).filePath(
                    QStringLiteral("sidebar-foot-%1-%2x%3-%4.png").arg(module).arg(window.width()).arg(window.height())
                        .arg(appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light")))));
            }
        }
    }
}

} // namespace
} // namespace orvo::test
