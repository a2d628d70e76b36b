// The Discovery screen, its rows, the gallery and its cards, rendered
// offscreen against the stand-in's member network.
#include "DebounceTicker.h"
#include "DiscoveryTestSupport.h"

#include "design/images/ImageSamples.h"
#include "design/images/TovelImageCache.h"
#include "design/plate/AvatarView.h"
#include "design/theme/DesignTestSupport.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/theme/Fonts.h"
#include "discovery/views/CardHoverSheen.h"
#include "discovery/views/DiscoveryDetailColumn.h"
#include "discovery/views/DiscoveryGalleryView.h"
#include "discovery/views/DiscoveryModule.h"
#include "discovery/views/DiscoveryRow.h"
#include "discovery/views/NewestMemberCard.h"
#include "localbackend/storage/StorageService.h"
#include "platform/json/JsonReader.h"
#include "support/Await.h"
#include "support/ScreenRefresh.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace orvo::test {
namespace {

QStringList actionTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *action : menu->actions())
        out.append(action->text());
    return out;
}

class DiscoveryViewTest : public DiscoveryTest
{
protected:
    void SetUp() override
    {
        DiscoveryTest::SetUp();
        static const bool fonts = [] { return registerBundledFonts() > 0; }();
        Q_UNUSED(fonts);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        state = makeState();
    }
    void TearDown() override
    {
        screen.reset();
        state.reset();
        QLocale::setDefault(QLocale::c());
        DiscoveryTest::TearDown();
    }

    DiscoveryModule &showScreen()
    {
        if (!screen) {
            screen = std::make_unique<DiscoveryModule>(*state, nullptr);
            screen->setDebounceSleep([ticker = QPointer<DebounceTicker>(&ticker)](CancelToken token) {
                return waitForTick(ticker, std::move(token));
            });
            screen->resize(420, 640);
        }
        screen->show();
        return *screen;
    }

    bool searchesReach(qsizetype count)
    {
        return waitUntil([&] { return searchCalls().size() >= count && !state->isLoading(); }) && searchCalls().size() == count;
    }

    // Lets a moment pass for anything that should not happen.
    static void settle() { QTest::qWait(50); }

    void addNetwork(const QString &id, const QString &name, const QJsonObject &extra = {})
    {
        directory->network.append(networkRow(id, name, extra));
    }

    // The refresh table's rows: a page of numbered members, their results
    // shown, one renamed on the stand-in, one read back from the screen.
    static QString numberedMember(int n) { return QStringLiteral("m-%1").arg(n, 2, 10, QLatin1Char('0')); }
    void addNumberedMembers(int count)
    {
        for (int n = 0; n < count; ++n)
            addNetwork(numberedMember(n), QStringLiteral("Member %1").arg(n, 2, 10, QLatin1Char('0')));
    }
    QWidget *showResults(int count)
    {
        DiscoveryModule &view = showScreen();
        view.resize(420, 520);
        QApplication::setActiveWindow(&view);
        EXPECT_TRUE(searchesReach(1));
        EXPECT_EQ(view.rows().size(), count);
        return &view;
    }
    void renameMember(const QString &id, const QString &name)
    {
        for (QJsonObject &row : directory->network)
            if (row.value(QStringLiteral("member_id")).toString() == id)
                row.insert(QStringLiteral("display_name"), name);
    }
    DiscoveryRow *shownRow(const QString &id) const
    {
        for (DiscoveryRow *row : screen->rows())
            if (row->member().memberId == id)
                return row;
        return nullptr;
    }
    const DiscoveryMember *shownMember(const QString &id) const
    {
        DiscoveryRow *row = shownRow(id);
        return row ? &row->member() : nullptr;
    }

    DebounceTicker ticker;
    std::unique_ptr<DiscoveryState> state;
    std::unique_ptr<DiscoveryModule> screen;
};

// First showing with an empty store: one search at once, then one from each
// debounced task; later showings search only from the two tasks, and leaving
// before they end searches not at all.
TEST_F(DiscoveryViewTest, ShowingRunsTheSearchesOfItsTasks)
{
    showScreen();
    ASSERT_TRUE(searchesReach(1));
    ticker.advance();
    ASSERT_TRUE(searchesReach(3));

    screen->hide();
    showScreen();
    settle();
    EXPECT_EQ(searchCalls().size(), 3);
    ticker.advance();
    ASSERT_TRUE(searchesReach(5));

    screen->hide();
    showScreen();
    screen->hide();
    ticker.advance();
    settle();
    EXPECT_EQ(searchCalls().size(), 5);
}

TEST_F(DiscoveryViewTest, FiveFastKeystrokesMakeOneSearch)
{
    showScreen();
    ticker.advance();
    ASSERT_TRUE(searchesReach(3));
    QTest::keyClicks(screen->searchField(), QStringLiteral("alice"));
    EXPECT_EQ(state->searchText(), QStringLiteral("alice"));
    settle();
    EXPECT_EQ(searchCalls().size(), 3);
    ticker.advance();
    ASSERT_TRUE(searchesReach(4));
    EXPECT_EQ(searchCalls().last(), (QJsonObject{{"p_query", "alice"}, {"p_limit", 25}}));
}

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
        std::unique_ptr<QMenu> menu(view.contextMenuFor(member, nullptr));
        EXPECT_EQ(actionTexts(menu.get()), c.items);
    }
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
    ASSERT_TRUE(waitUntil([&] { return !state->actionInProgress() && searchCalls().size() == 2; }));
    EXPECT_EQ(view.rows().first()->member().connectionStatus, QStringLiteral("pending"));
    EXPECT_EQ(DiscoveryRow::indicatorFor(view.rows().first()->member()), DiscoveryRow::Indicator::requested);

    // A stale end lets the menu offer a request the backend refuses.
    const DiscoveryMember cole = view.rows().last()->member();
    run(state->requestConnection(cole.memberId));
    ASSERT_NE(view.alert(), nullptr);
    EXPECT_EQ(view.alert()->windowTitle(), QStringLiteral("Connection Request"));
    EXPECT_EQ(view.alert()->text(), QStringLiteral("A cooldown period is active for this member. A new request is "
                                                   "possible from Mar 15, 2027."));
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
    standIn.fail(search, QStringLiteral("XX000"), QStringLiteral("down"));
    view.findChild<QAbstractButton *>(QStringLiteral("refresh"))->click();
    ASSERT_TRUE(searchesReach(2));
    EXPECT_EQ(view.content(), DiscoveryModule::Content::list);
    EXPECT_TRUE(view.showsStaleBanner());
    EXPECT_EQ(view.rows().size(), 1);
    auto *retry = view.findChild<QWidget *>(QStringLiteral("staleBanner"))->findChild<QAbstractButton *>(QStringLiteral("retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("[ RETRY ]"));

    standIn.suspendNext(search);
    retry->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(view.showsStaleBanner()); // gone as soon as the search starts
    standIn.releaseSuspended();
    ASSERT_TRUE(searchesReach(3));
    EXPECT_TRUE(view.showsStaleBanner()); // and back, since it failed again
}

TEST_F(DiscoveryViewTest, ContentFollowsTheStore)
{
    DiscoveryModule &view = showScreen();
    ASSERT_TRUE(searchesReach(1));
    EXPECT_EQ(view.content(), DiscoveryModule::Content::empty);
    EXPECT_EQ(view.emptyText(), QStringLiteral("Search the Orvo member network"));
    EXPECT_TRUE(view.actionLine()->isHidden());

    view.typeMenu()->menu()->actions().at(3)->trigger(); // a type: searches at once
    ASSERT_TRUE(searchesReach(2));
    EXPECT_EQ(view.emptyText(), QStringLiteral("No members found"));
    EXPECT_FALSE(view.actionLine()->isHidden());
    EXPECT_EQ(view.typeMenu()->shownText(), discoveryTalentLabel(*state->talentFilter()).toUpper());

    standIn.fail(procedure(DiscoveryService::kSearchMembersProcedure), QStringLiteral("XX000"), QStringLiteral("down"));
    view.typeMenu()->menu()->actions().first()->trigger(); // "All Types", also when nothing changes
    ASSERT_TRUE(searchesReach(3));
    EXPECT_EQ(view.content(), DiscoveryModule::Content::error);
    EXPECT_EQ(view.typeMenu()->shownText(), QStringLiteral("TYPE"));
    EXPECT_TRUE(view.actionLine()->isHidden());

    // A column too narrow for both side by side (the window's own minimum aside).
    view.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    view.setMinimumSize(0, 0);
    view.resize(200, 640);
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
    QWidget *entry = view.rows().first()->parentWidget();
    for (QWidget *back : {view.findChild<QWidget *>(QStringLiteral("newestMembers")),
                          static_cast<QWidget *>(view.findChild<QAbstractButton *>(QStringLiteral("title")))}) {
        QTest::mouseClick(entry, Qt::LeftButton);
        EXPECT_EQ(state->selectedMemberId(), QStringLiteral("m-ada"));
        QTest::mouseClick(entry, Qt::LeftButton); // again: stays selected
        EXPECT_EQ(state->selectedMemberId(), QStringLiteral("m-ada"));
        EXPECT_FALSE(view.actionLine()->isHidden());
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_FALSE(state->selectedMemberId());
        EXPECT_TRUE(view.actionLine()->isHidden());
    }
}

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
    QUrl plain = https;
    plain.setScheme(QStringLiteral("http"));
    QTemporaryDir root;
    TovelImageCache images(root.path(), [] { return std::optional<QUuid>(); });
    const auto avatarOf = [](DiscoveryRow &row) { return row.findChild<AvatarView *>(QStringLiteral("avatar")); };

    DiscoveryRow shown(DiscoveryMember::fromJson(JsonReader(
                           networkRow("m-1", "Ada", {{"avatar_url", https.toString()}}), QString())),
                       &images);
    ASSERT_TRUE(waitUntil([&] { return !avatarOf(shown)->image().isNull(); }));

    for (const QString &address : {plain.toString(), QStringLiteral("not an address"), QString()}) {
        SCOPED_TRACE(address.toStdString());
        DiscoveryRow row(DiscoveryMember::fromJson(JsonReader(
                             networkRow("m-2", "Bo", {{"avatar_url", address}}), QString())),
                         &images);
        EXPECT_TRUE(avatarOf(row)->image().isNull());
        EXPECT_FALSE(avatarOf(row)->url()) << "no address to load from";
    }
}

TEST_F(DiscoveryViewTest, OnlyTheActingCardShowsSendingAndTheOthersWait)
{
    addNetwork("m-1", "Ada", {{"member_since", "2026-12-01"}});
    addNetwork("m-2", "Bea", {{"member_since", "2026-11-01"}});
    DiscoveryGalleryView gallery(*state, nullptr);
    gallery.resize(548, 900);
    gallery.show();
    ASSERT_TRUE(waitUntil([&] { return gallery.cards().size() == 2; }));
    standIn.suspendNext(procedure(DiscoveryService::kRequestConnectionProcedure));
    gallery.cards().first()->requestButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_EQ(gallery.cards().at(0)->strip(), NewestMemberCard::Strip::sending);
    EXPECT_EQ(gallery.cards().at(1)->strip(), NewestMemberCard::Strip::button);
    EXPECT_FALSE(gallery.cards().at(1)->requestButton()->isEnabled());
    EXPECT_EQ(gallery.cards().at(1)->requestButton()->text(), QStringLiteral("[ REQUEST CONNECTION ]"));
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !state->actionInProgress(); }));
    ASSERT_TRUE(waitUntil([&] {
        return gallery.cards().size() == 2 && gallery.cards().first()->strip() == NewestMemberCard::Strip::requested;
    }));
}

TEST_F(DiscoveryViewTest, GalleryColumnsFitTheWidth)
{
    EXPECT_EQ(DiscoveryGalleryView::columnCount(500), 2);
    EXPECT_DOUBLE_EQ(DiscoveryGalleryView::columnWidth(500), 242);
    EXPECT_EQ(DiscoveryGalleryView::columnCount(209), 1);
    EXPECT_EQ(DiscoveryGalleryView::columnCount(0), 1);
    EXPECT_LE(DiscoveryGalleryView::columnWidth(2000), 290);

    for (int n = 0; n < 5; ++n)
        addNetwork(QStringLiteral("m-%1").arg(n), QStringLiteral("Member %1").arg(n));
    DiscoveryGalleryView gallery(*state, nullptr);
    for (const auto &[width, columns] : QList<std::pair<int, int>>{{500, 2}, {200, 1}}) {
        SCOPED_TRACE(width);
        gallery.resize(width + 48, 1200); // the gallery's own padding, 24 each side
        gallery.show();
        ASSERT_TRUE(waitUntil([&] { return gallery.cards().size() == 5 && gallery.body() == DiscoveryGalleryView::Body::grid; }));
        QCoreApplication::processEvents();
        const int top = gallery.cards().first()->y();
        int inFirstRow = 0;
        for (NewestMemberCard *card : gallery.cards()) {
            inFirstRow += card->y() == top ? 1 : 0;
            EXPECT_LE(card->width(), 290);
        }
        EXPECT_EQ(inFirstRow, columns);
    }
}

TEST_F(DiscoveryViewTest, GalleryStatesAndSelection)
{
    const QString newest = procedure(DiscoveryService::kNewestMembersProcedure);
    standIn.fail(newest, QStringLiteral("XX000"), QStringLiteral("down"));
    DiscoveryDetailColumn column(*state, nullptr);
    column.resize(600, 800);
    column.show();
    ASSERT_NE(column.gallery(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !state->newestLoading() && state->newestError(); }));
    EXPECT_EQ(column.gallery()->bannerText(), QStringLiteral("Could not load."));
    EXPECT_EQ(column.gallery()->body(), DiscoveryGalleryView::Body::nothing);

    standIn.answer(newest, QJsonArray{networkRow("m-1", "Ada")});
    column.gallery()->findChild<QAbstractButton *>(QStringLiteral("retry"))->click();
    ASSERT_TRUE(waitUntil([&] { return column.gallery()->body() == DiscoveryGalleryView::Body::grid; }));
    EXPECT_TRUE(column.gallery()->bannerText().isEmpty());

    QTest::mouseClick(column.gallery()->cards().first()->portrait(), Qt::LeftButton);
    EXPECT_EQ(state->selectedMemberId(), QStringLiteral("m-1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(column.gallery(), nullptr);
    EXPECT_EQ(column.shownMemberId(), QStringLiteral("m-1"));

    const qsizetype loads = newestCalls().size();
    state->setSelectedMemberId(std::nullopt);
    ASSERT_NE(column.gallery(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return newestCalls().size() == loads + 1; })); // back on screen: loads again
}

TEST_F(DiscoveryViewTest, CardSheenPassesOncePerEntryAndNotWithReducedMotion)
{
    using Inputs = CardHoverSheen::Inputs;
    const Inputs rest = CardHoverSheen::inputsAt(std::nullopt);
    EXPECT_FLOAT_EQ(rest.progress, -0.5f);
    EXPECT_FLOAT_EQ(rest.intensity, 0.0f);
    for (const auto &[t, progress, intensity] : QList<std::tuple<double, float, float>>{
             {-1, -0.4f, 0.0f}, {0, -0.4f, 0.0f}, {0.5, 0.5f, 0.1f}, {1, 1.4f, 0.0f}, {2, 1.4f, 0.0f}}) {
        SCOPED_TRACE(t);
        const Inputs at = CardHoverSheen::inputsAt(t);
        EXPECT_NEAR(at.progress, progress, 1e-5);
        EXPECT_NEAR(at.intensity, intensity, 1e-5);
    }

    {
        ScopedReduceMotion motion(false);
        CardHoverSheen sheen;
        EXPECT_FALSE(sheen.isAnimating());
        sheen.setHovered(true);
        EXPECT_TRUE(sheen.isPassing());
        EXPECT_TRUE(sheen.isAnimating());
        const Inputs early = sheen.currentInputs();
        sheen.setHovered(false);
        sheen.setHovered(true); // re-entering during the pass starts nothing new
        EXPECT_GE(sheen.currentInputs().progress, early.progress);
        ASSERT_TRUE(waitUntil([&] { return !sheen.isPassing(); }, std::chrono::seconds(5)));
        EXPECT_FALSE(sheen.isAnimating());
    }
    {
        ScopedReduceMotion motion(true);
        CardHoverSheen sheen;
        sheen.setHovered(true);
        EXPECT_FALSE(sheen.isPassing());
        EXPECT_FALSE(sheen.isAnimating());
    }
}

// Discovery as an operator sees it, for review, in both appearances.
TEST_F(DiscoveryViewTest, Screenshots)
{
    ScopedReduceMotion motion(true);
    const QStringList talents{"model", "photographer", "creative_director", "hmu_artist", "stylist", "writer"};
    const QStringList cities{"Paris", "Milan", "Lagos", "Tokyo", "Lisbon", "Berlin"};
    for (int n = 0; n < 9; ++n) {
        QJsonObject extra{{"primary_city", cities[n % cities.size()]},
                          {"talent_signals", QJsonArray{talents[n % talents.size()], talents[(n + 2) % talents.size()]}},
                          {"role_title", talents[n % talents.size()]},
                          {"open_to_requests", n % 2 == 0},
                          {"member_since", QStringLiteral("2026-%1-0%2").arg(12 - n, 2, 10, QLatin1Char('0')).arg(1 + n % 8)}};
        if (n == 1)
            extra.insert("connection_status", "pending");
        if (n == 2) {
            extra.insert("connection_status", "declined");
            extra.insert("cooldown_until", isoIn(20));
        }
        if (n == 3)
            extra.insert("artist_name", "Nightjar");
        addNetwork(QStringLiteral("m-%1").arg(n), QStringList{"Ada Lovelace", "Bruno Ferro", "Camille Moreau",
                                                              "Dario Rossi", "Elif Kaur", "Farah Okafor",
                                                              "Gianni Holm", "Hana Ueda", "Ines Santos"}[n], extra);
    }
    QWidget window;
    window.resize(1020, 720);
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *screen = new DiscoveryModule(*state, nullptr, &window);
    screen->setDebounceSleep([ticker = QPointer<DebounceTicker>(&ticker)](CancelToken token) {
        return waitForTick(ticker, std::move(token));
    });
    screen->setFixedWidth(420);
    layout->addWidget(screen);
    auto *column = new DiscoveryDetailColumn(*state, nullptr, &window);
    layout->addWidget(column, 1);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return state->hasLoaded() && !state->newestLoading() && !state->newestMembers().isEmpty(); }));

    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/discovery"));
    QDir().mkpath(dir);
    auto shoot = [&](const QString &name) {
        for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
            ScopedAppearance theme(appearance);
            QCoreApplication::processEvents();
            const QImage image = window.grab().toImage();
            EXPECT_FALSE(image.isNull());
            EXPECT_TRUE(orvo::test::saveScreenshot(image, dir + u'/' + name
                                   + (appearance == Appearance::Dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
        }
    };
    shoot(QStringLiteral("results-and-gallery"));
    state->setSelectedMemberId(QStringLiteral("m-3"));
    QCoreApplication::processEvents();
    shoot(QStringLiteral("detail-open"));
    state->setSelectedMemberId(std::nullopt);
    standIn.fail(procedure(DiscoveryService::kSearchMembersProcedure), QStringLiteral("XX000"), QStringLiteral("down"));
    standIn.fail(procedure(DiscoveryService::kNewestMembersProcedure), QStringLiteral("XX000"), QStringLiteral("down"));
    const qsizetype before = searchCalls().size();
    screen->findChild<QAbstractButton *>(QStringLiteral("refresh"))->click();
    run(state->loadNewestMembers(DiscoveryState::kGalleryLimit));
    ASSERT_TRUE(waitUntil([&] { return searchCalls().size() > before && !state->isLoading() && state->newestError(); }));
    shoot(QStringLiteral("failure-banner"));
    EXPECT_TRUE(screen->showsStaleBanner());
}

// A row of the refresh table: the search typed with a selection in it, the
// type menu open on a type, the results scrolled off a row boundary and a
// member selected, through a search that answers the same, another member's
// new name and the operator's own connection request coming back.
TEST_F(DiscoveryViewTest, TheListIsARowOfTheRefreshTable)
{
    const auto memberId = &DiscoveryViewTest::numberedMember;
    const auto shown = [&](const QString &id) { return shownMember(id); };
    // One page of results.
    addNumberedMembers(25);
    runScreenRefreshRow({
        "Discovery list",
        [&] { return showResults(25); },
        [&](QWidget &) {
            // Typed, the debounced search not yet due: the field holds the text.
            QTest::keyClicks(screen->searchField(), QStringLiteral("Member"));
            QTest::mouseClick(screen->rows().at(20)->parentWidget(), Qt::LeftButton);
            EXPECT_EQ(state->selectedMemberId(), memberId(20));
            selectInLineEdit(*screen->searchField(), 2, 3);
            auto *scroll = screen->findChild<QAbstractScrollArea *>(QStringLiteral("results"));
            QCoreApplication::processEvents();
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the results scroll";
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 7);
            QMenu *menu = openMenuOnItem(*screen->typeMenu()->menu(), *screen->typeMenu(), 2);
            EXPECT_NE(menu->activeAction(), nullptr) << "on a type";
            return ScreenWork{screen->searchField(), menu, scroll, {}};
        },
        [&] { run(state->search()); },
        [&] {
            renameMember(memberId(3), QStringLiteral("Member 03 & Partner"));
            run(state->search());
        },
        [&] { ASSERT_TRUE(run(state->requestConnection(memberId(20)))); },
        [&](QWidget &) { return shown(memberId(3)) && shown(memberId(3))->displayName == QLatin1String("Member 03 & Partner"); },
        [&](QWidget &) {
            return shown(memberId(20)) && shown(memberId(20))->connectionStatus == QLatin1String("pending")
                   && state->selectedMemberId() == memberId(20);
        },
    });
}

// A row of the refresh table for the operator's work inside a result: a
// member's menu open on its first item and its row focused, the results
// scrolled, through a search that answers the same, another member's new
// name and the operator's own request to a third member: only the rows whose
// member changed are made again.
TEST_F(DiscoveryViewTest, AResultsMenuIsARowOfTheRefreshTable)
{
    const auto memberId = &DiscoveryViewTest::numberedMember;
    const auto shown = [&](const QString &id) { return shownMember(id); };
    addNumberedMembers(25);
    runScreenRefreshRow({
        "Discovery result menu",
        [&] { return showResults(25); },
        [&](QWidget &) {
            auto *scroll = screen->findChild<QAbstractScrollArea *>(QStringLiteral("results"));
            QCoreApplication::processEvents();
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 7);
            QWidget *entry = shownRow(memberId(12))->parentWidget();
            entry->setFocus(Qt::TabFocusReason);
            const QPoint at(8, 8);
            QContextMenuEvent press(QContextMenuEvent::Keyboard, at, entry->mapToGlobal(at));
            QApplication::sendEvent(entry, &press);
            auto *menu = entry->findChild<QMenu *>();
            EXPECT_NE(menu, nullptr) << "the member's menu opened";
            if (menu && !menu->actions().isEmpty())
                menu->setActiveAction(menu->actions().first());
            return ScreenWork{nullptr, menu, scroll, {}};
        },
        [&] { run(state->search()); },
        [&] {
            renameMember(memberId(3), QStringLiteral("Member 03 & Partner"));
            run(state->search());
        },
        [&] { ASSERT_TRUE(run(state->requestConnection(memberId(5)))); },
        [&](QWidget &) { return shown(memberId(3)) && shown(memberId(3))->displayName == QLatin1String("Member 03 & Partner"); },
        [&](QWidget &) { return shown(memberId(5)) && shown(memberId(5))->connectionStatus == QLatin1String("pending"); },
    });
}

} // namespace
} // namespace orvo::test
