// The tovel-local-backend executable as scripts use it.
#include "DemoProcess.h"
#include "LocalBackendTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace orvo::localbackend::test {
namespace {

// Runs `. ENV_FILE` in a POSIX shell and prints the backend's variables.
QStringList sourcedValues(const QString &envFile)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral(R"(. "$1" && printf '%s\n' "$SUPABASE_HOST" "$SUPABASE_ANON_KEY" "$ORVO_TRUSTED_CA_FILE" "$ORVO_RENDERER_BASE_URL")"),
                 QStringLiteral("sh"), envFile});
    shell.waitForFinished(20000);
    return QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(LocalBackendProcess, StartsWritesTheEnvFileServesAndStopsCleanlyOnSigterm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString envFile = dir.filePath(QStringLiteral("backend.env"));
    const QString stateDir = dir.filePath(QStringLiteral("state"));
    const QString anonKey = QStringLiteral("it's a $key with spaces");

    QProcess process;
    process.start(QStringLiteral(TOVEL_LOCAL_BACKEND_EXE),
                  {QStringLiteral("--demo"), QStringLiteral("--anon-key"), anonKey, QStringLiteral("--env-file"), envFile,
                   QStringLiteral("--state-dir"), stateDir});
    ASSERT_TRUE(process.waitForStarted(20000));
    QByteArray out;
    ASSERT_TRUE(orvo::test::waitUntil([&] {
        out += process.readAllStandardOutput();
        return out.contains("env file: ") && out.endsWith('\n');
    }, kFinishes)) << out.toStdString() << process.readAllStandardError().toStdString();

    const QString text = QString::fromUtf8(out);
    const auto baseUrl = QRegularExpression(QStringLiteral("^\\[local backend\\] base URL: (https://127\\.0\\.0\\.1:\\d+)$"),
                                            QRegularExpression::MultilineOption).match(text);
    const auto caFile = QRegularExpression(QStringLiteral("^\\[local backend\\] CA file: (.+)$"),
                                           QRegularExpression::MultilineOption).match(text);
    ASSERT_TRUE(baseUrl.hasMatch()) << out.toStdString();
    ASSERT_TRUE(caFile.hasMatch()) << out.toStdString();
    EXPECT_EQ(QFileInfo(caFile.captured(1)).absolutePath(), QFileInfo(stateDir).absoluteFilePath());

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(envFile).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(sourcedValues(envFile), (QStringList{baseUrl.captured(1), anonKey, caFile.captured(1), baseUrl.captured(1)}));

    // A client configured from those values is served.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(baseUrl.captured(1) + QStringLiteral("/rest/v1/t")));
    request.setSslConfiguration(
        TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(caFile.captured(1))));
    request.setRawHeader("apikey", anonKey.toUtf8());
    request.setTransferTimeout(int(kFinishes.count()));
    const ClientReply reply = orvo::test::await(finish(network.get(request)), kFinishes);
    EXPECT_EQ(reply.status, 404);
    EXPECT_TRUE(reply.body.contains(R"("code":"PGRST205")")) << reply.body.toStdString(); // no table "t"
    // Only the path is logged: keys and tokens stay out of the log.
    ASSERT_TRUE(orvo::test::waitUntil([&] {
        out += process.readAllStandardOutput();
        return out.contains("[local backend] GET /rest/v1/t\n");
    }, kFinishes)) << out.toStdString();
    EXPECT_FALSE(out.contains(anonKey.toUtf8()));

    process.terminate(); // SIGTERM
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    out += process.readAllStandardOutput();
    EXPECT_TRUE(out.endsWith("[local backend] stopped\n")) << out.toStdString();
}

// Groups made by many clients at once, the process killed while some are
// still on their way: after a restart on the same folder every group whose
// creation was answered is listed.
TEST(LocalBackendProcess, AKillMidWriteLosesNothingThatWasAnswered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stateDir = dir.filePath(QStringLiteral("state"));
    QSet<QString> answered;
    QString token;
    {
        DemoProcess first(stateDir);
        ASSERT_TRUE(first.started()) << first.log().toStdString();
        token = first.signIn(QStringLiteral("demo@orvo-tovel.test"));
        ASSERT_FALSE(token.isEmpty());

        QNetworkAccessManager network;
        int next = 0;
        int inFlight = 0;
        bool killed = false;
        std::function<void()> send = [&] {
            if (killed)
                return;
            const QString name = QStringLiteral("Kept group %1").arg(++next);
            QNetworkReply *reply =
                first.post(network, "/rest/v1/rpc/orvo_console_create_group", {{"p_name", name}}, token);
            ++inFlight;
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, name] {
                --inFlight;
                if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
                    answered.insert(name);
                reply->deleteLater();
                send();
            });
        };
        for (int client = 0; client < 16; ++client)
            send();
        ASSERT_TRUE(orvo::test::waitUntil([&] { return answered.size() >= 300; }, kFinishes));
        first.killNow();
        killed = true;
        orvo::test::waitUntil([&] { return inFlight == 0; }, kFinishes);
    }
    ASSERT_GE(answered.size(), 300);

    DemoProcess second(stateDir);
    ASSERT_TRUE(second.started()) << second.log().toStdString();
    const QSet<QString> kept = second.groupNames();
    ASSERT_FALSE(::testing::Test::HasFailure());
    for (const QString &name : std::as_const(answered))
        EXPECT_TRUE(kept.contains(name)) << name.toStdString();
}

// Calls with 60 MB of arguments from a caller the procedure refuses: none
// of them is held once answered, nor read into memory many times its size.
TEST(LocalBackendProcess, LargeRefusedCallsPinNoMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DemoProcess demo(dir.filePath(QStringLiteral("state")));
    ASSERT_TRUE(demo.started()) << demo.log().toStdString();
    constexpr qint64 kItems = 30'000'000;
    QByteArray body = R"({"p_name":[)";
    body.reserve(2 * kItems + 64);
    for (qint64 i = 0; i < kItems; ++i)
        body += i == 0 ? "0" : ",0";
    body += R"(],"p_description":""})";
    constexpr qint64 kBoundKiB = 150 * 1024;

    QNetworkAccessManager network;
    for (int call = 0; call < 6; ++call) {
        SCOPED_TRACE(call);
        const ClientReply refused = orvo::test::await(
            finish(demo.postRaw(network, QStringLiteral("/rest/v1/rpc/orvo_console_create_group"), body)), 3 * kFinishes);
        EXPECT_EQ(refused.status, 401) << refused.body.left(300).toStdString();
        const qint64 resident = demo.memoryKiB("VmRSS");
        ASSERT_GT(resident, 0);
        ASSERT_LT(resident, kBoundKiB) << "resident after the call";
    }
    EXPECT_LT(demo.memoryKiB("VmHWM"), kBoundKiB) << "the most it was resident at";
}

TEST(LocalBackendProcess, RefusesABadPort)
{
    QProcess process;
    process.start(QStringLiteral(TOVEL_LOCAL_BACKEND_EXE), {QStringLiteral("--port"), QStringLiteral("70000")});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("--port"));
}

} // namespace
} // namespace orvo::localbackend::test
