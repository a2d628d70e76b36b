#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace orvo {

// One JSON value of any kind held inside a record (dietary preferences,
// companions, a seating canvas state, element metadata), so that the record
// around it can still be decoded strictly, cached and compared.
//
// The held value is a plain JSON value; null stands for "absent". Numbers are
// of two kinds: a whole number that fits a signed 64-bit integer is an
// integer (so 1 and 1.0 both read as the integer 1), anything else a
// floating-point number. Values of different kinds never compare equal: the
// integer 1, the number 1.5, true and "1" are four different values.
class OrvoAnyCodable
{
public:
    enum class Kind { absent, boolean, integer, floating, text, list, map };

    OrvoAnyCodable() = default; // absent
    explicit OrvoAnyCodable(bool value);
    explicit OrvoAnyCodable(qint64 value);
    explicit OrvoAnyCodable(int value);
    explicit OrvoAnyCodable(double value);
    explicit OrvoAnyCodable(const QString &value);
    explicit OrvoAnyCodable(const char *value) = delete; // say QStringLiteral
    explicit OrvoAnyCodable(const QList<OrvoAnyCodable> &list);
    explicit OrvoAnyCodable(const QMap<QString, OrvoAnyCodable> &map);

    // Reading never fails: any JSON value gives a wrapper (undefined and null
    // give an absent one).
    static OrvoAnyCodable fromJson(const QJsonValue &value);
    // Absent writes null, an integer a JSON integer (42, never 42.0), lists and
    // maps as JSON arrays and objects.
    QJsonValue toJson() const;

    Kind kind() const;
    bool isAbsent() const { return kind() == Kind::absent; }

    std::optional<bool> boolValue() const;
    std::optional<QString> textValue() const;
    std::optional<double> doubleValue() const; // the floating-point kind only
    std::optional<QList<OrvoAnyCodable>> listValue() const;
    std::optional<QMap<QString, OrvoAnyCodable>> mapValue() const;
    // The held array or object as JSON, for readers that look up members.
    std::optional<QJsonArray> jsonArray() const;
    std::optional<QJsonObject> jsonObject() const;

    // The integer reading used for metadata such as "end_seats": an integer as
    // is; a floating-point number truncated toward zero (absent when it lies
    // outside the 64-bit range); a text of an optional sign and digits only
    // (absent when it overflows); anything else absent.
    std::optional<qint64> intValue() const;

    // Equal when both hold the same kind and the same value; lists element by
    // element in order, maps member by member.
    friend bool operator==(const OrvoAnyCodable &a, const OrvoAnyCodable &b);

    // A text form showing every scalar's kind, for test failure output.
    QString rendered() const;

private:
    // Stored normalised: null for absent, whole doubles in range as integers.
    QJsonValue m_value = QJsonValue(QJsonValue::Null);
};

} // namespace orvo
