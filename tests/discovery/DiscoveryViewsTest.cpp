// The Discovery screen and its rows, rendered offscreen against the stand-in's
// member network: its searches, menus, banner, content, selection, indicators
// and portraits.
#include "DiscoveryViewFixture.h"

#include "design/images/ImageSamples.h"
#include "design/images/TovelImageCache.h"
#include "design/plate/AvatarView.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/theme/Appearance.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "discovery/views/NewestMemberCard.h"
#include "localbackend/storage/StorageService.h"
#include "platform/json/JsonReader.h"
#include "support/InkContrast.h"

#include <QAbstractButton>
#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace orvo::test {
namespace {

QStringList actionTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *action : menu->actions())
        out.append(action->text());
    return out;
}

// First showing with an empty store: one search at once, then one from each
// debounced task; later showings search only from the two tasks, and leaving
// before they end searches not at all.
TEST_F(DiscoveryViewTest, ShowingRunsTheSearchesOfItsTasks)
{
    showScreen();
    ASSERT_TRUE(searchesReach(1));
    // The two debounced tasks sleep until this tick, so the count goes from 1 to 3 here and not
    // before.
    ticker.advance();
    ASSERT_TRUE(searchesReach(3));

    screen->hide();
    showScreen();
    // A later showing has no search of its own. The pause gives a wrong one time to reach the log
    // before the count is read.
    settle();
    EXPECT_EQ(searchCalls().size(), 3);
    ticker.advance();
    ASSERT_TRUE(searchesReach(5));

    screen->hide();
    showScreen();
    // Hiding must cancel the sleeping tasks, so the tick that follows finds nothing to run and the
    // count stays at 5.
    screen->hide();
    ticker.advance();
    settle();
    EXPECT_EQ(searchCalls().size(), 5);
}

TEST_F(DiscoveryViewTest, FiveFastKeystrokesMakeOneSearch)
{
    showScreen();
    // The searches of the showing are run off first, so that the fourth one can come only from
    // typing.
    ticker.advance();
    ASSERT_TRUE(searchesReach(3));
    QTest::keyClicks(screen->searchField(), QStringLiteral("alice"));
    // The text reaches the store at once; only the search waits.
    EXPECT_EQ(state->searchText(), QStringLiteral("alice"));
    settle();
    EXPECT_EQ(searchCalls().size(), 3);
    // One tick after five keystrokes gives one search, from 3 to 4. Each keystroke has to replace
    // the waiting task, or the tick would set off five.
    ticker.advance();
    ASSERT_TRUE(searchesReach(4));
    EXPECT_EQ(searchCalls().last(), (QJsonObject{{"p_query", "alice"}, {"p_limit", 25}}));
}

// The relationship fields of one record and the items its menu must have; an empty list means a
// menu without items.
struct MenuCase
{
    const char *name;
    QJsonObject extra;
    QStringList items;
};

TEST_F(DiscoveryViewTest, ContextMenuFollowsTheRelationship)
{
    const QStringList request{QStringLiteral("Request Connection")};
    const QStringList withdraw{QStringLiteral("Withdraw Request")};
    // A declined or disconnected member can be asked again unless a cooldown is running, and an
    // empty or unreadable end counts as none running. The status "cooldown" offers nothing even
    // when its end is past. Statuses are matched by letter case, so "Pending" is neither withdrawn
    // nor requested.
    const QList<MenuCase> cases{
        {"no status", {}, request},
        {"pending", {{"connection_status", "pending"}}, withdraw},
        {"declined, cooldown over", {{"connection_status", "declined"}, {"cooldown_until", isoIn(-1)}}, request},
        {"declined, cooldown running", {{"connection_status", "declined"}, {"cooldown_until", isoIn(1)}}, {}},
        {"disconnected, empty end", {{"connection_status", "disconnected"}, {"cooldown_until", ""}}, request},
        {"disconnected, unreadable end", {{"connection_status", "disconnected"}, {"cooldown_until", "soon"}}, request},
        {"cooldown, end over", {{"connection_status", "cooldown"}, {"cooldown_until", isoIn(-1)}}, {}},
        {"confirmed", {{"connection_status", "confirmed"}}, {}},
        {"capitalised pending", {{"connection_status", "Pending"}}, {}},
    };
    DiscoveryModule &view = showScreen();
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.name);
        const DiscoveryMember member = DiscoveryMember::fromJson(
            JsonReader(networkRow("m-1", "Ada", c.extra), QString()));
        // The menu is made without a parent, so the test owns it and frees it after each case.
        std::unique_ptr<QMenu> menu(view.contextMenuFor(member, nullptr));
        EXPECT_EQ(actionTexts(menu.get()), c.items);
    }
}

// The request and withdraw items' symbols read on the menu in both themes
// (the icon theme's own ink is dark on either).
TEST_F(DiscoveryViewTest, TheMenusSymbolsReadInBothThemes)
{
    DiscoveryModule &view = showScreen();
    // The record without a status gives the request item, the pending one the withdraw item.
    for (const QJsonObject &extra : {QJsonObject{}, QJsonObject{{"connection_status", "pending"}}}) {
        const DiscoveryMember member = DiscoveryMember::fromJson(JsonReader(networkRow("m-1", "Ada", extra), QString()));
        std::unique_ptr<QMenu> menu(view.contextMenuFor(member, nullptr));
        ASSERT_EQ(menu->actions().size(), 1);
        QAction *item = menu->actions().first();
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            SCOPED_TRACE(item->text().toStdString() + (appearance == Appearance::Light ? " light" : " dark"));
            // The theme changes after the menu was built, so the icon has to follow it and not
            // keep the ink it was made with.
            ThemeManager::shared().setMode(appearance == Appearance::Light ? QStringLiteral("light")
                                                                           : QStringLiteral("dark"));
            EXPECT_GE(iconContrastOn(item->icon(), palette::surface(appearance)), 3.0);
        }
    }
    // The theme manager is shared by the whole process, so the mode is set to dark again for the
    // tests that come after.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

TEST_F(DiscoveryViewTest, RequestFromTheMenuAndTheRefusalAlert)
{
    addNetwork("m-ada", "Ada");
    addNetwork("m-cole", "Cole", {{"connection_status", "declined"}, {"cooldown_until", "2027-03-15T12:00:00Z"}});
    DiscoveryModule &view = showScreen();
    ASSERT_TRUE(searchesReach(1));
    ASSERT_EQ(view.rows().size(), 2);

    std::unique_ptr<QMenu> menu(view.contextMenuFor(view.rows().first()->member(), nullptr));
    menu->actions().first()->trigger();
    // A recorded request reloads the results, so the wait is for the second search as well as for
    // the end of the action. The rows are then read from the view anew.
    ASSERT_TRUE(waitUntil([&] { return !state->actionInProgress() && searchCalls().size() == 2; }));
    EXPECT_EQ(view.rows().first()->member().connectionStatus, QStringLiteral("pending"));
    EXPECT_EQ(DiscoveryRow::indicatorFor(view.rows().first()->member()), DiscoveryRow::Indicator::requested);

    // A stale end lets the menu offer a request the backend refuses.
    const DiscoveryMember cole = view.rows().last()->member();
    // Asked through the store, because a member's menu has no request item while its cooldown
    // runs. The screen still has to raise the alert, since it follows the store's error and not
    // its own menu.
    run(state->requestConnection(cole.memberId));
    ASSERT_NE(view.alert(), nullptr);
    EXPECT_EQ(view.alert()->windowTitle(), QStringLiteral("Connection Request"));
    EXPECT_EQ(view.alert()->text(), QStringLiteral("A cooldown period is active for this member. A new request is "
                                                   "possible from Mar 15, 2027."));
    // Closing the alert also dismisses the store's error; one left behind would still stand as the
    // state of the last action.
    view.alert()->buttons().first()->click();
    ASSERT_TRUE(waitUntil([&] { return !state->actionError(); }));
}

TEST_F(DiscoveryViewTest, AFailedRefreshKeepsTheListUnderTheBanner)
{
    addNetwork("m-ada", "Ada");
    DiscoveryModule &view = showScreen();
    ASSERT_TRUE(searchesReach(1));
    EXPECT_EQ(view.content(), DiscoveryModule::Content::list);
    EXPECT_FALSE(view.showsStaleBanner());

    const QString search = procedure(DiscoveryService::kSearchMembersProcedure);
    // The failure stays in force for later searches too, which the retry below relies on.
    standIn.fail(search, QStringLiteral("XX000"), QStringLiteral("down"));
    view.findChild<QAbstractButton *>(QStringLiteral("refresh"))->click();
    ASSERT_TRUE(searchesReach(2));
    EXPECT_EQ(view.content(), DiscoveryModule::Content::list);
    EXPECT_TRUE(view.showsStaleBanner());
    EXPECT_EQ(view.rows().size(), 1);
    // Looked up inside the banner, so that a retry button elsewhere on the screen cannot be taken
    // for it.
    auto *retry = view.findChild<QWidget *>(QStringLiteral("staleBanner"))->findChild<QAbstractButton *>(QStringLiteral("retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("[ RETRY ]"));

    // Holding the retry's request makes the moment between start and answer visible; otherwise the
    // banner could go and come back unseen.
    standIn.suspendNext(search);
    retry->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(view.showsStaleBanner()); // gone as soon as the search starts
    standIn.releaseSuspended();
    ASSERT_TRUE(searchesReach(3));
    EXPECT_TRUE(view.showsStaleBanner()); // and back, since it failed again
}

// The chosen type is checked in the menu in the menu's ink, seen on its
// surface in both themes (the icon theme's own check is dark on either).
TEST_F(DiscoveryViewTest, TheChosenTypeIsCheckedInTheMenusInk)
{
    DiscoveryModule &view = showScreen();
    ASSERT_TRUE(searchesReach(1));
    // The first action is "All Types", so index 3 is a real type, and choosing it searches without
    // a tick.
    view.typeMenu()->menu()->actions().at(3)->trigger();
    ASSERT_TRUE(searchesReach(2));
    // The check mark is the action's icon, so the actions that have an icon are the checked ones,
    // and there must be just one.
    QList<QAction *> checked;
    for (QAction *action : view.typeMenu()->menu()->actions())
        if (!action->icon().isNull())
            checked.append(action);
    ASSERT_EQ(checked.size(), 1);
    EXPECT_EQ(checked.first(), view.typeMenu()->menu()->actions().at(3));
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        SCOPED_TRACE(appearance == Appearance::Light ? "light" : "dark");
        ThemeManager::shared().setMode(appearance == Appearance::Light ? QStringLiteral("light")
                                                                       : QStringLiteral("dark"));
        // The icon is read again under each theme from the same action, so a mark drawn once in a
        // fixed ink would fail on one of the two surfaces.
        EXPECT_GE(iconContrastOn(checked.first()->icon(), palette::surface(appearance)), 3.0);
    }
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

TEST_F(DiscoveryViewTest, ContentFollowsTheStore)
{
    DiscoveryModule &view = showScreen();
    ASSERT_TRUE(searchesReach(1));
    EXPECT_EQ(view.content(), DiscoveryModule::Content::empty);
    // With no text and no filter an empty result reads as an invitation to search; once a type is
    // chosen the same empty result reads "No members found".
    EXPECT_EQ(view.emptyText(), QStringLiteral("Search the Orvo member network"));
    EXPECT_TRUE(view.actionLine()->isHidden());

    view.typeMenu()->menu()->actions().at(3)->trigger(); // a type: searches at once
    ASSERT_TRUE(searchesReach(2));
    EXPECT_EQ(view.emptyText(), QStringLiteral("No members found"));
    EXPECT_FALSE(view.actionLine()->isHidden());
    EXPECT_EQ(view.typeMenu()->shownText(), discoveryTalentLabel(*state->talentFilter()).toUpper());

    // Set before the menu is used, since the choice below searches at once.
    standIn.fail(procedure(DiscoveryService::kSearchMembersProcedure), QStringLiteral("XX000"), QStringLiteral("down"));
    view.typeMenu()->menu()->actions().first()->trigger(); // "All Types", also when nothing changes
    ASSERT_TRUE(searchesReach(3));
    // The error takes the whole content here because there are no members to keep; with a loaded
    // list the same failure shows the banner above it.
    EXPECT_EQ(view.content(), DiscoveryModule::Content::error);
    EXPECT_EQ(view.typeMenu()->shownText(), QStringLiteral("TYPE"));
    EXPECT_TRUE(view.actionLine()->isHidden());

    // A column too narrow for both side by side (the window's own minimum aside).
    view.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    view.setMinimumSize(0, 0);
    view.resize(200, 640);
    // The new size reaches the layout through events, so they are handled before the direction is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.filterLayout()->direction(), QBoxLayout::TopToBottom);
    view.resize(420, 640);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.filterLayout()->direction(), QBoxLayout::LeftToRight);
}

TEST_F(DiscoveryViewTest, ARowClickSelectsAndTheTitleOrChipGoBack)
{
    addNetwork("m-ada", "Ada");
    DiscoveryModule &view = showScreen();
    ASSERT_TRUE(searchesReach(1));
    ASSERT_EQ(view.rows().size(), 1);
    // The click goes to the widget around the row, which is the one that selects.
    QWidget *entry = view.rows().first()->parentWidget();
    // The selection is made anew for each way back, so the chip and the title are each shown to
    // clear it by themselves.
    for (QWidget *back : {view.findChild<QWidget *>(QStringLiteral("newestMembers")),
                          static_cast<QWidget *>(view.findChild<QAbstractButton *>(QStringLiteral("title")))}) {
        QTest::mouseClick(entry, Qt::LeftButton);
        EXPECT_EQ(state->selectedMemberId(), QStringLiteral("m-ada"));
        // A second click must not toggle the selection off.
        QTest::mouseClick(entry, Qt::LeftButton); // again: stays selected
        EXPECT_EQ(state->selectedMemberId(), QStringLiteral("m-ada"));
        EXPECT_FALSE(view.actionLine()->isHidden());
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_FALSE(state->selectedMemberId());
        EXPECT_TRUE(view.actionLine()->isHidden());
    }
}

// One record with what both views make of it, so a row and a card cannot drift apart unnoticed.
struct IndicatorCase
{
    const char *name;
    QJsonObject extra;
    DiscoveryRow::Indicator indicator;
    NewestMemberCard::Strip strip;
};

// What a row's indicator and a card's strip show for one record.
TEST_F(DiscoveryViewTest, RowIndicatorsAndCardStripsFollowTheRecord)
{
    using I = DiscoveryRow::Indicator;
    using S = NewestMemberCard::Strip;
    // The status comes before the cooldown: a pending request with a running end shows as
    // requested in both views. A cooldown needs an end that is still ahead, so one that is past or
    // missing leaves the row bare and the card with its button. Confirmed and direct have an
    // indicator on the row, but the card keeps its button.
    const QList<IndicatorCase> cases{
        {"none", {}, I::none, S::button},
        {"confirmed", {{"connection_status", "confirmed"}}, I::confirmed, S::button},
        {"direct", {{"connection_status", "direct"}}, I::direct, S::button},
        {"pending with cooldown", {{"connection_status", "pending"}, {"cooldown_until", isoIn(1)}}, I::requested, S::requested},
        {"declined ahead", {{"connection_status", "declined"}, {"cooldown_until", isoIn(1)}}, I::cooldown, S::cooldown},
        {"declined past", {{"connection_status", "declined"}, {"cooldown_until", isoIn(-1)}}, I::none, S::button},
        {"cooldown without end", {{"connection_status", "cooldown"}}, I::none, S::button},
        {"capitalised", {{"connection_status", "Pending"}}, I::none, S::button},
    };
    for (const IndicatorCase &c : cases) {
        SCOPED_TRACE(c.name);
        const DiscoveryMember member = DiscoveryMember::fromJson(JsonReader(networkRow("m-1", "Ada", c.extra), QString()));
        EXPECT_EQ(DiscoveryRow::indicatorFor(member), c.indicator);
        EXPECT_EQ(NewestMemberCard::stripFor(member, *state), c.strip);
    }
}

// A row's portrait comes from the image cache for an https address only;
// any other address keeps the initials.
TEST_F(DiscoveryViewTest, RowPortraitsLoadOnlyFromHttpsAddresses)
{
    standIn.trustProcessWide();
    standIn.storage().createBucket(QStringLiteral("faces"), true);
    const QImage face = ImageSamples::twoTone(QSize(8, 8), QColor(ImageSamples::kGreen), QColor(ImageSamples::kBlue));
    ASSERT_TRUE(standIn.storage().putObject(QStringLiteral("faces"), QStringLiteral("ada.png"),
                                            ImageSamples::encode(face, "png"), "image/png"));
    const QUrl https = backend->url(QStringLiteral("/storage/v1/object/public/faces/ada.png"));
    // The same picture on the same host under http, so the scheme alone makes the difference.
    QUrl plain = https;
    plain.setScheme(QStringLiteral("http"));
    QTemporaryDir root;
    // The folder is declared before the cache and so outlives it.
    TovelImageCache images(root.path(), [] { return std::optional<QUuid>(); });
    const auto avatarOf = [](DiscoveryRow &row) { return row.findChild<AvatarView *>(QStringLiteral("avatar")); };

    DiscoveryRow shown(DiscoveryMember::fromJson(JsonReader(
                           networkRow("m-1", "Ada", {{"avatar_url", https.toString()}}), QString())),
                       &images);
    // The picture arrives later than the row, so it has to be waited for. This load also proves
    // that the picture can be had, which gives the refusals below their meaning.
    ASSERT_TRUE(waitUntil([&] { return !avatarOf(shown)->image().isNull(); }));

    for (const QString &address : {plain.toString(), QStringLiteral("not an address"), QString()}) {
        SCOPED_TRACE(address.toStdString());
        DiscoveryRow row(DiscoveryMember::fromJson(JsonReader(
                             networkRow("m-2", "Bo", {{"avatar_url", address}}), QString())),
                         &images);
        EXPECT_TRUE(avatarOf(row)->image().isNull());
        // An image that is missing right after the row is made could still be on its way. An
        // avatar without a url shows that no load was started, so no wait is needed.
        EXPECT_FALSE(avatarOf(row)->url()) << "no address to load from";
    }
}

} // namespace
} // namespace orvo::test
