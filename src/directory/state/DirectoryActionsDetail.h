#pragma once

// What the Directory store's action files share, for those files only.

#include <QString>

namespace orvo::directory_actions_detail {

inline constexpr char kCooldownText[] =
    "A cooldown period is active for this member. A new connection request can be sent once it ends.";
inline constexpr char kDuplicateRequestText[] = "A connection request already exists for this member.";
inline constexpr char kDisconnectFailedText[] = "Could not disconnect this member.";
inline constexpr char kUpgradeFailedText[] = "Could not request a direct connection with this member.";
inline constexpr char kDowngradeFailedText[] = "Could not change this connection to confirmed.";
inline constexpr char kNoLongerAvailableText[] = "This Directory contact is no longer available.";

// The idempotency key of an action on one record.
inline QString actionKey(const char *action, const QString &record)
{
    return QString::fromLatin1(action) + u':' + record;
}

} // namespace orvo::directory_actions_detail
