#pragma once

// What the Samples stand-in's procedure files share (only they include it).

#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/samples/SamplesStandIn.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvo::localbackend::samples_standin {

inline QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}
// An absent value as JSON null, as the database answers a missing column.
inline QJsonValue nullable(const QJsonValue &v)
{
    return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
}
inline qint64 revisionOf(const QJsonObject &record)
{
    return record.value(QStringLiteral("revision")).toInteger();
}

// A refusal as the hosted procedures raise it: the code is the message.
RpcResult refusal(const QString &code);
// A write's answer: the record's new revision, with what else it names.
RpcResult written(qint64 revision, const QJsonObject &extra = {});

// "p_" arguments that are records' ids, compared in lower case.
QString idParam(const RpcCall &call, const char *key);
// A page of rows after the cursor `after` (the id key of each row).
QJsonObject page(const QList<QJsonObject> &rows, const char *idKey, const QString &after, qint64 limit,
                 bool loaded);
// The same over the rows' ids in order, each row made only if the page holds it.
QJsonObject page(const QStringList &ids, const std::function<QJsonObject(qsizetype)> &rowAt, const QString &after,
                 qint64 limit, bool loaded);

// The caller's workspace (lower case), or none for a caller in none.
std::optional<QString> workspaceOf(const SamplesStandIn &s, RestService &rest, const RpcCall &call);

// The record of `records` with that id in the caller's workspace, or none.
QJsonObject *own(QHash<QString, QJsonObject> &records, const QString &id, const QString &tenant);

// Whether "p_expected" (null: a new record) matches the record's revision.
bool expectedMatches(const QJsonValue &expected, const QJsonObject *record);

using Read = std::function<RpcResult(SamplesStandIn &, const RpcCall &, const QString &tenant)>;
// A write applies its change and answers the write result; it is run at most
// once per operation id.
using Write = std::function<RpcResult(SamplesStandIn &, const RpcCall &, const QString &tenant)>;

void setRead(RestService &rest, const std::shared_ptr<SamplesStandIn> &s, const char *name, QStringList required,
             Read read);
void setWrite(RestService &rest, const std::shared_ptr<SamplesStandIn> &s, const char *name, QStringList required,
              Write write, QStringList optional = {});

// The catalogue's procedures and the files function over its bucket
// (SamplesStandInCatalogue.cpp).
void installCatalogue(RestService &rest, const std::shared_ptr<SamplesStandIn> &s);
void installFiles(LocalBackend &backend, const std::shared_ptr<SamplesStandIn> &s);
// The requests' procedures and the overview (SamplesStandInRequests.cpp).
void installRequests(RestService &rest, const std::shared_ptr<SamplesStandIn> &s);
void installOverview(RestService &rest, const std::shared_ptr<SamplesStandIn> &s);
// The loan and movement procedures (SamplesStandInLoans.cpp).
void installLoanProcedures(RestService &rest, const std::shared_ptr<SamplesStandIn> &s);
// A loan as `orvo_sample_read_loan` answers it.
QJsonObject loanAnswer(const SamplesStandIn &s, const QJsonObject &loan);

} // namespace orvo::localbackend::samples_standin
