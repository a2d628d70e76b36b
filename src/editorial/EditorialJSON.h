#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <variant>

namespace orvo {

class FastJsonNode;

// A JSON value of the editorial features: procedure parameters and free-form
// payloads. Integers and decimals are different kinds (1 is not 1.0), and a
// 64-bit integer keeps every digit.
class EditorialJSON
{
public:
    enum class Kind { String, Number, Decimal, Bool, Object, Array, Null };
    using Object = QMap<QString, EditorialJSON>;
    using Array = QList<EditorialJSON>;

    EditorialJSON() = default; // null
    static EditorialJSON string(QString text);
    static EditorialJSON number(qint64 value);
    static EditorialJSON decimal(double value);
    static EditorialJSON boolean(bool value);
    static EditorialJSON object(Object members);
    static EditorialJSON array(Array elements);
    static EditorialJSON null() { return {}; }

    Kind kind() const noexcept { return static_cast<Kind>(m_value.index()); }
    bool isNull() const noexcept { return kind() == Kind::Null; }

    // The payload of the matching kind; a default value for any other kind.
    QString toString() const;
    qint64 toNumber() const;
    double toDecimal() const;
    bool toBool() const;
    Object toObject() const;
    Array toArray() const;
    // An object's members where they are kept, for reading without a copy;
    // null for any other kind. Valid while this value is.
    const Object *objectMembers() const noexcept;

    // Same kind and equal payloads; a NaN decimal equals nothing.
    friend bool operator==(const EditorialJSON &a, const EditorialJSON &b);

    // Throws JsonError naming the path of a decimal that is not finite: JSON
    // has no form for it, and writing null instead would change the input.
    QJsonValue toJsonValue() const;
    static QJsonObject toJsonObject(const Object &members);
    // Compact JSON text of an object.
    static QByteArray toJson(const Object &members);

    // Reads any JSON value: null, then a Boolean, a whole number within 64
    // bits (number), any other number (decimal), a string, an object, an
    // array. Throws JsonError for an undefined value.
    static EditorialJSON fromJsonValue(const QJsonValue &value, const QString &path = {});
    static Object fromJsonObject(const QJsonObject &object, const QString &path = {});
    // The same from the fast reader's node (which must be present).
    static EditorialJSON fromJsonNode(const FastJsonNode &node);

private:
    // Index order is Kind's order. Containers are implicitly shared: values
    // are never changed in place.
    using Storage = std::variant<QString, qint64, double, bool, Object, Array, std::monostate>;
    explicit EditorialJSON(Storage value);
    static EditorialJSON fromJsonNumber(const QJsonValue &value);
    QJsonValue toJsonValue(const QString &path) const;

    Storage m_value = std::monostate{};
};

} // namespace orvo
