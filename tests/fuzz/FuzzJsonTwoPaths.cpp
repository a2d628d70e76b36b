// The two readers of server answers, the QtCore path and the fast path, on
// the same bytes: the same record, or both refuse at the same key path.
//   - any bytes, read as each record family with a fast path;
//   - a record grown from an empty object: each refusal of the QtCore path
//     ("missing key", "expected a UUID" at some path) fills that path with a
//     value of the kind asked for, spelled as the input chooses (numbers as
//     1e16, 3.0, -0, 1e-400 or past 64 bits; strings with escapes, surrogate
//     pairs, control characters, bytes that are not UTF-8), both paths
//     compared at every step.

#include "FuzzKit.h"

#include "directory/records/GroupRecords.h"
#include "directory/records/LegacyContact.h"
#include "directory/records/MemberRecords.h"
#include "editorial/EditorialReader.h"
#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "publishing/records/EditorialDeskRecords.h"
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/records/SharedShootRecords.h"
#include "samples/records/SamplesCatalogue.h"
#include "samples/records/SamplesRequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <iterator>
#include <variant>

namespace {

using orvo::FastJsonDocument;
using orvo::FastJsonReader;
using orvo::JsonError;
using orvo::JsonNode;
using orvo::JsonReader;
using orvo::fuzz::FuzzInput;

// What a path gives: the records, or the key path it refused at (and its
// message, shown only).
template <typename Record>
struct Outcome
{
    std::variant<QList<Record>, QString> value;
    QString message;
    bool refused() const { return value.index() == 1; }
    QString path() const { return refused() ? std::get<1>(value) : QString(); }
};

// How a family's answer is read: a list of records, one record, or one
// editorial record (its keys read in camel case on both paths).
enum class Shape { list, object, editorial };

template <typename Record>
Outcome<Record> viaQtCore(const QByteArray &json, Shape shape)
{
    try {
        if (shape == Shape::editorial) {
            if constexpr (requires(const orvo::EditorialReader &r) { Record::read(r); })
                return {QList<Record>{orvo::EditorialReader::decode(json, [](const orvo::EditorialReader &r) {
                            return Record::read(r);
                        })},
                        {}};
        } else if constexpr (requires(const JsonReader &r) { Record::fromJson(r); }) {
            const JsonNode root(orvo::parseJson(json), QString());
            if (shape == Shape::list)
                return {root.toList([](const JsonReader &r) { return Record::fromJson(r); }), {}};
            return {QList<Record>{Record::fromJson(root.toReader())}, {}};
        }
        std::abort(); // a family of another shape: the table says which
    } catch (const JsonError &error) {
        return {error.path(), error.message()};
    }
}

template <typename Record>
Outcome<Record> viaFast(const QByteArray &json, Shape shape)
{
    try {
        const FastJsonDocument document(json);
        if (shape == Shape::editorial)
            return {QList<Record>{Record::fromJson(document.root(&orvo::editorialFastKeyRule).toReader())}, {}};
        if (shape == Shape::list)
            return {document.root().toList([](const FastJsonReader &r) { return Record::fromJson(r); }), {}};
        return {QList<Record>{Record::fromJson(document.root().toReader())}, {}};
    } catch (const JsonError &error) {
        return {error.path(), error.message()};
    }
}

template <typename Record>
std::string describe(const Outcome<Record> &outcome)
{
    if (outcome.refused())
        return "refused at \"" + orvo::fuzz::shown(outcome.path()) + "\": " + orvo::fuzz::shown(outcome.message);
    return std::to_string(std::get<0>(outcome.value).size()) + " records";
}

// Both paths on the bytes; the QtCore path's outcome for the caller to grow from.
template <typename Record>
Outcome<Record> expectSameOnBothPaths(const QByteArray &json, Shape list, const char *family)
{
    const Outcome<Record> slow = viaQtCore<Record>(json, list);
    const Outcome<Record> fast = viaFast<Record>(json, list);
    const bool same = slow.refused() ? fast.refused() && fast.path() == slow.path() : slow.value == fast.value;
    ORVO_FUZZ_EXPECT(same, std::string("as ") + family + "\nQtCore: " + describe(slow) + "\nfast:   " + describe(fast)
                               + "\nbytes: " + orvo::fuzz::shownBytes(json, 600));
    return slow;
}

// ---- Growing a record -------------------------------------------------------

const char *const kNumbers[] = {"0", "1", "-1", "-0", "3.0", "1.5", "1e16", "1E2", "1e+2", "12e-1", "9007199254740993",
                                "9223372036854775807", "-9223372036854775808", "9223372036854775808",
                                "-9223372036854775809", "18446744073709551615", "18446744073709551616",
                                "123456789012345678901234567890", "-123456789012345678901234567890", "1e-400",
                                "-1e-400", "4e-320", "1e400", "0e-999", "2147483648", "9.223372036854775807e18"};

const char *const kStrings[] = {"\"\"", "\"x\"", "\"Ana Sol\"", "\"\\u00e9\"", "\"\\ud83d\\ude00\"", "\"\xF0\x9F\x98\x80\"",
                                "\"\\ud800\"", "\"\\udc00\"", "\"\\q\"", "\"a\x01\"", "\"a\\u0000b\"", "\"\xFF\"",
                                "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\\\"&\\\\\"", "\"\\/\\b\\f\\n\\r\\t\"",
                                "\"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7\"", "\"\xE6\x9D\xB1\xE4\xBA\xAC\""};

const char *const kUuids[] = {"\"0f8fad5b-d9cb-469f-a165-70867728950e\"", "\"6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61\"",
                              "\"{0f8fad5b-d9cb-469f-a165-70867728950e}\"", "\"0f8fad5bd9cb469fa16570867728950e\"",
                              "\"00000000-0000-0000-0000-000000000000\"", "\"0f8fad5b-d9cb-469f-a165-70867728950g\"",
                              "\"0f8fad5b\\u002dd9cb-469f-a165-70867728950e\""};

const char *const kTimes[] = {"\"2027-01-04T10:00:00Z\"", "\"2027-01-04T10:00:00.123+01:00\"", "\"2027-01-04\"",
                              "\"2027-13-45T10:00:00Z\"", "\"2026-10-25T02:30:00+02:00\"", "\"2027-01-04T24:00:00Z\"",
                              "\"\""};

const char *const kOthers[] = {"null", "true", "false", "{}", "[]", "[{}]", "[1,\"a\"]", "{\"a\":1}"};

template <std::size_t N>
QByteArray pick(FuzzInput &in, const char *const (&table)[N])
{
    return QByteArray(table[in.below(N)]);
}

// A value of the kind a refusal asks for, spelled as the input chooses;
// sometimes of another kind, or a few bytes of the input.
QByteArray spelledValue(FuzzInput &in, const QString &message)
{
    const std::uint8_t choice = in.byte();
    if (choice >= 240)
        return pick(in, kOthers);
    if (choice >= 224)
        return pick(in, kNumbers);
    if (choice >= 216)
        return '"' + in.take(in.below(12)) + '"';
    if (message.contains(QLatin1String("UUID")))
        return pick(in, kUuids);
    if (message.contains(QLatin1String("date")))
        return pick(in, kTimes);
    if (message.contains(QLatin1String("an integer")) || message.contains(QLatin1String("a number"))
        || message.contains(QLatin1String("out of range")))
        return pick(in, kNumbers);
    if (message.contains(QLatin1String("a boolean")))
        return in.coin() ? "true" : "false";
    if (message.contains(QLatin1String("an object")))
        return "{}";
    if (message.contains(QLatin1String("an array")))
        return in.coin() ? "[]" : "[{}]";
    if (message.contains(QLatin1String("a string")))
        return pick(in, kStrings);
    // "missing key" says nothing of the kind: any.
    switch (in.below(5)) {
    case 0:
        return pick(in, kUuids);
    case 1:
        return pick(in, kNumbers);
    case 2:
        return pick(in, kTimes);
    case 3:
        return in.coin() ? "true" : "false";
    default:
        return pick(in, kStrings);
    }
}

// The steps of a key path ("a.b[2].c"): keys and indexes.
using Step = std::variant<QString, qsizetype>;

QList<Step> stepsOf(const QString &path)
{
    QList<Step> steps;
    static const QRegularExpression piece(QStringLiteral(R"(([^.\[\]]+)|\[(\d+)\])"));
    for (auto it = piece.globalMatch(path); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.hasCaptured(2))
            steps.append(match.captured(2).toLongLong());
        else
            steps.append(match.captured(1));
    }
    return steps;
}

// Sets the value at `steps` to the placeholder string, making the objects
// and arrays on the way.
QJsonValue withValueAt(const QJsonValue &at, const QList<Step> &steps, qsizetype from, const QString &placeholder)
{
    if (from == steps.size())
        return placeholder;
    if (const QString *key = std::get_if<QString>(&steps[from])) {
        QJsonObject object = at.toObject();
        object.insert(*key, withValueAt(object.value(*key), steps, from + 1, placeholder));
        return object;
    }
    const qsizetype index = std::get<qsizetype>(steps[from]);
    QJsonArray array = at.toArray();
    while (array.size() <= index)
        array.append(QJsonObject());
    array.replace(index, withValueAt(array.at(index), steps, from + 1, placeholder));
    return array;
}

// A document of QtCore values whose leaves may be placeholders ("\u0001" and
// a number), each written as the raw text it stands for.
QByteArray written(const QJsonValue &root, const QList<QByteArray> &spellings)
{
    QByteArray text = root.isArray() ? QJsonDocument(root.toArray()).toJson(QJsonDocument::Compact)
                                     : QJsonDocument(root.toObject()).toJson(QJsonDocument::Compact);
    for (qsizetype i = spellings.size() - 1; i >= 0; --i)
        text.replace("\"\\u0001" + QByteArray::number(i) + '"', spellings[i]);
    return text;
}

template <typename Record>
void grownRecord(FuzzInput &in, Shape shape, const char *family)
{
    const bool list = shape == Shape::list;
    QJsonValue root = list ? QJsonValue(QJsonArray{QJsonObject()}) : QJsonValue(QJsonObject());
    QList<QByteArray> spellings;
    for (int step = 0; step < 80 && !in.atEnd(); ++step) {
        const QByteArray json = written(root, spellings);
        const Outcome<Record> slow = expectSameOnBothPaths<Record>(json, shape, family);
        // A second record beside a whole first one.
        if (!slow.refused() && list && in.byte() < 64 && root.toArray().size() < 3) {
            QJsonArray rows = root.toArray();
            rows.append(rows.first());
            root = rows;
            continue;
        }
        QString path = slow.path();
        if (!slow.refused() || path.isEmpty()) {
            // Read whole, or refused as a document: change a key already set.
            if (spellings.isEmpty())
                return;
            const qsizetype which = qsizetype(in.below(std::size_t(spellings.size())));
            spellings[which] = spelledValue(in, slow.message);
            continue;
        }
        const QList<Step> steps = stepsOf(path);
        if (steps.isEmpty())
            return;
        const QString placeholder = QChar(u'\u0001') + QString::number(spellings.size());
        spellings.append(spelledValue(in, slow.message));
        root = withValueAt(root, steps, 0, placeholder);
    }
    expectSameOnBothPaths<Record>(written(root, spellings), shape, family);
}

struct Family
{
    const char *name;
    void (*raw)(const QByteArray &);
    void (*grown)(FuzzInput &);
};

template <typename Record, Shape How>
constexpr Family family(const char *name)
{
    return {name, [](const QByteArray &bytes) { expectSameOnBothPaths<Record>(bytes, How, "raw"); },
            [](FuzzInput &in) { grownRecord<Record>(in, How, "grown"); }};
}

const Family kFamilies[] = {
    family<orvo::LegacyContact, Shape::list>("contacts"),
    family<orvo::DirectoryMember, Shape::list>("members"),
    family<orvo::GroupRow, Shape::list>("groups"),
    family<orvo::GroupMemberRow, Shape::list>("group members"),
    family<orvo::SamplesStockUnit, Shape::list>("stock units"),
    family<orvo::SamplesRequestSummary, Shape::list>("sample requests"),
    family<orvo::EditorialWorkspace, Shape::editorial>("editorial workspace"),
    family<orvo::EditorialStoryWorkspace, Shape::editorial>("story workspace"),
    family<orvo::SharedShootWorkspace, Shape::editorial>("shoot workspace"),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t mode = in.byte();
    const Family &chosen = kFamilies[in.below(std::size(kFamilies))];
    if (mode < 128)
        chosen.raw(in.rest());
    else
        chosen.grown(in);
    return 0;
}
