#include "discovery/DiscoveryState.h"
#include "discovery/views/DiscoveryModule.h"
#include "discovery/views/DiscoveryRow.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/ThemeManager.h"
#include "support/KeyboardTable.h"
#include "support/ScreenshotGuard.h"

#include <QDir>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The results column at the window's smallest, default and a large size:
// each result row lies whole inside the column, its chips and badge at
// their full size, so neither its ends nor its focus line are cut.
class DiscoveryLayoutTest : public ::testing::TestWithParam<QSize>
{
};

TEST_P(DiscoveryLayoutTest, EveryResultRowFitsTheResultsColumn)
{
    const QSize size = GetParam();
    KeyboardConsole console;
    TovelShellView &shell = console.shell(TovelModule::discovery);
    shell.window()->resize(size);
    DiscoveryModule *screen = console.stage().moduleView<DiscoveryModule>();
    ASSERT_NE(screen, nullptr);
    DiscoveryState &store = console.session().discoveryState();
    ASSERT_TRUE(waitUntil([&] { return store.hasLoaded() && !store.isLoading() && !screen->rows().isEmpty(); },
                          kStandInFinishes));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    auto *results = screen->findChild<QScrollArea *>(QStringLiteral("results"));
    ASSERT_NE(results, nullptr);
    QWidget *viewport = results->viewport();

    // The rows the demo gives hold up to three chips, artist names and every
    // connection badge; the widest must fit as well as the narrowest.
    for (DiscoveryRow *row : screen->rows()) {
        QWidget *entry = row->parentWidget();
        const QString who = row->member().displayName;
        const QRect inViewport(entry->mapTo(viewport, QPoint(0, 0)), entry->size());
        EXPECT_GE(inViewport.left(), 0) << who.toStdString();
        EXPECT_LE(inViewport.right(), viewport->width() - 1)
            << who.toStdString() << ": " << entry->width() << " wide in a column of " << viewport->width();
        for (QWidget *part : row->findChildren<QWidget *>()) {
            if (!part->isVisibleTo(row))
                continue;
            const QRect box(part->mapTo(entry, QPoint(0, 0)), part->size());
            EXPECT_TRUE(entry->rect().contains(box))
                << who.toStdString() << ": " << part->objectName().toStdString() << " runs past its row";
            // A chip or badge is whole or not there: its text is never cut.
            if (part->objectName() == QLatin1String("chip") || part->objectName() == QLatin1String("indicator"))
                EXPECT_GE(part->width(), part->sizeHint().width())
                    << who.toStdString() << ": " << part->objectName().toStdString() << " is squeezed";
        }
    }

    // The pictures show the row that asks most room.
    DiscoveryRow *widest = nullptr;
    for (DiscoveryRow *row : screen->rows()) {
        if (!widest || row->sizeHint().width() > widest->sizeHint().width())
            widest = row;
    }
    results->ensureWidgetVisible(widest->parentWidget());
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/discovery"));
    QDir().mkpath(dir);
    MotionPreference::shared().setReduceMotionOverride(true);
    for (const char *mode : {"dark", "light"}) {
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        QCoreApplication::processEvents();
        const QString file = dir + QStringLiteral("/results-%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(mode);
        EXPECT_TRUE(saveScreenshot(shell.window()->grab(), file)) << file.toStdString();
    }
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    MotionPreference::shared().setReduceMotionOverride(std::nullopt);
}

std::string sizeName(const ::testing::TestParamInfo<QSize> &info)
{
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

INSTANTIATE_TEST_SUITE_P(Windows, DiscoveryLayoutTest,
                         ::testing::Values(QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)), sizeName);

} // namespace
} // namespace orvo::test
