// The demo's member network: people of other workspaces across cities and
// talent types, made here from small word lists with drawn portraits, plus a
// few of the workspace's own connections (whose status the search shows from
// the connection). Some carry a declined or disconnected status with a
// cooldown, some "cooldown" itself; the same seed gives the same network.
#include "localbackend/demo/DemoAreas.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/directory/DirectoryStandInDetail.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/storage/StorageService.h"
#include "platform/json/DayDate.h"
#include "platform/json/IsoDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QStringList>

#include <random>

namespace orvo::localbackend::demo {

namespace demo_discovery_detail {

// Names are drawn by index modulo the list length, so a new entry changes which names come out but
// not how many draws are used. The 24 first and 20 last names give 480 pairs, and nothing stops
// two members from sharing one.
const QStringList kNetworkFirstNames{"Aurelie", "Bastian", "Chiara", "Desmond", "Elodie", "Fenna", "Giulio",
                                     "Helene", "Ivo", "Junia", "Kasimir", "Ludo", "Maren", "Noor", "Otto",
                                     "Pia", "Rafael", "Saskia", "Teo", "Ulla", "Vito", "Wanda", "Yusuf", "Zelda"};
const QStringList kNetworkLastNames{"Achterberg", "Bonnet", "Cruz", "Delacroix", "Esposito", "Fischer", "Gaspar",
                                    "Haugen", "Iversen", "Jaramillo", "Kowalski", "Laurent", "Mbeki", "Nakamura",
                                    "Oyelaran", "Pires", "Rinaldi", "Sorensen", "Takeda", "Vidal"};
const QStringList kNetworkCities{"Paris", "Milan", "London", "New York", "Tokyo", "Berlin", "Copenhagen", "Lagos",
                                 "Seoul", "Los Angeles", "Lisbon", "Antwerp"};
const QStringList kNetworkTalents{"model", "photographer", "stylist", "designer", "artist", "musician", "actor",
                                  "director", "editor", "creative", "producer", "agent", "collector", "press",
                                  "art_director", "creative_director", "publicist", "entrepreneur", "executive",
                                  "hmu_artist", "choreographer", "set_designer", "writer", "other"};
const QStringList kNetworkArtistNames{"Nightjar", "Mono Atlas", "Vesper", "Kite Lane", "Ruby Hollow", "Ondine"};

// Rows are made in order from one generator, so a larger size adds members after the present ones
// and leaves those as they are. Only the talents drawn later for the shared connections would
// change.
constexpr int kNetworkSize = 64;
constexpr int kSharedConnections = 10;

} // namespace demo_discovery_detail

// Appends to directory.network without clearing it, so a second call on the same directory would
// add every row again. directory.connections has to be filled before the call, because the last
// loop copies from it and adds nothing when it is empty.
void installDiscovery(LocalBackend &backend, DirectoryStandIn &directory)
{
    using namespace demo_discovery_detail;
    // The seed is fixed and the draws are reduced with a plain modulo, because the standard fixes
    // the output of mt19937 but not that of its distributions. Adding, removing or reordering a
    // draw changes every value drawn after it.
    std::mt19937 random(20261218);
    // Gives 0 to count - 1. The count must be above zero, since it is the divisor.
    auto pick = [&random](qsizetype count) { return int(random() % quint32(count)); };
    auto chance = [&pick](int percent) { return pick(100) < percent; };
    // The cooldowns are counted from the real clock, so they are still running or already over
    // whenever the demo starts. The member_since dates count from fixed days instead.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto *storage = backend.service<StorageService>();
    const QString bucket = QStringLiteral("orvo-demo-portraits");
    if (storage)
        storage->createBucket(bucket, true);

    int sent = 0;
    for (int n = 0; n < kNetworkSize; ++n) {
        // The id is made from the text "network-0", "network-1" and so on, not from the generator,
        // so changing the draws leaves the ids alone.
        const QString memberId = procedure_kit::lowerUuid(demo_directory_detail::stableId(QStringLiteral("network-%1").arg(n)));
        const QString name = kNetworkFirstNames[pick(kNetworkFirstNames.size())] + u' '
            + kNetworkLastNames[pick(kNetworkLastNames.size())];
        QJsonArray talents;
        // One to four draws, with repeats dropped, so a member may end up with fewer talents than
        // drawn. The first draw is always kept, which is why talents.first() below has a value.
        const int talentCount = 1 + pick(4);
        for (int t = 0; t < talentCount; ++t) {
            const QString talent = kNetworkTalents[pick(kNetworkTalents.size())];
            if (!talents.contains(talent))
                talents.append(talent);
        }
        // The join date goes back 11 days per row plus 0 to 8 drawn days: row 0 lies 0 to 8 days
        // before 1 December 2026, row 1 lies 11 to 19. As 8 is less than 11, each row is older
        // than the one before.
        QJsonObject row{{QStringLiteral("member_id"), memberId},
                        {QStringLiteral("display_name"), name},
                        {QStringLiteral("primary_city"), kNetworkCities[pick(kNetworkCities.size())]},
                        {QStringLiteral("is_vip"), chance(8)},
                        {QStringLiteral("tenant_is_vip"), false},
                        {QStringLiteral("talent_signals"), talents},
                        {QStringLiteral("role_title"), talents.first().toString()},
                        {QStringLiteral("open_to_requests"), chance(50)},
                        {QStringLiteral("member_since"),
                         formatDayDate(QDate(2026, 12, 1).addDays(-(n * 11 + pick(9))))}};
        if (chance(25))
            row.insert(QStringLiteral("artist_name"), kNetworkArtistNames[pick(kNetworkArtistNames.size())]);
        // Cooldowns: a running one (declined or cooldown), an ended one (disconnected).
        const int roll = pick(100);
        // The roll runs from 0 to 99: 0 to 9 is declined, 10 to 14 cooldown, 15 to 19
        // disconnected, and the other 80 values leave the row without a status.
        if (roll < 10) {
            row.insert(QStringLiteral("connection_status"), QStringLiteral("declined"));
            row.insert(QStringLiteral("cooldown_until"),
                       formatIsoDateTime(now.addDays(5 + pick(40)), IsoFraction::Milliseconds));
        } else if (roll < 15) {
            row.insert(QStringLiteral("connection_status"), QStringLiteral("cooldown"));
            // This date is written without milliseconds, unlike the other two branches, so a
            // reader of cooldown_until has to accept both forms.
            row.insert(QStringLiteral("cooldown_until"), formatIsoDateTime(now.addDays(3 + pick(20)), IsoFraction::None));
        } else if (roll < 20) {
            row.insert(QStringLiteral("connection_status"), QStringLiteral("disconnected"));
            row.insert(QStringLiteral("cooldown_until"), formatIsoDateTime(now.addDays(-10), IsoFraction::Milliseconds));
        }
        // Every fourth row (3, 7, 11 and so on) goes without a portrait. Without a storage service
        // no row gets one, while row 3 still takes the branch below.
        if (storage && n % 4 != 3) {
            const QString path = QStringLiteral("network/%1.png").arg(memberId.toLower());
            // The unsigned product wraps at 32 bits, and the odd factor keeps the seeds distinct:
            // row 0 gives 7, row 1 gives 2246822526, row 2 gives 198677749.
            storage->putObject(bucket, path, demo_directory_detail::portrait(quint32(n * 2246822519u + 7)), "image/png");
            row.insert(QStringLiteral("avatar_url"),
                       backend.url(QStringLiteral("/storage/v1/object/public/") + bucket + u'/' + path).toString());
        } else if (n == 3) {
            // An address that is not https: shown as initials.
            row.insert(QStringLiteral("avatar_url"), QStringLiteral("ftp://portraits.%1/network-3.png").arg(QLatin1String(kDomain)));
        }
        // The row goes in before the request, which is handed only the directory and the id.
        directory.network.append(row);
        // A few requests this workspace already sent.
        if (n % 9 == 4 && sent < kNetworkRequestsSent && !row.contains(QStringLiteral("connection_status"))) {
            directory_procedures_detail::requestNetworkConnection(directory, memberId);
            ++sent;
        }
    }

    // Some of the workspace's own connections are in the network too.
    for (int n = 0; n < kSharedConnections && n < directory.connections.size(); ++n) {
        const QJsonObject &connection = directory.connections[n];
        QJsonObject row{{QStringLiteral("member_id"), connection.value(QStringLiteral("member_id"))},
                        {QStringLiteral("display_name"), connection.value(QStringLiteral("display_name"))},
                        {QStringLiteral("is_vip"), connection.value(QStringLiteral("is_vip")).toBool()},
                        {QStringLiteral("tenant_is_vip"), false},
                        {QStringLiteral("talent_signals"), QJsonArray{kNetworkTalents[pick(kNetworkTalents.size())]}},
                        {QStringLiteral("member_since"), formatDayDate(QDate(2025, 6, 1).addDays(-n * 20))}};
        // These keys are copied only when the connection has them. The role therefore comes from
        // the connection and need not match the talent drawn above.
        for (const char *key : {"primary_city", "avatar_url", "role_title"}) {
            if (connection.contains(QLatin1String(key)))
                row.insert(QLatin1String(key), connection.value(QLatin1String(key)));
        }
        directory.network.append(row);
    }
}

} // namespace orvo::localbackend::demo
