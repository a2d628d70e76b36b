// The desk's three areas as rows of the refresh table: a live pass that
// finds nothing new rebuilds nothing, and neither another operator's change
// nor the operator's own write coming back moves the typed search, its caret
// and selection, the focus or the scrolled list.
#include "samples/state/SamplesDeskFixture.h"
#include "samples/SamplesAnotherOperator.h"
#include "samples/SamplesLiveSettled.h"

#include "design/controls/DeskSearchToolbar.h"
#include "design/table/PaintedTable.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/requests/SamplesRequestsView.h"
#include "support/ScreenRefresh.h"

#include <QJsonArray>
#include <QLabel>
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
        if (!waitUntil([&] { return samplesLiveSettled(*desk) && !desk->busy(); }, kStandInFinishes))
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
        // A search reads the rest of the stock; its end hides LOAD MORE and
        // lays the screen out taller; no later read of the row brings that.
        EXPECT_TRUE(waitUntil([&] { return !desk->stockCompleting() && !desk->busy(); }, kStandInFinishes));
        QCoreApplication::processEvents();
        selectInLineEdit(*search, 1, 2);
        if (scroll) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 1);
            QCoreApplication::processEvents();
        }
        return ScreenWork{search, nullptr, scroll, {}};
    }

    // A live pass over the desk that finds what it holds. A pass that found
    // the desk reading its own lists beside it (the search's completion,
    // say) is dropped and asked again: the wait is for the one that applied.
    void unchangedPass()
    {
        const int passes = desk->livePasses();
        desk->requestLiveRefresh();
        EXPECT_TRUE(waitUntil([&] {
            return desk->livePasses() > passes && samplesLiveSettled(*desk);
        }, kStandInFinishes));
        QCoreApplication::processEvents();
    }

    localbackend::SamplesStandIn &server() const { return *another_operator::desk(standIn.backend()); }

    // Another operator's change, then the live pass it sets off.
    void anotherChangeThenPass(const std::function<void()> &change)
    {
        change();
        unchangedPass();
    }

    static bool modelHolds(const QAbstractItemModel &rows, const QString &text)
    {
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QModelIndex index = rows.index(row, 0);
            if (index.data(Qt::DisplayRole).toString().contains(text)
                || index.data(Qt::AccessibleDescriptionRole).toString().contains(text))
                return true;
        }
        return false;
    }

    // A stock row of the search's piece kind other than the first.
    SamplesStockUnit stockRow(const QString &kind, int skip) const
    {
        for (const SamplesStockUnit &row : *desk->stock().value()) {
            if (row.pieceName.startsWith(kind) && skip-- == 0)
                return row;
        }
        return {};
    }

    // A catalogue change of the operator's own, saved through the desk.
    void ownPieceName(const SamplesStockUnit &row, const QString &name)
    {
        ASSERT_TRUE(await(desk->loadDetail(row.unitId, false), kStandInFinishes));
        ASSERT_TRUE(desk->setEditText(SamplesEditField::pieceName, name));
        await(desk->saveCatalogueChanges(), kStandInFinishes);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> shown;
};

TEST_F(SamplesAreasRefreshTest, EachAreaKeepsTheOperatorsWorkThroughEveryRefresh)
{
    const ScreenRefreshRow rows[] = {
        {"inventory",
         [&] { return show([&] { return new SamplesInventoryView(*desk); }); },
         [&](QWidget &screen) {
             return typeAndScroll(screen, QStringLiteral("Knit"), static_cast<SamplesInventoryView &>(screen).grid());
         },
         [&] { unchangedPass(); },
         [&] {
             const SamplesStockUnit row = stockRow(QStringLiteral("Knit"), 1);
             anotherChangeThenPass(
                 [&] { another_operator::edit(server().pieces, row.pieceId, "name", QStringLiteral("Knit top, theirs")); });
         },
         [&] { ownPieceName(stockRow(QStringLiteral("Knit"), 2), QStringLiteral("Knit top, mine")); },
         [&](QWidget &screen) {
             return modelHolds(*static_cast<SamplesInventoryView &>(screen).model(), QStringLiteral("Knit top, theirs"));
         },
         [&](QWidget &screen) {
             return modelHolds(*static_cast<SamplesInventoryView &>(screen).model(), QStringLiteral("Knit top, mine"));
         }},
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
         [&] { unchangedPass(); },
         [&] {
             // Another request's brief, one the search still lists.
             for (const SamplesRequestSummary &row : *desk->requests().value()) {
                 if (row.requestId == desk->selectedRequest())
                     continue;
                 QJsonObject &request = server().requests[lowerUuidText(row.requestId)];
                 anotherChangeThenPass([&] {
                     request.insert(QStringLiteral("brief"), QStringLiteral("Theirs: resort stories"));
                     another_operator::bump(request);
                 });
                 return;
             }
         },
         [&] {
             await(desk->postReply(*desk->selectedRequest(), std::nullopt, QStringLiteral("Mine: see you Friday")),
                   kStandInFinishes);
             QCoreApplication::processEvents();
         },
         [&](QWidget &screen) {
             return modelHolds(*static_cast<SamplesRequestsView &>(screen).requestList()->listView()->model(),
                               QStringLiteral("Theirs: resort stories"));
         },
         [&](QWidget &screen) {
             for (QLabel *body : screen.findChildren<QLabel *>(QStringLiteral("body")))
                 if (body->text() == u"Mine: see you Friday")
                     return true;
             return false;
         }},
        {"loans with a loan open",
         [&] {
             QWidget *screen = show([&] { return new SamplesLoansView(*desk); });
             for (const SamplesLoan &loan : *desk->loans().value())
                 if (loan.units.first().phase == u"to_prepare")
                     desk->selectLoan(loan.loanId);
             QCoreApplication::processEvents();
             return screen;
         },
         [&](QWidget &screen) {
             return typeAndScroll(screen, QStringLiteral("oo"),
                                  static_cast<SamplesLoansView &>(screen).loanList()->listView());
         },
         [&] { unchangedPass(); },
         [&] {
             // An exception recorded on another loan.
             for (const SamplesLoan &loan : *desk->loans().value()) {
                 if (loan.loanId == desk->selectedLoan() || !loan.incidents.isEmpty())
                     continue;
                 QJsonObject &held = server().loans[lowerUuidText(loan.loanId)];
                 anotherChangeThenPass([&] {
                     held.insert(QStringLiteral("incidents"),
                                 QJsonArray{QJsonObject{{"incident_id", lowerUuidText(QUuid::createUuid())},
                                                        {"unit_id", lowerUuidText(loan.units.first().unitId)},
                                                        {"kind", "damage"},
                                                        {"note", "Theirs"},
                                                        {"open", true}}});
                     another_operator::bump(held);
                 });
                 return;
             }
         },
         [&] {
             // The open loan's dispatch, the operator's own.
             const SamplesLoan loan = *desk->selectedLoanRecord();
             desk->toggleLoanUnit(loan.units.first().unitId);
             ASSERT_TRUE(desk->beginMovement(QStringLiteral("dispatch")));
             await(desk->sendMovement(), kStandInFinishes);
             QCoreApplication::processEvents();
         },
         [&](QWidget &) {
             int exceptions = 0;
             for (const SamplesLoan &loan : *desk->loans().value())
                 exceptions += int(loan.incidents.size());
             return exceptions == 2;
         },
         [&](QWidget &screen) {
             for (QLabel *actor : screen.findChildren<QLabel *>(QStringLiteral("historyActor")))
                 if (actor->text().startsWith(u"You · recorded"))
                     return true;
             return false;
         }},
    };
    for (const ScreenRefreshRow &row : rows) {
        runScreenRefreshRow(row);
        shown.reset();
        remake();
    }
}

} // namespace
} // namespace orvo::test
