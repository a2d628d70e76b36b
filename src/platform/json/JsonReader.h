#pragma once

#include "platform/json/JsonError.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvo {

class JsonReader;

// One JSON value and the path it was found at. Conversions are strict: a
// missing value, null or the wrong type throws JsonError naming the path.
class JsonNode
{
public:
    JsonNode(QJsonValue value, QString path);

    const QJsonValue &value() const noexcept { return m_value; }
    const QString &path() const noexcept { return m_path; }
    bool isMissing() const noexcept { return m_value.isUndefined(); }
    bool isNullOrMissing() const noexcept { return m_value.isNull() || m_value.isUndefined(); }

    QString toString() const;
    bool toBool() const;
    int toInt() const;       // integral and within int
    qint64 toInt64() const;  // integral and within qint64
    double toDouble() const;
    QJsonObject toObject() const;
    QJsonArray toArray() const;
    JsonReader toReader() const; // the value must be an object
    QUuid toUuid() const;        // see parseUuidText
    QDateTime toDateTime() const; // see parseIsoDateTime; UTC
    QDate toDate() const;         // "yyyy-MM-dd"

    // Decodes an array element by element; each element's path ends in
    // "[index]". `decode` takes either a `const JsonReader &` (elements must
    // be objects) or a `const JsonNode &`.
    template <typename F>
    auto toList(F &&decode) const;

    [[noreturn]] void fail(const QString &message) const;

private:
    QJsonValue m_value;
    QString m_path;
};

// Reads the keys of one JSON object, tracking its path for error messages.
// Required getters fail on a missing key or null; optional getters give
// std::nullopt for either and still fail on a wrong type.
class JsonReader
{
public:
    explicit JsonReader(QJsonObject object, QString path = {});
    // The value must be an object.
    static JsonReader fromValue(const QJsonValue &value, const QString &path = {});

    const QJsonObject &json() const noexcept { return m_object; }
    const QString &path() const noexcept { return m_path; }
    QString keyPath(QStringView key) const;
    bool contains(QStringView key) const;     // present, null included
    bool hasValue(QStringView key) const;     // present and not null
    JsonNode field(QStringView key) const;    // undefined when missing
    [[noreturn]] void fail(QStringView key, const QString &message) const;

    QString string(QStringView key) const;
    std::optional<QString> optionalString(QStringView key) const;
    bool boolean(QStringView key) const;
    std::optional<bool> optionalBoolean(QStringView key) const;
    int integer(QStringView key) const;
    std::optional<int> optionalInteger(QStringView key) const;
    qint64 integer64(QStringView key) const;
    std::optional<qint64> optionalInteger64(QStringView key) const;
    double number(QStringView key) const;
    std::optional<double> optionalNumber(QStringView key) const;
    QJsonObject object(QStringView key) const;
    std::optional<QJsonObject> optionalObject(QStringView key) const;
    QJsonArray array(QStringView key) const;
    std::optional<QJsonArray> optionalArray(QStringView key) const;
    QUuid uuid(QStringView key) const;
    std::optional<QUuid> optionalUuid(QStringView key) const;
    QDateTime dateTime(QStringView key) const;
    std::optional<QDateTime> optionalDateTime(QStringView key) const;
    QDate date(QStringView key) const;
    std::optional<QDate> optionalDate(QStringView key) const;

    // A nested object decoded by `decode(const JsonReader &)`; its path
    // extends this one ("venue.city").
    template <typename F>
    auto nested(QStringView key, F &&decode) const;
    template <typename F>
    auto optionalNested(QStringView key, F &&decode) const;

    // An array decoded element by element (see JsonNode::toList).
    template <typename F>
    auto list(QStringView key, F &&decode) const;
    template <typename F>
    auto optionalList(QStringView key, F &&decode) const;

private:
    QJsonObject m_object;
    QString m_path;
};

namespace json_detail {
QString elementPath(const QString &arrayPath, qsizetype index);
} // namespace json_detail

template <typename F>
auto JsonNode::toList(F &&decode) const
{
    constexpr bool takesReader = std::is_invocable_v<F &, const JsonReader &>;
    static_assert(takesReader || std::is_invocable_v<F &, const JsonNode &>,
                  "decode must take const JsonReader & or const JsonNode &");
    using Arg = std::conditional_t<takesReader, const JsonReader &, const JsonNode &>;
    using Item = std::decay_t<std::invoke_result_t<F &, Arg>>;

    const QJsonArray items = toArray();
    QList<Item> out;
    out.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const JsonNode item(items.at(i), json_detail::elementPath(m_path, i));
        if constexpr (takesReader)
            out.append(std::invoke(decode, item.toReader()));
        else
            out.append(std::invoke(decode, item));
    }
    return out;
}

template <typename F>
auto JsonReader::nested(QStringView key, F &&decode) const
{
    return std::invoke(decode, field(key).toReader());
}

template <typename F>
auto JsonReader::optionalNested(QStringView key, F &&decode) const
{
    using Item = std::decay_t<std::invoke_result_t<F &, const JsonReader &>>;
    if (!hasValue(key))
        return std::optional<Item>();
    return std::optional<Item>(std::invoke(decode, field(key).toReader()));
}

template <typename F>
auto JsonReader::list(QStringView key, F &&decode) const
{
    return field(key).toList(std::forward<F>(decode));
}

template <typename F>
auto JsonReader::optionalList(QStringView key, F &&decode) const
{
    using Items = decltype(field(key).toList(std::forward<F>(decode)));
    if (!hasValue(key))
        return std::optional<Items>();
    return std::optional<Items>(field(key).toList(std::forward<F>(decode)));
}

} // namespace orvo
