/*
 * Runs SingleInstance over real local sockets. An instance claims a key and becomes the primary, a
 * later one with the same key becomes a secondary, and forward hands its messages over as frames:
 * a four-byte big-endian length, then UTF-8. The primary lives on the test's own thread and serves
 * while launchAgain or waitUntil keeps that thread waiting, so the second claim, whose forward
 * blocks, needs another thread. Some tests skip forward and write raw bytes, to send malformed,
 * partial or abandoned input. The rest deal with who may take the socket path, and when.
 */
#include "platform/ipc/SingleInstance.h"

#include "platform/diagnostics/Diagnostics.h"
#include "support/Await.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvo {
namespace {

using namespace std::chrono_literals;
using Role = SingleInstance::Role;
using test::waitUntil;

// Tests in parallel processes share the runtime folder.
QString uniqueKey()
{
    // Id128 prints the UUID without braces or dashes, so the key is ten characters of prefix plus
    // 12 hex digits. Its length matters because a socket path has to fit in sun_path.
    return QStringLiteral("orvo-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Builds the length prefix, most significant byte first: 10 becomes 00 00 00 0a. It is separate
// from frame so that tests can announce a body that does not follow.
QByteArray header(quint32 length)
{
    char bytes[4];
    qToBigEndian(length, bytes);
    // The explicit size is needed: the prefix of a short body starts with zero bytes, where a
    // QByteArray made from a plain C string would end.
    return QByteArray(bytes, 4);
}

// The length counts the bytes of the body, not characters, and leaves out the prefix itself:
// frame("one") is 00 00 00 03 and three letters, seven bytes.
QByteArray frame(const QByteArray &body)
{
    return header(quint32(body.size())) + body;
}

// What the second launch reported. The defaults are the failing outcome, so a run that does not
// get as far as claiming cannot pass for a success.
struct SecondRun
{
    Role role = Role::Failed;
    bool forwarded = false;
};

// A second launch, on its own thread as it would be in its own process: it
// claims and forwards (which blocks) while this thread serves the primary.
SecondRun launchAgain(const QString &key, const QStringList &messages)
{
    SecondRun run;
    // The thread writes to run by reference. That works because wait() below returns after the
    // thread has ended, so run is not read or destroyed while it is being written.
    std::unique_ptr<QThread> thread(QThread::create([&run, key, messages] {
        // Built inside the thread, so that the QObject belongs to the thread that uses and
        // destroys it.
        SingleInstance instance(key);
        run.role = instance.claim();
        run.forwarded = instance.forward(messages, 10000);
    }));
    thread->start();
    // 30 s lies well above the 10 s given to forward, so a forward that times out shows as
    // forwarded == false and not as a failed wait. The wait() that follows is needed even if this
    // fails, since a running QThread must not be destroyed.
    EXPECT_TRUE(waitUntil([&] { return thread->isFinished(); }, 30s));
    thread->wait();
    return run;
}

// Records what a primary emits, in order, so that tests can compare whole lists. The constructor
// does not claim: a test may first put something at the socket path or shorten the idle timeout.
class Primary
{
public:
    explicit Primary(const QString &key)
        : instance(key)
    {
        // With no context object the lambda runs directly in the emitting thread, here the test's
        // own, so received needs no lock. The captured this stays valid because a QObject member
        // keeps Primary from being copied or moved.
        QObject::connect(&instance, &SingleInstance::messageReceived,
                         [this](const QString &message) { received.append(message); });
    }

    SingleInstance instance;
    QStringList received;
};

TEST(SingleInstance, SecondLaunchForwardsItsMessagesToThePrimary)
{
    DiagnosticCapture capture;
    const QString key = uniqueKey();
    Primary primary(key);
    ASSERT_EQ(primary.instance.claim(), Role::Primary);
    // A repeated claim by the holder must report Primary again, not find its own server and step
    // down to Secondary.
    EXPECT_EQ(primary.instance.claim(), Role::Primary);
    // A primary has nobody to forward to. The exact comparison of received further down also shows
    // that this message did not loop back.
    EXPECT_FALSE(primary.instance.forward({QStringLiteral("to myself")}, 1000));

    // 𝄞 lies outside the BMP: two UTF-16 units, four UTF-8 bytes. The empty message must arrive as
    // an entry of its own; QString() equals an empty string, so the comparison holds for either.
    const QStringList messages{QStringLiteral("zazazidor://auth-callback?code=one-time-4711"),
                               QStringLiteral("Grüße, ☃ and 𝄞"), QString()};
    const SecondRun run = launchAgain(key, messages);
    EXPECT_EQ(run.role, Role::Secondary);
    EXPECT_TRUE(run.forwarded);
    // Compared at once, without a wait: when forward returns true, the primary must already have
    // emitted the messages.
    EXPECT_EQ(primary.received, messages);

    // A launch without a link has nothing to hand over and still stands down.
    const SecondRun empty = launchAgain(key, {});
    EXPECT_EQ(empty.role, Role::Secondary);
    EXPECT_TRUE(empty.forwarded);
    EXPECT_EQ(primary.received.size(), messages.size());

    // 4711 is part of the code in the forwarded link, and no captured diagnostic line may repeat
    // it.
    for (const QString &line : capture.lines())
        EXPECT_FALSE(line.contains(u"4711")) << line.toStdString();
}

TEST(SingleInstance, OversizedMessageIsNotSent)
{
    const QString key = uniqueKey();
    Primary primary(key);
    ASSERT_EQ(primary.instance.claim(), Role::Primary);

    // The long string is ASCII, one byte per character in UTF-8, so it is exactly one byte over
    // the limit. It comes last to show that sizes are checked for the whole list before the first
    // message goes out.
    const SecondRun run = launchAgain(
        key, {QStringLiteral("fits"), QString(SingleInstance::MaxMessageBytes + 1, u'x')});
    EXPECT_EQ(run.role, Role::Secondary);
    EXPECT_FALSE(run.forwarded);

    // Not even the message that fits was sent.
    const SecondRun next = launchAgain(key, {QStringLiteral("next")});
    EXPECT_TRUE(next.forwarded);
    EXPECT_EQ(primary.received, QStringList{QStringLiteral("next")});
}

TEST(SingleInstance, ForwardGivesUpWithoutAcknowledgement)
{
    const QString key = uniqueKey();
    // Used at first just to learn the path that belongs to the key. It claims once mute is
    // listening there, so that it meets a server.
    SingleInstance probe(key);
    // Accepts connections (the kernel queues them) but never reads or answers.
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(probe.serverName()));

    // Being able to connect is enough to become Secondary; claim() does not wait for an answer,
    // which mute would not give.
    ASSERT_EQ(probe.claim(), Role::Secondary);
    EXPECT_FALSE(probe.forward({QStringLiteral("anyone there?")}, 300));
    // The connection is gone after a forward.
    EXPECT_FALSE(probe.forward({}, 300));
}

// A socket file left by a process that ended without closing its server.
void leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // ASSERT_ macros return from this helper alone, not from the test, so the caller checks with
    // exists() that the leftover is really there.
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // Strictly less, to leave room for the terminating zero that the {} initialisation has already
    // put there.
    ASSERT_LT(size_t(encoded.size()), sizeof(address.sun_path));
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    // bind creates the socket file and close does not remove it. Nothing listens behind it
    // afterwards, so a connection attempt is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
}

// Something that is no socket at all, so connecting fails for another reason than with a stale
// socket, yet the takeover must work just the same.
void leavePlainFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("left over");
}

TEST(SingleInstance, LeftoverAtTheSocketPathIsTakenOver)
{
    struct Case
    {
        const char *name;
        void (*leave)(const QString &path);
    };
    const Case cases[] = {{"stale socket", leaveStaleSocket}, {"plain file", leavePlainFile}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = uniqueKey();
        Primary primary(key);
        c.leave(primary.instance.serverName());
        ASSERT_TRUE(QFile::exists(primary.instance.serverName()));

        ASSERT_EQ(primary.instance.claim(), Role::Primary);
        // Becoming primary is not enough: the second launch shows that the new socket can be
        // reached at the old path.
        const SecondRun run = launchAgain(key, {QStringLiteral("after takeover")});
        EXPECT_EQ(run.role, Role::Secondary);
        EXPECT_TRUE(run.forwarded);
        EXPECT_EQ(primary.received, QStringList{QStringLiteral("after takeover")});
    }
}

TEST(SingleInstance, FailsWhenThePathCanNeitherBeReachedNorTaken)
{
    DiagnosticCapture capture;
    SingleInstance instance(uniqueKey());
    const QString path = instance.serverName();
    // A directory that is not empty cannot be connected to, unlinked or replaced by renaming a
    // socket over it. Unlike missing permissions, this also stops a test run as root.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/occupied")));

    EXPECT_EQ(instance.claim(), Role::Failed);
    EXPECT_FALSE(instance.forward({QStringLiteral("lost")}, 300));
    EXPECT_TRUE(capture.contains(u"running alone"));
    QDir(path).removeRecursively();
}

TEST(SingleInstance, LaunchesAtTheSameMomentElectOnePrimary)
{
    constexpr int rounds = 5;
    constexpr int launches = 4;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const QString key = uniqueKey();
        // Counts four arrivals, so no thread claims before the others have built their instances,
        // which brings the claims as close together as possible.
        std::latch start(launches);
        std::latch claimed(launches);
        std::atomic<int> primaries = 0;
        std::atomic<int> secondaries = 0;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < launches; ++i) {
            // The latches and counters are captured by reference; the wait() calls below end the
            // threads before those leave scope.
            threads.emplace_back(QThread::create([&, key] {
                SingleInstance instance(key);
                start.arrive_and_wait();
                const Role role = instance.claim();
                // Failed goes into neither counter, so a failed launch leaves the sum short of
                // four and the test notices.
                if (role == Role::Primary)
                    ++primaries;
                else if (role == Role::Secondary)
                    ++secondaries;
                // Everyone stays up until all have claimed, as running instances would.
                claimed.arrive_and_wait();
            }));
            threads.back()->start();
        }
        for (auto &thread : threads)
            thread->wait();
        EXPECT_EQ(primaries, 1);
        EXPECT_EQ(secondaries, launches - 1);
    }
}

TEST(SingleInstance, MalformedInputClosesTheConnectionWithoutEmitting)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QStringList emitted;
        bool closed;
    };
    const QByteArray largest(SingleInstance::MaxMessageBytes, 'a');
    // The link leads the refused bodies, so a diagnostic that quotes one of them is caught by the
    // search for SECRET below.
    const QByteArray secret = "zazazidor://auth-callback?code=SECRET-0815";
    // Two checks are covered. The length is judged from the prefix alone, so 0xffffffff is refused
    // with no body sent. The body must be strict UTF-8: ff does not occur in it, c0 af is a
    // two-byte form of a slash, ed a0 80 encodes the surrogate U+D800, and e2 82 lacks its third
    // byte. In the last case the first frame is still emitted before the second closes the
    // connection.
    const Case cases[] = {
        {"largest allowed", frame(largest), {QString::fromLatin1(largest)}, false},
        {"one byte too large", frame(secret + QByteArray(SingleInstance::MaxMessageBytes, 'a')), {}, true},
        {"huge length, no body yet", header(0xffffffffu), {}, true},
        {"invalid byte", frame(secret + "\xff"), {}, true},
        {"overlong encoding", frame(secret + "\xc0\xaf"), {}, true},
        {"encoded surrogate", frame(secret + "\xed\xa0\x80"), {}, true},
        {"cut-off sequence", frame(secret + "\xe2\x82"), {}, true},
        {"good then bad", frame("first") + frame(secret + "\xff"), {QStringLiteral("first")}, true},
    };

    DiagnosticCapture capture;
    const QString key = uniqueKey();
    Primary primary(key);
    ASSERT_EQ(primary.instance.claim(), Role::Primary);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // received and capture are shared by the cases. Without clearing, an earlier refusal would
        // satisfy contains() for a later case.
        primary.received.clear();
        capture.clear();
        QLocalSocket client;
        client.connectToServer(primary.instance.serverName());
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(c.bytes);

        if (c.closed) {
            EXPECT_TRUE(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
            EXPECT_TRUE(capture.contains(u"refused a forwarded message"));
        } else {
            // The answer holds at least one byte per accepted message, so once as many bytes as
            // messages have come back, the primary has handled them.
            EXPECT_TRUE(waitUntil([&] { return client.bytesAvailable() >= c.emitted.size(); }));
            EXPECT_EQ(client.state(), QLocalSocket::ConnectedState);
        }
        EXPECT_EQ(primary.received, c.emitted);
        for (const QString &line : capture.lines())
            EXPECT_FALSE(line.contains(u"SECRET")) << line.toStdString();
    }

    // The primary keeps serving after refusing.
    const SecondRun run = launchAgain(key, {QStringLiteral("still here")});
    EXPECT_TRUE(run.forwarded);
    // Checked with contains because received still holds "first" from the last case.
    EXPECT_TRUE(primary.received.contains(QStringLiteral("still here")));
}

TEST(SingleInstance, PrimarysSocketIsItsUsersAloneAndLeavesWithIt)
{
    // A runtime folder of this test's own: the listing below must not see the
    // folders other test processes place their sockets through meanwhile.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The XDG rules want a runtime folder with mode 0700. The prefix check further down confirms
    // that the socket path really lies in this one.
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray sharedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // A failed ASSERT_ returns early from the test, and the guard runs on that way out as well.
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", sharedRuntime); });
    const QString key = uniqueKey();
    // The path depends on the variable, so it is asked for after the change. This temporary
    // instance does not claim.
    const QByteArray path = QFile::encodeName(SingleInstance(key).serverName());
    ASSERT_TRUE(path.startsWith(QFile::encodeName(runtime.path())));
    struct stat placed{};
    {
        SingleInstance primary(key);
        ASSERT_EQ(primary.claim(), Role::Primary);
        ASSERT_EQ(::stat(path.constData(), &placed), 0);
        EXPECT_TRUE(S_ISSOCK(placed.st_mode));
        // The mask drops the file type bits; what remains must give group and others nothing.
        EXPECT_EQ(placed.st_mode & 0777, 0700u);
        EXPECT_EQ(placed.st_uid, ::getuid());
    }
    EXPECT_NE(::stat(path.constData(), &placed), 0);
    // Names with a leading dot are listed just with the Hidden flag. Without it the list would be
    // empty even if a helper folder had stayed behind.
    EXPECT_EQ(QDir(QFileInfo(QFile::decodeName(path)).absolutePath())
                  .entryList({QStringLiteral(".orvo-*")}, QDir::AllEntries | QDir::Hidden),
              QStringList{});

    // A primary whose path another took over meanwhile leaves that one's socket.
    auto first = std::make_unique<SingleInstance>(key);
    ASSERT_EQ(first->claim(), Role::Primary);
    // Removing the file leaves first running but no longer reachable by name, so second finds the
    // path free and becomes primary too.
    ASSERT_TRUE(QFile::remove(QFile::decodeName(path)));
    SingleInstance second(key);
    ASSERT_EQ(second.claim(), Role::Primary);
    // On its way out first must notice that the file at the path is not its own. Deleting by name
    // would cut second off from later launches.
    first.reset();
    EXPECT_EQ(::stat(path.constData(), &placed), 0);
}

TEST(SingleInstance, MessageSentRightBeforeClosingIsStillReceived)
{
    const QString key = uniqueKey();
    Primary primary(key);
    ASSERT_EQ(primary.instance.claim(), Role::Primary);

    // A raw socket sends and closes at once, without an event loop. The primary, which has not run
    // yet, then finds 14 bytes and the hang-up together and must read before it drops the
    // connection.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(primary.instance.serverName());
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    // This succeeds although the primary's thread is busy here, because the kernel completes the
    // connection while it waits in the listen queue.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    const QByteArray bytes = frame("one") + frame("two");
    ASSERT_EQ(::send(fd, bytes.constData(), size_t(bytes.size()), 0), bytes.size());
    ::close(fd);

    EXPECT_TRUE(waitUntil([&] { return primary.received.size() == 2; }));
    EXPECT_EQ(primary.received, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

TEST(SingleInstance, ConnectionsThatCompleteNoMessageAreDropped)
{
    const QString key = uniqueKey();
    Primary primary(key);
    // Set before claiming, so that the short timeout already holds for the first connection.
    primary.instance.setIdleTimeout(200ms);
    ASSERT_EQ(primary.instance.claim(), Role::Primary);

    // Three ways to stall: nothing at all, half a length prefix, and a prefix that announces 10
    // bytes followed by three. A timeout that started with the first byte would miss the silent
    // client.
    const QByteArray sends[] = {QByteArray(), header(10).left(2), header(10) + "abc"};
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (const QByteArray &bytes : sends) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(primary.instance.serverName());
        ASSERT_TRUE(clients.back()->waitForConnected(5000));
        clients.back()->write(bytes);
    }
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(clients.begin(), clients.end(),
                           [](const auto &client) { return client->state() == QLocalSocket::UnconnectedState; });
    }));
    EXPECT_TRUE(primary.received.isEmpty());
}

} // namespace
} // namespace orvo
