// Whole events on the stand-in: create, update, status, archive, the wallet
// switch, delete, the RSVP counters and the check-in summaries.
#include "localbackend/events/EventsStandInDetail.h"
#include "platform/json/IsoDateTime.h"

namespace orvo::localbackend::events_standin_detail {

namespace events_standin_events_detail {

// Registers the procedures that act on whole events and runs them against one shared store. Create
// and update both pass through applyValues, which merges the call's "p_" keys into a copy of the
// row and replaces the row only when every check has passed. Status changes have their own path,
// because they answer refusals as an ordinary row rather than as a failure. Each procedure that
// changes an event finishes by calling publishEvents, after the row is complete, so a new one must
// do the same. The two summary procedures only read.
const QStringList &createRequired()
{
    // Of these keys only "p_presented_as" may carry a JSON null, since its column is in
    // clearableColumns; a null for one of the others is refused by applyValues.
    static const QStringList keys{
        "p_title", "p_starts_at", "p_timezone", "p_event_type", "p_status", "p_personal_note_enabled",
        "p_about_this_event_enabled", "p_guest_ground", "p_presented_as", "p_seated_capacity",
        "p_close_rsvp_at_capacity", "p_collect_dietary_requirements", "p_collect_seating_preferences",
        "p_enable_vip_alerts", "p_invitation_media_kind", "p_companions_enabled", "p_companions_max",
        "p_companions_mode", "p_companions_max_vip", "p_reminder_mode", "p_hide_hero_overlay"};
    return keys;
}

// Each key here maps to a column in clearableColumns, so a create call may leave it out or send it
// as null with the same acceptance.
const QStringList &createOptional()
{
    static const QStringList keys{"p_location", "p_hero_image_path", "p_venue_name", "p_address", "p_city",
                                  "p_ends_at", "p_description_short", "p_about_this_event", "p_rsvp_deadline",
                                  "p_invitation_media_path", "p_invitation_media_url"};
    return keys;
}

// Everything is optional because an update is partial: keys not sent leave their columns alone.
// "p_status" is absent on purpose of the flow, as a status moves only through the set-status
// procedure with its cancellation rules. The event id is required separately and applyValues skips
// it.
const QStringList &updateOptional()
{
    static const QStringList keys{
        "p_title", "p_starts_at", "p_ends_at", "p_timezone", "p_location", "p_venue_name", "p_address", "p_city",
        "p_event_type", "p_description_short", "p_about_this_event", "p_personal_note_enabled",
        "p_about_this_event_enabled", "p_guest_ground", "p_presented_as", "p_seated_capacity",
        "p_close_rsvp_at_capacity", "p_rsvp_deadline", "p_collect_dietary_requirements",
        "p_collect_seating_preferences", "p_enable_vip_alerts", "p_companions_enabled", "p_companions_max",
        "p_companions_mode", "p_companions_max_vip", "p_reminder_mode", "p_hide_hero_overlay", "p_hero_image_path",
        "p_invitation_media_kind", "p_invitation_media_path", "p_invitation_media_url",
        "p_invitation_media_poster_path"};
    return keys;
}

const QStringList &eventTypes()
{
    static const QStringList types{"dinner", "reception", "party", "show",
                                   "meeting", "screening", "presentation", "other"};
    return types;
}

// Shared by applyValues, which tests the row's status on create and update, and by the set-status
// procedure. A new status must be added here to pass either of them.
const QStringList &statuses()
{
    static const QStringList values{"planning", "active", "completed", "cancelled"};
    return values;
}

// The columns an update may clear with a JSON null; a missing key keeps a
// column as it is.
const QStringList &clearableColumns()
{
    // The names have no "p_" prefix because applyValues strips it before looking here. A null for
    // a column not listed is refused with code 23502.
    static const QStringList columns{"location", "hero_image_path", "venue_name", "address", "city", "ends_at",
                                     "description_short", "about_this_event", "presented_as", "rsvp_deadline",
                                     "invitation_media_path", "invitation_media_url", "invitation_media_poster_path"};
    return columns;
}

// A text column's closed set of values, checked when its key is sent (older
// rows may hold other values).
std::optional<RpcResult> refusedChoice(const QJsonObject &params, const char *column, const QStringList &allowed)
{
    const QJsonValue value = params.value(QStringLiteral("p_") + QLatin1String(column));
    // A missing key passes, which lets a partial update leave the column alone. A null passes here
    // too, but applyValues has already refused it for columns that cannot be cleared. A value that
    // is not a string is refused.
    if (value.isUndefined() || value.isNull() || (value.isString() && allowed.contains(value.toString())))
        return std::nullopt;
    return invalid(QStringLiteral("invalid %1").arg(QLatin1String(column)));
}

// The values of the keys present, checked as the table's constraints do.
std::optional<RpcResult> applyValues(QJsonObject &event, const QJsonObject &params)
{
    // The work is done on a copy, so a refusal at any later check leaves the caller's row
    // untouched, even when earlier keys of the same call were valid.
    QJsonObject changed = event;
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it.key() == QLatin1String("p_event_id"))
            continue;
        // Drops the two characters of "p_", so "p_venue_name" writes the column "venue_name".
        const QString column = it.key().mid(2);
        if (it.value().isNull() && !clearableColumns().contains(column))
            return RpcResult::failure(RestFailure::withCode(
                QStringLiteral("23502"), QStringLiteral("null value in column \"%1\" violates not-null constraint").arg(column)));
        changed.insert(column, it.value());
    }
    // Tested on the merged row: an update that sends no title passes on the stored one, while a
    // title of blanks is refused.
    if (changed.value(QStringLiteral("title")).toString().trimmed().isEmpty())
        return invalid(QStringLiteral("an event needs a title"));
    for (const char *column : {"starts_at", "ends_at", "rsvp_deadline"}) {
        // Only the values sent are read: a stored one already passed.
        const QJsonValue value = params.value(QStringLiteral("p_") + QLatin1String(column));
        if (value.isString() && !parseIsoDateTime(value.toString()))
            return RpcResult::failure(RestFailure::withCode(
                QStringLiteral("22007"), QStringLiteral("invalid input syntax for type timestamp with time zone")));
    }
    for (const auto &[column, allowed] :
         {std::pair{"reminder_mode", QStringList{"none", "t_minus_24h", "t_minus_6h"}},
          std::pair{"companions_mode", QStringList{"global", "vip_only", "hybrid"}}}) {
        if (auto refusal = refusedChoice(params, column, allowed))
            return refusal;
    }
    // A missing capacity reads as 0 and passes, so this refuses only a negative number that was
    // sent.
    if (params.value(QStringLiteral("p_seated_capacity")).toDouble() < 0)
        return invalid(QStringLiteral("a capacity cannot be negative"));
    // Unlike the two choices above, type and status are tested on the merged row, so the stored
    // value counts even when the call does not send one.
    if (!eventTypes().contains(changed.value(QStringLiteral("event_type")).toString()))
        return invalid(QStringLiteral("unknown event type"));
    if (!statuses().contains(changed.value(QStringLiteral("status")).toString()))
        return invalid(QStringLiteral("unknown event status"));
    // Both times come from the merged row, so sending only a new end is still compared with the
    // stored start. With a start at 18:00, an end at 17:00 is refused and an end at 18:00 passes.
    // The comparison is skipped unless both values parse.
    const std::optional<QDateTime> start = parseIsoDateTime(changed.value(QStringLiteral("starts_at")).toString());
    const std::optional<QDateTime> end = parseIsoDateTime(changed.value(QStringLiteral("ends_at")).toString());
    if (start && end && *end < *start)
        return invalid(QStringLiteral("an event cannot end before it starts"));
    changed.insert(QStringLiteral("updated_at"), now());
    event = changed;
    return std::nullopt;
}

// The status change's own answer: one row, success or the refusal's code.
RpcResult statusRow(bool success, const QString &message = {})
{
    QJsonObject row{{QStringLiteral("success"), success}};
    // The key is present on success too, holding null, so callers see the same two columns either
    // way.
    row.insert(QStringLiteral("message"), message.isEmpty() ? QJsonValue() : QJsonValue(message));
    return one(row);
}

} // namespace events_standin_events_detail

using namespace events_standin_events_detail;

void installEventProcedures(RestService &rest, const std::shared_ptr<EventsStandIn> &events)
{
    const auto &d = events;
    setProcedure(rest, d, QStringLiteral("orvo_console_create_event"), createRequired(), createOptional(),
                 [](EventsStandIn &store, const RpcCall &call) {
                     const QString id = newId();
                     // These columns are set by the store and have no key in the create lists. The
                     // row joins the store only after applyValues accepts it, so a refused create
                     // leaves nothing behind.
                     QJsonObject event{{QStringLiteral("id"), id},
                                       {QStringLiteral("tenant_id"), lowerUuid(store.tenant())},
                                       {QStringLiteral("wallet_pass_enabled"), false},
                                       {QStringLiteral("created_at"), now()}};
                     if (auto refusal = applyValues(event, call.params))
                         return *refusal;
                     store.events.append(event);
                     store.publishEvents();
                     return RpcResult::value(id);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_update_event"), {QStringLiteral("p_event_id")},
                 updateOptional(), [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, false);
                     if (found.refusal)
                         return *found.refusal;
                     // An unknown event is answered with no rows here, because eventOf was asked
                     // not to require it.
                     if (!found.event)
                         return rows({});
                     if (auto refusal = applyValues(*found.event, call.params))
                         return *refusal;
                     // Copied before publishing, so the answer does not depend on the pointer into
                     // the store's list staying valid.
                     const QJsonObject saved = *found.event;
                     store.publishEvents();
                     return one(saved);
                 });
    // This looks the event up directly instead of through eventOf, since a missing or foreign
    // event must come back as a row with a code. The order of the checks decides which code a call
    // gets when several apply.
    setProcedure(
        rest, d, QStringLiteral("orvo_console_set_event_status"), {QStringLiteral("p_event_id"), QStringLiteral("p_status")},
        {QStringLiteral("p_cancellation_reason")}, [](EventsStandIn &store, const RpcCall &call) {
            QJsonObject *event = store.event(param(call, "p_event_id"));
            if (!event)
                return statusRow(false, QStringLiteral("EVENT_NOT_FOUND"));
            if (!store.isOurs(*event))
                return statusRow(false, QStringLiteral("NOT_AUTHORIZED"));
            const QString status = param(call, "p_status");
            const QString current = event->value(QStringLiteral("status")).toString();
            const bool hasReason = !param(call, "p_cancellation_reason").trimmed().isEmpty();
            // Cancelled is final: no other status can follow, not even an unknown word, which gets
            // this code first. Cancelling again passes and, given a reason, replaces the stored
            // one.
            if (current == QLatin1String("cancelled") && status != current)
                return statusRow(false, QStringLiteral("EVENT_CANCELLED_TERMINAL"));
            if (status == QLatin1String("cancelled") && !hasReason)
                return statusRow(false, QStringLiteral("CANCELLATION_REASON_REQUIRED"));
            // A reason only comes with a cancellation.
            if (status != QLatin1String("cancelled") && call.params.contains(QStringLiteral("p_cancellation_reason")))
                return statusRow(false, QStringLiteral("USE_CANCELLATION_OPERATION"));
            if (!statuses().contains(status))
                return statusRow(false, QStringLiteral("Unknown status \"%1\".").arg(status));
            QJsonObject fields{{QStringLiteral("status"), status}, {QStringLiteral("updated_at"), now()}};
            // The checks above let a reason through only with a cancellation. It was trimmed just
            // to test for blanks and is stored as sent.
            if (hasReason)
                fields.insert(QStringLiteral("cancellation_reason"), param(call, "p_cancellation_reason"));
            setFields(*event, fields);
            store.publishEvents();
            return statusRow(true);
        });
    // Both procedures share one body. The flag is captured by value because the handler runs long
    // after the loop variable is gone.
    for (const bool archive : {true, false}) {
        const QString name =
            archive ? QStringLiteral("orvo_console_archive_event") : QStringLiteral("orvo_console_unarchive_event");
        setProcedure(rest, d, name, {QStringLiteral("p_event_id")}, {},
                     [archive](EventsStandIn &store, const RpcCall &call) {
                         const EventLookup found = eventOf(store, call, true);
                         if (found.refusal)
                             return *found.refusal;
                         found.event->insert(QStringLiteral("archived_at"), archive ? QJsonValue(now()) : QJsonValue());
                         found.event->insert(QStringLiteral("updated_at"), now());
                         store.publishEvents();
                         return RpcResult::nothing();
                     });
    }
    // The wallet-pass switch is a column of the event row, read back with the event.
    setProcedure(rest, d, QStringLiteral("orvo_tovel_set_event_wallet_enabled"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_enabled")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     const QJsonValue enabled = call.params.value(QStringLiteral("p_enabled"));
                     // Only a real JSON boolean is taken; the text "true" or the number 1 is
                     // refused rather than converted.
                     if (!enabled.isBool())
                         return invalid(QStringLiteral("p_enabled must be a boolean"));
                     found.event->insert(QStringLiteral("wallet_pass_enabled"), enabled.toBool());
                     found.event->insert(QStringLiteral("updated_at"), now());
                     store.publishEvents();
                     return RpcResult::nothing();
                 });
    // The save-the-date hero image: a stored path, or none to remove it.
    setProcedure(rest, d, QStringLiteral("orvo_tovel_set_event_std_hero"), {QStringLiteral("p_event_id")},
                 {QStringLiteral("p_path")}, [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     const QJsonValue path = call.params.value(QStringLiteral("p_path"));
                     if (!path.isUndefined() && !path.isNull() && !path.isString())
                         return invalid(QStringLiteral("p_path must be text"));
                     // Only a file of the event's own workspace folder.
                     const QString folder = QStringLiteral("tenants/")
                         + found.event->value(QStringLiteral("tenant_id")).toString().toLower() + QLatin1Char('/');
                     // For a workspace id "AB12" the path must start with "tenants/ab12/", and
                     // ".." is refused anywhere because it could lead back out of that folder. An
                     // empty string fails the prefix test, so the image is removed with null or by
                     // leaving the key out.
                     if (path.isString() && (!path.toString().startsWith(folder) || path.toString().contains(QLatin1String(".."))))
                         return invalid(QStringLiteral("p_path must name a file of the event's workspace"));
                     found.event->insert(QStringLiteral("std_hero_image_path"),
                                         path.isString() ? path : QJsonValue());
                     found.event->insert(QStringLiteral("updated_at"), now());
                     store.publishEvents();
                     return RpcResult::nothing();
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_delete_event"), {QStringLiteral("p_event_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     // Read before the row is removed, because found.event points into the list
                     // and cannot be used afterwards. The guest, invitation, layout and share
                     // tables are all cleared under this one key.
                     const QString key = EventsStandIn::key(found.event->value(QStringLiteral("id")).toString());
                     const QJsonObject *gone = found.event;
                     // Matches by address, so exactly the row that eventOf found is removed.
                     store.events.removeIf([gone](const QJsonObject &row) { return &row == gone; });
                     store.guests.remove(key);
                     store.legacyGuests.remove(key);
                     store.invitations.remove(key);
                     store.layouts.remove(key);
                     store.shares.remove(key);
                     store.publishEvents();
                     return RpcResult::nothing();
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_overview_event_rsvp_counts"), {QStringLiteral("p_event_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, false);
                     if (found.refusal)
                         return *found.refusal;
                     if (!found.event)
                         return rows({});
                     return one(store.rsvpCounts(found.event->value(QStringLiteral("id")).toString()));
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_event_checkin_summary"), {}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     QList<QJsonObject> summaries;
                     // The call names no event, so ownership is tested row by row and other
                     // workspaces' events are left out before paging.
                     for (const QJsonObject &event : store.events) {
                         if (store.isOurs(event))
                             summaries.append(store.checkinSummary(event.value(QStringLiteral("id")).toString()));
                     }
                     return rows(answerPage(call, summaries));
                 });
}

} // namespace orvo::localbackend::events_standin_detail
