// The open records of the Directory (a member, a legacy contact), opening a
// contact from another module and the workspace warm-up.
#include "directory/DirectoryState.h"
#include "platform/async/LifetimeGuard.h"

#include "backend/AuthService.h"
#include "cache/CacheContainerProvider.h"
#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/async/CancelledError.h"
#include "platform/async/SleepFor.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"

#include <QJsonDocument>
#include <QUrl>

namespace orvo {

namespace directory_records_detail {

bool sameMember(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A missing status counts as not pending, and case does not matter.
bool isPending(const std::optional<QString> &approvalStatus)
{
    return approvalStatus.value_or(QString()).toLower() == QLatin1String("pending");
}

QCoro::Task<void> revealReset(QPointer<DirectoryState> self, DirectoryState::Sleep sleep, QString memberId);

// The wait revealMember uses when setSleep has given none.
QCoro::Task<void> revealSleep(std::chrono::milliseconds wait, CancelToken token)
{
    QCoro::Task<void> sleeping = sleepFor(wait, std::move(token));
    co_await std::move(sleeping);
}

} // namespace directory_records_detail

using namespace directory_records_detail;

// What a member read compares after its answer: the workspace whose read
// cache is open and the signed-in user, as they were when it started.
struct DirectoryState::MemberReadStamp
{
    // Either field may be empty; two empty values compare as equal, so a read started without a
    // session still counts while there is none.
    std::optional<QUuid> cacheTenant;
    std::optional<QUuid> user;
};

// Replaces the wait before a reveal ends. An empty one brings revealSleep back.
void DirectoryState::setSleep(Sleep sleep)
{
    m_sleep = std::move(sleep);
}

DirectoryState::MemberReadStamp DirectoryState::memberReadStamp() const
{
    MemberReadStamp stamp;
    if (AppState *state = appState()) {
        stamp.cacheTenant = state->cache().tenantId();
        if (const std::optional<AuthSession> &session = state->auth().currentSession())
            stamp.user = session->user.id;
    }
    return stamp;
}

// The token catches a newer read or a call of forgetRecordDetails; the stamp catches a change of
// workspace or user that left the token as it was. An answer has to pass both before it may change
// the record.
bool DirectoryState::isCurrentMemberDetailRequest(const QUuid &token, const MemberReadStamp &stamp) const
{
    if (m_memberDetailRequest != token)
        return false;
    const MemberReadStamp now = memberReadStamp();
    return now.cacheTenant == stamp.cacheTenant && now.user == stamp.user;
}

// --- the member record ---

QCoro::Task<void> DirectoryState::loadMemberDetail(QString memberId, bool silent)
{
    auto guard = LifetimeGuard(this);
    const bool onShow = m_memberDetail && sameMember(m_memberDetail->memberId, memberId);
    // Checked before a new token is made, so a silent refresh of a record no longer on show cannot
    // cancel the read of the one that replaced it.
    if (silent && !onShow)
        co_return;
    const QUuid token = QUuid::createUuid();
    // From here on, the answer of any earlier member read is dropped when it arrives.
    m_memberDetailRequest = token;
    // Reached by a page's own read, even of the member already on show: the old record is emptied
    // and loading is shown. The id is kept so that forgetRecordDetails can note which read it
    // dropped.
    if (!(silent && onShow)) {
        m_memberDetail.reset();
        m_memberEventHistory.clear();
        m_memberRequestHistory.clear();
        m_memberDetailLoading = true;
        m_memberDetailReading = memberId;
        m_memberDetailDropped.reset();
        emit changed();
    }
    // Taken before the first wait, so that it describes the access the request was made with.
    const MemberReadStamp stamp = memberReadStamp();
    const DirectoryService directory = service();

    std::optional<MemberDetail> detail;
    try {
        QCoro::Task<std::optional<MemberDetail>> reading = directory.getMemberDetail(memberId);
        detail = co_await std::move(reading);
    } catch (...) {
        // A read that was overtaken changes nothing, not even the loading flag, which now belongs
        // to the newer read.
        if (!guard || !isCurrentMemberDetailRequest(token, stamp))
            co_return;
        // A silent refresh that fails keeps the record on show as it was read.
        if (silent) {
            diagnostic(u"Directory", u"Member detail refresh failed");
            co_return;
        }
        m_memberDetail.reset();
        m_memberEventHistory.clear();
        m_memberRequestHistory.clear();
        m_memberDetailCheckedAt.reset();
        m_memberDetailLoading = false;
        emit changed();
        co_return;
    }
    if (!guard || !isCurrentMemberDetailRequest(token, stamp))
        co_return;
    // Set for an empty answer as well: the check took place even if no member was found.
    m_memberDetailCheckedAt = now();
    m_memberDetail = detail;
    m_memberDetailLoading = false;
    // Sent before the histories are read, so the page can show the record without waiting for
    // them.
    emit changed();

    if (!detail) {
        m_memberEventHistory.clear();
        m_memberRequestHistory.clear();
        emit changed();
        co_return;
    }
    // Histories are read only for a direct member whose approval is not pending. A member with
    // status "direct" and approval "Pending" stops here, since isPending ignores case.
    if (isPending(detail->approvalStatus) || detail->relationshipStatus != QStringLiteral("direct")) {
        m_memberEventHistory.clear();
        m_memberRequestHistory.clear();
        warmMemberPortrait(*detail);
        emit changed();
        co_return;
    }
    // Both histories are asked for before either answer is awaited.
    QCoro::Task<QList<MemberEventHistory>> events = directory.getMemberEventHistory(memberId);
    QCoro::Task<QList<MemberRequestHistory>> requests = directory.getMemberRequestHistory(memberId);
    std::optional<QList<MemberEventHistory>> eventRows;
    std::optional<QList<MemberRequestHistory>> requestRows;
    // Each history has its own try block, so one that fails does not lose the other.
    try {
        eventRows = co_await std::move(events);
    } catch (...) {
    }
    try {
        requestRows = co_await std::move(requests);
    } catch (...) {
    }
    // Only locals are written between the two waits, so one check after both is enough.
    if (!guard || !isCurrentMemberDetailRequest(token, stamp))
        co_return;
    // A history that could not be read is empty on a first read; a silent
    // refresh keeps the one on show.
    if (eventRows || !silent)
        m_memberEventHistory = std::move(eventRows).value_or(QList<MemberEventHistory>());
    if (requestRows || !silent)
        m_memberRequestHistory = std::move(requestRows).value_or(QList<MemberRequestHistory>());
    warmMemberPortrait(*detail);
    m_memberDetailLoading = false;
    emit changed();
}

// A head start for the image and nothing more: without m_warmUp it does nothing. A missing address
// becomes an empty URL, which has no https scheme and so fails the same test.
void DirectoryState::warmMemberPortrait(const MemberDetail &detail)
{
    // Portraits are fetched over https only.
    const QUrl url(detail.avatarUrl.value_or(QString()));
    if (m_warmUp && url.scheme().toLower() == QLatin1String("https") && !url.host().isEmpty())
        m_warmUp({RemoteImageSource{detail.avatarUrl, QStringLiteral("orvo_") + detail.memberId}});
}

// Either source is enough: an open record that is not pending does not overrule a book entry that
// is.
bool DirectoryState::isMemberApprovalPending(const QString &memberId) const
{
    if (m_memberDetail && sameMember(m_memberDetail->memberId, memberId) && isPending(m_memberDetail->approvalStatus))
        return true;
    for (const DirectoryMember &member : connections()) {
        if (sameMember(member.memberId, memberId) && isPending(member.approvalStatus))
            return true;
    }
    return false;
}

// The open record's name goes before the book's. Empty means the member is in neither.
std::optional<QString> DirectoryState::memberDisplayName(const QString &memberId) const
{
    if (m_memberDetail && sameMember(m_memberDetail->memberId, memberId))
        return m_memberDetail->displayName;
    for (const DirectoryMember &member : connections()) {
        if (sameMember(member.memberId, memberId))
            return member.displayName;
    }
    return std::nullopt;
}

// --- the legacy contact record ---

namespace directory_records_detail {

// Gives the stored copy whatever its age, and the caller judges that with cachedAtOf. No store, no
// row and an unreadable payload all come back as empty.
std::optional<LegacyContact> cachedContact(CacheStore *store, const QUuid &id)
{
    if (!store)
        return std::nullopt;
    const std::optional<CachedRecordRow> row = store->legacyContactRow(uuidText(id));
    if (!row)
        return std::nullopt;
    try {
        return LegacyContact::fromJson(JsonReader::fromValue(parseJson(row->payload)));
    } catch (...) {
        return std::nullopt;
    }
}

// Reads the age without parsing the payload, so a row whose content cannot be read still has one.
std::optional<QDateTime> cachedAtOf(CacheStore *store, const QUuid &id)
{
    if (!store)
        return std::nullopt;
    const std::optional<CachedRecordRow> row = store->legacyContactRow(uuidText(id));
    return row ? std::optional<QDateTime>(row->cachedAt) : std::nullopt;
}

// The cache a read started with, while it is still the one open.
CacheStore *stillOpenCache(AppState *state, CacheStore *started, const std::optional<QUuid> &tenant)
{
    // Both the workspace and the store must be those the read began with; otherwise its answer
    // would be written into the cache of another workspace.
    return started && state && state->cache().tenantId() == tenant && state->cache().store() == started ? started
                                                                                                      : nullptr;
}

// Something never checked is stale, and so is a check exactly kFreshSeconds old.
bool staleSince(const std::optional<QDateTime> &checked, const QDateTime &now)
{
    // A check that seems to lie ahead (the clock was set back) is of unknown age.
    return !checked || *checked > now || checked->secsTo(now) >= DirectoryState::kFreshSeconds;
}

// The contact's own update time is passed on only if it has one; now is the time of this read. A
// null store makes the call do nothing.
void saveContact(CacheStore *store, const LegacyContact &contact, const QDateTime &now)
{
    if (!store)
        return;
    const std::optional<QDateTime> updated =
        contact.updatedAt ? parseIsoDateTime(*contact.updatedAt) : std::optional<QDateTime>();
    store->saveLegacyContactRow(uuidText(contact.id), updated, QJsonDocument(contact.toJson()).toJson(QJsonDocument::Compact),
                                now);
}

} // namespace directory_records_detail

QCoro::Task<void> DirectoryState::refreshLegacyContactDetail(QUuid contactId, bool silent)
{
    auto guard = LifetimeGuard(this);
    // As with the member record, this comes before the new token, so a silent refresh for a
    // contact that left the page disturbs no other read.
    if (silent && !isLegacyOnShow(contactId))
        co_return;
    const QUuid token = QUuid::createUuid();
    // Replaced even if this call later ends without asking the service, so older answers are
    // dropped in that case too.
    m_legacyDetailRequest = token;
    m_legacyDetailReading = contactId;
    // A page's own read is the one that counts now: the one missed before, if
    // another contact's, is not read behind it.
    if (!silent)
        m_legacyDetailMissed.reset();
    // The cache the read started with is the one it writes to.
    AppState *state = appState();
    CacheStore *cache = state && m_diskReadAllowed ? state->cache().store() : nullptr;
    const std::optional<QUuid> cacheTenant = state ? state->cache().tenantId() : std::nullopt;

    // A page's own read first shows what is at hand, the contact in the book or else the cached
    // row, of any age. Only when there is neither, and another contact or none is on show, is the
    // page emptied and set to loading.
    if (!silent) {
        std::optional<LegacyContact> local;
        for (const LegacyContact &contact : legacyContacts()) {
            if (contact.id == contactId) {
                local = contact;
                break;
            }
        }
        if (!local)
            local = cachedContact(cache, contactId);
        if (local) {
            m_legacyContactDetail = std::move(local);
            m_legacyContactDetailLoading = false;
            emit changed();
        } else if (!isLegacyOnShow(contactId)) {
            m_legacyContactDetail.reset();
            m_legacyContactDetailLoading = true;
            emit changed();
        }
    }
    // The age is taken from the cache row even when the copy shown came from the book. Without a
    // cache there is no age, so the service is asked.
    const std::optional<QDateTime> cachedAt = cachedAtOf(cache, contactId);
    const bool recent = cachedAt && cachedAt->secsTo(now()) < kFreshSeconds;
    // A fresh row spares the request, but only for a page's own read; a silent refresh always goes
    // on to the service.
    if (!silent && recent && isLegacyOnShow(contactId))
        co_return;

    const LegacyContactsService contacts = legacyService(currentAccess());
    std::optional<LegacyContact> answer;
    try {
        QCoro::Task<std::optional<LegacyContact>> reading = contacts.getLegacyContact(contactId);
        answer = co_await std::move(reading);
    } catch (...) {
        // The token alone decides here, and forgetRecordDetails replaces it as well as a newer
        // read does.
        if (!guard || m_legacyDetailRequest != token)
            co_return;
        diagnostic(u"Directory", u"Contact detail refresh failed");
        if (!silent && !isLegacyOnShow(contactId))
            m_legacyContactDetail.reset();
        // With nothing to show for this contact, its id is kept so that the next prefetch reads it
        // again. A contact already on show simply stays as it was.
        if (!isLegacyOnShow(contactId)) {
            m_legacyDetailMissed = contactId;
            m_legacyDetailReadFailed = true;
        }
        m_legacyContactDetailLoading = false;
        emit changed();
        co_return;
    }
    if (!guard || m_legacyDetailRequest != token)
        co_return;
    // Any answer ends the miss, even an empty one, so prefetch does not ask for this contact again
    // on its account.
    if (m_legacyDetailMissed == contactId)
        m_legacyDetailMissed.reset();
    if (answer) {
        m_legacyContactDetail = answer;
        // The cache is looked up again after the wait, and the answer is shown even if that cache
        // has closed and nothing can be saved.
        if (CacheStore *open = stillOpenCache(appState(), cache, cacheTenant))
            saveContact(open, *answer, now());
    } else if (!isLegacyOnShow(contactId)) {
        // An empty answer clears the record of a different contact but leaves a copy of this one
        // on show.
        m_legacyContactDetail.reset();
    }
    m_legacyContactDetailLoading = false;
    emit changed();
}

// --- opening a contact and the warm-up ---

DirectorySelection DirectoryState::memberSelection(const QString &id) const
{
    const QString lower = id.toLower();
    // The book's own spelling of the id is preferred; an id not found in the book is kept as it
    // was given.
    QString memberId = id;
    for (const DirectoryMember &member : connections()) {
        if (member.memberId.toLower() == lower) {
            memberId = member.memberId;
            break;
        }
    }
    DirectorySelection selection;
    selection.memberId = memberId;
    // A legacy contact linked to this member takes precedence: the selection then carries both ids
    // and the linkedContact kind. The first match is used.
    for (const LegacyContact &contact : legacyContacts()) {
        if (contact.orvoMemberId && uuidText(*contact.orvoMemberId).toLower() == lower) {
            selection.kind = DirectorySelection::Kind::linkedContact;
            selection.legacyContactId = uuidText(contact.id);
            return selection;
        }
    }
    selection.kind = DirectorySelection::Kind::member;
    return selection;
}

namespace directory_records_detail {

// Holds a QPointer and its own copies of the wait and the id, because the DirectoryState may be
// gone when the three seconds are over.
QCoro::Task<void> revealReset(QPointer<DirectoryState> self, DirectoryState::Sleep sleep, QString memberId)
{
    try {
        QCoro::Task<void> waiting = sleep(std::chrono::seconds(3), CancelToken());
        co_await std::move(waiting);
    } catch (...) {
        co_return;
    }
    if (self)
        self->clearRevealIf(memberId);
}

} // namespace directory_records_detail

// Drops the records and the answers still on their way, yet notes what was open so that prefetch
// can read it again. The loading flags are left as they are, and no change is signalled here.
void DirectoryState::forgetRecordDetails()
{
    // The read out answers for an access that is gone and ends nothing: the
    // page goes on waiting for the record the next prefetch reads.
    if (m_memberDetailLoading)
        m_memberDetailDropped = m_memberDetailReading;
    // A copy that went, or a read dropped, is still to be read; no read of it failed.
    if (m_legacyContactDetail || m_legacyContactDetailLoading) {
        // The contact on show goes before the one being read. If contact B was opened with no copy
        // at hand, nothing is on show and B's id comes from the read.
        m_legacyDetailMissed = m_legacyContactDetail ? m_legacyContactDetail->id : m_legacyDetailReading;
        m_legacyDetailReadFailed = false;
    }
    // New ids that no running read holds, so each late answer fails its token check.
    m_memberDetailRequest = QUuid::createUuid();
    m_legacyDetailRequest = QUuid::createUuid();
    m_memberDetail.reset();
    m_legacyContactDetail.reset();
    m_memberEventHistory.clear();
    m_memberRequestHistory.clear();
}

// For when nothing is to be read again. The resets must follow forgetRecordDetails, which itself
// fills in the dropped and missed ids; done before it, they would be undone and the next prefetch
// would open the records again.
void DirectoryState::clearRecordDetails()
{
    forgetRecordDetails();
    m_memberDetailDropped.reset();
    m_legacyDetailMissed.reset();
    m_memberDetailLoading = false;
    m_legacyContactDetailLoading = false;
    emit changed();
}

// If member A is revealed at 0 s and B at 2 s, A's wait ends at 3 s, finds B and changes nothing;
// B is cleared at 5 s.
void DirectoryState::clearRevealIf(const QString &memberId)
{
    if (m_revealedMemberId != memberId)
        return;
    m_revealedMemberId.reset();
    emit changed();
}

void DirectoryState::revealMember(const DirectorySelection &selection)
{
    // Only these two kinds reveal a member; a group selection leaves the current reveal alone.
    if (selection.kind != DirectorySelection::Kind::member && selection.kind != DirectorySelection::Kind::linkedContact)
        return;
    m_revealedMemberId = selection.memberId;
    emit changed();
    // Not kept: a later reveal of another member simply makes this one a no-op.
    revealReset(QPointer<DirectoryState>(this), m_sleep ? m_sleep : Sleep(&revealSleep), selection.memberId);
}

// The id is matched against member ids in memberSelection, not against those of legacy contacts.
// Search and filters are emptied first so that they cannot hide the contact. The refresh comes
// before the selection because memberSelection looks in the book for the member and for a linked
// contact.
QCoro::Task<void> DirectoryState::openContact(QString contactId)
{
    auto guard = LifetimeGuard(this);
    m_openedContact = contactId;
    setSubarea(DirectorySubarea::contacts);
    setContactFilter(ContactFilter::all);
    setConnectionsSearch(QString());
    setConnectionsCityFilter(QString());
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    if (!guard)
        co_return;
    setSelection(memberSelection(contactId));
    if (m_selection)
        revealMember(*m_selection);
}

// The reads run one after another, and each wait is followed by a guard check before members are
// touched again. With force, the age tests are passed over; without it, the open records and the
// selected group's members are read only once stale.
QCoro::Task<void> DirectoryState::prefetch(bool force)
{
    auto guard = LifetimeGuard(this);
    QCoro::Task<void> book = refreshContacts(force);
    co_await std::move(book);
    if (!guard)
        co_return;
    // Organisations are left out when there is no store for them or it has no data access.
    if (DirectoryRelationshipStore *store = organisations(); store && store->dataAccess()) {
        QCoro::Task<void> reading = loadOrganisations(force);
        co_await std::move(reading);
        if (!guard)
            co_return;
    }
    QCoro::Task<void> groupsRead = refreshGroups(force);
    co_await std::move(groupsRead);
    if (!guard)
        co_return;
    // A failed invites read (one the paused session refused, say) is read
    // again with the rest: the Invites page asks only as it first shows, and
    // would keep the failure once the session is back.
    if (m_invitesError) {
        QCoro::Task<void> invites = loadInvites();
        co_await std::move(invites);
        if (!guard)
            co_return;
    }
    // Members are read only for a group that is selected now; the selection is tested here, after
    // the earlier waits, since it may have changed during them.
    if (m_selection && m_selection->kind == DirectorySelection::Kind::group && (force || staleSince(m_members.checkedAt, now()))) {
        QCoro::Task<void> members = loadGroupMembers(m_selection->groupId);
        co_await std::move(members);
        if (!guard)
            co_return;
    }
    if (m_memberDetail && (force || staleSince(m_memberDetailCheckedAt, now()))) {
        // Silent, so the record stays on the page during the read and also if it fails.
        QCoro::Task<void> member = loadMemberDetail(m_memberDetail->memberId, true);
        co_await std::move(member);
        if (!guard)
            co_return;
    } else if (!m_memberDetail && m_memberDetailDropped) {
        // The read forgetRecordDetails dropped is started again. It cannot be silent, because a
        // silent read ends at once when its member is not on show. The id is passed by value, so
        // it survives loadMemberDetail resetting m_memberDetailDropped.
        QCoro::Task<void> member = loadMemberDetail(*m_memberDetailDropped, false);
        co_await std::move(member);
        if (!guard)
            co_return;
    }
    if (m_legacyContactDetail) {
        bool ask = force;
        if (!ask) {
            AppState *state = appState();
            CacheStore *cache = state && m_diskReadAllowed ? state->cache().store() : nullptr;
            // Without a readable cache there is no age, which counts as stale, so the contact is
            // then asked for on each prefetch.
            ask = staleSince(cachedAtOf(cache, m_legacyContactDetail->id), now());
        }
        if (ask) {
            QCoro::Task<void> contact = refreshLegacyContactDetail(m_legacyContactDetail->id, true);
            co_await std::move(contact);
        }
    } else if (m_legacyDetailMissed) {
        // Not silent either, since nothing is on show. The id is copied into the call, which
        // clears m_legacyDetailMissed at its start and sets it again if the read fails with no
        // copy to show. No guard check is needed after this last wait, as nothing follows it.
        QCoro::Task<void> contact = refreshLegacyContactDetail(*m_legacyDetailMissed, false);
        co_await std::move(contact);
    }
}

} // namespace orvo
