#pragma once

#include "platform/json/JsonReader.h"
#include "editorial/EditorialJSON.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvo {

// The one key rule of every editorial reader: a snake_case key becomes camel
// case ("tenant_id" -> "tenantId", "story_ID" -> "storyId"); a key without an
// underscore between words is kept as it is, so the saved copies' camelCase
// keys read the same. Underscores at either end stay.
QString editorialCamelKey(QStringView key);
// The same rule on a key's UTF-8 bytes, appended to `out` (answers converted
// over their text before they are parsed).
void appendEditorialCamelKey(QByteArrayView key, QByteArray &out);
// The same rule in the form the fast reader takes it (FastJsonKeyRule): how
// the large answers are read with every record key already in camel case.
void editorialFastKeyRule(std::string_view key, std::string &out);

// The object with every key converted (one level: free-form EditorialJSON
// values below keep their keys). When two keys convert to the same name the
// one that was already in camel case wins.
QJsonObject editorialCamelKeys(const QJsonObject &object);

// Reads one editorial record: the keys of its object are converted first,
// nested records are read the same way. Required getters fail on a missing
// key, null or the wrong type; optional getters give nothing for a missing
// key or null and still fail on the wrong type. Failures are JsonError with
// the key path.
class EditorialReader
{
public:
    // The value must be an object.
    explicit EditorialReader(const QJsonValue &value, const QString &path = {});

    const JsonReader &json() const noexcept { return m_reader; }
    const QString &path() const noexcept { return m_reader.path(); }
    bool hasValue(QStringView key) const { return m_reader.hasValue(key); }

    QString string(QStringView key) const { return m_reader.string(key); }
    std::optional<QString> optionalString(QStringView key) const { return m_reader.optionalString(key); }
    bool boolean(QStringView key) const { return m_reader.boolean(key); }
    std::optional<bool> optionalBoolean(QStringView key) const { return m_reader.optionalBoolean(key); }
    qint64 integer(QStringView key) const { return m_reader.integer64(key); }
    std::optional<qint64> optionalInteger(QStringView key) const { return m_reader.optionalInteger64(key); }
    QUuid uuid(QStringView key) const { return m_reader.uuid(key); }
    std::optional<QUuid> optionalUuid(QStringView key) const { return m_reader.optionalUuid(key); }
    QStringList strings(QStringView key) const;
    std::optional<QStringList> optionalStrings(QStringView key) const;
    // The key must be present; any JSON value, null included.
    EditorialJSON jsonValue(QStringView key) const;
    // An object of free-form values (its keys are kept).
    EditorialJSON::Object jsonObject(QStringView key) const;

    // Nested records, read by `decode(const EditorialReader &)`.
    template <typename F>
    auto record(QStringView key, F &&decode) const
    {
        return std::invoke(decode, EditorialReader(m_reader.field(key).value(), m_reader.keyPath(key)));
    }
    template <typename F>
    auto optionalRecord(QStringView key, F &&decode) const
    {
        using Item = std::decay_t<std::invoke_result_t<F &, const EditorialReader &>>;
        if (!m_reader.hasValue(key))
            return std::optional<Item>();
        return std::optional<Item>(record(key, std::forward<F>(decode)));
    }
    template <typename F>
    auto records(QStringView key, F &&decode) const
    {
        return m_reader.field(key).toList([&decode](const JsonNode &node) {
            return std::invoke(decode, EditorialReader(node.value(), node.path()));
        });
    }
    template <typename F>
    auto optionalRecords(QStringView key, F &&decode) const
    {
        using Items = decltype(records(key, std::forward<F>(decode)));
        if (!m_reader.hasValue(key))
            return std::optional<Items>();
        return std::optional<Items>(records(key, std::forward<F>(decode)));
    }

    // A whole answer: parses the bytes (a bare value is fine) and reads the
    // record, or a list of records, at the top level.
    template <typename F>
    static auto decode(QByteArrayView body, F &&decode)
    {
        return std::invoke(decode, EditorialReader(parseBody(body)));
    }
    template <typename F>
    static auto decodeList(QByteArrayView body, F &&decode)
    {
        const JsonNode node(parseBody(body), QString());
        return node.toList([&decode](const JsonNode &item) {
            return std::invoke(decode, EditorialReader(item.value(), item.path()));
        });
    }
    static QJsonValue parseBody(QByteArrayView body);

private:
    JsonReader m_reader;
};

} // namespace orvo
