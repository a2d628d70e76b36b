// The writes the Samples area views start, in the fault matrix (see
// support/WriteFaultMatrix.h): what the operator sees is read from the views.
#include "support/DemoWorkspaceTest.h"
#include "support/WriteFaultMatrix.h"
#include "samples/SamplesAnotherOperator.h"
#include "samples/SamplesRecordReads.h"

#include "app/session/WorkspaceSession.h"
#include "design/composer/TovelMessageComposer.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesOfferSheet.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "samples/SamplesLoanRows.h"
#include "samples/views/requests/SamplesFulfilmentReplies.h"
#include "samples/views/requests/SamplesRequestsView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>

#include <memory>
#include <utility>

namespace orvo::test {
namespace {

// Runs four writes, each started from a view, against the faults of the matrix. Each write is a
// row of callbacks that prepare the screen, start or repeat the write, count what the server
// applied and classify what the operator sees as success, unclear, failure or nothing. A row is
// built before its prepare step runs, so its callbacks capture the fixture and read the ids of the
// request or loan when called. Preparing therefore has to come first, as it fills those members
// and creates the views the other callbacks use.
const QString kOffer = QStringLiteral("orvo_sample_offer_alternative");
namespace other = another_operator;

// The reason travels in the message, while the code field is the same for each refusal:
// samplesRefusal("not_found") answers 409 with code "P0001" and message "not_found".
localbackend::HttpResponse samplesRefusal(const char *code)
{
    return localbackend::HttpResponse::json(409, QJsonObject{{QStringLiteral("code"), QStringLiteral("P0001")},
                                                             {QStringLiteral("message"), QString::fromLatin1(code)}});
}

class SamplesViewWriteFaultTest : public DemoWorkspaceTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<SamplesViewWriteFaultTest>> &rows();

protected:
    // The views were built on the session's Samples state, so they go before the base class tears
    // down. Left to the members' own destruction, they would outlive TearDown.
    void TearDown() override
    {
        offer.reset();
        view.reset();
        loans.reset();
        DemoWorkspaceTest::TearDown();
    }

    WriteFaultMatrixContext context()
    {
        return {standIn, session->appState(), runs.manager().client().network(), &runs.keychain};
    }

    SamplesState &desk() { return session->samplesState(); }

    // The requests area open on a submitted request with a pending first line.
    void openPendingRequest()
    {
        // The request list is dereferenced below, so the session has to be ready first; one
        // already open is left as it is.
        if (!desk().session().isReady())
            await(desk().openSession(), kStandInFinishes);
        view = std::make_unique<SamplesRequestsView>(desk());
        view->resize(1200, 800);
        view->show();
        // A copy: opening a request may reload the list under the loop.
        for (const SamplesRequestSummary &row : QList<SamplesRequestSummary>(*desk().requests().value())) {
            if (row.status != u"submitted")
                continue;
            await(desk().openRequest(row.requestId, std::nullopt), kStandInFinishes);
            const std::optional<SamplesRequestProgress> &progress = desk().progress().value();
            if (progress && !progress->lines.isEmpty() && progress->lines.first().decision == u"pending") {
                // This copy keeps the line ids and the pending state as they were at the start,
                // while the desk's own progress changes with later reads.
                request = *progress;
                break;
            }
        }
        // If no submitted request had a pending first line, the copy is still empty and the test
        // stops here.
        ASSERT_FALSE(request.lines.isEmpty());
        // The conversation loads separately from the progress, and the reply row needs its thread
        // as soon as this returns.
        ASSERT_TRUE(waitUntil([&] { return desk().context().isCurrent(); }, kStandInFinishes));
        QCoreApplication::processEvents();
    }

    // Each operation the server applied is one change made: a call it
    // refused (another operator's change came first) made nothing.
    int made(const QString &procedure) const
    {
        // The count comes from the operations the backend keeps and not from what the client was
        // told, so a write whose answer got lost still counts. Each comparison adds 0 or 1.
        int applied = 0;
        for (const QJsonObject &operation : std::as_const(another_operator::desk(standIn.backend())->operations))
            applied += operation.value(QStringLiteral("procedure")).toString() == procedure;
        return applied;
    }

    WriteFaultRow replyRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_post_context"));
        row.typedText = QStringLiteral("View reply & thanks");
        // The text is captured by value because the row is returned from this function, and a
        // reference to its field would dangle.
        row.prepare = [this, text = row.typedText] {
            openPendingRequest();
            ASSERT_TRUE(view->replyThread());
            view->replyThread()->composer()->setText(text);
        };
        row.start = [this] { return view->replyThread()->send(); };
        row.applied = [this] { return made(QStringLiteral("orvo_sample_post_context")); };
        // The emptied composer is tested first and decides success, whatever notice stands. Text
        // still in the composer means the reply is not known to have arrived, and the desk's state
        // then tells unclear from failure.
        row.shown = [this] {
            QCoreApplication::processEvents();
            const QString key = QStringLiteral("request:context:") + uuidText(request.requestId);
            if (view->replyThread()->composer()->text().isEmpty())
                return ShownOutcome::success();
            const QString detail = desk().notice() ? desk().notice()->detail : QString();
            const bool retry = view->findChild<QWidget *>("retryReply")->isVisibleTo(view.get());
            // An expired session says to sign in, though the request is kept.
            const bool expired = desk().notice() && desk().notice()->code == u"session_expired";
            // An unclear outcome needs the operation kept under the request's key and a retry
            // offered on screen, with no expired session. If one of these is missing, a notice
            // counts as a failure.
            if (desk().hasOperation(key) && retry && !expired)
                return ShownOutcome::unclear(detail);
            // Without a notice the result is an empty outcome: the operator has been told nothing.
            return desk().notice() ? ShownOutcome::failure(detail) : ShownOutcome{};
        };
        row.typed = [this] { return view->replyThread()->composer()->text(); };
        row.refusal = samplesRefusal("not_found");
        // The id is read through a callback because the request is still empty while the row is
        // being built.
        row.checkRead = samplesReadOf(QStringLiteral("orvo_sample_read_context"), "p_request",
                                      [this] { return request.requestId; });
        // Both callbacks outlive this function, so they share the id on the heap: the first stores
        // the other operator's reply, and the second looks for that same reply.
        auto theirs = std::make_shared<QUuid>();
        row.anotherChange = [this, theirs] { *theirs = other::reply(*other::desk(standIn.backend()), request.requestId); };
        row.anotherChangeLost = [this, theirs] {
            return other::kept::lostReply(*other::desk(standIn.backend()), request.requestId, *theirs);
        };
        return row;
    }

    WriteFaultRow decisionRunRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_approve_revised"));
        row.prepare = [this] {
            openPendingRequest();
            view->choose(request.lines.first(), QStringLiteral("approve"));
            view->openReview();
            ASSERT_TRUE(view->reviewing());
        };
        row.start = [this] { return view->sendDecisions(); };
        // An ended session is opened again first, as the notice's retry does.
        row.retry = [this]() -> QCoro::Task<void> {
            if (!desk().session().isReady())
                co_await desk().retry(SamplesRetry::session);
            co_await view->sendDecisions();
        };
        row.applied = [this] { return made(QStringLiteral("orvo_sample_approve_revised")); };
        row.shown = [this] {
            // A confirmed line or a closed review is success. Otherwise an issue has to be on
            // show, and the operation under "approve:" plus the line's id decides: still pending
            // means the outcome is unclear, gone means the decision failed.
            const QUuid line = request.lines.first().lineId;
            // A receipt is success, also when the reload after it failed.
            if (view->confirmed().contains(line) || !view->reviewing())
                return ShownOutcome::success();
            if (!view->decisionIssue())
                return ShownOutcome{};
            if (desk().isOperationPending(QStringLiteral("approve:") + uuidText(line)))
                return ShownOutcome::unclear(*view->decisionIssue());
            return ShownOutcome::failure(*view->decisionIssue());
        };
        row.refusal = samplesRefusal("revision_conflict");
        row.checkRead = samplesReadOf(QStringLiteral("orvo_sample_read_request_progress"), "p_request",
                                      [this] { return request.requestId; });
        row.checkReadRereadsAfterRefusal = "a refused decision reads the requests again, each with its progress, then reopens the request";
        // The request's progress is read once with the list and once more when the request is
        // reopened, which makes 2.
        row.checkReadRereadCount = 2;
        // The other operator declines the line this one approves, so whichever decision stands at
        // the end shows whose change was kept.
        row.anotherChange = [this] {
            other::decideLine(*other::desk(standIn.backend()), request.requestId, request.lines.first().lineId,
                              QStringLiteral("declined"));
        };
        row.anotherChangeLost = [this] {
            // The backend's record is checked first. If the decision is intact there, the screen
            // is checked too, since a view could still show the line differently.
            const QString lost = other::kept::lostDecision(*other::desk(standIn.backend()), request.requestId,
                                                           request.lines.first().lineId, QStringLiteral("declined"));
            return lost.isEmpty() ? decisionShownLost(QStringLiteral("declined")) : lost;
        };
        return row;
    }

    // "Offer alternative…" on the first line, a loaded unit chosen and both
    // days typed in the offer sheet, as the operator gets there.
    void prepareOffer()
    {
        // This also runs on a retry, where the view and the sheet from the first attempt are used
        // again.
        if (!view)
            openPendingRequest();
        // The line is taken from the desk's current progress and not from the copy made at the
        // start, because a reload may have changed it since.
        const std::optional<SamplesRequestProgress> &progress = desk().progress().value();
        ASSERT_TRUE(progress);
        view->choose(progress->lines.first(), QStringLiteral("offer"));
        QCoreApplication::processEvents();
        ASSERT_TRUE(desk().decision());
        // The sheet's callback does nothing here, as the test keeps the sheet itself until
        // TearDown.
        if (!offer)
            offer = std::make_unique<SamplesOfferSheet>(desk(), [] {});
        offer->show();
        // Qt emits activated() and textEdited() for a user's action, not for setCurrentIndex() or
        // setText(). The signals are therefore emitted by hand, or the sheet would not hear of the
        // unit and the days.
        offer->unitPicker()->setCurrentIndex(1);
        emit offer->unitPicker()->activated(1);
        offer->collectField()->setText(QStringLiteral("2027-05-03"));
        emit offer->collectField()->textEdited(offer->collectField()->text());
        offer->returnField()->setText(QStringLiteral("2027-05-10"));
        emit offer->returnField()->textEdited(offer->returnField()->text());
        // Confirms that the choice reached the desk's draft and not just the picker.
        ASSERT_TRUE(desk().offerUnit());
    }

    WriteFaultRow offerRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(kOffer);
        row.prepare = [this] { prepareOffer(); };
        row.start = [this] { return offer->confirm(); };
        // A refused or guarded offer ended its draft: the operator offers again.
        row.retry = [this]() -> QCoro::Task<void> {
            if (!desk().session().isReady())
                co_await desk().retry(SamplesRetry::session);
            // A draft that is still there is confirmed again as it stands, which repeats the same
            // decision. A new one is prepared only when the draft is gone.
            if (!desk().decision()) {
                // A line another operator decided meanwhile offers nothing more.
                const std::optional<SamplesRequestProgress> &now = desk().progress().value();
                // If the other operator's approval has been read by now, the first line is no
                // longer pending and the retry ends without sending anything.
                if (!now || now->lines.first().decision != u"pending")
                    co_return;
                prepareOffer();
            }
            co_await offer->confirm();
        };
        row.applied = [this] { return made(kOffer); };
        row.shown = [this] {
            QCoreApplication::processEvents();
            const QUuid line = request.lines.first().lineId;
            // A receipt is success, also when the reload after it failed.
            if (desk().lastDecisionReceipt() == line)
                return ShownOutcome::success();
            const std::optional<SamplesNotice> &notice = desk().notice();
            if (!notice)
                return ShownOutcome{};
            const QString said = notice->title + QLatin1Char(' ') + notice->detail;
            // The key alone is not enough: the button must also offer to repeat the same decision.
            // An expired session counts as a failure even with the operation kept, since its
            // notice asks for something else first.
            if (desk().isOperationPending(QStringLiteral("offer:") + uuidText(line))
                && offer->confirmButton()->text() == u"[ RETRY THE SAME DECISION ]" && notice->code != u"session_expired")
                return ShownOutcome::unclear(said);
            return ShownOutcome::failure(said);
        };
        row.refusal = samplesRefusal("unit_unavailable");
        row.checkRead = samplesReadOf(QStringLiteral("orvo_sample_read_request_progress"), "p_request",
                                      [this] { return request.requestId; });
        row.checkReadRereadsAfterRefusal = "a refused decision reads the requests again, each with its progress, then reopens the request";
        row.checkReadRereadCount = 2;
        // The other operator approves the line while this one offers an alternative for it, so the
        // two decisions cannot both stand.
        row.anotherChange = [this] {
            other::decideLine(*other::desk(standIn.backend()), request.requestId, request.lines.first().lineId,
                              QStringLiteral("approved"));
        };
        row.anotherChangeLost = [this] {
            const QString lost = other::kept::lostDecision(*other::desk(standIn.backend()), request.requestId,
                                                           request.lines.first().lineId, QStringLiteral("approved"));
            return lost.isEmpty() ? decisionShownLost(QStringLiteral("approved")) : lost;
        };
        return row;
    }

    // The loans area on a loan to prepare, its units ticked and its dispatch
    // reviewed, as the operator gets there.
    void reviewDispatch()
    {
        if (!desk().session().isReady())
            await(desk().openSession(), kStandInFinishes);
        // Called again by a retry, this keeps the loans view that is already open.
        if (!loans) {
            loans = std::make_unique<SamplesLoansView>(desk());
            loans->resize(1200, 800);
            loans->show();
        }
        for (const SamplesLoan &loan : *desk().loans().value()) {
            // A loan is judged by its first unit; one without units is passed over, as first()
            // needs a list that is not empty.
            if (loan.units.isEmpty() || loan.units.first().phase != u"to_prepare")
                continue;
            desk().selectLoan(loan.loanId);
            // Kept for the row's check read, which has to ask for the loan that was moved.
            movingLoan = loan.loanId;
            QCoreApplication::processEvents();
            for (const SamplesLoanUnit &unit : loan.units)
                unitRow(*loans, unit.unitId)->click();
            QCoreApplication::processEvents();
            break;
        }
        // The button is looked up after the units are ticked and the events processed, so that the
        // view has caught up with the selection.
        auto *dispatch = loans->findChild<QAbstractButton *>(QStringLiteral("movement:dispatch"));
        ASSERT_TRUE(dispatch);
        dispatch->click();
        QCoreApplication::processEvents();
        // The sheet may appear later than the click, so its presence and visibility are both
        // waited for.
        ASSERT_TRUE(waitUntil([&] { return loans->review() && loans->review()->isVisible(); })) << "the review's sheet";
    }

    WriteFaultRow movementRow()
    {
        const QString procedure = QStringLiteral("orvo_sample_confirm_dispatch_revised");
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(procedure);
        row.prepare = [this] { reviewDispatch(); };
        row.start = [this] { return loans->confirmMovement(); };
        row.retry = [this]() -> QCoro::Task<void> {
            if (!desk().session().isReady())
                co_await desk().retry(SamplesRetry::session);
            // A movement still drafted is confirmed again unchanged. Only when the desk has
            // dropped it is the dispatch reviewed anew.
            if (!desk().movement())
                reviewDispatch();
            co_await loans->confirmMovement();
        };
        row.applied = [this, procedure] { return made(procedure); };
        row.shown = [this] {
            QCoreApplication::processEvents();
            const std::optional<SamplesNotice> &notice = desk().notice();
            if (!notice)
                return ShownOutcome{};
            const bool reviewed = loans->review() != nullptr;
            // Success needs the review closed as well as a notice that says the movement was
            // recorded, including the one where only the reload failed.
            if (!reviewed && (notice->code == u"recorded" || notice->title == u"Recorded, then the reload failed"))
                return ShownOutcome::success();
            // With the review still open and the notice offering to retry the movement, the
            // outcome is unclear. What remains, an expired session included, is a failure.
            if (reviewed && notice->retry == SamplesRetry::movement && notice->code != u"session_expired")
                return ShownOutcome::unclear(notice->title + QLatin1Char(' ') + notice->detail);
            return ShownOutcome::failure(notice->title + QLatin1Char(' ') + notice->detail);
        };
        row.refusal = samplesRefusal("revision_conflict");
        row.checkRead = samplesReadOf(QStringLiteral("orvo_sample_read_loan"), "p_loan", [this] { return movingLoan; });
        row.checkReadRereadsAfterRefusal = "every movement's end reads the loans again, each loan with its detail";
        // The pair holds the loan and the manifest the other operator confirmed. Both ids start
        // out null, which marks that no such change was made.
        auto theirs = std::make_shared<std::pair<QUuid, QUuid>>();
        row.anotherChange = [this, theirs] {
            const std::optional<SamplesMovementDraft> &draft = desk().movement();
            // Without a draft that has a manifest there is nothing for the other operator to
            // confirm, and the pair stays null.
            if (draft && draft->manifestId) {
                *theirs = {draft->loanId, *draft->manifestId};
                other::confirmManifest(*other::desk(standIn.backend()), draft->loanId, *draft->manifestId);
            }
        };
        row.anotherChangeLost = [this, theirs] {
            // No change was made, so none can be lost; the empty string reports that.
            if (theirs->first.isNull())
                return QString();
            return other::kept::lostManifest(*other::desk(standIn.backend()), theirs->first, theirs->second, std::nullopt, true);
        };
        return row;
    }

    // The request open in the view shows the first line as decided so.
    QString decisionShownLost(const QString &decision) const
    {
        // Returns an empty text when nothing contradicts the other operator's decision, also when
        // a different request is open or none is. If the line was declined but the view's request
        // says "approved", the text ends in "shown as approved".
        const auto &shown = session->samplesState().progress().value();
        if (!shown || shown->requestId != request.requestId)
            return {};
        for (const SamplesRequestLine &line : shown->lines) {
            if (line.lineId == request.lines.first().lineId && line.decision != decision)
                return QStringLiteral("the other operator's decision of the line, shown as ") + line.decision;
        }
        return {};
    }

    std::unique_ptr<SamplesRequestsView> view;
    std::unique_ptr<SamplesOfferSheet> offer;
    std::unique_ptr<SamplesLoansView> loans;
    SamplesRequestProgress request;
    QUuid movingLoan;
};

const std::vector<WriteFaultRowEntry<SamplesViewWriteFaultTest>> &SamplesViewWriteFaultTest::rows()
{
    // The table is built on the first call and lives until the program ends, so the returned
    // reference stays valid. Its entries take the fixture as an argument because the table is read
    // before a fixture exists.
    static const std::vector<WriteFaultRowEntry<SamplesViewWriteFaultTest>> table{
        {"ReplyFromTheThread", [](SamplesViewWriteFaultTest &f) { return f.replyRow(); }},
        {"DecisionRunFromTheReview", [](SamplesViewWriteFaultTest &f) { return f.decisionRunRow(); }},
        {"OfferFromTheOfferSheet", [](SamplesViewWriteFaultTest &f) { return f.offerRow(); }},
        {"MovementConfirmedFromTheReview", [](SamplesViewWriteFaultTest &f) { return f.movementRow(); }},
    };
    return table;
}

TEST_P(SamplesViewWriteFaultTest, HoldsTheWriteRules)
{
    // The parameter carries the row's index in rows() and the fault. The row is made on this
    // test's own fixture, so its callbacks act on the views and ids of this run.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// Cases and their names are both derived from the same table, so a new entry in rows() gets its
// cases without a change here.
INSTANTIATE_TEST_SUITE_P(Views, SamplesViewWriteFaultTest, writeFaultCasesWithRaces(SamplesViewWriteFaultTest::rows()),
                         writeFaultCaseName(SamplesViewWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
