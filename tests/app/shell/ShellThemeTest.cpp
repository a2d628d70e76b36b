/*
 * Shows one shell with both banners and the notifications panel open, then switches it to dark and
 * to light and compares grabbed pixels with the palette. Widgets are looked up once and checked
 * again in each look, so they must outlive the switches. Text is judged by how far its pixels
 * stray from their background, panes by one pixel just inside their corner. Each look is set
 * first, events are processed next, and only then are images grabbed.
 */
#include "app/shell/ToolbarEntries.h"
#include "app/shell/TovelShellView.h"
#include "design/theme/Palette.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>

#include "app/shell/ShellTestSupport.h"
#include "support/ScreenshotGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace orvo::test {
namespace {

class ShellThemeTest : public ShellViewTest
{
};

// The largest gap in one channel, not the sum, with alpha ignored: (10, 20, 30) against (14, 20,
// 90) gives 60.
int distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// How far the text in area strays from the background at the area's corner.
// Antialiased text lies between the background and its ink, so only ink
// that contrasts at least this much can have drawn it.
int textReach(const QImage &image, const QRect &area)
{
    // The corner pixel must be bare background; a glyph or border there would shift every distance
    // measured from it.
    const QColor background = pixel(image, area.left(), area.top());
    // Stays 0 when the area is empty or nothing is drawn in it, which then fails the caller's
    // lower bound.
    int reach = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            reach = std::max(reach, distance(pixel(image, x, y), background));
    }
    return reach;
}

// A label and the palette ink it should be drawn in. The pointer is not owned and may be null
// after a failed lookup, so the loop asserts it before use.
struct TextCase
{
    const char *name;
    QWidget *text;
    palette::Name ink;
};

// A pane and its background, kept as a function so that the same entry yields the expected colour
// for either look.
struct FillCase
{
    const char *name;
    QWidget *pane;
    QColor (*fill)(Appearance);
};

// The folder lies under the current working directory and is created on demand.
QString themeScreenshot(const QString &name)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/shell"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// The operator flips the theme with the shell on screen: its texts, banners,
// Overview, toolbar and panels all take the new look's colours, with no
// text left in the old theme's ink.
TEST_F(ShellThemeTest, EveryShellViewTakesTheNewThemesColours)
{
    ScopedReduceMotion still;
    ScopedAppearance dark(Appearance::Dark);
    TenantContext context = sampleContext();
    // Needed for the read-only banner looked up below.
    context.isReadOnly = true;
    AppState &s = readyState(context);
    AppStateTestAccess::setSelectedModule(s, TovelModule::overview);
    TovelShellView shell(s, context);
    shell.resize(1100, 700);
    shell.show();
    QCoreApplication::processEvents();
    // Recovering keeps the workspace usable and adds the lost-connection banner with its link.
    s.setSessionGate(TovelSessionGate::recovering);
    QCoreApplication::processEvents();
    auto *bell = shell.topBarSlot()->findChild<NotificationsBell *>(QStringLiteral("notificationsBell"));
    ASSERT_NE(bell, nullptr);
    bell->click();
    ASSERT_NE(bell->panel(), nullptr);
    QCoreApplication::processEvents();

    QWidget *readOnly = shell.findChild<QWidget *>(QStringLiteral("readOnlyBanner"));
    QWidget *lost = shell.findChild<QWidget *>(QStringLiteral("lostConnectionBanner"));
    ASSERT_NE(readOnly, nullptr);
    ASSERT_NE(lost, nullptr);
    auto *retry = lost->findChild<QAbstractButton *>();
    ASSERT_NE(retry, nullptr);
    const QList<TextCase> texts{
        {"read-only banner", readOnly->findChild<QLabel *>(QStringLiteral("bannerText")), palette::Name::textSecondary},
        {"banner link", retry->findChild<QLabel *>(), palette::Name::warning},
        {"Overview greeting", shell.findChild<QLabel *>(QStringLiteral("greeting")), palette::Name::textPrimary},
        {"operator name", shell.findChild<QLabel *>(QStringLiteral("sidebarOperatorName")), palette::Name::textPrimary},
        {"operator caption", shell.findChild<QLabel *>(QStringLiteral("operatorCaption")),
         palette::Name::textSecondary},
        {"toolbar panel title", bell->panel()->findChild<QLabel *>(QStringLiteral("notifications-title")),
         palette::Name::textPrimary},
    };
    const QList<FillCase> fills{
        {"toolbar", shell.toolbar(), &palette::surface},
        {"toolbar panel", bell->panel(), &palette::surfaceRaised},
        {"module host", shell.findChild<QWidget *>(QStringLiteral("moduleHost")), &palette::canvas},
    };

    // Dark repeats the starting look; the light pass is the one that flips the colours under
    // widgets already on screen.
    for (const Appearance look : {Appearance::Dark, Appearance::Light}) {
        const Appearance other = look == Appearance::Dark ? Appearance::Light : Appearance::Dark;
        SCOPED_TRACE(look == Appearance::Dark ? "dark" : "light");
        // Switched the way the top bar's toggle does it.
        ThemeManager::shared().setMode(look == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        QCoreApplication::processEvents();
        const QImage window = grabImage(&shell);
        const QImage panel = grabImage(bell->panel());
        const QString suffix = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(orvo::test::saveScreenshot(window, themeScreenshot(QStringLiteral("shell-theme-%1.png").arg(suffix))));
        EXPECT_TRUE(orvo::test::saveScreenshot(panel, themeScreenshot(QStringLiteral("shell-theme-panel-%1.png").arg(suffix))));
        // The panel is a window of its own, so it is missing from the shell's image. Each widget
        // is measured in the image of its top-level window, in that window's coordinates.
        auto imageOf = [&](QWidget *w) -> std::pair<const QImage *, QRect> {
            QWidget *top = w->window();
            return {top == bell->panel() ? &panel : &window, QRect(w->mapTo(top, QPoint()), w->size())};
        };

        for (const TextCase &c : texts) {
            SCOPED_TRACE(c.name);
            ASSERT_NE(c.text, nullptr);
            ASSERT_TRUE(c.text->isVisible());
            const auto [image, area] = imageOf(c.text);
            const QColor background = pixel(*image, area.left(), area.top());
            const int reach = textReach(*image, area);
            const int stale = distance(palette::color(c.ink, other), background);
            const int fresh = distance(palette::color(c.ink, look), background);
            // The gap of 16 leaves 8 of tolerance on each side. With stale 10 and fresh 210, reach
            // must lie from 19 to 218, so text left in the old ink, reaching about 10, fails.
            ASSERT_GT(fresh, stale + 16) << "the looks' inks must tell apart on this background";
            EXPECT_GT(reach, stale + 8) << "text still in the other look's ink";
            EXPECT_LE(reach, fresh + 8);
        }
        for (const FillCase &c : fills) {
            SCOPED_TRACE(c.name);
            ASSERT_NE(c.pane, nullptr);
            const auto [image, area] = imageOf(c.pane);
            EXPECT_TRUE(colorNear(pixel(*image, area.left() + 2, area.top() + 2), c.fill(look)));
        }
        // The banner's tint lies over the page at 12 %.
        const auto [image, area] = imageOf(readOnly);
        // For instance, a warning channel of 200 over a canvas channel of 250 gives 0.12 × 200 +
        // 0.88 × 250 = 244.
        EXPECT_TRUE(colorNear(pixel(*image, area.left() + 2, area.top() + 2),
                              over(palette::canvas(look), palette::warning(look), 0.12)));
    }
    // The second click closes the panel while the shell and its state still exist.
    bell->click();
}

} // namespace
} // namespace orvo::test
