// The Directory's reads at scale: decoding a large answer of contact records
// with the strict reader (QtCore JSON and the simdjson fast path side by
// side, and beside them the same rows decoded into the same records straight
// from simdjson by hand, on its DOM and on its on-demand front end: the
// floor the fast path is held to, within 1.2x of the faster). The contact
// book's walk through the stand-in is DirectoryWalkBench.cpp.

#include "DirectoryBenchPeak.h"
#include "../support/BenchGoals.h"

#include "directory/records/LegacyContact.h"
#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using namespace orvo;
using orvo::bench::peakResidentMegabytes;

// About 5 MB of contact records as the backend sends them.
const QByteArray &contactsBody()
{
    static const QByteArray body = [] {
        QJsonArray rows;
        const QString tenant = uuidText(QUuid::createUuid());
        QByteArray text;
        int i = 0;
        while (text.size() < 5 * 1024 * 1024) {
            for (const int end = i + 1000; i < end; ++i) {
                QJsonObject row{{"id", uuidText(QUuid::createUuid())},
                                {"tenant_id", tenant},
                                {"first_name", QStringLiteral("Amélie")},
                                {"last_name", QStringLiteral("Lindqvist %1").arg(i)},
                                {"display_name", QStringLiteral("Amélie Lindqvist %1").arg(i)},
                                {"primary_email", QStringLiteral("amelie.%1@contacts.example.test").arg(i)},
                                {"phone", QStringLiteral("+46 555 %1").arg(1000 + i % 9000)},
                                {"organization", QStringLiteral("Studio Lumen")},
                                {"role_title", QStringLiteral("Art Director")},
                                {"city", QStringLiteral("Stockholm")},
                                {"country", QStringLiteral("Sweden")},
                                {"source", QStringLiteral("manual")},
                                {"is_vip", i % 9 == 0},
                                {"talent_type", QStringLiteral("art_director")},
                                {"notes", i % 4 ? QJsonValue(QJsonValue::Null) : QJsonValue(QStringLiteral("Met at the spring showing."))},
                                {"created_at", QStringLiteral("2026-03-01T09:30:00.000Z")},
                                {"updated_at", QStringLiteral("2026-11-20T17:45:12.345Z")}};
                rows.append(row);
            }
            text = QJsonDocument(rows).toJson(QJsonDocument::Compact);
        }
        return text;
    }();
    return body;
}

void reportContactsThroughput(benchmark::State &state, qsizetype rows)
{
    state.SetBytesProcessed(qint64(state.iterations()) * contactsBody().size());
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peakResidentMegabytes();
}

// The records are let go outside the timing: freeing tens of thousands of
// them is no part of decoding (and costs more for the decoder that shares
// fewer of its texts).
void letGoUntimed(benchmark::State &state, QList<LegacyContact> &decoded)
{
    state.PauseTiming();
    decoded = {};
    state.ResumeTiming();
}

void BM_ContactsDecodeQtCore(benchmark::State &state)
{
    contactsBody(); // built before timing
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<LegacyContact> decoded = JsonNode(parseJson(contactsBody()), QString())
                                           .toList([](const JsonReader &row) { return LegacyContact::fromJson(row); });
        rows = decoded.size();
        benchmark::DoNotOptimize(decoded);
        letGoUntimed(state, decoded);
    }
    reportContactsThroughput(state, rows);
}

void BM_ContactsDecodeFast(benchmark::State &state)
{
    contactsBody(); // built before timing
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<LegacyContact> decoded;
        {
            const FastJsonDocument document(contactsBody());
            decoded = document.root().toList([](const FastJsonReader &row) { return LegacyContact::fromJson(row); });
        }
        rows = decoded.size();
        benchmark::DoNotOptimize(decoded);
        letGoUntimed(state, decoded);
    }
    reportContactsThroughput(state, rows);
}

// What a decoder written by hand against simdjson does, with nothing
// between the two: each row's members in turn, each key matched by its
// length and bytes to the member it fills, its value checked for its type
// and stored (texts as QString, UUIDs parsed, null leaves an optional text
// absent), the six required keys counted.
namespace plain {

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what);
}

// A key the record holds and this decoder does not read fails by its name,
// so a column added to the record is never dropped here unseen.
void failUnread(std::string_view key)
{
    fail("the hand decoder reads no \"" + std::string(key) + "\"");
}

// Reading one value, from the DOM or from the on-demand iterator alike.
std::string_view textView(simdjson::dom::element value)
{
    std::string_view view;
    if (value.get_string().get(view))
        fail("expected a string");
    return view;
}

std::string_view textView(simdjson::ondemand::value &value)
{
    std::string_view view;
    if (value.get_string().get(view))
        fail("expected a string");
    return view;
}

bool isNull(simdjson::dom::element value)
{
    return value.is_null();
}

bool isNull(simdjson::ondemand::value &value)
{
    bool null = false;
    if (value.is_null().get(null))
        fail("malformed value");
    return null;
}

template <class Value>
QString text(Value &value)
{
    const std::string_view view = textView(value);
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

template <class Value>
QUuid uuid(Value &value)
{
    const std::string_view view = textView(value);
    const std::optional<QUuid> parsed = parseUuidText(QLatin1StringView(view.data(), qsizetype(view.size())));
    if (!parsed)
        fail("expected a UUID");
    return *parsed;
}

template <class Value>
OptionalText optionalText(Value &value)
{
    return isNull(value) ? OptionalText() : OptionalText(text(value));
}

template <class Value>
std::optional<QUuid> optionalUuid(Value &value)
{
    return isNull(value) ? std::nullopt : std::optional<QUuid>(uuid(value));
}

// The member named `key`; false for a key the record does not hold.
template <class Value>
bool set(LegacyContact &c, std::string_view key, Value &v, int &required)
{
    using namespace std::string_view_literals;
    switch (key.size()) {
    case 2:
        if (key == "id"sv) { c.id = uuid(v); required |= 1; return true; }
        return false;
    case 4:
        if (key == "city"sv) { c.city = optionalText(v); return true; }
        return false;
    case 5:
        if (key == "notes"sv) { c.notes = optionalText(v); return true; }
        if (key == "phone"sv) { c.phone = optionalText(v); return true; }
        return false;
    case 6:
        if (key == "is_vip"sv) { if (v.get_bool().get(c.isVip)) fail("expected a boolean"); required |= 2; return true; }
        if (key == "source"sv) { c.source = optionalText(v); return true; }
        return false;
    case 7:
        if (key == "country"sv) { c.country = optionalText(v); return true; }
        if (key == "website"sv) { c.website = optionalText(v); return true; }
        return false;
    case 8:
        if (key == "pronouns"sv) { c.pronouns = optionalText(v); return true; }
        return false;
    case 9:
        if (key == "tenant_id"sv) { c.tenantId = uuid(v); required |= 4; return true; }
        if (key == "last_name"sv) { c.lastName = text(v); required |= 8; return true; }
        if (key == "shoe_size"sv) { c.shoeSize = optionalText(v); return true; }
        return false;
    case 10:
        if (key == "first_name"sv) { c.firstName = text(v); required |= 16; return true; }
        if (key == "role_title"sv) { c.roleTitle = optionalText(v); return true; }
        if (key == "avatar_url"sv) { c.avatarUrl = optionalText(v); return true; }
        if (key == "created_by"sv) { c.createdBy = optionalUuid(v); return true; }
        if (key == "created_at"sv) { c.createdAt = optionalText(v); return true; }
        if (key == "updated_at"sv) { c.updatedAt = optionalText(v); return true; }
        if (key == "agent_name"sv) { c.agentName = optionalText(v); return true; }
        return false;
    case 11:
        if (key == "talent_type"sv) { c.talentType = optionalText(v); return true; }
        if (key == "artist_name"sv) { c.artistName = optionalText(v); return true; }
        if (key == "archived_at"sv) { c.archivedAt = optionalText(v); return true; }
        if (key == "postal_code"sv) { c.postalCode = optionalText(v); return true; }
        if (key == "agent_email"sv) { c.agentEmail = optionalText(v); return true; }
        if (key == "agent_phone"sv) { c.agentPhone = optionalText(v); return true; }
        return false;
    case 12:
        if (key == "display_name"sv) { c.displayName = text(v); required |= 32; return true; }
        if (key == "organization"sv) { c.organization = optionalText(v); return true; }
        if (key == "manager_name"sv) { c.managerName = optionalText(v); return true; }
        return false;
    case 13:
        if (key == "primary_email"sv) { c.primaryEmail = optionalText(v); return true; }
        if (key == "date_of_birth"sv) { c.dateOfBirth = optionalText(v); return true; }
        if (key == "clothing_size"sv) { c.clothingSize = optionalText(v); return true; }
        if (key == "tiktok_handle"sv) { c.tiktokHandle = optionalText(v); return true; }
        if (key == "manager_email"sv) { c.managerEmail = optionalText(v); return true; }
        if (key == "manager_phone"sv) { c.managerPhone = optionalText(v); return true; }
        return false;
    case 14:
        if (key == "orvo_member_id"sv) { c.orvoMemberId = optionalUuid(v); return true; }
        if (key == "youtube_handle"sv) { c.youtubeHandle = optionalText(v); return true; }
        if (key == "address_line_1"sv) { c.addressLine1 = optionalText(v); return true; }
        if (key == "address_line_2"sv) { c.addressLine2 = optionalText(v); return true; }
        if (key == "state_province"sv) { c.stateProvince = optionalText(v); return true; }
        if (key == "publicist_name"sv) { c.publicistName = optionalText(v); return true; }
        return false;
    case 15:
        if (key == "secondary_email"sv) { c.secondaryEmail = optionalText(v); return true; }
        if (key == "created_by_name"sv) { c.createdByName = optionalText(v); return true; }
        if (key == "publicist_email"sv) { c.publicistEmail = optionalText(v); return true; }
        if (key == "publicist_phone"sv) { c.publicistPhone = optionalText(v); return true; }
        return false;
    case 16:
        if (key == "instagram_handle"sv) { c.instagramHandle = optionalText(v); return true; }
        return false;
    case 17:
        if (key == "formatted_address"sv) { c.formattedAddress = optionalText(v); return true; }
        return false;
    case 18:
        if (key == "preferred_language"sv) { c.preferredLanguage = optionalText(v); return true; }
        return false;
    default:
        return false;
    }
}

QList<LegacyContact> decode(const QByteArray &body)
{
    static thread_local simdjson::dom::parser parser;
    simdjson::dom::array rows;
    if (parser.parse(body.constData(), size_t(body.size())).get_array().get(rows))
        fail("expected an array");
    QList<LegacyContact> out;
    out.reserve(qsizetype(rows.size()));
    for (const simdjson::dom::element row : rows) {
        simdjson::dom::object object;
        if (row.get_object().get(object))
            fail("expected an object");
        LegacyContact contact;
        int required = 0;
        for (const simdjson::dom::key_value_pair member : object) {
            simdjson::dom::element value = member.value;
            if (!set(contact, member.key, value, required))
                failUnread(member.key);
        }
        if (required != 0x3F)
            fail("missing key");
        out.append(std::move(contact));
    }
    return out;
}

// The same on simdjson's on-demand front end, which parses as it is read
// (the body needs simdjson's padding after it: see paddedContactsBody).
QList<LegacyContact> decodeOnDemand(const simdjson::padded_string &body)
{
    static thread_local simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    if (parser.iterate(body).get(document))
        fail("malformed JSON");
    simdjson::ondemand::array rows;
    if (document.get_array().get(rows))
        fail("expected an array");
    QList<LegacyContact> out;
    for (simdjson::simdjson_result<simdjson::ondemand::value> row : rows) {
        simdjson::ondemand::object object;
        if (row.get_object().get(object))
            fail("expected an object");
        LegacyContact contact;
        int required = 0;
        for (simdjson::simdjson_result<simdjson::ondemand::field> member : object) {
            simdjson::ondemand::field field;
            std::string_view key;
            if (std::move(member).get(field) || field.unescaped_key().get(key))
                fail("malformed member");
            simdjson::ondemand::value &value = field.value();
            if (!set(contact, key, value, required))
                failUnread(key);
        }
        if (required != 0x3F)
            fail("missing key");
        out.append(std::move(contact));
    }
    // Past the array the document's place is out of bounds, unless more follows.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        fail("data after the value");
    return out;
}

} // namespace plain

// The same body with simdjson's padding after it, for the on-demand front
// end (made before timing: a body read from the network would be read into
// such a buffer).
const simdjson::padded_string &paddedContactsBody()
{
    static const simdjson::padded_string padded(contactsBody().constData(), size_t(contactsBody().size()));
    return padded;
}

QList<LegacyContact> decodeFast(const QByteArray &body)
{
    const FastJsonDocument document(body);
    return document.root().toList([](const FastJsonReader &row) { return LegacyContact::fromJson(row); });
}

// A contact with every field of the record present, each with a text of
// its own: the hand decoders must read each key the record writes.
QByteArray everyFieldBody()
{
    LegacyContact contact;
    int n = 0;
    std::apply(
        [&](const auto &...field) {
            const auto fill = [&](auto &member) {
                using T = std::remove_reference_t<decltype(member)>;
                ++n;
                if constexpr (std::is_same_v<T, bool>)
                    member = true;
                else if constexpr (std::is_same_v<T, QUuid> || std::is_same_v<T, std::optional<QUuid>>)
                    member = QUuid::createUuid();
                else
                    member = QStringLiteral("value %1").arg(n);
            };
            (fill(contact.*field.member), ...);
        },
        LegacyContact::wireFields());
    return QJsonDocument(QJsonArray{contact.toJson()}).toJson(QJsonDocument::Compact);
}

// The three decoders give the same records, or the comparison means nothing.
bool decodersAgree(benchmark::State &state)
{
    try {
        const QByteArray every = everyFieldBody();
        const simdjson::padded_string paddedEvery(every.constData(), size_t(every.size()));
        const QList<LegacyContact> fastEvery = decodeFast(every);
        if (fastEvery != plain::decode(every) || fastEvery != plain::decodeOnDemand(paddedEvery)) {
            state.SkipWithError("the decoders' records of a contact with every field differ");
            return false;
        }
        const QList<LegacyContact> fast = decodeFast(contactsBody());
        if (fast != plain::decode(contactsBody()) || fast != plain::decodeOnDemand(paddedContactsBody())) {
            state.SkipWithError("the decoders' records differ");
            return false;
        }
    } catch (const std::runtime_error &error) {
        state.SkipWithError(error.what());
        return false;
    }
    return true;
}

void BM_ContactsDecodePlainSimdjson(benchmark::State &state)
{
    contactsBody(); // built before timing
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<LegacyContact> decoded = plain::decode(contactsBody());
        rows = decoded.size();
        benchmark::DoNotOptimize(decoded);
        letGoUntimed(state, decoded);
    }
    reportContactsThroughput(state, rows);
}

void BM_ContactsDecodePlainOnDemand(benchmark::State &state)
{
    paddedContactsBody(); // built before timing
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<LegacyContact> decoded = plain::decodeOnDemand(paddedContactsBody());
        rows = decoded.size();
        benchmark::DoNotOptimize(decoded);
        letGoUntimed(state, decoded);
    }
    reportContactsThroughput(state, rows);
}

// The fast path and both hand-written decodes in turn, iteration by
// iteration, their order turned each time, so that the machine's load falls
// on all three: each one's median, the fast path's ratio to each plain
// decode (median and quartiles of the per-iteration ratios), and `ratio`,
// the one to the faster plain decode, against the goal (1.2x).
void BM_ContactsDecodeFastToPlain(benchmark::State &state)
{
    paddedContactsBody(); // built before timing
    if (!decodersAgree(state))
        return;
    std::vector<double> fastMs;
    std::vector<double> domMs;
    std::vector<double> onDemandMs;
    std::vector<double> toDom;
    std::vector<double> toOnDemand;
    int round = 0;
    for (auto _ : state) {
        double ms[3] = {};
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (turn + round) % 3;
            QElapsedTimer clock;
            clock.start();
            QList<LegacyContact> rows = which == 0   ? decodeFast(contactsBody())
                                        : which == 1 ? plain::decode(contactsBody())
                                                     : plain::decodeOnDemand(paddedContactsBody());
            ms[which] = double(clock.nsecsElapsed()) / 1e6;
            benchmark::DoNotOptimize(rows);
            letGoUntimed(state, rows);
        }
        ++round;
        fastMs.push_back(ms[0]);
        domMs.push_back(ms[1]);
        onDemandMs.push_back(ms[2]);
        toDom.push_back(ms[0] / ms[1]);
        toOnDemand.push_back(ms[0] / ms[2]);
    }
    const auto quantile = [](std::vector<double> values, double q) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[size_t(double(values.size() - 1) * q + 0.5)];
    };
    const double plainDom = quantile(domMs, 0.5);
    const double plainOnDemand = quantile(onDemandMs, 0.5);
    const std::vector<double> &toFaster = plainOnDemand < plainDom ? toOnDemand : toDom;
    state.counters["fast_ms"] = quantile(fastMs, 0.5);
    state.counters["fast_p25_ms"] = quantile(fastMs, 0.25);
    state.counters["fast_p75_ms"] = quantile(fastMs, 0.75);
    state.counters["plain_dom_ms"] = plainDom;
    state.counters["plain_dom_p25_ms"] = quantile(domMs, 0.25);
    state.counters["plain_dom_p75_ms"] = quantile(domMs, 0.75);
    state.counters["plain_ondemand_ms"] = plainOnDemand;
    state.counters["plain_ondemand_p25_ms"] = quantile(onDemandMs, 0.25);
    state.counters["plain_ondemand_p75_ms"] = quantile(onDemandMs, 0.75);
    state.counters["ratio_dom"] = quantile(toDom, 0.5);
    state.counters["ratio_ondemand"] = quantile(toOnDemand, 0.5);
    state.counters["ratio"] = quantile(toFaster, 0.5);
    state.counters["ratio_p25"] = quantile(toFaster, 0.25);
    state.counters["ratio_p75"] = quantile(toFaster, 0.75);
    state.counters["within_1.2x"] = quantile(toFaster, 0.5) <= 1.2 ? 1 : 0;
    bench::goal("fast decode against the plain DOM decode", quantile(toDom, 0.5), bench::Bound::AtMost, 1.0, "x");
}

BENCHMARK(BM_ContactsDecodeQtCore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactsDecodeFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactsDecodePlainSimdjson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactsDecodePlainOnDemand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactsDecodeFastToPlain)->Unit(benchmark::kMillisecond)->Iterations(41);

} // namespace
