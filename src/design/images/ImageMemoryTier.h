#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <list>

namespace orvo {

// The decoded images of the remote image cache, bounded in entries and in the
// bytes they were decoded from (not their pixels); the least recently used
// entry leaves first. An entry dearer than the whole budget is not kept. GUI
// thread.
class ImageMemoryTier
{
public:
    struct Entry
    {
        QImage image;
        QString sourceKey; // the address key the image came from
        qint64 cost = 0;
    };

    static constexpr int kMaxEntries = 200;
    static constexpr qint64 kMaxCost = 50 * 1024 * 1024;

    ImageMemoryTier(int maxEntries = kMaxEntries, qint64 maxCost = kMaxCost);

    // Marks the entry as just used.
    const Entry *find(const QString &key);
    void insert(const QString &key, Entry entry);
    void remove(const QString &key);

    int count() const { return int(m_entries.size()); }
    qint64 totalCost() const { return m_totalCost; }

private:
    struct Slot
    {
        Entry entry;
        std::list<QString>::iterator use;
    };

    void evictToFit();

    int m_maxEntries;
    qint64 m_maxCost;
    qint64 m_totalCost = 0;
    QHash<QString, Slot> m_entries;
    std::list<QString> m_uses; // most recent first
};

} // namespace orvo
