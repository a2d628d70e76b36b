#pragma once

// What the Directory's fault-matrix tables share: the workspace fixture as
// the matrix takes it, and small records and photos for their rows.

#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/state/PhotoHostStub.h"

#include "support/WriteFaultMatrix.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

namespace orvo::test {

class DirectoryWriteFaultBase : public DirectoryStateTest, public ::testing::WithParamInterface<WriteFaultCase>
{
protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    static localbackend::RequestMatch rpc(const char *procedure)
    {
        return StandIn::rpcMatch(QString::fromLatin1(procedure));
    }
    static QUuid idOf(const QJsonObject &row) { return *parseUuidText(row.value(QStringLiteral("id")).toString()); }
    static QByteArray photo() { return smallPhotoPng(); }
};

} // namespace orvo::test
