// The demo workspace's Directory: synthetic members, legacy contacts, groups
// and invites made here from small word lists (no downloaded data), with
// portraits drawn locally as small PNG images. The same seed gives the same
// Directory on every start.
#include "localbackend/demo/DemoAreas.h"

#include "localbackend/Crc32.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"
#include "platform/json/IsoDateTime.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QStringList>
#include <QtEndian>

#include <array>
#include <functional>
#include <mutex>
#include <random>

namespace orvo::localbackend::demo {

namespace demo_directory_detail {

// Generates a whole Directory from word lists and one seeded random generator, and draws its
// portraits as PNG bytes in memory. installDirectory first looks for a kept state and, finding
// none, builds connections, then legacy contacts, then groups that pick from both, then invites,
// and lets other areas add to the result before it is installed. Ids are hashed from positions and
// dates count from a fixed day, so neither depends on the clock. The random draws form one
// sequence: adding, removing or moving a draw changes what comes after it.
const QStringList kFirstNames{
    "Ada", "Bruno", "Camille", "Dario", "Elif", "Farah", "Gianni", "Hana", "Ines", "Jonas", "Kaia", "Lior",
    "Mira", "Nico", "Oona", "Pablo", "Quinn", "Rosa", "Sami", "Tove", "Ugo", "Vera", "Wren", "Xavi", "Yara",
    "Zeno", "Amara", "Basil", "Cleo", "Dante", "Esme", "Felix", "Greta", "Hugo", "Isla", "Jules", "Kenji",
    "Lena", "Marlo", "Nadia"};
// A draw is taken modulo the list's length, so adding or removing an entry changes which names
// come out, while the draws for other fields stay the same.
const QStringList kLastNames{
    "Arden", "Bellini", "Castell", "Dorsey", "Eklund", "Ferro", "Galloway", "Holm", "Ilves", "Jansen", "Kaur",
    "Lindqvist", "Moreau", "Navarro", "Okafor", "Petrov", "Quaresma", "Rossi", "Santos", "Tanaka", "Ueda",
    "Varga", "Wexler", "Xu", "Yilmaz", "Zorzi", "Abara", "Brandt", "Coelho", "Duval"};
// City and country are kept as a pair so that one draw yields both and they always agree.
const auto kCities = std::to_array<std::pair<const char *, const char *>>({
    {"Paris", "France"}, {"Milan", "Italy"}, {"London", "United Kingdom"}, {"New York", "United States"},
    {"Tokyo", "Japan"}, {"Berlin", "Germany"}, {"Copenhagen", "Denmark"}, {"Lagos", "Nigeria"},
    {"Seoul", "South Korea"}, {"Los Angeles", "United States"}, {"Madrid", "Spain"}, {"Stockholm", "Sweden"},
    {"Lisbon", "Portugal"}, {"Mexico City", "Mexico"}, {"Antwerp", "Belgium"}, {"Sydney", "Australia"}});
// Parallel to kTalentTypes: one drawn index reads both, so the lists must keep the same length and
// order. Index 4, for example, is "Art Director" here and art_director there.
const QStringList kRoles{"Model", "Photographer", "Stylist", "Designer", "Art Director", "Editor", "Producer",
                         "Hair & Make-up Artist", "Set Designer", "Writer", "Buyer", "Publicist"};
const QStringList kTalentTypes{"model", "photographer", "stylist", "designer", "art_director", "editor",
                               "producer", "hmu_artist", "set_designer", "writer", "buyer", "publicist"};
const QStringList kOrganizations{"Atelier Nord", "Studio Lumen", "Maison Verre", "Field Notes Magazine",
                                 "Kettle & Loom", "Halvard Agency", "Quiet Room Press", "Orbit Casting",
                                 "Salt Mile", "Paper Harbour", "Northlight Models", "Casa Ocre"};
// One group is made for each name, and its id comes from its position, so new names belong at the
// end if the ids of the others are to stay.
const QStringList kGroupNames{"Fashion week guests", "Spring shoot crew", "Press list", "Buyers", "Stylists we love",
                              "Showroom friends", "Milan contacts", "Tokyo trip", "Casting shortlist",
                              "Dinner seating A", "Photographers", "Archive interviews"};
// The codes serve as keys with the value true in a member's details, but as plain array entries in
// a contact's dietary record.
const QStringList kDiets{"vegetarian", "vegan", "gluten_free", "nut_allergy", "no_pork", "halal", "kosher",
                         "dairy_free"};

// Goes into every id stableId makes, also for the areas that call it from other files. A new value
// would change them all and break links from a kept state.
const QUuid kNamespace(QStringLiteral("a4c0e7d2-5b1f-4e8a-9c3d-2f6b8e1a7d90"));

// A version 5 UUID is a hash of namespace and text, so the same text gives the same id in every
// run with nothing stored. Callers put the kind in the text, as member-3 and legacy-3, to keep
// kinds apart.
QUuid stableId(const QString &what)
{
    return QUuid::createUuidV5(kNamespace, what);
}

QString timeText(const QDateTime &when)
{
    return formatIsoDateTime(when, IsoFraction::Milliseconds);
}

// --- a small PNG writer: one filled disc on a soft background ---
void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), length.data());
    const QByteArray typed = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(typed), crc.data());
    png += length + typed + crc;
}

// Asks the callback for each pixel, row by row, and packs the result as an RGB image. The callback
// must set all three bytes, because the same buffer is used again for the next pixel.
QByteArray pngImage(int width, int height, const std::function<void(int x, int y, quint8 *rgb)> &pixel)
{
    QByteArray raw;
    // Each row is three bytes per pixel and one filter byte: a 64 by 64 picture takes (64 * 3 + 1)
    // * 64 = 12352 bytes before compression.
    raw.reserve((width * 3 + 1) * height);
    quint8 rgb[3];
    for (int y = 0; y < height; ++y) {
        raw.append('\0'); // no filter
        for (int x = 0; x < width; ++x) {
            pixel(x, y, rgb);
            raw.append(reinterpret_cast<const char *>(rgb), 3);
        }
    }
    // Thirteen bytes: width, height, depth, colour type, then compression, filter and interlace
    // methods, which stay at their only or plain value, 0.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1A\n");
    // PNG requires IHDR first and IEND last, with the pixel data between them.
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", qCompress(raw).mid(4)); // a zlib stream without Qt's length prefix
    appendChunk(png, "IEND", QByteArray());
    return png;
}

// Keeps finished pictures by key for the life of the process, so a second backend in it need not
// draw them again. The key must name everything the picture depends on, or a caller would get
// another one's picture.
QByteArray drawnOnce(const QString &key, const std::function<QByteArray()> &draw)
{
    static std::mutex guard;
    static QHash<QString, QByteArray> drawn;
    {
        // The lock is held for the lookup and again for the insert, but not while drawing, so a
        // slow picture does not hold up other threads. Two threads may thus draw the same key at
        // once; the later insert replaces an equal picture.
        const std::lock_guard<std::mutex> lock(guard);
        const auto found = drawn.constFind(key);
        if (found != drawn.cend())
            return *found;
    }
    QByteArray picture = draw();
    const std::lock_guard<std::mutex> lock(guard);
    drawn.insert(key, picture);
    return picture;
}

// Draws a head and shoulders in a dark shade of a colour taken from the seed, on a pale shade of
// the same colour.
QByteArray drawnPortrait(quint32 seed)
{
    constexpr int size = 64;
    // The remainders keep the channels within 90 to 229, 80 to 229 and 100 to 229, so they fit a
    // byte. Dividing the seed by 7 and 49 lets the channels vary separately.
    const quint8 hue[] = {static_cast<quint8>(90 + seed % 140), static_cast<quint8>(80 + (seed / 7) % 150),
                           static_cast<quint8>(100 + (seed / 49) % 130)};
    return pngImage(size, size, [&hue](int x, int y, quint8 *rgb) {
        // Coordinates are measured from the point (32, 28). The head is a circle of radius 13
        // around (32, 16); the shoulders are a circle of radius 26 around (32, 54), cut off above
        // row 37, which leaves a gap as the neck.
        const int dx = x - size / 2, dy = y - size / 2 + 4;
        const bool head = dx * dx + (dy + 12) * (dy + 12) < 13 * 13;
        const bool shoulders = dy > 8 && dx * dx + (dy - 26) * (dy - 26) < 26 * 26;
        // For seed 0 the colour is 90, 80, 100: the figure gets 45, 40, 50 and the background 220,
        // 222, 219. With these ranges neither result can leave a byte.
        for (int c = 0; c < 3; ++c)
            rgb[c] = static_cast<quint8>(head || shoulders ? hue[c] / 2 : 235 - hue[c] / 6);
    });
}

// The key holds the seed, the only thing the picture depends on.
QByteArray portrait(quint32 seed)
{
    return drawnOnce(QStringLiteral("portrait-%1").arg(seed), [seed] { return drawnPortrait(seed); });
}

// The C++ standard fixes the numbers std::mt19937 gives for a seed, but not those of its
// distributions, so plain remainders keep the demo equal across standard libraries. Every pick or
// chance uses up exactly one number.
struct Generator
{
    std::mt19937 random{20261217};
    // Gives 0 to count - 1, so count must be above zero: a draw of 29 with 12 entries gives 5.
    int pick(int count) { return static_cast<int>(random() % static_cast<quint32>(count)); }
    // True for rolls below percent: chance(8) holds for the rolls 0 to 7 out of 100.
    bool chance(int percent) { return pick(100) < percent; }
};

} // namespace demo_directory_detail

// Builds the Directory for about the given number of people and returns it shared, so that other
// installers can read the same object. With a kept state it returns early, before the generator,
// the pictures or the additions of other areas.
std::shared_ptr<DirectoryStandIn> installDirectory(LocalBackend &backend, int contacts)
{
    using namespace demo_directory_detail;
    auto directory = std::make_shared<DirectoryStandIn>(tenantId());
    directory->pageSize = 1000;
    if (auto *rest = backend.service<RestService>();
        rest && procedure_kit::hasKeptArea(*rest, QString::fromLatin1(DirectoryStandIn::kKeptAreaName))) {
        // A restart on a kept state: the Directory is what clients left there.
        DirectoryStandIn::install(backend, directory);
        return directory;
    }
    Generator gen;
    const QString tenantText = procedure_kit::lowerUuid(tenantId());
    // A fixed day instead of the clock: all the dates below are offsets from it, so they do not
    // move between starts.
    const QDateTime base(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    // Two fifths are connections and the rest legacy contacts: 100 gives 40 and 60. At least one
    // of each is made, even for 0, because the groups below pick from both lists and pick cannot
    // take an empty one.
    const int connectionCount = qMax(1, contacts * 2 / 5);
    const int legacyCount = qMax(1, contacts - connectionCount);
    constexpr int kPortraits = 80;

    // Without a StorageService the pictures and avatar_url are left out. Nothing else changes,
    // since the picture branches draw no random numbers.
    auto *storage = backend.service<StorageService>();
    const QString portraitBucket = QStringLiteral("orvo-demo-portraits");
    const QString photoBucket = QStringLiteral("orvo-tenant-logos");
    if (storage) {
        storage->createBucket(portraitBucket, true);
        storage->createBucket(photoBucket);
    }

    // Kept in order so that a legacy contact can be linked to the member at its own position.
    QStringList memberIds;
    for (int n = 0; n < connectionCount; ++n) {
        const QString first = kFirstNames[gen.pick(kFirstNames.size())];
        const QString last = kLastNames[gen.pick(kLastNames.size())];
        const auto &[city, country] = kCities[static_cast<size_t>(gen.pick(int(kCities.size())))];
        const int role = gen.pick(kRoles.size());
        // Made from the position and not from the name, so the id stays when the word lists
        // change.
        const QString memberId = procedure_kit::lowerUuid(stableId(QStringLiteral("member-%1").arg(n)));
        memberIds.append(memberId);
        // One roll splits the statuses 70, 20 and 10 in a hundred: 69 is still confirmed, 70 is
        // direct and 90 is pending.
        const int statusRoll = gen.pick(100);
        const QString status = statusRoll < 70 ? QStringLiteral("confirmed")
                             : statusRoll < 90 ? QStringLiteral("direct")
                                               : QStringLiteral("pending");
        // Values in braces are evaluated from left to right, so the order of the chance calls here
        // is part of the random sequence. The one for pending_active_upgrade is made for confirmed
        // members only. The request date is always 20 days before the connection date.
        QJsonObject row{{QStringLiteral("connection_id"), procedure_kit::lowerUuid(stableId(QStringLiteral("connection-%1").arg(n)))},
                        {QStringLiteral("member_id"), memberId},
                        {QStringLiteral("tenant_id"), tenantText},
                        {QStringLiteral("display_name"), first + u' ' + last},
                        {QStringLiteral("primary_city"), QString::fromLatin1(city)},
                        {QStringLiteral("is_vip"), gen.chance(8)},
                        {QStringLiteral("relationship_status"), status},
                        {QStringLiteral("requested_at"), timeText(base.addDays(-400 + n % 365))},
                        {QStringLiteral("connected_since"), timeText(base.addDays(-380 + n % 365))},
                        {QStringLiteral("tenant_is_vip"), gen.chance(10)},
                        {QStringLiteral("pending_active_upgrade"), status == QLatin1String("confirmed") && gen.chance(5)},
                        {QStringLiteral("role_title"), kRoles[role]}};
        // Multiplying by an odd number modulo 2^32 gives different positions different seeds,
        // spread widely, so neighbours in the list do not look alike.
        if (storage && n < kPortraits) {
            const QString path = QStringLiteral("members/%1.png").arg(memberId.toLower());
            storage->putObject(portraitBucket, path, portrait(quint32(n * 2654435761u)), "image/png");
            // Members carry a full address of the picture; legacy contacts, further down, carry
            // only the path inside their bucket.
            row.insert(QStringLiteral("avatar_url"),
                       backend.url(QStringLiteral("/storage/v1/object/public/") + portraitBucket + u'/' + path).toString());
        }
        // A quarter of the members are in some city at present. It is drawn apart from the home
        // city and may turn out the same.
        if (gen.chance(25)) {
            const auto &[now, nowCountry] = kCities[static_cast<size_t>(gen.pick(int(kCities.size())))];
            Q_UNUSED(nowCountry);
            directory->presence.append(QJsonObject{{QStringLiteral("id"), memberId},
                                                   {QStringLiteral("tenant_id"), tenantText},
                                                   {QStringLiteral("city"), QString::fromLatin1(now)}});
        }
        directory->connections.append(row);

        // The detail starts as a copy of the finished list row, so name, status and avatar agree
        // in both. Three fields of the list are then taken out.
        QJsonObject detail = row;
        detail.remove(QStringLiteral("tenant_id"));
        detail.remove(QStringLiteral("requested_at"));
        detail.remove(QStringLiteral("is_vip"));
        detail.insert(QStringLiteral("social_consent"), gen.chance(60));
        // Names can repeat, so the position goes into the address to keep it unique.
        detail.insert(QStringLiteral("preferred_email"),
                      QStringLiteral("%1.%2.%3@members.%4").arg(first.toLower(), last.toLower()).arg(n).arg(QLatin1String(kDomain)));
        if (gen.chance(30)) {
            QJsonObject diet{{kDiets[gen.pick(kDiets.size())], true}};
            detail.insert(QStringLiteral("dietary_preferences"), diet);
        }
        // Shared profile details, fixed by position so the rest of the demo stays as it is.
        if (n % 3 == 0) {
            detail.insert(QStringLiteral("instagram_handle"), first.toLower() + u'.' + last.toLower());
            detail.insert(QStringLiteral("presence_city"), QString::fromLatin1(city));
            detail.insert(QStringLiteral("seating_preference"), QStringLiteral("Near an aisle"));
        }
        directory->memberDetails.insert(memberId, detail);
        // The first twenty members share four past events by n % 4: member 5 was at event-1,
        // "Studio evening 2", 60 days before the base date. The texts depend only on n % 4, so
        // guests of one event agree on its id, title and date.
        if (n < 20) {
            directory->eventHistory.insert(memberId, QJsonArray{QJsonObject{
                {QStringLiteral("event_id"), procedure_kit::lowerUuid(stableId(QStringLiteral("event-%1").arg(n % 4)))},
                {QStringLiteral("event_title"), QStringLiteral("Studio evening %1").arg(n % 4 + 1)},
                {QStringLiteral("event_starts_at"), timeText(base.addDays(-30 * (n % 4 + 1)))},
                {QStringLiteral("event_status"), QStringLiteral("completed")},
                {QStringLiteral("rsvp_status"), QStringLiteral("accepted")},
                {QStringLiteral("outcome"), gen.chance(70) ? QStringLiteral("attended") : QStringLiteral("no_show")}}});
        }
    }

    QStringList legacyIds;
    for (int n = 0; n < legacyCount; ++n) {
        const QString first = kFirstNames[gen.pick(kFirstNames.size())];
        const QString last = kLastNames[gen.pick(kLastNames.size())];
        const auto &[city, country] = kCities[static_cast<size_t>(gen.pick(int(kCities.size())))];
        const int role = gen.pick(kRoles.size());
        // The legacy prefix keeps this id apart from the member at the same position.
        const QString id = procedure_kit::lowerUuid(stableId(QStringLiteral("legacy-%1").arg(n)));
        legacyIds.append(id);
        // One role index fills both role_title and talent_type, so they match. The phone's last
        // part runs from 1000 to 9999 and always has four digits. As with members, the order of
        // the draws inside the braces counts.
        QJsonObject contact{{QStringLiteral("id"), id},
                            {QStringLiteral("tenant_id"), tenantText},
                            {QStringLiteral("first_name"), first},
                            {QStringLiteral("last_name"), last},
                            {QStringLiteral("display_name"), first + u' ' + last},
                            {QStringLiteral("primary_email"),
                             QStringLiteral("%1.%2.%3@contacts.%4").arg(first.toLower(), last.toLower()).arg(n).arg(QLatin1String(kDomain))},
                            {QStringLiteral("phone"), QStringLiteral("+00 555 %1").arg(1000 + n % 9000)},
                            {QStringLiteral("organization"), kOrganizations[gen.pick(kOrganizations.size())]},
                            {QStringLiteral("role_title"), kRoles[role]},
                            {QStringLiteral("talent_type"), kTalentTypes[role]},
                            {QStringLiteral("city"), QString::fromLatin1(city)},
                            {QStringLiteral("country"), QString::fromLatin1(country)},
                            {QStringLiteral("source"), n % 3 == 0 ? QStringLiteral("csv_import") : QStringLiteral("manual")},
                            {QStringLiteral("is_vip"), gen.chance(7)},
                            {QStringLiteral("created_by_name"), QString::fromLatin1(kOperatorName)},
                            {QStringLiteral("created_at"), timeText(base.addDays(-(n % 700)))},
                            {QStringLiteral("updated_at"), timeText(base.addDays(-(n % 90)))}};
        if (gen.chance(30))
            contact.insert(QStringLiteral("instagram_handle"), (first + last).toLower());
        // Only archived contacts have this key; the invitation step below tests for its presence,
        // not its value.
        if (gen.chance(2))
            contact.insert(QStringLiteral("archived_at"), timeText(base.addDays(-(n % 60))));
        // The position is tested first, so contacts past the last member use no draw. Contact n
        // can only be linked to member n, so no member is linked twice.
        if (n < memberIds.size() && gen.chance(6))
            contact.insert(QStringLiteral("orvo_member_id"), memberIds[n]);
        // Half as many pictures as for members: the first 40 contacts. The added 17 keeps contact
        // 0 from having the same seed as member 0.
        if (storage && n < kPortraits / 2) {
            const QString path = QStringLiteral("tenants/%1/contacts/%2.png")
                                     .arg(tenantId().toString(QUuid::WithoutBraces), id.toLower());
            storage->putObject(photoBucket, path, portrait(quint32(n * 40503u + 17)), "image/png");
            contact.insert(QStringLiteral("avatar_url"), path);
        }
        directory->legacy.append(contact);
        if (n % 9 == 0) {
            // A share of the contacts has dietary preferences on file; some
            // are linked members who keep their own.
            const bool linked = contact.contains(QStringLiteral("orvo_member_id"));
            // Contact 9 gets entry 1, vegan, and also entry 4, no_pork, as 9 / 9 % 3 is 1; contact
            // 18 gets gluten_free alone. The second code is three places on in a list of eight, so
            // it never repeats the first.
            QJsonArray codes{kDiets[(n / 9) % kDiets.size()]};
            if ((n / 9) % 3 == 1)
                codes.append(kDiets[(n / 9 + 3) % kDiets.size()]);
            // Every 27th contact has a record that says none, with no selections, so both the
            // empty and the filled case occur. The member's side is filled only for a linked
            // contact; otherwise it is marked omitted and left empty.
            QJsonObject diet{{QStringLiteral("out_source"), linked ? QStringLiteral("member") : QStringLiteral("contact")},
                             {QStringLiteral("out_contact_state"), n % 27 == 0 ? QStringLiteral("none") : QStringLiteral("recorded")},
                             {QStringLiteral("out_contact_selections"), n % 27 == 0 ? QJsonArray() : codes},
                             {QStringLiteral("out_contact_updated_at"), timeText(base.addDays(-(n % 40)))},
                             {QStringLiteral("out_member_access"), linked ? QStringLiteral("recorded") : QStringLiteral("omitted")},
                             {QStringLiteral("out_member_selections"), linked ? QJsonArray{QStringLiteral("vegan")} : QJsonArray()}};
            // A note goes only with recorded preferences, and to every second of these positions:
            // contact 18 has one, contact 9 has none.
            if (n % 27 != 0 && (n / 9) % 2 == 0)
                diet.insert(QStringLiteral("out_contact_note"), QStringLiteral("Please seat away from the kitchen doors."));
            directory->dietary.insert(id, diet);
        }
    }

    for (int g = 0; g < kGroupNames.size(); ++g) {
        const QString groupId = procedure_kit::lowerUuid(stableId(QStringLiteral("group-%1").arg(g)));
        QList<QJsonObject> entries;
        // Ids of people already in this group. One set serves members and contacts, since their
        // ids never coincide.
        QSet<QString> seen;
        // From 4 to 23 attempts, not a promised size: a person drawn twice is skipped, so the
        // group can end up smaller.
        const int size = 4 + gen.pick(20);
        for (int e = 0; e < size; ++e) {
            const bool member = gen.chance(50);
            const QList<QJsonObject> &pool = member ? directory->connections : directory->legacy;
            // Refers to the entry inside the Directory's own list, which must not grow while the
            // reference is in use; this loop leaves both lists alone.
            const QJsonObject &person = pool[gen.pick(int(pool.size()))];
            const QString key = person.value(member ? QStringLiteral("member_id") : QStringLiteral("id")).toString();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            QJsonObject entry{{QStringLiteral("display_name"), person.value(QStringLiteral("display_name"))},
                              {QStringLiteral("added_at"), timeText(base.addDays(-e))},
                              {QStringLiteral("member_type"), member ? QStringLiteral("member") : QStringLiteral("legacy")}};
            // The key the id goes under depends on the kind, in step with member_type.
            entry.insert(member ? QStringLiteral("member_id") : QStringLiteral("legacy_contact_id"), key);
            if (member) {
                entry.insert(QStringLiteral("relationship_status"), person.value(QStringLiteral("relationship_status")));
                entry.insert(QStringLiteral("primary_city"), person.value(QStringLiteral("primary_city")));
            } else {
                // Contacts store their city as city, so it is renamed here and group entries have
                // primary_city for both kinds.
                entry.insert(QStringLiteral("primary_city"), person.value(QStringLiteral("city")));
            }
            entries.append(entry);
        }
        directory->groupMembers.insert(groupId, entries);
        // member_count is taken from the list actually built, so it agrees with groupMembers even
        // after duplicates were skipped.
        directory->groups.append(QJsonObject{{QStringLiteral("group_id"), groupId},
                                             {QStringLiteral("tenant_id"), tenantText},
                                             {QStringLiteral("name"), kGroupNames[g]},
                                             {QStringLiteral("member_count"), entries.size()},
                                             {QStringLiteral("created_at"), timeText(base.addDays(-200 + g))},
                                             {QStringLiteral("updated_at"), timeText(base.addDays(-g * 3))}});
    }

    static const QStringList inviteStates{"pending", "sent", "claimed", "revoked", "expired", "failed"};
    for (int n = 0; n < 40; ++n) {
        const QString first = kFirstNames[gen.pick(kFirstNames.size())];
        const QString last = kLastNames[gen.pick(kLastNames.size())];
        // The states take turns by position, so forty invites show the first four states seven
        // times and the last two six times. is_expired follows the state and not the dates.
        const QString state = inviteStates[n % inviteStates.size()];
        QJsonObject invite{{QStringLiteral("invite_id"), procedure_kit::lowerUuid(stableId(QStringLiteral("invite-%1").arg(n)))},
                           {QStringLiteral("tenant_id"), tenantText},
                           {QStringLiteral("email"),
                            QStringLiteral("%1.%2@invited.%3").arg(first.toLower(), last.toLower(), QLatin1String(kDomain))},
                           {QStringLiteral("full_name"), first + u' ' + last},
                           {QStringLiteral("created_at"), timeText(base.addDays(-n))},
                           {QStringLiteral("expires_at"), timeText(base.addDays(14 - n))},
                           {QStringLiteral("delivery_status"), state},
                           {QStringLiteral("is_expired"), state == QLatin1String("expired")}};
        // Claimed one day after it was made: invite 2 dates from two days before the base date and
        // was claimed one day before it. Revoked invites follow the same rule.
        if (state == QLatin1String("claimed")) {
            invite.insert(QStringLiteral("claimed_at"), timeText(base.addDays(-n + 1)));
            invite.insert(QStringLiteral("claimed_member_name"), first + u' ' + last);
        }
        if (state == QLatin1String("revoked"))
            invite.insert(QStringLiteral("revoked_at"), timeText(base.addDays(-n + 1)));
        directory->invites.append(invite);
    }

    // A few of the workspace's own contacts have a membership invitation in
    // each state, and one has a network member under the same address, so
    // their pages show the invitation panel and the member match. Picked by
    // position, without drawing from the generator, so the rest stays as it is.
    {
        static const char *const kContactInvites[] = {"sent", "failed", "pending", "revoked"};
        int invited = 0;
        bool matched = false;
        // Stops as soon as four contacts are invited and one is matched, or when the contacts run
        // out, so a small Directory may show fewer states.
        for (int n = 0; n < directory->legacy.size() && (invited < 4 || !matched); ++n) {
            const QJsonObject &contact = directory->legacy[n];
            // A linked contact already has its member and an archived one is put away, so neither
            // is suited to show an invitation or a match.
            if (contact.contains(QStringLiteral("orvo_member_id")) || contact.contains(QStringLiteral("archived_at")))
                continue;
            const QString email = contact.value(QStringLiteral("primary_email")).toString();
            if (invited < 4) {
                const QString state = QString::fromLatin1(kContactInvites[invited]);
                // The address is the contact's own, which ties the invite to that contact. Dates
                // move back with the count and always leave 14 days: the first was made 3 days
                // before the base date and runs until 11 days after it.
                QJsonObject invite{{QStringLiteral("invite_id"), procedure_kit::lowerUuid(stableId(QStringLiteral("contact-invite-%1").arg(n)))},
                                   {QStringLiteral("tenant_id"), tenantText},
                                   {QStringLiteral("email"), email},
                                   {QStringLiteral("full_name"), contact.value(QStringLiteral("display_name"))},
                                   {QStringLiteral("created_at"), timeText(base.addDays(-3 - invited))},
                                   {QStringLiteral("expires_at"), timeText(base.addDays(11 - invited))},
                                   {QStringLiteral("delivery_status"), state},
                                   {QStringLiteral("is_expired"), false}};
                if (state != QLatin1String("pending"))
                    invite.insert(QStringLiteral("delivered_at"), timeText(base.addDays(-3 - invited)));
                if (state == QLatin1String("revoked"))
                    invite.insert(QStringLiteral("revoked_at"), timeText(base.addDays(-1)));
                directory->invites.append(invite);
                ++invited;
                // An invited contact is never the matched one too: the match falls to the fifth
                // suitable contact.
                continue;
            }
            const QString memberId = procedure_kit::lowerUuid(stableId(QStringLiteral("network-match-%1").arg(n)));
            // Added to the member details only and not to the connections, so this person is in
            // the network without being connected to the workspace. The shared address is what
            // makes the match.
            directory->memberDetails.insert(
                memberId, QJsonObject{{QStringLiteral("member_id"), memberId},
                                      {QStringLiteral("display_name"), contact.value(QStringLiteral("display_name"))},
                                      {QStringLiteral("preferred_email"), email},
                                      {QStringLiteral("pending_active_upgrade"), false},
                                      {QStringLiteral("tenant_is_vip"), false},
                                      {QStringLiteral("social_consent"), false}});
            matched = true;
        }
    }

    // These get the Directory once its people, groups and invites are complete, and it is
    // installed after them so that their additions are in it. A start from a kept state does not
    // come here.
    installDiscovery(backend, *directory);
    installRepresentations(*directory);
    addEditorialDeskMembers(backend, *directory);
    noteDirectoryPeopleForRelationships(*directory);
    DirectoryStandIn::install(backend, directory);
    return directory;
}

} // namespace orvo::localbackend::demo
