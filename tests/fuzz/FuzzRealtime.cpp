// The console's reading of realtime frames and the row changes they carry.
//   - any bytes: a frame read is written back and read again as the same
//     frame; a ref sent as a number reads as that whole number's decimal
//     text, or the frame is refused; a row change read from its payload has a
//     known type, its schema and table as sent, a time only from a date-time;
//   - a generated frame (any text, refs as text, numbers or null) reads back
//     as it was written.

#include "FuzzKit.h"

#include "platform/backend/realtime/PhoenixMessage.h"
#include "platform/backend/realtime/PostgresChange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cmath>
#include <optional>

namespace {

using orvo::PhoenixMessage;
using orvo::PostgresChange;
using orvo::fuzz::FuzzInput;

// Two QStrings compare equal when one is null and the other empty, so the refs are compared by
// isNull() as well: a ref sent as null must not come back as "".
bool sameFrame(const PhoenixMessage &a, const PhoenixMessage &b)
{
    return a.topic == b.topic && a.event == b.event && a.payload == b.payload && a.ref == b.ref
        && a.ref.isNull() == b.ref.isNull() && a.joinRef == b.joinRef && a.joinRef.isNull() == b.joinRef.isNull();
}

// Writes a null ref as "(null)" so that a failure caused only by null against empty can be seen in
// the report.
std::string describe(const PhoenixMessage &m)
{
    return "topic " + orvo::fuzz::shown(m.topic) + ", event " + orvo::fuzz::shown(m.event) + ", ref "
        + (m.ref.isNull() ? std::string("(null)") : orvo::fuzz::shown(m.ref)) + ", join_ref "
        + (m.joinRef.isNull() ? std::string("(null)") : orvo::fuzz::shown(m.joinRef)) + ", payload "
        + orvo::fuzz::shown(QString::fromUtf8(QJsonDocument(m.payload).toJson(QJsonDocument::Compact)));
}

// A ref sent as a number is its whole value in decimal.
void expectRefOfNumber(const QJsonValue &sent, const QString &read, const char *key)
{
    // Text, null and absent refs are not judged here; the round trip and the generated frames
    // cover those.
    if (!sent.isDouble())
        return;
    bool ok = false;
    // Writing the parsed number out again rejects spellings such as "007" or "+7", which parse but
    // are not the plain decimal. The last comparison is made in double, as the JSON value gives
    // it: 7.0 must read "7", while 7.5 has no whole text that passes.
    const qint64 whole = read.toLongLong(&ok);
    ORVO_FUZZ_EXPECT(ok && QString::number(whole) == read && double(whole) == sent.toDouble()
                         && sent.toDouble() == std::trunc(sent.toDouble()),
                     std::string("the number ") + key + " " + std::to_string(sent.toDouble()) + " read as \""
                         + orvo::fuzz::shown(read) + "\"");
}

void expectChangeAsSent(const QJsonObject &data)
{
    // A payload that is not taken as a row change is no failure; the checks below bind only what
    // was read.
    const std::optional<PostgresChange> change = PostgresChange::fromJson(data);
    if (!change)
        return;
    const QString type = data.value(QLatin1String("type")).toString();
    // All is the wildcard, not something that happens to a row, so a payload typed "*" must not be
    // read as a change.
    ORVO_FUZZ_EXPECT(change->type != orvo::PostgresChangeEvent::All
                         && orvo::postgresChangeEventName(change->type) == type,
                     "a change of type " + orvo::fuzz::shown(type) + " read");
    // Compared as JSON values, so a schema or table that is absent or not text differs even from
    // an empty string.
    ORVO_FUZZ_EXPECT(data.value(QLatin1String("schema")) == change->schema
                         && data.value(QLatin1String("table")) == change->table,
                     "a change's schema or table read otherwise");
    ORVO_FUZZ_EXPECT(!change->commitTime.isValid()
                         || (!change->commitTimestamp.isEmpty() && change->commitTime.timeSpec() == Qt::UTC),
                     "a change's time from no date-time: " + orvo::fuzz::shown(change->commitTimestamp));
    // toArray() is empty when "columns" is absent or no array, so the change must then have no
    // columns.
    ORVO_FUZZ_EXPECT(change->columns.size() == data.value(QLatin1String("columns")).toArray().size(),
                     "a change's columns lost");
}

void expectReadAsWritten(const PhoenixMessage &frame, const std::string &source)
{
    // The source is the input already rendered for the report; it takes no part in the comparison.
    const std::optional<PhoenixMessage> again = PhoenixMessage::decode(frame.encode());
    ORVO_FUZZ_EXPECT(again && sameFrame(*again, frame),
                     "written and read again otherwise\nfirst:  " + describe(frame) + "\nagain:  "
                         + (again ? describe(*again) : std::string("refused")) + "\n" + source);
}

void anyBytes(const QByteArray &bytes)
{
    const std::optional<PhoenixMessage> frame = PhoenixMessage::decode(bytes);
    if (!frame)
        return;
    // Parsed again apart from the decoder, to see whether a ref was sent as a number. Bytes that
    // hold no object give an empty one, and the ref checks then pass.
    const QJsonObject sent = QJsonDocument::fromJson(bytes).object();
    expectRefOfNumber(sent.value(QLatin1String("ref")), frame->ref, "ref");
    expectRefOfNumber(sent.value(QLatin1String("join_ref")), frame->joinRef, "join_ref");
    expectReadAsWritten(*frame, "bytes: " + orvo::fuzz::shownBytes(bytes, 400));
    expectChangeAsSent(frame->payload.value(QLatin1String("data")).toObject());
}

// Pieces that strain JSON escaping: quotes, control characters, text beyond ASCII, and a literal
// backslash followed by u0041, which must stay six characters and not become "A".
const QStringList kTexts{QStringLiteral(""), QStringLiteral("realtime:public:contacts"), QStringLiteral("phoenix"),
                         QStringLiteral("phx_reply"), QStringLiteral("postgres_changes"), QStringLiteral("é 東京 مرحبا 😀"),
                         QStringLiteral("\"quoted\" & <b>"), QStringLiteral("a\nb\tc"), QStringLiteral("\u0001\u001f"),
                         QStringLiteral("\\u0041"), QString(QChar(0xFFFD))};

QString text(FuzzInput &in)
{
    QString out;
    const int pieces = int(in.below(3));
    for (int i = 0; i < pieces; ++i)
        out += kTexts.at(qsizetype(in.below(std::size_t(kTexts.size()))));
    return out;
}

QJsonValue value(FuzzInput &in, int depth)
{
    // Below depth 2 only the five plain kinds are drawn, so the recursion ends: arrays and objects
    // occur at depths 0 to 2, and what they hold at depth 3 is plain.
    switch (in.below(depth > 2 ? 5 : 7)) {
    case 0:
        return QJsonValue::Null;
    case 1:
        return in.coin();
    case 2:
        // One byte shifted by 0 to 56 bits: large magnitudes with at most eight significant bits,
        // so a double holds each exactly. 255 shifted by 56 sets the sign bit and gives a negative
        // number.
        return qint64(in.byte()) << (in.below(8) * 8);
    case 3:
        // Eighths are exact in binary (5 gives 0.625), so a difference after the round trip is not
        // rounding.
        return double(in.byte()) / 8.0;
    case 4:
        return text(in);
    case 5: {
        QJsonArray items;
        for (int i = int(in.below(3)); i > 0; --i)
            items.append(value(in, depth + 1));
        return items;
    }
    default: {
        QJsonObject members;
        for (int i = int(in.below(4)); i > 0; --i)
            members.insert(text(in), value(in, depth + 1));
        return members;
    }
    }
}

// A ref as it may be sent: its text, a number, or null; and the text it must read as.
std::pair<QByteArray, QString> ref(FuzzInput &in)
{
    const qint64 number = qint64(in.byte()) << (in.below(8) * 8);
    switch (in.below(4)) {
    case 0:
        // A null QString, not an empty one; sameFrame tells them apart.
        return {"null", QString()};
    case 1:
        return {QByteArray::number(number), QString::number(number)};
    case 2:
        // The same number with a fraction of zero: 256.0 must read "256".
        return {QByteArray::number(number) + ".0", QString::number(number)};
    default:
        return {'"' + QByteArray::number(number) + '"', QString::number(number)};
    }
}

void generatedFrame(FuzzInput &in)
{
    // toObject() gives an empty payload unless the value drawn is itself an object.
    PhoenixMessage frame{text(in), text(in), value(in, 0).toObject(), {}, {}};
    if (in.coin()) {
        // "*" and free text as the time are drawn on purpose: the first must not be read as a
        // change, the second must not yield a time unless it is a date-time.
        QJsonObject data{{QStringLiteral("schema"), QStringLiteral("public")}, {QStringLiteral("table"), text(in)},
                         {QStringLiteral("type"), QStringList{"INSERT", "UPDATE", "DELETE", "*"}.at(qsizetype(in.below(4)))},
                         {QStringLiteral("commit_timestamp"), in.coin() ? QStringLiteral("2027-01-04T10:00:00.123Z") : text(in)},
                         {QStringLiteral("record"), value(in, 1)},
                         {QStringLiteral("columns"), QJsonArray{QJsonObject{{QStringLiteral("name"), text(in)}}}}};
        frame.payload.insert(QStringLiteral("data"), data);
    }
    const auto [refText, refWanted] = ref(in);
    const auto [joinText, joinWanted] = ref(in);
    frame.ref = refWanted;
    frame.joinRef = joinWanted;
    // Written by hand so that refs go as numbers too.
    const auto json = [](const QJsonValue &v) {
        // QJsonDocument holds only an array or an object, so a lone value is written inside an
        // array and the two brackets are cut off: ["a"] becomes "a".
        const QByteArray inArray = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return inArray.sliced(1, inArray.size() - 2);
    };
    const QByteArray written = "{\"topic\":" + json(frame.topic) + ",\"event\":" + json(frame.event) + ",\"payload\":"
        + json(frame.payload) + ",\"ref\":" + refText + ",\"join_ref\":" + joinText + '}';
    const std::optional<PhoenixMessage> read = PhoenixMessage::decode(written);
    // Unlike with arbitrary bytes, a refusal is a failure here, since the text is a well-formed
    // frame.
    ORVO_FUZZ_EXPECT(read && sameFrame(*read, frame), "written:  " + describe(frame) + "\nread:    "
                                                          + (read ? describe(*read) : std::string("refused"))
                                                          + "\ntext: " + orvo::fuzz::shownBytes(written, 400));
    expectReadAsWritten(*read, "text: " + orvo::fuzz::shownBytes(written, 400));
    expectChangeAsSent(read->payload.value(QLatin1String("data")).toObject());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    // One byte of the input picks the path, so a corpus file meant as a raw frame needs that
    // selector byte besides the frame's own bytes.
    if (in.byte() < 128)
        anyBytes(in.rest());
    else
        generatedFrame(in);
    // libFuzzer expects 0 here; -1 would keep the input out of the corpus.
    return 0;
}
