// The request on display: its reads (progress, thread, requester, share),
// the replies posted on it and the line decisions sent for it. The request
// epoch drops every answer an open made later has superseded.

#include "samples/SamplesState.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesDeskCall.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/transport/SamplesTransport.h"

#include <QJsonDocument>
#include <QPointer>

#include <algorithm>

namespace orvo {

namespace {

// Shared by the reads here that take nothing but a request id. The id goes out as lower-case text,
// the same form the writes use for p_request.
QByteArray requestBody(const QUuid &requestId)
{
    return samplesRequestBody({{QStringLiteral("p_request"), lowerUuidText(requestId)}});
}

// Keeps what is already on display when a read fails: with a value shown the load turns stale and
// carries both value and code, with none it is plainly failed. Load cannot be deduced from the
// arguments, so callers name it, as in failedOver<ProgressLoad>(...).
template <typename Load, typename Value>
Load failedOver(const std::optional<Value> &shown, const QString &code)
{
    return shown ? Load::stale(*shown, code) : Load::failed(code);
}

// A lost decision's check: a line still pending was not decided; a decided
// one may have been decided by another hand, so only the same request can
// say whether it was this desk's decision.
QCoro::Task<SamplesFound> lineDecided(std::shared_ptr<SamplesTransport> transport, QUuid requestId, QUuid lineId)
{
    QCoro::Task<QByteArray> read = transport->rpc(QStringLiteral("orvo_sample_read_request_progress"),
                                                  requestBody(requestId));
    auto readAnswer = co_await std::move(read);
    const SamplesRequestProgress progress = decodeSamplesRequestProgress(readAnswer);
    // The first line with the wanted id settles the answer. An answer that does not list the line
    // proves nothing either way, so it falls through to unproven. A failed read or decode is not
    // caught here and reaches whoever awaits the check.
    for (const SamplesRequestLine &line : progress.lines) {
        if (line.lineId == lineId)
            co_return line.decision == u"pending" ? SamplesFound::absent : SamplesFound::unproven;
    }
    co_return SamplesFound::unproven;
}

// Failed and stale are the two cases that hold a failure code, so this is asked before
// failureCode() is read. A stale load counts although it still shows a value.
template <typename Load>
bool carriesFailure(const Load &load)
{
    return load.kind() == Load::Case::failed || load.kind() == Load::Case::stale;
}

} // namespace

QCoro::Task<void> SamplesState::openRequest(QUuid requestId, std::optional<QUuid> revealing)
{
    // An offer being typed or choices staged stay; the opening is refused.
    if (!acceptsOutsideOpen())
        co_return;
    // The asked-for pair is stored and announced before showRequest runs its own checks, so it
    // stands even when that call returns early because the desk is busy.
    m_openedRequest = std::pair(requestId, revealing);
    emit changed();
    co_await showRequest(requestId, revealing ? std::optional(revealing) : std::nullopt);
}

// Always asks for a reveal: an empty message still reaches showRequest as a request to reveal,
// which then falls back to the newest member message.
QCoro::Task<void> SamplesState::revealRequest(QUuid requestId, std::optional<QUuid> message)
{
    if (!acceptsOutsideOpen())
        co_return;
    m_openedRequest = std::pair(requestId, message);
    emit changed();
    co_await showRequest(requestId, std::optional(message));
}

QCoro::Task<void> SamplesState::selectRequest(QUuid requestId)
{
    co_await showRequest(requestId, std::nullopt);
}

// The outer optional says whether to reveal a message at all, the inner one which message.
// selectRequest passes an empty outer value and so gets the request without a reveal; an engaged
// outer with an empty inner means no particular message was asked for.
QCoro::Task<void> SamplesState::showRequest(QUuid requestId, std::optional<std::optional<QUuid>> reveal)
{
    // Work on the desk keeps the request it stands on.
    if (m_busy || requestsPending())
        co_return;
    QPointer<SamplesState> self(this);
    const bool opened = co_await readRequest(requestId, true, true);
    // self is tested first because the other tests read members of an object that may have gone
    // during the await. The selection is compared again since another request may have been opened
    // in the meantime, and its thread must not be searched for this message.
    if (!self || !opened || !reveal || m_selectedRequest != requestId)
        co_return;
    // readRequest can return true although the thread failed to load, since its result covers only
    // progress and share. The thread's presence and its request id are therefore checked
    // separately.
    const std::optional<SamplesContext> &thread = m_context.value();
    if (!thread || thread->requestId != requestId)
        co_return;
    // The reply asked for when the thread holds it, else the member's newest.
    const QList<SamplesContextMessage> &messages = thread->messages;
    const auto asked = std::find_if(messages.cbegin(), messages.cend(), [&](const SamplesContextMessage &message) {
        // *reveal is tested before **reveal is read, so an empty inner value matches no message
        // instead of being dereferenced.
        return *reveal && message.id == **reveal;
    });
    std::optional<QUuid> chosen;
    if (asked != messages.cend()) {
        chosen = asked->id;
    } else {
        // The search runs from the back and so relies on the thread being listed oldest first.
        // With the kinds member, other, member, the third message is chosen; with no member
        // message at all, chosen stays empty.
        const auto member = std::find_if(messages.crbegin(), messages.crend(), [](const SamplesContextMessage &message) {
            return message.actorKind == u"member";
        });
        if (member != messages.crend())
            chosen = member->id;
    }
    m_revealedMessage = chosen;
    // The serial rises even when the same message is chosen twice running, so a repeated reveal
    // can be told apart from no change.
    ++m_replyRevealSerial;
    emit changed();
}

// Reads progress, thread, requester and share one after another, publishing each as it arrives.
// Thread and requester are read only after a good progress answer, while the share is tried even
// when progress failed. True means progress and share were both read and no later call took over;
// a failed thread or requester does not turn it false.
QCoro::Task<bool> SamplesState::readRequest(QUuid requestId, bool reportFailure, bool clearDecision)
{
    QPointer<SamplesState> self(this);
    // Each call takes a new number and compares it after its awaits. If this call holds 5 and
    // another open raises the epoch to 6, the late answer finds 6 != 5 and is dropped.
    const qint64 token = ++m_requestEpoch;
    ++m_referenceEpoch;
    m_selectedRequest = requestId;
    const std::optional<SamplesRequestProgress> &shown = m_progress.value();
    // The panes are cleared only when the request changes. Reading the same request again leaves
    // its values in place, which is what lets a failed re-read show them as stale instead of
    // blank.
    if (!shown || shown->requestId != requestId) {
        m_progress = ProgressLoad::loading();
        m_share = ShareLoad::loading();
        m_context = ContextLoad::loading();
        m_requester = RequesterLoad::loading();
        m_referenceImage = SamplesImageState::idle();
        m_revealedMessage.reset();
    }
    // A draft is tied to the request revision it was begun on, so a reopening drops it together
    // with the chosen unit. sendDecision works from its own copy and is not affected by this
    // reset.
    if (clearDecision) {
        m_decision.reset();
        m_offerUnit.reset();
    }
    emit changed();

    // The local shared pointer keeps the transport alive for the later reads, even if this object
    // is destroyed while one of them is out.
    std::shared_ptr<SamplesTransport> transport = m_transport;
    std::optional<SamplesRequestProgress> progress;
    std::optional<SamplesFailure> failure;
    try {
        QCoro::Task<QByteArray> read = transport->rpc(QStringLiteral("orvo_sample_read_request_progress"),
                                                      requestBody(requestId));
        auto readAnswer = co_await std::move(read);
        progress = decodeSamplesRequestProgress(readAnswer);
    } catch (const SamplesFailure &thrown) {
        failure = thrown;
    } catch (...) {
        // Any other error shows as "unreachable", over a shown value too.
    }
    if (!self || m_requestEpoch != token)
        co_return false;
    if (progress) {
        m_progress = ProgressLoad::loaded(*progress);
        emit changed();
        // loadContext and loadRequester guard themselves by the selected request, not by the
        // epoch. The token is therefore compared again once they are done, before the share is
        // read.
        co_await loadContext(requestId);
        if (!self)
            co_return false;
        co_await loadRequester(requestId);
        if (!self)
            co_return false;
    } else {
        const QString code = failure ? failure->code() : QStringLiteral("unreachable");
        m_progress = failure ? failedOver<ProgressLoad>(m_progress.value(), code) : ProgressLoad::failed(code);
        // Callers that pass false for reportFailure word their own notice or hand back the result,
        // so the failure then shows only in m_progress. When it is reported, the share retry leads
        // back to this method.
        if (reportFailure)
            applyFailure(failure ? *failure : SamplesFailure(code, false), SamplesRetry::share);
        emit changed();
    }
    if (m_requestEpoch != token)
        co_return false;

    // The outer optional tells whether the read succeeded, the inner one whether the request has a
    // share. An answer without a share gives an engaged outer and an empty inner value and shows
    // as empty; a thrown error leaves the outer empty and shows as failed with its code.
    std::optional<std::optional<SamplesShare>> shared;
    QString shareCode;
    try {
        QCoro::Task<QByteArray> read = transport->rpc(QStringLiteral("orvo_sample_read_request"), requestBody(requestId));
        auto readAnswer = co_await std::move(read);
        shared = decodeSamplesShare(readAnswer);
    } catch (...) {
        shareCode = samplesFailureOf(std::current_exception()).code();
    }
    if (!self || m_requestEpoch != token)
        co_return false;
    if (shared)
        m_share = *shared ? ShareLoad::loaded(**shared) : ShareLoad::empty();
    else
        m_share = ShareLoad::failed(shareCode);
    emit changed();
    co_return progress.has_value() && shared.has_value();
}

// Used both while opening a request and after a reply. The guard is the selected request and not
// the epoch, so postReply can refresh the thread without starting a new epoch and cancelling a
// read in progress.
QCoro::Task<void> SamplesState::loadContext(QUuid requestId)
{
    QPointer<SamplesState> self(this);
    std::optional<SamplesContext> thread;
    QString code;
    bool typed = false;
    try {
        QCoro::Task<QByteArray> read = m_transport->rpc(QStringLiteral("orvo_sample_read_context"), requestBody(requestId));
        auto readAnswer = co_await std::move(read);
        thread = decodeSamplesContext(readAnswer);
    } catch (const SamplesFailure &failure) {
        code = failure.code();
        typed = true;
    } catch (...) {
        code = QStringLiteral("unreachable");
    }
    if (!self || m_selectedRequest != requestId)
        co_return;
    // A SamplesFailure leaves the shown thread in place as stale; any other error replaces it with
    // a failed load, the same split readRequest makes for progress.
    ContextLoad next = thread ? ContextLoad::loaded(*thread)
                              : (typed ? failedOver<ContextLoad>(m_context.value(), code) : ContextLoad::failed(code));
    // A reload that brings back an equal thread, or the same failure, ends without changed(), so
    // listeners are not woken for nothing.
    if (next == m_context)
        co_return;
    m_context = std::move(next);
    emit changed();
}

QCoro::Task<void> SamplesState::loadRequester(QUuid requestId)
{
    QPointer<SamplesState> self(this);
    std::optional<SamplesRequester> who;
    try {
        QCoro::Task<QByteArray> read = m_transport->rpc(QStringLiteral("orvo_sample_read_requester"),
                                                        requestBody(requestId));
        auto readAnswer = co_await std::move(read);
        who = decodeSamplesRequester(readAnswer);
    } catch (...) {
        // Whatever refused it, the pane says the requester is not available.
    }
    if (!self || m_selectedRequest != requestId)
        co_return;
    // A failed read replaces even a requester already shown, with one fixed code whatever the
    // cause. An answer that names a different request is not displayed.
    if (!who)
        m_requester = RequesterLoad::failed(QStringLiteral("requester_unavailable"));
    else if (who->requestId == requestId)
        m_requester = RequesterLoad::loaded(*who);
    else
        co_return;
    emit changed();
}

// Posts one reply and returns true only when the receipt names this request. A failed reload of
// the thread afterwards does not change that result, because the reply is already recorded by
// then.
QCoro::Task<bool> SamplesState::postReply(QUuid requestId, std::optional<QUuid> itemId, QString body)
{
    if (m_busy || m_refusedByServer || m_workspaceReadOnly || m_selectedRequest != requestId)
        co_return false;
    QPointer<SamplesState> self(this);
    setBusy(true);
    // The key holds the request but not the item, so all replies on one request share a key and a
    // reply on another request gets its own.
    const QString key = QStringLiteral("request:context:") + uuidText(requestId);
    // A reply to the request as a whole sends p_item as an explicit JSON null, so the parameter is
    // present in both cases.
    QJsonObject parameters{{QStringLiteral("p_request"), lowerUuidText(requestId)},
                           {QStringLiteral("p_item"),
                            itemId ? QJsonValue(lowerUuidText(*itemId)) : QJsonValue(QJsonValue::Null)},
                           {QStringLiteral("p_body"), body}};
    // A reply still unconfirmed is read back, then resent under its own
    // operation id, so the server records it at most once.
    QCoro::Task<DeskWriteEnd> sending
        = sendWrite(&m_replySlot, key, QStringLiteral("orvo_sample_post_context"), std::move(parameters), replyCheck());
    const DeskWriteEnd end = co_await std::move(sending);
    if (!self)
        co_return false;
    std::optional<SamplesContextReceipt> receipt;
    std::optional<SamplesFailure> failure = end.failure;
    if (!failure) {
        try {
            receipt = decodeSamplesContextReceipt(end.answer);
        } catch (...) {
            // The server recorded it (the request is settled); only the
            // receipt is unreadable.
            failure = samplesFailureOf(std::current_exception(), true);
        }
    }
    // The failure's own console text wins when it has one; otherwise the wording is looked up by
    // code. The notice names no retry, so another attempt comes through postReply again with the
    // body passed in anew.
    if (failure) {
        m_notice = SamplesNotice{QStringLiteral("Reply not confirmed"),
                                 failure->consoleText().isEmpty() ? samplesFailureText(failure->code()).detail
                                                                  : failure->consoleText(),
                                 failure->code(), std::nullopt};
        setBusy(false);
        co_return false;
    }
    const bool ours = receipt->requestId == requestId;
    // The receipt replaces what an earlier attempt said.
    m_notice.reset();
    if (!ours)
        // The receipt belongs elsewhere: say so, and show the thread as the
        // server holds it, so the reply is not sent again unknowingly.
        m_notice = SamplesNotice{QStringLiteral("Reply recorded elsewhere"),
                                 QStringLiteral("The server filed the reply on another request. Check the thread "
                                                "before replying again."),
                                 QStringLiteral("reply_elsewhere"), std::nullopt};
    // The desk stays busy until the thread is back, so a second reply cannot start over a thread
    // that does not show the first one yet.
    co_await loadContext(requestId);
    if (!self)
        co_return false;
    setBusy(false);
    co_return ours;
}

// Refreshes the list and then the request, and returns true only when both are current. It calls
// readRequest directly because showRequest would return at once while the desk is busy. Failures
// are reported through the result, not through a notice from readRequest.
QCoro::Task<bool> SamplesState::reloadRequestsAndReopen(QUuid requestId)
{
    if (m_busy)
        co_return false;
    QPointer<SamplesState> self(this);
    setBusy(true);
    co_await loadRequests(true);
    if (!self)
        co_return false;
    const bool opened = co_await readRequest(requestId, false, true);
    if (!self)
        co_return false;
    const bool current = opened && m_requests.isCurrent();
    setBusy(false);
    co_return current;
}

// Starts a draft only from a loaded progress; a stale one is refused because its revision may be
// outdated. A refusal changes nothing and says nothing, so a caller has to look at m_decision to
// learn the outcome.
void SamplesState::prepareDecision(const QString &kind, const SamplesRequestLine &line)
{
    if (!canEditList(DeskList::requests) || m_progress.kind() != ProgressLoad::Case::loaded
        || line.decision != u"pending")
        return;
    // The unit chosen for an earlier draft must not carry over into this one. Whoever sets an
    // offer unit has to do so after this call.
    m_offerUnit.reset();
    m_decision = samplesBeginDecision(*m_progress.value(), line, kind);
    emit changed();
}

// Accepts an empty value, which clears the choice. Nothing is checked at this point; sendDecision
// refuses a first-time offer that has no unit.
void SamplesState::setOfferUnit(std::optional<QUuid> unit)
{
    m_offerUnit = unit;
    emit changed();
}

// The dates are kept exactly as typed, so a half-written day is allowed in the draft. They are
// checked when the offer is sent.
void SamplesState::setDecisionDates(const QString &collectOn, const QString &returnOn)
{
    if (!m_decision)
        return;
    m_decision->collectOn = collectOn;
    m_decision->returnOn = returnOn;
    emit changed();
}

void SamplesState::dropDecision()
{
    if (!m_decision)
        return;
    // A decision whose outcome is still open keeps its draft: sendDecision returns at once without
    // one, so its retry would have nothing to work from. The key must be built just as
    // sendDecision builds it, kind, colon, line id.
    if (isOperationPending(m_decision->kind + QLatin1Char(':') + uuidText(m_decision->lineId)))
        return;
    m_decision.reset();
    m_offerUnit.reset();
    // What the console refused of the draft goes with it.
    if (m_notice && m_notice->ownCheck)
        m_notice.reset();
    emit changed();
}

// The list's failure code comes before the progress code, and the fallback is used when neither
// carries one, for instance when only the share read failed. If the request reopened but the list
// is stale with "unreachable", the notice shows that code and offers the requests retry; if the
// request did not reopen, it offers the share retry.
SamplesNotice SamplesState::decisionReloadNotice(QString title, QString detail, const QString &fallback,
                                                 bool reopened) const
{
    QString code = fallback;
    if (carriesFailure(m_requests))
        code = m_requests.failureCode();
    else if (carriesFailure(m_progress))
        code = m_progress.failureCode();
    return SamplesNotice{std::move(title), std::move(detail), code,
                         reopened ? SamplesRetry::requests : SamplesRetry::share};
}

// The counterpart of reloadRequestsAndReopen for a caller that already holds the desk busy, hence
// no busy check. The result speaks for the request alone, so callers test m_requests.isCurrent()
// as well.
QCoro::Task<bool> SamplesState::reopenAfterDecision(QUuid requestId)
{
    QPointer<SamplesState> self(this);
    co_await loadRequests(true);
    if (!self)
        co_return false;
    auto awaited = co_await readRequest(requestId, false, true);
    co_return awaited;
}

// Sends the staged draft in stages: revision checks, parameters for its kind, the write, then a
// re-read. Errors in the later stages meet in the handlers below, which separate a recorded
// decision, an unknown outcome and a refusal. The method returns nothing; m_lastDecisionReceipt
// tells a batch whether its line was decided.
QCoro::Task<void> SamplesState::sendDecision(bool inBatch)
{
    if (!m_decision || m_busy)
        co_return;
    QPointer<SamplesState> self(this);
    // The copy is needed because the reloads below, and the setters during an await, can change or
    // clear m_decision.
    const SamplesDecisionDraft draft = *m_decision;
    m_lastDecisionReceipt.reset();
    const QString key = draft.kind + QLatin1Char(':') + uuidText(draft.lineId);
    // A pending key means an earlier attempt has no known outcome. Its saved request goes out
    // again, so the revision checks and the offer checks are skipped: the revision may have moved
    // precisely because that attempt succeeded.
    const bool resend = isOperationPending(key);

    if (!resend) {
        if (!canEditRequest() || !m_progress.isCurrent())
            co_return;
        // With a draft begun on revision 7 and revision 8 now shown, nothing is sent. The conflict
        // is announced first and stays on display if the reload works; a notice about the failed
        // reload replaces it otherwise.
        if (!m_progress.value() || m_progress.value()->revision != draft.requestRevision) {
            applyFailure(SamplesFailure(QStringLiteral("revision_conflict"), false), std::nullopt);
            m_decision.reset();
            m_offerUnit.reset();
            setBusy(true);
            const bool reopened = co_await readRequest(draft.requestId, false, true);
            if (!self)
                co_return;
            if (!reopened || !m_requests.isCurrent())
                m_notice = decisionReloadNotice(QStringLiteral("The record changed, then the reload failed"),
                                                QStringLiteral("The action was not sent. The desk is not current."),
                                                QStringLiteral("revision_conflict"), reopened);
            setBusy(false);
            co_return;
        }
    }

    setBusy(true);
    const QString line = lowerUuidText(draft.lineId);
    QString procedure;
    QJsonObject parameters;
    std::optional<SamplesFailure> failure;
    bool other = false;
    try {
        if (draft.kind == u"approve") {
            procedure = QStringLiteral("orvo_sample_approve_revised");
            if (!resend) {
                // Approval also needs the unit's revision, which is read fresh here. The same
                // answer gives the request revision as the server has it now, which catches a
                // change the desk has not yet displayed.
                QCoro::Task<QByteArray> read = m_transport->rpc(QStringLiteral("orvo_sample_read_line"),
                                                                samplesRequestBody({{QStringLiteral("p_line"), line}}));
                auto readAnswer = co_await std::move(read);
                const SamplesLineRevision fresh = decodeSamplesLineRevision(readAnswer);
                if (!self)
                    co_return;
                if (fresh.requestRevision != draft.requestRevision)
                    throw SamplesFailure(QStringLiteral("revision_conflict"), false);
                parameters = {{QStringLiteral("p_line"), line},
                              {QStringLiteral("p_request_revision"), fresh.requestRevision},
                              {QStringLiteral("p_unit_revision"), fresh.unitRevision}};
            }
        } else if (draft.kind == u"decline") {
            procedure = QStringLiteral("orvo_sample_decline_line");
            // Declining depends on the request revision alone, so no line is read beforehand.
            parameters = {{QStringLiteral("p_line"), line}, {QStringLiteral("p_expected"), draft.requestRevision}};
        } else if (draft.kind == u"offer") {
            procedure = QStringLiteral("orvo_sample_offer_alternative");
            if (!resend) {
                if (!m_offerUnit) {
                    // Nothing went out: the draft stays for the operator's choice.
                    m_notice = SamplesNotice{QStringLiteral("Choose an alternative unit"),
                                             QStringLiteral("Nothing was sent."), QStringLiteral("unit_not_found"),
                                             std::nullopt, true};
                    setBusy(false);
                    co_return;
                }
                if (const std::optional<QString> refusal = samplesOfferDaysRefusal(draft.collectOn, draft.returnOn)) {
                    m_notice = SamplesNotice{*refusal, QStringLiteral("Use YYYY-MM-DD. Nothing was sent."),
                                             QStringLiteral("date_required"), std::nullopt, true};
                    setBusy(false);
                    co_return;
                }
                parameters = {{QStringLiteral("p_line"), line},
                              {QStringLiteral("p_unit"), lowerUuidText(*m_offerUnit)},
                              {QStringLiteral("p_collect"), draft.collectOn},
                              {QStringLiteral("p_return"), draft.returnOn},
                              {QStringLiteral("p_expected"), draft.requestRevision}};
            }
        } else {
            // An unknown kind sends nothing and leaves the draft as it is.
            setBusy(false);
            co_return;
        }
        // The check captures the transport and both ids by value and not this object, so it does
        // not depend on the desk still existing when it runs. It ignores the bytes passed to it
        // and reads the line's state instead.
        Confirm decided = [transport = m_transport, requestId = draft.requestId, lineId = draft.lineId](QByteArray) {
            return lineDecided(transport, requestId, lineId);
        };
        QCoro::Task<DeskWriteEnd> sending = sendWrite(&m_decisionSlot, key, procedure, parameters, decided);
        const DeskWriteEnd end = co_await std::move(sending);
        if (!self)
            co_return;
        // Rethrown so that a failed write takes the same path as a failed line read or a revision
        // conflict found above.
        if (end.failure)
            throw *end.failure;

        // Set as soon as the write succeeds and before any further read. From here on an error
        // means a failed reload, and the handler below recognises that by this id.
        m_lastDecisionReceipt = draft.lineId;
        m_decision.reset();
        m_offerUnit.reset();
        emit changed();
        // In a batch only progress is read again, which is enough for the next choice to begin its
        // draft on the current revision. The list, thread, requester and share are not refreshed
        // between decisions.
        if (inBatch) {
            QCoro::Task<QByteArray> read = m_transport->rpc(QStringLiteral("orvo_sample_read_request_progress"),
                                                            requestBody(draft.requestId));
            auto readAnswer = co_await std::move(read);
            const SamplesRequestProgress progress = decodeSamplesRequestProgress(readAnswer);
            if (!self)
                co_return;
            m_progress = ProgressLoad::loaded(progress);
            // Said as for a single decision: an older notice (a refused offer's)
            // no longer stands over the recorded one.
            m_notice = SamplesNotice{QStringLiteral("Decision recorded"),
                                     QStringLiteral("The server recorded it and the desk reloaded."),
                                     QStringLiteral("recorded"), std::nullopt};
            setBusy(false);
            co_return;
        }
        const bool reopened = co_await reopenAfterDecision(draft.requestId);
        if (!self)
            co_return;
        if (reopened && m_requests.isCurrent())
            m_notice = SamplesNotice{QStringLiteral("Decision recorded"),
                                     QStringLiteral("The server recorded it and the desk reloaded."),
                                     QStringLiteral("recorded"), std::nullopt};
        else
            m_notice = decisionReloadNotice(
                QStringLiteral("Recorded, then the reload failed"),
                QStringLiteral("The desk does not show a current read. Reload before relying on it."),
                QStringLiteral("unreachable"), reopened);
        setBusy(false);
        co_return;
    } catch (const SamplesFailure &thrown) {
        failure = thrown;
    } catch (...) {
        other = true;
    }
    if (!self)
        co_return;
    if (m_lastDecisionReceipt == draft.lineId) {
        // Only the batch's progress re-read failed: the decision stands.
        const QString code = failure ? failure->code() : QStringLiteral("unreachable");
        // The stale progress also stops a batch: sendDecisionBatch moves on to the next pending
        // line, prepareDecision refuses it because progress is not loaded, and the batch ends with
        // false.
        m_progress = failedOver<ProgressLoad>(m_progress.value(), code);
        m_notice = SamplesNotice{QStringLiteral("Recorded, then the reload failed"),
                                 QStringLiteral("The desk does not show a current read. Reload before relying on it."),
                                 code, SamplesRetry::share};
        setBusy(false);
        co_return;
    }
    // An error of unknown type is treated as an outcome that is still open, so the draft stays and
    // the decision can be retried. Only a failure that does not keep its operation clears the
    // draft and reloads the desk.
    if (other || !failure) {
        applyFailure(SamplesFailure(QStringLiteral("unreachable"), true), SamplesRetry::decision);
    } else if (failure->keepsOperation()) {
        applyFailure(*failure, SamplesRetry::decision);
    } else {
        m_decision.reset();
        m_offerUnit.reset();
        const bool reopened = co_await reopenAfterDecision(draft.requestId);
        if (!self)
            co_return;
        const SamplesNotice refused = samplesFailureNotice(*failure, std::nullopt);
        if (reopened && m_requests.isCurrent())
            m_notice = refused;
        else
            m_notice = decisionReloadNotice(refused.title,
                                            QStringLiteral("The request did not reload. It is not a current desk."),
                                            failure->code(), reopened);
    }
    setBusy(false);
}

// Sends the choices one at a time and stops at the first that is not recorded. If the second of
// three is refused, the first stands, the third is never sent and the result is false. True means
// each choice was either recorded or passed by as already decided.
QCoro::Task<bool> SamplesState::sendDecisionBatch(QUuid requestId, QList<DecisionChoice> choices)
{
    QPointer<SamplesState> self(this);
    if (!co_await reloadRequestsAndReopen(requestId) || !self)
        co_return false;
    for (const DecisionChoice &choice : std::as_const(choices)) {
        // Looked up anew on each pass, because sendDecision replaces m_progress after every
        // recorded decision.
        const std::optional<SamplesRequestProgress> &progress = m_progress.value();
        if (!progress)
            co_return false;
        const auto line = std::find_if(progress->lines.cbegin(), progress->lines.cend(),
                                       [&](const SamplesRequestLine &l) { return l.lineId == choice.lineId; });
        if (line == progress->lines.cend())
            co_return false;
        // A line another hand decided meanwhile is passed by.
        if (line->decision != u"pending")
            continue;
        prepareDecision(choice.kind, *line);
        if (!m_decision)
            co_return false;
        if (choice.kind == u"offer") {
            // Filled in after prepareDecision, which clears the offer unit and creates the draft
            // these dates belong to.
            m_offerUnit = choice.offerUnit;
            m_decision->collectOn = choice.collectOn;
            m_decision->returnOn = choice.returnOn;
        }
        co_await sendDecision(true);
        // Comparing with this choice's own line matters, since a receipt left from the previous
        // choice would carry a different id.
        if (!self || m_lastDecisionReceipt != choice.lineId)
            co_return false;
    }
    co_return true;
}

} // namespace orvo
