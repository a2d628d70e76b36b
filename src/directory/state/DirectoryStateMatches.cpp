// The member search of a legacy contact (only the latest answer for its
// contact counts) and a member's own contact record made from their page.
#include "directory/DirectoryState.h"

#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryActionsDetail.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/json/UuidText.h"

#include <QSet>

#include <memory>

namespace orvo {

namespace directory_actions_detail {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The text with spaces and tabs (not line breaks) removed from both ends.
QString trimmedSpaces(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text[start]))
        ++start;
    while (end > start && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QCoro::Task<bool> memberRecordMade(LegacyContactsService contacts, QUuid memberId, QSet<QUuid> before,
                                   std::shared_ptr<std::optional<QUuid>> found, CancelToken token)
{
    QCoro::Task<std::optional<LegacyForMember>> reading = contacts.getLegacyForMember(memberId, std::move(token));
    const std::optional<LegacyForMember> record = co_await std::move(reading);
    if (!record || before.contains(record->id))
        co_return false;
    *found = record->id;
    co_return true;
}

} // namespace directory_actions_detail

using namespace directory_actions_detail;

QList<MemberMatch> DirectoryState::matchResults(const QUuid &contactId) const
{
    return contactId == m_matchContact ? m_matchResults : QList<MemberMatch>();
}

bool DirectoryState::matchLoading(const QUuid &contactId) const
{
    return contactId == m_matchContact && m_matchLoading;
}

bool DirectoryState::matchFailed(const QUuid &contactId) const
{
    return contactId == m_matchContact && m_matchFailed;
}

QCoro::Task<void> DirectoryState::findMemberMatches(QUuid contactId, QString email)
{
    auto guard = LifetimeGuard(this);
    // Each search replaces the one before: a late answer never overwrites a newer one.
    const qint64 request = ++m_matchRequest;
    if (contactId != m_matchContact)
        m_matchResults.clear();
    m_matchContact = contactId;
    m_matchFailed = false;
    if (trimmedSpaces(email).isEmpty()) {
        m_matchResults.clear();
        m_matchLoading = false; // a search still on its way no longer counts
        emit changed();
        co_return;
    }
    m_matchLoading = true;
    emit changed();
    std::optional<QList<MemberMatch>> found;
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<QList<MemberMatch>> searching = contacts.findMemberMatches(email);
        found = co_await std::move(searching);
    } catch (...) {
        // A failed search is not "no members": it says so.
    }
    if (!guard || request != m_matchRequest)
        co_return;
    m_matchFailed = !found;
    m_matchResults = std::move(found).value_or(QList<MemberMatch>());
    m_matchLoading = false;
    emit changed();
}

QCoro::Task<std::optional<QUuid>> DirectoryState::enrichMember(EnrichMemberParams params)
{
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyContactsService();
    // A lost answer is settled by the member's own contact record, if it
    // appeared where the book held none before.
    QSet<QUuid> before;
    for (const LegacyContact &contact : legacyContacts())
        before.insert(contact.id);
    auto found = std::make_shared<std::optional<QUuid>>();
    Write<LegacyContactCreateResult> write;
    write.call = [contacts, params](CancelToken token) { return contacts.enrichMember(params, std::move(token)); };
    if (const std::optional<QUuid> member = parseUuidText(params.memberId)) {
        write.confirm = [contacts, member = *member, before, found](CancelToken token) {
            return memberRecordMade(contacts, member, before, found, std::move(token));
        };
        write.key = actionKey("enrich", params.memberId);
    }
    write.after = followedBy<LegacyContactCreateResult>(this, {[this] { return refreshContacts(true); }});
    QCoro::Task<WriteResult<LegacyContactCreateResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<LegacyContactCreateResult> result = co_await std::move(running);
    if (result.answer)
        co_return result.answer->outId;
    co_return result.outcome.isApplied() ? *found : std::nullopt;
}

} // namespace orvo
