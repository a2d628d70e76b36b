// Screenshots, dark and light, of the Overview screen over the demo
// workspace: the default console, edit mode, a full field, and the add and
// reset sheets.
#include "overview/views/OverviewScreenFixture.h"

#include "design/sheet/SheetHost.h"
#include "support/ThemeScreenshots.h"

#include <QDialog>
#include <QDir>

namespace orvo::test {
namespace {

class OverviewScreenshotsTest : public OverviewScreenTest
{
protected:
    std::function<QWidget *(QWidget &)> screen()
    {
        return [this](QWidget &window) -> QWidget * {
            auto *made = qobject_cast<OverviewModuleView *>(session->modules().makeView(TovelModule::overview, &window));
            made->setMinimumSize(1600, 900);
            // The new screen reads again; the shot shows what it read.
            waitUntil([this] { return !state->isLoading() && state->planningResult().has_value(); }, kStandInFinishes);
            made->refresh();
            shown = made;
            return made;
        };
    }
    std::function<QWidget *(QWidget &)> sheetShown()
    {
        return [this](QWidget &window) -> QWidget * {
            shown->refresh();
            waitUntil([&] { return shown->sheet()->isShown(); }, kStandInFinishes);
            QApplication::processEvents();
            return shown->sheet()->isShown() ? static_cast<QWidget *>(shown->sheet()->dialog()) : &window;
        };
    }

    QPointer<OverviewModuleView> shown;
};

TEST_F(OverviewScreenshotsTest, Screenshots)
{
    openScreen();
    view.reset();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/overview"));
    saveThemeScreenshots(dir, QStringLiteral("overview-default"), screen(), QSize(1600, 900));

    OverviewEditSession &session = state->editSession();
    state->beginEditing();
    saveThemeScreenshots(dir, QStringLiteral("overview-edit-mode"), screen(), QSize(1600, 900));

    const QList<OverviewWidgetDefinition> available = state->availableWidgetDefinitions();
    for (const OverviewWidgetDefinition &definition : available) {
        if (session.canAdd())
            session.addWidget(definition, available);
    }
    EXPECT_FALSE(session.canAdd());
    saveThemeScreenshots(dir, QStringLiteral("overview-full-field"), screen(), QSize(1600, 1300));

    session.cancel();
    state->beginEditing();
    saveThemeScreenshots(dir, QStringLiteral("overview-add-sheet"),
                         [&](QWidget &window) {
                             QWidget *made = screen()(window);
                             session.presentAdd(std::nullopt, std::nullopt);
                             return made;
                         },
                         QSize(1600, 900), sheetShown());
    session.setSheet(std::nullopt);
    saveThemeScreenshots(dir, QStringLiteral("overview-reset-sheet"),
                         [&](QWidget &window) {
                             QWidget *made = screen()(window);
                             shown->presentReset();
                             return made;
                         },
                         QSize(1600, 900), sheetShown());
    session.setSheet(std::nullopt);
    session.cancel();
}

} // namespace
} // namespace orvo::test
