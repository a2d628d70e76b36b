/*
 * Drives the scope form's view as an operator would: ticking boxes, typing a reason, cancelling
 * and saving, with the result read from the stored Story row. Each test loads the Stories before
 * it builds a view, since the view works on the desk's data. One test places the view in a sheet
 * and checks that typed text survives the session gate, and the last takes pictures in both
 * appearances.
 */
#include "publishing/EditorialDeskFixture.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "publishing/production/views/EditorialScopeFormView.h"
#include "support/SheetGateFlip.h"
#include "support/ScreenshotGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

class EditorialScopeFormViewTest : public EditorialDeskTest
{
protected:
    void loadStories()
    {
        desk().storyReadsRequested = true;
        loaded();
        ASSERT_TRUE(desk().storyData());
    }
    // The view is a child of the window and goes with it. Call this once for each window, because
    // a widget that already has a layout does not accept a second.
    EditorialScopeFormView *open(QWidget &window, EditorialScopeIntent::Mode mode, std::optional<QString> starter = {})
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new EditorialScopeFormView(desk(), QUuid(kDeskStory),
                                                EditorialScopeIntent{QUuid::createUuid(), mode, std::move(starter)},
                                                &window);
        layout->addWidget(view);
        window.show();
        QApplication::processEvents();
        return view;
    }
    void screenshot(QWidget &window, const QString &name, Appearance a)
    {
        const QString dir = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/production"));
        QDir().mkpath(dir);
        // Fits the window to the form's current content, which changes as hints and route menus
        // come and go.
        window.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(orvo::test::saveScreenshot(window.grab(),
            QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? "dark" : "light"))));
    }
};

TEST_F(EditorialScopeFormViewTest, EditingGuardsAndSaving)
{
    loadStories();
    QWidget window;
    EditorialScopeFormView *view = open(window, EditorialScopeIntent::Mode::story);
    // Listening starts before anything is clicked, so the later count of one covers the view's
    // whole life.
    QSignalSpy closed(view, &EditorialScopeFormView::closeRequested);
    EXPECT_FALSE(view->saveButton()->isEnabled()) << "a reason is required";
    view->textBox()->setChecked(false);
    view->imagesBox()->setChecked(false);
    // With both media off the form explains itself and hides both route menus, since neither has
    // anything to apply to.
    EXPECT_TRUE(view->hint()->isVisibleTo(view));
    EXPECT_FALSE(view->textRouteMenu()->isVisibleTo(view));
    EXPECT_FALSE(view->imageRouteMenu()->isVisibleTo(view));
    view->imagesBox()->setChecked(true);
    EXPECT_FALSE(view->hint()->isVisibleTo(view));
    view->cancel();
    EXPECT_TRUE(view->confirmation()->isPresented()) << "a change asks before it is dropped";
    EXPECT_TRUE(view->holdsInput());
    // Puts the question away without discarding, so the same changes carry on into the save below.
    view->confirmation()->setPresented(false);

    QTest::keyClicks(view->reasonField(), QStringLiteral("Images only"));
    // Both conditions now hold: images are on and a reason has been typed.
    ASSERT_TRUE(view->saveButton()->isEnabled());
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    // Saving is asynchronous; the view asks to be closed when it has gone through, and only then
    // is the row read.
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }, kStandInFinishes));
    const QJsonObject scope = data->stories.first().value("content_scope").toObject();
    EXPECT_FALSE(scope.value("text").toBool());
    EXPECT_TRUE(scope.value("images").toBool());
}

// The typed reason outlives the session gate closing and opening again.
TEST_F(EditorialScopeFormViewTest, TypedInputSurvivesTheGate)
{
    loadStories();
    QWidget window;
    window.resize(700, 900);
    window.show();
    SheetHost sheet(
        &window, &appState(),
        [&](QDialog &dialog) {
            return new EditorialScopeFormView(desk(), QUuid(kDeskStory),
                                              EditorialScopeIntent{QUuid::createUuid(), EditorialScopeIntent::Mode::story,
                                                                   std::nullopt},
                                              &dialog);
        },
        [] {});
    SheetGateFlipRow row{"requirements editor",
                         [&sheet] {
                             sheet.setRequested(true);
                             // The same field name is used to type into the sheet and to read it
                             // back, so both helpers look at the reason field.
                             return &sheet;
                         },
                         typeIntoSheetLineEdit(QStringLiteral("scopeReason")), readSheetLineEdit(QStringLiteral("scopeReason"))};
    row.followsItsModule = false;
    runSheetGateFlipRow({appState(), [] {}, [] {}, true, kViewOutsideTheShell}, row);
    // Withdraws the request while the window and the desk are still there.
    sheet.setRequested(false);
}

TEST_F(EditorialScopeFormViewTest, Screenshots)
{
    loadStories();
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        // Declared outside the inner loop, so it outlives each window that uses it and needs no
        // resetting afterwards.
        OrvoProxyStyle style;
        for (const auto mode : {EditorialScopeIntent::Mode::story, EditorialScopeIntent::Mode::newFormat}) {
            // A new window for each picture, because open() installs a layout.
            QWidget window;
            window.setPalette(orvoQPalette(a));
            window.setAutoFillBackground(true);
            EditorialScopeFormView *view = open(window, mode, QStringLiteral("Essay"));
            for (QWidget *w : window.findChildren<QWidget *>())
                w->setStyle(&style);
            // Switching both media off shows the form in the state that cannot be saved.
            if (mode == EditorialScopeIntent::Mode::story) {
                view->textBox()->setChecked(false);
                view->imagesBox()->setChecked(false);
            }
            screenshot(window, mode == EditorialScopeIntent::Mode::story ? QStringLiteral("scope-story-invalid")
                                                                          : QStringLiteral("scope-new-format-essay"),
                       a);
        }
    }
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

} // namespace
} // namespace orvo::test
