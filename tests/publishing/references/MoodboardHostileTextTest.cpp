// The Creative section's folder editor renaming a folder whose name is the
// world's text: the field reads from the name's start, right-to-left names
// start at the leading edge, and the sheet's buttons stay in view. The sheet
// stands over the collection in its own window, pictured as it is.
#include "MoodboardViewFixture.h"

#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "publishing/references/views/EditorialReferenceGrid.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "support/HostileTextTable.h"
#include "support/ScreenshotGuard.h"

#include <QDialog>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TEST_F(MoodboardViewTest, TheFolderEditorHoldsTheWorldsText)
{
    const auto restore = qScopeGuard([previous = ThemeManager::shared().mode()] { ThemeManager::shared().setMode(previous); });
    const HostileTextRow row = hostileRow(
        "MoodboardFolderEditor", QSize(960, 600), QSize(1280, 800),
        [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            HostileFields fields(set);
            QStringList names;
            for (int i = 0; i < 2; ++i)
                names.append(fields.next());
            for (const QString &name : std::as_const(names))
                assets->addFolder(storyText(), name);
            opened();
            std::optional<QUuid> renamed;
            for (const EditorialAssetFolder &folder : state->folders()) {
                if (folder.name == names.first())
                    renamed = folder.id;
            }
            if (!renamed)
                return nullptr;
            auto *view = new EditorialMoodboardView(*state, &window);
            hostileFill(window, view);
            window.show();
            view->openFolderEditor(renamed);
            if (!waitUntil([&] { return view->folderSheet()->isShown(); }, kStandInFinishes))
                return nullptr;
            QDialog *dialog = view->folderSheet()->dialog();
            settleLayouts(*dialog);
            QDir().mkpath(hostileScreenshotDir());
            for (const char *mode : {"dark", "light"}) {
                ThemeManager::shared().setMode(QString::fromLatin1(mode));
                QCoreApplication::processEvents();
                const QString file = QStringLiteral("MoodboardFolderEditor-sheet-%1-%2.png")
                                         .arg(QString::fromLatin1(set.name), QString::fromLatin1(mode));
                if (screenshotMayBeSaved(file))
                    EXPECT_TRUE(writeScreenshot(dialog->grab(), QDir(hostileScreenshotDir()).filePath(file)));
            }
            ThemeManager::shared().setMode(QStringLiteral("dark"));
            return view->folderSheet()->content();
        });
    runHostileTextRow(row, hostileScreenshotDir());
}

// A folder's or a reference's name on its tile: two lines that keep to the
// tile, the second cut with "…" when the name goes on, whatever the script.
TEST(ReferenceTileNames, KeepToTheTileAndCutWithAnEllipsis)
{
    const QFont font = interFont(12);
    constexpr int width = 168;
    std::vector<HostileSample> samples{{"a short name", QStringLiteral("Salt & Cedar")}};
    for (const HostileTextSet &set : hostileTextSets())
        samples.insert(samples.end(), set.samples.cbegin(), set.samples.cend());
    for (const HostileSample &sample : samples) {
        SCOPED_TRACE(sample.name);
        const QStringList lines = referenceTileLines(sample.text, font, width);
        ASSERT_FALSE(lines.isEmpty());
        ASSERT_LE(lines.size(), 2);
        for (const QString &line : lines)
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), width) << line.toStdString() << " runs past the tile";
        const bool whole = lines.join(QString()).remove(u' ') == QString(sample.text).remove(u' ');
        EXPECT_TRUE(whole || lines.last().endsWith(QChar(0x2026))) << "cut without \"…\": " << lines.join(u'|').toStdString();
    }
}

} // namespace
} // namespace orvo::test
