#pragma once

#include "directory/representation/PersonRepresentation.h"
#include "platform/async/TaskSlot.h"
#include "publishing/records/CallSheetDraft.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace orvo {

class EditorialClient;

// The representation of every contact on a sheet's team, so that the agent
// choices can offer agents at once. One run at a time, its key the team's
// contacts and a version: a new key cancels the run and starts another,
// which asks (40 a request, one request after the other) only for contacts
// without a record. A cancelled run writes nothing; a failed request marks
// its contacts failed and the next batch is still asked.
class CallSheetAgentLookups final : public QObject
{
    Q_OBJECT
public:
    // One batch's answer: a record per contact the answer holds.
    using Fetch = std::function<QCoro::Task<QHash<QUuid, PersonRepresentation>>(QList<QUuid>, CancelToken)>;

    explicit CallSheetAgentLookups(Fetch fetch, QObject *parent = nullptr);
    // Over the workspace's editorial procedures.
    static Fetch overClient(std::shared_ptr<EditorialClient> client);

    const QHash<QUuid, PersonRepresentation> &options() const noexcept { return m_options; }
    const QSet<QUuid> &failed() const noexcept { return m_failed; }
    std::optional<PersonRepresentation> record(const QUuid &contactId) const;
    bool isRunning() const noexcept { return m_run.isRunning(); }

    // The team as it is now: a run starts when its key changed.
    void follow(const QList<CallSheetTeamRow> &team);
    // Asks again for the contacts without a record (the failed ones).
    void reload();
    // Back in the foreground: every contact is asked again.
    void becameActive();
    // The editor went away: the run ends, writing nothing.
    void stop();

signals:
    void changed();

private:
    QCoro::Task<void> run(QList<QUuid> ids, CancelToken token);
    void restart();

    Fetch m_fetch;
    QHash<QUuid, PersonRepresentation> m_options;
    QSet<QUuid> m_failed;
    QList<QUuid> m_ids;
    qint64 m_version = 0;
    std::optional<QString> m_key;
    // Last: destroyed first, while the run's targets still exist.
    TaskSlot m_run;
};

} // namespace orvo
