// The Overview stand-in with a state folder: a saved layout outlives a
// restart, and the demo's starter does not replace it.
#include "localbackend/DemoWorkspace.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/LocalBackendTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

// Saves a layout through one backend, destroys it, starts a second one on the same state folder
// and expects the same layout back over the wire. The demo workspace is installed in both, so the
// read also shows that installing it again leaves the saved layout alone. The access token from
// the first run is used on the second, so the sign-in has to outlive the restart as well.
TEST(OverviewStandInRestart, SavedLayoutIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LocalBackend::Options options;
    options.stateDir = dir.filePath(QStringLiteral("state"));
    // Both reads compare the whole object, so the upper-case instance id must come back in the
    // same spelling too.
    const QJsonObject layout{{"version", 1},
                             {"widgets", QJsonArray{QJsonObject{{"instance", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                                                                {"type", "utility.worldClocks"},
                                                                {"size", "m"},
                                                                {"order", 0},
                                                                {"config", QJsonObject{}}}}}};
    // Declared outside the block because it is needed after the first backend is gone.
    QString token;
    {
        // The inner scope ends this backend before the second opens the same folder.
        LocalBackend first(options);
        ASSERT_TRUE(first.start()) << first.errorString().toStdString();
        DemoWorkspace().install(first);
        StandInClient client(first);
        token = accessTokenOverTheWire(client, first, QString::fromLatin1(DemoWorkspace::kDemoEmail));
        ASSERT_FALSE(token.isEmpty());
        const ClientReply saved = client.post("/rest/v1/rpc/orvo_tovel_set_overview_desk", {{"p_layout", layout}}, token);
        ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(saved.body).object(), layout);
    }
    LocalBackend second(options);
    ASSERT_TRUE(second.start()) << second.errorString().toStdString();
    DemoWorkspace().install(second);
    StandInClient again(second);
    const ClientReply read = again.post("/rest/v1/rpc/orvo_tovel_get_overview_desk", {}, token);
    ASSERT_EQ(read.status, 200) << read.body.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(read.body).object(), layout);
    // Anonymous callers are refused.
    const ClientReply anonymous = again.post("/rest/v1/rpc/orvo_tovel_get_overview_desk", {});
    // The same call as above without the token, so only the missing sign-in can explain the
    // refusal.
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_TRUE(anonymous.body.contains(R"("code":"42501")")) << anonymous.body.toStdString();
}

} // namespace
} // namespace orvo::localbackend::test
