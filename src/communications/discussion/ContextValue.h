#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <variant>

namespace orvo {

// The JSON value of the discussion procedures' parameters and of a saved
// operation's payload: a string, a whole 64-bit number, a flag, an array, an
// object or null. There is no fractional kind: 3.0 reads as 3, 1.5 does not
// read at all.
class ContextValue
{
public:
    enum class Kind { String, Number, Bool, Array, Object, Null };
    using Array = QList<ContextValue>;
    using Object = QMap<QString, ContextValue>;

    ContextValue() = default; // null
    ContextValue(QString text) : m_value(std::move(text)) {}
    ContextValue(const char *text) : m_value(QString::fromUtf8(text)) {}
    ContextValue(qint64 number) : m_value(number) {}
    ContextValue(int number) : m_value(qint64(number)) {}
    ContextValue(bool flag) : m_value(flag) {}
    ContextValue(Array elements) : m_value(std::move(elements)) {}
    ContextValue(Object members) : m_value(std::move(members)) {}

    Kind kind() const noexcept;
    bool isNull() const noexcept { return std::holds_alternative<std::monostate>(m_value); }
    // The payload of the matching kind, or none. Only of a value that
    // outlives the pointer: a member read by value (an object's value()) is
    // gone by the end of its statement, so those calls do not compile.
    const QString *string() const & noexcept { return std::get_if<QString>(&m_value); }
    const qint64 *number() const & noexcept { return std::get_if<qint64>(&m_value); }
    const bool *flag() const & noexcept { return std::get_if<bool>(&m_value); }
    const Array *array() const & noexcept { return std::get_if<Array>(&m_value); }
    const Object *object() const & noexcept { return std::get_if<Object>(&m_value); }
    const QString *string() const && = delete;
    const qint64 *number() const && = delete;
    const bool *flag() const && = delete;
    const Array *array() const && = delete;
    const Object *object() const && = delete;

    // Same kind and equal contents; texts are equal when canonically
    // equivalent, objects whatever their member order.
    friend bool operator==(const ContextValue &a, const ContextValue &b);

    QJsonValue toJson() const;
    static QJsonObject toJson(const Object &members);
    // Throws JsonError (at `path`) for a number that is not a whole 64-bit
    // value, anywhere inside.
    static ContextValue fromJson(const QJsonValue &value, const QString &path = {});
    static Object objectFromJson(const QJsonObject &members, const QString &path = {});

private:
    std::variant<std::monostate, QString, qint64, bool, Array, Object> m_value;
};

// Text equality of the discussion records: the same characters, whatever
// their composition.
bool sameContextText(const QString &a, const QString &b);

} // namespace orvo
