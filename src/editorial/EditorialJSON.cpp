/*
 * Converts EditorialJSON to and from QtCore's JSON values, and from the fast reader's nodes. Both
 * reading routes recurse through containers and build their results with the same factories, and a
 * number that arrives as a double goes through fromJsonNumber on either route, so it gets the same
 * kind. Writing recurses too, carrying a path that grows by key and index so that an error can
 * name the decimal at fault. The factories, the accessors and the comparison all address the
 * variant by position, which must stay in step with Kind.
 */
#include "editorial/EditorialJSON.h"

#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonError.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <map>

namespace orvo {

namespace {

// The root has an empty path, so its member "a" is just "a" and that member's child "b" is "a.b".
QString editorialJsonChildPath(const QString &path, const QString &key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

// Element 2 of "items" is "items[2]"; in an array at the root it is "[2]".
QString editorialJsonElementPath(const QString &path, qsizetype index)
{
    return path + QStringLiteral("[%1]").arg(index);
}

} // namespace

EditorialJSON::EditorialJSON(Storage value)
    : m_value(std::move(value))
{
}

EditorialJSON EditorialJSON::string(QString text)
{
    // Naming the alternative by index leaves no room for an implicit conversion between qint64,
    // double and bool to choose the kind. The index must equal the Kind enumerator's position,
    // since kind() casts it straight back.
    return EditorialJSON(Storage(std::in_place_index<0>, std::move(text)));
}

EditorialJSON EditorialJSON::number(qint64 value)
{
    return EditorialJSON(Storage(std::in_place_index<1>, value));
}

EditorialJSON EditorialJSON::decimal(double value)
{
    return EditorialJSON(Storage(std::in_place_index<2>, value));
}

EditorialJSON EditorialJSON::boolean(bool value)
{
    return EditorialJSON(Storage(std::in_place_index<3>, value));
}

EditorialJSON EditorialJSON::object(Object members)
{
    return EditorialJSON(Storage(std::in_place_index<4>, std::move(members)));
}

EditorialJSON EditorialJSON::array(Array elements)
{
    return EditorialJSON(Storage(std::in_place_index<5>, std::move(elements)));
}

QString EditorialJSON::toString() const
{
    const auto *text = std::get_if<0>(&m_value);
    return text ? *text : QString();
}

qint64 EditorialJSON::toNumber() const
{
    // Kinds are not converted into each other: decimal(2.0) gives 0 here, the same as a stored 0,
    // so a caller that must tell them apart checks kind() first.
    const auto *value = std::get_if<1>(&m_value);
    return value ? *value : 0;
}

double EditorialJSON::toDecimal() const
{
    const auto *value = std::get_if<2>(&m_value);
    return value ? *value : 0.0;
}

bool EditorialJSON::toBool() const
{
    const auto *value = std::get_if<3>(&m_value);
    return value ? *value : false;
}

EditorialJSON::Object EditorialJSON::toObject() const
{
    const auto *members = std::get_if<4>(&m_value);
    return members ? *members : Object();
}

const EditorialJSON::Object *EditorialJSON::objectMembers() const noexcept
{
    return std::get_if<4>(&m_value);
}

EditorialJSON::Array EditorialJSON::toArray() const
{
    const auto *elements = std::get_if<5>(&m_value);
    return elements ? *elements : Array();
}

bool operator==(const EditorialJSON &a, const EditorialJSON &b)
{
    // This has to come before the switch, which looks only at a's kind: std::get on b would throw
    // if b held another alternative.
    if (a.m_value.index() != b.m_value.index())
        return false;
    switch (a.kind()) {
    case EditorialJSON::Kind::String:
        return std::get<0>(a.m_value) == std::get<0>(b.m_value);
    case EditorialJSON::Kind::Number:
        return std::get<1>(a.m_value) == std::get<1>(b.m_value);
    case EditorialJSON::Kind::Decimal:
        return std::get<2>(a.m_value) == std::get<2>(b.m_value); // NaN != NaN, 0 == -0
    case EditorialJSON::Kind::Bool:
        return std::get<3>(a.m_value) == std::get<3>(b.m_value);
    case EditorialJSON::Kind::Object:
        return std::get<4>(a.m_value) == std::get<4>(b.m_value);
    case EditorialJSON::Kind::Array:
        return std::get<5>(a.m_value) == std::get<5>(b.m_value);
    case EditorialJSON::Kind::Null:
        return true;
    }
    return false;
}

QJsonValue EditorialJSON::toJsonValue() const
{
    return toJsonValue(QString());
}

QJsonValue EditorialJSON::toJsonValue(const QString &path) const
{
    switch (kind()) {
    case Kind::String:
        return std::get<0>(m_value);
    case Kind::Number:
        // The 64-bit constructor keeps the integer exact; through a double, 9007199254740993 would
        // become 9007199254740992.
        return QJsonValue(std::get<1>(m_value));
    case Kind::Decimal: {
        const double value = std::get<2>(m_value);
        if (!std::isfinite(value))
            throw JsonError(path, QStringLiteral("a number that is not finite cannot be written as JSON"));
        // A whole decimal does not keep its kind when read back: decimal(3.0) returns through
        // fromJsonNumber as number(3), which operator== treats as different.
        return value;
    }
    case Kind::Bool:
        return std::get<3>(m_value);
    case Kind::Object: {
        QJsonObject out;
        const Object &members = std::get<4>(m_value);
        for (auto it = members.cbegin(); it != members.cend(); ++it)
            out.insert(it.key(), it.value().toJsonValue(editorialJsonChildPath(path, it.key())));
        return out;
    }
    case Kind::Array: {
        QJsonArray out;
        const Array &elements = std::get<5>(m_value);
        for (qsizetype i = 0; i < elements.size(); ++i)
            out.append(elements.at(i).toJsonValue(editorialJsonElementPath(path, i)));
        return out;
    }
    case Kind::Null:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

QJsonObject EditorialJSON::toJsonObject(const Object &members)
{
    // Wrapping the members shares the map instead of copying its entries, and the walk starts from
    // an empty path, so error paths are relative to this object.
    return object(members).toJsonValue().toObject();
}

QByteArray EditorialJSON::toJson(const Object &members)
{
    return QJsonDocument(toJsonObject(members)).toJson(QJsonDocument::Compact);
}

EditorialJSON EditorialJSON::fromJsonValue(const QJsonValue &value, const QString &path)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return null();
    case QJsonValue::Bool:
        return boolean(value.toBool());
    // QtCore has this one type for integers and fractions alike, so the kind is still to be
    // decided.
    case QJsonValue::Double:
        return fromJsonNumber(value);
    case QJsonValue::String:
        return string(value.toString());
    case QJsonValue::Object:
        return object(fromJsonObject(value.toObject()));
    case QJsonValue::Array: {
        const QJsonArray items = value.toArray();
        Array elements;
        elements.reserve(items.size());
        // The path only names a missing value, which a member or element
        // never is: none is built for them.
        for (qsizetype i = 0; i < items.size(); ++i)
            elements.append(fromJsonValue(items.at(i)));
        return array(std::move(elements));
    }
    // This is what QtCore gives for a key an object lacks, and the one case that leaves the switch
    // to reach the throw.
    case QJsonValue::Undefined:
        break;
    }
    throw JsonError(path, QStringLiteral("missing value"));
}

EditorialJSON EditorialJSON::fromJsonNumber(const QJsonValue &value)
{
    // toInteger() answers its default unless the value is a whole number
    // within 64 bits; two different defaults tell that case apart.
    const qint64 whole = value.toInteger(0);
    // For 5 both calls give 5, so it is a number; for 1.5 they give 0 and 1, so it is a decimal. A
    // real 0 or 1 also passes, because both calls then return the value itself.
    if (whole == value.toInteger(1))
        return number(whole);
    return decimal(value.toDouble());
}

EditorialJSON EditorialJSON::fromJsonNode(const FastJsonNode &node)
{
    switch (node.type()) {
    case FastJsonNode::Type::null:
        return null();
    case FastJsonNode::Type::boolean:
        return boolean(node.toBool());
    case FastJsonNode::Type::integer:
        return number(node.toInt64());
    // Both are taken as doubles, so an integer too large for 64 bits becomes a decimal with only a
    // double's precision.
    case FastJsonNode::Type::bigInteger:
    case FastJsonNode::Type::number:
        // The QtCore rule for what it parsed as a double: whole within 64 bits
        // is a number (3.0, 1e3), anything else a decimal.
        return fromJsonNumber(QJsonValue(node.toDouble()));
    case FastJsonNode::Type::string:
        return string(node.toString());
    case FastJsonNode::Type::object: {
        // With keys a, c, b, c, the first two are appended, b is placed by search, and the second
        // c replaces the first. The strict comparison matters: an equal key sent to emplace_hint
        // would leave the earlier value in place.
        std::map<QString, EditorialJSON> members;
        node.forEachMember([&members](const QString &key, const FastJsonNode &value) {
            // Keys mostly come in order: those go at the end without a search.
            // Of two equal keys the later one, as QtCore reads them.
            if (members.empty() || members.rbegin()->first < key)
                members.emplace_hint(members.end(), key, fromJsonNode(value));
            else
                members.insert_or_assign(key, fromJsonNode(value));
        });
        // QMap takes over the finished std::map by move, so the entries are not inserted a second
        // time.
        return object(Object(std::move(members)));
    }
    case FastJsonNode::Type::array:
        return array(node.toList([](const FastJsonNode &item) { return fromJsonNode(item); }));
    }
    return null();
}

// The path goes unused because a member held in a QJsonObject is never undefined, which is the one
// error that would name it.
EditorialJSON::Object EditorialJSON::fromJsonObject(const QJsonObject &object, const QString &)
{
    Object members;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        members.insert(it.key(), fromJsonValue(it.value()));
    return members;
}

} // namespace orvo
