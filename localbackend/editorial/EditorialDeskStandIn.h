#pragma once

#include "localbackend/rest/KeptListCache.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace orvo::localbackend {

class LocalBackend;

// The editorial desk as the stand-in keeps it, for the workspace signed-in
// callers belong to: issues, shortlist entries with each operator's picks,
// stories with their candidates, the board of each issue, the city list and
// the people the desk's forms search. Rows are wire objects (snake_case
// keys, lower-case uuids).
//
// install() registers every read of the desk (access, workspace,
// contributors, board, stories, cities, person search, Directory
// candidates) and the operation
// write orvo_tovel_mutate_editorial, which applies the desk's actions so the
// reads show them: idempotent by operation id (the same id answers its first
// receipt; the same id with another action or payload is refused, 22023
// "operation_id_reused"), a stale revision PT409 "stale_revision", a person
// already on the issue's shortlist P0001 "shortlist_duplicate", a format name
// already taken 23505 (Story requirements and formats are actions too), a write
// without the right 42501. orvo_tovel_get_editorial_operation answers
// {"found", "receipt"}. Anonymous callers are refused.
class EditorialDeskStandIn
{
public:
    explicit EditorialDeskStandIn(QUuid tenant);

    static void install(LocalBackend &backend, const std::shared_ptr<EditorialDeskStandIn> &desk);

    const QUuid &tenant() const noexcept { return m_tenant; }
    // Another workspace's desk, with no records yet.
    static std::shared_ptr<EditorialDeskStandIn> blankFor(const EditorialDeskStandIn &home, const QUuid &workspace);

    static constexpr char kKeptAreaName[] = "editorial-desk";
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    QList<QJsonObject> issues;
    // Each with "issue_id"; "mine", "preference_revision" and "interests" are
    // answered from `picks` for the caller.
    QList<QJsonObject> entries;
    QList<QJsonObject> stories;
    QList<QJsonObject> candidates;
    QList<QJsonObject> outputs;
    QList<QJsonObject> owners;
    QList<QJsonObject> formats;
    QList<QJsonObject> history;
    // The board answer per lower-case issue id; an issue without one has an empty board.
    QHash<QString, QJsonObject> boards;
    QList<QJsonObject> cities;
    // What the person search finds ("directory" and "member" sources).
    QList<QJsonObject> directoryPeople;
    QList<QJsonObject> members;
    // Picks per entry id: {"<actor id>": {"starred", "revision", "name"}}; a
    // colleague who left also carries "active": false.
    QHash<QString, QJsonObject> picks;
    // Receipts and what was asked, per lower-case operation id.
    QHash<QString, QJsonObject> receipts;
    QHash<QString, QJsonObject> asked;

    // The operator's rights as the reads answer them (and the writes enforce).
    bool canRead = true;
    bool canWrite = true;
    bool canManage = true;
    bool directoryCanWrite = true;
    // Empty: unknown, and the access names nobody.
    QString actorName = QStringLiteral("Dena Okoro");
    QString accessRevision = QStringLiteral("1");
    // Moves on with every applied write.
    qint64 deskRevision = 1;
    // Called with each Story's row as "story_create" makes it: the hosted
    // service gives every Story its team discussion as it is made.
    std::function<void(const QJsonObject &story)> storyCreated;

private:
    QUuid m_tenant;
    mutable procedure_kit::KeptListCache m_keptLists;
};

} // namespace orvo::localbackend
