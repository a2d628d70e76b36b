/*
 * Drives the real strip widget in a small window: clicks on its cells, reads its tooltips and
 * looks at its painted pixels. The fixture builds a strip of four groups and notes the id of each
 * group the strip hands over. One test switches the strip in and out of its dormant form, where a
 * press explains instead of activating. The other paints three forms in both appearances, checks
 * the first connector line and saves a screenshot of each.
 */
#include "design/theme/DesignTestSupport.h"
#include "design/theme/Palette.h"
#include "publishing/production/views/EditorialConnectedProgress.h"
#include "support/ScreenshotGuard.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Four groups on purpose: the pixel test counts on a quarter of the window's width for each.
// Delivery has no facts, so the strip is also painted with an empty group.
QList<EditorialProductionGroup> stripGroups()
{
    using Status = EditorialProductionFact::Status;
    return {{QStringLiteral("Team"), QStringLiteral("person.2"),
             {{QStringLiteral("commission"), QStringLiteral("Editorial commitment"),
               QStringLiteral("Commissioned. Contributor bookings are separate."), Status::recorded},
              {QStringLiteral("selection"), QStringLiteral("Team selection"),
               QStringLiteral("Choose the people you want to develop this Story with."), Status::missing}}},
            {QStringLiteral("Shoot"), QStringLiteral("camera"),
             {{QStringLiteral("shoot-empty"), QStringLiteral("New photography"), QStringLiteral("No shoot planned."),
               Status::unassessed}}},
            {QStringLiteral("Edit"), QStringLiteral("slider.horizontal.3"),
             {{QStringLiteral("edit"), QStringLiteral("Image edit"), QStringLiteral("Not available yet."),
               Status::unavailable}}},
            {QStringLiteral("Delivery"), QStringLiteral("tray.and.arrow.down"), {}}};
}

QString stripShotDir()
{
    const QString dir = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/production"));
    QDir().mkpath(dir);
    return dir;
}

class ProductionStripViewTest : public ::testing::Test
{
protected:
    // The window is the parent of the strip and so deletes it. The stretch below takes the spare
    // height and keeps the strip at the top, so the line heights in the pixel test count from y 0.
    // The width of 400 gives four cells of 100.
    void SetUp() override
    {
        strip = new EditorialConnectedProgress(&window);
        strip->setGroups(stripGroups());
        strip->setActivate([this](const EditorialProductionGroup &group) { activated.append(group.id); });
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(strip);
        layout->addStretch();
        window.resize(400, 80);
    }
    // Looked up again on each call, so no pointer to a cell is kept across setGroups.
    QWidget *cell(int i) const { return strip->findChildren<QAbstractButton *>().at(i); }

    // Declared before the window, so it is in place before the window is built and ends after the
    // window is gone.
    ScopedReduceMotion motion;
    QWidget window;
    EditorialConnectedProgress *strip = nullptr;
    QStringList activated;
};

TEST_F(ProductionStripViewTest, PressingActivatesOrExplainsWhileDormant)
{
    window.show();
    QTest::mouseClick(cell(1), Qt::LeftButton);
    EXPECT_EQ(activated, QStringList{"Shoot"});
    EXPECT_FALSE(strip->commissionHint());

    strip->setDormant(true, QStringLiteral("Commission this Story first."));
    // The press must leave the list of activated groups at the one entry from before and set the
    // hint to the pressed group's id instead.
    QTest::mouseClick(cell(0), Qt::LeftButton);
    EXPECT_EQ(activated.size(), 1) << "a dormant strip hands nothing over";
    EXPECT_EQ(strip->commissionHint(), QStringLiteral("Team"));
    EXPECT_EQ(cell(0)->accessibleName(), QStringLiteral("Team. Commission this Story first."));
    strip->setDormant(false, QString());
    EXPECT_FALSE(strip->commissionHint()) << "leaving the dormant form closes the explanation";
    // The tooltip is rich text, where a line break would collapse into a space; the pre style
    // keeps one fact on each line.
    EXPECT_EQ(cell(0)->toolTip(),
              QStringLiteral("<p style='white-space:pre'>Editorial commitment: Commissioned. Contributor bookings are "
                             "separate.\nTeam selection: Choose the people you want to develop this Story with.</p>"));
    // A shoot's title is the server's text: shown as written, never as markup.
    QList<EditorialProductionGroup> groups = stripGroups();
    // Holds both tags and an ampersand, since each has to be escaped once the tooltip is markup.
    groups[1].facts[0].title = QStringLiteral("<b>Dunes</b> & sea");
    strip->setGroups(groups);
    EXPECT_TRUE(cell(1)->toolTip().contains(QStringLiteral("&lt;b&gt;Dunes&lt;/b&gt; &amp; sea")));
}

TEST_F(ProductionStripViewTest, ConnectorsAndScreenshots)
{
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        ScopedAppearance look(appearance);
        QPalette ground = window.palette();
        // The window is painted in the canvas colour, so the pixel beside the line has a known
        // colour to compare with.
        ground.setColor(QPalette::Window, palette::canvas(appearance));
        window.setPalette(ground);
        window.setAutoFillBackground(true);
        const char *name = appearance == Appearance::Dark ? "dark" : "light";
        struct Form
        {
            const char *name;
            bool compact;
            bool dormant;
            int lineY;
        };
        for (const Form &form : {Form{"normal", false, false, 18}, Form{"compact", true, false, 14},
                                 Form{"dormant", false, true, 12}}) {
            SCOPED_TRACE(form.name);
            // The same strip is used for all the forms, so both flags are set each time; otherwise
            // compact would carry over into the dormant form.
            strip->setCompact(form.compact);
            strip->setDormant(form.dormant, QStringLiteral("Commission this Story first."));
            strip->setSelected(QStringLiteral("Shoot"));
            window.show();
            // Lets pending layout and paint work finish, so the image shows the form just set.
            QCoreApplication::processEvents();
            const QImage image = grabImage(&window);
            // The first line runs from x 73 to 127 at the form's offset.
            EXPECT_TRUE(colorNear(pixel(image, 100, form.lineY), palette::border(appearance)));
            // Three pixels below the line must be bare canvas. This shows that the line is thin
            // and lies at this form's height, not that the whole area has the border colour.
            EXPECT_TRUE(colorNear(pixel(image, 100, form.lineY + 3), palette::canvas(appearance)));
            // The name holds both form and appearance, so the six images don't overwrite one
            // another.
            orvo::test::saveScreenshot(image, stripShotDir() + QStringLiteral("/strip-%1-%2.png").arg(QLatin1String(form.name), QLatin1String(name)));
        }
    }
}

} // namespace
} // namespace orvo::test
