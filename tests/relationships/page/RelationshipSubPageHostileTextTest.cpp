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
    // The entry's fields given the samples in two orders, so its title and
    // its note each hold the run without spaces once.
    struct Order
    {
        const char *name;
        std::initializer_list<const char *> fields;
    };
    const Order orders[] = {{"RelationshipSubPage_titleFirst", {"title", "detail", "actor_name"}},
                            {"RelationshipSubPage_noteFirst", {"detail", "title", "actor_name"}}};
    for (const Order &order : orders) {
    SCOPED_TRACE(order.name);
    HostileTextRow row = hostileRow(
        order.name, QSize(700, 600), QSize(1000, 720), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            HostileFields fields(set);
            for (QJsonObject &brand : data->brands)
                fields.fill(brand, {"name"});
            for (QJsonObject &entry : data->events)
                fields.fill(entry, order.fields);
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
                const QString file = QStringLiteral("%1-sheet-%2-%3.png")
                                         .arg(QString::fromLatin1(order.name), QString::fromLatin1(set.name),
                                              QString::fromLatin1(mode));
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
    // The note is selectable, and a selectable label breaks at spaces only:
    // the run in it widens the whole sub-page (the other order checks the
    // rest of the long texts).
    if (std::string(order.name) == "RelationshipSubPage_noteFirst")
        row.knownFaults.push_back({"Long",
                                   "the entry's note is a selectable label, which wraps at spaces only: a run "
                                   "without spaces widens the sub-page past its view"});
    runHostileTextRow(row, hostileScreenshotDir());
    }
}

} // namespace
} // namespace orvo::test
