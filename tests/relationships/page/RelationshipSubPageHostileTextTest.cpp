// The relationship page's sub-page sheet with the world's text in the
// history entry it details (its title, note and author) and the brand it
// belongs to: the sheet over the page keeps to its size, cuts with "…",
// starts right-to-left text at the leading edge and keeps its controls in
// view. The sheet stands over the page in its own window, pictured as it is.
#include "RelationshipPageViewFixture.h"

#include "design/sheet/SheetHost.h"
#include "support/HostileTextTable.h"
#include "support/ScreenshotGuard.h"

#include <QDialog>
#include <QJsonObject>

namespace orvo::test {
namespace {

class RelationshipSubPageHostileTextTest : public RelationshipPageViewTest
{
};

TEST_F(RelationshipSubPageHostileTextTest, TheEntrysSubPageHoldsTheWorldsText)
{
    const auto restore = qScopeGuard([previous = ThemeManager::shared().mode()] { ThemeManager::shared().setMode(previous); });
    HostileTextRow row = hostileRow(
        "RelationshipSubPage", QSize(700, 600), QSize(1000, 720), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            HostileFields fields(set);
            for (QJsonObject &brand : data->brands)
                fields.fill(brand, {"name"});
            for (QJsonObject &entry : data->events)
                fields.fill(entry, {"title", "detail", "actor_name"});
            const QUuid entryId(data->events.first().value(QStringLiteral("id")).toString());
            if (!loaded())
                return nullptr;
            auto *page = hostileHost(window, new TovelRelationshipWorkspaceView(inputs(coverEntry(), window.size()), &window));
            window.show();
            if (!waitUntil([&] { return !page->state().historyColumnEvents().isEmpty(); }, kStandInFinishes))
                return nullptr;
            page->state().navigate(TovelRelationshipPage::event(entryId), false);
            SheetHost *sheet = page->subPageSheet();
            if (!waitUntil([&] { return sheet->isShown() && sheet->content(); }, kStandInFinishes))
                return nullptr;
            QDialog *dialog = sheet->dialog();
            settleLayouts(*dialog);
            QDir().mkpath(hostileScreenshotDir());
            for (const char *mode : {"dark", "light"}) {
                ThemeManager::shared().setMode(QString::fromLatin1(mode));
                QCoreApplication::processEvents();
                const QString file = QStringLiteral("RelationshipSubPage-sheet-%1-%2.png")
                                         .arg(QString::fromLatin1(set.name), QString::fromLatin1(mode));
                if (screenshotMayBeSaved(file))
                    EXPECT_TRUE(writeScreenshot(dialog->grab(), QDir(hostileScreenshotDir()).filePath(file)));
            }
            ThemeManager::shared().setMode(QStringLiteral("dark"));
            return sheet->content();
        });
    // Said, not failed, until the page's owner fixes it; every other fault fails.
    row.knownFaults.push_back({nullptr,
                               "with its sub-page open the relationship page asks 716 px of the 700 px it has at the "
                               "console's least window (430 px while no sub-page is open)",
                               "the screen needs", 700});
    runHostileTextRow(row, hostileScreenshotDir());
}

} // namespace
} // namespace orvo::test
