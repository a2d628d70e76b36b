#include "localbackend/demo/DemoEvents.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/events/EventMediaStandIn.h"
#include "localbackend/events/EventsStandIn.h"
#include "localbackend/events/EventsStandInDetail.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/JsonParse.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTimeZone>
#include <QJsonArray>
#include <QJsonValue>

#include <functional>

namespace orvo::localbackend::demo {

// Reads one resource per kind, and a file that cannot be opened ends the process. The list keeps
// the order of the kinds, which decides the order in which people are collected and so who is
// later picked for the smaller events.
QList<DemoEventFixture> eventFixtures()
{
    static const char *const kinds[] = {"dinner", "reception", "party", "show",
                                        "meeting", "screening", "presentation", "other"};
    QList<DemoEventFixture> fixtures;
    for (const char *kind : kinds) {
        const QString name = QString::fromLatin1(kind);
        QFile file(QStringLiteral(":/localbackend/demo/fixtures/events/%1.json").arg(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("demo event fixture %s is missing from the resources", kind);
        const QJsonObject root = parseJson(file.readAll()).toObject();
        fixtures.append({name, root.value(QStringLiteral("event")).toObject(),
                         root.value(QStringLiteral("checkin_summary")).toObject(),
                         root.value(QStringLiteral("answers")).toObject()});
    }
    return fixtures;
}

// ---------------------------------------------------------------------------
// The demo workspace's events: the fixtures placed around today as a season
// (a show tonight with its door list, a seated dinner next week, upcoming
// screening, party and presentation, and past reception, briefing and a
// cancelled sale), plus a handful of smaller events made here, all served by
// the events stand-in so that every change the console makes sticks.
// ---------------------------------------------------------------------------

namespace demo_events_detail {

// Days from today at which each fixture's event starts.
qint64 plannedOffset(const QString &kind)
{
    // The sign of an offset also steers installEvents: above zero the check-ins are cleared, at
    // zero they are pulled behind the present, below zero they stay as recorded. A kind that is
    // absent here counts as 0 and so as today's.
    static const QHash<QString, qint64> offsets{{"show", 0},        {"dinner", 9},    {"screening", 23},
                                                {"party", 41},      {"presentation", 60}, {"meeting", -12},
                                                {"reception", -34}, {"other", -75}};
    return offsets.value(kind, 0);
}

// Every date-time text inside `value` moved by `days`, in its own form
// (with or without a fraction of a second).
QJsonValue shifted(const QJsonValue &value, qint64 days)
{
    // The letter T is a cheap first test. A plain date has none and stays where it is, while an
    // ordinary word with a T goes on to the parser and comes back unchanged when it does not
    // parse.
    if (value.isString()) {
        const QString text = value.toString();
        if (!text.contains(QLatin1Char('T')))
            return value;
        const std::optional<QDateTime> when = parseIsoDateTime(text);
        if (!when)
            return value;
        // The form is chosen from the text itself. Moved by 9 days, 2025-03-01T19:30:00Z becomes
        // 19:30 on 10 March without a fraction, and a text with a dot is written with
        // milliseconds.
        const IsoFraction fraction = text.contains(QLatin1Char('.')) ? IsoFraction::Milliseconds : IsoFraction::None;
        return formatIsoDateTime(when->addDays(days), fraction);
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(shifted(item, days));
        return out;
    }
    // Keys are copied as they are and only the values are moved, to any depth.
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            out.insert(it.key(), shifted(it.value(), days));
        return out;
    }
    // Numbers, booleans and null hold no time and pass through.
    return value;
}

// A missing or non-array value gives an empty list, so a fixture may leave out an answer. An item
// that is not an object becomes an empty one, which keeps the positions.
QList<QJsonObject> objects(const QJsonValue &value)
{
    QList<QJsonObject> out;
    for (const QJsonValue &item : value.toArray())
        out.append(item.toObject());
    return out;
}

// Nobody has come through the door of an event that has not happened yet.
void clearCheckIns(EventsStandIn &store, const QString &key)
{
    // The rows are taken by reference, so the edits land in the store. Indexing with an unknown
    // key adds an empty list for it.
    for (QJsonObject &guest : store.guests[key])
        guest.insert(QStringLiteral("out_checked_in_at"), QJsonValue());
    for (QJsonObject &guest : store.legacyGuests[key]) {
        guest.insert(QStringLiteral("is_checked_in"), false);
        guest.insert(QStringLiteral("checked_in_at"), QJsonValue());
        guest.insert(QStringLiteral("checkin_method"), QJsonValue());
        // Companions are values inside the guest's JSON, so changing them means building a new
        // array and putting it back. Their arrival time is removed, whereas the guest's own is set
        // to null.
        QJsonArray companions;
        for (const QJsonValue &c : guest.value(QStringLiteral("companions")).toArray()) {
            QJsonObject companion = c.toObject();
            companion.remove(QStringLiteral("checked_in_at"));
            companions.append(companion);
        }
        guest.insert(QStringLiteral("companions"), companions);
    }
}

// Tonight's door list was recorded at one hour of the evening; opened
// earlier in the day, its arrivals would lie ahead of now. They keep their
// order and spacing, the last one a minute before now.
void keepArrivalsPast(EventsStandIn &store, const QString &key, const QDateTime &now)
{
    // Every arrival time of the event: its guests', its legacy guests' and
    // their companions' (who come in with them).
    const auto eachTime = [&](const std::function<void(QJsonObject &, const QString &)> &visit) {
        // Runs the visitor over every row with the name of its time field. It serves twice, first
        // to find the latest arrival and then to move them all, so both passes cover the same
        // rows.
        for (QJsonObject &guest : store.guests[key])
            visit(guest, QStringLiteral("out_checked_in_at"));
        for (QJsonObject &guest : store.legacyGuests[key]) {
            visit(guest, QStringLiteral("checked_in_at"));
            QJsonArray companions = guest.value(QStringLiteral("companions")).toArray();
            for (qsizetype i = 0; i < companions.size(); ++i) {
                // This is a copy, so the visited companion has to be put back into the array, and
                // the array into the guest below, for a change to stick. The write-back also
                // happens on the searching pass, and gives a legacy guest without companions an
                // empty array.
                QJsonObject companion = companions.at(i).toObject();
                visit(companion, QStringLiteral("checked_in_at"));
                companions.replace(i, companion);
            }
            guest.insert(QStringLiteral("companions"), companions);
        }
    };
    const auto timeOf = [](const QJsonObject &row, const QString &field) {
        // A null or missing time means the person has not arrived. It is skipped in both passes,
        // so nobody gains an arrival here.
        const QJsonValue time = row.value(field);
        return time.isString() ? parseIsoDateTime(time.toString()) : std::nullopt;
    };
    std::optional<QDateTime> latest;
    eachTime([&](QJsonObject &row, const QString &field) {
        if (const std::optional<QDateTime> at = timeOf(row, field); at && (!latest || *at > *latest))
            latest = at;
    });
    // With no arrivals, or with the last one already behind the present, the recorded times stand.
    if (!latest || *latest < now)
        return;
    // The result is negative. With the last arrival at 21:00 and now at 18:00 it is -10800 - 60 =
    // -10860 seconds, which puts that arrival at 17:59 and one recorded at 20:30 at 17:29.
    const qint64 back = latest->secsTo(now) - 60;
    eachTime([&](QJsonObject &row, const QString &field) {
        const std::optional<QDateTime> at = timeOf(row, field);
        if (!at)
            return;
        const IsoFraction fraction
            = row.value(field).toString().contains(QLatin1Char('.')) ? IsoFraction::Milliseconds : IsoFraction::None;
        row.insert(field, formatIsoDateTime(at->addSecs(back), fraction));
    });
}

// The people of the fixtures' rosters become the workspace's members and
// legacy contacts, so that they can be added to other events.
void collectPeople(EventsStandIn &store, const QList<QJsonObject> &guests, const QList<QJsonObject> &legacy)
{
    // Only guests of the member kind with an id are taken. Someone on several rosters is added
    // once, with the details of the first roster that names them.
    for (const QJsonObject &guest : guests) {
        const QString memberId = guest.value(QStringLiteral("out_member_id")).toString();
        if (memberId.isEmpty() || guest.value(QStringLiteral("out_guest_kind")).toString() != QLatin1String("member")
            || store.member(memberId))
            continue;
        store.members.append({{QStringLiteral("member_id"), memberId},
                              {QStringLiteral("display_name"), guest.value(QStringLiteral("out_display_name"))},
                              {QStringLiteral("email"), guest.value(QStringLiteral("out_email"))},
                              {QStringLiteral("avatar_url"), guest.value(QStringLiteral("out_avatar_url"))},
                              {QStringLiteral("tenant_is_vip"), guest.value(QStringLiteral("out_tenant_is_vip")).toBool()}});
    }
    // A legacy guest is tied to a contact by legacy_contact_id, not by its own row id. One without
    // that link stays on its event's list but cannot be picked for others.
    for (const QJsonObject &guest : legacy) {
        const QString contactId = guest.value(QStringLiteral("legacy_contact_id")).toString();
        if (contactId.isEmpty() || store.contact(contactId))
            continue;
        QJsonObject contact{{QStringLiteral("id"), contactId}, {QStringLiteral("tenant_id"), procedure_kit::lowerUuid(tenantId())}};
        for (const char *key : {"display_name", "first_name", "last_name", "primary_email", "organization",
                                "avatar_url", "is_vip", "talent_type", "role_title", "directory_status"}) {
            // Absent and null fields are left out of the contact altogether, so a key that is
            // present holds a recorded value.
            const QJsonValue value = guest.value(QLatin1String(key));
            if (!value.isUndefined() && !value.isNull())
                contact.insert(QLatin1String(key), value);
        }
        store.contacts.append(contact);
    }
}

// One row of the table below. Its offset also decides two things besides the date: a negative one
// makes inviteSome record arrivals, and zero or more gives the event an invitation picture.
struct SmallEvent
{
    const char *title;
    const char *type;
    qint64 offset;   // days from today
    int hour;        // local start hour (UTC here)
    // Stored as written and not worked out from the offset, so the two have to be kept in
    // agreement by hand.
    const char *status;
    const char *venue;
    const char *city;
};

// The smaller events of the season, each with a few guests.
const QList<SmallEvent> &smallEvents()
{
    // The place in this list picks the guests and their answers in inviteSome, and the title
    // yields the event's id. Reordering therefore changes who is invited, and renaming gives the
    // event a new id.
    static const QList<SmallEvent> events{
        {"Atelier Breakfast", "meeting", -5, 9, "completed", "Atelier Nord", "Paris"},
        {"Winter Screening Night", "screening", -20, 20, "completed", "Cinema Lumen", "Paris"},
        {"Showroom Open Day", "reception", 16, 11, "active", "Showroom Quai 9", "Paris"},
        {"Lookbook Launch", "party", 30, 19, "planning", "Salt Mile Studio", "London"},
        {"Buyers' Preview", "presentation", 48, 10, "planning", "Casa Ocre", "Milan"},
        {"Press Lunch", "dinner", 3, 13, "active", "Maison Verre", "Paris"},
        {"Resort Runway Show", "show", -45, 20, "completed", "Halle Verte", "Paris"},
    };
    return events;
}

// Ids made from a name in this namespace come out the same on every start. Changing the value
// would change the ids of all the smaller events and of both groups, and two equal names would
// collide.
const QUuid kDemoEventsNamespace(QStringLiteral("c51f0b7e-2d4a-4e6f-9b8c-3a7d1e5f9024"));

QJsonObject smallEventRow(const SmallEvent &e, const QDate &today)
{
    const QString id = procedure_kit::lowerUuid(QUuid::createUuidV5(kDemoEventsNamespace, QString::fromUtf8(e.title)));
    // Press Lunch, with offset 3 and hour 13, starts at 13:00 UTC three days from now and ends at
    // 16:00, as each of these events runs three hours.
    const QDateTime start(today.addDays(e.offset), QTime(e.hour, 0), Qt::UTC);
    // Decides the capacity further down: 24 for these four types, 0 for the others.
    const bool seated = QStringList{"dinner", "show", "screening", "presentation"}.contains(QString::fromLatin1(e.type));
    QJsonObject row{{"id", id},
            {"tenant_id", procedure_kit::lowerUuid(tenantId())},
            {"title", QString::fromUtf8(e.title)},
            {"starts_at", formatIsoDateTime(start, IsoFraction::None)},
            {"ends_at", formatIsoDateTime(start.addSecs(3 * 3600), IsoFraction::None)},
            {"timezone", "Europe/Paris"},
            {"location", QStringLiteral("%1, %2").arg(QString::fromUtf8(e.venue), QString::fromUtf8(e.city))},
            {"venue_name", QString::fromUtf8(e.venue)},
            {"city", QString::fromUtf8(e.city)},
            {"event_type", QString::fromLatin1(e.type)},
            {"status", QString::fromLatin1(e.status)},
            {"description_short", QStringLiteral("%1 with the studio.").arg(QString::fromUtf8(e.title))},
            {"personal_note_enabled", false},
            {"about_this_event_enabled", false},
            {"guest_ground", "invite_only"},
            {"presented_as", ""},
            {"seated_capacity", seated ? 24 : 0},
            {"close_rsvp_at_capacity", false},
            {"collect_dietary_requirements", QString::fromLatin1(e.type) == QLatin1String("dinner")},
            {"collect_seating_preferences", false},
            {"enable_vip_alerts", true},
            {"invitation_media_kind", "image"},
            {"companions_enabled", true},
            {"companions_max", 1},
            {"companions_mode", "hybrid"},
            {"companions_max_vip", 2},
            {"reminder_mode", "t_minus_24h"},
            {"hide_hero_overlay", false},
            {"wallet_pass_enabled", false},
            {"archived_at", QJsonValue()},
            {"created_at", formatIsoDateTime(start.addDays(-30), IsoFraction::Milliseconds)},
            {"updated_at", formatIsoDateTime(start.addDays(-30), IsoFraction::Milliseconds)}};
    // The coming ones show a drawn invitation picture from the event media
    // bucket (putEventMedia), as the console's events card leads with them.
    if (e.offset >= 0)
        row.insert(QStringLiteral("invitation_media_path"), QStringLiteral("events/%1/invitation.png").arg(id));
    return row;
}

// A few of the workspace's people, picked by the event's place in the list,
// with answers that fit the event's date.
void inviteSome(EventsStandIn &store, const QJsonObject &event, int index, bool past)
{
    namespace detail = events_standin_detail;
    const QString eventId = event.value(QStringLiteral("id")).toString();
    // Rosters are filed under this normalised key, while the helpers that add guests are given the
    // plain event id.
    const QString key = EventsStandIn::key(eventId);
    static const char *const answers[] = {"accepted", "accepted", "declined", "pending", "accepted", "unavailable"};
    // Takes up to four neighbouring members, starting three further on for each event and wrapping
    // round. With 10 members, index 2 gives places 6 to 9 and index 3 gives 9, 0, 1 and 2. The
    // test for an empty list also keeps the remainder from dividing by zero.
    for (int i = 0; i < 4 && !store.members.isEmpty(); ++i) {
        const QJsonObject member = store.members[(index * 3 + i) % store.members.size()];
        const QString memberId = member.value(QStringLiteral("member_id")).toString();
        // With fewer than four members the wrapping comes back to someone just added, and this
        // check stops a second row for them.
        bool already = false;
        for (const QJsonObject &g : store.guests.value(key))
            already = already || detail::sameId(g.value(QStringLiteral("out_member_id")).toString(), memberId);
        if (already)
            continue;
        // The lines below take the last guest and the last invitation as the new ones, so they
        // rely on this call having appended to both lists.
        detail::addMemberGuest(store, eventId, member);
        // The answers start one place later for each event: index 0 gives accepted, accepted,
        // declined, pending, and index 1 gives accepted, declined, pending, accepted. The guest
        // row and the invitation must carry the same one.
        const QString status = QString::fromLatin1(answers[(index + i) % 6]);
        store.guests[key].last().insert(QStringLiteral("out_rsvp_status"), status);
        store.invitations[key].last().insert(QStringLiteral("rsvp_status"), status);
        // Those who accepted a past event are shown as arrived exactly at its start. Nobody else
        // gets an arrival time.
        if (past && status == QLatin1String("accepted"))
            store.guests[key].last().insert(QStringLiteral("out_checked_in_at"), event.value(QStringLiteral("starts_at")));
    }
    // The same scheme for two contacts per event, moving on by two, with the answers shifted one
    // place from the members'. Index 2 starts at contact 4 with pending, followed by accepted.
    for (int i = 0; i < 2 && !store.contacts.isEmpty(); ++i) {
        const QJsonObject contact = store.contacts[(index * 2 + i) % store.contacts.size()];
        bool already = false;
        for (const QJsonObject &g : store.legacyGuests.value(key))
            already = already || detail::sameId(g.value(QStringLiteral("legacy_contact_id")).toString(),
                                                contact.value(QStringLiteral("id")).toString());
        if (already)
            continue;
        detail::addLegacyContactGuest(store, eventId, contact, std::nullopt);
        store.legacyGuests[key].last().insert(QStringLiteral("rsvp_status"),
                                              QString::fromLatin1(answers[(index + i + 1) % 6]));
    }
}

// A 4:5 picture for an event's hero: a diagonal wash between two colours
// picked by the seed, with a pale disc, as PNG bytes.
QByteArray drawnHeroPicture(quint32 seed)
{
    constexpr int width = 240;
    constexpr int height = 300;
    // Each channel is a base plus a remainder, which bounds it: red here runs from 20 to 79. The
    // largest value in either colour is 150 + 99 = 249, so the casts to a byte lose nothing.
    const quint8 from[] = {static_cast<quint8>(20 + seed % 60), static_cast<quint8>(30 + (seed / 3) % 50),
                            static_cast<quint8>(60 + (seed / 11) % 80)};
    const quint8 to[] = {static_cast<quint8>(150 + (seed / 5) % 100), static_cast<quint8>(70 + (seed / 13) % 90),
                          static_cast<quint8>(30 + (seed / 17) % 60)};
    // The centre lies between 60 and 179 across and between 80 and 179 down, so a disc of radius
    // 42 stays wholly inside the 240 by 300 picture.
    const int discX = 60 + int(seed % 120);
    const int discY = 80 + int((seed / 7) % 100);
    return demo_directory_detail::pngImage(width, height, [&](int x, int y, quint8 *rgb) {
        // The average of the two positions, each scaled to 0 to 255, so the colour changes along
        // the diagonal: 0 at the top left corner, 127 in the middle and 253 at the bottom right.
        const int mix = (x * 255 / width + y * 255 / height) / 2;
        const int dx = x - discX, dy = y - discY;
        const bool disc = dx * dx + dy * dy < 42 * 42;
        for (int c = 0; c < 3; ++c) {
            // A weighted mean of the two colours. Inside the disc one part of it is mixed with
            // three parts of 235, so a wash of 100 becomes 201 and the gradient still shows
            // through faintly.
            const int wash = (from[c] * (255 - mix) + to[c] * mix) / 255;
            rgb[c] = static_cast<quint8>(disc ? (wash + 3 * 235) / 4 : wash);
        }
    });
}

QByteArray heroPicture(quint32 seed)
{
    // The key holds the seed, the only input of the drawing. Anything else that came to affect the
    // picture would have to join the key.
    return demo_directory_detail::drawnOnce(QStringLiteral("hero-%1").arg(seed),
                                            [seed] { return drawnHeroPicture(seed); });
}

QByteArray demoMediaFile(const QString &name)
{
    // The prefix keeps these keys apart from those of the drawn pictures, since file names here
    // may begin with "hero-" too. A missing file ends the process, as a missing fixture does.
    return demo_directory_detail::drawnOnce(QStringLiteral("media-") + name, [name] {
        QFile file(QStringLiteral(":/localbackend/demo/fixtures/media/") + name);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("demo media %s is missing from the resources", qPrintable(name));
        return file.readAll();
    });
}

// The files every demo event names, in the event media bucket, so its hero,
// video poster and save-the-date show: a short looping clip for a video hero
// (with its first frame as the poster), drawn pictures for the rest.
void putEventMedia(LocalBackend &backend, const QList<QJsonObject> &events)
{
    // Without a storage service the events are still served, just with no files behind their
    // paths.
    auto *storage = backend.service<StorageService>();
    if (!storage)
        return;
    const QString bucket = QString::fromLatin1(EventMediaStandIn::kMediaBucket);
    // Events name different sets of files, and a field that is absent or empty arrives here as an
    // empty path and stores nothing.
    auto put = [&](const QString &path, const QByteArray &bytes, const char *type) {
        if (!path.isEmpty())
            storage->putObject(bucket, path, bytes, type);
    };
    for (const QJsonObject &event : events) {
        const QString media = event.value(QStringLiteral("invitation_media_path")).toString();
        // The extension alone decides between the clip and a drawn picture. The drawn one is
        // seeded from the path, so equal paths give equal pictures during a run.
        if (media.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive))
            put(media, demoMediaFile(QStringLiteral("hero-loop.mp4")), "video/mp4");
        else
            put(media, heroPicture(quint32(qHash(media))), "image/png");
        put(event.value(QStringLiteral("invitation_media_poster_path")).toString(),
            demoMediaFile(QStringLiteral("hero-loop-poster.jpg")), "image/jpeg");
        const QString hero = event.value(QStringLiteral("hero_image_path")).toString();
        put(hero, heroPicture(quint32(qHash(hero))), "image/png");
        const QString stdHero = event.value(QStringLiteral("std_hero_image_path")).toString();
        put(stdHero, heroPicture(quint32(qHash(stdHero))), "image/png");
    }
}

} // namespace demo_events_detail

namespace {
// Does not keep the store alive. It follows the latest call of installEvents and runs out once the
// last owner lets go of that store.
std::weak_ptr<EventsStandIn> g_demoEvents;
} // namespace

std::shared_ptr<EventsStandIn> demoEventsStandIn()
{
    // Gives null before the first install and after the store is gone, so callers have to allow
    // for that.
    return g_demoEvents.lock();
}

void installEvents(LocalBackend &backend)
{
    using namespace demo_events_detail;
    auto store = std::make_shared<EventsStandIn>(tenantId());
    // Set before anything else because installEventMail, called on both paths below, links the
    // mail to the events through demoEventsStandIn.
    g_demoEvents = store;
    if (auto *rest = backend.service<RestService>();
        rest && procedure_kit::hasKeptArea(*rest, QString::fromLatin1(EventsStandIn::kKeptAreaName))) {
        // A restart on a kept state: the events, their mail and their media
        // are what clients left there.
        EventsStandIn::install(backend, store);
        installEventMail(backend, {});
        publishDemoGuestExtras(backend, *store);
        return;
    }
    // The clock is read once, so that all events are placed against the same moment even if
    // midnight passes during the seeding.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate today = now.date();
    QHash<QString, QJsonObject> recorded;
    for (const DemoEventFixture &fixture : eventFixtures()) {
        // The parsed value is used directly, so every fixture's event must carry a starts_at that
        // parses.
        const QDateTime start = *parseIsoDateTime(fixture.event.value(QStringLiteral("starts_at")).toString());
        // "Today" is the day where the event takes place: an event of today
        // stays today's until midnight in its own zone, not in UTC's.
        const QTimeZone zone(fixture.event.value(QStringLiteral("timezone")).toString().toUtf8());
        // At 23:30 UTC on 10 May it is already 01:30 on the 11th in Paris, so tonight's show is
        // placed on the 11th. A zone that Qt does not know falls back to the UTC date.
        const QDate localToday = zone.isValid() ? now.toTimeZone(zone).date() : today;
        // A dinner recorded for 1 March and loaded on 10 May belongs 9 days on, on 19 May, so
        // everything in it moves by 79 days. Whole days keep the times of day and the gaps between
        // them.
        const qint64 days = start.date().daysTo(localToday.addDays(plannedOffset(fixture.kind)));
        const QJsonObject event = shifted(fixture.event, days).toObject();
        // Moved by the same number of days as the event, or the answers, arrivals and invitations
        // would no longer fit its date.
        const QJsonObject answers = shifted(fixture.answers, days).toObject();
        const QString key = EventsStandIn::key(event.value(QStringLiteral("id")).toString());
        store->events.append(event);
        store->guests.insert(key, objects(answers.value(QStringLiteral("orvo_console_get_event_guests"))));
        store->invitations.insert(key, objects(answers.value(QStringLiteral("orvo_console_get_event_invitations"))));
        store->legacyGuests.insert(key, objects(answers.value(QStringLiteral("orvo_tovel_get_event_legacy_guests"))));
        store->shares.insert(key, objects(answers.value(QStringLiteral("orvo_tovel_list_guest_list_shares"))));
        const QJsonValue layout = answers.value(QStringLiteral("orvo_console_get_seating_layout"));
        // An event without a recorded layout gets no entry at all, rather than an empty one.
        if (layout.isObject())
            store->layouts.insert(key, layout.toObject());
        if (fixture.kind == QLatin1String("dinner"))
            extendDemoDinnerSeating(*store, key);
        // Tokens are filed by legacy guest and not by event, with the id put through the same key
        // function.
        for (const QJsonObject &row : objects(answers.value(QStringLiteral("orvo_tovel_get_legacy_invitation_status"))))
            store->inviteTokens.insert(EventsStandIn::key(row.value(QStringLiteral("legacy_guest_id")).toString()),
                                       row.value(QStringLiteral("invite_token")).toString());
        if (plannedOffset(fixture.kind) > 0)
            clearCheckIns(*store, key);
        else if (plannedOffset(fixture.kind) == 0)
            keepCheckInsPast(*store, key, now);
        // Has to happen for all the fixtures before the smaller events are made, as inviteSome
        // picks from the members and contacts gathered here.
        collectPeople(*store, store->guests.value(key), store->legacyGuests.value(key));
        recorded.insert(key, answers);
    }
    for (qsizetype i = 0; i < smallEvents().size(); ++i) {
        const SmallEvent &small = smallEvents()[i];
        const QJsonObject event = smallEventRow(small, today);
        store->events.append(event);
        inviteSome(*store, event, int(i), small.offset < 0);
    }
    // A few contacts keep a second address, so an invitation can go to the
    // one the operator picks when adding them to a guest list.
    for (qsizetype i = 0; i < store->contacts.size() && i < 9; i += 3) {
        // A reference, so that the insert below changes the stored contact. The loop visits places
        // 0, 3 and 6, hence three contacts at most.
        QJsonObject &contact = store->contacts[i];
        const QString primary = contact.value(QStringLiteral("primary_email")).toString();
        if (primary.isEmpty())
            continue;
        // Keeps what stands before the @ of the primary address, so the second one is recognisably
        // the same person's.
        const QString personal = primary.section(QLatin1Char('@'), 0, 0) + QStringLiteral("@personal.orvo-tovel.test");
        contact.insert(QStringLiteral("emails"),
                       QJsonArray{QJsonObject{{"label", "Work"}, {"email", primary}},
                                  QJsonObject{{"label", "Personal"}, {"email", personal}}});
    }
    // Two groups to add in one step: the press and the front row.
    QJsonArray press;
    // Every second contact: with five of them, places 0, 2 and 4. The name is copied into the
    // group beside the id.
    for (qsizetype i = 0; i < store->contacts.size(); i += 2)
        press.append(QJsonObject{{QStringLiteral("legacy_contact_id"), store->contacts[i].value(QStringLiteral("id"))},
                                 {QStringLiteral("display_name"), store->contacts[i].value(QStringLiteral("display_name"))}});
    QJsonArray frontRow;
    for (const QJsonObject &member : store->members) {
        // Uses the flag that collectPeople stored as a plain boolean, so a member whose roster had
        // no such field is left out.
        if (member.value(QStringLiteral("tenant_is_vip")).toBool())
            frontRow.append(QJsonObject{{QStringLiteral("member_id"), member.value(QStringLiteral("member_id"))},
                                        {QStringLiteral("display_name"), member.value(QStringLiteral("display_name"))}});
    }
    store->groups = {
        {{"group_id", procedure_kit::lowerUuid(QUuid::createUuidV5(kDemoEventsNamespace, QStringLiteral("group:press")))},
         {"tenant_id", procedure_kit::lowerUuid(tenantId())},
         {"name", "Editors and writers"},
         {"description", "Editors and writers we invite to every show."},
         {"members", press}},
        {{"group_id", procedure_kit::lowerUuid(QUuid::createUuidV5(kDemoEventsNamespace, QStringLiteral("group:front-row")))},
         {"tenant_id", procedure_kit::lowerUuid(tenantId())},
         {"name", "Front row"},
         {"members", frontRow}},
    };
    // With the demo's Directory the groups, members and contacts live there,
    // as every one made on the console does.
    if (auto *rest = backend.service<RestService>(); rest && rest->groupHome()) {
        // The exchange empties the store's list and walks the old one, so a group is held in one
        // place only. It must come after the groups are built.
        for (const QJsonObject &group : std::exchange(store->groups, {}))
            rest->groupHome()->add(tenantId(), group);
    }
    if (auto *rest = backend.service<RestService>(); rest && rest->peopleHome()) {
        // The fixtures' portraits name a host the demo does not serve; in the
        // Directory those people show their initials rather than an address
        // that never loads.
        const auto servedPortrait = [&backend](QJsonObject person) {
            // Compares hosts only, so a portrait on the backend's own address is kept whatever its
            // path. The person is passed by value, and the change is made to that copy.
            if (QUrl(person.value(QStringLiteral("avatar_url")).toString()).host() != backend.baseUrl().host())
                person.remove(QStringLiteral("avatar_url"));
            return person;
        };
        // From here on the store's own lists of members and contacts are empty, so anything that
        // picks people from them has to run earlier.
        for (const QJsonObject &member : std::exchange(store->members, {}))
            rest->peopleHome()->addMember(tenantId(), servedPortrait(member));
        for (const QJsonObject &contact : std::exchange(store->contacts, {}))
            rest->peopleHome()->addContact(tenantId(), servedPortrait(contact));
    }
    // Installed only now, with the seeding and the moves to the Directory done, so that the
    // backend gets a finished store.
    EventsStandIn::install(backend, store);
    // Invitation delivery, reminders and the save-the-date, live from the recorded answers.
    installEventMail(backend, recorded);
    publishDemoGuestExtras(backend, *store);
    putEventMedia(backend, store->events);
}

// The way in for code outside the detail namespace. The second argument must already be a key as
// EventsStandIn::key makes it, since a raw id in another form would find no roster and leave empty
// lists behind.
void keepCheckInsPast(EventsStandIn &store, const QString &eventKey, const QDateTime &now)
{
    demo_events_detail::keepArrivalsPast(store, eventKey, now);
}

} // namespace orvo::localbackend::demo
