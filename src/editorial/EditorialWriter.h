#pragma once

#include "platform/json/UuidText.h"
#include "editorial/EditorialJSON.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <type_traits>

namespace orvo {

// Writes a record's saved-copy form: camelCase field names, UUIDs in upper
// case, an absent optional field left out (never null).
class EditorialWriter
{
public:
    template <typename T>
    EditorialWriter &put(const char *key, const T &value)
    {
        m_object.insert(QLatin1String(key), toValue(value));
        return *this;
    }
    template <typename T>
    EditorialWriter &put(const char *key, const std::optional<T> &value)
    {
        if (value)
            put(key, *value);
        return *this;
    }
    // A list of records, each written by its toJson().
    template <typename T>
    EditorialWriter &putRecords(const char *key, const QList<T> &items)
    {
        QJsonArray out;
        for (const T &item : items)
            out.append(item.toJson());
        m_object.insert(QLatin1String(key), out);
        return *this;
    }
    template <typename T>
    EditorialWriter &putRecords(const char *key, const std::optional<QList<T>> &items)
    {
        if (items)
            putRecords(key, *items);
        return *this;
    }

    QJsonObject object() const { return m_object; }

private:
    static QJsonValue toValue(const QString &value) { return value; }
    static QJsonValue toValue(bool value) { return value; }
    static QJsonValue toValue(qint64 value) { return QJsonValue(value); }
    static QJsonValue toValue(const QUuid &value) { return uuidText(value); }
    static QJsonValue toValue(const QStringList &value) { return QJsonArray::fromStringList(value); }
    static QJsonValue toValue(const EditorialJSON &value) { return value.toJsonValue(); }
    static QJsonValue toValue(const QJsonObject &value) { return value; }
    template <typename T, typename = decltype(std::declval<const T &>().toJson())>
    static QJsonValue toValue(const T &record)
    {
        return record.toJson();
    }

    QJsonObject m_object;
};

} // namespace orvo
