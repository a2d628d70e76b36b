/*
 * Pairs a hash of entries with a list of keys in order of use; each slot holds its list position,
 * so lookups and removals need no search through the list.
 */
#include "design/images/ImageMemoryTier.h"

namespace orvo {

ImageMemoryTier::ImageMemoryTier(int maxEntries, qint64 maxCost)
    : m_maxEntries(maxEntries)
    , m_maxCost(maxCost)
{
}

const ImageMemoryTier::Entry *ImageMemoryTier::find(const QString &key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return nullptr;
    // Moves the node itself, so the iterator stored in the slot stays valid.
    m_uses.splice(m_uses.begin(), m_uses, it->use);
    return &it->entry;
}

void ImageMemoryTier::insert(const QString &key, Entry entry)
{
    // Takes the old cost off first; a refused replacement therefore still drops the old entry.
    remove(key);
    if (entry.cost > m_maxCost || m_maxEntries <= 0)
        return;
    m_uses.push_front(key);
    m_totalCost += entry.cost;
    m_entries.insert(key, Slot{std::move(entry), m_uses.begin()});
    evictToFit();
}

void ImageMemoryTier::remove(const QString &key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    m_totalCost -= it->entry.cost;
    m_uses.erase(it->use);
    m_entries.erase(it);
}

void ImageMemoryTier::evictToFit()
{
    while (!m_uses.empty() && (m_entries.size() > m_maxEntries || m_totalCost > m_maxCost)) {
        // A copy, because remove erases the list node holding this key.
        const QString oldest = m_uses.back();
        remove(oldest);
    }
}

} // namespace orvo
