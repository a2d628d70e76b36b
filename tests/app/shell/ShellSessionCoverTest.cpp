// A page under the shell's session covers (the sign-in screen, the storage
// panel) stays as the operator left it: its scroll, its view's size and the
// field they were in, through the cover and back.
#include "settings/SettingsState.h"
#include "settings/views/SettingsModule.h"
#include "support/Await.h"
#include "support/ShellSheetStage.h"
#include "support/ShellWorkspaceTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class ShellSessionCoverTest : public ShellWorkspaceTest
{
protected:
    // Settings' Sending page in the shell, in a window short enough that it scrolls.
    QScrollArea *showSendingPage()
    {
        session->settingsState().setSubarea(SettingsSubarea::sendingAndDomains);
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::settings, TovelModule::publishing);
        stage->shell().resize(1100, 640);
        SettingsModule *module = stage->moduleView<SettingsModule>();
        QScrollArea *area = nullptr;
        waitUntil(
            [&] {
                QWidget *page = module ? module->page() : nullptr;
                area = page ? qobject_cast<QScrollArea *>(page) : nullptr;
                if (page && !area)
                    area = page->findChild<QScrollArea *>();
                return area && area->isVisible() && area->verticalScrollBar()->maximum() > 0;
            },
            kStandInFinishes);
        return area;
    }
};

TEST_F(ShellSessionCoverTest, APageKeepsItsScrollAndFocusUnderTheCoverAndBack)
{
    QScrollArea *area = showSendingPage();
    ASSERT_NE(area, nullptr) << "the Sending page does not scroll in a short window";
    AppState &app = stage->app();
    auto *edit = area->findChild<QAbstractButton *>(QStringLiteral("contactEmailEdit"));
    ASSERT_NE(edit, nullptr);
    edit->click();
    QPointer<QLineEdit> field;
    ASSERT_TRUE(waitUntil(
        [&] {
            field = area->findChild<QLineEdit *>(QStringLiteral("contactEmailField"));
            return field && field->isVisible();
        },
        kStandInFinishes));
    stage->shell().activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return field && field->hasFocus(); }, kStandInFinishes));

    for (const TovelSessionGate cover : {TovelSessionGate::signInRequired, TovelSessionGate::storageUnavailable}) {
        SCOPED_TRACE(cover == TovelSessionGate::signInRequired ? "sign-in required" : "storage unavailable");
        QScrollBar *bar = area->verticalScrollBar();
        // At the end: a view laid out taller reaches less far.
        bar->setValue(bar->maximum());
        const int scrolled = bar->value();
        const QSize viewport = area->viewport()->size();
        ASSERT_GT(scrolled, 0);

        app.setSessionGate(cover);
        QCoreApplication::processEvents();
        EXPECT_EQ(area->viewport()->size(), viewport) << "the page was laid out anew under the cover";
        EXPECT_EQ(bar->value(), scrolled) << "under the cover";

        app.setSessionGate(TovelSessionGate::open);
        QCoreApplication::processEvents();
        ASSERT_FALSE(field.isNull()) << "the page's field was built again";
        EXPECT_EQ(area->viewport()->size(), viewport);
        EXPECT_EQ(bar->value(), scrolled) << "back from the cover";
        EXPECT_TRUE(waitUntil([&] { return field && field->hasFocus(); }, kStandInFinishes))
            << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                                   : std::string("nothing"));
    }
}

// The keys moved to the page's field while another window was active (a
// sheet over the shell had just closed, the shell not active again): no
// focus change is told then, so the control the operator was in before (a
// sidebar row) is not where they are when the cover comes.
TEST_F(ShellSessionCoverTest, TheFieldGivenTheKeysWhileAnotherWindowWasActiveHasThemBack)
{
    QScrollArea *area = showSendingPage();
    ASSERT_NE(area, nullptr) << "the Sending page does not scroll in a short window";
    AppState &app = stage->app();
    auto *edit = area->findChild<QAbstractButton *>(QStringLiteral("contactEmailEdit"));
    ASSERT_NE(edit, nullptr);
    edit->click();
    QPointer<QLineEdit> field;
    ASSERT_TRUE(waitUntil(
        [&] {
            field = area->findChild<QLineEdit *>(QStringLiteral("contactEmailField"));
            return field && field->isVisible();
        },
        kStandInFinishes));
    QAbstractButton *row = nullptr;
    for (QAbstractButton *button : stage->shell().findChildren<QAbstractButton *>()) {
        if (button->objectName().startsWith(QLatin1String("row:")) && button->isVisible() && button->isEnabled())
            row = button;
    }
    ASSERT_NE(row, nullptr) << "no sidebar row to stand on";
    stage->shell().activateWindow();
    row->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return row->hasFocus(); }, kStandInFinishes));

    QWidget other;
    other.setAccessibleName(QStringLiteral("another window"));
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &other; }, kStandInFinishes));
    field->setFocus(Qt::OtherFocusReason);
    other.hide();
    QCoreApplication::processEvents();

    app.setSessionGate(TovelSessionGate::signInRequired);
    QCoreApplication::processEvents();
    app.setSessionGate(TovelSessionGate::open);
    QCoreApplication::processEvents();
    stage->shell().activateWindow();
    ASSERT_FALSE(field.isNull()) << "the page's field was built again";
    EXPECT_TRUE(waitUntil([&] { return field && field->hasFocus(); }, kStandInFinishes))
        << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                               : std::string("nothing"));
}

} // namespace
} // namespace orvo::test
