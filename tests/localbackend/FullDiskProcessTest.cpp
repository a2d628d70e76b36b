// The executable on a disk that fills while clients write: every write
// answered as done is there after a kill (or a clean stop) and a restart,
// and none answered as refused is.
#include "DemoProcess.h"
#include "LocalBackendTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace orvo::localbackend::test {
namespace {

// How the first process ends. The disk is still full in two of the cases; in the third, writes
// succeed again before the kill.
enum class End { KilledWhileFull, KilledAfterSpaceCameBack, StoppedWhileFull };

struct EndCase {
    const char *name;
    End end;
};

class FullDiskProcessTest : public ::testing::TestWithParam<EndCase>
{
};

// Sixteen chains of requests create groups, each sending its next one when the last is answered.
// The answers sort the names into done and refused, and a second process on the same folder must
// list all of the former and none of the latter.
TEST_P(FullDiskProcessTest, NothingAnsweredIsLostNothingRefusedIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stateDir = dir.filePath(QStringLiteral("state"));
    // The process takes its disk as full while this file exists. It lies beside the state folder,
    // so creating or removing it leaves the kept files alone.
    const QString full = dir.filePath(QStringLiteral("disk-is-full"));
    const auto fill = [&full] {
        QFile flag(full);
        return flag.open(QIODevice::WriteOnly);
    };
    // Declared outside the block because they are compared after the first process is gone. A
    // request cut off by the kill has no status and enters neither set: whether its group was kept
    // is unknown, and both outcomes are accepted.
    QSet<QString> done;
    QSet<QString> refused;
    {
        DemoProcess first(stateDir, {QStringLiteral("--test-disk-full-while"), full});
        ASSERT_TRUE(first.started()) << first.log().toStdString();
        const QString token = first.signIn(QStringLiteral("demo@orvo-tovel.test"));
        ASSERT_FALSE(token.isEmpty());

        QNetworkAccessManager network;
        int next = 0;
        int inFlight = 0;
        bool sending = true;
        // Captured by reference so that the finished handler can call it again, which keeps a
        // chain going until sending is cleared.
        std::function<void()> send = [&] {
            if (!sending)
                return;
            // The counter gives every request its own name, so finding a name after the restart
            // points to one write.
            const QString name = QStringLiteral("Group %1").arg(++next);
            QNetworkReply *reply = first.post(network, "/rest/v1/rpc/orvo_console_create_group", {{"p_name", name}}, token);
            ++inFlight;
            // The reply and the name are captured by value because they are locals of a call that
            // has returned by the time this runs.
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, name] {
                --inFlight;
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status == 200)
                    done.insert(name);
                else if (status == 507)
                    refused.insert(name);
                reply->deleteLater();
                send();
            });
        };
        for (int client = 0; client < 16; ++client)
            send();
        // Some writes have to be kept before the disk fills, or there would be nothing to lose.
        ASSERT_TRUE(orvo::test::waitUntil([&] { return done.size() >= 100; }, kFinishes));
        ASSERT_TRUE(fill());
        ASSERT_TRUE(orvo::test::waitUntil([&] { return refused.size() >= 100; }, kFinishes)) << first.log().toStdString();

        switch (GetParam().end) {
        case End::KilledWhileFull:
            first.killNow();
            break;
        case End::KilledAfterSpaceCameBack: {
            ASSERT_TRUE(QFile::remove(full));
            // A further hundred kept writes follow the refused ones, so the restart reads a state
            // in which both were mixed.
            const qsizetype before = done.size();
            ASSERT_TRUE(orvo::test::waitUntil([&] { return done.size() >= before + 100; }, kFinishes));
            // With the chains drained first, every request has its answer before the kill, and
            // none is left with an unknown outcome.
            sending = false;
            ASSERT_TRUE(orvo::test::waitUntil([&] { return inFlight == 0; }, kFinishes));
            first.killNow();
            break;
        }
        case End::StoppedWhileFull:
            // The flag file stays, so the orderly stop itself runs on the full disk.
            sending = false;
            ASSERT_TRUE(orvo::test::waitUntil([&] { return inFlight == 0; }, kFinishes));
            EXPECT_TRUE(first.stop()) << first.log().toStdString();
            break;
        }
        sending = false;
        // Answers sent just before a kill may still be waiting in the sockets and are sorted here.
        // The handlers also refer to locals of this block, so they should have run before it ends.
        orvo::test::waitUntil([&] { return inFlight == 0; }, kFinishes);
    }
    QFile::remove(full);

    DemoProcess second(stateDir);
    ASSERT_TRUE(second.started()) << second.log().toStdString();
    const QSet<QString> kept = second.groupNames();
    // A failed listing gives an empty set, which would report every done name as lost; this stops
    // before that noise.
    ASSERT_FALSE(::testing::Test::HasFailure());
    for (const QString &name : std::as_const(done))
        EXPECT_TRUE(kept.contains(name)) << "answered as done, then lost: " << name.toStdString();
    for (const QString &name : std::as_const(refused))
        EXPECT_FALSE(kept.contains(name)) << "answered as refused, then kept: " << name.toStdString();
}

// A first start whose seed cannot be kept does not serve it: the first
// refused write would put it back to nothing. It stops and says why.
TEST(FullDiskProcess, AFirstStartThatCannotKeepItsSeedStops)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString full = dir.filePath(QStringLiteral("disk-is-full"));
    {
        QFile flag(full);
        ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    }
    QProcess process;
    // The reason may be printed on either stream, so both are collected in one log.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TOVEL_LOCAL_BACKEND_EXE),
                  {QStringLiteral("--demo"), QStringLiteral("--state-dir"), dir.filePath(QStringLiteral("state")),
                   QStringLiteral("--test-disk-full-while"), full});
    ASSERT_TRUE(process.waitForStarted(20000));
    // A process that goes on serving shows up as a timeout. It is killed below before the fatal
    // check, so the failure leaves no child behind.
    const bool ended = process.waitForFinished(int(kFinishes.count()));
    const QString log = QString::fromUtf8(process.readAll());
    if (!ended) {
        process.kill();
        process.waitForFinished(20000);
    }
    ASSERT_TRUE(ended) << "still serving a seed it could not keep: " << log.toStdString();
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(log.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << log.toStdString();
    // No base URL line means the process did not announce itself as ready before it gave up.
    EXPECT_FALSE(log.contains(QLatin1String("base URL: "))) << log.toStdString();
}

// The names become test name suffixes, such as
// Ends/FullDiskProcessTest.NothingAnsweredIsLostNothingRefusedIsKept/KilledWhileFull, so they have
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ends, FullDiskProcessTest,
                         ::testing::Values(EndCase{"KilledWhileFull", End::KilledWhileFull},
                                           EndCase{"KilledAfterSpaceCameBack", End::KilledAfterSpaceCameBack},
                                           EndCase{"StoppedWhileFull", End::StoppedWhileFull}),
                         [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::localbackend::test
