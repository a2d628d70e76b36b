/*
 * Resizes a whole console window to a given size and measures whether the invite table's status
 * column fits in the part of the table on show. One parameterized test does the work: it opens the
 * Invites page, waits until its rows are there, opens an invite's detail if the case asks for it,
 * then compares rectangles in the viewport's coordinates. The same window is afterwards saved as a
 * picture in the dark and the light theme.
 */
#include "design/theme/MotionPreference.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/groups/InvitesView.h"
#include "directory/views/module/DirectoryModule.h"
#include "support/KeyboardTable.h"
#include "support/ScreenshotGuard.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

struct WindowCase
{
    QSize size;
    bool inviteOpen; // an invite's detail beside the table
};

// The Invites page at the window's smallest, default and a large size, with
// and without an invite's detail open: the table's STATUS caption and every
// row's status badge are whole in what the table shows, before any sideways
// scroll.
class DirectoryWindowSizesTest : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(DirectoryWindowSizesTest, TheInviteTableShowsItsStatusColumnWhole)
{
    const WindowCase c = GetParam();
    KeyboardConsole console;
    TovelShellView &shell = console.shell(TovelModule::directory);
    shell.window()->resize(c.size);
    DirectoryModule *frame = console.stage().moduleView<DirectoryModule>();
    ASSERT_NE(frame, nullptr);
    DirectoryState &store = console.session().directoryState();
    store.setSubarea(DirectorySubarea::invites);
    InvitesView *page = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Looked up again on each poll, since the page may not exist yet right after the
            // subarea is set; the last hit stays in `page` for the rest of the test.
            page = frame->findChild<InvitesView *>();
            return page && page->isVisible() && !page->rows().isEmpty();
        },
        kStandInFinishes));
    if (c.inviteOpen) {
        page->selectInvite(store.invites().first().inviteId);
        ASSERT_TRUE(waitUntil([&] {
            QWidget *detail = frame->findChild<QWidget *>(QStringLiteral("inviteDetail"));
            return detail && detail->isVisible();
        }, kStandInFinishes));
    }
    // Widgets given to deleteLater go first, so that the lookups below can't find one that is
    // about to vanish; the second call then lets pending events run before anything is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    auto *table = page->findChild<QScrollArea *>(QStringLiteral("inviteTable"));
    ASSERT_NE(table, nullptr);
    // mapTo includes the scroll offset, so a table scrolled sideways would shift every rectangle
    // to the left and a cut column could pass.
    table->horizontalScrollBar()->setValue(0);
    QWidget *viewport = table->viewport();
    const QRect shown = viewport->rect();

    // The caption's column ends 16 points in from the table's right edge.
    QWidget *rows = table->widget();
    // QRect::right() is left + width - 1. Rows 700 wide at x 0 end at 699 and the caption at 683,
    // so a viewport 684 wide passes and one 683 wide fails.
    const QRect header(rows->mapTo(viewport, QPoint(0, 0)), QSize(rows->width(), 28));
    EXPECT_LE(header.right() - 16, shown.right())
        << "the STATUS caption ends at " << header.right() - 16 << " in a table " << shown.width() << " wide";
    for (InviteRowView *row : page->rows()) {
        auto *badge = row->findChild<InviteStatusBadge *>();
        ASSERT_NE(badge, nullptr);
        const QRect box(badge->mapTo(viewport, QPoint(0, 0)), badge->size());
        EXPECT_TRUE(box.left() >= shown.left() && box.right() <= shown.right())
            << row->invite().email.toStdString() << ": its \"" << badge->text().toStdString() << "\" badge is cut at "
            << box.right() << " in a table " << shown.width() << " wide";
    }

    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/directory"));
    QDir().mkpath(dir);
    // The override and the theme are shared by the whole process and are put back at the end. Only
    // EXPECT checks stand in between, so a picture that can't be saved still reaches the reset.
    MotionPreference::shared().setReduceMotionOverride(true);
    for (const char *mode : {"dark", "light"}) {
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        QCoreApplication::processEvents();
        const QString file = dir
                             + QStringLiteral("/invites-%1x%2%3-%4.png")
                                   .arg(c.size.width())
                                   .arg(c.size.height())
                                   .arg(c.inviteOpen ? "-detail" : "")
                                   .arg(mode);
        EXPECT_TRUE(saveScreenshot(shell.window()->grab(), file)) << file.toStdString();
    }
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    MotionPreference::shared().setReduceMotionOverride(std::nullopt);
}

// Gives each case a unique name of letters and digits, as GoogleTest requires: 960 by 600 with a
// detail becomes "960x600WithDetail".
std::string windowCaseName(const ::testing::TestParamInfo<WindowCase> &info)
{
    return std::to_string(info.param.size.width()) + "x" + std::to_string(info.param.size.height())
           + (info.param.inviteOpen ? "WithDetail" : "");
}

INSTANTIATE_TEST_SUITE_P(Windows, DirectoryWindowSizesTest,
                         ::testing::Values(WindowCase{QSize(960, 600), false}, WindowCase{QSize(960, 600), true},
                                           WindowCase{QSize(1280, 800), false}, WindowCase{QSize(1280, 800), true},
                                           WindowCase{QSize(1600, 1000), false}, WindowCase{QSize(1600, 1000), true}),
                         windowCaseName);

} // namespace
} // namespace orvo::test
