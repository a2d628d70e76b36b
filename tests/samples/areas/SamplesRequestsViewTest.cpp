// The requests area's list and its line decisions: the order and search,
// the first request opened, staged choices sent line by line, and lines
// decided elsewhere.
#include "samples/areas/SamplesRequestsViewFixture.h"

#include "design/table/PaintedTable.h"
#include "platform/json/UuidText.h"

#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace orvo::test {
namespace {

const QString kApprove = QStringLiteral("orvo_sample_approve_revised");
const QString kDecline = QStringLiteral("orvo_sample_decline_line");

// Each summary gets a fresh random id, so two with the same status and time are still different
// requests. Passing std::nullopt makes a request without a submission time.
SamplesRequestSummary summary(const char *status, std::optional<QString> submittedAt, const char *brief)
{
    SamplesRequestSummary made;
    made.requestId = QUuid::createUuid();
    made.status = QString::fromLatin1(status);
    made.submittedAt = std::move(submittedAt);
    made.brief = QString::fromUtf8(brief);
    return made;
}

TEST(SamplesRequestsOrder, UndecidedComeFirstThenTheLaterSubmission)
{
    // The input mixes the groups on purpose: a decided request with the latest time of all comes
    // first, and the one without a time stands before dated ones, so returning the server's order
    // would fail.
    const QList<SamplesRequestSummary> server{
        summary("decided", QStringLiteral("2026-03-09T10:00:00Z"), "decided late"),
        summary("submitted", std::nullopt, "no time"),
        summary("submitted", QStringLiteral("2026-03-01T10:00:00Z"), "early"),
        summary("partially_decided", QStringLiteral("2026-03-05T10:00:00Z"), "middle"),
        summary("decided", QStringLiteral("2026-03-02T10:00:00Z"), "decided early"),
        summary("submitted", QStringLiteral("2026-03-01T10:00:00Z"), "early twin"),
    };
    QStringList order;
    for (const SamplesRequestSummary &request : SamplesRequestsView::sortedRequests(server))
        order.append(*request.brief);
    // "middle" leads with 5 March, and a partly decided request counts as undecided. The two of 1
    // March tie and keep their input order, so the sort has to be stable there. "no time" closes
    // the undecided group, and the decided ones follow with 9 March before 2 March.
    EXPECT_EQ(order, (QStringList{"middle", "early", "early twin", "no time", "decided late", "decided early"}));
}

TEST(SamplesRequestsOrder, TheSearchReadsTheBriefAndTheIdAndTheFilterTheRawStatus)
{
    const SamplesRequestSummary request = summary("submitted", std::nullopt, "Spring Editorial & Co");
    const QString id = uuidText(request.requestId);
    struct Case
    {
        QString search;
        QString status;
        bool matches;
    };
    // A search of blanks matches like an empty one, and case is ignored. "co " plus four
    // characters of the id starts at the end of the brief and runs on into the id, so as one
    // phrase it is found in neither field alone. "Needs review" matches nothing because the status
    // is compared in its raw form, here "submitted".
    const QList<Case> cases{
        {" \n ", QStringLiteral("all"), true},
        {"editorial &", QStringLiteral("all"), true},
        {id.left(8).toLower(), QStringLiteral("all"), true},
        {"co " + id.left(4), QStringLiteral("all"), true},
        {"autumn", QStringLiteral("all"), false},
        {"", QStringLiteral("submitted"), true},
        {"", QStringLiteral("decided"), false},
        {"", QStringLiteral("Needs review"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.search + " / " + c.status));
        EXPECT_EQ(SamplesRequestsView::requestMatches(request, c.search, c.status), c.matches);
    }
}

TEST_F(SamplesRequestsViewTest, TheFirstRequestOpensAndAHiddenOpenRequestIsSaid)
{
    open();
    show();
    // The expected request is the first in the order shown, which need not be the first the server
    // sent.
    const QList<SamplesRequestSummary> sorted = SamplesRequestsView::sortedRequests(*desk->requests().value());
    ASSERT_TRUE(waitUntil([&] { return desk->selectedRequest() == sorted.first().requestId; }, kStandInFinishes));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->requestList()->selectedId(), uuidText(sorted.first().requestId));
    EXPECT_EQ(labelNamed("requestCount")->text(), "15 of 15 loaded requests");
    EXPECT_TRUE(labelNamed("outsideFilters")->isHidden());

    // The next filter hides the open request only if that request is not decided itself; without
    // this check the label expectations below would test nothing.
    ASSERT_NE(sorted.first().status, u"decided");
    // The menu's title and the raw status differ: "Reviewed" leaves the requests whose status is
    // "decided".
    filterStatus("Reviewed");
    EXPECT_FALSE(labelNamed("outsideFilters")->isHidden());
    EXPECT_EQ(view->requestList()->selectedId(), std::nullopt);
    for (const SamplesRequestSummary &shown : view->visibleRequests())
        EXPECT_EQ(shown.status, u"decided");
    filterStatus("All statuses");
    EXPECT_TRUE(labelNamed("outsideFilters")->isHidden());
}

TEST_F(SamplesRequestsViewTest, StagedChoicesAreSentLineByLineAndTheReviewClosesOnTheReload)
{
    open();
    show();
    const SamplesRequestProgress progress = openPending();
    QCoreApplication::processEvents();
    view->choose(progress.lines[0], QStringLiteral("approve"));
    view->choose(progress.lines[1], QStringLiteral("decline"));
    EXPECT_TRUE(desk->stagedRequestChoices()) << "staged choices keep the operator on the desk";
    EXPECT_EQ(button("reviewDecisions")->text(), "[ REVIEW DECISIONS (2) ]");
    // An empty choice takes the line's staged one back, so the count goes from 2 to 1. The line is
    // then declined again, which gives the run below two decisions to send.
    view->choose(progress.lines[1], QString());
    EXPECT_EQ(view->choices().size(), 1);
    view->choose(progress.lines[1], QStringLiteral("decline"));

    button("reviewDecisions")->click();
    ASSERT_TRUE(view->reviewing());
    EXPECT_EQ(button("reviewSend")->text(), "[ SEND DECISIONS ]");
    EXPECT_EQ(button("reviewClose")->text(), "[ CANCEL ]");
    // From here on the log holds the run's calls and the refused offer. The offer is neither an
    // approval nor a decline, so it does not disturb the two counts below.
    standIn.clearRequests();
    // An older decision's refusal stands on the desk as the run starts.
    desk->prepareDecision(QStringLiteral("offer"), progress.lines[1]);
    // No unit was chosen for this offer, which is why the refusal is unit_not_found.
    await(desk->sendDecision(false), kStandInFinishes);
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->code, QStringLiteral("unit_not_found"));
    // The refused draft is given up before the run starts, and the run must then put its own
    // notice in place of the refusal.
    desk->dropDecision();
    await(view->sendDecisions(), kStandInFinishes);
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->title, QStringLiteral("Decision recorded")) << "the older refusal still stood";
    EXPECT_EQ(standIn.rpcRequests(kApprove).size(), 1);
    EXPECT_EQ(standIn.rpcRequests(kDecline).size(), 1);
    EXPECT_FALSE(view->reviewing()) << "a good reload closes the review";
    EXPECT_TRUE(view->choices().isEmpty());
    EXPECT_FALSE(desk->stagedRequestChoices());
    ASSERT_TRUE(desk->progress().value());
    EXPECT_EQ(desk->progress().value()->lines[0].decision, u"approved");
    EXPECT_EQ(desk->progress().value()->lines[1].decision, u"declined");
}

// A choice staged on one line and the desk's work starting and ending
// refresh the pane: the operator's picker stays the one focused and the
// scrolled pane where it was, and each control follows the gate.
TEST_F(SamplesRequestsViewTest, RefreshesKeepTheFocusedPickerAndFollowTheGate)
{
    open();
    show();
    const SamplesRequestProgress progress = openPending();
    QCoreApplication::processEvents();
    // A widget has the keyboard focus only while its window is the active one, so hasFocus() below
    // would fail without this wait.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // A row is found by its line's id, so the lookup does not depend on the order on screen. A
    // missing row or picker gives null, which the assertion below catches.
    const auto picker = [&](int line) {
        QWidget *row = view->reviewPane()->findChild<QWidget *>(QStringLiteral("line:") + uuidText(progress.lines[line].lineId));
        return row ? row->findChild<QComboBox *>(QStringLiteral("decisionPicker")) : nullptr;
    };
    // QPointer turns null when its object is destroyed, so a refresh that rebuilt the pickers
    // fails an assertion instead of leaving a dangling pointer.
    const QPointer<QComboBox> first = picker(0);
    const QPointer<QComboBox> second = picker(1);
    ASSERT_TRUE(first && second);
    first->setFocus(Qt::OtherFocusReason);
    // Halfway down, both a jump to the top and a jump to the end would change the value; a maximum
    // of 600 gives 300.
    view->reviewScroll()->verticalScrollBar()->setValue(view->reviewScroll()->verticalScrollBar()->maximum() / 2);
    const int scrolled = view->reviewScroll()->verticalScrollBar()->value();

    view->choose(progress.lines[1], QStringLiteral("approve"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(first && second) << "a choice keeps the pickers it did not change";
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(second->currentData().toString(), "approve");
    EXPECT_EQ(button("reviewDecisions")->text(), "[ REVIEW DECISIONS (1) ]");
    EXPECT_EQ(view->reviewScroll()->verticalScrollBar()->value(), scrolled);

    struct Step
    {
        const char *name;
        bool busy;
        bool on;
    };
    // The order matters: the second step shows that the controls disabled by the first come back,
    // with the staged choice still in the picker.
    for (const Step &step : {Step{"busy", true, false}, Step{"idle again", false, true}}) {
        SCOPED_TRACE(step.name);
        desk->setBusy(step.busy);
        QCoreApplication::processEvents();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->isEnabled(), step.on);
        EXPECT_EQ(second->isEnabled(), step.on);
        EXPECT_EQ(button("reviewDecisions")->isEnabled(), step.on);
        EXPECT_EQ(second->currentData().toString(), "approve");
    }
}

TEST_F(SamplesRequestsViewTest, ARequestDecidedElsewhereAfterTheReviewOpenedStopsTheRunUnsent)
{
    open();
    show();
    const SamplesRequestProgress progress = openPending();
    QCoreApplication::processEvents();
    view->choose(progress.lines[0], QStringLiteral("approve"));
    button("reviewDecisions")->click();
    ASSERT_TRUE(view->reviewing());

    // Another operator declines the second line: the request's revision moves.
    ASSERT_TRUE(declineElsewhere(progress, 1));

    standIn.clearRequests();
    // The staged choice is for the first line, which nobody has decided. It is the change to the
    // request as a whole that stops the run.
    await(view->sendDecisions(), kStandInFinishes);
    EXPECT_TRUE(standIn.rpcRequests(kApprove).isEmpty()) << "nothing is sent against a moved revision";
    ASSERT_TRUE(view->decisionIssue());
    EXPECT_EQ(*view->decisionIssue(),
              "The request has changed since this review opened. Close it and review the latest version.");
    EXPECT_TRUE(view->reviewing());
    EXPECT_EQ(labelNamed("decisionIssue")->text(), *view->decisionIssue());
    // As nothing was sent, no operation may stay behind under the line's key for a later retry.
    EXPECT_FALSE(desk->isOperationPending(QStringLiteral("approve:") + uuidText(progress.lines[0].lineId)));

    // Opened again, the review drops nothing still pending and keeps the choice.
    view->closeReview();
    button("reviewDecisions")->click();
    EXPECT_EQ(view->choices().size(), 1);
}

TEST_F(SamplesRequestsViewTest, LinesDecidedMeanwhileLoseTheirChoicesWhenTheReviewOpens)
{
    open();
    show();
    const SamplesRequestProgress progress = openPending();
    QCoreApplication::processEvents();
    view->choose(progress.lines[0], QStringLiteral("approve"));
    view->choose(progress.lines[1], QStringLiteral("decline"));

    ASSERT_TRUE(declineElsewhere(progress, 1));
    // The desk reads the request again (as the live refresh does); the staged choice stays until the review.
    ASSERT_TRUE(await(desk->readRequest(progress.requestId, true, false), kStandInFinishes));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->choices().size(), 2);

    // Opening the review compares the choices with the lines as last read: the second is declined
    // by now, so 2 choices become 1 and the review has no row for it.
    button("reviewDecisions")->click();
    EXPECT_EQ(view->choices().size(), 1);
    EXPECT_TRUE(view->choices().contains(progress.lines[0].lineId));
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("review:") + uuidText(progress.lines[1].lineId)));

    // Leaving the area drops the staged work with the view.
    view.reset();
    // The desk outlives the view, so its flag has to be cleared as the view goes. The reset in
    // TearDown then finds an empty pointer, which does no harm.
    EXPECT_FALSE(desk->stagedRequestChoices());
}

} // namespace
} // namespace orvo::test
