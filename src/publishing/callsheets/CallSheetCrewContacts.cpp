// Linking a crew row being added to a Directory contact while its name is typed.
#include "publishing/callsheets/CallSheetState.h"

#include "platform/async/SleepFor.h"

#include <QPointer>

#include <chrono>

namespace orvo {

namespace {

// A further edit within these 300 ms cancels the waiting search, so a name typed without longer
// gaps costs one backend call.
constexpr std::chrono::milliseconds kCrewSearchPause{300};

} // namespace

void CallSheetState::crewNameChanged()
{
    // The comparison is exact and untrimmed: a trailing space added to the linked name is enough
    // to drop the link.
    if (crewDraft.contactId && m_crewLinkedName && crewDraft.fullName == *m_crewLinkedName)
        return;
    crewDraft.contactId.reset();
    m_crewLinkedName.reset();
    m_crewSearch.cancel();
    const QString query = crewDraft.fullName.trimmed();
    // Counted after trimming: "A " is one character and clears the matches, "Al" is searched.
    if (query.size() > 1) {
        QPointer<CallSheetState> self(this);
        m_crewSearch.start([self, query](CancelToken token) -> QCoro::Task<void> {
            QCoro::Task<void> pausing = sleepFor(kCrewSearchPause, token);
            co_await std::move(pausing);
            if (!self || token.isCancelled())
                co_return;
            QCoro::Task<void> searching = self->searchCrewContacts(query, token);
            co_await std::move(searching);
        });
    } else {
        crewMatches.clear();
        // A cancelled search returns before lowering this flag, so a cancel with no new search
        // behind it has to lower it here.
        crewSearching = false;
    }
    emit crewDraftEdited();
}

QCoro::Task<void> CallSheetState::searchCrewContacts(QString query, CancelToken token)
{
    QPointer<CallSheetState> self(this);
    crewSearching = true;
    emit crewDraftEdited();
    const PublishingService calls = service();
    // Stays empty when the call throws: the matches are then cleared and no error is shown.
    std::optional<QList<LegacyContact>> found;
    try {
        QCoro::Task<QList<LegacyContact>> searching = calls.listLegacyContacts(query, 8);
        found = co_await std::move(searching);
    } catch (...) {
    }
    if (!self || token.isCancelled())
        co_return;
    // Only the answer for the name as it stands now is shown.
    if (!found)
        crewMatches.clear();
    else if (query == crewDraft.fullName.trimmed())
        crewMatches = std::move(*found);
    crewSearching = false;
    emit crewDraftEdited();
}

// Fills the draft from the contact, but a blank e-mail or phone there leaves what the draft
// already holds.
void CallSheetState::pickCrewContact(const LegacyContact &contact)
{
    m_crewSearch.cancel();
    crewDraft.fullName = contact.displayName;
    crewDraft.contactId = contact.id;
    // Set along with the id: without it the next crewNameChanged would drop the link even if the
    // name were the same.
    m_crewLinkedName = contact.displayName;
    const QString email = contact.primaryEmail.value_or(QString()).trimmed();
    if (!email.isEmpty())
        crewDraft.email = email;
    const QString phone = contact.phone.value_or(QString()).trimmed();
    if (!phone.isEmpty())
        crewDraft.phoneOverride = phone;
    crewMatches.clear();
    crewSearching = false;
    emit changed();
}

// Drops only the link; the name, e-mail and phone stay in the draft.
void CallSheetState::unlinkCrewContact()
{
    m_crewSearch.cancel();
    crewDraft.contactId.reset();
    m_crewLinkedName.reset();
    crewMatches.clear();
    crewSearching = false;
    emit changed();
}

void CallSheetState::resetCrewSearch()
{
    m_crewSearch.cancel();
    crewMatches.clear();
    crewSearching = false;
    // Reads crewDraft as it stands, so the draft must be in place before this call for an existing
    // link to survive crewNameChanged.
    m_crewLinkedName = crewDraft.contactId ? std::optional<QString>(crewDraft.fullName) : std::nullopt;
}

} // namespace orvo
