/*
 * Looks up representation records for the people on a call sheet team and keeps them by contact
 * id. follow() starts a run only when the lookup key changes, while reload() and becameActive()
 * force one. Each run asks for missing ids in batches and emits changed() after every batch.
 */
#include "publishing/callsheets/CallSheetAgentLookups.h"

#include "publishing/callsheets/CallSheetTeamEditing.h"

#include <QPointer>

namespace orvo {

CallSheetAgentLookups::CallSheetAgentLookups(Fetch fetch, QObject *parent)
    : QObject(parent)
    , m_fetch(std::move(fetch))
{
}

CallSheetAgentLookups::Fetch CallSheetAgentLookups::overClient(std::shared_ptr<EditorialClient> client)
{
    return [client](QList<QUuid> ids, CancelToken token) {
        // Handed one batch at a time, the shared read makes exactly one call.
        return PersonRepresentation::sheetAgentChoices(std::move(ids), client, std::move(token));
    };
}

std::optional<PersonRepresentation> CallSheetAgentLookups::record(const QUuid &contactId) const
{
    const auto found = m_options.constFind(contactId);
    if (found == m_options.cend())
        return std::nullopt;
    return *found;
}

void CallSheetAgentLookups::follow(const QList<CallSheetTeamRow> &team)
{
    // The ids are stored even when the key turns out equal, so reload() works on the latest team.
    m_ids = callSheetTeamContactIds(team);
    const QString key = callSheetAgentLookupKey(m_ids, m_version);
    if (m_key == key)
        return;
    m_key = key;
    restart();
}

void CallSheetAgentLookups::reload()
{
    // The new version changes the key, but records already held are not fetched again; only
    // missing ids are.
    ++m_version;
    m_key = callSheetAgentLookupKey(m_ids, m_version);
    restart();
}

void CallSheetAgentLookups::becameActive()
{
    // Clearing first makes the run ask for the whole team again.
    m_options.clear();
    reload();
    emit changed();
}

void CallSheetAgentLookups::stop()
{
    m_run.cancel();
    // Forgetting the key lets follow() start again for an unchanged team.
    m_key.reset();
}

void CallSheetAgentLookups::restart()
{
    const QList<QUuid> ids = m_ids;
    m_run.start([this, ids](CancelToken token) { return run(ids, std::move(token)); });
}

QCoro::Task<void> CallSheetAgentLookups::run(QList<QUuid> ids, CancelToken token)
{
    // This object may be destroyed while the run waits for an answer.
    QPointer<CallSheetAgentLookups> self(this);
    const QSet<QUuid> onTeam(ids.cbegin(), ids.cend());
    for (auto it = m_options.begin(); it != m_options.end();)
        it = onTeam.contains(it.key()) ? std::next(it) : m_options.erase(it);
    QList<QUuid> pending;
    for (const QUuid &id : std::as_const(ids)) {
        if (!m_options.contains(id))
            pending.append(id);
    }
    // The copy keeps the callable alive across the wait, even if this object goes.
    const Fetch fetch = m_fetch;
    for (const QList<QUuid> &batch : callSheetLookupBatches(pending, PersonRepresentation::kSheetChunk)) {
        std::optional<QHash<QUuid, PersonRepresentation>> answer;
        try {
            QCoro::Task<QHash<QUuid, PersonRepresentation>> asking = fetch(batch, token);
            answer = co_await std::move(asking);
        } catch (...) {
        }
        // A replaced or stopped run writes nothing.
        if (!self || token.isCancelled())
            co_return;
        for (const QUuid &id : batch) {
            // An id missing from a good answer fails just like one in a batch that threw: if 2 of
            // 3 come back, the third goes to m_failed. Later batches are still asked.
            const auto found = answer ? answer->constFind(id) : QHash<QUuid, PersonRepresentation>::const_iterator();
            if (answer && found != answer->cend()) {
                m_options.insert(id, *found);
                m_failed.remove(id);
            } else {
                m_failed.insert(id);
            }
        }
        emit changed();
    }
}

} // namespace orvo
