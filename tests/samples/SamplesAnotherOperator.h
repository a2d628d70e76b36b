#pragma once

// Another operator's changes on the stand-in's Samples records, made directly
// as their own desk's requests would have made them (the write-fault rows
// that lose an answer while someone else changes the same record).

#include "localbackend/LocalBackend.h"
#include "localbackend/samples/SamplesStandIn.h"
#include "platform/json/UuidText.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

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

// What of another operator's change the stand-in no longer holds, once the
// operator's own write has settled: empty while all of it is there (or the
// record is gone). The fault matrix reads these (WriteFaultRow::anotherChangeLost).
namespace kept {

inline QString shownValue(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// A field edit() set.
inline QString lostEdit(const QHash<QString, QJsonObject> &records, const QUuid &id, const char *field,
                        const QJsonValue &value, const char *what)
{
    const auto found = records.constFind(lowerUuidText(id));
    if (found == records.constEnd() || found->value(QLatin1String(field)) == value)
        return {};
    return QString::fromLatin1(what) + QStringLiteral(": ") + QLatin1String(field) + QStringLiteral(" is ")
        + shownValue(found->value(QLatin1String(field)));
}

// The line's decision decideLine() made.
inline QString lostDecision(const localbackend::SamplesStandIn &s, const QUuid &requestId, const QUuid &lineId,
                            const QString &decision)
{
    for (const QJsonValue &value : array(s.requests.value(lowerUuidText(requestId)), "lines")) {
        const QJsonObject line = value.toObject();
        if (line.value(QStringLiteral("line_id")).toString().compare(lowerUuidText(lineId), Qt::CaseInsensitive) != 0)
            continue;
        if (line.value(QStringLiteral("decision")).toString() == decision)
            return {};
        return QStringLiteral("the other operator's decision of the line (%1): it is %2")
            .arg(decision, shownValue(line.value(QStringLiteral("decision"))));
    }
    return {};
}

// A reply reply() made, on its thread once.
inline QString lostReply(const localbackend::SamplesStandIn &s, const QUuid &requestId, const QUuid &messageId)
{
    if (!s.requests.contains(lowerUuidText(requestId)))
        return {};
    int times = 0;
    for (const QJsonValue &message : array(s.requests.value(lowerUuidText(requestId)), "messages"))
        times += message.toObject().value(QStringLiteral("id")).toString() == lowerUuidText(messageId);
    return times == 1 ? QString() : QStringLiteral("the other reply on the thread, there %1 times").arg(times);
}

// The loan's delivery note touchLoan() wrote.
inline QString lostLoanNote(const localbackend::SamplesStandIn &s, const QUuid &loanId)
{
    if (!s.loans.contains(lowerUuidText(loanId))
        || s.loans.value(lowerUuidText(loanId)).value(QStringLiteral("delivery_note")) == QStringLiteral("Another operator's note"))
        return {};
    return QStringLiteral("the other operator's delivery note of the loan");
}

// The loan's manifest as the other operator's desk left it: `unit` staged on
// it once (none: not asked), confirmed by them (when `confirmed`).
inline QString lostManifest(const localbackend::SamplesStandIn &s, const QUuid &loanId, const QUuid &manifestId,
                            const std::optional<QUuid> &unit, bool confirmed)
{
    for (const QJsonValue &value : array(s.loans.value(lowerUuidText(loanId)), "manifests")) {
        const QJsonObject manifest = value.toObject();
        if (manifest.value(QStringLiteral("manifest_id")).toString().compare(lowerUuidText(manifestId), Qt::CaseInsensitive) != 0)
            continue;
        if (unit) {
            int staged = 0;
            for (const QJsonValue &u : array(manifest, "units"))
                staged += u.toObject().value(QStringLiteral("unit_id")).toString().compare(lowerUuidText(*unit), Qt::CaseInsensitive) == 0;
            if (staged != 1)
                return QStringLiteral("the unit the other operator staged, on the manifest %1 times").arg(staged);
        }
        if (confirmed && (manifest.value(QStringLiteral("status")).toString() != QLatin1String("confirmed")
                          || manifest.value(QStringLiteral("confirmed_by")).toString() != kUser))
            return QStringLiteral("the other operator's confirmation of the manifest");
        return {};
    }
    return {};
}

// The unit's movement moveUnit() recorded, in the loan's history.
inline QString lostMovement(const localbackend::SamplesStandIn &s, const QUuid &loanId, const QUuid &unitId,
                            const QString &kind)
{
    if (!s.loans.contains(lowerUuidText(loanId)))
        return {};
    for (const QJsonValue &value : array(s.loans.value(lowerUuidText(loanId)), "movements")) {
        const QJsonObject movement = value.toObject();
        if (movement.value(QStringLiteral("unit_id")).toString().compare(lowerUuidText(unitId), Qt::CaseInsensitive) == 0
            && movement.value(QStringLiteral("kind")).toString() == kind
            && movement.value(QStringLiteral("actor_user_id")).toString() == kUser)
            return {};
    }
    return QStringLiteral("the other operator's %1 of the unit in the loan's history").arg(kind);
}

} // namespace kept

} // namespace orvo::test::another_operator
