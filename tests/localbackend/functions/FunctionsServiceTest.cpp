#include "../LocalBackendTestSupport.h"

#include "localbackend/functions/FunctionsService.h"

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

using FunctionsServiceTest = LocalBackendTest;

TEST_F(FunctionsServiceTest, TheBearerIsCheckedUnlessTheFunctionOptsOut)
{
    auto *functions = &standIn->functions();
    const auto ok = [](const FunctionCall &) { return HttpResponse::text(200, "ok"); };
    functions->setFunction(QStringLiteral("checked"), ok);
    functions->setFunction(QStringLiteral("open"), ok, false);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray expired = backend->jwt().sign(QJsonObject{{"sub", "u"}, {"exp", now - 5}}).toUtf8();

    struct Case {
        const char *name;
        const char *function;
        QByteArray authorization; // null: none sent
        int status;
    };
    const Case cases[] = {
        {"no bearer", "checked", QByteArray(), 401},
        {"expired token", "checked", "Bearer " + expired, 401},
        {"not a token of ours", "checked", "Bearer abc.def.ghi", 401},
        {"the anonymous key", "checked", "Bearer " + backend->anonKey().toUtf8(), 200},
        {"opted out, no bearer", "open", QByteArray(), 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QNetworkRequest r = request(QStringLiteral("/functions/v1/") + QString::fromLatin1(c.function));
        if (!c.authorization.isNull())
            r.setRawHeader("Authorization", c.authorization);
        EXPECT_EQ(call("POST", r, "{}").status, c.status);
    }
    EXPECT_EQ(functions->calls(QStringLiteral("checked")).size(), 1);
}

} // namespace
} // namespace orvo::localbackend::test
