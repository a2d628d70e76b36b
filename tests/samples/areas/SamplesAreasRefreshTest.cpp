// The desk's three areas as rows of the refresh table: a live pass that
// finds nothing new rebuilds nothing and leaves the typed search, its caret
// and selection, the focus and the scrolled list as they were.
#include "samples/state/SamplesDeskFixture.h"

#include "design/controls/DeskSearchToolbar.h"
#include "design/table/PaintedTable.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/requests/SamplesRequestsView.h"
#include "support/ScreenRefresh.h"

#include <QListView>
#include <QScrollArea>
#include <QTest>

#include <functional>
#include <memory>

namespace orvo::test {
namespace {

class SamplesAreasRefreshTest : public SamplesDeskFixture
{
protected:
    void TearDown() override
    {
        shown.reset();
        SamplesDeskFixture::TearDown();
    }

    // The area shown on the opened desk with nothing left to read.
    QWidget *show(std::function<QWidget *()> make)
    {
        open();
        shown.reset(make());
        shown->resize(1400, 900);
        shown->show();
        if (!waitUntil([&] { return desk->liveOpen() && !desk->liveRefreshRunning() && !desk->busy(); },
                       kStandInFinishes))
            return nullptr;
        QCoreApplication::processEvents();
        shown->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown.get()));
        return shown.get();
    }

    // The search typed and partly selected, and the list scrolled.
    ScreenWork typeAndScroll(QWidget &screen, const QString &typed, QAbstractScrollArea *scroll)
    {
        QLineEdit *search = screen.findChild<DeskSearchToolbar *>()->field();
        search->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(search, typed);
        QCoreApplication::processEvents();
        selectInLineEdit(*search, 1, 2);
        if (scroll) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 1);
            QCoreApplication::processEvents();
        }
        return ScreenWork{search, nullptr, scroll, {}};
    }

    // A live pass over the desk that finds what it holds.
    void unchangedPass()
    {
        const int passes = desk->livePasses();
        desk->requestLiveRefresh();
        EXPECT_TRUE(waitUntil([&] { return desk->livePasses() > passes && !desk->liveRefreshRunning(); },
                              kStandInFinishes));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> shown;
};

TEST_F(SamplesAreasRefreshTest, AnUnchangedPassKeepsEachAreaAsTheOperatorLeftIt)
{
    const ScreenRefreshRow rows[] = {
        {"inventory",
         [&] { return show([&] { return new SamplesInventoryView(*desk); }); },
         [&](QWidget &screen) {
             return typeAndScroll(screen, QStringLiteral("Knit"), static_cast<SamplesInventoryView &>(screen).grid());
         },
         [&] { unchangedPass(); }, {}, {}, {}, {}},
        {"requests with the review open",
         [&] {
             QWidget *screen = show([&] { return new SamplesRequestsView(*desk); });
             if (screen && !waitUntil([&] { return desk->progress().value() && desk->share().isCurrent()
                                                   && desk->context().isCurrent(); },
                                      kStandInFinishes))
                 return static_cast<QWidget *>(nullptr);
             QCoreApplication::processEvents();
             return screen;
         },
         [&](QWidget &screen) {
             return typeAndScroll(screen, QStringLiteral("es"),
                                  static_cast<SamplesRequestsView &>(screen).reviewScroll());
         },
         [&] { unchangedPass(); }, {}, {}, {}, {}},
        {"loans",
         [&] { return show([&] { return new SamplesLoansView(*desk); }); },
         [&](QWidget &screen) {
             return typeAndScroll(screen, QStringLiteral("oo"),
                                  static_cast<SamplesLoansView &>(screen).loanList()->listView());
         },
         [&] { unchangedPass(); }, {}, {}, {}, {}},
    };
    for (const ScreenRefreshRow &row : rows) {
        runScreenRefreshRow(row);
        shown.reset();
        remake();
    }
}

} // namespace
} // namespace orvo::test
