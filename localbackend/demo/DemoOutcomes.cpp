// The demo workspace's outcomes, over the past events of its season: every
// past event's audience (its guests with made-up handles), the latest one
// with evidence (a photo in the evidence bucket, a link and a guest's note)
// and an active capture job that has run once, and a review queue across
// the past events with decided and pending candidates, some with stored
// thumbnails. Seeded once: a state folder keeps what the console changed.
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/events/EventsStandIn.h"
#include "localbackend/outcomes/OutcomesStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/storage/StorageService.h"
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend::demo {

namespace demo_outcomes_detail {

using demo_directory_detail::pngImage;
using demo_directory_detail::stableId;

// The id is built from the given name behind an "outcomes:" prefix, so a record is told apart by
// its name alone. Give each new seeded record a name of its own, such as "review:3", or two
// records end up with one id.
QString idFor(const QString &what)
{
    return stableId(QStringLiteral("outcomes:") + what).toString(QUuid::WithoutBraces).toLower();
}

// A missing key, a null and a value that is not a string all come back as an empty string, so
// callers test for emptiness instead of for the key.
QString text(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

QString isoAt(const QDateTime &instant)
{
    return formatIsoDateTime(instant, IsoFraction::None);
}

// The past events, latest first: started before now, neither cancelled nor archived.
QList<QJsonObject> pastEvents(const EventsStandIn &events)
{
    // Read once, so that all events are judged against the same instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QJsonObject> past;
    for (const QJsonObject &event : events.events) {
        const std::optional<QDateTime> start = parseIsoDateTime(text(event, "starts_at"));
        // A start that is missing or cannot be parsed drops the event here, which is why the
        // seeding below dereferences the parsed start without a test. The archive test wants an
        // explicit null: a row with no archived_at key gives an undefined value, which does not
        // count as null, and is left out as well.
        if (!start || *start >= now || text(event, "status") == QLatin1String("cancelled")
            || !event.value(QStringLiteral("archived_at")).isNull())
            continue;
        past.append(event);
    }
    // The order is that of the texts, which follows time as long as the rows write starts_at in
    // one ISO form with one offset.
    std::sort(past.begin(), past.end(),
              [](const QJsonObject &a, const QJsonObject &b) { return text(a, "starts_at") > text(b, "starts_at"); });
    return past;
}

// Keeps ASCII letters and digits in lower case and turns a run of spaces into one dot; everything
// else is dropped. "Zoë Anne-Lee" becomes "zo.annelee". The result is cut at 30 characters, and a
// name without ASCII letters or digits leaves no usable handle.
QString handleFor(const QString &name)
{
    QString handle;
    for (const QChar c : name.toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            handle.append(c);
        else if (c == QLatin1Char(' ') && !handle.endsWith(QLatin1Char('.')))
            handle.append(QLatin1Char('.'));
    }
    return handle.left(30);
}

// Joins the member roster and the legacy roster into one list, members first. The counter n runs
// on across both and skips companions, so it equals the entry's place in the result and decides
// which handles and follower counts a guest gets. The same roster in the same order therefore
// gives the same handles.
QList<QJsonObject> audienceOf(EventsStandIn &events, const QString &eventKey)
{
    QList<QJsonObject> audience;
    int n = 0;
    for (const QJsonObject &guest : events.guests.value(eventKey)) {
        if (text(guest, "out_guest_kind") == QLatin1String("companion"))
            continue;
        const QString name = text(guest, "out_display_name");
        // For is_checked_in both tests are needed: a roster row without out_checked_in_at yields
        // an undefined value, which is not null and would otherwise pass for a check-in.
        QJsonObject entry{{"guest_id", text(guest, "out_id")},
                          {"member_id", guest.value(QStringLiteral("out_member_id"))},
                          {"guest_type", "member"},
                          {"display_name", name},
                          {"is_checked_in", !guest.value(QStringLiteral("out_checked_in_at")).isNull()
                                                && guest.contains(QStringLiteral("out_checked_in_at"))}};
        // Most guests have a handle; a few are found on TikTok or YouTube too.
        if (n % 4 != 3) {
            // The two moduli overlap on purpose of variety: entry 0 has both handles, with 1200
            // and 800 followers, entry 3 has only TikTok, with 800 + 211 * 3 = 1433, and entry 7
            // has neither.
            entry.insert(QStringLiteral("instagram_handle"), QLatin1Char('@') + handleFor(name));
            entry.insert(QStringLiteral("instagram_followers"), 1200 + 733 * n);
            entry.insert(QStringLiteral("audience_snapshot_at"), isoAt(QDateTime::currentDateTimeUtc().addDays(-3)));
        }
        if (n % 3 == 0) {
            entry.insert(QStringLiteral("tiktok_handle"), handleFor(name));
            entry.insert(QStringLiteral("tiktok_followers"), 800 + 211 * n);
        }
        audience.append(entry);
        ++n;
    }
    for (const QJsonObject &guest : events.legacyGuests.value(eventKey)) {
        const QString name = text(guest, "display_name");
        // Legacy entries carry legacy_contact_id where members carry member_id; the review queue
        // below picks the kind of recipient by which of the two is filled.
        QJsonObject entry{{"guest_id", text(guest, "id")},
                          {"legacy_contact_id", text(guest, "legacy_contact_id")},
                          {"guest_type", "legacy"},
                          {"display_name", name},
                          {"is_checked_in", guest.value(QStringLiteral("is_checked_in")).toBool()}};
        // Here the handle is a full profile address, while member entries hold "@name", so readers
        // of instagram_handle meet both forms.
        if (n % 2 == 0)
            entry.insert(QStringLiteral("instagram_handle"),
                         QStringLiteral("https://www.instagram.com/") + handleFor(name) + QLatin1Char('/'));
        audience.append(entry);
        ++n;
    }
    return audience;
}

// Draws a 64 by 64 gradient whose red level starts at 53 * seed, wrapped to a byte: seed 7 gives
// 371 - 256 = 115. Red may wrap again across the width, green runs from 90 to 153 and blue from
// 200 down to 169. The seeds used below each start at a different red, so the pictures can be told
// apart.
QByteArray thumbnail(int seed)
{
    const quint8 hue = quint8(53 * seed);
    return pngImage(64, 64, [hue](int x, int y, quint8 *rgb) {
        rgb[0] = quint8(hue + x);
        rgb[1] = quint8(90 + y);
        rgb[2] = quint8(200 - x / 2);
    });
}

// Fills the area in a fixed order: audiences first, because the note, the job's recipient count
// and the queue read them back, then evidence, the job and the queue. The storage pointer may be
// null; the rows are still written then, but no image is stored.
void seedOutcomes(OutcomesStandIn &s, EventsStandIn &events, StorageService *storage)
{
    const QList<QJsonObject> past = pastEvents(events);
    // Everything below hangs on a latest event, and first() needs a list that is not empty.
    if (past.isEmpty())
        return;
    for (const QJsonObject &event : past) {
        // Rosters and audiences are looked up by this key, not by the raw id. Later lookups pass a
        // lower-case id through the same function, so they rely on it giving one key for either
        // case.
        const QString key = EventsStandIn::key(text(event, "id"));
        s.audience.insert(key, audienceOf(events, key));
    }
    const QJsonObject &latest = past.first();
    const QString eventId = text(latest, "id").toLower();
    const QList<QJsonObject> audience = s.audience.value(EventsStandIn::key(eventId));
    // The evidence and job dates are offsets from this start, so they keep their distance from the
    // event whatever day the demo is seeded.
    const QDateTime start = *parseIsoDateTime(text(latest, "starts_at"));
    const QString added = isoAt(start.addDays(1));

    // Evidence: a photo in the bucket, a press link and a guest's note.
    const QString photoPath = QStringLiteral("events/") + eventId.toUpper() + QLatin1Char('/')
        + QString(idFor(QStringLiteral("photo"))).toUpper() + QStringLiteral("_front-row.png");
    // The evidence row below must carry exactly this path, as it is the row's only link to the
    // stored picture.
    if (storage)
        storage->putObject(QString::fromLatin1(OutcomesStandIn::kEvidenceBucket), photoPath, thumbnail(7), "image/png");
    s.evidence.append(QJsonObject{{"id", idFor(QStringLiteral("evidence:photo"))},
                                  {"event_id", eventId},
                                  {"evidence_type", "image"},
                                  {"title", "Front row at the opening"},
                                  {"storage_path", photoPath},
                                  {"mime_type", "image/png"},
                                  {"created_at", added},
                                  {"updated_at", added}});
    s.evidence.append(QJsonObject{{"id", idFor(QStringLiteral("evidence:link"))},
                                  {"event_id", eventId},
                                  {"evidence_type", "link"},
                                  {"title", "Review in the weekend paper"},
                                  {"source_url", "https://press.example.com/reviews/opening-night"},
                                  {"created_at", added},
                                  {"updated_at", added}});
    // The note needs someone to have written it, so an event without guests gets only the photo
    // and the link.
    if (!audience.isEmpty()) {
        const QJsonObject &guest = audience.first();
        QJsonObject note{{"id", idFor(QStringLiteral("evidence:note"))},
                         {"event_id", eventId},
                         {"evidence_type", "note"},
                         {"title", "Thank-you note"},
                         {"note", "Loved the evening & the music."},
                         {"guest_name", guest.value(QStringLiteral("display_name"))},
                         {"created_at", added},
                         {"updated_at", added}};
        // The guest's id goes under one of two keys, never both, depending on which roster the
        // guest came from.
        note.insert(text(guest, "guest_type") == QLatin1String("legacy") ? QStringLiteral("legacy_guest_id")
                                                                          : QStringLiteral("guest_id"),
                    text(guest, "guest_id"));
        s.evidence.append(note);
    }

    // An active job over the week around the event, run once.
    const QString jobId = idFor(QStringLiteral("job:latest"));
    // The figures have to agree with each other: 6 matched, 1 skipped as a duplicate and 2 without
    // a match make the 9 fetched, and the 3 inferred are not added to that sum. The recipient
    // count is the size of the audience seeded above, and the run at two days after the start lies
    // inside the capture window.
    QJsonObject job{{"id", jobId},
                    {"trigger_type", "event"},
                    {"trigger_id", eventId},
                    {"status", "active"},
                    {"capture_start_at", isoAt(start.addDays(-1))},
                    {"capture_end_at", isoAt(start.addDays(6))},
                    {"recipient_scope_kind", "event_attendees"},
                    {"recipient_count", audience.size()},
                    {"parameters", QJsonObject{{"stories_enabled", false}}},
                    {"capture_keywords", QJsonObject{{"hashtags", QJsonArray{"orvonights"}},
                                                     {"mentions", QJsonArray{"orvo.studio"}},
                                                     {"keywords", QJsonArray{"opening"}}}},
                    {"created_at", isoAt(start.addDays(-2))},
                    {"updated_at", isoAt(start.addDays(2))},
                    {"provider_run_id", "sim-demo0001"},
                    {"last_run_at", isoAt(start.addDays(2))},
                    {"last_run_status", "succeeded"},
                    {"last_run_simulated", true},
                    {"last_run_fetched_count", 9},
                    {"last_run_matched_count", 6},
                    {"last_run_inferred_count", 3},
                    {"last_run_dedup_skipped_count", 1},
                    {"last_run_no_match_count", 2}};
    s.jobs.append(job);

    // The queue: candidates of the latest event and of earlier ones.
    const QStringList platforms{"instagram", "tiktok", "instagram", "youtube", "web", "instagram"};
    // Statuses and titles are read by the same index, so both lists need the same length, ten now;
    // a status without a title would run past the end of the titles. The platforms wrap around and
    // may be fewer.
    const QStringList statuses{"pending", "pending", "approved", "pending", "held", "approved",
                               "rejected", "pending", "approved", "pending"};
    const QStringList titles{"Arrival on the terrace", "Dance floor reel", "Toast at the long table",
                             "Backstage with the band", "Review round-up", "Front row story",
                             "Blurry crowd shot", "Cocktail hour", "Venue geotag story", "Closing set"};
    for (int i = 0; i < statuses.size(); ++i) {
        // The first six candidates belong to the latest event and the rest are spread by
        // remainder. With four past events, candidates 6 to 9 fall on events 2, 3, 0 and 1, so the
        // latest can come up again. That is why the job id below is set by comparing event ids,
        // not by the index.
        const QJsonObject &event = past.at(i < 6 ? 0 : (i % past.size()));
        const QString onEvent = text(event, "id").toLower();
        const QList<QJsonObject> guests = s.audience.value(EventsStandIn::key(onEvent));
        // Guests are reused in turn when there are fewer of them than candidates. With no guests
        // the object is empty, so the recipient's name is left out and no recipient reference is
        // added.
        const QJsonObject guest = guests.isEmpty() ? QJsonObject() : guests.at(i % guests.size());
        // True for candidates 1, 4 and 7.
        const bool inferred = i % 3 == 1;
        const QDateTime captured = parseIsoDateTime(text(event, "starts_at"))->addSecs(3600 * (i + 1));
        QJsonObject item{{"id", idFor(QStringLiteral("review:%1").arg(i))},
                         {"capture_job_id", onEvent == eventId ? QJsonValue(jobId) : QJsonValue()},
                         {"trigger_type", "event"},
                         {"trigger_id", onEvent},
                         {"recipient_name", guest.value(QStringLiteral("display_name"))},
                         {"match_type", inferred ? "ai_inferred_match" : "explicit_match"},
                         {"source_type", "social_post"},
                         {"source_platform", platforms.at(i % platforms.size())},
                         {"source_url", QStringLiteral("https://social.example.com/p/%1").arg(1000 + i)},
                         {"title", titles.at(i)},
                         {"caption_excerpt", "What a night \u2014 thank you!"},
                         {"author_handle", text(guest, "instagram_handle")},
                         {"media_type", i % 2 ? "video" : "image"},
                         {"media_surface", i % 2 ? "reel" : "feed_post"},
                         {"like_count", 40 + 17 * i},
                         {"comment_count", 3 + i},
                         {"captured_at", isoAt(captured)},
                         {"review_status", statuses.at(i)},
                         {"created_at", isoAt(captured)},
                         {"updated_at", isoAt(captured)}};
        // A member id wins over a legacy contact id, and a guest with neither gets no reference at
        // all. The type and the id are set together so that one never stands without the other.
        if (!text(guest, "member_id").isEmpty()) {
            item.insert(QStringLiteral("recipient_ref_type"), QStringLiteral("member"));
            item.insert(QStringLiteral("recipient_ref_id"), text(guest, "member_id"));
        } else if (!text(guest, "legacy_contact_id").isEmpty()) {
            item.insert(QStringLiteral("recipient_ref_type"), QStringLiteral("legacy_contact"));
            item.insert(QStringLiteral("recipient_ref_id"), text(guest, "legacy_contact_id"));
        }
        if (inferred) {
            // Gives 0.65, 0.8 and 0.95 for the three inferred candidates. Extending the list as
            // far as index 10 would take this past 1.
            item.insert(QStringLiteral("inference_confidence"), 0.6 + 0.05 * i);
            item.insert(QStringLiteral("inference_cues"), QJsonArray{"venue geotag", "event hashtag"});
            item.insert(QStringLiteral("confidence_note"), "Tagged the venue during the event");
        }
        // The path is put on the item only when a picture was stored, so candidates without one
        // simply lack the key. It is built from the item's id, which must already be set.
        if (i % 2 == 0 && storage) {
            const QString path = QStringLiteral("captures/") + text(item, "id") + QStringLiteral(".png");
            storage->putObject(QString::fromLatin1(OutcomesStandIn::kThumbnailBucket), path, thumbnail(i), "image/png");
            item.insert(QStringLiteral("thumbnail_storage_path"), path);
        }
        // Held and rejected candidates also count as reviewed and get a date, but only approved
        // ones go on to produce evidence.
        if (statuses.at(i) != QLatin1String("pending")) {
            item.insert(QStringLiteral("reviewed_at"), isoAt(captured.addDays(1)));
            if (statuses.at(i) == QLatin1String("approved")) {
                // One id ties the pair together: the candidate names the evidence row it became,
                // and that row is added under the same id with the candidate's title and address.
                const QString evidenceId = idFor(QStringLiteral("evidence:approved:%1").arg(i));
                item.insert(QStringLiteral("approved_evidence_id"), evidenceId);
                s.evidence.append(QJsonObject{{"id", evidenceId},
                                              {"event_id", onEvent},
                                              {"evidence_type", "link"},
                                              {"title", titles.at(i)},
                                              {"source_url", item.value(QStringLiteral("source_url"))},
                                              {"guest_name", item.value(QStringLiteral("recipient_name"))},
                                              {"created_at", isoAt(captured.addDays(1))},
                                              {"updated_at", isoAt(captured.addDays(1))}});
            }
        }
        // Comes last because the list takes a copy; a field set on the item after this would not
        // reach the queue.
        s.reviewItems.append(item);
    }
}

} // namespace demo_outcomes_detail

void installOutcomes(LocalBackend &backend)
{
    using namespace demo_outcomes_detail;
    const std::shared_ptr<EventsStandIn> events = demoEventsStandIn();
    auto area = std::make_shared<OutcomesStandIn>(tenantId());
    auto *rest = backend.service<RestService>();
    // Asked before the install, so that the answer speaks of the state found at start. With no
    // REST service nothing counts as kept and the demo is seeded.
    const bool kept = rest && procedure_kit::hasKeptArea(*rest, QString::fromLatin1(OutcomesStandIn::kKeptAreaName));
    OutcomesStandIn::install(backend, area, events);
    if (!kept && events)
        seedOutcomes(*area, *events, backend.service<StorageService>());
}

} // namespace orvo::localbackend::demo
