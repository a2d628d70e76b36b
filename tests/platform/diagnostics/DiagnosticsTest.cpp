#include "platform/diagnostics/Diagnostics.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orvo {
namespace {

TEST(Diagnostics, WritesTaggedRedactedLinesToACapture)
{
    DiagnosticCapture capture;
    diagnostic(u"Tovel cache", QStringLiteral("opened %1 records").arg(3));
    diagnostic(u"Tovel auth", u"refresh sent with refresh_token=abc123&grant_type=refresh_token");
    EXPECT_EQ(capture.lines(), (QStringList{QStringLiteral("[Tovel cache] opened 3 records"),
                                            QStringLiteral("[Tovel auth] refresh sent with refresh_token=[redacted]"
                                                           "&grant_type=refresh_token")}));
    EXPECT_TRUE(capture.contains(u"opened 3"));
    EXPECT_FALSE(capture.contains(u"abc123"));
    capture.clear();
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(Diagnostics, NestedCapturesEachReceiveLinesWhileTheyLive)
{
    DiagnosticCapture outer;
    {
        DiagnosticCapture inner;
        diagnostic(u"Tovel test", u"both");
        EXPECT_EQ(inner.lines(), QStringList{QStringLiteral("[Tovel test] both")});
    }
    diagnostic(u"Tovel test", u"outer only");
    EXPECT_EQ(outer.lines(), (QStringList{QStringLiteral("[Tovel test] both"), QStringLiteral("[Tovel test] outer only")}));
}

TEST(Diagnostics, KeepsLinesWholeAcrossThreads)
{
    constexpr int threadCount = 4;
    constexpr int perThread = 200;
    DiagnosticCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                diagnostic(u"Tovel test", QStringLiteral("thread %1 line %2").arg(t).arg(i));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.size(), threadCount * perThread);
    for (int t = 0; t < threadCount; ++t) {
        for (int i = 0; i < perThread; i += 37)
            EXPECT_TRUE(lines.contains(QStringLiteral("[Tovel test] thread %1 line %2").arg(t).arg(i)));
    }
}

TEST(Diagnostics, WritesToStandardErrorWithoutACapture)
{
    testing::internal::CaptureStderr();
    diagnostic(u"Tovel test", u"apikey: abc then a newline");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "[Tovel test] apikey: [redacted]\n");
}

} // namespace
} // namespace orvo
