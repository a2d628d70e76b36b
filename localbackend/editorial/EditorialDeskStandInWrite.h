// One operation of the editorial desk stand-in, applied to the desk it names
// (the shortlist, candidates, Issues, formats, and the board's, Stories' and
// Story sheets' actions handed on). Nothing outside localbackend/editorial
// includes it.
#pragma once

#include "localbackend/editorial/EditorialDeskStandIn.h"

#include "localbackend/rest/ProcedureKit.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvo::localbackend::editorial_desk_detail {

// The caller's user id, lower case.
QString deskStandInCaller(const RpcCall &call);
// Whether two identities name the same Directory contact or member.
bool deskStandInSamePerson(const QJsonObject &a, const QJsonObject &b);

struct EditorialDeskStandInWrite
{
    EditorialDeskStandIn &s;
    const RpcCall &call;
    QString action;
    QJsonObject payload;
    QJsonObject receipt;
    std::optional<RpcResult> refusal;

    void refuse(RpcResult result) { refusal = std::move(result); }
    bool current(const QJsonObject &row, const char *key = "revision") const
    {
        return row.value(QLatin1String(key)).toInteger() == payload.value(QStringLiteral("revision")).toInteger();
    }

    void archive(bool archived);

    void addTo(const QString &issue, const QJsonObject &identity, const QString &discipline, const QString &suggested);

    // A found person is sent by id alone: the server fills in who it is.
    QJsonObject resolved(QJsonObject identity) const;

    void addEntry();

    void carry();

    void preference();

    void addCandidate();

    // Withdraws a person from a Story's candidates, both at the revisions read.
    void removeCandidate();

    // The entry an operation on a contributor names, at the revision it was read.
    QJsonObject *currentEntry();
    void changed(QJsonObject &entry, const QJsonObject &identity);
    bool manualAtReference(const QJsonObject &identity);

    void saveInDirectory();

    void editManual();

    void editEntry();

    // Issues are named exactly as typed; a rename needs the current revision.
    void nameIssue(bool creating);

    // One field of the named Issue, at its current revision (renamed,
    // archived or restored).
    void changeIssue(const QString &field, const QJsonValue &value);

    // A Story's own requirements, or a format's defaults (created when it
    // has no id; applied to the Story when asked).
    QJsonObject *currentStory();
    void bumpStory(QJsonObject &story);
    void overrideScope();
    void saveFormat();

    // The entry's person becomes another one (a Directory contact or member
    // as the desk knows them), unless that one is on the shortlist already.
    void relink();

    void apply();
};

} // namespace orvo::localbackend::editorial_desk_detail
