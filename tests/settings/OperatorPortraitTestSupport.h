#pragma once

#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "support/OperatorPortraitRows.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/rest/RestService.h"
#include "settings/OperatorPortraitStore.h"


namespace orvo::test {

// The demo workspace open and ready, its portrait store bound to the
// signed-in operator, and the stand-in's portrait rows.
class OperatorPortraitStoreTest : public DemoWorkspaceTest
{
protected:
    OperatorPortraitStore &portraits() { return session->operatorPortraits(); }
    QUuid tenant() const { return localbackend::demo::tenantId(); }
    QUuid actor() const { return *session->appState().workspaceUserId(); }
    localbackend::RestService &rest() { return standIn.rest(); }

    // How many photo reads reached the stand-in.
    qsizetype reads() const
    {
        return standIn.rpcRequests(QLatin1String(OperatorPortraitStore::kReadProcedure)).size();
    }
    // A demo operator with a drawn photo (the desk's colleagues and owners).
    static QUuid demoOperator(const char *what)
    {
        return localbackend::demo::demo_directory_detail::stableId(QLatin1String(what));
    }
    static QByteArray pngBytes(QSize size, QColor colour = Qt::darkCyan) { return portraitPng(size, colour); }
    void putPortrait(const QUuid &user, const QByteArray &bytes) { putOperatorPortrait(rest(), tenant(), user, bytes); }
    std::optional<QString> storedText(const QUuid &user) { return storedOperatorPortrait(rest(), user); }

    template <typename T>
    T run(QCoro::Task<T> task)
    {
        return await(std::move(task), std::chrono::seconds(30));
    }
};

} // namespace orvo::test
