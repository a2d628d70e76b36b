// The tovel-local-backend executable as scripts use it.
#include "LocalBackendTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
