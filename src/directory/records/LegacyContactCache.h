#pragma once

#include <QDateTime>
#include <QUuid>

#include <optional>

namespace orvo {

class CacheStore;
struct LegacyContact;

// A legacy contact's cached copy; used instead of the backend while younger
// than kLegacyContactReuseSeconds.
inline constexpr qint64 kLegacyContactReuseSeconds = 300;

// When the contact was last cached; none without a row.
std::optional<QDateTime> legacyContactCachedAt(CacheStore &store, const QUuid &contactId);
// The cached contact; none without a row or when its copy no longer decodes.
std::optional<LegacyContact> cachedLegacyContact(CacheStore &store, const QUuid &contactId);
// Keeps the contact under its upper-case UUID text; other rows stay.
void saveLegacyContact(CacheStore &store, const LegacyContact &contact,
                       const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace orvo
