// The request on display and its line decisions, against the stand-in's
// demo supplier.
#include "samples/state/SamplesDeskFixture.h"
#include "samples/SamplesAnotherOperator.h"

#include "localbackend/Fault.h"

#include <QJsonDocument>

namespace orvo::test {
namespace {

using localbackend::Fault;

const QString kProgress = QStringLiteral("orvo_sample_read_request_progress");
const QString kContext = QStringLiteral("orvo_sample_read_context");
const QString kShare = QStringLiteral("orvo_sample_read_request");
const QString kRequester = QStringLiteral("orvo_sample_read_requester");
const QString kApprove = QStringLiteral("orvo_sample_approve_revised");
const QString kDecline = QStringLiteral("orvo_sample_decline_line");
const QString kOffer = QStringLiteral("orvo_sample_offer_alternative");

class SamplesRequestDeskTest : public SamplesDeskFixture
{
protected:
    // The submitted requests of the demo supplier, newest first.
    QList<QUuid> submitted() const
    {
        // Nothing is sorted here: the order is that of the desk's own list. The list must be
        // loaded first, because its value is dereferenced without a check.
        QList<QUuid> ids;
        for (const SamplesRequestSummary &row : *desk->requests().value()) {
            if (row.status == u"submitted")
                ids.append(row.requestId);
        }
        return ids;
    }

    // The desk open on a submitted request with at least `lines` lines.
    SamplesRequestProgress openPending(int lines = 2)
    {
        // Tries the submitted requests in turn and leaves the desk on the first that is long
        // enough: asked for 3 lines, it passes over a request of 2 and reads the next. The result
        // is a copy, so it keeps the revision and decisions of this moment while the desk reads
        // on.
        open();
        for (const QUuid &id : submitted()) {
            if (!await(desk->readRequest(id, true, true), kStandInFinishes))
                continue;
            if (desk->progress().value()->lines.size() >= lines)
                return *desk->progress().value();
        }
        // The function returns a value, so an `ASSERT_` macro, which returns nothing, cannot be
        // used. The failure is recorded and the caller goes on with a progress that has no lines.
        ADD_FAILURE() << "no submitted request with " << lines << " lines";
        return {};
    }

    QString decisionOf(const QUuid &requestId, const QUuid &lineId)
    {
        // Asks the server's side directly instead of `desk->progress()`, which may be stale or not
        // yet reloaded after a lost answer. The tests use it to tell what was really decided from
        // what the desk believes.
        const SamplesRequestProgress progress = decodeSamplesRequestProgress(
            call(kProgress, {{QStringLiteral("p_request"), lowerUuidText(requestId)}}));
        for (const SamplesRequestLine &line : progress.lines) {
            if (line.lineId == lineId)
                return line.decision;
        }
        // A line that is not found gives an empty text, which equals none of the decisions the
        // tests compare with.
        return {};
    }

    // Another in-stock unit than the lines ask for: an offer's alternative.
    QUuid alternativeUnit(const SamplesRequestProgress &progress) const
    {
        // The row is compared with every line of the request, not only the one to be offered on,
        // so the same unit serves as the alternative for whichever line a case picks. If each unit
        // in stock is asked for, the result is a null id.
        for (const SamplesStockUnit &row : *desk->stock().value()) {
            const bool asked = std::any_of(progress.lines.cbegin(), progress.lines.cend(),
                                           [&](const SamplesRequestLine &l) { return l.requestedUnitId == row.unitId; });
            if (!asked)
                return row.unitId;
        }
        return {};
    }
};

// The approval of the first line succeeds and the decline of the second is left unclear, so the
// batch ends with one saved operation. The test first pins that open state, then lets the retry
// settle it with the same request.
TEST_F(SamplesRequestDeskTest, ABatchStopsAtAnUnclearLineWhoseRetryResendsItsOwnRequest)
{
    const SamplesRequestProgress progress = openPending(2);
    const QUuid first = progress.lines[0].lineId;
    const QUuid second = progress.lines[1].lineId;
    // The second line's decline is applied, but its answer is lost, and so is
    // the check that follows it.
    standIn.addFault(StandIn::rpcMatch(kDecline), Fault::applyThenDrop());
    localbackend::RequestMatch check = StandIn::rpcMatch(kProgress);
    check.where = [this](const localbackend::HttpRequest &) { return !standIn.rpcRequests(kDecline).isEmpty(); };
    const quint64 checkFault = standIn.addFault(check, Fault::status(503).persistent());
    const bool all = await(desk->sendDecisionBatch(progress.requestId,
                                                   {{first, QStringLiteral("approve"), {}, {}, {}},
                                                    {second, QStringLiteral("decline"), {}, {}, {}}}),
                           kStandInFinishes);
    EXPECT_FALSE(all);
    // No receipt is shown although the first line was approved: the batch as a whole has not ended
    // well.
    EXPECT_EQ(desk->lastDecisionReceipt(), std::nullopt);
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->retry, SamplesRetry::decision);
    // An operation's key is the decision's name, a colon and the line id as `uuidText` writes it,
    // not the `lowerUuidText` form used in the arguments of a call.
    const QString key = QStringLiteral("decline:") + uuidText(second);
    ASSERT_TRUE(desk->isOperationPending(key));
    ASSERT_TRUE(desk->decision());
    EXPECT_EQ(desk->decision()->lineId, second) << "the unclear line's draft stays";
    // Copied before the retry, because the operation is no longer held once it is settled and
    // there would be nothing left to compare the resent body with.
    const QByteArray saved = desk->operations().value(key);

    // The retry checks first: the line is decided, but a decided line may be
    // another hand's, so the saved request goes again and the server answers
    // what it did with it, without deciding twice.
    standIn.removeFault(checkFault);
    // The fault has to be gone by now, as these reads ask for the same procedure it was set on.
    EXPECT_EQ(decisionOf(progress.requestId, first), u"approved");
    EXPECT_EQ(decisionOf(progress.requestId, second), u"declined");
    standIn.clearRequests();
    await(desk->retry(SamplesRetry::decision), kStandInFinishes);
    const QList<localbackend::HttpRequest> resent = standIn.rpcRequests(kDecline);
    // Exactly one decline: none would mean the retry trusted the check alone, and a second would
    // mean it sent a new request beside the saved one.
    ASSERT_EQ(resent.size(), 1);
    EXPECT_EQ(resent.first().body, saved) << "the saved request, byte for byte";
    EXPECT_FALSE(desk->isOperationPending(key));
    EXPECT_EQ(desk->lastDecisionReceipt(), second);
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->code, u"recorded");
    // Gives the byte comparison its worth, since a missing operation would yield an empty text.
    EXPECT_FALSE(saved.isEmpty());
}

// The counterpart of a decision applied with its answer lost: here the request is dropped before
// the server acts on it. The desk cannot tell the two apart, so it must keep the operation in both
// and resend the same bytes.
TEST_F(SamplesRequestDeskTest, AnUnclearDecisionNotYetMadeIsResentByteForByte)
{
    const SamplesRequestProgress progress = openPending(2);
    const SamplesRequestLine line = progress.lines[0];
    desk->prepareDecision(QStringLiteral("decline"), line);
    ASSERT_TRUE(desk->decision());
    standIn.addFault(StandIn::rpcMatch(kDecline), Fault::drop());
    await(desk->sendDecision(false), kStandInFinishes);
    const QString key = QStringLiteral("decline:") + uuidText(line.lineId);
    ASSERT_TRUE(desk->isOperationPending(key));
    const QByteArray saved = desk->operations().value(key);
    // Proves that the drop came before the decision was made, so the later "declined" can only
    // come from the resend.
    EXPECT_EQ(decisionOf(progress.requestId, line.lineId), u"pending");

    standIn.clearRequests();
    await(desk->retry(SamplesRetry::decision), kStandInFinishes);
    const QList<localbackend::HttpRequest> resent = standIn.rpcRequests(kDecline);
    ASSERT_EQ(resent.size(), 1);
    EXPECT_EQ(resent.first().body, saved);
    EXPECT_EQ(decisionOf(progress.requestId, line.lineId), u"declined");
    EXPECT_EQ(desk->notice()->title, u"Decision recorded");
}

// Each row types one pair of dates into a new offer and expects one notice title. Refused rows
// must send nothing and keep the draft; the accepted one must send the dates exactly as typed and
// close it.
TEST_F(SamplesRequestDeskTest, AnOfferSendsOnlyDaysAndAChosenUnit)
{
    struct Case
    {
        const char *name;
        bool withUnit;
        const char *collect;
        const char *back;
        const char *title;
        bool goes;
    };
    // The form and the calendar are tested apart: "2025-1-05" means a real day but lacks a digit,
    // while "2025-13-05" has the right form and no such month. Where both dates fail, one title
    // speaks for both. The single blank in the row without days counts as empty, like "".
    const QList<Case> cases{
        {"one-digit month", true, "2025-1-05", "2025-01-09", "The collect date is not a date of the calendar", false},
        {"one-digit day in the return", true, "2025-01-05", "2025-01-9", "The return date is not a date of the calendar", false},
        {"a time part", true, "2025-01-05T10:00", "2025-01-09", "The collect date is not a date of the calendar", false},
        {"no alternative unit", false, "2025-01-05", "2025-01-09", "Choose an alternative unit", false},
        // Written as asked and no day, or a return before the collection: each says which.
        {"a thirteenth month", true, "2025-13-05", "2026-01-09", "The collect date is not a date of the calendar", false},
        {"both no day", true, "2025-13-05", "2026-02-30", "Neither date is a date of the calendar", false},
        {"a return before the collection", true, "2025-01-09", "2025-01-05", "The return date is before the collect date",
         false},
        {"no return day", true, "2025-01-05", "", "Enter the return date", false},
        {"no day at all", true, "", " ", "Enter both dates", false},
        {"days in order go as typed", true, "2025-01-05", "2025-01-09", "Decision recorded", true},
    };
    const SamplesRequestProgress progress = openPending(3);
    const QUuid alternative = alternativeUnit(progress);
    int line = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.clearRequests();
        const SamplesRequestLine target = desk->progress().value()->lines[c.goes ? line++ : 0];
        desk->prepareDecision(QStringLiteral("offer"), target);
        ASSERT_TRUE(desk->decision());
        // The row without a unit follows rows that chose one and were refused with their draft
        // kept. It therefore also shows that preparing a decision again starts without the earlier
        // unit.
        if (c.withUnit)
            desk->setOfferUnit(alternative);
        desk->setDecisionDates(QString::fromLatin1(c.collect), QString::fromLatin1(c.back));
        await(desk->sendDecision(false), kStandInFinishes);
        ASSERT_TRUE(desk->notice());
        EXPECT_EQ(desk->notice()->title, QString::fromLatin1(c.title));
        EXPECT_EQ(sent(kOffer).size(), c.goes ? 1 : 0);
        EXPECT_EQ(bool(desk->decision()), !c.goes) << "a refused draft keeps what was typed";
        if (!c.goes) {
            EXPECT_EQ(desk->notice()->detail.endsWith(u"Nothing was sent."), true);
            EXPECT_EQ(desk->decision()->collectOn, QString::fromLatin1(c.collect));
        } else {
            // The text is compared as it was typed: the day must not be reformatted or shifted on
            // its way to the request.
            EXPECT_EQ(sent(kOffer).first().value(QStringLiteral("p_return")).toString(),
                      QString::fromLatin1(c.back));
        }
    }
}

// Covers two ways for a draft to be out of date. First the draft and the loaded progress agree and
// only the server has moved on; then the progress has been read again and the draft is the older
// one. Neither may send a decision.
TEST_F(SamplesRequestDeskTest, AStaleDraftOrAFreshRevisionWritesNothing)
{
    const SamplesRequestProgress progress = openPending(3);
    // Another hand declines the first line: the request's revision moves on.
    call(kDecline, {{QStringLiteral("p_line"), lowerUuidText(progress.lines[0].lineId)},
                    {QStringLiteral("p_expected"), progress.revision},
                    {QStringLiteral("p_op"), op()}});
    standIn.clearRequests();
    // The line comes from the copy taken before the other hand's decline, and the desk has not
    // read since, so nothing at the desk itself shows the conflict yet.
    desk->prepareDecision(QStringLiteral("approve"), progress.lines[1]);
    await(desk->sendDecision(false), kStandInFinishes);
    // The desk reads the single line before it writes. That one read is what reveals the newer
    // revision, and the approval is held back.
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_sample_read_line")).size(), 1);
    EXPECT_TRUE(sent(kApprove).isEmpty());
    EXPECT_FALSE(desk->decision());
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->code, u"revision_conflict");
    // No retry is offered and the draft is gone: the same decision would rest on a state the
    // operator has not seen, so it has to be made anew on the reloaded request.
    EXPECT_FALSE(desk->notice()->retry);
    EXPECT_GT(desk->progress().value()->revision, progress.revision) << "the request was read again";

    // The draft made on the old read no longer matches the loaded progress.
    desk->prepareDecision(QStringLiteral("decline"), desk->progress().value()->lines[1]);
    ASSERT_TRUE(desk->decision());
    // This write must itself be accepted, so it expects the revision the desk has just reloaded.
    // `progress.revision` is outdated since the first decline, and the call would be refused.
    call(kDecline, {{QStringLiteral("p_line"), lowerUuidText(progress.lines[2].lineId)},
                    {QStringLiteral("p_expected"), desk->progress().value()->revision},
                    {QStringLiteral("p_op"), op()}});
    // A re-read that keeps the draft: it now stands on an older revision.
    await(desk->readRequest(progress.requestId, false, false), kStandInFinishes);
    standIn.clearRequests();
    // This time the server is not needed to find the conflict: the draft's revision is already
    // behind that of the loaded progress.
    await(desk->sendDecision(false), kStandInFinishes);
    EXPECT_TRUE(sent(kDecline).isEmpty());
    EXPECT_EQ(desk->notice()->code, u"revision_conflict");
}

// Separates the decision from the reload that follows it: a failed reload must not make a recorded
// decision look open, or the operator would decide the line again.
TEST_F(SamplesRequestDeskTest, ARecordedBatchLineWhoseProgressReadFailsStaysRecorded)
{
    const SamplesRequestProgress progress = openPending(2);
    desk->prepareDecision(QStringLiteral("decline"), progress.lines[0]);
    standIn.clearRequests();
    // Set after the request was opened, so that the progress read which follows the decision is
    // the one that fails.
    standIn.addFault(StandIn::rpcMatch(kProgress), Fault::status(503));
    await(desk->sendDecision(true), kStandInFinishes);
    EXPECT_EQ(desk->lastDecisionReceipt(), progress.lines[0].lineId);
    EXPECT_FALSE(desk->requestsPending());
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->title, u"Recorded, then the reload failed");
    // Stale, not failed: the progress read earlier stays on display, though it does not show the
    // new decision yet.
    EXPECT_EQ(desk->progress().kind(), SamplesState::ProgressLoad::Case::stale);
}

// An opening from outside (a notification, the Overview) would drop what the
// operator typed or chose on the desk: it is refused, as leaving is, and
// goes once the work is settled. The list's own choice moves on.
TEST_F(SamplesRequestDeskTest, AnOutsideOpenLeavesAnOfferBeingTypedOrStagedChoices)
{
    // `hold` starts work that an opening would lose, `settle` ends it, and `held` tells whether
    // the work is still there after the refused opening.
    struct Case
    {
        const char *name;
        std::function<void(const SamplesRequestLine &line)> hold;
        std::function<void()> settle;
        std::function<bool()> held;
    };
    // The functions reach `desk` through the fixture each time they run, not through a pointer
    // taken here, so they act on the desk that `remake()` leaves in place for the case.
    const QList<Case> cases{
        {"an offer being typed",
         [&](const SamplesRequestLine &line) {
             desk->prepareDecision(QStringLiteral("offer"), line);
             desk->setDecisionDates(QStringLiteral("2027-06-01"), QStringLiteral("2027-06-05"));
         },
         [&] { desk->dropDecision(); },
         [&] { return desk->decision() && desk->decision()->collectOn == u"2027-06-01"; }},
        {"choices staged", [&](const SamplesRequestLine &) { desk->setStagedRequestChoices(true); },
         [&] { desk->setStagedRequestChoices(false); }, [&] { return desk->stagedRequestChoices(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ends with an opened request, which would break the expectation below
        // that a refused opening leaves none.
        remake();
        const SamplesRequestProgress progress = openPending(1);
        const QList<QUuid> ids = submitted();
        // `other` points into `ids`, so the list is kept in a local of its own for the whole case.
        const auto other = std::find_if(ids.cbegin(), ids.cend(), [&](const QUuid &id) { return id != progress.requestId; });
        ASSERT_NE(other, ids.cend());
        c.hold(progress.lines.first());
        ASSERT_FALSE(desk->acceptsOutsideOpen());
        standIn.clearRequests();
        await(desk->openRequest(*other, QUuid::createUuid()), kStandInFinishes);
        EXPECT_TRUE(standIn.rpcRequests(kProgress).isEmpty()) << "nothing read";
        EXPECT_EQ(desk->selectedRequest(), progress.requestId);
        EXPECT_FALSE(desk->openedRequest()) << "the refused open is not taken";
        EXPECT_TRUE(c.held());

        c.settle();
        ASSERT_TRUE(desk->acceptsOutsideOpen());
        // The same request is opened again and now goes through, so the refusal above was due to
        // the work held and not to the request chosen.
        await(desk->openRequest(*other, std::nullopt), kStandInFinishes);
        EXPECT_EQ(desk->selectedRequest(), *other);
        ASSERT_TRUE(desk->openedRequest());
        EXPECT_EQ(desk->openedRequest()->first, *other);
    }

    // The requests list's own choice is the operator leaving the request:
    // staged choices do not hold it there.
    const std::optional<QUuid> shown = desk->selectedRequest();
    const QList<QUuid> ids = submitted();
    const auto next = std::find_if(ids.cbegin(), ids.cend(), [&](const QUuid &id) { return id != shown; });
    ASSERT_NE(next, ids.cend());
    desk->setStagedRequestChoices(true);
    await(desk->selectRequest(*next), kStandInFinishes);
    EXPECT_EQ(desk->selectedRequest(), *next);
    EXPECT_EQ(desk->progress().value()->requestId, *next);
}

// Checks which message a notification leads to: the one it names if the thread holds it, whoever
// wrote it, else the member's newest reply, else none.
TEST_F(SamplesRequestDeskTest, ANotificationRevealsItsReplyOrElseTheMembersNewest)
{
    open();
    const QUuid request = submitted().first();
    localbackend::SamplesStandIn &server = *another_operator::desk(standIn.backend());
    // The order of these three matters. The operator's reply is posted last, so the newest message
    // of the thread is not the member's newest, and a fallback that merely took the last message
    // would be caught.
    const QUuid older = another_operator::reply(server, request, QStringLiteral("member"));
    const QUuid newest = another_operator::reply(server, request, QStringLiteral("member"));
    const QUuid ours = another_operator::reply(server, request);
    struct Case
    {
        const char *name;
        std::optional<QUuid> message;
        std::function<void()> before;
        std::optional<QUuid> revealed;
    };
    // The row that drops the member's replies has to stay last, because the rows before it need
    // them and they are not put back.
    const QList<Case> cases{
        {"its own reply", older, {}, older},
        {"the operator's reply it names", ours, {}, ours},
        {"no message id", std::nullopt, {}, newest},
        {"a message the thread does not hold", QUuid::createUuid(), {}, newest},
        {"a thread without the member's replies", std::nullopt,
         [&] { another_operator::dropMemberReplies(server, request); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Most rows have no preparation, and calling an empty `std::function` throws.
        if (c.before)
            c.before();
        // The message id alone cannot show a repeated reveal: the third and fourth rows both lead
        // to `newest`. The serial has to grow even then, and also when no message is revealed.
        const quint64 serial = desk->replyRevealSerial();
        await(desk->revealRequest(request, c.message), kStandInFinishes);
        EXPECT_EQ(desk->selectedRequest(), request);
        EXPECT_EQ(desk->revealedMessage(), c.revealed);
        EXPECT_GT(desk->replyRevealSerial(), serial) << "every reveal is a new one";
    }

    // A reply being typed holds the desk: the notification does nothing.
    const QUuid other = submitted().last();
    // With a single submitted request, first and last would be the same, and the check that the
    // selection did not move would prove nothing.
    ASSERT_NE(other, request);
    desk->setContextDraftOpen(true);
    const quint64 serial = desk->replyRevealSerial();
    await(desk->revealRequest(other, std::nullopt), kStandInFinishes);
    EXPECT_EQ(desk->selectedRequest(), request);
    EXPECT_EQ(desk->replyRevealSerial(), serial);
}

// The earlier opening is halted at its progress read, the first of its reads. Once overtaken it
// must end there, without asking for the thread, the requester or the share.
TEST_F(SamplesRequestDeskTest, ALaterOpenDropsTheEarlierOneAndItsReads)
{
    open();
    const QList<QUuid> ids = submitted();
    ASSERT_GE(ids.size(), 2);
    standIn.clearRequests();
    standIn.suspendNext(kProgress);
    // A QCoro task starts running when it is called, so the read is already on its way while the
    // task is kept here to be awaited later.
    QCoro::Task<bool> first = desk->readRequest(ids[0], true, true);
    ASSERT_TRUE(standIn.waitForSuspended(1));
    // The suspension takes one request only, which is why this second opening runs to its end
    // while the first still waits.
    EXPECT_TRUE(await(desk->readRequest(ids[1], true, true), kStandInFinishes));
    // Cleared after the second opening's own reads, so whatever is logged from here on was sent by
    // the first one as it resumed.
    standIn.clearRequests();
    standIn.releaseSuspended();
    EXPECT_FALSE(await(std::move(first), kStandInFinishes));
    for (const QString &read : {kContext, kRequester, kShare})
        EXPECT_TRUE(standIn.rpcRequests(read).isEmpty()) << read.toStdString();
    EXPECT_EQ(desk->selectedRequest(), ids[1]);
    EXPECT_EQ(desk->progress().value()->requestId, ids[1]);
    EXPECT_EQ(desk->context().value()->requestId, ids[1]);
}

// Here the first opening has passed its progress read and is halted one step later, at the thread.
// Its late answer must not replace the thread or the requester of the request opened since.
TEST_F(SamplesRequestDeskTest, AThreadReadForARequestNoLongerSelectedIsDropped)
{
    open();
    const QList<QUuid> ids = submitted();
    standIn.suspendNext(kContext);
    QCoro::Task<bool> first = desk->readRequest(ids[0], true, true);
    ASSERT_TRUE(standIn.waitForSuspended(1));
    // The operator turns to another request while the thread is out.
    EXPECT_TRUE(await(desk->readRequest(ids[1], true, true), kStandInFinishes));
    standIn.releaseSuspended();
    EXPECT_FALSE(await(std::move(first), kStandInFinishes));
    ASSERT_EQ(desk->context().kind(), SamplesState::ContextLoad::Case::loaded);
    EXPECT_EQ(desk->context().value()->requestId, ids[1]);
    EXPECT_EQ(desk->requester().value()->requestId, ids[1]);
}

// A read that fails after a good one must keep the old content visible and marked as stale, and
// must not stop the reads of the other parts.
TEST_F(SamplesRequestDeskTest, AFailedReadKeepsWhatItShowedAsStale)
{
    open();
    const QUuid id = submitted().first();
    // This good read supplies the content to keep; without it the later failure would have nothing
    // to show as stale.
    ASSERT_TRUE(await(desk->readRequest(id, true, true), kStandInFinishes));
    // The failure code expected below is the body's `message`, "not_found", and neither the status
    // 409 nor the `code` "P0001".
    standIn.addFault(StandIn::rpcMatch(kProgress),
                     Fault::status(409, R"({"code":"P0001","message":"not_found"})"));
    standIn.addFault(StandIn::rpcMatch(kRequester), Fault::status(503));
    EXPECT_FALSE(await(desk->readRequest(id, true, true), kStandInFinishes));
    EXPECT_EQ(desk->progress().kind(), SamplesState::ProgressLoad::Case::stale);
    EXPECT_EQ(desk->progress().failureCode(), u"not_found");
    EXPECT_EQ(desk->share().kind(), SamplesState::ShareLoad::Case::loaded) << "the share is read after all";
    EXPECT_EQ(desk->notice()->retry, SamplesRetry::share);

    standIn.clearFaults();

    // A requester refused for any reason is simply not available.
    standIn.addFault(StandIn::rpcMatch(kRequester), Fault::status(503));
    // The requester failing by itself does not fail the whole read. Above, the progress read
    // failed as well and the result was false.
    EXPECT_TRUE(await(desk->readRequest(id, false, true), kStandInFinishes));
    EXPECT_EQ(desk->requester().failureCode(), u"requester_unavailable");
}

// The content type decides before any download: a PDF ends as failed with its own code, while a
// missing type is no reason to refuse and the file is requested.
TEST_F(SamplesRequestDeskTest, APdfReferenceIsNeverFetched)
{
    const QString download = QStringLiteral("/functions/v1/orvo-sample-files/file/");
    const QUuid file = QUuid::createUuid();
    struct Case
    {
        const char *name;
        QJsonValue contentType;
        bool fetched;
    };
    const QList<Case> cases{
        {"a PDF", QStringLiteral("application/pdf"), false},
        {"no content type", QJsonValue(QJsonValue::Null), true},
    };
    open();
    await(desk->loadReference(file), kStandInFinishes);
    EXPECT_EQ(desk->referenceImage(), SamplesImageState::idle()) << "no request open";
    ASSERT_TRUE(await(desk->readRequest(submitted().first(), true, true), kStandInFinishes));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file's record is answered by hand, so the content type can be set for an id that
        // does not exist.
        standIn.answer(QStringLiteral("orvo_sample_read_file"),
                       QJsonObject{{QStringLiteral("file_id"), lowerUuidText(file)},
                                   {QStringLiteral("content_type"), c.contentType}});
        standIn.clearRequests();
        await(desk->loadReference(file), kStandInFinishes);
        EXPECT_EQ(!standIn.requestsUnder(download).isEmpty(), c.fetched);
        if (!c.fetched)
            EXPECT_EQ(desk->referenceImage(), SamplesImageState::failed(QStringLiteral("pdf")));
        else
            EXPECT_EQ(desk->referenceImage().kind, SamplesImageState::Case::failed) << "the stand-in holds no such file";
    }
}

// Takes a reply through four unhappy answers in turn. The rule throughout is one pending operation
// for each request: as long as it is open, a post resends that operation and does not start
// another, so no text appears twice in the thread.
TEST_F(SamplesRequestDeskTest, AReplyIsPostedOnceAndAReceiptForAnotherRequestIsSaid)
{
    open();
    const QList<QUuid> ids = submitted();
    ASSERT_TRUE(await(desk->readRequest(ids[0], true, true), kStandInFinishes));
    const QString key = QStringLiteral("request:context:") + uuidText(ids[0]);

    // Counts in the thread the desk has loaded, not at the server, so it also shows that the desk
    // read the thread again after the post.
    const auto postedTimes = [&](const char16_t *text) {
        const QList<SamplesContextMessage> &messages = desk->context().value()->messages;
        return std::count_if(messages.cbegin(), messages.cend(),
                             [text](const SamplesContextMessage &m) { return m.body == QStringView(text); });
    };

    // Lost answer: the thread is read, and the same operation sent again
    // gets the server's receipt for the reply it made.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_post_context")), Fault::applyThenDrop());
    EXPECT_TRUE(await(desk->postReply(ids[0], std::nullopt, QStringLiteral("Tuesday & Wednesday work")),
                      kStandInFinishes));
    EXPECT_FALSE(desk->isOperationPending(key));
    EXPECT_EQ(postedTimes(u"Tuesday & Wednesday work"), 1);

    // Lost answer and a thread that cannot be read: the reply is kept, and
    // the next post resends it, not the new text.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_post_context")), Fault::applyThenDrop());
    standIn.addFault(StandIn::rpcMatch(kContext),
                     Fault::respond(localbackend::HttpResponse::json(500, QJsonObject{{"code", "XX000"}})));
    EXPECT_FALSE(await(desk->postReply(ids[0], std::nullopt, QStringLiteral("Thursday too")), kStandInFinishes));
    EXPECT_EQ(desk->notice()->title, u"Reply not confirmed");
    EXPECT_TRUE(desk->isOperationPending(key));
    // The text passed here is not sent. The open operation still carries "Thursday too", and
    // settling it comes first, so "Another text" is found 0 times below.
    EXPECT_TRUE(await(desk->postReply(ids[0], std::nullopt, QStringLiteral("Another text")), kStandInFinishes));
    EXPECT_FALSE(desk->isOperationPending(key));
    EXPECT_EQ(postedTimes(u"Thursday too"), 1);
    EXPECT_EQ(postedTimes(u"Another text"), 0);

    // Lost answer, the thread read holding the text (the same operation must
    // decide), and the workspace turned read-only before that resend: the
    // guard keeps it back, so the reply stays open and the way back resends
    // it under its operation, once.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_post_context")),
                     Fault::applyThenRespond(localbackend::HttpResponse::text(504, "Gateway time-out.")));
    const qsizetype postsBefore = standIn.rpcRequests(QStringLiteral("orvo_sample_post_context")).size();
    // The switch is thrown as the thread read is answered, which falls between the first post and
    // its resend. Thrown earlier, it would hold back the first post as well; thrown later, the
    // resend would already be out.
    const QMetaObject::Connection turning = QObject::connect(
        &standIn.backend(), &localbackend::LocalBackend::requestAnswered, &standIn.backend(),
        [](const localbackend::HttpRequest &request, int) {
            if (StandIn::rpcMatch(kContext).matches(request))
                ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
        });
    EXPECT_FALSE(await(desk->postReply(ids[0], std::nullopt, QStringLiteral("Friday")), kStandInFinishes));
    // Both are undone before the next post, which may read the thread again and would turn the
    // workspace read-only once more. The setting is static and would outlast this test.
    QObject::disconnect(turning);
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->title, u"Reply not confirmed");
    EXPECT_TRUE(desk->isOperationPending(key)) << "made at the stand-in: not dropped as refused";
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_sample_post_context")).size(), postsBefore + 1);
    EXPECT_TRUE(await(desk->postReply(ids[0], std::nullopt, QStringLiteral("Friday")), kStandInFinishes));
    EXPECT_EQ(postedTimes(u"Friday"), 1);

    // A receipt naming another request: a notice and the thread read again.
    standIn.answer(QStringLiteral("orvo_sample_post_context"),
                   QJsonObject{{QStringLiteral("request_id"), lowerUuidText(ids[1])},
                               {QStringLiteral("message_id"), lowerUuidText(QUuid::createUuid())}});
    standIn.clearRequests();
    EXPECT_FALSE(await(desk->postReply(ids[0], std::nullopt, QStringLiteral("Third")), kStandInFinishes));
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->code, u"reply_elsewhere");
    // The receipt cannot be trusted to describe this thread, so the desk reads it once to show
    // what is really there.
    EXPECT_EQ(standIn.rpcRequests(kContext).size(), 1);
    EXPECT_FALSE(desk->busy());
}

} // namespace
} // namespace orvo::test
