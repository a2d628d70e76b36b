// Seating layouts on the stand-in: the layout read, the unseated guests, the
// element edits with their version check, seat moves, lock and publishing.
#include "localbackend/events/EventsStandInDetail.h"

#include <QJsonArray>

namespace orvo::localbackend::events_standin_detail {

namespace events_standin_seating_detail {

// A layout with the event it belongs to.
struct LayoutAt
{
    // The key of the layout's entry in store.layouts, not the id as a caller typed it. Code that
    // needs the event's guests can therefore pass it straight on, as assign_seat does with
    // unassignedOf.
    QString eventId;
    // Points at the entry inside store.layouts, so an insert through it changes the store at once.
    // Null means nothing matched, and refuseEdit turns that into a not-found answer. Don't hold it
    // across adding or removing layouts, since that can move or destroy the entry.
    QJsonObject *layout = nullptr;
    // An index into the layout's "elements" array. It stays -1 when the layout was looked up by
    // its own id or by its event, and it holds only until that array is reordered or shortened.
    qsizetype element = -1; // the element looked for, when one was
};

// Searches every element of every layout, because the element procedures are given no event or
// layout id. The first match wins. No match gives the default LayoutAt with a null layout, so a
// caller has to go through refuseEdit before it uses the result.
LayoutAt layoutWithElement(EventsStandIn &store, const QString &elementId)
{
    // Uses a non-const iterator so that the address of the stored object can be handed out. The
    // elements array read from it is a copy, but the index found is equally good for the stored
    // one.
    for (auto it = store.layouts.begin(); it != store.layouts.end(); ++it) {
        const QJsonArray elements = it.value().value(QStringLiteral("elements")).toArray();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (sameId(elements[i].toObject().value(QStringLiteral("id")).toString(), elementId))
                return {it.key(), &it.value(), i};
        }
    }
    return {};
}

// Serves the seat procedures, which name the layout by "layout_id" while the map is keyed by
// event, hence the scan over all entries. The element index is left at -1.
LayoutAt layoutById(EventsStandIn &store, const QString &layoutId)
{
    for (auto it = store.layouts.begin(); it != store.layouts.end(); ++it) {
        if (sameId(it.value().value(QStringLiteral("layout_id")).toString(), layoutId))
            return {it.key(), &it.value()};
    }
    return {};
}

// The refusal for a layout that is unknown, another workspace's or locked.
std::optional<RpcResult> refuseEdit(EventsStandIn &store, const LayoutAt &at, const QString &what)
{
    // This has to come first, as the later checks read the event id and dereference the layout.
    // The text in what names the thing looked up, since a null layout can mean an unknown element
    // as well as an unknown layout.
    if (!at.layout)
        return notFound(what);
    // Ownership is tested before the lock, so a caller from another workspace gets the same
    // refusal whether or not the layout is locked.
    if (!store.isOurEvent(at.eventId))
        return refused(QStringLiteral("seating layout"));
    // A layout without an "is_locked" value reads as false and can be edited.
    if (at.layout->value(QStringLiteral("is_locked")).toBool())
        return conflict(QStringLiteral("55000"), QStringLiteral("layout_locked"));
    return std::nullopt;
}

// Structural edits carry the version they were made on.
std::optional<RpcResult> refuseStale(const LayoutAt &at, const RpcCall &call)
{
    // Call this after refuseEdit, because it dereferences the layout. A missing or non-numeric
    // version becomes -1, which matches no version counted up from 1. If two edits are both made
    // on version 3, the first raises the layout to 4 and the second is refused with PT409 instead
    // of overwriting it.
    if (call.params.value(QStringLiteral("p_layout_version")).toInteger(-1)
        != at.layout->value(QStringLiteral("layout_version")).toInteger())
        return RpcResult::failure(RestFailure::withCode(QStringLiteral("PT409"), QStringLiteral("layout_version_conflict")));
    return std::nullopt;
}

qint64 bumpVersion(QJsonObject &layout)
{
    // Changes the layout in place and returns the new number for the reply. A layout that has no
    // version yet counts as 0 and goes to 1.
    const qint64 next = layout.value(QStringLiteral("layout_version")).toInteger() + 1;
    layout.insert(QStringLiteral("layout_version"), next);
    return next;
}

QSet<QString> seatIdsOf(const QJsonObject &element)
{
    // Ids go into the set in the form EventsStandIn::key gives them. assignedTo looks them up in
    // the same form, so a raw id put into such a set could fail to match.
    QSet<QString> ids;
    for (const QJsonValue &seat : element.value(QStringLiteral("seats")).toArray())
        ids.insert(EventsStandIn::key(seat.toObject().value(QStringLiteral("id")).toString()));
    return ids;
}

bool assignedTo(const QJsonObject &assignment, const QSet<QString> &seats)
{
    // The set must hold ids already passed through EventsStandIn::key. The procedures that test a
    // single seat wrap its key in a set of one to use this same test.
    return seats.contains(EventsStandIn::key(assignment.value(QStringLiteral("seat_id")).toString()));
}

QJsonObject newSeat(const QString &label, qint64 index)
{
    // The index counts from 0, while the label and the display order count from 1. Label "Table 4"
    // with index 0 gives "Table 4-1", position_index 0 and seat_display_order 1.
    return {{QStringLiteral("id"), newId()},
            {QStringLiteral("seat_label"), QStringLiteral("%1-%2").arg(label).arg(index + 1)},
            {QStringLiteral("position_index"), index},
            {QStringLiteral("seat_display_order"), index + 1},
            {QStringLiteral("is_vip"), false}};
}

// An unseated entry of the roster.
QJsonObject unseated(const QString &guestId, const QJsonValue &memberId, const QJsonValue &name, const QString &kind,
                     bool vip, const QJsonValue &legacyGuestId, const QJsonValue &companionId)
{
    // The two legacy ids tell the kinds of entry apart, and assign_seat relies on it: both null
    // for a guest from store.guests, only legacy_guest_id set for a legacy guest, both set for a
    // legacy companion. In the last case guest_id is the host's id, not the companion's.
    return {{QStringLiteral("guest_id"), guestId},     {QStringLiteral("member_id"), memberId},
            {QStringLiteral("display_name"), name},    {QStringLiteral("guest_kind"), kind},
            {QStringLiteral("is_vip"), vip},           {QStringLiteral("legacy_guest_id"), legacyGuestId},
            {QStringLiteral("legacy_companion_id"), companionId}};
}

// A legacy guest's name as the list gives it: the stored display name, else
// the contact's first and last names.
QJsonValue legacyGuestName(const QJsonObject &guest)
{
    // Trimmed before the test, so a display name made of blanks counts as missing and the first
    // and last names are used.
    const QString display = guest.value(QStringLiteral("display_name")).toString().trimmed();
    if (!display.isEmpty())
        return display;
    // The blank between the names is left over when one of them is missing, and trimming removes
    // it: no first name and the last name "Lee" gives "Lee", not " Lee".
    const QString joined = (guest.value(QStringLiteral("first_name")).toString() + u' '
                            + guest.value(QStringLiteral("last_name")).toString())
                               .trimmed();
    // With no name at all the answer is JSON null, not an empty string.
    return joined.isEmpty() ? QJsonValue() : QJsonValue(joined);
}

// Works the list out afresh from the guests and the layout's assignments; nothing stores it.
// Removing an assignment is therefore enough to bring a guest back. An event without a layout has
// no assignments, so nobody is left out for being seated. The key must already be in the
// EventsStandIn::key form.
QList<QJsonObject> unassignedOf(EventsStandIn &store, const QString &key)
{
    // One set for each kind of id, so that a seated companion is not mistaken for its host.
    QSet<QString> seatedGuests, seatedLegacy, seatedCompanions;
    for (const QJsonValue &value : store.layouts.value(key).value(QStringLiteral("assignments")).toArray()) {
        const QJsonObject a = value.toObject();
        const QString companion = a.value(QStringLiteral("legacy_companion_id")).toString();
        const QString legacy = a.value(QStringLiteral("legacy_guest_id")).toString();
        // The companion id is tested first because a companion's assignment also carries its
        // host's legacy_guest_id. Testing the legacy id first would count the host as seated and
        // leave the companion on the list.
        if (!companion.isEmpty())
            seatedCompanions.insert(EventsStandIn::key(companion));
        else if (!legacy.isEmpty())
            seatedLegacy.insert(EventsStandIn::key(legacy));
        else
            seatedGuests.insert(EventsStandIn::key(a.value(QStringLiteral("guest_id")).toString()));
    }
    // A guest who declined or answered unavailable is not coming: no seat waits.
    const auto declined = [](const QString &status) {
        return status == QLatin1String("declined") || status == QLatin1String("unavailable");
    };
    QList<QJsonObject> out;
    // Guests of this list come first, then each legacy guest followed by its companions. Paging is
    // applied to the list in this order.
    for (const QJsonObject &g : store.guests.value(key)) {
        const QString id = g.value(QStringLiteral("out_id")).toString();
        const QString kind = g.value(QStringLiteral("out_guest_kind")).toString();
        if (seatedGuests.contains(EventsStandIn::key(id)) || kind == QLatin1String("erased")
            || declined(g.value(QStringLiteral("out_rsvp_status")).toString()))
            continue;
        // A display name that is a string is taken as it is, even when empty. The guest name steps
        // in when the display name is null or absent.
        const QJsonValue name = g.value(QStringLiteral("out_display_name")).isString()
            ? g.value(QStringLiteral("out_display_name"))
            : g.value(QStringLiteral("out_guest_name"));
        // Any kind other than "companion" is reported as "member". A companion from this list is a
        // guest with its own id, so its legacy ids stay null, unlike the companions nested in a
        // legacy guest below.
        out.append(unseated(id, g.value(QStringLiteral("out_member_id")), name,
                            kind == QLatin1String("companion") ? kind : QStringLiteral("member"),
                            g.value(QStringLiteral("out_tenant_is_vip")).toBool(), QJsonValue(), QJsonValue()));
    }
    for (const QJsonObject &g : store.legacyGuests.value(key)) {
        const QString id = g.value(QStringLiteral("id")).toString();
        // Skipping here passes over the companions too: when a legacy guest declines, the people
        // they would have brought don't wait for seats either.
        if (declined(g.value(QStringLiteral("rsvp_status")).toString()))
            continue;
        // Only the guest's own entry depends on this test. The companions are looked at in any
        // case, so a companion stays on the list after its host has been seated.
        if (!seatedLegacy.contains(EventsStandIn::key(id)))
            out.append(unseated(id, QJsonValue(), legacyGuestName(g), QStringLiteral("legacy"),
                                g.value(QStringLiteral("is_vip")).toBool(), id, QJsonValue()));
        for (const QJsonValue &value : g.value(QStringLiteral("companions")).toArray()) {
            const QJsonObject c = value.toObject();
            const QString companionId = c.value(QStringLiteral("id")).toString();
            // A companion without an id is left out, since assign_seat would have nothing to name
            // it by.
            if (companionId.isEmpty() || seatedCompanions.contains(EventsStandIn::key(companionId)))
                continue;
            // Several companions of one guest share the same guest_id and legacy_guest_id, and
            // only the last argument tells them apart. VIP status is not passed on from the host.
            out.append(unseated(id, QJsonValue(), c.value(QStringLiteral("name")), QStringLiteral("legacy_companion"),
                                false, id, companionId));
        }
    }
    return out;
}

// The layout as read: each seated guest's check-in is the guest's own, as
// the door last marked it.
QJsonObject layoutAsRead(EventsStandIn &store, const QString &key)
{
    // This is a copy. The check-in times filled in below go into the answer and are not written
    // back to the store.
    QJsonObject layout = store.layouts.value(key);
    // Guests, legacy guests and legacy companions share one table, keyed by their own ids, so each
    // assignment needs a single lookup.
    QHash<QString, QJsonValue> checkedIn;
    for (const QJsonObject &g : store.guests.value(key))
        checkedIn.insert(EventsStandIn::key(g.value(QStringLiteral("out_id")).toString()),
                         g.value(QStringLiteral("out_checked_in_at")));
    for (const QJsonObject &g : store.legacyGuests.value(key)) {
        // For a legacy guest the flag decides, not the time: a checked_in_at left in place while
        // is_checked_in is false is answered as null.
        const bool in = g.value(QStringLiteral("is_checked_in")).toBool();
        checkedIn.insert(EventsStandIn::key(g.value(QStringLiteral("id")).toString()),
                         in ? g.value(QStringLiteral("checked_in_at")) : QJsonValue());
        for (const QJsonValue &c : g.value(QStringLiteral("companions")).toArray()) {
            const QJsonObject companion = c.toObject();
            checkedIn.insert(EventsStandIn::key(companion.value(QStringLiteral("id")).toString()),
                             companion.value(QStringLiteral("checked_in_at")));
        }
    }
    QJsonArray assignments = layout.value(QStringLiteral("assignments")).toArray();
    // Iterates by reference into the local array, so the assignment to value at the end of the
    // loop body replaces that entry. The object taken from it is a copy, and changing it alone
    // would have no effect.
    for (QJsonValueRef value : assignments) {
        QJsonObject a = value.toObject();
        const QString companion = a.value(QStringLiteral("legacy_companion_id")).toString();
        const QString legacy = a.value(QStringLiteral("legacy_guest_id")).toString();
        // Follows the same order as unassignedOf: the companion's id, then the legacy guest's,
        // then the guest's. Otherwise a companion would show its host's check-in, because its
        // assignment holds both ids.
        const QString guest = !companion.isEmpty() ? companion
                              : !legacy.isEmpty()  ? legacy
                                                   : a.value(QStringLiteral("guest_id")).toString();
        const auto found = checkedIn.constFind(EventsStandIn::key(guest));
        // An assignment whose guest is no longer in either list keeps the check-in value stored
        // with it.
        if (found == checkedIn.constEnd())
            continue;
        // Anything but a string, such as an absent value, becomes JSON null, so the field is
        // present on every assignment that was matched.
        a.insert(QStringLiteral("checked_in_at"), found->isString() ? *found : QJsonValue());
        value = a;
    }
    // Written only where the field was there before, so that reading doesn't add an empty
    // "assignments" array to a layout that has none.
    if (layout.contains(QStringLiteral("assignments")))
        layout.insert(QStringLiteral("assignments"), assignments);
    return layout;
}

void installReadsAndElements(RestService &rest, const std::shared_ptr<EventsStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_console_get_seating_layout"), {QStringLiteral("p_event_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     // The reads pass false and then deal with a missing event themselves, here by
                     // answering null and in the unassigned list by answering no rows. The
                     // procedures that change something pass true and go by the refusal alone.
                     const EventLookup found = eventOf(store, call, false);
                     if (found.refusal)
                         return *found.refusal;
                     const QString key = EventsStandIn::key(param(call, "p_event_id"));
                     // An event that was not found and an event without a layout give the same
                     // answer, null, and neither is an error.
                     if (!found.event || !store.layouts.contains(key))
                         return RpcResult::value(QJsonValue(QJsonValue::Null));
                     return RpcResult::value(layoutAsRead(store, key));
                 });
    // A new empty layout; an event has at most one.
    setProcedure(rest, d, QStringLiteral("orvo_console_create_seating_layout"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_layout_type")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     const QString type = param(call, "p_layout_type");
                     if (!QStringList{QStringLiteral("dinner"), QStringLiteral("runway"), QStringLiteral("theater")}
                              .contains(type))
                         return invalid(QStringLiteral("unknown layout type"));
                     const QString key = EventsStandIn::key(param(call, "p_event_id"));
                     // Tested before the insert below, which would otherwise replace the existing
                     // layout together with its elements and assignments.
                     if (store.layouts.contains(key))
                         return conflict(QStringLiteral("23505"), QStringLiteral("the event already has a layout"));
                     // Both versions start at 1. They are counted separately: layout_version for
                     // structural edits, transform_version for moves and turns.
                     const QJsonObject layout{{QStringLiteral("layout_id"), newId()},
                                              {QStringLiteral("layout_type"), type},
                                              {QStringLiteral("layout_version"), 1},
                                              {QStringLiteral("transform_version"), 1},
                                              {QStringLiteral("is_locked"), false},
                                              {QStringLiteral("published_at"), QJsonValue()},
                                              {QStringLiteral("canvas_state"), QJsonObject()},
                                              {QStringLiteral("elements"), QJsonArray()},
                                              {QStringLiteral("assignments"), QJsonArray()}};
                     store.layouts.insert(key, layout);
                     return RpcResult::value(QJsonObject{{QStringLiteral("layout_id"), layout.value(QStringLiteral("layout_id"))},
                                            {QStringLiteral("layout_version"), 1},
                                            {QStringLiteral("transform_version"), 1}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_list_unassigned_guests"), {QStringLiteral("p_event_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, false);
                     if (found.refusal)
                         return *found.refusal;
                     if (!found.event)
                         return rows({});
                     // The whole list is built on each call and answerPage then takes from it what
                     // the call asks for, so guests seated between two calls shift the later
                     // pages.
                     return rows(answerPage(call, unassignedOf(store, EventsStandIn::key(param(call, "p_event_id")))));
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_delete_element"),
                 {QStringLiteral("p_element_id"), QStringLiteral("p_layout_version")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const LayoutAt at = layoutWithElement(store, param(call, "p_element_id"));
                     // The order matters: refuseEdit establishes that the layout exists, and
                     // refuseStale then reads its version.
                     if (auto refusal = refuseEdit(store, at, QStringLiteral("element")))
                         return *refusal;
                     if (auto refusal = refuseStale(at, call))
                         return *refusal;
                     QJsonArray elements = at.layout->value(QStringLiteral("elements")).toArray();
                     // The seat ids are collected before the element is removed. Afterwards the
                     // same index would stand for the next element, or for none.
                     const QSet<QString> seats = seatIdsOf(elements[at.element].toObject());
                     elements.removeAt(at.element);
                     QJsonArray kept;
                     // Assignments on the deleted element's seats go with it, and those guests
                     // show up as unassigned again. This differs from lowering the capacity, which
                     // is refused while guests sit on the seats concerned.
                     for (const QJsonValue &a : at.layout->value(QStringLiteral("assignments")).toArray()) {
                         if (!assignedTo(a.toObject(), seats))
                             kept.append(a);
                     }
                     at.layout->insert(QStringLiteral("elements"), elements);
                     at.layout->insert(QStringLiteral("assignments"), kept);
                     bumpVersion(*at.layout);
                     return RpcResult::nothing();
                 });
    setProcedure(
        rest, d, QStringLiteral("orvo_console_update_element_capacity"),
        {QStringLiteral("p_element_id"), QStringLiteral("p_layout_version"), QStringLiteral("p_new_capacity")}, {},
        [](EventsStandIn &store, const RpcCall &call) {
            const LayoutAt at = layoutWithElement(store, param(call, "p_element_id"));
            if (auto refusal = refuseEdit(store, at, QStringLiteral("element")))
                return *refusal;
            if (auto refusal = refuseStale(at, call))
                return *refusal;
            // A missing, textual or fractional capacity becomes -1 and is caught by the range
            // test. Zero is allowed and leaves the element without seats.
            const qint64 capacity = call.params.value(QStringLiteral("p_new_capacity")).toInteger(-1);
            if (capacity < 0 || capacity > 200)
                return invalid(QStringLiteral("a capacity is between 0 and 200"));
            QJsonArray elements = at.layout->value(QStringLiteral("elements")).toArray();
            QJsonObject element = elements[at.element].toObject();
            QJsonArray seats = element.value(QStringLiteral("seats")).toArray();
            // The seats from index capacity onwards are the ones to go. Going from 8 to 6 affects
            // those at index 6 and 7. When the capacity grows, the loop doesn't run and the set
            // stays empty.
            QSet<QString> dropped;
            for (qsizetype i = capacity; i < seats.size(); ++i)
                dropped.insert(EventsStandIn::key(seats[i].toObject().value(QStringLiteral("id")).toString()));
            // Runs before anything is changed, so a refusal leaves seats, capacity and version as
            // they were.
            for (const QJsonValue &a : at.layout->value(QStringLiteral("assignments")).toArray()) {
                if (assignedTo(a.toObject(), dropped))
                    return invalid(QStringLiteral("guests are seated on the seats that would go"));
            }
            // Seats are taken off the end only, so the ones that stay keep their ids and with them
            // their assignments.
            while (seats.size() > capacity)
                seats.removeLast();
            // The current size serves as the index of the next seat, which continues the
            // numbering. Growing "Table 4" from 6 to 8 seats adds "Table 4-7" and "Table 4-8".
            while (seats.size() < capacity)
                seats.append(newSeat(element.value(QStringLiteral("label")).toString(), seats.size()));
            element.insert(QStringLiteral("seats"), seats);
            element.insert(QStringLiteral("capacity"), capacity);
            // JSON values are copied when read, so a change has to be put back level by level:
            // seats into the element, the element into the array, the array into the layout. Leave
            // one out and the edit is lost.
            elements[at.element] = element;
            at.layout->insert(QStringLiteral("elements"), elements);
            // The version is raised inside the reply expression. Anyone changing what is returned
            // must keep the bumpVersion call, or later edits made on the old version would no
            // longer be recognised as stale.
            return RpcResult::value(QJsonObject{{QStringLiteral("layout_version"), bumpVersion(*at.layout)}});
        });
    setProcedure(
        rest, d, QStringLiteral("orvo_console_update_element_end_seats"),
        {QStringLiteral("p_element_id"), QStringLiteral("p_layout_version"), QStringLiteral("p_end_seats")}, {},
        [](EventsStandIn &store, const RpcCall &call) {
            const LayoutAt at = layoutWithElement(store, param(call, "p_element_id"));
            if (auto refusal = refuseEdit(store, at, QStringLiteral("element")))
                return *refusal;
            if (auto refusal = refuseStale(at, call))
                return *refusal;
            QJsonArray elements = at.layout->value(QStringLiteral("elements")).toArray();
            QJsonObject element = elements[at.element].toObject();
            // The type is checked before the number, so any other element gets this answer
            // whatever count was sent.
            if (element.value(QStringLiteral("element_type")).toString() != QLatin1String("rect_table"))
                return invalid(QStringLiteral("only a rectangular table has end seats"));
            const qint64 endSeats = call.params.value(QStringLiteral("p_end_seats")).toInteger(-1);
            if (endSeats < 0 || endSeats > 2)
                return invalid(QStringLiteral("end seats are 0, 1 or 2"));
            // Starts from the metadata already stored, so its other entries survive. Only the
            // end_seats value changes; the seats array and the capacity stay as they are.
            QJsonObject metadata = element.value(QStringLiteral("metadata")).toObject();
            metadata.insert(QStringLiteral("end_seats"), endSeats);
            element.insert(QStringLiteral("metadata"), metadata);
            elements[at.element] = element;
            at.layout->insert(QStringLiteral("elements"), elements);
            return RpcResult::value(QJsonObject{{QStringLiteral("layout_version"), bumpVersion(*at.layout)}});
        });
}

// A new element's seats, labelled after it ("Table 4-1", "A-C-1").
QJsonArray newSeats(const QString &label, qint64 count)
{
    // A count of 0 gives an empty array, which is how an element without seats is created.
    QJsonArray seats;
    for (qint64 i = 0; i < count; ++i) {
        QJsonObject seat = newSeat(label, i);
        // The identifier starts out equal to the label, so the first seat of "A-C" has "A-C-1" in
        // both fields.
        seat.insert(QStringLiteral("seat_identifier"), seat.value(QStringLiteral("seat_label")));
        seats.append(seat);
    }
    return seats;
}

void installElementCreation(RestService &rest, const std::shared_ptr<EventsStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_console_create_element"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_layout_version"), QStringLiteral("p_element_type"),
                  QStringLiteral("p_label"), QStringLiteral("p_capacity")},
                 {QStringLiteral("p_position"), QStringLiteral("p_metadata")},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     const QString key = EventsStandIn::key(param(call, "p_event_id"));
                     // The contains test is needed because operator[] would add an empty layout
                     // for an event that has none. With a null pointer instead, refuseEdit answers
                     // not found and the store stays unchanged.
                     const LayoutAt at{key, store.layouts.contains(key) ? &store.layouts[key] : nullptr};
                     if (auto refusal = refuseEdit(store, at, QStringLiteral("seating layout")))
                         return *refusal;
                     if (auto refusal = refuseStale(at, call))
                         return *refusal;
                     const QString type = param(call, "p_element_type");
                     static const QStringList types{QStringLiteral("round_table"), QStringLiteral("rect_table"),
                                                    QStringLiteral("stage"),       QStringLiteral("runway_row"),
                                                    QStringLiteral("theater_row"), QStringLiteral("row")};
                     if (!types.contains(type))
                         return invalid(QStringLiteral("unknown element type"));
                     // Same rule as in update_element_capacity: whatever isn't a whole number
                     // becomes -1 and is refused, and 200 is the upper limit.
                     const qint64 capacity = call.params.value(QStringLiteral("p_capacity")).toInteger(-1);
                     if (capacity < 0 || capacity > 200)
                         return invalid(QStringLiteral("a capacity is between 0 and 200"));
                     QJsonArray elements = at.layout->value(QStringLiteral("elements")).toArray();
                     // Without a position a table goes to the next place of a loose grid.
                     const qsizetype n = elements.size();
                     const QJsonObject position = call.params.value(QStringLiteral("p_position")).toObject();
                     // Six places to a row, 220 apart. With 7 elements present, column 7 % 6 = 1
                     // gives x = 420 and row 7 / 6 = 1 gives y = 460. The two defaults are
                     // independent, so a position that has only x still takes its y from the grid.
                     const double x = position.value(QStringLiteral("x")).toDouble(200.0 + double(n % 6) * 220);
                     const double y = position.value(QStringLiteral("y")).toDouble(240.0 + double(n / 6) * 220);
                     const QString label = param(call, "p_label");
                     // The new number is one above the highest in use, not the count of tables.
                     // With tables 1, 2 and 3, deleting 2 makes the next one 4, while deleting 3
                     // makes the next one 3 again. Elements without a number read as 0 and don't
                     // affect the result.
                     qint64 tableNumber = 0;
                     for (const QJsonValue &e : elements)
                         tableNumber = std::max(tableNumber, e.toObject().value(QStringLiteral("table_number")).toInteger());
                     // True for "round_table" and "rect_table" alone among the accepted types.
                     // Rows and stages get a null table_number.
                     const bool table = type.endsWith(QStringLiteral("_table"));
                     const QString id = newId();
                     QJsonObject element{{QStringLiteral("id"), id},
                                         {QStringLiteral("element_type"), type},
                                         {QStringLiteral("label"), label},
                                         {QStringLiteral("capacity"), capacity},
                                         {QStringLiteral("position_x"), x},
                                         {QStringLiteral("position_y"), y},
                                         {QStringLiteral("rotation"), 0},
                                         {QStringLiteral("table_number"), table ? QJsonValue(tableNumber + 1) : QJsonValue()},
                                         {QStringLiteral("sort_order"), n},
                                         {QStringLiteral("seats"), newSeats(label, capacity)},
                                         {QStringLiteral("metadata"), call.params.value(QStringLiteral("p_metadata")).toObject()}};
                     if (type == QLatin1String("stage")) {
                         element.insert(QStringLiteral("width"), 200);
                         element.insert(QStringLiteral("height"), 60);
                     }
                     elements.append(element);
                     at.layout->insert(QStringLiteral("elements"), elements);
                     const qint64 version = bumpVersion(*at.layout);
                     return RpcResult::value(QJsonObject{{QStringLiteral("element_id"), id},
                                                         {QStringLiteral("layout_version"), version}});
                 });
    // Moves and turns carry the transform version they were made on.
    setProcedure(rest, d, QStringLiteral("orvo_console_update_element_transform"),
                 {QStringLiteral("p_element_id"), QStringLiteral("p_transform_version"), QStringLiteral("p_position_x"),
                  QStringLiteral("p_position_y"), QStringLiteral("p_rotation")},
                 {}, [](EventsStandIn &store, const RpcCall &call) {
                     const LayoutAt at = layoutWithElement(store, param(call, "p_element_id"));
                     if (auto refusal = refuseEdit(store, at, QStringLiteral("element")))
                         return *refusal;
                     // Checked against its own counter, so dragging a table doesn't make a
                     // structural edit stale, and a structural edit doesn't make a drag stale. A
                     // missing version becomes -1 and is refused like an old one.
                     if (call.params.value(QStringLiteral("p_transform_version")).toInteger(-1)
                         != at.layout->value(QStringLiteral("transform_version")).toInteger())
                         return RpcResult::failure(
                             RestFailure::withCode(QStringLiteral("PT409"), QStringLiteral("transform_version_conflict")));
                     QJsonArray elements = at.layout->value(QStringLiteral("elements")).toArray();
                     QJsonObject element = elements[at.element].toObject();
                     // Each field is read from the parameter of the same name with "p_" in front,
                     // such as p_rotation for rotation. All three are written on every call, so a
                     // caller that only turns an element must send its present position too.
                     for (const char *key : {"position_x", "position_y", "rotation"})
                         element.insert(QLatin1String(key),
                                        call.params.value(QStringLiteral("p_") + QLatin1String(key)).toDouble());
                     elements[at.element] = element;
                     at.layout->insert(QStringLiteral("elements"), elements);
                     // Raised here by hand, since bumpVersion counts layout_version, which must
                     // stay unchanged by a move.
                     const qint64 next = at.layout->value(QStringLiteral("transform_version")).toInteger() + 1;
                     at.layout->insert(QStringLiteral("transform_version"), next);
                     return RpcResult::value(QJsonObject{{QStringLiteral("transform_version"), next}});
                 });
}

void installSeatsAndPublishing(RestService &rest, const std::shared_ptr<EventsStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_console_unassign_seat"),
                 {QStringLiteral("p_layout_id"), QStringLiteral("p_seat_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     // Assigning, moving and unassigning seats neither check nor raise
                     // layout_version. The tests on the current assignments are what catch a
                     // conflict here.
                     const LayoutAt at = layoutById(store, param(call, "p_layout_id"));
                     if (auto refusal = refuseEdit(store, at, QStringLiteral("seating layout")))
                         return *refusal;
                     const QSet<QString> seat{EventsStandIn::key(param(call, "p_seat_id"))};
                     QJsonArray kept;
                     const QJsonArray all = at.layout->value(QStringLiteral("assignments")).toArray();
                     for (const QJsonValue &a : all) {
                         if (!assignedTo(a.toObject(), seat))
                             kept.append(a);
                     }
                     // Equal sizes mean no assignment was on that seat. The answer is then not
                     // found, and nothing is written back.
                     if (kept.size() == all.size())
                         return notFound(QStringLiteral("seat assignment"));
                     at.layout->insert(QStringLiteral("assignments"), kept);
                     return RpcResult::nothing();
                 });
    // Seats an unseated guest: a member guest by its guest id, a legacy guest
    // by its legacy guest id, a companion by its companion id.
    setProcedure(rest, d, QStringLiteral("orvo_console_assign_seat"),
                 {QStringLiteral("p_layout_id"), QStringLiteral("p_seat_id")},
                 {QStringLiteral("p_guest_id"), QStringLiteral("p_legacy_guest_id"),
                  QStringLiteral("p_legacy_companion_id")},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const LayoutAt at = layoutById(store, param(call, "p_layout_id"));
                     if (auto refusal = refuseEdit(store, at, QStringLiteral("seating layout")))
                         return *refusal;
                     const QString seatId = param(call, "p_seat_id");
                     bool seatExists = false;
                     // The seat must belong to an element of this very layout. The id of a seat in
                     // another event's layout is answered as not found.
                     for (const QJsonValue &e : at.layout->value(QStringLiteral("elements")).toArray())
                         seatExists = seatExists || seatIdsOf(e.toObject()).contains(EventsStandIn::key(seatId));
                     if (!seatExists)
                         return notFound(QStringLiteral("seat"));
                     QJsonArray assignments = at.layout->value(QStringLiteral("assignments")).toArray();
                     for (const QJsonValue &a : assignments) {
                         if (assignedTo(a.toObject(), {EventsStandIn::key(seatId)}))
                             return conflict(QStringLiteral("23505"), QStringLiteral("the seat is taken"));
                     }
                     // When more than one id is sent, the most specific decides: the companion's,
                     // then the legacy guest's, then the guest's. The others are ignored in the
                     // search below.
                     const QString companion = param(call, "p_legacy_companion_id");
                     const QString legacy = param(call, "p_legacy_guest_id");
                     const QString guest = param(call, "p_guest_id");
                     if (companion.isEmpty() && legacy.isEmpty() && guest.isEmpty())
                         return invalid(QStringLiteral("a guest to seat is required"));
                     std::optional<QJsonObject> entry;
                     // Searching the unassigned list rather than the guests applies its rules in
                     // one go: declined, erased and already seated guests aren't on it and so
                     // can't be given a seat.
                     for (const QJsonObject &u : unassignedOf(store, at.eventId)) {
                         const QString uCompanion = u.value(QStringLiteral("legacy_companion_id")).toString();
                         const QString uLegacy = u.value(QStringLiteral("legacy_guest_id")).toString();
                         // The isEmpty tests keep the kinds apart, as entries share ids. If legacy
                         // guest L1 is seated and companion C1 is not, C1's entry still carries L1
                         // as its legacy_guest_id, and a second request for L1 would seat C1
                         // without the test. Legacy entries fill guest_id as well, hence the test
                         // on uLegacy.
                         const bool match = !companion.isEmpty() ? sameId(uCompanion, companion)
                             : !legacy.isEmpty()                 ? uCompanion.isEmpty() && sameId(uLegacy, legacy)
                                                                 : uLegacy.isEmpty() && sameId(
                                                                       u.value(QStringLiteral("guest_id")).toString(), guest);
                         if (match) {
                             entry = u;
                             break;
                         }
                     }
                     // Not in the unseated list: unknown, declined or seated already.
                     if (!entry)
                         return conflict(QStringLiteral("23505"), QStringLiteral("the guest cannot take a seat"));
                     // A companion's seat row is known by the companion's own id.
                     const QString seatedId = companion.isEmpty() ? entry->value(QStringLiteral("guest_id")).toString()
                                                                  : companion;
                     // For a legacy companion, guest_id becomes the companion's own id while
                     // legacy_guest_id still names the host. The name, kind and VIP flag are
                     // copied as they stand now. The check-in can start as null because
                     // layoutAsRead looks it up on each read.
                     assignments.append(QJsonObject{
                         {QStringLiteral("id"), newId()},
                         {QStringLiteral("seat_id"), seatId},
                         {QStringLiteral("guest_id"), seatedId},
                         {QStringLiteral("legacy_guest_id"), entry->value(QStringLiteral("legacy_guest_id"))},
                         {QStringLiteral("legacy_companion_id"), entry->value(QStringLiteral("legacy_companion_id"))},
                         {QStringLiteral("assigned_by"), QJsonValue()},
                         {QStringLiteral("assigned_at"), now()},
                         {QStringLiteral("guest_name"), entry->value(QStringLiteral("display_name"))},
                         {QStringLiteral("guest_kind"), entry->value(QStringLiteral("guest_kind"))},
                         {QStringLiteral("member_id"), entry->value(QStringLiteral("member_id"))},
                         {QStringLiteral("is_vip"), entry->value(QStringLiteral("is_vip"))},
                         {QStringLiteral("checked_in_at"), QJsonValue()}});
                     at.layout->insert(QStringLiteral("assignments"), assignments);
                     return RpcResult::nothing();
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_move_seat"),
                 {QStringLiteral("p_layout_id"), QStringLiteral("p_guest_id"), QStringLiteral("p_new_seat_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const LayoutAt at = layoutById(store, param(call, "p_layout_id"));
                     if (auto refusal = refuseEdit(store, at, QStringLiteral("seating layout")))
                         return *refusal;
                     const QString target = EventsStandIn::key(param(call, "p_new_seat_id"));
                     bool seatExists = false;
                     for (const QJsonValue &e : at.layout->value(QStringLiteral("elements")).toArray())
                         seatExists = seatExists || seatIdsOf(e.toObject()).contains(target);
                     if (!seatExists)
                         return notFound(QStringLiteral("seat"));
                     QJsonArray assignments = at.layout->value(QStringLiteral("assignments")).toArray();
                     qsizetype moving = -1;
                     for (qsizetype i = 0; i < assignments.size(); ++i) {
                         const QJsonObject a = assignments[i].toObject();
                         // Applies to every assignment, the guest's own included, so a move to the
                         // seat the guest already holds is answered as taken. The loop runs to its
                         // end before anything is changed, so an occupied target is found wherever
                         // it stands in the array.
                         if (assignedTo(a, {target}))
                             return conflict(QStringLiteral("23505"), QStringLiteral("the seat is taken"));
                         const QString guest = param(call, "p_guest_id");
                         // A companion can be named by its own id whether the assignment holds
                         // that id in guest_id, as assign_seat stores it, or only in
                         // legacy_companion_id.
                         if (sameId(a.value(QStringLiteral("guest_id")).toString(), guest)
                             || sameId(a.value(QStringLiteral("legacy_companion_id")).toString(), guest))
                             moving = i;
                     }
                     if (moving < 0)
                         return notFound(QStringLiteral("seat assignment"));
                     // The existing assignment is altered rather than replaced, so its id and
                     // guest details are kept. Only the seat and the time of assignment are new.
                     QJsonObject moved = assignments[moving].toObject();
                     moved.insert(QStringLiteral("seat_id"), param(call, "p_new_seat_id"));
                     moved.insert(QStringLiteral("assigned_at"), now());
                     assignments[moving] = moved;
                     at.layout->insert(QStringLiteral("assignments"), assignments);
                     return RpcResult::nothing();
                 });
    // Lock, publish and unpublish name the event.
    struct EventEdit
    {
        const char *name;
        // Changes the layout in place. The handler that calls it has already settled the event and
        // found the layout, so an edit needs no checks of its own.
        std::function<void(QJsonObject &, const RpcCall &)> apply;
    };
    // These edits don't go through refuseEdit, so a locked layout can be unlocked again, and it
    // can be published or unpublished while locked. They leave both versions alone. Publishing
    // once more replaces the earlier published_at, and unpublishing sets it to null.
    const QList<EventEdit> edits{
        {"orvo_console_lock_layout",
         [](QJsonObject &layout, const RpcCall &call) {
             layout.insert(QStringLiteral("is_locked"), boolParam(call, "p_locked"));
         }},
        {"orvo_console_publish_seating",
         [](QJsonObject &layout, const RpcCall &) { layout.insert(QStringLiteral("published_at"), now()); }},
        {"orvo_console_unpublish_seating",
         [](QJsonObject &layout, const RpcCall &) { layout.insert(QStringLiteral("published_at"), QJsonValue()); }},
    };
    for (const EventEdit &edit : edits) {
        const QString name = QString::fromLatin1(edit.name);
        QStringList required{QStringLiteral("p_event_id")};
        // The lock procedure takes the wanted state as a parameter rather than toggling, so
        // repeating a call has no further effect.
        if (name == QLatin1String("orvo_console_lock_layout"))
            required.append(QStringLiteral("p_locked"));
        // The function is captured by value because edits is a local list: the handler runs after
        // this function has returned, when a reference to an entry would be dangling.
        setProcedure(rest, d, name, required, {}, [apply = edit.apply](EventsStandIn &store, const RpcCall &call) {
            const EventLookup found = eventOf(store, call, true);
            if (found.refusal)
                return *found.refusal;
            const QString key = EventsStandIn::key(param(call, "p_event_id"));
            // Tested first, since operator[] below would otherwise create an empty layout for the
            // event and mark it as locked or published.
            if (!store.layouts.contains(key))
                return notFound(QStringLiteral("seating layout"));
            apply(store.layouts[key], call);
            return RpcResult::nothing();
        });
    }
}

} // namespace events_standin_seating_detail

using namespace events_standin_seating_detail;

// The entry point for the seating procedures. The three parts register different names and share
// the one store passed in, so a layout created through one group is what the others read and edit.
void installSeatingProcedures(RestService &rest, const std::shared_ptr<EventsStandIn> &events)
{
    installReadsAndElements(rest, events);
    installElementCreation(rest, events);
    installSeatsAndPublishing(rest, events);
}

} // namespace orvo::localbackend::events_standin_detail
