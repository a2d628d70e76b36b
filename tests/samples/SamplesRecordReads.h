#pragma once

// The reads of one Samples record as the fault matrix names a write's check
// read: a procedure's calls whose parameter names that record. The record is
// asked for as each request is matched, so a row can name one it learns only
// once prepared.

#include "support/StandIn.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/RequestMatch.h"
#include "platform/json/UuidText.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <utility>

namespace orvo::test {

inline localbackend::RequestMatch samplesReadOf(const QString &procedure, const char *parameter,
                                                std::function<QUuid()> record)
{
    localbackend::RequestMatch match = StandIn::rpcMatch(procedure);
    match.where = [key = QString::fromLatin1(parameter), record = std::move(record)](const localbackend::HttpRequest &request) {
        return request.jsonBody().toObject().value(key).toString().compare(lowerUuidText(record()), Qt::CaseInsensitive) == 0;
    };
    return match;
}

} // namespace orvo::test
