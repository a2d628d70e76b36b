#include "platform/diagnostics/RedactingMessageHandler.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orvo {
namespace {

struct Seen
{
    QtMsgType type;
    QString message;
};

QMutex g_seenMutex;
QList<Seen> g_seen;

// Stands in for whatever handler was installed before ours.
void recordingHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&g_seenMutex);
    g_seen.append({type, message});
}

QList<Seen> seen()
{
    QMutexLocker locker(&g_seenMutex);
    return g_seen;
}

class RedactingMessageHandlerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        {
            QMutexLocker locker(&g_seenMutex);
            g_seen.clear();
        }
        m_original = qInstallMessageHandler(recordingHandler);
        installRedactingMessageHandler();
    }
    void TearDown() override { qInstallMessageHandler(m_original); }

private:
    QtMessageHandler m_original = nullptr;
};

TEST_F(RedactingMessageHandlerTest, RedactsEveryMessageTypeAndForwardsIt)
{
    const QUrl url(QStringLiteral("https://h.example/rest/v1/events?apikey=abc123&select=*"));
    qDebug() << url;
    qInfo("token=%s", "t0k3n");
    qWarning() << "Authorization: Bearer xyz";
    qCritical("%s", R"({"password":"hunter2"})");
    qWarning("nothing secret here");

    const QList<Seen> got = seen();
    ASSERT_EQ(got.size(), 5);
    EXPECT_EQ(got[0].type, QtDebugMsg);
    EXPECT_EQ(got[0].message, u"QUrl(\"https://h.example/rest/v1/events?apikey=[redacted]&select=*\")");
    EXPECT_EQ(got[1].type, QtInfoMsg);
    EXPECT_EQ(got[1].message, u"token=[redacted]");
    EXPECT_EQ(got[2].type, QtWarningMsg);
    EXPECT_EQ(got[2].message, u"Authorization: [redacted]");
    EXPECT_EQ(got[3].type, QtCriticalMsg);
    EXPECT_EQ(got[3].message, u"{\"password\":\"[redacted]\"}");
    EXPECT_EQ(got[4].message, u"nothing secret here");
}

TEST_F(RedactingMessageHandlerTest, InstallingTwiceForwardsEachMessageOnce)
{
    installRedactingMessageHandler();
    qWarning("code_verifier=abc");
    const QList<Seen> got = seen();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].message, u"code_verifier=[redacted]");
}

TEST_F(RedactingMessageHandlerTest, RedactsMessagesFromOtherThreads)
{
    constexpr int threadCount = 4;
    constexpr int perThread = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < perThread; ++i)
                qWarning("refresh_token=secret%d", i);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const QList<Seen> got = seen();
    ASSERT_EQ(got.size(), threadCount * perThread);
    for (const Seen &s : got)
        EXPECT_EQ(s.message, u"refresh_token=[redacted]");
}

} // namespace
} // namespace orvo
