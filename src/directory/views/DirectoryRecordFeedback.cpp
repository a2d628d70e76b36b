#include "directory/views/DirectoryRecordFeedback.h"

#include "appstate/AppState.h"
#include "directory/DirectoryState.h"
#include "platform/json/UuidText.h"

namespace orvo {

DirectoryRecordFeedback::DirectoryRecordFeedback(DirectoryState &store)
    : QObject(&store)
    , m_store(&store)
{
    setObjectName(QStringLiteral("directoryRecordFeedback"));
    m_scope = scope();
    connect(&store, &WorkspaceStore::changed, this, [this] {
        if (followScope())
            emit changed();
    });
}

DirectoryRecordFeedback &DirectoryRecordFeedback::of(DirectoryState &store)
{
    if (auto *existing = store.findChild<DirectoryRecordFeedback *>(QStringLiteral("directoryRecordFeedback"),
                                                                    Qt::FindDirectChildrenOnly))
        return *existing;
    return *new DirectoryRecordFeedback(store);
}

QString DirectoryRecordFeedback::legacyKey(const QUuid &contactId)
{
    return QStringLiteral("legacy:") + uuidText(contactId).toLower();
}

QString DirectoryRecordFeedback::memberKey(const QString &memberId)
{
    return QStringLiteral("member:") + memberId.toLower();
}

QString DirectoryRecordFeedback::groupKey(const QString &groupId)
{
    return QStringLiteral("group:") + groupId.toLower();
}

QString DirectoryRecordFeedback::inviteKey(const QString &inviteId)
{
    return QStringLiteral("invite:") + inviteId.toLower();
}

QString DirectoryRecordFeedback::scope() const
{
    // The operator and workspace the store's content belongs to, else those
    // it reads under now; a new generation of the same access keeps what the
    // records said.
    if (!m_store)
        return {};
    std::optional<DirectoryAccess> access = m_store->owner();
    if (!access || !access->actor || !access->tenant)
        access = m_store->currentAccess();
    if (!access || !access->actor || !access->tenant)
        return {};
    return uuidText(*access->actor) + u'/' + uuidText(*access->tenant);
}

bool DirectoryRecordFeedback::recovering() const
{
    const AppState *app = m_store ? m_store->appState() : nullptr;
    return app && app->sessionGate() == TovelSessionGate::recovering;
}

bool DirectoryRecordFeedback::followScope()
{
    const QString now = scope();
    if (now == m_scope)
        return false;
    // A session that recovers has no access meanwhile: the same operator and
    // workspace come back, so what the records said stays. No access
    // otherwise (signed out), or another one, forgets every note.
    if (now.isEmpty() && recovering())
        return false;
    m_scope = now;
    if (m_entries.isEmpty())
        return false;
    m_entries.clear();
    return true;
}

DirectoryRecordNote DirectoryRecordFeedback::note(const QString &key) const
{
    const QString now = scope();
    if (now != m_scope && !(now.isEmpty() && recovering()))
        return {};
    return m_entries.value(key).note;
}

bool DirectoryRecordFeedback::isRunning(const QString &key, const QString &action) const
{
    return note(key).running.contains(action);
}

quint64 DirectoryRecordFeedback::latest(const QString &key) const
{
    return m_entries.value(key).ticket;
}

quint64 DirectoryRecordFeedback::begin(const QString &key, const QString &action)
{
    followScope();
    Entry &entry = m_entries[key];
    entry.ticket = ++m_tickets;
    entry.runs.insert(action, entry.ticket);
    entry.note.running.insert(action);
    entry.note.failure.reset();
    entry.note.confirmation.reset();
    entry.note.from.clear();
    emit changed();
    return entry.ticket;
}

void DirectoryRecordFeedback::end(const QString &key, const QString &action, quint64 ticket,
                                  std::optional<QString> failure, std::optional<QString> confirmation)
{
    // An answer from before the operator or workspace changed says nothing here.
    if (followScope())
        emit changed();
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return;
    Entry &entry = *found;
    if (entry.runs.value(action) == ticket) {
        entry.runs.remove(action);
        entry.note.running.remove(action);
    }
    const bool latestDone = entry.ticket == ticket && !failure;
    if (entry.ticket == ticket) {
        entry.note.failure = std::move(failure);
        entry.note.confirmation = std::move(confirmation);
        entry.note.from = action;
    }
    if (entry.note.running.isEmpty() && !entry.note.failure && !entry.note.confirmation)
        m_entries.erase(found);
    emit changed();
    if (latestDone)
        emit succeeded(key);
}

void DirectoryRecordFeedback::dropConfirmation(const QString &key, quint64 ticket)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end() || found->ticket != ticket || !found->note.confirmation)
        return;
    found->note.confirmation.reset();
    emit changed();
}

} // namespace orvo
