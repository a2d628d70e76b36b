// The Story head's facts at two widths and the progress strip's padding as
// the commission changes, offscreen against the stand-in's desk.
#include "publishing/stories/StorySheetFixture.h"

#include "design/theme/MotionPreference.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QLabel>
#include <QDir>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <optional>
#include <utility>

namespace orvo::test {
namespace {

class StorySheetHeadViewTest : public StorySheetTest
{
protected:
    void SetUp() override
    {
        StorySheetTest::SetUp();
        data->stories[0].insert(QStringLiteral("format_id"), kStoriesFormatEssay);
        data->stories[0].insert(QStringLiteral("format_name"), QStringLiteral("essay"));
        data->stories[0].insert(QStringLiteral("commissioning_available"), true);
    }
    void TearDown() override
    {
        // The preference is shared by the whole process, so an override left in place would carry
        // over into later tests.
        MotionPreference::shared().setReduceMotionOverride(std::nullopt);
        view.reset();
        StorySheetTest::TearDown();
    }
    // Needs a sheet from open(). Showing the view and handling the waiting events lets the layout
    // settle, so the sizes and positions read afterwards are real ones. A second call replaces the
    // view but keeps the sheet.
    EditorialStorySheetView &show(int width)
    {
        view = std::make_unique<EditorialStorySheetView>(*sheet, StorySheetItemMaker());
        view->resize(width, 840);
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }
    QWidget *part(const QString &name) const { return view->findChild<QWidget *>(name); }
    // The strip's padding above and below, as laid out now.
    std::pair<int, int> stripPadding() const
    {
        // Read from the live layout, so during a move this gives the padding reached so far, not
        // the one it is heading for.
        const QMargins margins = part(QStringLiteral("storyProgressFrame"))->layout()->contentsMargins();
        return {margins.top(), margins.bottom()};
    }

    std::unique_ptr<EditorialStorySheetView> view;
};

TEST_F(StorySheetHeadViewTest, RequirementsEndTheFactsRowWhenItFitsElseSitBelowAtTheTrailingEnd)
{
    loaded();
    open();
    const struct
    {
        int width;
        bool inlineRequirements;
    } cases[] = {{1160, true}, {560, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        show(c.width);
        QWidget *facts = part(QStringLiteral("storyFacts"));
        QWidget *format = part(QStringLiteral("storyFormatMenu"));
        QWidget *status = part(QStringLiteral("storyStatusMenu"));
        QWidget *button = part(QStringLiteral("storyRequirements"));
        ASSERT_TRUE(facts && format && status && button);
        ASSERT_TRUE(button->isVisible());
        // The three boxes are mapped into the facts widget's own coordinates, so they can be
        // compared even if the parts have different parents.
        const QRect formatBox(format->mapTo(facts, QPoint()), format->size());
        const QRect statusBox(status->mapTo(facts, QPoint()), status->size());
        const QRect buttonBox(button->mapTo(facts, QPoint()), button->size());
        EXPECT_EQ(buttonBox.right(), facts->rect().right()) << "at the trailing end";
        EXPECT_EQ(statusBox.center().y(), formatBox.center().y()) << "the facts stay on one row";
        if (c.inlineRequirements) {
            EXPECT_EQ(buttonBox.center().y(), formatBox.center().y());
            EXPECT_GE(buttonBox.left(), statusBox.right() + 12);
        } else {
            // QRect::bottom() is the last row inside the box. A format box of 30 rows from 0 has
            // bottom 29, so the button starts at 29 + 1 + 6 = 36, with rows 30 to 35 clear.
            EXPECT_EQ(buttonBox.top(), formatBox.bottom() + 1 + 6) << "6 points below the facts";
            EXPECT_LE(facts->minimumSizeHint().width(), c.width) << "the stacked form fits";
            EXPECT_LE(facts->geometry().right(), part(QStringLiteral("storyScroll"))->width()) << "no sideways scrolling";
        }
    }
}

TEST_F(StorySheetHeadViewTest, StripPaddingMovesWithTheCommissionUnlessMotionIsReduced)
{
    loaded();
    const struct
    {
        bool operatorReduces;
        bool previewReduces;
        bool moves;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.operatorReduces << c.previewReduces);
        MotionPreference::shared().setReduceMotionOverride(c.operatorReduces);
        // open() below replaces the sheet, so the view from the turn before has to go first.
        view.reset();
        data->stories[0].remove(QStringLiteral("commission"));
        load(true);
        open();
        ASSERT_FALSE(sheet->isCommissioned());
        show(1160).setPreviewReduceMotion(c.previewReduces);
        EXPECT_EQ(stripPadding(), std::make_pair(5, 5)) << "the first build takes its padding at once";

        // Read in the turn that builds the sheet again, before any frame of a move.
        std::optional<std::pair<int, int>> rebuilt;
        // Connected after the view is built: Qt runs slots in the order they were connected, so
        // direct listeners already on this signal have run before the padding is read. Only the
        // first reading with a commission is kept, as a later one could catch the move under way.
        const QMetaObject::Connection probe = QObject::connect(&desk(), &EditorialDeskState::changed, [&] {
            if (!rebuilt && sheet->isCommissioned())
                rebuilt = stripPadding();
        });
        data->stories[0].insert(QStringLiteral("commission"), storiesActiveCommission());
        load(true);
        // The probe writes to `rebuilt`, which ends with this turn of the loop, so it must not
        // stay connected into the next.
        QObject::disconnect(probe);
        ASSERT_TRUE(rebuilt);
        // With motion the first reading is still 5 and the padding then reaches 12. With either
        // the operator's or the preview's setting reducing motion, the first reading is already
        // 12.
        if (c.moves) {
            EXPECT_EQ(*rebuilt, std::make_pair(5, 5)) << "moves from where it was";
            EXPECT_TRUE(waitUntil([&] { return stripPadding() == std::make_pair(12, 12); }, kStandInFinishes));
        } else {
            EXPECT_EQ(*rebuilt, std::make_pair(12, 12)) << "no motion: at once";
        }
    }
}

// A Story not yet commissioned draws its strip as symbols only: pressing a
// symbol shows why in words under it, and the sheet building itself again
// (the hint is sheet state) must not swallow it.
TEST_F(StorySheetHeadViewTest, PressingADormantSymbolShowsWhyUnderIt)
{
    const struct
    {
        const char *name;
        std::optional<bool> available;
        QString message;
    } cases[] = {
        {"commissioning offered", true, QStringLiteral("Commission this Story first.")},
        {"availability not sent (a new Story)", std::nullopt, QStringLiteral("Commission status unavailable. Refresh this Story.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        view.reset();
        data->stories[0].remove(QStringLiteral("commission"));
        // SetUp put this field in the row, so the case without it has to remove it; leaving it
        // alone would repeat the first case.
        if (c.available)
            data->stories[0].insert(QStringLiteral("commissioning_available"), *c.available);
        else
            data->stories[0].remove(QStringLiteral("commissioning_available"));
        load(true);
        open();
        ASSERT_FALSE(sheet->isCommissioned());
        show(1160);
        QWidget *strip = part(QStringLiteral("storyProgress"));
        ASSERT_TRUE(strip);
        const QList<QAbstractButton *> cells = strip->findChildren<QAbstractButton *>();
        ASSERT_FALSE(cells.isEmpty());
        QAbstractButton *cell = cells.first();
        QTest::mouseClick(cell, Qt::LeftButton);
        QWidget *popup = nullptr;
        QLabel *words = nullptr;
        // Both widgets are looked up again at each poll, since the sheet building itself again may
        // replace them.
        ASSERT_TRUE(waitUntil([&] {
            popup = view->findChild<QWidget *>(QStringLiteral("productionStripExplanation"));
            words = view->findChild<QLabel *>(QStringLiteral("productionStripExplanationText"));
            return popup && words && popup->isVisible();
        }, kStandInFinishes)) << "the explanation is shown";
        EXPECT_EQ(words->text(), c.message);
        // The middle of the symbol's lower edge in screen coordinates. The popup's geometry is
        // compared with it directly, which holds for a popup that is a window of its own.
        const QPoint below = cell->mapToGlobal(QPoint(cell->width() / 2, cell->height()));
        EXPECT_NEAR(popup->geometry().top(), below.y(), 8) << "under the pressed symbol";
        EXPECT_LE(popup->geometry().left(), below.x());
        EXPECT_GE(popup->geometry().right(), below.x());
        // The hint is the part of the accessible name before the first ". ": a name such as "One.
        // Two" would give "One".
        EXPECT_EQ(sheet->commissionHint(), cell->accessibleName().section(QStringLiteral(". "), 0, 0));

        QTest::keyClick(popup, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !popup->isVisible() && !sheet->commissionHint(); }, kStandInFinishes))
            << "Escape closes it and the sheet forgets it";
    }
}

// A title or brief of 5,000 characters, in words or as one unbroken run (a
// pasted address): it wraps within the sheet's width, no part of the sheet
// scrolls sideways, and a click on it still opens the edit with all of it.
TEST_F(StorySheetHeadViewTest, ALongTitleOrBriefWrapsWithinTheSheet)
{
    QString words;
    // The sentence has 51 characters, so 98 copies make 4998 and a 99th is added before the cut to
    // 5000. The text therefore ends in "A ", and the comparison with the edit further down also
    // covers a trailing space.
    while (words.size() < 5000)
        words += QStringLiteral("A long brief about the northern coast & its light. ");
    words.truncate(5000);
    const QString unbroken(5000, QLatin1Char('x'));
    const struct
    {
        const char *name;
        const char *key;
        const char *button;
        QString text;
        const char *screenshot;
    } cases[] = {
        {"a brief in words", "concept", "storyConcept", words, "long-brief-words"},
        {"an unbroken brief", "concept", "storyConcept", unbroken, "long-brief-unbroken"},
        {"a title in words", "title", "storyTitle", words, "long-title"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows carry over from turn to turn, so the long title is shown above the unbroken
        // brief of the case before it.
        data->stories[0].insert(QString::fromLatin1(c.key), c.text);
        loaded();
        open();
        EditorialStorySheetView &shown = show(1160);
        auto *button = shown.findChild<QAbstractButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_LE(button->width(), shown.width()) << "the text wraps within the sheet";
        // Width alone would also pass for a single line cut short; the height shows that the text
        // really wraps.
        EXPECT_GT(button->height(), 3 * button->fontMetrics().height()) << "on several lines";
        for (QScrollArea *area : shown.findChildren<QScrollArea *>()) {
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
                << "nothing scrolls sideways: " << area->objectName().toStdString();
            // The content's width is checked as well as the bar, because a hidden bar alone does
            // not prove that the content fits.
            EXPECT_LE(area->widget() ? area->widget()->width() : 0, area->viewport()->width());
        }
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(sheet->editing(), std::optional<QString>(QString::fromLatin1(c.key)));
        EXPECT_EQ(sheet->text(), c.text) << "the edit holds all of it";
        // The edit is closed before the screenshots, so they show the wrapped text and not the
        // open field.
        sheet->cancelEdit();
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/story-sheet"));
        saveThemeScreenshots(dir, QString::fromLatin1(c.screenshot), [this](QWidget &window) {
            return new EditorialStorySheetView(*sheet, StorySheetItemMaker(), &window);
        }, QSize(1160, 720));
        // The view goes before the sheet it was built over, and both before the next case loads
        // its rows.
        view.reset();
        sheet.reset();
    }
}

TEST_F(StorySheetHeadViewTest, NarrowFactsScreenshots)
{
    loaded();
    open();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/story-sheet"));
    // 560 is the width at which the first test expects the requirements button below the facts, so
    // these pictures show the stacked form.
    saveThemeScreenshots(
        dir, QStringLiteral("facts-narrow"),
        [this](QWidget &window) { return new EditorialStorySheetView(*sheet, StorySheetItemMaker(), &window); },
        QSize(560, 520));
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath(QStringLiteral("facts-narrow-dark.png"))));
}

} // namespace
} // namespace orvo::test
