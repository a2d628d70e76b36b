// The portrait of any contact: the member's photo when it has a usable one,
// else the legacy contact's stored photo, signed and remembered for 2700 s.
#include "directory/DirectoryState.h"
#include "platform/async/LifetimeGuard.h"

#include "cache/CacheContainerProvider.h"
#include "cache/images/ImageCacheKeys.h"
#include "directory/LegacyContactsService.h"
#include "directory/state/ContactPortraits.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"

#include <QJsonDocument>

namespace orvo {

namespace directory_portraits_detail {

// Lower case gives each id one spelling, so the keys built from it come out the same on every call
// and the text can be compared with a lowered member id.
QString portraitUuidText(const QUuid &id)
{
    return uuidText(id).toLower();
}

// The cache a resolution started with, while it is still the one open.
CacheStore *portraitCacheStillOpen(AppState *state, CacheStore *started, const std::optional<QUuid> &tenant)
{
    // A workspace may be switched while a read is awaited, so both the tenant and the store have
    // to match again before a write. The started pointer is only compared here, so one that is no
    // longer open comes back as null.
    return started && state && state->cache().tenantId() == tenant && state->cache().store() == started ? started
                                                                                                      : nullptr;
}

bool usable(const std::optional<QString> &address)
{
    return httpURLOrNil(address).has_value();
}

} // namespace directory_portraits_detail

using namespace directory_portraits_detail;

// Empty can mean two things, a member not in the book or one in it without a photo;
// resolvePortrait has to look through the book itself to tell them apart.
std::optional<QString> DirectoryState::connectionAvatarURL(const QString &memberId) const
{
    if (memberId.isEmpty())
        return std::nullopt;
    for (const DirectoryMember &member : connections()) {
        if (member.memberId.compare(memberId, Qt::CaseInsensitive) == 0)
            return member.avatarUrl;
    }
    return std::nullopt;
}

// Made on first use and kept, so later downloads go through the same downloader.
PortraitDownloader &DirectoryState::portraitDownloader()
{
    if (!m_portraitDownloader)
        m_portraitDownloader = new PortraitDownloader(this);
    return *m_portraitDownloader;
}

QCoro::Task<QByteArray> DirectoryState::downloadImage(QString address, int retries)
{
    return portraitDownloader().download(std::move(address), retries);
}

// Tries the member's photo first and the legacy contact's stored one after it. An empty result
// means there is no portrait to show, or that this object went away during a wait. In the answer,
// the third value marks an old address given because signing failed, and the fourth marks a failed
// read with no address to give.
QCoro::Task<std::optional<ResolvedContactPortrait>> DirectoryState::resolvePortrait(std::optional<QUuid> legacyContactId,
                                                                                   std::optional<QUuid> memberId)
{
    auto guard = LifetimeGuard(this);
    // One read cache for the whole call: the one open now, if any.
    AppState *state = appState();
    // Stays null when disk reads are not allowed. The writes further down are then skipped too,
    // because portraitCacheStillOpen answers null for a null start.
    CacheStore *cache = state && m_diskReadAllowed ? state->cache().store() : nullptr;
    const std::optional<QUuid> cacheTenant = state ? state->cache().tenantId() : std::nullopt;

    std::optional<LegacyContact> contact;
    bool legacyFailed = false;
    if (legacyContactId) {
        for (const LegacyContact &held : legacyContacts()) {
            if (held.id == *legacyContactId) {
                contact = held;
                break;
            }
        }
        // The disk is asked only when the book in memory lacks the contact, and only a row younger
        // than kFreshSeconds counts.
        if (!contact && cache) {
            if (const std::optional<CachedRecordRow> row = cache->legacyContactRow(uuidText(*legacyContactId));
                row && row->cachedAt.secsTo(now()) < kFreshSeconds) {
                try {
                    contact = LegacyContact::fromJson(JsonReader::fromValue(parseJson(row->payload)));
                } catch (...) {
                    // A row that cannot be parsed counts as no row, so the service is asked next.
                    contact.reset();
                }
            }
        }
        if (!contact) {
            try {
                const LegacyContactsService contacts = legacyService(currentAccess());
                QCoro::Task<std::optional<LegacyContact>> reading = contacts.getLegacyContact(*legacyContactId);
                contact = co_await std::move(reading);
                // Members may be touched after a wait only while the guard holds; the same check
                // follows each wait here, in the catch blocks too.
                if (!guard)
                    co_return std::nullopt;
                if (contact) {
                    if (CacheStore *open = portraitCacheStillOpen(appState(), cache, cacheTenant)) {
                        const std::optional<QDateTime> updated =
                            contact->updatedAt ? parseIsoDateTime(*contact->updatedAt) : std::optional<QDateTime>();
                        open->saveLegacyContactRow(uuidText(contact->id), updated,
                                                   QJsonDocument(contact->toJson()).toJson(QJsonDocument::Compact), now());
                    }
                }
            } catch (...) {
                if (!guard)
                    co_return std::nullopt;
                // Noted rather than returned, because a member id given by the caller can still
                // lead to a photo.
                legacyFailed = true;
            }
        }
    }

    // The member named by the caller goes before the one the contact is linked to.
    std::optional<QString> shownMember;
    if (memberId)
        shownMember = portraitUuidText(*memberId);
    else if (contact && contact->orvoMemberId)
        shownMember = portraitUuidText(*contact->orvoMemberId);
    if (shownMember) {
        const QString memberKey = QStringLiteral("orvo_") + *shownMember;
        const std::optional<QString> address = connectionAvatarURL(*shownMember);
        if (usable(address))
            co_return ResolvedContactPortrait{address, memberKey, false, false};
        // Only a member missing from the book is asked for. One that is in the book without a
        // usable photo goes straight on to the legacy photo, with no request.
        bool inBook = false;
        for (const DirectoryMember &member : connections())
            inBook = inBook || member.memberId.toLower() == *shownMember;
        if (!inBook) {
            try {
                const DirectoryService directory = service();
                QCoro::Task<std::optional<MemberDetail>> reading = directory.getMemberDetail(*shownMember);
                const std::optional<MemberDetail> detail = co_await std::move(reading);
                if (!guard)
                    co_return std::nullopt;
                if (detail && usable(detail->avatarUrl))
                    co_return ResolvedContactPortrait{detail->avatarUrl, memberKey, false, false};
            } catch (...) {
                if (!guard)
                    co_return std::nullopt;
                // The failure is reported only when there is no stored legacy photo to fall back
                // on.
                if (!contact || !contact->avatarUrl || contact->avatarUrl->isEmpty())
                    co_return ResolvedContactPortrait{std::nullopt, memberKey, false, true};
            }
        }
    }

    // legacyFailed is set only where legacyContactId holds a value, so reading the id here is
    // valid.
    if (legacyFailed && !contact)
        co_return ResolvedContactPortrait{std::nullopt, QStringLiteral("legacy_") + portraitUuidText(*legacyContactId), false, true};
    if (!contact || !contact->avatarUrl || contact->avatarUrl->isEmpty())
        co_return std::nullopt;
    const QString reference = *contact->avatarUrl;
    const QString legacyKey = QStringLiteral("legacy_") + portraitUuidText(contact->id);
    // The signed address and the time it was fetched, looked up by the stored reference. The disk
    // row is read only when memory has no entry at all, not when that entry is old.
    std::optional<std::pair<QString, QDateTime>> remembered;
    if (const auto found = m_avatarUrlCache.constFind(reference); found != m_avatarUrlCache.cend())
        remembered = *found;
    else if (cache) {
        if (const std::optional<CachedSignedURL> row = cache->signedURL(reference))
            remembered = std::make_pair(row->url, row->fetchedAt);
    }
    // With the 2700 s limit, an address fetched 2699 s ago is given again and one fetched 2700 s
    // ago is signed anew.
    if (remembered && remembered->second.secsTo(now()) < kPortraitReuseSeconds)
        co_return ResolvedContactPortrait{remembered->first, legacyKey, false, false};
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<std::optional<QString>> signing = contacts.avatarURL(reference);
        const std::optional<QString> address = co_await std::move(signing);
        if (!guard)
            co_return std::nullopt;
        if (!address) // a stored address that is not one the console fetches
            co_return ResolvedContactPortrait{std::nullopt, legacyKey, false, false};
        // Taken once, so memory and disk hold the same age for this address. Memory keeps it even
        // when no cache is open.
        const QDateTime fetched = now();
        m_avatarUrlCache.insert(reference, {*address, fetched});
        if (CacheStore *open = portraitCacheStillOpen(appState(), cache, cacheTenant))
            open->saveSignedURL(reference, *address, fetched, fetched);
        co_return ResolvedContactPortrait{address, legacyKey, false, false};
    } catch (...) {
        if (!guard)
            co_return std::nullopt;
        // An address past its reuse time is still offered when signing fails, marked as old,
        // before the answer becomes a failure.
        if (remembered)
            co_return ResolvedContactPortrait{remembered->first, legacyKey, true, false};
        co_return ResolvedContactPortrait{std::nullopt, legacyKey, false, true};
    }
}

} // namespace orvo
