/*
 * Maps the outcome procedures' parameters and replies to JSON, and turns the outcome of a capture
 * dispatch into one result with a line for the operator. Each wire record lists its keys in
 * wireFields, from which the encoding and decoding work. A dispatch reply is first decoded into a
 * private record whose keys are all optional, then copied into TriggerCaptureResult by the success
 * or the failure mapping, which settle success, status and error differently. displaySummary later
 * reads those fields, so what a mapping puts into runError and httpStatus decides which sentence
 * is shown.
 */
#include "outcomes/OutcomeParams.h"

#include "platform/json/JsonParse.h"
#include "platform/json/WireRecord.h"

#include <QStringDecoder>

namespace orvo {

namespace {

using wire::field;

} // namespace

// The return type is deduced, so this body has to stand before whatever uses it, and only code in
// this source file can call it. That is why the macro line follows each definition.
auto OutcomeEventParam::wireFields()
{
    return std::tuple{field(u"p_event_id", &OutcomeEventParam::eventId)};
}
ORVO_WIRE_DEFINE_ENCODING(OutcomeEventParam)

auto CreateEvidenceParams::wireFields()
{
    using R = CreateEvidenceParams;
    return std::tuple{field(u"p_event_id", &R::eventId),
                      field(u"p_evidence_type", &R::evidenceType),
                      field(u"p_title", &R::title),
                      field(u"p_note", &R::note),
                      field(u"p_source_url", &R::sourceUrl),
                      field(u"p_storage_path", &R::storagePath),
                      field(u"p_mime_type", &R::mimeType),
                      field(u"p_guest_id", &R::guestId),
                      field(u"p_legacy_guest_id", &R::legacyGuestId)};
}
ORVO_WIRE_DEFINE_ENCODING(CreateEvidenceParams)

auto UpdateEvidenceParams::wireFields()
{
    using R = UpdateEvidenceParams;
    // clearGuest goes out as a key of its own, while clearTitle, clearNote and clearSourceUrl are
    // left out of the list: they only steer toJson below.
    return std::tuple{field(u"p_evidence_id", &R::evidenceId),       field(u"p_title", &R::title),
                      field(u"p_note", &R::note),                    field(u"p_source_url", &R::sourceUrl),
                      field(u"p_guest_id", &R::guestId),             field(u"p_legacy_guest_id", &R::legacyGuestId),
                      field(u"p_clear_guest", &R::clearGuest)};
}
// Written by hand where the other records use the macro, because the plain encoding leaves an
// empty optional out and could not say "empty this text".
QJsonObject UpdateEvidenceParams::toJson() const
{
    QJsonObject json = wire::encode(*this);
    // A new value wins over its clear flag. With clearTitle set and no title, "p_title" becomes
    // null; with clearTitle set and the title "Dinner", "Dinner" is sent. The test is whether the
    // optional holds a value, so an empty string that is held counts as a value and is sent as
    // such.
    const std::pair<bool, QLatin1String> clears[] = {{clearTitle && !title, QLatin1String("p_title")},
                                                     {clearNote && !note, QLatin1String("p_note")},
                                                     {clearSourceUrl && !sourceUrl, QLatin1String("p_source_url")}};
    for (const auto &[clear, key] : clears) {
        if (clear)
            json.insert(key, QJsonValue::Null);
    }
    return json;
}

auto EvidenceIdParam::wireFields()
{
    return std::tuple{field(u"p_evidence_id", &EvidenceIdParam::evidenceId)};
}
ORVO_WIRE_DEFINE_ENCODING(EvidenceIdParam)

auto ReportNoteParams::wireFields()
{
    return std::tuple{field(u"p_event_id", &ReportNoteParams::eventId), field(u"p_note", &ReportNoteParams::note)};
}
ORVO_WIRE_DEFINE_ENCODING(ReportNoteParams)

auto TriggerParams::wireFields()
{
    return std::tuple{field(u"p_trigger_type", &TriggerParams::triggerType),
                      field(u"p_trigger_id", &TriggerParams::triggerId)};
}
ORVO_WIRE_DEFINE_ENCODING(TriggerParams)

auto CaptureJobParameters::wireFields()
{
    return std::tuple{field(u"stories_enabled", &CaptureJobParameters::storiesEnabled)};
}
ORVO_WIRE_DEFINE_ENCODING(CaptureJobParameters)

auto CreateCaptureJobParams::wireFields()
{
    using R = CreateCaptureJobParams;
    // The start and end of the capture are plain strings here, so the caller has to hand them over
    // already in the form the wire wants.
    return std::tuple{field(u"p_trigger_type", &R::triggerType),
                      field(u"p_trigger_id", &R::triggerId),
                      field(u"p_capture_start_at", &R::captureStartAt),
                      field(u"p_capture_end_at", &R::captureEndAt),
                      field(u"p_recipient_scope_kind", &R::recipientScopeKind),
                      field(u"p_auto_activate", &R::autoActivate),
                      field(u"p_capture_keywords", &R::captureKeywords),
                      field(u"p_parameters", &R::parameters)};
}
ORVO_WIRE_DEFINE_ENCODING(CreateCaptureJobParams)

auto CaptureJobStatusParams::wireFields()
{
    return std::tuple{field(u"p_job_id", &CaptureJobStatusParams::jobId),
                      field(u"p_status", &CaptureJobStatusParams::status)};
}
ORVO_WIRE_DEFINE_ENCODING(CaptureJobStatusParams)

auto ReviewQueueParams::wireFields()
{
    using R = ReviewQueueParams;
    // triggerType and limit are not optional, so a record left at its defaults still sends "event"
    // and 100 while the three filters are left out.
    return std::tuple{field(u"p_trigger_type", &R::triggerType), field(u"p_trigger_id", &R::triggerId),
                      field(u"p_capture_job_id", &R::captureJobId), field(u"p_review_status", &R::reviewStatus),
                      field(u"p_limit", &R::limit)};
}
ORVO_WIRE_DEFINE_ENCODING(ReviewQueueParams)

auto ReviewDecisionParams::wireFields()
{
    using R = ReviewDecisionParams;
    return std::tuple{field(u"p_item_id", &R::itemId), field(u"p_action", &R::action), field(u"p_note", &R::note)};
}
ORVO_WIRE_DEFINE_ENCODING(ReviewDecisionParams)

auto LedgerParams::wireFields()
{
    return std::tuple{field(u"p_limit", &LedgerParams::limit)};
}
ORVO_WIRE_DEFINE_ENCODING(LedgerParams)

auto SeedCandidateParams::wireFields()
{
    using R = SeedCandidateParams;
    return std::tuple{field(u"p_trigger_type", &R::triggerType),
                      field(u"p_trigger_id", &R::triggerId),
                      field(u"p_capture_job_id", &R::captureJobId),
                      field(u"p_source_platform", &R::sourcePlatform),
                      field(u"p_match_type", &R::matchType),
                      field(u"p_source_url", &R::sourceUrl),
                      field(u"p_title", &R::title),
                      field(u"p_recipient_name", &R::recipientName)};
}
ORVO_WIRE_DEFINE_ENCODING(SeedCandidateParams)

auto CreateCaptureJobReply::wireFields()
{
    using R = CreateCaptureJobReply;
    return std::tuple{field(u"success", &R::success), field(u"job_id", &R::jobId), field(u"message", &R::message)};
}
// Replies are read as well as written, so they declare fromJson beside toJson and use the coding
// macro; the parameter records above only encode.
ORVO_WIRE_DEFINE_CODING(CreateCaptureJobReply)

auto JobStatusReply::wireFields()
{
    return std::tuple{field(u"success", &JobStatusReply::success), field(u"message", &JobStatusReply::message)};
}
ORVO_WIRE_DEFINE_CODING(JobStatusReply)

auto ReviewDecisionReply::wireFields()
{
    using R = ReviewDecisionReply;
    return std::tuple{field(u"success", &R::success), field(u"message", &R::message),
                      field(u"evidence_id", &R::evidenceId)};
}
ORVO_WIRE_DEFINE_CODING(ReviewDecisionReply)

auto SeedCandidateReply::wireFields()
{
    using R = SeedCandidateReply;
    return std::tuple{field(u"success", &R::success), field(u"item_id", &R::itemId), field(u"message", &R::message)};
}
ORVO_WIRE_DEFINE_CODING(SeedCandidateReply)

namespace {

// The dispatch's reply body: every key optional.
struct DispatchSurface
{
    std::optional<QString> surface;
    std::optional<QString> runId;
    std::optional<QString> runStatus;
    std::optional<QString> runError;
    std::optional<QString> skippedReason;

    static auto wireFields()
    {
        using R = DispatchSurface;
        return std::tuple{field(u"surface", &R::surface), field(u"run_id", &R::runId),
                          field(u"run_status", &R::runStatus), field(u"run_error", &R::runError),
                          field(u"skipped_reason", &R::skippedReason)};
    }
};

// Each surface is optional by itself: a run may report on posts alone, on stories alone or on
// neither.
struct DispatchSurfaces
{
    std::optional<DispatchSurface> posts;
    std::optional<DispatchSurface> stories;

    static auto wireFields()
    {
        return std::tuple{field(u"posts", &DispatchSurfaces::posts), field(u"stories", &DispatchSurfaces::stories)};
    }
};

struct DispatchReply
{
    // Optional rather than a plain bool, because fromSuccessAnswer has to tell a missing "success"
    // from one that is false.
    std::optional<bool> success;
    std::optional<QString> runId;
    std::optional<QString> runStatus;
    std::optional<QString> runError;
    std::optional<QString> mode;
    std::optional<bool> simulated;
    std::optional<QString> actorId;
    std::optional<bool> webhookSecretConfigured;
    std::optional<qint64> recipientCount;
    // Kept apart from runError: the two mappings below rank "error" and "run_error" in opposite
    // order.
    std::optional<QString> error;
    std::optional<QString> message;
    std::optional<DispatchSurfaces> surfaces;
    std::optional<bool> storiesEnabled;
    std::optional<bool> storiesSessionCookiePresent;

    static auto wireFields()
    {
        using R = DispatchReply;
        return std::tuple{field(u"success", &R::success),
                          field(u"run_id", &R::runId),
                          field(u"run_status", &R::runStatus),
                          field(u"run_error", &R::runError),
                          field(u"mode", &R::mode),
                          field(u"simulated", &R::simulated),
                          field(u"actor_id", &R::actorId),
                          field(u"webhook_secret_configured", &R::webhookSecretConfigured),
                          field(u"recipient_count", &R::recipientCount),
                          field(u"error", &R::error),
                          field(u"message", &R::message),
                          field(u"surfaces", &R::surfaces),
                          field(u"stories_enabled", &R::storiesEnabled),
                          field(u"stories_session_cookie_present", &R::storiesSessionCookiePresent)};
    }
};

// Throws JsonError on an answer that does not fit the record; fromFailure catches it, the success
// path lets it through to the caller.
DispatchReply decodeDispatch(const QJsonValue &answer)
{
    return wire::decodeObject<DispatchReply>(answer);
}

// The flag picks the surface: true for posts, false for stories. The result is empty when the
// reply has no "surfaces" or lacks that one.
std::optional<SurfaceRunSummary> surfaceOf(const std::optional<DispatchSurfaces> &surfaces, bool posts)
{
    if (!surfaces)
        return std::nullopt;
    const std::optional<DispatchSurface> &decoded = posts ? surfaces->posts : surfaces->stories;
    if (!decoded)
        return std::nullopt;
    // A surface that does not name itself takes the name of its key: {"posts": {"run_id": "r1"}}
    // gives the surface "posts" with the run "r1".
    return SurfaceRunSummary{decoded->surface.value_or(posts ? QStringLiteral("posts") : QStringLiteral("stories")),
                             decoded->runId, decoded->runStatus, decoded->runError, decoded->skippedReason};
}

// The fields both mappings copy as decoded.
TriggerCaptureResult common(const DispatchReply &reply)
{
    // success, httpStatus and the reply's "error" are not carried over here: success stays false
    // and httpStatus empty until the calling mapping sets them.
    TriggerCaptureResult result;
    result.runId = reply.runId;
    result.runStatus = reply.runStatus;
    result.runError = reply.runError;
    result.mode = reply.mode;
    result.simulated = reply.simulated;
    result.actorId = reply.actorId;
    result.webhookSecretConfigured = reply.webhookSecretConfigured;
    result.recipientCount = reply.recipientCount;
    result.message = reply.message;
    result.posts = surfaceOf(reply.surfaces, true);
    result.stories = surfaceOf(reply.surfaces, false);
    result.storiesEnabled = reply.storiesEnabled;
    result.storiesSessionCookiePresent = reply.storiesSessionCookiePresent;
    return result;
}

std::optional<QString> utf8Text(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder hands back a lazy proxy, and turning it into a QString is what runs the
    // decoding. With auto here, hasError below would be asked before any byte was read.
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

TriggerCaptureResult TriggerCaptureResult::fromSuccessBody(const QByteArray &body)
{
    return fromSuccessAnswer(parseJson(body));
}

TriggerCaptureResult TriggerCaptureResult::fromSuccessAnswer(const QJsonValue &answer)
{
    const DispatchReply reply = decodeDispatch(answer);
    TriggerCaptureResult result = common(reply);
    // Only the answer arrives here, not its status, so any 2xx is recorded as 200. That keeps
    // displaySummary away from its sentences for statuses of 400 and above.
    result.httpStatus = 200;
    // An explicit "success" decides, whatever else the reply holds; "error" is consulted only
    // without it.
    if (reply.success) {
        result.success = *reply.success;
    } else if (reply.error) {
        // An error with no word on success was not a run.
        result.success = false;
        // A "run_error" from the reply is the closer account and is kept; "error" only fills the
        // gap.
        if (!result.runError)
            result.runError = reply.error;
    } else {
        // Neither key given: the 2xx status alone counts as success, so {} is a successful result.
        result.success = true;
    }
    return result;
}

TriggerCaptureResult TriggerCaptureResult::fromFailure(int status, const QByteArray &body)
{
    TriggerCaptureResult result;
    try {
        const DispatchReply reply = decodeDispatch(parseJson(body));
        result = common(reply);
        // A run status the reply names is kept; "failed" stands in only when there is none.
        result.runStatus = reply.runStatus.value_or(QStringLiteral("failed"));
        // Here "error" comes first, because displaySummary looks for the function's code in
        // runError. {"error": "job_not_active"} with status 409 thus leads to the sentence about
        // activating the job.
        result.runError = reply.error ? reply.error : reply.runError;
        // Without a message the whole body is kept as text, or nothing if it is not valid UTF-8.
        result.message = reply.message ? reply.message : utf8Text(body);
    } catch (const JsonError &) {
        // Starts again from an empty result, so nothing of a reply that could not be decoded
        // remains.
        result = TriggerCaptureResult();
        result.runStatus = QStringLiteral("failed");
        result.message = utf8Text(body);
    }
    // Set after both ways through, so a body that claims "success": true cannot turn an error
    // status into a success.
    result.success = false;
    result.httpStatus = status;
    return result;
}

TriggerCaptureResult TriggerCaptureResult::thrown(const QString &description)
{
    // httpStatus stays empty because no reply came; displaySummary then passes over the status
    // sentences and shows the description from runError.
    TriggerCaptureResult result;
    result.success = false;
    result.runStatus = QStringLiteral("failed");
    result.runError = description;
    result.message = description;
    return result;
}

TriggerCaptureResult TriggerCaptureResult::startedUnanswered()
{
    // runId and mode have to stay empty: displaySummary shows the message word for word only when
    // both are missing.
    TriggerCaptureResult result;
    result.success = true;
    result.message = QStringLiteral("Run dispatched: its answer was lost, and the job shows the run started.");
    return result;
}

namespace {

// A failed answer of the capture function or its gateway, in the console's
// words: by the function's code, else by the status (their own words are
// no sentence for the operator).
QString dispatchFailureText(qint64 status, const std::optional<QString> &code)
{
    // The code is asked before the status, so "job_not_active" gets its own sentence even with a
    // 404. An empty optional equals neither code and falls through to the status.
    if (code == QLatin1String("job_not_active"))
        return QStringLiteral("The capture job is not active. Activate it before running a capture.");
    if (code == QLatin1String("job_not_found") || status == 404)
        return QStringLiteral("The capture job was not found. Reload the page and try again.");
    if (status == 401 || status == 403)
        return QStringLiteral("This workspace may not run captures.");
    // Timeouts, rate limits and server errors may pass, so the operator is told to try later.
    // Other statuses, such as 400 or 409 without a known code, end in the plain refusal below.
    if (status == 408 || status == 429 || status >= 500)
        return QStringLiteral("The capture service did not start the run. Try again later.");
    return QStringLiteral("The capture run was refused.");
}

} // namespace

QString TriggerCaptureResult::displaySummary() const
{
    // A missing count reads as 0 in both sentences that use it.
    const QString handles = QString::number(recipientCount.value_or(0));
    if (!success) {
        // From 400 on, the reply's own text is replaced by the console's. A failure reported with
        // status 200, or one without a status, shows its runError, then its message, then the
        // fixed words.
        if (httpStatus && *httpStatus >= 400)
            return dispatchFailureText(*httpStatus, runError);
        if (runError)
            return *runError;
        return message.value_or(QStringLiteral("Trigger failed"));
    }
    // A run id or a mode means there are details to report, so the message is then passed over for
    // a composed line.
    if (!runId && !mode && message)
        return *message;
    // A reply that does not say whether it was simulated counts as live. With simulated true, 12
    // recipients and no run status the line is "Simulated mode: 12 handles; succeeded".
    if (simulated.value_or(false))
        return QStringLiteral("Simulated mode: ") + handles + QStringLiteral(" handles; ")
            + runStatus.value_or(QStringLiteral("succeeded"));
    return QStringLiteral("Live run dispatched (") + actorId.value_or(QStringLiteral("apify")) + QStringLiteral("); ")
        + handles + QStringLiteral(" handles; run_id=") + runId.value_or(QStringLiteral("?"));
}

} // namespace orvo
