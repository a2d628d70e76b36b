#include "platform/async/NextSignal.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace orvo {
namespace {

// Waits for one emission, counts its resumption and ends.
QCoro::Task<void> waitOnce(QObject *sender, std::shared_ptr<int> resumed)
{
    co_await NextSignal(sender, &QObject::objectNameChanged);
    ++*resumed;
}

// Waits until the sender bears `name`, counting every resumption.
QCoro::Task<void> waitForName(QObject *sender, QString name, std::shared_ptr<int> resumed)
{
    while (sender->objectName() != name) {
        co_await NextSignal(sender, &QObject::objectNameChanged);
        ++*resumed;
    }
}

void runPostedEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Emissions that come faster than the loop turns: the frame is resumed once
// per wait, never again after it ended.
TEST(NextSignal, EmissionsBeforeTheLoopTurnsResumeTheWaitOnce)
{
    QObject sender;
    auto resumed = std::make_shared<int>(0);
    QCoro::Task<void> once = waitOnce(&sender, resumed);
    sender.setObjectName(QStringLiteral("a"));
    sender.setObjectName(QStringLiteral("b"));
    sender.setObjectName(QStringLiteral("c"));
    EXPECT_EQ(*resumed, 0) << "never inside the emission";
    test::await(std::move(once), 5s);
    runPostedEvents();
    EXPECT_EQ(*resumed, 1);

    // A wait in a loop re-reads its condition after each resumption and
    // takes the next emission only through a new wait.
    QCoro::Task<void> looping = waitForName(&sender, QStringLiteral("e"), resumed);
    sender.setObjectName(QStringLiteral("d"));
    sender.setObjectName(QStringLiteral("e"));
    test::await(std::move(looping), 5s);
    runPostedEvents();
    EXPECT_EQ(*resumed, 2);
    sender.setObjectName(QStringLiteral("f"));
    runPostedEvents();
    EXPECT_EQ(*resumed, 2);
}

TEST(NextSignal, ASenderGoneEndsTheWait)
{
    auto resumed = std::make_shared<int>(0);
    auto *sender = new QObject;
    QCoro::Task<void> waiting = waitOnce(sender, resumed);
    QTimer::singleShot(10ms, sender, [sender] { sender->deleteLater(); });
    test::await(std::move(waiting), 5s);
    EXPECT_EQ(*resumed, 1);

    // Already gone: no wait at all.
    QCoro::Task<void> none = waitOnce(nullptr, resumed);
    EXPECT_TRUE(none.isReady());
    EXPECT_EQ(*resumed, 2);
}

} // namespace
} // namespace orvo
