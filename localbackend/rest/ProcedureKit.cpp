#include "localbackend/rest/ProcedureKit.h"

#include "platform/json/IsoDateTime.h"
#include "platform/json/UuidText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUuid>

namespace orvo::localbackend::procedure_kit {

RpcResult refused(const QString &what)
{
    return conflict(QStringLiteral("42501"), QStringLiteral("permission denied for ") + what);
}

RpcResult notFound(const QString &what)
{
    return conflict(QStringLiteral("PT404"), what + QStringLiteral(" not found"));
}

RpcResult invalid(const QString &message)
{
    return conflict(QStringLiteral("22023"), message);
}

RpcResult conflict(const QString &code, const QString &message)
{
    return RpcResult::failure(RestFailure::withCode(code, message));
}

RpcResult rows(const QList<QJsonObject> &objects, TenantColumn tenant)
{
    QJsonArray array;
    for (QJsonObject object : objects) {
        if (tenant == TenantColumn::Drop)
            object.remove(QStringLiteral("tenant_id"));
        array.append(object);
    }
    return RpcResult::value(array);
}

RpcResult one(const QJsonObject &object)
{
    return RpcResult::value(QJsonArray{object});
}

QString now()
{
    return formatIsoDateTime(QDateTime::currentDateTimeUtc(), IsoFraction::Milliseconds);
}

QString newId()
{
    return uuidText(QUuid::createUuid());
}

QString lowerUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

QString param(const RpcCall &call, const char *key)
{
    return call.params.value(QLatin1String(key)).toString();
}

bool boolParam(const RpcCall &call, const char *key)
{
    return call.params.value(QLatin1String(key)).toBool();
}

QString rowText(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

bool sameId(const QString &a, const QString &b)
{
    return !a.isEmpty() && sameText(a, b);
}

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace orvo::localbackend::procedure_kit
