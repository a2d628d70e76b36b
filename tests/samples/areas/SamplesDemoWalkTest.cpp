// The demo supplier walked end to end through the Samples frame, as an
// operator goes: the inventory as grid and table, a request reviewed and
// decided, a reply sent, and the approved unit dispatched from its loan with
// the movement in the history.
#include "samples/state/SamplesDeskFixture.h"

#include "design/composer/TovelMessageComposer.h"
#include "design/table/PaintedTable.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "samples/SamplesLoanRows.h"
#include "samples/views/requests/SamplesFulfilmentReplies.h"
#include "samples/views/requests/SamplesRequestsView.h"
#include "samples/views/inventory/SamplesInventoryModel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QListView>

namespace orvo::test {
namespace {

// Walks one desk through three areas in a single test, because each step needs what the one before
// it left: the line approved under requests makes the loan that is dispatched at the end. The
// frame's views and the test's own calls act on the same desk, so a change made through either is
// checked through the other. Checks whose result a later step dereferences are ASSERTs, which end
// the walk there.
class SamplesDemoWalkTest : public SamplesDeskFixture
{
};

TEST_F(SamplesDemoWalkTest, InventoryThenARequestDecidedAndAnsweredThenItsLoanMoved)
{
    open();
    SamplesFrame frame(*desk);
    frame.resize(1400, 900);
    frame.show();
    QCoreApplication::processEvents();

    // Inventory: the loaded units as tiles, then as rows.
    SamplesInventoryView *inventory = frame.inventory();
    ASSERT_TRUE(inventory->isVisible());
    const qsizetype units = desk->stock().value()->size();
    EXPECT_EQ(inventory->model()->rowCount(), units);
    EXPECT_TRUE(inventory->grid()->isVisible());
    EXPECT_TRUE(inventory->findChild<QLabel *>("inventoryCount")->text().contains(QString::number(units)));
    // The mode is set on the desk, not on the view, so the visibility checks also prove that the
    // view follows the desk's state.
    desk->setPresentation(SamplesPresentation::table);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inventory->table()->isVisible());
    EXPECT_FALSE(inventory->grid()->isVisible());

    // Requests: a member's request with a pending line, reviewed and decided.
    desk->setArea(SamplesArea::requests);
    QCoreApplication::processEvents();
    auto *requests = frame.areaView()->findChild<SamplesRequestsView *>();
    ASSERT_TRUE(requests);
    ASSERT_TRUE(requests->isVisible());
    // A request is selected without a click here. Waiting until the desk is idle keeps that first
    // read from overlapping the one the click below starts.
    ASSERT_TRUE(waitUntil([&] { return desk->selectedRequest().has_value() && !desk->busy(); }, kStandInFinishes));
    std::optional<SamplesRequestProgress> request;
    for (const SamplesRequestSummary &row : SamplesRequestsView::sortedRequests(*desk->requests().value())) {
        if (row.status != u"submitted" || row.origin == u"manual")
            continue;
        // rowClicked takes a position in the list as shown, so the request is found by its id: the
        // third visible row gives 2, and a request that isn't listed gives -1, which stops the
        // test before the click.
        const auto at = [&] {
            const QList<SamplesRequestSummary> shown = requests->visibleRequests();
            for (int i = 0; i < shown.size(); ++i)
                if (shown.at(i).requestId == row.requestId)
                    return i;
            return -1;
        }();
        ASSERT_GE(at, 0);
        emit requests->requestList()->rowClicked(at);
        // The id is compared because the progress of the request selected earlier would already
        // satisfy a plain check for a value.
        ASSERT_TRUE(waitUntil([&] { return desk->progress().value() && desk->progress().value()->requestId == row.requestId
                                           && desk->context().isCurrent() && desk->share().isCurrent(); },
                              kStandInFinishes));
        // A copy, so the ids and the pending line stay at hand after the decision changes the
        // desk's progress.
        request = *desk->progress().value();
        break;
    }
    ASSERT_TRUE(request);
    QCoreApplication::processEvents();
    ASSERT_TRUE(requests->reviewPane()->isVisible());
    const SamplesRequestLine line = request->lines.first();
    ASSERT_EQ(line.decision, u"pending");
    requests->choose(line, QStringLiteral("approve"));
    // The click only opens the review; the decision goes out with sendDecisions(), and reviewing()
    // turns false once that has succeeded.
    requests->findChild<QAbstractButton *>("reviewDecisions")->click();
    ASSERT_TRUE(requests->reviewing());
    await(requests->sendDecisions(), kStandInFinishes);
    EXPECT_FALSE(requests->reviewing()) << requests->decisionIssue().value_or(QString()).toStdString();
    ASSERT_TRUE(desk->progress().value());
    EXPECT_EQ(desk->progress().value()->lines.first().decision, u"approved");

    // And answered: the reply is in the thread, "&" as typed.
    const QString reply = QStringLiteral("Approved & booked for the shoot.");
    // The label's text is compared whole below, so an "&" doubled or turned into an entity on the
    // way would fail the test.
    requests->replyThread()->composer()->setText(reply);
    await(requests->replyThread()->send(), kStandInFinishes);
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests->replyThread()->composer()->text().isEmpty());
    bool answered = false;
    for (QLabel *body : requests->replyThread()->findChildren<QLabel *>("body"))
        answered = answered || body->text() == reply;
    EXPECT_TRUE(answered);

    // Loans: the approved unit waits to be prepared; it is dispatched.
    desk->setArea(SamplesArea::loans);
    // Awaited before the search, since the loan exists only from the approval on and a list read
    // earlier would lack it.
    await(desk->loadLoans(true), kStandInFinishes);
    QCoreApplication::processEvents();
    auto *loans = frame.areaView()->findChild<SamplesLoansView *>();
    ASSERT_TRUE(loans);
    std::optional<SamplesLoan> loan;
    for (const SamplesLoan &candidate : *desk->loans().value())
        if (candidate.requestId == request->requestId)
            loan = candidate;
    ASSERT_TRUE(loan) << "the approval made the request's loan";
    desk->selectLoan(loan->loanId);
    QCoreApplication::processEvents();
    // The iterator points into the test's own copy of the loan, so it stays valid when the desk
    // replaces its list.
    const auto unit = std::find_if(loan->units.cbegin(), loan->units.cend(),
                                   [&](const SamplesLoanUnit &u) { return u.unitId == line.requestedUnitId; });
    ASSERT_NE(unit, loan->units.cend());
    EXPECT_EQ(unit->phase, u"to_prepare");
    unitRow(*loans, unit->unitId)->click();
    QCoreApplication::processEvents();
    auto *dispatch = loans->findChild<QAbstractButton *>("movement:dispatch");
    ASSERT_TRUE(dispatch && dispatch->isEnabled());
    dispatch->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return loans->review() && loans->review()->isVisible(); })) << "the review's sheet";
    // Counted before the confirmation, as the loan may already have a history; the record is then
    // read anew from the desk, because the copy in `loan` never gains the movement.
    const qsizetype before = desk->selectedLoanRecord()->movements.size();
    loans->review()->findChild<QAbstractButton *>("confirmMovement")->click();
    // Both conditions count: the movement must be gone and the desk idle before the record is
    // compared.
    ASSERT_TRUE(waitUntil([&] { return !desk->movement() && !desk->busy(); }, kStandInFinishes));
    QCoreApplication::processEvents();
    ASSERT_TRUE(desk->selectedLoanRecord());
    EXPECT_GT(desk->selectedLoanRecord()->movements.size(), before);
    EXPECT_EQ(loans->findChildren<QWidget *>("historyRow").size(), desk->selectedLoanRecord()->movements.size());
    EXPECT_FALSE(desk->hasUnsavedWork());
}

} // namespace
} // namespace orvo::test
