// The desk's side reads: stories, relationships, cities, the issue switch,
// the person forms' queries and the person search.
#include "publishing/desk/EditorialDeskState.h"

#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "platform/text/TextLength.h"
#include "relationships/TovelRelationshipState.h"

#include <QPointer>

namespace orvo {

// Reads the desk's side data through the service's procedures and either hands the decoded result
// back or stores it in the desk's own fields. After a wait, loadCities and searchIdentities touch
// those fields only if the desk still exists and m_epoch has not moved, so an answer from an
// earlier epoch is dropped silently. The person search adds a counter of its own, m_identityEpoch,
// so that only the newest query may publish. It asks its two sources one after the other and
// merges them, while selectIssue swaps the view state kept per Issue before it loads again.
QCoro::Task<EditorialStoryWorkspace> EditorialDeskState::readStories(CancelToken token)
{
    QCoro::Task<QByteArray> reading = call(QString::fromLatin1(kStoriesProcedure), {}, std::move(token));
    const QByteArray body = co_await std::move(reading);
    co_return decodedAnswer(m_storiesAnswer, body);
}

// Nothing is caught here: an exception from the call or from decoding reaches whoever awaits the
// task.
QCoro::Task<TovelRelationshipWorkspace> EditorialDeskState::readRelationships(CancelToken token)
{
    QCoro::Task<QByteArray> reading = call(QString::fromLatin1(kRelationshipsProcedure), {}, std::move(token));
    const QByteArray body = co_await std::move(reading);
    co_return TovelRelationshipWorkspace::readAnswer(body);
}

QCoro::Task<void> EditorialDeskState::loadCities()
{
    QPointer<EditorialDeskState> self(this);
    const qint64 epoch = m_epoch;
    publish(m_citiesPhase, EditorialLoad::loading);
    QList<EditorialCity> cities;
    bool failed = false;
    try {
        // The service answers a set in pages of its row cap: a full page may
        // have more behind it.
        for (qint64 offset = 0;; offset += kCityPageRows) {
            // The local shared_ptr keeps this client alive across the wait, even if the desk
            // replaces its own or goes away.
            std::shared_ptr<EditorialClient> client = self->m_client;
            QCoro::Task<QByteArray> reading =
                client->rpcDataPage(QString::fromLatin1(kCitiesProcedure), {}, offset, kCityPageRows);
            const QByteArray body = co_await std::move(reading);
            // Checked after each page and before the next turn of the loop, which reads m_client
            // through self again.
            if (!self || self->m_epoch != epoch)
                co_return;
            const QList<EditorialCity> page = EditorialReader::decodeList(body, &EditorialCity::read);
            cities.append(page);
            // A short page ends the set. If the cap were 500, 1200 cities would arrive as 500, 500
            // and 200; exactly 1000 would need a third, empty page to stop.
            if (page.size() < kCityPageRows)
                break;
        }
    } catch (...) {
        failed = true;
    }
    if (!self || self->m_epoch != epoch)
        co_return;
    // A failure on any page discards the pages already read, so a partial list is never shown as
    // the full one.
    self->m_cities = failed ? QList<EditorialCity>() : cities;
    self->m_citiesPhase = failed ? EditorialLoad::failed : EditorialLoad::loaded;
    emit self->changed();
}

QCoro::Task<void> EditorialDeskState::selectIssue(QUuid id)
{
    if (m_pending || m_writing) {
        setNotice(QStringLiteral("Finish or resolve your pending change before changing Issue."));
        co_return;
    }
    clearDuplicatePerson();
    // Must run before m_selectedIssue is replaced, since the scroll position is filed under the
    // Issue being left.
    if (m_selectedIssue && m_shortlistScroll)
        m_issueScroll.insert(*m_selectedIssue, *m_shortlistScroll);
    board().clearForIssueChange();
    m_selectedIssue = id;
    const auto kept = m_issueScroll.constFind(id);
    // An Issue with no remembered position gets an empty value, not the position of the Issue just
    // left.
    m_shortlistScroll = kept == m_issueScroll.constEnd() ? std::nullopt : std::optional<QString>(*kept);
    m_selectedEntry.reset();
    emit changed();
    QCoro::Task<void> loading = load(false, false, false);
    co_await std::move(loading);
}

void EditorialDeskState::clearDuplicatePerson()
{
    // The notice is cleared only while the duplicate flag is set, so a notice about something else
    // survives this call.
    if (!m_duplicatePerson)
        return;
    m_duplicatePerson = false;
    m_notice.reset();
    emit changed();
}

bool EditorialDeskState::hasEntry(const EditorialIdentity &identity, const std::optional<QUuid> &excluded) const
{
    if (!m_workspace)
        return false;
    for (const EditorialEntry &entry : m_workspace->entries) {
        // Archived entries do not count as duplicates, and the excluded id lets a caller leave out
        // one entry, such as the one being changed.
        if (entry.archived || (excluded && entry.id == *excluded))
            continue;
        // Either id is enough for a match. The leading test stops two absent ids from comparing
        // equal, which would match unrelated people.
        if ((identity.contactId && identity.contactId == entry.identity.contactId)
            || (identity.memberId && identity.memberId == entry.identity.memberId))
            return true;
    }
    return false;
}

bool EditorialDeskState::showsIdentityResults() const
{
    const auto busyOrFailed = [](EditorialLoad phase) {
        return phase == EditorialLoad::loading || phase == EditorialLoad::failed;
    };
    return !m_identities.isEmpty() || busyOrFailed(m_directoryPhase) || busyOrFailed(m_networkPhase);
}

// Keeps the first identity seen for each member or contact id, so list order decides who wins.
// With A(member 1), B(member 1, contact 2) and C(contact 2), B is dropped on its member id before
// its contact is recorded, and C stays. An identity with neither id is always kept.
QList<EditorialIdentity> EditorialDeskState::mergeIdentities(const QList<EditorialIdentity> &list,
                                                            QSet<QUuid> &members, QSet<QUuid> &contacts)
{
    QList<EditorialIdentity> kept;
    for (const EditorialIdentity &identity : list) {
        if (identity.memberId) {
            if (members.contains(*identity.memberId))
                continue;
            members.insert(*identity.memberId);
        }
        if (identity.contactId) {
            if (contacts.contains(*identity.contactId))
                continue;
            contacts.insert(*identity.contactId);
        }
        kept.append(identity);
    }
    return kept;
}

QCoro::Task<std::optional<QList<EditorialIdentity>>> EditorialDeskState::searchSource(QString source, QString query)
{
    try {
        QCoro::Task<QByteArray> reading =
            call(QString::fromLatin1(kSearchProcedure), {{QStringLiteral("p_source"), EditorialJSON::string(source)},
                                                          {QStringLiteral("p_query"), EditorialJSON::string(query)}});
        const QByteArray body = co_await std::move(reading);
        co_return EditorialReader::decodeList(body, &EditorialIdentity::read);
    } catch (...) {
        // A failed source is only marked failed; its error is not shown.
        co_return std::nullopt;
    }
}

QCoro::Task<void> EditorialDeskState::searchIdentities(QString query)
{
    QPointer<EditorialDeskState> self(this);
    // Raised even for a query too short to search, so clearing the field also invalidates a search
    // still waiting.
    const qint64 token = ++m_identityEpoch;
    const qint64 epoch = m_epoch;
    m_identities.clear();
    m_identityNotice.reset();
    // Characters as the operator sees them, not UTF-16 units.
    const QString trimmed = query.trimmed();
    const qsizetype visible = graphemeCount(trimmed);
    if (visible < 2) {
        m_directoryPhase = EditorialLoad::idle;
        m_networkPhase = EditorialLoad::idle;
        m_identityPhase = EditorialLoad::idle;
        emit changed();
        co_return;
    }
    m_directoryPhase = EditorialLoad::loading;
    m_networkPhase = EditorialLoad::loading;
    m_identityPhase = EditorialLoad::loading;
    emit changed();
    // Tests self first because the other two reads go through it; a newer query or a new epoch
    // makes the answer stale.
    const auto fresh = [&] { return self && self->m_epoch == epoch && self->m_identityEpoch == token; };
    QCoro::Task<std::optional<QList<EditorialIdentity>>> directorySearch = searchSource(QStringLiteral("directory"), query);
    const std::optional<QList<EditorialIdentity>> directory = co_await std::move(directorySearch);
    if (!fresh())
        co_return;
    self->m_directoryPhase = directory ? EditorialLoad::loaded : EditorialLoad::failed;
    if (directory)
        self->m_identities = *directory;
    // Directory results are shown at once, without waiting for the member search.
    emit self->changed();

    QCoro::Task<std::optional<QList<EditorialIdentity>>> memberSearch = self->searchSource(QStringLiteral("member"), query);
    const std::optional<QList<EditorialIdentity>> members = co_await std::move(memberSearch);
    if (!fresh())
        co_return;
    self->m_networkPhase = members ? EditorialLoad::loaded : EditorialLoad::failed;
    if (members) {
        QSet<QUuid> seenMembers;
        QSet<QUuid> seenContacts;
        // Directory comes first in the joined list, so its record is kept when both sources return
        // the same person.
        self->m_identities = mergeIdentities(directory.value_or(QList<EditorialIdentity>()) + *members, seenMembers,
                                             seenContacts);
    }
    // One working source is enough for the search as a whole to count as loaded.
    self->m_identityPhase = self->m_directoryPhase == EditorialLoad::loaded || self->m_networkPhase == EditorialLoad::loaded
                                ? EditorialLoad::loaded
                                : EditorialLoad::failed;
    emit self->changed();
    if (self->m_directoryPhase == EditorialLoad::failed) {
        QCoro::Task<void> loading = self->load(true, false, false);
        co_await std::move(loading);
    }
}

} // namespace orvo
