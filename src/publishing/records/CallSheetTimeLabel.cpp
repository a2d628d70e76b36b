/*
 * Turns a stored time of day into the text a sheet shows, in 12-hour or 24-hour form depending on
 * the sheet's zone. The label function first settles the end of the day, then parses the time, and
 * only then asks for the zone's hour cycle and formats the hour and minute. The zone table is
 * expanded once into a set of full ids, which each later lookup shares. Apart from that set and
 * one compiled pattern, nothing is kept between calls.
 */
#include "publishing/records/CallSheetTimeLabel.h"

#include "publishing/records/CallSheetRules.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace orvo {

namespace {

struct ZoneArea
{
    // Ends in its own slash, because prefix and name are joined with nothing between them; it is
    // empty for ids that have no area, such as "Cuba".
    const char *prefix;
    const char *names; // separated by one blank
};

// The zones whose clocks customarily read 12-hour; every other zone reads 24-hour.
constexpr ZoneArea kTwelveHourZones[] = {
    {"Africa/",
     "Accra Addis_Ababa Algiers Asmara Asmera Banjul Blantyre Cairo Djibouti El_Aaiun Freetown Juba "
     "Khartoum Lusaka Maseru Mbabane Mogadishu Monrovia Ndjamena Nouakchott Tripoli Tunis Windhoek"},
    {"America/",
     "Adak Anchorage Antigua Argentina/Buenos_Aires Argentina/Catamarca Argentina/ComodRivadavia "
     "Argentina/Cordoba Argentina/Jujuy Argentina/La_Rioja Argentina/Mendoza Argentina/Rio_Gallegos "
     "Argentina/Salta Argentina/San_Juan Argentina/San_Luis Argentina/Tucuman Argentina/Ushuaia Asuncion "
     "Atikokan Atka Bahia_Banderas Barbados Blanc-Sablon Bogota Boise Buenos_Aires Cambridge_Bay Cancun "
     "Caracas Catamarca Cayman Chicago Chihuahua Ciudad_Juarez Coral_Harbour Cordoba Costa_Rica Coyhaique "
     "Creston Dawson Dawson_Creek Denver Detroit Dominica Edmonton El_Salvador Ensenada Fort_Nelson "
     "Fort_Wayne Glace_Bay Goose_Bay Grand_Turk Grenada Guatemala Guayaquil Guyana Halifax Havana "
     "Hermosillo Indiana/Indianapolis Indiana/Knox Indiana/Marengo Indiana/Petersburg Indiana/Tell_City "
     "Indiana/Vevay Indiana/Vincennes Indiana/Winamac Indianapolis Inuvik Iqaluit Jamaica Jujuy Juneau "
     "Kentucky/Louisville Kentucky/Monticello Knox_IN La_Paz Lima Los_Angeles Louisville Managua Matamoros "
     "Mazatlan Mendoza Menominee Merida Metlakatla Mexico_City Moncton Monterrey Montevideo Montreal "
     "Nassau New_York Nipigon Nome North_Dakota/Beulah North_Dakota/Center North_Dakota/New_Salem Ojinaga "
     "Panama Pangnirtung Phoenix Port_of_Spain Puerto_Rico Punta_Arenas Rainy_River Rankin_Inlet Regina "
     "Resolute Rosario Santa_Isabel Santiago Santo_Domingo Shiprock Sitka St_Johns St_Kitts St_Lucia "
     "St_Thomas St_Vincent Swift_Current Tegucigalpa Thunder_Bay Tijuana Toronto Tortola Vancouver Virgin "
     "Whitehorse Winnipeg Yakutat Yellowknife"},
    {"Antarctica/",
     "Macquarie South_Pole"},
    {"Asia/",
     "Aden Amman Baghdad Bahrain Beirut Brunei Calcutta Dacca Damascus Dhaka Dubai Famagusta Gaza Hebron "
     "Hong_Kong Karachi Kolkata Kuala_Lumpur Kuching Kuwait Macao Macau Manila Muscat Nicosia Phnom_Penh "
     "Pyongyang Qatar Riyadh Seoul Singapore Taipei Thimbu Thimphu"},
    {"Atlantic/",
     "Bermuda"},
    {"Australia/",
     "ACT Adelaide Brisbane Broken_Hill Canberra Currie Darwin Eucla Hobart LHI Lindeman Lord_Howe "
     "Melbourne NSW North Perth Queensland South Sydney Tasmania Victoria West Yancowinna"},
    {"Canada/",
     "Atlantic Central Eastern Mountain Newfoundland Pacific Saskatchewan Yukon"},
    {"Chile/",
     "Continental EasterIsland"},
    {"Europe/",
     "Athens Nicosia Tirane"},
    {"Mexico/",
     "BajaNorte BajaSur General"},
    {"Pacific/",
     "Apia Auckland Bougainville Chatham Chuuk Easter Efate Enderbury Fiji Galapagos Guadalcanal Guam "
     "Honolulu Johnston Kanton Kiritimati Kosrae Kwajalein Majuro Midway Pago_Pago Palau Pohnpei Ponape "
     "Port_Moresby Saipan Samoa Tarawa Tongatapu Truk Wake Yap"},
    {"US/",
     "Alaska Aleutian Arizona Central East-Indiana Eastern Hawaii Indiana-Starke Michigan Mountain Pacific "
     "Samoa"},
    {"",
     "Cuba EET EST Egypt HST Hongkong Jamaica Kwajalein Libya MST NZ NZ-CHAT Navajo ROC ROK Singapore"},
};

// The table flattened to full zone ids: "America/" with "Argentina/Salta" gives
// "America/Argentina/Salta". A name listed under two areas, such as "Nicosia", yields two separate
// ids.
const QSet<QString> &twelveHourZones()
{
    // Built on the first call and constant afterwards, so the returned reference stays valid and
    // the splitting is done once.
    static const QSet<QString> zones = [] {
        QSet<QString> all;
        for (const ZoneArea &area : kTwelveHourZones) {
            const QString prefix = QString::fromLatin1(area.prefix);
            for (const QString &name : QString::fromLatin1(area.names).split(u' ', Qt::SkipEmptyParts))
                all.insert(prefix + name);
        }
        return all;
    }();
    return zones;
}

} // namespace

CallSheetHourCycle callSheetHourCycle(const std::optional<QString> &zoneId)
{
    if (!zoneId)
        return CallSheetHourCycle::h23;
    // The match is case-sensitive and on the whole id: "Asia/Dubai" gives h12, while "asia/dubai"
    // or plain "Dubai" falls to h23.
    return twelveHourZones().contains(zoneId->trimmed()) ? CallSheetHourCycle::h12 : CallSheetHourCycle::h23;
}

bool callSheetIsEndOfDay(const std::optional<QString> &text)
{
    if (!text)
        return false;
    // Seconds and fraction may only be zeros, and a fraction needs the seconds before it:
    // "24:00:00.0" matches, "24:00:01" and "24:00.0" do not. The anchors keep longer text from
    // matching.
    static const QRegularExpression endOfDay(QStringLiteral("^24:00(:00(\\.0+)?)?$"));
    return endOfDay.match(text->trimmed()).hasMatch();
}

// Pads with one zero and never shortens, so it expects a value from 0 to 99.
QString callSheetTwoDigits(int value)
{
    return value <= 9 ? u'0' + QString::number(value) : QString::number(value);
}

QString callSheetTwelveHourText(int hour, int minute)
{
    // Hours 0 and 12 both leave remainder 0 and must read 12: 0 gives 12 AM, 12 gives 12 PM, 13
    // gives 1 PM. The hour is not padded, the minute is.
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(twelve) + u':' + callSheetTwoDigits(minute)
        + (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

std::optional<QString> callSheetTimeLabel(const std::optional<QString> &time, const std::optional<QString> &zoneId)
{
    // Has to come before the parse, since a QTime ends at 23:59:59.999 and cannot carry this
    // value. It also comes before the zone is looked at, so 12-hour zones show "24:00" too.
    if (callSheetIsEndOfDay(time))
        return QStringLiteral("24:00");
    const std::optional<QTime> read = callSheetParseTime(time);
    if (!read)
        return std::nullopt;
    if (callSheetHourCycle(zoneId) == CallSheetHourCycle::h12)
        return callSheetTwelveHourText(read->hour(), read->minute());
    // Seconds are dropped, not rounded: 18:45:59 reads "18:45" here and "6:45 PM" in a 12-hour
    // zone.
    return callSheetTwoDigits(read->hour()) + u':' + callSheetTwoDigits(read->minute());
}

} // namespace orvo
