/*
 * Builds the shell on the Publishing module and holds each test back until the desk can write and
 * has an Issue selected. Tests reach the state through desk() and the widget through view(), and
 * use opens() to get a sheet on demand.
 */
#pragma once

// The Editorial Desk in the shell over the demo workspace, as the console
// shows it: the fixture the desk's console tests share.
#include "app/session/WorkspaceSession.h"
#include "support/ScreenshotGuard.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Appearance.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/ShellWorkspaceTest.h"
#include "support/StandIn.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {

class DeskShellTest : public ShellWorkspaceTest
{
protected:
    void SetUp() override
    {
        registerBundledFonts();
        ShellWorkspaceTest::SetUp();
        // The Publishing module opens on the Editorial Desk.
        session->publishingState().setSubarea(PublishingSubarea::editorialDesk);
        // Built after the subarea is set, so the desk is the page the module opens on.
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::publishing);
        deskView = stage->moduleView<EditorialDeskView>();
        ASSERT_NE(deskView, nullptr) << "the Publishing module shows the Editorial Desk";
        ASSERT_TRUE(waitUntil([&] { return desk().canWrite() && desk().selectedIssue(); }, kStandInFinishes));
    }
    void TearDown() override
    {
        // The theme outlives the fixture, so it goes back to dark even if a test stopped in light.
        ThemeManager::shared().setMode(QStringLiteral("dark"));
        ShellWorkspaceTest::TearDown();
    }
    EditorialDeskState &desk() { return session->publishingState().editorialDesk(); }
    // The desk view in the shell now (the shell may build it again).
    EditorialDeskView &view()
    {
        deskView = stage->moduleView<EditorialDeskView>();
        return *deskView;
    }
    // Nothing opens until the returned function is called. It then sets the sheet and polls until
    // ready agrees; when the wait runs out it answers the last host seen, or null if there was
    // none.
    std::function<SheetHost *()> opens(EditorialSheet sheet, std::function<bool(SheetHost &)> ready)
    {
        return [this, sheet, ready] {
            view().viewState().setSheet(sheet);
            SheetHost *shown = nullptr;
            waitUntil([&] {
                shown = shownSheetUnder(stage->shell());
                return shown && ready(*shown);
            });
            return shown;
        };
    }
    void screenshots(const QString &name)
    {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-desk"));
        QDir().mkpath(dir);
        for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
            ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
            QApplication::processEvents();
            const QString file = QStringLiteral("console-%1-%2.png").arg(name, a == Appearance::Dark ? "dark" : "light");
            // The guard is asked first, so a refused file is neither grabbed nor written, and the
            // refusal fails the test.
            EXPECT_TRUE(screenshotMayBeSaved(file) && stage->shell().grab().save(QDir(dir).filePath(file))) << file.toStdString();
        }
        ThemeManager::shared().setMode(QStringLiteral("dark"));
    }

    // Not owned: the shell may replace the view, so go through view(), which looks it up again.
    EditorialDeskView *deskView = nullptr;
};

} // namespace orvo::test
