/*
 * Plays the evidence and social capture procedures of an event workspace against in-memory JSON
 * rows. install registers the procedures on the REST service and a trigger function on the
 * functions service; their handlers read and change the lists of one OutcomesStandIn, which save
 * and restore walk through a shared visitor. Control runs from creating a capture job, through
 * setting it active, to a simulated run that appends pending review items, whose states are
 * counted again whenever jobs are listed. The audience rows supply recipients to the counts, the
 * preview and the simulated posts. The report note is the exception: it is written into the events
 * area instead.
 */
#include "localbackend/outcomes/OutcomesStandIn.h"
#include "localbackend/outcomes/OutcomesStandInKit.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/events/EventsStandIn.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/storage/StorageService.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace orvo::localbackend {

using namespace procedure_kit;

// Named, not anonymous: a unity build puts the area stand-ins in one unit.
namespace outcomes_standin {

QString text(const QJsonObject &row, const char *key)
{
    // A missing key, a null and a non-string value all come back as an empty string, so callers
    // test isEmpty instead of telling these cases apart.
    return row.value(QLatin1String(key)).toString();
}

bool hasParam(const RpcCall &call, const char *key)
{
    // An explicit null counts as not sent, while an empty string counts as sent. Code that must
    // notice a null has to look at call.params directly, as the evidence update does.
    const QJsonValue value = call.params.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

QJsonValue optionalParam(const RpcCall &call, const char *key)
{
    // Yields a real JSON null for a left-out parameter. An undefined value would make
    // QJsonObject::insert drop the key, and the stored row would lose that column.
    return hasParam(call, key) ? call.params.value(QLatin1String(key)) : QJsonValue(QJsonValue::Null);
}

// An id parameter as the database keeps it; empty when it is no uuid.
QString idParam(const RpcCall &call, const char *key)
{
    const QUuid id = QUuid::fromString(param(call, key));
    return id.isNull() ? QString() : lowerUuid(id);
}

RpcResult row(QJsonObject object)
{
    // Even a single record travels as an array of one, the form in which a procedure returning a
    // table answers.
    return RpcResult::value(QJsonArray{std::move(object)});
}

RpcResult saysNo(const QString &message)
{
    // A refusal in the domain's own terms: the call itself succeeds and the row carries success
    // false with a message. It differs from invalid and refused, which the handlers use for bad
    // parameters and for callers without access.
    return row(QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}});
}

bool forEvent(const QJsonObject &record, const QString &eventId)
{
    // Goes through sameId rather than a plain string comparison, since one side comes from the
    // stored record and the other straight from a request.
    return sameId(text(record, "event_id"), eventId);
}

// The handle as the capture service matches it: without "@" or a profile
// address, lower case; empty when none is left.
QString cleanHandle(QString handle)
{
    handle = handle.trimmed().toLower();
    static const QRegularExpression profile(QStringLiteral("^(https?://)?(www\\.)?instagram\\.com/"));
    handle.remove(profile);
    // Done after the prefix is gone, so an "@" behind a profile address is dropped as well. One
    // sign is removed; "@@ana" keeps its second and fails the final check.
    if (handle.startsWith(QLatin1Char('@')))
        handle.remove(0, 1);
    // Cuts off any further path, query or fragment, which would otherwise make a pasted profile
    // address fail the final check.
    const qsizetype end = handle.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0)
        handle.truncate(end);
    // One to 30 letters, digits, dots or underscores. Anything else, including inner spaces, gives
    // an empty string, which callers read as unusable.
    static const QRegularExpression valid(QStringLiteral("^[a-z0-9._]{1,30}$"));
    return valid.match(handle).hasMatch() ? handle : QString();
}

QJsonObject capturedOutcome(const QJsonObject &item)
{
    // Copies a fixed set of columns, so review bookkeeping such as review_status stays out of the
    // result. A column the item lacks is undefined and is therefore left out, while a stored null
    // is copied as null.
    QJsonObject outcome;
    for (const char *key : {"id", "approved_evidence_id", "match_type", "source_platform", "source_url",
                            "thumbnail_storage_path", "thumbnail_source_url", "title", "caption_excerpt",
                            "author_handle", "recipient_ref_type", "recipient_ref_id", "recipient_name", "captured_at",
                            "reviewed_at", "confidence_note", "inference_confidence", "media_type", "media_surface",
                            "like_count", "comment_count"})
        outcome.insert(QLatin1String(key), item.value(QLatin1String(key)));
    return outcome;
}

bool approved(const QJsonObject &item)
{
    // An exact match: an item with no review_status, or with pending, held or rejected, does not
    // count.
    return text(item, "review_status") == QLatin1String("approved");
}

// For saving (a const area) and taking back alike.
template <typename Self, typename Visit>
void outcomesKeptRecords(Self &self, Visit &&visit)
{
    // The names label the lists in the saved state, and both directions use this one walk.
    // Renaming one cuts the link to state saved under the old name; a new list that should survive
    // a restart needs a line here.
    visit("evidence", self.evidence);
    visit("jobs", self.jobs);
    visit("review_items", self.reviewItems);
    visit("audience", self.audience);
}

void installEvidence(RestService &rest, const std::shared_ptr<OutcomesStandIn> &area,
                     const std::shared_ptr<EventsStandIn> &events)
{
    setProcedure(rest, area, QStringLiteral("orvo_tovel_list_evidence"), {QStringLiteral("p_event_id")}, {},
                 [](OutcomesStandIn &s, const RpcCall &call) {
                     QList<QJsonObject> rows;
                     // Rows come back in the order they were added.
                     for (const QJsonObject &item : s.evidence) {
                         if (forEvent(item, param(call, "p_event_id")))
                             rows.append(item);
                     }
                     return procedure_kit::rows(rows);
                 });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_create_evidence"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_evidence_type")},
                 {QStringLiteral("p_title"), QStringLiteral("p_note"), QStringLiteral("p_source_url"),
                  QStringLiteral("p_storage_path"), QStringLiteral("p_mime_type"), QStringLiteral("p_guest_id"),
                  QStringLiteral("p_legacy_guest_id")},
                 [](OutcomesStandIn &s, const RpcCall &call) {
                     // The event id is stored in its normalised form. Text that is no uuid becomes
                     // empty and is refused here, before anything is stored; the evidence type may
                     // be any non-empty text.
                     const QString eventId = idParam(call, "p_event_id");
                     if (eventId.isEmpty() || param(call, "p_evidence_type").isEmpty())
                         return invalid(QStringLiteral("an event and an evidence type are required"));
                     const QString id = newId();
                     QJsonObject item{{"id", id},
                                      {"event_id", eventId},
                                      {"evidence_type", param(call, "p_evidence_type")},
                                      {"created_at", now()},
                                      {"updated_at", now()}};
                     // The parameter names are the column names with "p_" in front. All five
                     // columns are written, as null when not sent, so the rows have the same shape
                     // whatever the caller left out.
                     for (const char *key : {"title", "note", "source_url", "storage_path", "mime_type"}) {
                         const QByteArray p = QByteArray("p_") + key;
                         item.insert(QLatin1String(key), optionalParam(call, p.constData()));
                     }
                     // Both guest columns exist from the start, null when no guest is given, for
                     // the same reason.
                     item.insert(QStringLiteral("guest_id"),
                                 hasParam(call, "p_guest_id") ? QJsonValue(idParam(call, "p_guest_id")) : QJsonValue());
                     item.insert(QStringLiteral("legacy_guest_id"), hasParam(call, "p_legacy_guest_id")
                                                                        ? QJsonValue(idParam(call, "p_legacy_guest_id"))
                                                                        : QJsonValue());
                     // The creator comes from the caller's token, not from a parameter, so a
                     // caller cannot name somebody else.
                     if (call.claims)
                         item.insert(QStringLiteral("created_by"), call.claims->value(QStringLiteral("sub")));
                     s.evidence.append(item);
                     // The reply is the bare id, not a row; a client has to list the evidence to
                     // see the stored record.
                     return RpcResult::value(id);
                 });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_update_evidence"),
                 {QStringLiteral("p_evidence_id"), QStringLiteral("p_clear_guest")},
                 {QStringLiteral("p_title"), QStringLiteral("p_note"), QStringLiteral("p_source_url"),
                  QStringLiteral("p_guest_id"), QStringLiteral("p_legacy_guest_id")},
                 [](OutcomesStandIn &s, const RpcCall &call) {
                     // The pointer leads into the stored list, so the inserts below change the
                     // record itself. Nothing may be added to or removed from s.evidence while it
                     // is in use.
                     QJsonObject *item = rowWithId(s.evidence, param(call, "p_evidence_id"));
                     if (!item)
                         return RpcResult::value(false);
                     // A left-out text keeps its value; an explicit null clears it.
                     for (const char *key : {"title", "note", "source_url"}) {
                         const QByteArray p = QByteArray("p_") + key;
                         // Uses contains rather than hasParam, which treats null as absent and
                         // would make clearing a text impossible.
                         if (call.params.contains(QLatin1String(p)))
                             item->insert(QLatin1String(key), call.params.value(QLatin1String(p)));
                     }
                     // Clearing runs before the new ids are set, so one call can swap the guest:
                     // with p_clear_guest true and a p_guest_id, both old ids and the name are
                     // emptied, then the new guest_id is written. In the other order the new id
                     // would be lost.
                     if (boolParam(call, "p_clear_guest")) {
                         item->insert(QStringLiteral("guest_id"), QJsonValue());
                         item->insert(QStringLiteral("legacy_guest_id"), QJsonValue());
                         item->insert(QStringLiteral("guest_name"), QJsonValue());
                     }
                     // Unlike the texts above, a null id here changes nothing; removing a guest
                     // takes p_clear_guest.
                     if (hasParam(call, "p_guest_id"))
                         item->insert(QStringLiteral("guest_id"), idParam(call, "p_guest_id"));
                     if (hasParam(call, "p_legacy_guest_id"))
                         item->insert(QStringLiteral("legacy_guest_id"), idParam(call, "p_legacy_guest_id"));
                     // The stamp moves even when the call changed no other column.
                     item->insert(QStringLiteral("updated_at"), now());
                     return RpcResult::value(true);
                 });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_delete_evidence"), {QStringLiteral("p_evidence_id")}, {},
                 [](OutcomesStandIn &s, const RpcCall &call) {
                     // The size before and after tells whether a record went, so an unknown id
                     // answers false instead of an error.
                     const qsizetype before = s.evidence.size();
                     s.evidence.removeIf([&](const QJsonObject &item) {
                         return sameId(text(item, "id"), param(call, "p_evidence_id"));
                     });
                     return RpcResult::value(s.evidence.size() != before);
                 });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_get_audience_context"), {QStringLiteral("p_event_id")}, {},
                 [](OutcomesStandIn &s, const RpcCall &call) {
                     // Audience rows are stored per event under a key made by
                     // OutcomesStandIn::key; an event without an entry gives an empty list.
                     return rows(s.audience.value(OutcomesStandIn::key(param(call, "p_event_id"))));
                 });
    // The note is the event's own column: written where the events live.
    rest.setRpc(
        QStringLiteral("orvo_tovel_update_report_note"),
        [&rest, events](const RpcCall &call) {
            // Registered with setRpc because the record belongs to the events area, not to this
            // one, so the access checks are made by hand here. The handler holds rest by reference
            // and events by shared pointer.
            if (!call.claims)
                return refused(QStringLiteral("function orvo_tovel_update_report_note"));
            // The events area is optional at install time; without it there is no event to write
            // to and the answer is false.
            if (!events)
                return RpcResult::value(false);
            // A caller of no workspace is refused, as every workspace procedure refuses them.
            EventsStandIn *own = areaOfCaller(rest, events, call.claims);
            if (!own)
                return refused(QStringLiteral("function orvo_tovel_update_report_note"));
            QJsonObject *event = own->event(param(call, "p_event_id"));
            if (!event)
                return RpcResult::value(false);
            // A note that is left out or null clears the stored one. This differs from the
            // evidence update, where leaving a text out keeps it.
            event->insert(QStringLiteral("report_note"), optionalParam(call, "p_note"));
            // The row's stamp moves with every update, as the service's own trigger sets it.
            event->insert(QStringLiteral("updated_at"), now());
            // Comes after both inserts, so what is published already holds the new note and stamp.
            own->publishEvents();
            return RpcResult::value(true);
        },
        RestService::Parameters{{QStringLiteral("p_event_id")}, {QStringLiteral("p_note")}});
}

void installCapture(LocalBackend &backend, RestService &rest, const std::shared_ptr<OutcomesStandIn> &area)
{
    const QStringList trigger{QStringLiteral("p_trigger_type"), QStringLiteral("p_trigger_id")};
    // A filter that was not sent lets all jobs through, so a call without parameters lists
    // everything in the area. With both sent, a job must match type and id.
    const auto inTrigger = [](const QJsonObject &record, const RpcCall &call) {
        if (hasParam(call, "p_trigger_type") && text(record, "trigger_type") != param(call, "p_trigger_type"))
            return false;
        return !hasParam(call, "p_trigger_id") || sameId(text(record, "trigger_id"), param(call, "p_trigger_id"));
    };
    setProcedure(rest, area, QStringLiteral("orvo_tovel_list_capture_jobs"), {}, trigger,
                 [inTrigger](OutcomesStandIn &s, const RpcCall &call) {
                     QList<QJsonObject> rows;
                     for (const QJsonObject &job : s.jobs) {
                         // The counts are added to a copy at this moment, so the list reflects the
                         // current review states and not those at the time of the last run.
                         if (inTrigger(job, call))
                             rows.append(s.jobRow(job));
                     }
                     std::reverse(rows.begin(), rows.end()); // newest first
                     return procedure_kit::rows(rows);
                 });
    setProcedure(
        rest, area, QStringLiteral("orvo_tovel_create_capture_job"),
        {QStringLiteral("p_trigger_type"), QStringLiteral("p_trigger_id"), QStringLiteral("p_capture_start_at"),
         QStringLiteral("p_capture_end_at"), QStringLiteral("p_recipient_scope_kind"), QStringLiteral("p_auto_activate"),
         QStringLiteral("p_capture_keywords"), QStringLiteral("p_parameters")},
        {}, [](OutcomesStandIn &s, const RpcCall &call) {
            // A value that is not an object turns into an empty one and fails the next test. The
            // three lists must all be present as arrays, though each may be empty.
            const QJsonObject keywords = call.params.value(QStringLiteral("p_capture_keywords")).toObject();
            for (const char *list : {"hashtags", "mentions", "keywords"}) {
                if (!keywords.value(QLatin1String(list)).isArray())
                    return invalid(QStringLiteral("capture keywords need hashtags, mentions and keywords"));
            }
            if (!call.params.value(QStringLiteral("p_parameters")).isObject())
                return invalid(QStringLiteral("parameters must be an object"));
            const QString start = param(call, "p_capture_start_at");
            const QString end = param(call, "p_capture_end_at");
            // The two stamps are compared as text, which orders them correctly when both use the
            // same ISO format and offset. Equal stamps are refused too, as is an empty end.
            if (end <= start)
                return saysNo(QStringLiteral("The capture window ends before it starts."));
            const QString id = newId();
            // recipient_count is fixed here from the audience as it stands; later audience changes
            // do not alter it. Without p_auto_activate the job starts as a draft, and the trigger
            // function refuses it until its status is set to active.
            QJsonObject job{{"id", id},
                            {"trigger_type", param(call, "p_trigger_type")},
                            {"trigger_id", idParam(call, "p_trigger_id")},
                            {"status", boolParam(call, "p_auto_activate") ? "active" : "draft"},
                            {"capture_start_at", start},
                            {"capture_end_at", end},
                            {"recipient_scope_kind", param(call, "p_recipient_scope_kind")},
                            {"recipient_count", s.audience.value(OutcomesStandIn::key(param(call, "p_trigger_id"))).size()},
                            {"parameters", call.params.value(QStringLiteral("p_parameters"))},
                            {"capture_keywords", keywords},
                            {"created_at", now()},
                            {"updated_at", now()}};
            if (call.claims)
                job.insert(QStringLiteral("created_by"), call.claims->value(QStringLiteral("sub")));
            s.jobs.append(job);
            return row(QJsonObject{{"success", true}, {"job_id", id}});
        });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_update_capture_job_status"),
                 {QStringLiteral("p_job_id"), QStringLiteral("p_status")}, {},
                 [](OutcomesStandIn &s, const RpcCall &call) {
                     // Points into s.jobs, so the inserts below change the stored job directly.
                     QJsonObject *job = s.jobWithId(param(call, "p_job_id"));
                     if (!job)
                         return saysNo(QStringLiteral("Capture job not found"));
                     static const QStringList statuses{"draft", "active", "completed", "cancelled", "failed"};
                     const QString status = param(call, "p_status");
                     // Checks that the word is known, not the step: any listed status may follow
                     // any other, and a cancelled job can become active again.
                     if (!statuses.contains(status))
                         return saysNo(QStringLiteral("Unknown status"));
                     job->insert(QStringLiteral("status"), status);
                     job->insert(QStringLiteral("updated_at"), now());
                     // Written on completion alone, and not removed when the job later moves to
                     // another status.
                     if (status == QLatin1String("completed"))
                         job->insert(QStringLiteral("completed_at"), now());
                     return row(QJsonObject{{"success", true}});
                 });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_get_capture_handle_quality"), {QStringLiteral("p_event_id")},
                 {}, [](OutcomesStandIn &s, const RpcCall &call) {
                     const QList<QJsonObject> attendees = s.audience.value(OutcomesStandIn::key(param(call, "p_event_id")));
                     // Four entries "@Ana", "ana", "not a handle!" and an empty one give
                     // attendee_count 4, handle_count 3, normalized_count 1, duplicate_count 1 and
                     // missing_count 1. The third counts as a handle but cleans to nothing.
                     qint64 handles = 0;
                     QSet<QString> usable;
                     qint64 duplicates = 0;
                     for (const QJsonObject &entry : attendees) {
                         const QString handle = text(entry, "instagram_handle");
                         if (handle.isEmpty())
                             continue;
                         ++handles;
                         const QString clean = cleanHandle(handle);
                         // An unusable handle has already been counted in handles, so it is
                         // neither missing nor a duplicate; it shows as the gap between
                         // handle_count and the sum of the other two.
                         if (clean.isEmpty())
                             continue;
                         // Compared in cleaned form and tested before the insert, since afterwards
                         // the first occurrence would count as its own duplicate.
                         if (usable.contains(clean))
                             ++duplicates;
                         usable.insert(clean);
                     }
                     return row(QJsonObject{{"attendee_count", attendees.size()},
                                            {"handle_count", handles},
                                            {"normalized_count", usable.size()},
                                            {"duplicate_count", duplicates},
                                            {"missing_count", attendees.size() - handles}});
                 });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_get_event_recipient_preview"), {QStringLiteral("p_event_id")},
                 {}, [](OutcomesStandIn &s, const RpcCall &call) {
                     QList<QJsonObject> rows;
                     for (const QJsonObject &entry : s.audience.value(OutcomesStandIn::key(param(call, "p_event_id")))) {
                         // A member id takes precedence when an entry carries both ids; otherwise
                         // the entry is reported as a legacy contact.
                         const bool member = !text(entry, "member_id").isEmpty();
                         const QString handle = text(entry, "instagram_handle");
                         // The handle is shown as stored, not cleaned, so has_handle can be true
                         // for one that the quality count finds unusable.
                         rows.append(QJsonObject{
                             {"ref_type", member ? "member" : "legacy_contact"},
                             {"ref_id", member ? text(entry, "member_id") : text(entry, "legacy_contact_id")},
                             {"display_name", entry.value(QStringLiteral("display_name"))},
                             {"instagram_handle", handle.isEmpty() ? QJsonValue() : QJsonValue(handle)},
                             {"has_handle", !handle.isEmpty()}});
                     }
                     return procedure_kit::rows(rows);
                 });

    // The procedures above are already registered at this point and work without a functions
    // service; just the trigger is left out.
    auto *functions = backend.service<FunctionsService>();
    if (!functions)
        return;
    functions->setFunction(QString::fromLatin1(OutcomesStandIn::kTriggerFunction), [&rest, area](
                                                                                        const FunctionCall &call) {
        // Failures carry run_status beside the error, so a client can read the outcome of a run
        // from the same field as in a successful reply.
        const auto refuse = [](int status, const char *error) {
            return HttpResponse::json(status, QJsonObject{{QStringLiteral("error"), QLatin1String(error)},
                                                          {QStringLiteral("run_status"), QStringLiteral("failed")}});
        };
        OutcomesStandIn *own = areaOfCaller(rest, area, call.claims);
        if (!call.claims || !own)
            return refuse(401, "not_authorized");
        // Looked up in the caller's own area, so a job kept in another workspace's area gives 404
        // and does not reveal that it exists.
        QJsonObject *job = own->jobWithId(call.request.jsonBody().toObject().value(QStringLiteral("job_id")).toString());
        if (!job)
            return refuse(404, "job_not_found");
        // Drafts and finished jobs are refused before the run, so a rejected trigger leaves no
        // review items and no run stamps.
        if (text(*job, "status") != QLatin1String("active"))
            return refuse(409, "job_not_active");
        return HttpResponse::json(200, own->simulateRun(*job));
    });
}

} // namespace outcomes_standin

OutcomesStandIn::OutcomesStandIn(QUuid tenant)
    : m_tenant(tenant)
{
}

std::shared_ptr<OutcomesStandIn> OutcomesStandIn::blankFor(const OutcomesStandIn &, const QUuid &workspace)
{
    // The existing area passed in is ignored: a new workspace shares no records with it and starts
    // with empty lists.
    return std::make_shared<OutcomesStandIn>(workspace);
}

QJsonObject OutcomesStandIn::saveState() const
{
    using namespace outcomes_standin;
    // The walk sees a const area here and a mutable one in restoreState, through the same
    // template, so both use identical list names.
    QJsonObject state = keptLists([this](auto &&visit) { outcomesKeptRecords(*this, visit); }, m_keptLists);
    return m_keptLists.settled(std::move(state));
}

void OutcomesStandIn::restoreState(const QJsonObject &state)
{
    using namespace outcomes_standin;
    takeBackLists(state, [this](auto &&visit) { outcomesKeptRecords(*this, visit); });
}

QJsonObject *OutcomesStandIn::jobWithId(const QString &id)
{
    // The result points into jobs and stays valid until that list is changed in size; callers must
    // check it for null before use.
    return rowWithId(jobs, id);
}

QJsonObject *OutcomesStandIn::reviewItemWithId(const QString &id)
{
    // The same rule holds for reviewItems, which grows with simulateRun: look the item up again
    // after a run.
    return rowWithId(reviewItems, id);
}

QJsonObject OutcomesStandIn::jobRow(const QJsonObject &job) const
{
    using namespace outcomes_standin;
    // Works on a copy, so the counts are not written into the stored job and cannot go stale
    // there.
    QJsonObject row = job;
    qint64 pending = 0, approvedCount = 0, rejected = 0, held = 0;
    for (const QJsonObject &item : reviewItems) {
        if (!sameId(text(item, "capture_job_id"), text(job, "id")))
            continue;
        const QString status = text(item, "review_status");
        // Each comparison adds 0 or 1. Items of one pending, two approved and one held give 1, 2,
        // 0 and 1; a status outside these four is not counted.
        pending += status == QLatin1String("pending");
        approvedCount += status == QLatin1String("approved");
        rejected += status == QLatin1String("rejected");
        held += status == QLatin1String("held");
    }
    row.insert(QStringLiteral("pending_count"), pending);
    row.insert(QStringLiteral("approved_count"), approvedCount);
    row.insert(QStringLiteral("rejected_count"), rejected);
    row.insert(QStringLiteral("held_count"), held);
    return row;
}

QJsonObject OutcomesStandIn::candidate(const QString &eventId, const QString &jobId, const QString &platform,
                                       const QString &matchType, const QString &title,
                                       const QString &recipientName) const
{
    using namespace outcomes_standin;
    // Builds the record without storing it; the caller appends it. Empty job id, title and
    // recipient become null, so the columns exist and can be told from real text. The item starts
    // as pending and is tied to an event whatever the job's trigger type.
    QJsonObject item{{"id", newId()},
                     {"capture_job_id", jobId.isEmpty() ? QJsonValue() : QJsonValue(jobId)},
                     {"trigger_type", "event"},
                     {"trigger_id", eventId},
                     {"match_type", matchType},
                     {"source_type", "social_post"},
                     {"source_platform", platform},
                     {"title", title.isEmpty() ? QJsonValue() : QJsonValue(title)},
                     {"recipient_name", recipientName.isEmpty() ? QJsonValue() : QJsonValue(recipientName)},
                     {"captured_at", now()},
                     {"review_status", "pending"},
                     {"created_at", now()},
                     {"updated_at", now()}};
    // The inference columns exist on inferred matches alone; an explicit match lacks the keys
    // entirely instead of holding nulls.
    if (matchType == QLatin1String("ai_inferred_match")) {
        item.insert(QStringLiteral("inference_confidence"), 0.72);
        item.insert(QStringLiteral("inference_cues"), QJsonArray{QStringLiteral("venue geotag"), QStringLiteral("event hashtag")});
        item.insert(QStringLiteral("confidence_note"), QStringLiteral("Matched by the venue and the hashtag"));
    }
    return item;
}

QJsonObject OutcomesStandIn::simulateRun(QJsonObject &job)
{
    using namespace outcomes_standin;
    // The prefix marks the run as simulated, and the eight leading characters of a fresh id tell
    // runs apart.
    const QString runId = QStringLiteral("sim-") + newId().left(8);
    const QString eventId = text(job, "trigger_id");
    const QList<QJsonObject> attendees = audience.value(key(eventId));
    const QStringList platforms{QStringLiteral("instagram"), QStringLiteral("tiktok")};
    // The job reference points into jobs while this loop appends to reviewItems, so it stays
    // valid. Appending to jobs in here could move the record away from under it.
    for (int i = 0; i < kCandidatesPerRun; ++i) {
        // An empty audience must be caught first, as the remainder by zero is undefined. The list
        // size grows with each pass as well as i, so the index advances by two: starting with no
        // items and three attendees, the first passes pick 0, 2 and 1.
        const QJsonObject attendee = attendees.isEmpty() ? QJsonObject() : attendees.at((reviewItems.size() + i) % attendees.size());
        QJsonObject item = candidate(eventId, text(job, "id"), platforms.at(i % platforms.size()),
                                     i == 0 ? QStringLiteral("explicit_match") : QStringLiteral("ai_inferred_match"),
                                     QStringLiteral("Post from the event"), text(attendee, "display_name"));
        item.insert(QStringLiteral("source_url"), QStringLiteral("https://example.com/post/") + newId().left(8).toUpper());
        // Member before legacy contact, the same precedence as in the recipient preview. With
        // neither id the item keeps a name at most and gets no reference columns.
        if (!text(attendee, "member_id").isEmpty()) {
            item.insert(QStringLiteral("recipient_ref_type"), QStringLiteral("member"));
            item.insert(QStringLiteral("recipient_ref_id"), text(attendee, "member_id"));
        } else if (!text(attendee, "legacy_contact_id").isEmpty()) {
            item.insert(QStringLiteral("recipient_ref_type"), QStringLiteral("legacy_contact"));
            item.insert(QStringLiteral("recipient_ref_id"), text(attendee, "legacy_contact_id"));
        }
        reviewItems.append(item);
    }
    // Taken once so that last_run_at and updated_at agree exactly.
    const QString at = now();
    job.insert(QStringLiteral("provider_run_id"), runId);
    job.insert(QStringLiteral("last_run_at"), at);
    job.insert(QStringLiteral("last_run_status"), QStringLiteral("succeeded"));
    job.insert(QStringLiteral("last_run_simulated"), true);
    // These figures mirror the loop above, which makes its first candidate explicit and the rest
    // inferred. With four candidates per run that is 4 fetched, 1 matched and 3 inferred; changing
    // the split there means changing it here.
    job.insert(QStringLiteral("last_run_fetched_count"), kCandidatesPerRun);
    job.insert(QStringLiteral("last_run_matched_count"), 1);
    job.insert(QStringLiteral("last_run_inferred_count"), kCandidatesPerRun - 1);
    job.insert(QStringLiteral("last_run_dedup_skipped_count"), 0);
    job.insert(QStringLiteral("last_run_no_match_count"), 0);
    job.insert(QStringLiteral("updated_at"), at);
    // recipient_count is the audience size now, which may differ from the number stored when the
    // job was created. Stories are reported as skipped, so a client sees one surface that ran and
    // one that did not.
    return QJsonObject{{"success", true},
                       {"run_id", runId},
                       {"run_status", "succeeded"},
                       {"mode", "simulated"},
                       {"simulated", true},
                       {"recipient_count", attendees.size()},
                       {"surfaces", QJsonObject{{"posts", QJsonObject{{"surface", "posts"},
                                                                      {"run_id", runId},
                                                                      {"run_status", "succeeded"}}},
                                                {"stories", QJsonObject{{"surface", "stories"},
                                                                        {"skipped_reason", "stories_disabled"}}}}},
                       {"stories_enabled", false}};
}

void OutcomesStandIn::install(LocalBackend &backend, const std::shared_ptr<OutcomesStandIn> &area,
                              const std::shared_ptr<EventsStandIn> &events)
{
    using namespace outcomes_standin;
    // The REST service carries the procedures, so without it nothing at all is set up, not even
    // the buckets.
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    keepArea(*rest, area, QString::fromLatin1(kKeptAreaName));
    // Storage is optional: without it the procedures still work, since evidence records hold a
    // path as plain text and not the file.
    if (auto *storage = backend.service<StorageService>()) {
        storage->createBucket(QString::fromLatin1(kEvidenceBucket));
        storage->createBucket(QString::fromLatin1(kThumbnailBucket));
    }
    installEvidence(*rest, area, events);
    installCapture(backend, *rest, area);
    installReview(*rest, area);
}

} // namespace orvo::localbackend
