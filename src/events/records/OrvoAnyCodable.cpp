/*
 * Wraps one QJsonValue and sorts it into kinds, so that values are read, compared and printed by
 * kind and not by Qt's JSON type. wholeNumber() splits numbers into integer and floating, and
 * kindOf() builds on it for the typed accessors, sameValue() and render(). Lists and maps are
 * stored as nested JSON: the constructors unwrap their items, and listValue() and mapValue() wrap
 * them again. The held value is never Undefined, because fromJson() leaves null in its place.
 */
#include "events/records/OrvoAnyCodable.h"

#include "platform/text/DecimalInteger.h"

#include <QLocale>
#include <QStringView>

#include <cmath>
#include <limits>

namespace orvo {

namespace anycodable_detail {

// A JSON number is an integer when it is whole and fits qint64: toInteger()
// gives its default otherwise, so two different defaults tell the cases apart.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    // 42 comes back as 42 with both defaults and is returned; 1.5 gives 0 and then 1, so the
    // answer is nullopt. A real 0 or 1 matches one default but is still the same both times.
    const qint64 first = value.toInteger(0);
    if (first != value.toInteger(1))
        return std::nullopt;
    return first;
}

OrvoAnyCodable::Kind kindOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return OrvoAnyCodable::Kind::boolean;
    // Qt has one type for all numbers, so 3.0 and 2.5 both land here: wholeNumber() makes the
    // first an integer and the second floating.
    case QJsonValue::Double:
        return wholeNumber(value) ? OrvoAnyCodable::Kind::integer : OrvoAnyCodable::Kind::floating;
    case QJsonValue::String:
        return OrvoAnyCodable::Kind::text;
    case QJsonValue::Array:
        return OrvoAnyCodable::Kind::list;
    case QJsonValue::Object:
        return OrvoAnyCodable::Kind::map;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return OrvoAnyCodable::Kind::absent;
}

bool sameValue(const QJsonValue &a, const QJsonValue &b)
{
    const OrvoAnyCodable::Kind kind = kindOf(a);
    if (kind != kindOf(b))
        return false;
    switch (kind) {
    case OrvoAnyCodable::Kind::absent:
        return true;
    case OrvoAnyCodable::Kind::boolean:
        return a.toBool() == b.toBool();
    case OrvoAnyCodable::Kind::integer:
        // Compared as qint64, since doubles merge large neighbours: 9007199254740993 would round
        // to 9007199254740992 and the two would seem equal.
        return wholeNumber(a) == wholeNumber(b);
    case OrvoAnyCodable::Kind::floating:
        return a.toDouble() == b.toDouble();
    case OrvoAnyCodable::Kind::text:
        return a.toString() == b.toString();
    case OrvoAnyCodable::Kind::list: {
        const QJsonArray left = a.toArray();
        const QJsonArray right = b.toArray();
        // The loop runs over the left length only, so without this check [1] would equal [1,2].
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!sameValue(left.at(i), right.at(i)))
                return false;
        }
        return true;
    }
    case OrvoAnyCodable::Kind::map: {
        const QJsonObject left = a.toObject();
        const QJsonObject right = b.toObject();
        // The loop below tests only the left iterator; equal sizes keep the right one from running
        // past its end.
        if (left.size() != right.size())
            return false;
        // Both iterate in key order, so members meet pairwise.
        for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r) {
            if (l.key() != r.key() || !sameValue(l.value(), r.value()))
                return false;
        }
        return true;
    }
    }
    return false;
}

// Appends to out and calls itself for nested values, so one string collects the whole tree:
// {"a":[1,1.5]} becomes {"a":[int(1),double(1.5)]}.
void render(const QJsonValue &value, QString &out)
{
    switch (kindOf(value)) {
    case OrvoAnyCodable::Kind::absent:
        out += QStringLiteral("null");
        return;
    case OrvoAnyCodable::Kind::boolean:
        out += value.toBool() ? QStringLiteral("bool(true)") : QStringLiteral("bool(false)");
        return;
    case OrvoAnyCodable::Kind::integer:
        out += QStringLiteral("int(%1)").arg(*wholeNumber(value));
        return;
    case OrvoAnyCodable::Kind::floating:
        out += QStringLiteral("double(%1)").arg(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
        return;
    case OrvoAnyCodable::Kind::text:
        // The quotes mark the kind: the text 1 prints as "1", the integer as int(1). Nothing is
        // escaped, so the output is for reading, not for parsing.
        out += u'"' + value.toString() + u'"';
        return;
    case OrvoAnyCodable::Kind::list: {
        out += u'[';
        const QJsonArray items = value.toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += u',';
            render(items.at(i), out);
        }
        out += u']';
        return;
    }
    case OrvoAnyCodable::Kind::map: {
        out += u'{';
        const QJsonObject members = value.toObject();
        bool first = true;
        for (auto it = members.begin(); it != members.end(); ++it) {
            if (!first)
                out += u',';
            first = false;
            out += u'"' + it.key() + QStringLiteral("\":");
            render(it.value(), out);
        }
        out += u'}';
        return;
    }
    }
}

} // namespace anycodable_detail

using namespace anycodable_detail;

OrvoAnyCodable::OrvoAnyCodable(bool value)
    : m_value(value)
{
}

OrvoAnyCodable::OrvoAnyCodable(qint64 value)
    : m_value(value)
{
}

// Without this overload a plain int such as 1 would convert equally well to bool, qint64 and
// double, and the call would be ambiguous.
OrvoAnyCodable::OrvoAnyCodable(int value)
    : m_value(qint64(value))
{
}

// A whole value does not stay floating: 2.0 is classed as an integer, so doubleValue() is empty
// and intValue() gives 2.
OrvoAnyCodable::OrvoAnyCodable(double value)
    : m_value(value)
{
}

OrvoAnyCodable::OrvoAnyCodable(const QString &value)
    : m_value(value)
{
}

OrvoAnyCodable::OrvoAnyCodable(const QList<OrvoAnyCodable> &list)
{
    QJsonArray array;
    for (const OrvoAnyCodable &item : list)
        array.append(item.m_value);
    m_value = array;
}

// An absent item goes in as null, so its key survives; QJsonObject drops a key whose value is
// Undefined, which m_value never holds.
OrvoAnyCodable::OrvoAnyCodable(const QMap<QString, OrvoAnyCodable> &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value().m_value);
    m_value = object;
}

OrvoAnyCodable OrvoAnyCodable::fromJson(const QJsonValue &value)
{
    OrvoAnyCodable wrapper;
    // Undefined is skipped and the wrapper keeps its null default, so a missing member and a null
    // one end up the same.
    if (!value.isUndefined())
        wrapper.m_value = value;
    return wrapper;
}

QJsonValue OrvoAnyCodable::toJson() const
{
    return m_value;
}

OrvoAnyCodable::Kind OrvoAnyCodable::kind() const
{
    return kindOf(m_value);
}

std::optional<bool> OrvoAnyCodable::boolValue() const
{
    // Nothing is coerced: the text "true" and the integer 1 both give nullopt.
    if (kind() != Kind::boolean)
        return std::nullopt;
    return m_value.toBool();
}

std::optional<QString> OrvoAnyCodable::textValue() const
{
    if (kind() != Kind::text)
        return std::nullopt;
    return m_value.toString();
}

std::optional<double> OrvoAnyCodable::doubleValue() const
{
    if (kind() != Kind::floating)
        return std::nullopt;
    return m_value.toDouble();
}

std::optional<QList<OrvoAnyCodable>> OrvoAnyCodable::listValue() const
{
    if (kind() != Kind::list)
        return std::nullopt;
    QList<OrvoAnyCodable> items;
    const QJsonArray array = m_value.toArray();
    items.reserve(array.size());
    for (const QJsonValue &item : array)
        items.append(fromJson(item));
    return items;
}

std::optional<QMap<QString, OrvoAnyCodable>> OrvoAnyCodable::mapValue() const
{
    if (kind() != Kind::map)
        return std::nullopt;
    QMap<QString, OrvoAnyCodable> members;
    const QJsonObject object = m_value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        members.insert(it.key(), fromJson(it.value()));
    return members;
}

std::optional<QJsonArray> OrvoAnyCodable::jsonArray() const
{
    if (!m_value.isArray())
        return std::nullopt;
    return m_value.toArray();
}

std::optional<QJsonObject> OrvoAnyCodable::jsonObject() const
{
    if (!m_value.isObject())
        return std::nullopt;
    return m_value.toObject();
}

std::optional<qint64> OrvoAnyCodable::intValue() const
{
    switch (kind()) {
    case Kind::integer:
        return wholeNumber(m_value);
    case Kind::floating: {
        // Not finite or beyond the 64-bit range: no integer reading.
        const double truncated = std::trunc(m_value.toDouble());
        // The largest qint64, 2^63 - 1, has no exact double, so the upper test is >= against 2^63,
        // while -2^63 is exact and allowed. 1e19 is turned away; -2.7 becomes -2.
        constexpr double limit = 9223372036854775808.0; // 2^63
        if (!std::isfinite(truncated) || truncated >= limit || truncated < -limit)
            return std::nullopt;
        // Outside the 64-bit range this cast is undefined behaviour, so it has to stay after the
        // check.
        return static_cast<qint64>(truncated);
    }
    case Kind::text:
        return parseDecimalInteger(m_value.toString());
    case Kind::absent:
    case Kind::boolean:
    case Kind::list:
    case Kind::map:
        break;
    }
    return std::nullopt;
}

bool operator==(const OrvoAnyCodable &a, const OrvoAnyCodable &b)
{
    return sameValue(a.m_value, b.m_value);
}

QString OrvoAnyCodable::rendered() const
{
    QString out;
    render(m_value, out);
    return out;
}

} // namespace orvo
