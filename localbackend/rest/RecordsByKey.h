#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace orvo::localbackend::procedure_kit {

// Records by key that know which of their keys a write touched since they
// were last kept, so that keeping a long list reads the records a write
// changed, not every record (KeptListCache). Mutation goes only through the
// members below: there is no mutable iterator, so a write cannot change a
// record unseen. A key added or removed, or the whole replaced, has the next
// keeping look at every record. generation() moves on with every write, so
// what was worked out from the records can be kept until they change.
class RecordsByKey
{
public:
    using Hash = QHash<QString, QJsonObject>;
    using const_iterator = Hash::const_iterator;

    RecordsByKey() = default;
    RecordsByKey(const RecordsByKey &) = default;
    RecordsByKey &operator=(const RecordsByKey &other)
    {
        m_records = other.m_records;
        touchedAll();
        return *this;
    }
    RecordsByKey &operator=(Hash records)
    {
        m_records = std::move(records);
        touchedAll();
        return *this;
    }

    qsizetype size() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    bool contains(const QString &key) const { return m_records.contains(key); }
    QJsonObject value(const QString &key) const { return m_records.value(key); }
    QJsonObject value(const QString &key, const QJsonObject &fallback) const { return m_records.value(key, fallback); }
    QList<QString> keys() const { return m_records.keys(); }
    const_iterator constFind(const QString &key) const { return m_records.constFind(key); }
    const_iterator begin() const { return m_records.cbegin(); }
    const_iterator end() const { return m_records.cend(); }
    const_iterator cbegin() const { return m_records.cbegin(); }
    const_iterator cend() const { return m_records.cend(); }
    const_iterator constBegin() const { return m_records.cbegin(); }
    const_iterator constEnd() const { return m_records.cend(); }
    const Hash &all() const { return m_records; }
    quint64 generation() const noexcept { return m_generation; }

    QJsonObject &operator[](const QString &key)
    {
        touch(key);
        return m_records[key];
    }
    void insert(const QString &key, const QJsonObject &record)
    {
        touch(key);
        m_records.insert(key, record);
    }
    bool remove(const QString &key)
    {
        touchedAll();
        return m_records.remove(key);
    }
    QJsonObject take(const QString &key)
    {
        touchedAll();
        return m_records.take(key);
    }
    void clear()
    {
        touchedAll();
        m_records.clear();
    }

    // The keys touched since the last call; none: look at every record.
    std::optional<QList<QString>> takeTouched() const
    {
        std::optional<QList<QString>> touched;
        if (!m_all)
            touched = QList<QString>(m_touched.cbegin(), m_touched.cend());
        m_touched.clear();
        m_all = false;
        return touched;
    }

private:
    void touch(const QString &key)
    {
        ++m_generation;
        if (m_all)
            return;
        if (!m_records.contains(key))
            touchedAll();
        else
            m_touched.insert(key);
    }
    void touchedAll()
    {
        ++m_generation;
        m_all = true;
        m_touched.clear();
    }

    Hash m_records;
    mutable QSet<QString> m_touched;
    mutable bool m_all = true;
    quint64 m_generation = 0;
};

} // namespace orvo::localbackend::procedure_kit
