// A Story's sheet and the sheets that start or decide a Story, with the
// world's text in every field they show: the Story's title, concept and
// owner, its Issue, its people and their roles, cities and addresses, its
// outputs, the owners and formats offered, the booking's routes. Each keeps
// to its pane, cuts with "…", starts right-to-left text at the leading edge
// and keeps its controls in view.
#include "publishing/DeskHostileText.h"
#include "publishing/stories/EditorialBookingReview.h"
#include "publishing/stories/StorySheetFixture.h"

#include "design/theme/Fonts.h"
#include "publishing/production/views/EditorialScopeFormView.h"
#include "publishing/screens/story-sheet/StorySheetItemSheets.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/stories/views/EditorialBookingReviewView.h"
#include "publishing/stories/views/EditorialCommissionReviewView.h"
#include "publishing/stories/views/EditorialNewStoryFormView.h"
#include "publishing/stories/views/EditorialOutputFormView.h"
#include "support/HostileTextTable.h"

#include <QDir>
#include <QJsonArray>
#include <QMenu>
#include <QPlainTextEdit>
#include <QLineEdit>

namespace orvo::test {
namespace {

class StorySheetsHostileTextTest : public StorySheetTest
{
protected:
    void SetUp() override
    {
        StorySheetTest::SetUp();
        registerBundledFonts();
    }
    // The desk's records and the booking's route given the set's texts,
    // loaded as the desk reads them.
    bool loadTheWorldsText(const HostileTextSet &set)
    {
        giveTheDeskTheWorldsText(*data, set);
        HostileFields fields(set);
        for (QJsonObject &format : data->formats)
            fields.fill(format, {"name"});
        QJsonObject route{{"key", "direct"},     {"fingerprint", "fp-direct"}, {"channel", "email"}};
        fields.fill(route, {"label", "name", "address", "source_label"});
        data->candidates[0].insert(QStringLiteral("booking_routes"), QJsonArray{route});
        load();
        return desk().phase() == EditorialLoad::loaded && waitUntil([&] { return desk().canWrite(); }, kStandInFinishes);
    }
    void run(HostileTextRow &row) { runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile"))); }
    static QString story() { return kDeskStory; }
};

TEST_F(StorySheetsHostileTextTest, TheStorySheetHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "StorySheet";
    // The sheet as the smallest and the default window give it room.
    row.smallest = QSize(900, 560);
    row.standard = QSize(1160, 840);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        if (!loadTheWorldsText(set))
            return nullptr;
        open();
        auto *view = hostileHost(window, new EditorialStorySheetView(*sheet, StorySheetItemMaker()));
        return waitUntil([&] { return sheet->currentStory().has_value(); }, kStandInFinishes) ? view : nullptr;
    };
    run(row);
}

// The sheets that start a Story or one of its outputs, and those that decide
// its commission and a person's booking: each at its sheet's own size.
TEST_F(StorySheetsHostileTextTest, TheStorysFormsAndReviewsHoldTheWorldsText)
{
    data->stories[0].insert(QStringLiteral("commission"), storiesActiveCommission());
    data->candidates[0].insert(QStringLiteral("selected"), true);
    const struct
    {
        const char *name;
        QSize smallest;
        QSize standard;
        std::function<QWidget *(QWidget &window)> make;
    } sheets[] = {
        {"NewStoryForm", {560, 600}, {640, 760},
         [this](QWidget &window) -> QWidget * {
             // A title typed, the owner and an Issue chosen, a brief typed.
             auto *view = hostileHost(window, new EditorialNewStoryFormView(desk(), {}, [] {}));
             const QList<QAction *> owners = view->ownerChoices()->actions();
             const QList<QAction *> issues = view->issueChoices()->actions();
             if (owners.isEmpty() || issues.size() < 2)
                 return nullptr;
             owners.first()->trigger();
             issues.at(1)->trigger();
             const EditorialStory &story = deskStory();
             view->titleField()->insert(story.title);
             view->conceptField()->setPlainText(story.conceptText);
             view->titleField()->clearFocus();
             return view;
         }},
        {"OutputForm", {560, 600}, {640, 760},
         [this](QWidget &window) -> QWidget * {
             // The Story's output as stored, opened to be edited.
             const auto &story = desk().storyData();
             if (!story || story->outputs.isEmpty())
                 return nullptr;
             return hostileHost(window,
                                new EditorialOutputFormView(desk(), QUuid(kDeskStory), story->outputs.first(), [] {}));
         }},
        {"CommissionReview", {560, 600}, {640, 760},
         [this](QWidget &window) -> QWidget * {
             return hostileHost(window, new EditorialCommissionReviewView(
                                            desk(), EditorialCommissionIntent{.story = deskStory(), .reverse = true}));
         }},
        // The Story's own requirements, over its format.
        {"ScopeForm", {560, 600}, {640, 760},
         [this](QWidget &window) -> QWidget * {
             return hostileHost(window, new EditorialScopeFormView(desk(), QUuid(kDeskStory),
                                                                   EditorialScopeIntent{QUuid::createUuid(),
                                                                                        EditorialScopeIntent::Mode::story,
                                                                                        std::nullopt}));
         }},
        {"BookingReview", {600, 600}, {640, 760},
         [this](QWidget &window) -> QWidget * {
             // It reads the booking's routes once shown.
             auto *view = hostileHost(window, new EditorialBookingReviewView(desk(), QUuid(kDeskCandidate), {}));
             window.show();
             return waitUntil([&] { return view->review().phase() == EditorialLoad::loaded; }, kStandInFinishes) ? view
                                                                                                               : nullptr;
         }},
    };
    for (const auto &each : sheets) {
        SCOPED_TRACE(each.name);
        HostileTextRow row;
        row.name = each.name;
        row.smallest = each.smallest;
        row.standard = each.standard;
        row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            if (!loadTheWorldsText(set))
                return nullptr;
            return each.make(window);
        };
        run(row);
    }
}

} // namespace
} // namespace orvo::test
