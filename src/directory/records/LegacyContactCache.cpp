#include "directory/records/LegacyContactCache.h"

#include "cache/CacheStore.h"
#include "cache/CachePayloadCoding.h"
#include "directory/records/LegacyContact.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/UuidText.h"

namespace orvo {

std::optional<QDateTime> legacyContactCachedAt(CacheStore &store, const QUuid &contactId)
{
    const std::optional<CachedRecordRow> row = store.legacyContactRow(uuidText(contactId));
    if (!row)
        return std::nullopt;
    return row->cachedAt;
}

std::optional<LegacyContact> cachedLegacyContact(CacheStore &store, const QUuid &contactId)
{
    const std::optional<CachedRecordRow> row = store.legacyContactRow(uuidText(contactId));
    if (!row)
        return std::nullopt;
    return cache_payload::decode<LegacyContact>(row->payload);
}

void saveLegacyContact(CacheStore &store, const LegacyContact &contact, const QDateTime &now)
{
    std::optional<QDateTime> updatedAt;
    if (contact.updatedAt && !contact.updatedAt->isEmpty())
        updatedAt = parseIsoDateTime(*contact.updatedAt);
    store.saveLegacyContactRow(uuidText(contact.id), updatedAt, cache_payload::encode(contact), now);
}

} // namespace orvo
