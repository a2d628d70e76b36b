#pragma once

// Another operator's changes on the stand-in's Samples records, made directly
// as their own desk's requests would have made them (the write-fault rows
// that lose an answer while someone else changes the same record).

#include "localbackend/LocalBackend.h"
#include "localbackend/samples/SamplesStandIn.h"
#include "platform/json/UuidText.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace orvo::test::another_operator {

// The other operator's own user id in the history.
inline const QString kUser = QStringLiteral("0c1a7f3e-5b2d-4e8f-9a61-7d3c2b1e4f50");

inline std::shared_ptr<localbackend::SamplesStandIn> desk(const localbackend::LocalBackend &backend)
{
    return localbackend::SamplesStandIn::installedOn(backend);
}

inline void bump(QJsonObject &record)
{
    record.insert(QStringLiteral("revision"), record.value(QStringLiteral("revision")).toInteger() + 1);
}

// A field of a record set to `value`, its revision moved on.
inline void edit(QHash<QString, QJsonObject> &records, const QUuid &id, const char *field, const QJsonValue &value)
{
    QJsonObject &record = records[lowerUuidText(id)];
    record.insert(QLatin1String(field), value);
    bump(record);
}

inline QJsonArray array(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String(key)).toArray();
}

// The line decided by the other operator.
inline void decideLine(localbackend::SamplesStandIn &s, const QUuid &requestId, const QUuid &lineId,
                       const QString &decision)
{
    QJsonObject &request = s.requests[lowerUuidText(requestId)];
    QJsonArray lines = array(request, "lines");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonObject line = lines[i].toObject();
        if (line.value(QStringLiteral("line_id")).toString().compare(lowerUuidText(lineId), Qt::CaseInsensitive) == 0) {
            line.insert(QStringLiteral("decision"), decision);
            lines[i] = line;
        }
    }
    request.insert(QStringLiteral("lines"), lines);
    bump(request);
}

// A reply on the request's thread, by the other operator or by the member;
// answers its id.
inline QUuid reply(localbackend::SamplesStandIn &s, const QUuid &requestId,
                   const QString &actor = QStringLiteral("operator"))
{
    QJsonObject &request = s.requests[lowerUuidText(requestId)];
    QJsonArray messages = array(request, "messages");
    const QUuid id = QUuid::createUuid();
    messages.append(QJsonObject{{QStringLiteral("id"), lowerUuidText(id)},
                                {QStringLiteral("actor_kind"), actor},
                                {QStringLiteral("body"), QStringLiteral("A reply by the ") + actor},
                                {QStringLiteral("item_id"), QJsonValue::Null},
                                {QStringLiteral("created_at"), QStringLiteral("2026-03-01T09:00:00Z")}});
    request.insert(QStringLiteral("messages"), messages);
    return id;
}

// The request's thread emptied of the member's replies.
inline void dropMemberReplies(localbackend::SamplesStandIn &s, const QUuid &requestId)
{
    QJsonObject &request = s.requests[lowerUuidText(requestId)];
    QJsonArray kept;
    for (const QJsonValue &message : array(request, "messages")) {
        if (message.toObject().value(QStringLiteral("actor_kind")).toString() != QLatin1String("member"))
            kept.append(message);
    }
    request.insert(QStringLiteral("messages"), kept);
}

// Another operator's change to the loan that leaves its manifests as they
// were (its delivery note, say): the loan's revision moves on.
inline void touchLoan(localbackend::SamplesStandIn &s, const QUuid &loanId)
{
    QJsonObject &loan = s.loans[lowerUuidText(loanId)];
    loan.insert(QStringLiteral("delivery_note"), QStringLiteral("Another operator's note"));
    bump(loan);
}

// The loan's manifest of `kind` changed by the other operator's desk: a new
// staging one opened (none given), the unit staged on it, or it confirmed.
inline void openManifest(localbackend::SamplesStandIn &s, const QUuid &loanId, const QString &kind)
{
    QJsonObject &loan = s.loans[lowerUuidText(loanId)];
    QJsonArray manifests = array(loan, "manifests");
    manifests.append(QJsonObject{{QStringLiteral("manifest_id"), lowerUuidText(QUuid::createUuid())},
                                 {QStringLiteral("kind"), kind},
                                 {QStringLiteral("status"), QStringLiteral("staging")},
                                 {QStringLiteral("units"), QJsonArray{}},
                                 {QStringLiteral("confirmed_by"), QJsonValue::Null},
                                 {QStringLiteral("confirmed_at"), QJsonValue::Null},
                                 {QStringLiteral("observed_at"), QJsonValue::Null}});
    loan.insert(QStringLiteral("manifests"), manifests);
    bump(loan);
}

inline void changeManifest(localbackend::SamplesStandIn &s, const QUuid &loanId, const QUuid &manifestId,
                           const std::function<void(QJsonObject &)> &change)
{
    QJsonObject &loan = s.loans[lowerUuidText(loanId)];
    QJsonArray manifests = array(loan, "manifests");
    for (qsizetype i = 0; i < manifests.size(); ++i) {
        QJsonObject manifest = manifests[i].toObject();
        if (manifest.value(QStringLiteral("manifest_id")).toString().compare(lowerUuidText(manifestId), Qt::CaseInsensitive)
            == 0) {
            change(manifest);
            manifests[i] = manifest;
        }
    }
    loan.insert(QStringLiteral("manifests"), manifests);
    bump(loan);
}

inline void stageUnit(localbackend::SamplesStandIn &s, const QUuid &loanId, const QUuid &manifestId, const QUuid &unitId)
{
    changeManifest(s, loanId, manifestId, [&](QJsonObject &manifest) {
        QJsonArray units = array(manifest, "units");
        units.append(QJsonObject{{QStringLiteral("unit_id"), lowerUuidText(unitId)},
                                 {QStringLiteral("unit_revision"),
                                  s.units.value(lowerUuidText(unitId)).value(QStringLiteral("revision")).toInteger()},
                                 {QStringLiteral("observed_at"), QStringLiteral("2026-03-01T09:00:00Z")}});
        manifest.insert(QStringLiteral("units"), units);
    });
}

inline void confirmManifest(localbackend::SamplesStandIn &s, const QUuid &loanId, const QUuid &manifestId)
{
    changeManifest(s, loanId, manifestId, [](QJsonObject &manifest) {
        manifest.insert(QStringLiteral("status"), QStringLiteral("confirmed"));
        manifest.insert(QStringLiteral("confirmed_by"), kUser);
        manifest.insert(QStringLiteral("confirmed_at"), QStringLiteral("2026-03-01T09:00:00Z"));
    });
}

// The unit moved to `phase` by the other operator, recorded in the history.
inline void moveUnit(localbackend::SamplesStandIn &s, const QUuid &loanId, const QUuid &unitId, const QString &phase,
                     const QString &kind)
{
    QJsonObject &loan = s.loans[lowerUuidText(loanId)];
    QJsonArray units = array(loan, "units");
    for (qsizetype i = 0; i < units.size(); ++i) {
        QJsonObject unit = units[i].toObject();
        if (unit.value(QStringLiteral("unit_id")).toString().compare(lowerUuidText(unitId), Qt::CaseInsensitive) == 0) {
            unit.insert(QStringLiteral("phase"), phase);
            units[i] = unit;
        }
    }
    loan.insert(QStringLiteral("units"), units);
    QJsonArray movements = array(loan, "movements");
    movements.append(QJsonObject{{QStringLiteral("movement_id"), lowerUuidText(QUuid::createUuid())},
                                 {QStringLiteral("unit_id"), lowerUuidText(unitId)},
                                 {QStringLiteral("kind"), kind},
                                 {QStringLiteral("actor_kind"), QStringLiteral("operator")},
                                 {QStringLiteral("actor_user_id"), kUser},
                                 {QStringLiteral("observed_at"), QStringLiteral("2026-03-01T09:00:00Z")},
                                 {QStringLiteral("accepted_at"), QStringLiteral("2026-03-01T09:00:01Z")}});
    loan.insert(QStringLiteral("movements"), movements);
    bump(loan);
    bump(s.units[lowerUuidText(unitId)]);
}

} // namespace orvo::test::another_operator
