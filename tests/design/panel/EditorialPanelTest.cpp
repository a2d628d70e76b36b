// The editorial panel in both themes: its frame follows the space offered,
// not the content; an empty one is the padding high; shots for people to
// look at under screenshots/design/.
#include "design/panel/EditorialPanel.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "support/ScreenshotGuard.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// The parameter is the name of a theme mode, "dark" or "light". The mode lives in the shared
// ThemeManager and so outlasts a test; the fixture notes the mode it found and TearDown puts it
// back.
class EditorialPanelLook : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        registerBundledFonts();
        m_modeBefore = ThemeManager::shared().mode();
        ThemeManager::shared().setMode(QString::fromLatin1(GetParam()));
    }
    void TearDown() override { ThemeManager::shared().setMode(m_modeBefore); }

private:
    QString m_modeBefore;
};

// A column of the given width holding the panels, on the canvas.
struct PanelColumn
{
    // With no margins a panel gets exactly the window's width, so a test can compare the two
    // directly. The canvas colour is read once, here, so the theme must be set before a column is
    // made.
    explicit PanelColumn(int width)
    {
        window.setFixedWidth(width);
        window.setAutoFillBackground(true);
        QPalette p = window.palette();
        p.setColor(QPalette::Window, palette::canvas());
        window.setPalette(p);
        layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
    }
    // Call this once, after the last panel is added: the stretch has to sit below the panels to
    // take the spare height, or they could be pulled taller. A failed wait returns from this
    // function alone, which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void show()
    {
        layout->addStretch(1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    QVBoxLayout *layout = nullptr;
};

TEST_P(EditorialPanelLook, FrameFollowsTheSpaceOffered)
{
    for (int width : {420, 180}) {
        SCOPED_TRACE(width);
        PanelColumn column(width);
        auto *empty = new EditorialPanel;
        auto *filled = new EditorialPanel(palette::entry(palette::Name::surfaceInset));
        auto *label = new QLabel(QStringLiteral("Ada Marsh"));
        label->setTextFormat(Qt::PlainText);
        filled->setContent(label);
        // Content that grows (a row with its ends apart) takes the width offered.
        auto *stretched = new EditorialPanel;
        auto *row = new QWidget;
        // A bare widget has no size hint with which to ask for width; the expanding policy is what
        // makes it want the room.
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        stretched->setContent(row);
        column.layout->addWidget(empty);
        column.layout->addWidget(filled);
        column.layout->addWidget(stretched);
        ASSERT_NO_FATAL_FAILURE(column.show());
        // The row's own height goes into the expected rectangle, so this checks its position and
        // width but not its height.
        EXPECT_EQ(row->geometry(), QRect(EditorialPanel::kPadding, EditorialPanel::kPadding,
                                         width - 2 * EditorialPanel::kPadding, row->height()));
        EXPECT_EQ(empty->height(), 2 * EditorialPanel::kPadding) << "an empty panel is its padding";
        EXPECT_EQ(empty->width(), width);
        EXPECT_EQ(filled->width(), width) << "the frame, not the content, sets the width";
        EXPECT_EQ(label->x(), EditorialPanel::kPadding) << "content at the leading edge";

        const QImage shot = empty->grab().toImage();
        // The empty panel is twice kPadding high, so the pixels at kPadding are its middle and
        // show the fill, while those at 0 are its top edge.
        EXPECT_EQ(shot.pixelColor(width / 2, EditorialPanel::kPadding).rgb(), palette::surfaceRaised().rgb());
        EXPECT_EQ(shot.pixelColor(width / 2, 0).rgb(), palette::border().rgb()) << "the border lies inside the panel";
    }
}

TEST_P(EditorialPanelLook, Screenshot)
{
    PanelColumn column(460);
    // The window's 460 less 20 on either side leaves the panels 420 wide.
    column.layout->setContentsMargins(20, 20, 20, 20);
    auto *inspector = new EditorialPanel;
    auto *text = new QLabel(QStringLiteral("Inès Marchetti\nPhotographer · Paris\nPicked by Rhea Vance & you"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(monoFont(12));
    QPalette p = text->palette();
    p.setColor(QPalette::WindowText, palette::textPrimary());
    text->setPalette(p);
    inspector->setContent(text);
    column.layout->addWidget(inspector);
    column.layout->addWidget(new EditorialPanel(palette::entry(palette::Name::surfaceInset)));
    ASSERT_NO_FATAL_FAILURE(column.show());
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/design"));
    ASSERT_TRUE(QDir().mkpath(dir));
    // The mode is part of the name, so the second theme's run does not overwrite the first:
    // editorial-panel-dark.png, then editorial-panel-light.png.
    const QString path = QDir(dir).filePath(QStringLiteral("editorial-panel-") + QString::fromLatin1(GetParam()) +
                                            QStringLiteral(".png"));
    EXPECT_TRUE(orvo::test::saveScreenshot(column.window.grab().toImage(), path)) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Themes, EditorialPanelLook, ::testing::Values("dark", "light"));

} // namespace
} // namespace orvo
