#pragma once

// The text cache of a parsed document (FastJsonReader.cpp's alone).

#include "platform/json/FastJsonReader.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvo::fast_json_detail {

// The short texts of a large answer repeat from record to record (cities,
// sources, names, dates): a document makes each one once it is seen again
// and shares it while it stays in its slot, which saves most of the
// allocations of a contact book and the memory they hold. Direct-mapped, so
// its size is bounded; a slot's credit keeps a repeated text in it against
// the texts that pass once.
class TextCache
{
public:
    explicit TextCache(size_t documentBytes)
    {
        size_t count = 256;
        while (count < kMostSlots && count * 256 < documentBytes)
            count *= 2;
        m_mask = count - 1;
    }

    std::thread::id owner() const noexcept { return m_owner; }

    // A key in the form `rule` gives it, kept as long as the document. The
    // keys of a large answer repeat from record to record: each one is
    // renamed once while it stays in its slot.
    std::string_view renamedKey(std::string_view key, FastJsonKeyRule rule)
    {
        thread_local std::string renamed;
        renamed.clear();
        if (std::this_thread::get_id() != m_owner) {
            // Readers reached from another thread's root share the other store.
            rule(key, renamed);
            const std::lock_guard lock(m_foreignKeysLock);
            return m_foreignKeys.keep(renamed);
        }
        KeySlot &slot = m_keySlots[hashOf(key) % m_keySlots.size()];
        if (slot.rule != rule || slot.key != key) {
            rule(key, renamed);
            slot = KeySlot{key, rule, renamed == key ? key : m_keys.keep(renamed)};
        }
        return slot.renamed;
    }

    // `utf8` lies in the document's parsed strings (or this cache's own
    // key store), which outlive the cache's slots that point at it.
    QString text(std::string_view utf8)
    {
        // Shared only on the thread the cache is for: a node reached from
        // another thread's root makes its own texts.
        if (utf8.size() > kLongest || std::this_thread::get_id() != m_owner)
            return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        if (m_slots.empty())
            m_slots.resize(m_mask + 1);
        const quint64 hash = fullHashOf(utf8);
        Slot &slot = m_slots[size_t(hash >> 32) & m_mask];
        const auto check = static_cast<quint32>(hash);
        if (slot.length == utf8.size() && slot.credit > 0 && slot.check == check
            && (slot.bytes == utf8.data() || sameBytes(slot.bytes, utf8))) {
            slot.credit = std::min<quint8>(slot.credit + 1, kMostCredit);
            // A text is kept from its second sight on: most texts of a
            // book that do not repeat (names, addresses) are never kept.
            if (slot.value.isNull())
                slot.value = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            return slot.value;
        }
        // A text that repeats keeps its slot against the ones that do not:
        // each miss only wears its credit down.
        if (slot.credit > 1)
            --slot.credit;
        else {
            slot.bytes = utf8.data();
            slot.check = check;
            slot.length = static_cast<quint8>(utf8.size());
            slot.value = QString();
            slot.credit = 1;
        }
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }

private:
    // The length and three words (start, middle, end) mixed: cheap, and the
    // parts where repeated texts differ (a date's day, a name's letters)
    // are read. A collision only costs a fresh text.
    static size_t hashOf(std::string_view utf8) { return static_cast<size_t>(fullHashOf(utf8) >> 32); }
    static quint64 fullHashOf(std::string_view utf8)
    {
        const size_t length = utf8.size();
        quint64 a = length;
        quint64 b = 0;
        quint64 c = 0;
        if (length >= 8) {
            std::memcpy(&a, utf8.data(), 8);
            std::memcpy(&b, utf8.data() + length / 2 - 4, 8);
            std::memcpy(&c, utf8.data() + length - 8, 8);
        } else {
            for (size_t i = 0; i < length; ++i)
                b = b << 8 | static_cast<unsigned char>(utf8[i]);
        }
        quint64 hash = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ (c * 0x165667B19E3779F9ull) ^ length;
        hash ^= hash >> 29;
        return hash * 0xBF58476D1CE4E5B9ull;
    }

    // The slot's bytes against a text of their length, eight bytes at a
    // time (a call to memcmp costs more than these short comparisons).
    static bool sameBytes(const char *kept, std::string_view utf8)
    {
        const size_t length = utf8.size();
        if (length < 8)
            return std::equal(utf8.begin(), utf8.end(), kept);
        const auto word = [](const char *at) {
            quint64 value;
            std::memcpy(&value, at, sizeof value);
            return value;
        };
        for (size_t at = 0; at + 8 < length; at += 8) {
            if (word(kept + at) != word(utf8.data() + at))
                return false;
        }
        return word(kept + length - 8) == word(utf8.data() + length - 8);
    }

    static constexpr size_t kLongest = 40;
    static constexpr size_t kMostSlots = 8192;
    // Bytes kept in chunks that never move.
    class KeyStore
    {
    public:
        std::string_view keep(std::string_view key)
        {
            if (m_chunks.empty() || m_used + key.size() > m_size) {
                m_size = std::max<size_t>(64 * 1024, key.size());
                m_chunks.push_back(std::make_unique<char[]>(m_size));
                m_used = 0;
            }
            char *at = m_chunks.back().get() + m_used;
            std::memcpy(at, key.data(), key.size());
            m_used += key.size();
            return std::string_view(at, key.size());
        }

    private:
        std::vector<std::unique_ptr<char[]>> m_chunks;
        size_t m_size = 0;
        size_t m_used = 0;
    };
    struct KeySlot
    {
        std::string_view key; // into the document's parsed strings
        FastJsonKeyRule rule = nullptr;
        std::string_view renamed;
    };
    std::array<KeySlot, 512> m_keySlots{};
    KeyStore m_keys;
    std::mutex m_foreignKeysLock;
    KeyStore m_foreignKeys;
    // The text's bytes are kept in the slot itself: compared where they lie
    // in the parsed document, each look-up read a line of memory far from
    // any other.
    // A slot points at its text in the document's parsed strings, which
    // live as long as the document and its caches: no copy, and a table
    // half the size to touch.
    struct Slot
    {
        QString value;
        const char *bytes = nullptr;
        // The rest of the text's hash: most texts that differ are told apart
        // here, without reading the kept bytes far back in the document.
        quint32 check = 0;
        quint8 credit = 0; // 0 for an empty slot
        quint8 length = 0;
    };
    static constexpr quint8 kMostCredit = 4;
    static_assert(kLongest <= 255);
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    std::thread::id m_owner = std::this_thread::get_id();
};

} // namespace orvo::fast_json_detail
