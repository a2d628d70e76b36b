// The review side of the outcomes stand-in: the queue with its decisions
// and counts, what was captured, the ledger and the seed candidate.
#include "localbackend/outcomes/OutcomesStandIn.h"
#include "localbackend/outcomes/OutcomesStandInKit.h"

#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace outcomes_standin {

// Registers the queue's procedures on `rest`, each handler working on the area's live lists.
// `reviewItems` is the single source: the queue, its counts, the captured outcomes and the ledger
// are computed from it on each call, so a decision shows up in the next read with nothing else to
// update. An approval also writes to `evidence`, and the seed procedure appends to `reviewItems`.
void installReview(RestService &rest, const std::shared_ptr<OutcomesStandIn> &area)
{
    // The trigger filter shared by the queue list and the counts, so that both select the same
    // items for the same trigger. A parameter that is missing or null does not filter. The
    // handlers capture it by value because they run after this function has returned.
    const auto inTrigger = [](const QJsonObject &item, const RpcCall &call) {
        if (hasParam(call, "p_trigger_type") && text(item, "trigger_type") != param(call, "p_trigger_type"))
            return false;
        return !hasParam(call, "p_trigger_id") || sameId(text(item, "trigger_id"), param(call, "p_trigger_id"));
    };
    // The filters combine with "and": an item must pass each one that the call gives. Filtering
    // comes first, then sorting, then the cut, so the limit applies to matching items only.
    setProcedure(rest, area, QStringLiteral("orvo_tovel_list_review_queue"), {QStringLiteral("p_limit")},
                 {QStringLiteral("p_trigger_type"), QStringLiteral("p_trigger_id"), QStringLiteral("p_capture_job_id"),
                  QStringLiteral("p_review_status")},
                 [inTrigger](OutcomesStandIn &s, const RpcCall &call) {
                     QList<QJsonObject> rows;
                     for (const QJsonObject &item : s.reviewItems) {
                         if (!inTrigger(item, call))
                             continue;
                         if (hasParam(call, "p_capture_job_id")
                             && !sameId(text(item, "capture_job_id"), param(call, "p_capture_job_id")))
                             continue;
                         if (hasParam(call, "p_review_status")
                             && text(item, "review_status") != param(call, "p_review_status"))
                             continue;
                         rows.append(item);
                     }
                     // Newest first. The timestamps are compared as text, which gives time order
                     // only while the rows share one format that sorts that way. Items with equal
                     // times stay in queue order.
                     std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
                         return text(a, "captured_at") > text(b, "captured_at");
                     });
                     // A limit that is no whole number reads as 0 and so becomes 1; 900 becomes
                     // 500. Because the cut follows the sort, the newest items are the ones kept.
                     const qint64 limit = std::clamp<qint64>(call.params.value(QStringLiteral("p_limit")).toInteger(), 1, 500);
                     if (rows.size() > limit)
                         rows.resize(limit);
                     // The local `rows` hides the helper of the same name, so the call has to be
                     // qualified.
                     return procedure_kit::rows(rows);
                 });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_get_review_queue_counts"), {},
                 {QStringLiteral("p_trigger_type"), QStringLiteral("p_trigger_id")},
                 [inTrigger](OutcomesStandIn &s, const RpcCall &call) {
                     // One pass tallies by status. The total counts items of whatever status, so
                     // it exceeds the sum of the four named counts if an item has another one. Two
                     // pending and one approved item answer total 3, pending 2, approved 1,
                     // rejected 0 and held 0.
                     QHash<QString, qint64> counts;
                     qint64 total = 0;
                     for (const QJsonObject &item : s.reviewItems) {
                         if (!inTrigger(item, call))
                             continue;
                         ++total;
                         ++counts[text(item, "review_status")];
                     }
                     return row(QJsonObject{{"total_count", total},
                                            {"pending_count", counts.value(QStringLiteral("pending"))},
                                            {"approved_count", counts.value(QStringLiteral("approved"))},
                                            {"rejected_count", counts.value(QStringLiteral("rejected"))},
                                            {"held_count", counts.value(QStringLiteral("held"))}});
                 });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_review_queue_item"),
                 {QStringLiteral("p_item_id"), QStringLiteral("p_action")}, {QStringLiteral("p_note")},
                 [](OutcomesStandIn &s, const RpcCall &call) {
                     // The decision is written through this pointer, so `reviewItems` must not
                     // grow or shrink while it is in use. The append further down goes to
                     // `evidence`, a different list.
                     QJsonObject *item = s.reviewItemWithId(param(call, "p_item_id"));
                     if (!item)
                         return saysNo(QStringLiteral("Review item not found"));
                     const QString action = param(call, "p_action");
                     // Checked before the first write, so an unknown action leaves the item as it
                     // was. "pending" is not accepted either: a decided item can change its
                     // decision but cannot return to pending here.
                     if (action != QLatin1String("approved") && action != QLatin1String("held")
                         && action != QLatin1String("rejected"))
                         return saysNo(QStringLiteral("Unknown review action"));
                     item->insert(QStringLiteral("review_status"), action);
                     item->insert(QStringLiteral("reviewed_at"), now());
                     item->insert(QStringLiteral("updated_at"), now());
                     if (call.claims)
                         item->insert(QStringLiteral("reviewed_by"), call.claims->value(QStringLiteral("sub")));
                     // Without a note in the call, the note of an earlier decision stays.
                     if (hasParam(call, "p_note"))
                         item->insert(QStringLiteral("note"), param(call, "p_note"));
                     QJsonObject answer{{"success", true}};
                     // `approved_evidence_id` marks an item that already has its evidence row.
                     // Approved, then held, then approved again, an item gets one row from the
                     // first approval; the second adds none and its answer carries no
                     // `evidence_id`.
                     if (action == QLatin1String("approved") && text(*item, "approved_evidence_id").isEmpty()) {
                         // An approval is evidence of the event.
                         const QString evidenceId = newId();
                         // The item's trigger id becomes the evidence's event id, and the
                         // recipient's name its guest name.
                         s.evidence.append(QJsonObject{{"id", evidenceId},
                                                       {"event_id", text(*item, "trigger_id")},
                                                       {"evidence_type", "link"},
                                                       {"title", item->value(QStringLiteral("title"))},
                                                       {"source_url", item->value(QStringLiteral("source_url"))},
                                                       {"guest_name", item->value(QStringLiteral("recipient_name"))},
                                                       {"created_at", now()},
                                                       {"updated_at", now()}});
                         // Stored on the item as well as answered, since the test above relies on
                         // it at the next approval.
                         item->insert(QStringLiteral("approved_evidence_id"), evidenceId);
                         answer.insert(QStringLiteral("evidence_id"), evidenceId);
                     }
                     return row(answer);
                 });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_list_captured_outcomes"), {QStringLiteral("p_event_id")}, {},
                 [](OutcomesStandIn &s, const RpcCall &call) {
                     // Answered in queue order, with no sort and no limit. An item that is later
                     // held or rejected drops out, because its status is read afresh here.
                     QList<QJsonObject> rows;
                     for (const QJsonObject &item : s.reviewItems) {
                         if (approved(item) && sameId(text(item, "trigger_id"), param(call, "p_event_id")))
                             rows.append(capturedOutcome(item));
                     }
                     return procedure_kit::rows(rows);
                 });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_ledger_recipient_seed"), {QStringLiteral("p_limit")}, {},
                 [](OutcomesStandIn &s, const RpcCall &call) {
                     // `byRecipient` gathers the totals and `eventsOf` the distinct events.
                     // `order` remembers who appeared first, because a QHash iterates in no
                     // dependable order and the result would otherwise vary between recipients
                     // with equal totals.
                     QHash<QString, QJsonObject> byRecipient;
                     QHash<QString, QSet<QString>> eventsOf;
                     QStringList order;
                     for (const QJsonObject &item : s.reviewItems) {
                         const QString recipient = text(item, "recipient_ref_id");
                         if (!approved(item) || recipient.isEmpty())
                             continue;
                         // The lookup inserts an empty object for a new recipient, which is how
                         // the first item is recognised. The reference stays usable through this
                         // pass of the loop because nothing else is inserted into `byRecipient`
                         // meanwhile.
                         QJsonObject &entry = byRecipient[recipient];
                         if (entry.isEmpty()) {
                             order.append(recipient);
                             // The type and name come from the recipient's first approved item;
                             // later items change only the counts and the last capture time.
                             entry = QJsonObject{{"recipient_ref_type", item.value(QStringLiteral("recipient_ref_type"))},
                                                 {"recipient_ref_id", recipient},
                                                 {"recipient_name", item.value(QStringLiteral("recipient_name"))},
                                                 {"approved_capture_count", 0},
                                                 {"event_count", 0},
                                                 {"explicit_count", 0},
                                                 {"inferred_count", 0}};
                         }
                         // Each match type other than the inferred one counts as explicit, so the
                         // two counts add up to `approved_capture_count`.
                         const bool inferred = text(item, "match_type") == QLatin1String("ai_inferred_match");
                         const auto bump = [&entry](const char *key) {
                             entry.insert(QLatin1String(key), entry.value(QLatin1String(key)).toInteger() + 1);
                         };
                         bump("approved_capture_count");
                         bump(inferred ? "inferred_count" : "explicit_count");
                         // A set, so that several captures of one event count once: items of
                         // events A, A and B give three captures but an `event_count` of 2.
                         eventsOf[recipient].insert(text(item, "trigger_id"));
                         entry.insert(QStringLiteral("event_count"), eventsOf[recipient].size());
                         // Keeps the latest time whatever order the items come in, again comparing
                         // as text.
                         if (text(item, "captured_at") > text(entry, "last_captured_at"))
                             entry.insert(QStringLiteral("last_captured_at"), text(item, "captured_at"));
                     }
                     QList<QJsonObject> rows;
                     for (const QString &recipient : order)
                         rows.append(byRecipient.value(recipient));
                     // Most captures first. Totals of 3, 5 and 3 come out as the 5, then the two
                     // 3s in order of first appearance.
                     std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
                         return a.value(QStringLiteral("approved_capture_count")).toInteger()
                             > b.value(QStringLiteral("approved_capture_count")).toInteger();
                     });
                     // Unlike the queue's limit, this one has no upper bound, and 0 gives an empty
                     // list. A negative limit is raised to 0, since a list cannot be resized to a
                     // negative length.
                     const qint64 limit = std::max<qint64>(call.params.value(QStringLiteral("p_limit")).toInteger(), 0);
                     if (rows.size() > limit)
                         rows.resize(limit);
                     return procedure_kit::rows(rows);
                 });
    setProcedure(rest, area, QStringLiteral("orvo_tovel_seed_test_candidate"),
                 {QStringLiteral("p_trigger_type"), QStringLiteral("p_trigger_id"), QStringLiteral("p_source_platform"),
                  QStringLiteral("p_match_type")},
                 {QStringLiteral("p_capture_job_id"), QStringLiteral("p_source_url"), QStringLiteral("p_title"),
                  QStringLiteral("p_recipient_name")},
                 [](OutcomesStandIn &s, const RpcCall &call) {
                     // `idParam` is empty for text that is no uuid, so such a call is turned down
                     // before an item is built.
                     const QString eventId = idParam(call, "p_trigger_id");
                     if (eventId.isEmpty())
                         return saysNo(QStringLiteral("An event is required"));
                     QJsonObject item = s.candidate(eventId, idParam(call, "p_capture_job_id"),
                                                    param(call, "p_source_platform"), param(call, "p_match_type"),
                                                    param(call, "p_title"), param(call, "p_recipient_name"));
                     // Set after `candidate` has built the row, so these values replace any it
                     // gave the two fields. A missing source url is stored as null.
                     item.insert(QStringLiteral("source_url"), optionalParam(call, "p_source_url"));
                     item.insert(QStringLiteral("source_type"), QStringLiteral("seed_test"));
                     // `candidate` is const and only returns a row; the item joins the queue here.
                     s.reviewItems.append(item);
                     return row(QJsonObject{{"success", true}, {"item_id", text(item, "id")}});
                 });
}

} // namespace outcomes_standin

} // namespace orvo::localbackend
