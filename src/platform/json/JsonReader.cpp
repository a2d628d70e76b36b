/*
 * Turns QJsonValue data into typed C++ values, or throws a JsonError that names where the value
 * sits. The typed getters of JsonNode and JsonReader are thin: they pair a value with a PathRef
 * and hand both to a read function in the anonymous namespace, which checks type, range and text
 * form. A reader looks its value up by key, while a node already holds its value and full path.
 * The optional getters go through readOptional(), which filters out missing and null values before
 * the same strict read.
 */
#include "platform/json/JsonReader.h"

#include "platform/json/DayDate.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/UuidText.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace orvo {

namespace {

// Where a value sits, built into text only when something fails, so that
// successful reads of plain keys allocate no path.
struct PathRef
{
    // Both members only refer to text owned elsewhere, so a PathRef must not outlive the call it
    // is built for.
    const QString &base;
    QStringView key;

    QString build() const
    {
        // A null key means the value at `base` itself, which is how JsonNode passes its already
        // complete path.
        if (key.isNull())
            return base;
        // Directly under the document there is no parent to join, so the path is "venue" and not
        // ".venue".
        if (base.isEmpty())
            return key.toString();
        QString path;
        path.reserve(base.size() + 1 + key.size());
        path += base;
        path += u'.';
        path += key;
        return path;
    }
};

[[noreturn]] void failAt(const PathRef &where, const QString &message)
{
    throw JsonError(where.build(), message);
}

QString describe(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        // expect() reports an undefined value as a missing key before it would ask for this
        // description.
        break;
    }
    return QStringLiteral("nothing");
}

// Fails unless `value` has the given type; a missing key says so.
void expect(const QJsonValue &value, QJsonValue::Type type, const char *expected, const PathRef &where)
{
    if (value.type() == type)
        return;
    // Must come before the general message, which would otherwise say "got nothing". A null is a
    // present value, so it falls through to "expected a string, got null".
    if (value.isUndefined())
        failAt(where, QStringLiteral("missing key"));
    failAt(where, QStringLiteral("expected %1, got %2").arg(QLatin1String(expected), describe(value)));
}

// Offending text in a message, kept short.
QString quotedExcerpt(const QString &text)
{
    // Counted in UTF-16 units: a text of 64 is quoted whole, one of 65 is cut to its first 64 and
    // gets an ellipsis.
    constexpr qsizetype limit = 64;
    if (text.size() <= limit)
        return u'"' + text + u'"';
    return u'"' + text.left(limit) + QStringLiteral("…\"");
}

QString numberText(double value)
{
    // The shortest form that reads back as the same double, so 0.1 shows as 0.1 and long fractions
    // are not rounded away.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString readString(const QJsonValue &value, const PathRef &where)
{
    // toString() gives an empty string for a wrong type, so the check has to come first. An empty
    // JSON string passes.
    expect(value, QJsonValue::String, "a string", where);
    return value.toString();
}

bool readBool(const QJsonValue &value, const PathRef &where)
{
    expect(value, QJsonValue::Bool, "a boolean", where);
    return value.toBool();
}

// JSON has a single number type, so a whole number such as 3 is accepted and gives 3.0.
double readDouble(const QJsonValue &value, const PathRef &where)
{
    expect(value, QJsonValue::Double, "a number", where);
    return value.toDouble();
}

qint64 readInt64(const QJsonValue &value, const PathRef &where)
{
    expect(value, QJsonValue::Double, "an integer", where);
    // toInteger() returns its default unless the number is a whole number that
    // fits qint64; two different defaults tell that case apart from a value
    // equal to the default.
    const qint64 first = value.toInteger(0);
    // 2.5 gives 0 and then 1, so it falls through to the failures below; a real 0 or 1 gives the
    // same answer twice.
    if (first == value.toInteger(1))
        return first;
    const double number = value.toDouble();
    // Separates the two reasons for a refusal: 2.5 has a fraction, while 1e19 is whole but exceeds
    // the qint64 maximum of about 9.22e18.
    if (number != std::trunc(number))
        failAt(where, QStringLiteral("expected an integer, got %1").arg(numberText(number)));
    failAt(where, QStringLiteral("integer out of range: %1").arg(numberText(number)));
}

int readInt(const QJsonValue &value, const PathRef &where)
{
    // Reading at 64 bits first lets the range be checked before narrowing: 2147483648 passes here
    // and is refused by the next test.
    const qint64 wide = readInt64(value, where);
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        failAt(where, QStringLiteral("integer out of range: %1").arg(wide));
    return static_cast<int>(wide);
}

QJsonObject readObject(const QJsonValue &value, const PathRef &where)
{
    expect(value, QJsonValue::Object, "an object", where);
    return value.toObject();
}

QJsonArray readArray(const QJsonValue &value, const PathRef &where)
{
    expect(value, QJsonValue::Array, "an array", where);
    return value.toArray();
}

QUuid readUuid(const QJsonValue &value, const PathRef &where)
{
    // A value that is not a string fails here with the type message; the UUID message is kept for
    // strings that do not parse.
    const QString text = readString(value, where);
    const auto uuid = parseUuidText(text);
    if (!uuid)
        failAt(where, QStringLiteral("expected a UUID, got %1").arg(quotedExcerpt(text)));
    return *uuid;
}

QDateTime readDateTime(const QJsonValue &value, const PathRef &where)
{
    const QString text = readString(value, where);
    const auto dateTime = parseIsoDateTime(text);
    if (!dateTime)
        failAt(where, QStringLiteral("expected an ISO 8601 date-time, got %1").arg(quotedExcerpt(text)));
    return *dateTime;
}

QDate readDate(const QJsonValue &value, const PathRef &where)
{
    const QString text = readString(value, where);
    const auto date = parseDayDate(text);
    if (!date)
        failAt(where, QStringLiteral("expected a date (yyyy-MM-dd), got %1").arg(quotedExcerpt(text)));
    return *date;
}

// T is deduced from the read function, so each optional getter shares its rules with the required
// one. Only absence gives std::nullopt: a present value of the wrong type or form still throws
// from `read`.
template <typename T>
std::optional<T> readOptional(const QJsonObject &object, const QString &base, QStringView key,
                              T (*read)(const QJsonValue &, const PathRef &))
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return read(value, PathRef{base, key});
}

} // namespace

namespace json_detail {

// "events" and 3 give "events[3]"; an array that is the document itself gives "[3]".
// JsonNode::toList() labels its elements with this, and a reader made from one extends it to
// "events[3].venue".
QString elementPath(const QString &arrayPath, qsizetype index)
{
    return arrayPath + u'[' + QString::number(index) + u']';
}

} // namespace json_detail

// JsonNode

JsonNode::JsonNode(QJsonValue value, QString path)
    : m_value(std::move(value))
    , m_path(std::move(path))
{
}

QString JsonNode::toString() const
{
    return readString(m_value, PathRef{m_path, {}});
}

bool JsonNode::toBool() const
{
    return readBool(m_value, PathRef{m_path, {}});
}

int JsonNode::toInt() const
{
    return readInt(m_value, PathRef{m_path, {}});
}

qint64 JsonNode::toInt64() const
{
    return readInt64(m_value, PathRef{m_path, {}});
}

double JsonNode::toDouble() const
{
    return readDouble(m_value, PathRef{m_path, {}});
}

QJsonObject JsonNode::toObject() const
{
    return readObject(m_value, PathRef{m_path, {}});
}

QJsonArray JsonNode::toArray() const
{
    return readArray(m_value, PathRef{m_path, {}});
}

JsonReader JsonNode::toReader() const
{
    // Passing the path on is what keeps errors from nested keys fully located. A value that is not
    // an object throws before the reader exists.
    return JsonReader(toObject(), m_path);
}

QUuid JsonNode::toUuid() const
{
    return readUuid(m_value, PathRef{m_path, {}});
}

QDateTime JsonNode::toDateTime() const
{
    return readDateTime(m_value, PathRef{m_path, {}});
}

QDate JsonNode::toDate() const
{
    return readDate(m_value, PathRef{m_path, {}});
}

void JsonNode::fail(const QString &message) const
{
    throw JsonError(m_path, message);
}

// JsonReader

JsonReader::JsonReader(QJsonObject object, QString path)
    : m_object(std::move(object))
    , m_path(std::move(path))
{
}

JsonReader JsonReader::fromValue(const QJsonValue &value, const QString &path)
{
    // Goes through a temporary node to reuse its object check, so a wrong type is reported at
    // `path`.
    return JsonNode(value, path).toReader();
}

QString JsonReader::keyPath(QStringView key) const
{
    return PathRef{m_path, key}.build();
}

bool JsonReader::contains(QStringView key) const
{
    return m_object.contains(key);
}

bool JsonReader::hasValue(QStringView key) const
{
    // A missing key comes back as undefined, which is distinct from a stored null; both count as
    // no value here.
    const QJsonValue value = m_object.value(key);
    return !value.isUndefined() && !value.isNull();
}

// Does not fail on a missing key: the node then holds an undefined value, and its conversions
// report "missing key" later. Unlike the typed getters, this builds the path text even when
// nothing goes wrong.
JsonNode JsonReader::field(QStringView key) const
{
    return JsonNode(m_object.value(key), keyPath(key));
}

void JsonReader::fail(QStringView key, const QString &message) const
{
    throw JsonError(keyPath(key), message);
}

QString JsonReader::string(QStringView key) const
{
    return readString(m_object.value(key), PathRef{m_path, key});
}

bool JsonReader::boolean(QStringView key) const
{
    return readBool(m_object.value(key), PathRef{m_path, key});
}

int JsonReader::integer(QStringView key) const
{
    return readInt(m_object.value(key), PathRef{m_path, key});
}

qint64 JsonReader::integer64(QStringView key) const
{
    return readInt64(m_object.value(key), PathRef{m_path, key});
}

double JsonReader::number(QStringView key) const
{
    return readDouble(m_object.value(key), PathRef{m_path, key});
}

// The returned object carries no path. Use nested() or field(key).toReader() when errors further
// down should name their full location.
QJsonObject JsonReader::object(QStringView key) const
{
    return readObject(m_object.value(key), PathRef{m_path, key});
}

QJsonArray JsonReader::array(QStringView key) const
{
    return readArray(m_object.value(key), PathRef{m_path, key});
}

QUuid JsonReader::uuid(QStringView key) const
{
    return readUuid(m_object.value(key), PathRef{m_path, key});
}

QDateTime JsonReader::dateTime(QStringView key) const
{
    return readDateTime(m_object.value(key), PathRef{m_path, key});
}

QDate JsonReader::date(QStringView key) const
{
    return readDate(m_object.value(key), PathRef{m_path, key});
}

std::optional<QString> JsonReader::optionalString(QStringView key) const
{
    return readOptional(m_object, m_path, key, &readString);
}

std::optional<bool> JsonReader::optionalBoolean(QStringView key) const
{
    return readOptional(m_object, m_path, key, &readBool);
}

// A present 2.5 or 2147483648 throws just as in integer(); neither is treated as absent.
std::optional<int> JsonReader::optionalInteger(QStringView key) const
{
    return readOptional(m_object, m_path, key, &readInt);
}

std::optional<qint64> JsonReader::optionalInteger64(QStringView key) const
{
    return readOptional(m_object, m_path, key, &readInt64);
}

std::optional<double> JsonReader::optionalNumber(QStringView key) const
{
    return readOptional(m_object, m_path, key, &readDouble);
}

std::optional<QJsonObject> JsonReader::optionalObject(QStringView key) const
{
    return readOptional(m_object, m_path, key, &readObject);
}

std::optional<QJsonArray> JsonReader::optionalArray(QStringView key) const
{
    return readOptional(m_object, m_path, key, &readArray);
}

// An empty string is a present value, so it goes to parseUuidText() and does not count as absent.
std::optional<QUuid> JsonReader::optionalUuid(QStringView key) const
{
    return readOptional(m_object, m_path, key, &readUuid);
}

std::optional<QDateTime> JsonReader::optionalDateTime(QStringView key) const
{
    return readOptional(m_object, m_path, key, &readDateTime);
}

std::optional<QDate> JsonReader::optionalDate(QStringView key) const
{
    return readOptional(m_object, m_path, key, &readDate);
}

} // namespace orvo
