#pragma once

#include "directory/DirectoryRun.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvo {

// The state of one cached Directory area as the views show it.
enum class CacheScopePhase { neverDownloaded, incomplete, current, failed, empty };

// The bookkeeping every versioned, cached Directory area keeps: what it
// shows, the Directory version that is, when the backend last confirmed it,
// its phase, loading flag and error text, the running load others wait for
// and whether a forced refresh was asked for while it ran.
template <typename Rows>
struct DirectoryCachedArea
{
    static constexpr qint64 kFreshMilliseconds = 300 * 1000;

    Rows rows{};
    std::optional<qint64> version;
    std::optional<QDateTime> checkedAt;
    CacheScopePhase phase = CacheScopePhase::neverDownloaded;
    bool loading = false;
    std::optional<QString> error;
    std::optional<DirectoryRun<void>> task;
    bool queued = false;

    // Confirmed less than 300 s before `now`. A confirmation that seems to
    // lie ahead (the clock was set back) is of unknown age: not fresh.
    bool isFreshAt(const QDateTime &now) const
    {
        return checkedAt && *checkedAt <= now && checkedAt->msecsTo(now) < kFreshMilliseconds;
    }

    // A failed read keeps what is shown and is read again by the next call.
    void markFailed(QString text)
    {
        phase = CacheScopePhase::failed;
        error = std::move(text);
        checkedAt.reset();
        loading = false;
    }

    // Back to the state of a store that has never loaded (rows stay: the
    // caller empties and announces them).
    void forget()
    {
        version.reset();
        checkedAt.reset();
        phase = CacheScopePhase::neverDownloaded;
        error.reset();
        loading = false;
        queued = false;
    }
};

inline CacheScopePhase phaseOfCount(qsizetype count)
{
    return count == 0 ? CacheScopePhase::empty : CacheScopePhase::current;
}

} // namespace orvo
