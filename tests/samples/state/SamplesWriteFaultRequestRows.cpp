// The requests' and loans' writes as fault-matrix rows: line decisions, a
// reply, and the loan movements with their holds and losses.
#include "samples/state/SamplesWriteFaultFixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <memory>

namespace orvo::test {

// Builds the fault-matrix rows for line decisions, a reply and the loan movements, each row a set
// of lambdas over the fixture. A row's prepare picks its target from the desk's lists and leaves
// it in shared members: openPendingLine sets request, line and alternative, stageMovement sets
// moved and movedUnit. The other lambdas read those members when they are called, so prepare has
// to run first. incidentRow starts from a finished movementRow and replaces the parts that concern
// the note and the incident.
void SamplesWriteFaultTest::openPendingLine()
{
    openDesk();
    // A copy: the reads below may let the list reload under the loop.
    const QList<SamplesRequestSummary> listed = *desk().requests().value();
    for (const SamplesRequestSummary &row : listed) {
        if (row.status != u"submitted")
            continue;
        const SamplesRequestProgress progress = decodeSamplesRequestProgress(
            read(QStringLiteral("orvo_sample_read_request_progress"), {{"p_request", lowerUuidText(row.requestId)}}));
        request = progress.requestId;
        line = progress.lines.first().lineId;
        // The loop runs to the end, so the last stock unit that was not requested wins: with units
        // A, B and C in stock and B requested, alternative ends as C; with C requested, as B.
        for (const SamplesStockUnit &stock : *desk().stock().value()) {
            if (stock.unitId != progress.lines.first().requestedUnitId)
                alternative = stock.unitId;
        }
        return;
    }
    FAIL() << "no submitted request";
}

// Reads the progress through the fixture's own transport, not from the desk's lists, and returns
// an empty string when the request no longer has the line.
QString SamplesWriteFaultTest::lineDecision()
{
    const SamplesRequestProgress progress = decodeSamplesRequestProgress(
        read(QStringLiteral("orvo_sample_read_request_progress"), {{"p_request", lowerUuidText(request)}}));
    for (const SamplesRequestLine &l : progress.lines) {
        if (l.lineId == line)
            return l.decision;
    }
    return {};
}

// The kind is taken by value because the coroutine keeps its parameters across the awaits, when
// the caller's string may be gone.
QCoro::Task<void> SamplesWriteFaultTest::decideBatch(QString kind)
{
    // A session that expired is signed in again from its notice first.
    if (desk().session() == SamplesSession::expired())
        co_await desk().retry(SamplesRetry::session);
    // Built before the await: GCC 12 cannot take a braced list inside one.
    QList<SamplesState::DecisionChoice> choices{
        {line, kind, alternative, QStringLiteral("2026-03-02"), QStringLiteral("2026-03-09")}};
    co_await desk().sendDecisionBatch(request, std::move(choices));
}

// The kind is both the choice sent and the start of the key the open write is looked up by:
// "approve" gives "approve:" followed by the line's id.
WriteFaultRow SamplesWriteFaultTest::decisionRow(const char *kind, const QString &procedure)
{
    WriteFaultRow row;
    row.request = StandIn::rpcMatch(procedure);
    const QString decided = QString::fromLatin1(kind);
    row.prepare = [this] { openPendingLine(); };
    row.start = [this, decided] { return decideBatch(decided); };
    // The unclear line is retried from its notice; a refused one is staged again.
    row.retry = [this, decided] {
        // The prefix alone is enough here, as the batch has one line. Without a kept request there
        // is nothing to send again, so a new batch is made for the same line.
        if (desk().decision() && desk().hasOperation(decided + QLatin1Char(':')))
            return desk().retry(SamplesRetry::decision);
        return decideBatch(decided);
    };
    // Counts the operations applied under the procedure: a refused attempt followed by a good one
    // gives 1, while a retry applied a second time would give 2.
    row.applied = [this, procedure] { return made(procedure); };
    row.shown = [this, decided] {
        // The receipt must name this row's line, and it is asked before the notice, so a recorded
        // decision counts as success whatever the notice says.
        if (desk().lastDecisionReceipt() == line)
            return ShownOutcome::success();
        return shown(decided + QLatin1Char(':') + uuidText(line));
    };
    row.refusal = samplesRefusal("revision_conflict");
    // A line still pending was not decided.
    row.checkRead = samplesReadOf(QStringLiteral("orvo_sample_read_request_progress"), "p_request", [this] { return request; });
    row.checkReadRereadsAfterRefusal = "a refused decision reads the requests again, each with its progress, then reopens the request";
    // Two reads of the progress: one as the requests are read again, one as the request is
    // reopened.
    row.checkReadRereadCount = 2;
    // Another operator decides the same line otherwise meanwhile.
    const QString theirs = decided == u"approve" ? QStringLiteral("declined") : QStringLiteral("approved");
    // The other decision has to differ from this desk's, or a lost one could not be told apart:
    // against "approve" the colleague declines, against any other kind they approve.
    row.anotherChange = [this, theirs] { another_operator::decideLine(server(), request, line, theirs); };
    row.anotherChangeLost = [this, theirs] { return another_operator::kept::lostDecision(server(), request, line, theirs); };
    return row;
}

// A coroutine of its own, so that the text lives in its frame until the post has finished.
QCoro::Task<void> SamplesWriteFaultTest::reply(QString text)
{
    co_await desk().postReply(request, std::nullopt, text);
}

WriteFaultRow SamplesWriteFaultTest::replyRow()
{
    WriteFaultRow row;
    row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_post_context"));
    row.typedText = QStringLiteral("Fault row reply & thanks");
    row.prepare = [this] {
        openPendingLine();
        ASSERT_TRUE(await(desk().readRequest(request, true, true), kStandInFinishes));
    };
    row.start = [this, text = row.typedText] { return reply(text); };
    // Counted in the thread's records: a read through the service would
    // look like the desk's own check of the reply.
    row.applied = [this, text = row.typedText] {
        const QJsonArray messages = another_operator::array(server().requests.value(lowerUuidText(request)), "messages");
        // The body must match to the character: a reply stored with its ampersand escaped would
        // count 0, and one posted twice counts 2.
        return int(std::count_if(messages.cbegin(), messages.cend(), [&](const QJsonValue &m) {
            return m.toObject().value(QStringLiteral("body")).toString() == text;
        }));
    };
    row.shown = [this, text = row.typedText] {
        const std::optional<SamplesNotice> &notice = desk().notice();
        const QString key = QStringLiteral("request:context:") + uuidText(request);
        // Asked before the thread, so a reply the desk calls unconfirmed is not taken for a
        // success. With the request kept it is unclear; with an expired session it is a failure,
        // even if the request is kept.
        if (notice && notice->title == u"Reply not confirmed")
            return desk().hasOperation(key) && notice->code != u"session_expired"
                ? ShownOutcome::unclear(notice->detail)
                : ShownOutcome::failure(notice->detail);
        if (desk().context().value()) {
            for (const SamplesContextMessage &m : desk().context().value()->messages) {
                if (m.body == text)
                    return ShownOutcome::success();
            }
        }
        return ShownOutcome{};
    };
    row.refusal = samplesRefusal("not_found");
    // The thread holds an operator's message with the body sent or not.
    row.checkRead = samplesReadOf(QStringLiteral("orvo_sample_read_context"), "p_request", [this] { return request; });
    // The colleague's message gets its id only when the change is made. Both lambdas share this
    // one id; a copy captured here would stay null.
    auto theirs = std::make_shared<QUuid>();
    row.anotherChange = [this, theirs] { *theirs = another_operator::reply(server(), request); };
    row.anotherChangeLost = [this, theirs] { return another_operator::kept::lostReply(server(), request, *theirs); };
    return row;
}

// Takes the first loan unit found in the phase. The loan is selected and the unit ticked before
// the movement begins, and the members are set only once it has begun. The function returns void
// because ASSERT_TRUE and FAIL require it.
void SamplesWriteFaultTest::stageMovement(const QString &kind, const QString &phase)
{
    for (const SamplesLoan &loan : *desk().loans().value()) {
        for (const SamplesLoanUnit &u : loan.units) {
            if (u.phase != phase)
                continue;
            desk().selectLoan(loan.loanId);
            desk().toggleLoanUnit(u.unitId);
            ASSERT_TRUE(desk().beginMovement(kind));
            moved = loan.loanId;
            movedUnit = u.unitId;
            return;
        }
    }
    FAIL() << "no loan unit in " << phase.toStdString();
}

WriteFaultRow SamplesWriteFaultTest::movementRow(const QString &procedure, MovementStep hit, QString kind,
                                                 QString phase)
{
    WriteFaultRow row;
    row.request = StandIn::rpcMatch(procedure);
    row.prepare = [this, kind, phase] {
        openDesk();
        stageMovement(kind, phase);
    };
    row.start = [this] { return desk().sendMovement(); };
    row.retry = [this, kind, phase] {
        // A draft still open is sent on as it stands. Once it is gone, staging starts over and
        // sets moved and movedUnit again, to the first unit then in the phase.
        if (!desk().movement())
            stageMovement(kind, phase);
        return desk().sendMovement();
    };
    row.applied = [this, procedure] { return made(procedure); };
    row.shown = [this, hit] {
        const std::optional<SamplesNotice> &notice = desk().notice();
        const std::optional<SamplesMovementDraft> &draft = desk().movement();
        // An earlier step is judged by the draft before any notice is read: if the unit was staged
        // and the confirmation then failed, the staging row still reports success.
        if (hit == MovementStep::staging && draft && draft->finished.contains(movedUnit))
            return ShownOutcome::success();
        if (hit == MovementStep::opening && draft && draft->manifestId)
            return ShownOutcome::success();
        if (!notice)
            return ShownOutcome{};
        if (notice->code == u"recorded" || notice->title == u"Recorded, then the reload failed")
            return ShownOutcome::success();
        // Unclear here means the notice itself offers the movement's retry; no operation key is
        // asked, unlike in shown().
        if (notice->retry == SamplesRetry::movement && notice->code != u"session_expired")
            return ShownOutcome::unclear(notice->title + QLatin1Char(' ') + notice->detail);
        return ShownOutcome::failure(notice->title + QLatin1Char(' ') + notice->detail);
    };
    row.refusal = samplesRefusal("revision_conflict");
    // Every step moves the loan's revision: the loan read settles a lost one.
    row.checkRead = samplesReadOf(QStringLiteral("orvo_sample_read_loan"), "p_loan", [this] { return moved; });
    row.checkReadRereadsAfterRefusal = "every movement's end reads the loans again, each loan with its detail";
    // Another operator's desk takes the same step on the same loan
    // meanwhile, so the loan shows what this desk's step would have made.
    auto theirs = std::make_shared<std::function<QString()>>();
    // Until the other change has run the shared function is empty, and nothing is reported lost.
    row.anotherChangeLost = [theirs] { return *theirs ? (*theirs)() : QString(); };
    row.anotherChange = [this, hit, kind, theirs] {
        // Manifest, loan and unit are copied now: by the time of the check the draft may have
        // closed, or a retry may have staged another unit.
        const std::optional<SamplesMovementDraft> &draft = desk().movement();
        const std::optional<QUuid> manifest = draft ? draft->manifestId : std::nullopt;
        const QUuid loan = moved;
        const QUuid unit = movedUnit;
        // These branches pair one to one with the changes made below, and both chains must keep
        // the same conditions in the same order, or the check would look for something the
        // colleague never did.
        if (hit == MovementStep::opening)
            *theirs = [this, loan] { return another_operator::kept::lostLoanNote(server(), loan); };
        else if (hit == MovementStep::staging && manifest)
            *theirs = [this, loan, m = *manifest, unit] {
                return another_operator::kept::lostManifest(server(), loan, m, unit, false);
            };
        else if (manifest)
            *theirs = [this, loan, m = *manifest] { return another_operator::kept::lostManifest(server(), loan, m, std::nullopt, true); };
        else
            *theirs = [this, loan, unit, k = kind == u"release" ? QStringLiteral("inspection_hold") : QStringLiteral("inspection_release")] {
                // The colleague's movement opposes this desk's: for "release" they put the unit
                // into "exception" by "inspection_hold", and k is "inspection_hold" too; for other
                // kinds both sides use "inspection_release".
                return another_operator::kept::lostMovement(server(), loan, unit, k);
            };
        // (An opening another operator made is continued by a retry, as the
        // review says; SamplesMovementTest holds that case.)
        if (hit == MovementStep::opening)
            another_operator::touchLoan(server(), moved);
        else if (hit == MovementStep::staging && manifest)
            another_operator::stageUnit(server(), moved, *manifest, movedUnit);
        else if (manifest)
            another_operator::confirmManifest(server(), moved, *manifest);
        else if (kind == u"release")
            another_operator::moveUnit(server(), moved, movedUnit, QStringLiteral("exception"), QStringLiteral("inspection_hold"));
        else
            another_operator::moveUnit(server(), moved, movedUnit, QStringLiteral("inspected_released"),
                            QStringLiteral("inspection_release"));
    };
    return row;
}

// A hold passes its kind in holdKind; without one the movement is a loss and no hold kind is set
// on the draft.
WriteFaultRow SamplesWriteFaultTest::incidentRow(const QString &procedure, const QString &kind,
                                                 const QString &phase, std::optional<QString> holdKind)
{
    WriteFaultRow row = movementRow(procedure, MovementStep::last, kind, phase);
    row.typedText = QStringLiteral("Torn hem & a missing belt");
    // A copy, because row.prepare is replaced below by a lambda that calls this one.
    const auto staged = row.prepare;
    const auto type = [this, holdKind, text = row.typedText] {
        ASSERT_TRUE(desk().setMovementNote(text));
        if (holdKind) {
            ASSERT_TRUE(desk().setMovementHoldKind(*holdKind));
        }
    };
    row.prepare = [staged, type] {
        // Staging comes first, since the note and the hold kind are set on the draft it begins.
        staged();
        type();
    };
    row.retry = [this, kind, phase, type] {
        // An open draft still has its note; only a newly staged one needs it typed again.
        if (!desk().movement()) {
            stageMovement(kind, phase);
            type();
        }
        return desk().sendMovement();
    };
    row.typed = [this, text = row.typedText] {
        // A recorded movement takes its note along to the incident.
        return desk().movement() ? desk().movement()->note : text;
    };
    row.applied = [this, procedure, holdKind, text = row.typedText] {
        const QJsonObject loan = server().loans.value(lowerUuidText(moved));
        int incidents = 0;
        for (const QJsonValue &value : loan.value(QStringLiteral("incidents")).toArray()) {
            const QJsonObject incident = value.toObject();
            // Unit, kind and note must all match, and with no holdKind the kind looked for is
            // "loss".
            if (incident.value(QStringLiteral("unit_id")).toString() == lowerUuidText(movedUnit)
                && incident.value(QStringLiteral("kind")).toString() == holdKind.value_or(QStringLiteral("loss"))
                && incident.value(QStringLiteral("note")).toString() == text)
                ++incidents;
        }
        // Compares the incidents with the operations applied: a hold recorded with a changed note
        // gives 0 against 1 and fails the test. It is an EXPECT because the lambda returns a
        // count, which an ASSERT does not allow.
        EXPECT_EQ(incidents, made(procedure)) << "every hold or loss made carries its kind and note";
        return incidents;
    };
    return row;
}

} // namespace orvo::test
