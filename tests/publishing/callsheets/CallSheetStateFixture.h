/*
 * Adds to the shared call-sheet fixture a way to make reads under a chosen path fail, so a test
 * can load a sheet, break its later reads and check what the store keeps or refuses.
 */
#pragma once

// The call-sheet store against the stand-in: the fixture its tests share.

#include "publishing/callsheets/CallSheetStoreFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "localbackend/Fault.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/async/CancelledError.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/records/CallSheetTeam.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteOutcome.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

inline QString newId()
{
    // QUuid's default text has braces; without them it is the plain 36-character form.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

const QString kSendPath = QStringLiteral("/functions/v1/orvo-send-call-sheet");

class CallSheetStateTest : public CallSheetStoreTest
{
protected:
    // Matches only GETs whose path starts with the given one, so call it after the reads a test
    // needs to succeed.
    void failReads(const QString &path)
    {
        // Persistent, so a repeated read fails too, until the test calls clearFaults().
        standIn.addFault(localbackend::RequestMatch::prefix(path, QStringLiteral("GET")),
                         localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                          500, QJsonObject{{"code", "XX000"},
                                                                           {"message", "Failed for the test."},
                                                                           {"details", QJsonValue()},
                                                                           {"hint", QJsonValue()}}))
                             .persistent());
    }

};

} // namespace
} // namespace orvo::test
