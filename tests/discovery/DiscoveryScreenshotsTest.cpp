// Discovery as an operator sees it, saved as screenshots in both appearances.
#include "DiscoveryViewFixture.h"

#include "design/theme/DesignTestSupport.h"
#include "discovery/views/DiscoveryDetailColumn.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPointer>

namespace orvo::test {
namespace {

// Discovery as an operator sees it, for review, in both appearances.
TEST_F(DiscoveryViewTest, Screenshots)
{
    // Held until the test ends, so it covers each of the grabs below.
    ScopedReduceMotion motion(true);
    const QStringList talents{"model", "photographer", "creative_director", "hmu_artist", "stylist", "writer"};
    const QStringList cities{"Paris", "Milan", "Lagos", "Tokyo", "Lisbon", "Berlin"};
    // The six talents and cities wrap round with n % 6, and the second talent lies two places on,
    // so it never repeats the first: member 4 is a stylist and a model. Dates run from 2026-12-01
    // for member 0 back to 2026-04-01 for member 8. The day stays within 1 to 8, which the literal
    // 0 before it relies on.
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
        // Differs from this member's display name, and this is the member whose page is opened for
        // the second pair of images.
        if (n == 3)
            extra.insert("artist_name", "Nightjar");
        // The list has exactly nine names indexed by n, so a higher loop bound needs more names.
        addNetwork(QStringLiteral("m-%1").arg(n), QStringList{"Ada Lovelace", "Bruno Ferro", "Camille Moreau",
                                                              "Dario Rossi", "Elif Kaur", "Farah Okafor",
                                                              "Gianni Holm", "Hana Ueda", "Ines Santos"}[n], extra);
    }
    // Owns the layout, the module and the detail column, which go with it when the test ends.
    QWidget window;
    window.resize(1020, 720);
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *screen = new DiscoveryModule(*state, nullptr, &window);
    // The debounce waits for the fixture's ticker instead of real time. The QPointer turns null if
    // the ticker is destroyed first, where a plain pointer would dangle.
    screen->setDebounceSleep([ticker = QPointer<DebounceTicker>(&ticker)](CancelToken token) {
        return waitForTick(ticker, std::move(token));
    });
    screen->setFixedWidth(420);
    layout->addWidget(screen);
    auto *column = new DiscoveryDetailColumn(*state, nullptr, &window);
    // Takes the width the module leaves: 1020 - 420 = 600.
    layout->addWidget(column, 1);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return state->hasLoaded() && !state->newestLoading() && !state->newestMembers().isEmpty(); }));

    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/discovery"));
    QDir().mkpath(dir);
    // Saves one image for each appearance, so "detail-open" becomes detail-open-dark.png and
    // detail-open-light.png. Pending events are handled after the switch and before the grab, so
    // the image does not show the earlier appearance.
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
    // Set only now, after the first load succeeded, so the failure meets a screen that already has
    // results.
    standIn.fail(procedure(DiscoveryService::kSearchMembersProcedure), QStringLiteral("XX000"), QStringLiteral("down"));
    standIn.fail(procedure(DiscoveryService::kNewestMembersProcedure), QStringLiteral("XX000"), QStringLiteral("down"));
    // Counted before the click, because isLoading() is also false before the refresh has begun.
    // Without the count the wait below could end before the new search was sent.
    const qsizetype before = searchCalls().size();
    screen->findChild<QAbstractButton *>(QStringLiteral("refresh"))->click();
    run(state->loadNewestMembers(DiscoveryState::kGalleryLimit));
    ASSERT_TRUE(waitUntil([&] { return searchCalls().size() > before && !state->isLoading() && state->newestError(); }));
    shoot(QStringLiteral("failure-banner"));
    EXPECT_TRUE(screen->showsStaleBanner());
}

} // namespace
} // namespace orvo::test
