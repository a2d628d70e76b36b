/*
 * Runs the PackageKit installation code against a scripted fake service on a private D-Bus daemon
 * and compares the reported outcome with the script. PrivateBus starts the daemon and hands out
 * named connections; the fake answers on one of them while the installer uses another. Both ends
 * live in the same thread, so the event loop has to run while the test awaits the outcome. The
 * tests are skipped when no daemon can be started.
 */
#include "platform/updater/PackageInstall.h"

#include "support/Await.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

constexpr char kService[] = "org.freedesktop.PackageKit";
constexpr char kRootPath[] = "/org/freedesktop/PackageKit";
constexpr char kTransactionInterface[] = "org.freedesktop.PackageKit.Transaction";
// The fake serves one transaction, so a fixed path is enough. It lies below kRootPath, which lets
// a single registration cover both.
const QString kTransactionPath = QStringLiteral("/org/freedesktop/PackageKit/7_abcdef");

// A private message bus for one test: nothing reaches the machine's own.
class PrivateBus
{
public:
    // A failure to start leaves m_address empty and throws nothing; callers ask started() and
    // skip.
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty() || !m_folder.isValid())
            return;
        // --nofork keeps the daemon as the direct child, so terminate() reaches it. With unix:dir
        // the daemon picks the socket's name itself, so the address has to be read from its
        // standard output, where --print-address=1 sends it.
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                 QStringLiteral("--print-address=1"),
                                 QStringLiteral("--address=unix:dir=%1").arg(addressValue(m_folder.path()))});
        // The first bytes to arrive may be less than a line, so this waits until a whole line is
        // there. waitForReadyRead returns false after 10 seconds or when the daemon exits; a line
        // already buffered is still taken then.
        while (m_process.waitForReadyRead(10000) || m_process.canReadLine()) {
            if (m_process.canReadLine()) {
                m_address = QString::fromUtf8(m_process.readLine()).trimmed();
                break;
            }
        }
    }
    ~PrivateBus()
    {
        // The daemon gets up to 5 seconds to stop before the members go. m_folder is declared
        // first and so destroyed last, which keeps the socket's folder in place until the process
        // object is gone.
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    bool started() const { return !m_address.isEmpty(); }

    // A connection of its own, named `name`, dropped when the test ends.
    QDBusConnection connect(const QString &name)
    {
        // Qt keeps connections in a process-wide registry under their names, so a name has to be
        // distinct while in use and is noted here for disconnectAll().
        m_names << name;
        return QDBusConnection::connectToBus(m_address, name);
    }
    void disconnectAll()
    {
        for (const QString &name : std::as_const(m_names))
            QDBusConnection::disconnectFromBus(name);
        m_names.clear();
    }

private:
    // A value in a bus address escapes all but a few bytes (the test's
    // folder has spaces in its name).
    static QString addressValue(const QString &value)
    {
        // Letters, digits and - . _ ~ stay as they are, and so do / and * here. A folder /tmp/a b
        // becomes /tmp/a%20b.
        return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral("/.*")));
    }

    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_address;
    QStringList m_names;
};

// The part of PackageKit's interface an installation of one file uses, each
// call recorded and answered as the script says.
class FakePackageKit : public QDBusVirtualObject
{
public:
    // The first four scripts accept InstallFiles and differ in what finish() does; the last two
    // answer a call with an error.
    enum class Script {
        Installs,
        FailsTheTransaction, // ErrorCode, then Finished(failed)
        IsCancelled,         // ErrorCode(cancelled), then Finished(cancelled)
        VanishesMidInstall,  // leaves the bus before Finished
        DeniesATransaction,  // CreateTransaction answers an error
        RejectsTheFile,      // InstallFiles answers an error
    };

    FakePackageKit(QDBusConnection bus, Script script)
        : m_bus(std::move(bus))
        , m_script(script)
    {
    }

    // The records are filled by handleMessage in order of arrival and read by the test once the
    // outcome is known. calls notes each member name before it is examined, so a call that is then
    // left unhandled shows up as well.
    QStringList calls;
    QStringList hints;
    QList<qulonglong> flags;
    QList<QStringList> files;

    QString introspect(const QString &) const override { return QString(); }

    // Returning true tells Qt that the message was dealt with, so each such branch sends its own
    // reply first.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        calls << message.member();
        if (message.member() == QLatin1String("CreateTransaction")) {
            m_bus.send(m_script == Script::DeniesATransaction
                           ? message.createErrorReply(QStringLiteral("org.freedesktop.PackageKit.Denied"),
                                                      QStringLiteral("Too many transactions & requests"))
                           : message.createReply(QVariant::fromValue(QDBusObjectPath(kTransactionPath))));
            return true;
        }
        // CreateTransaction is answered on whatever registered path it arrives; the calls below
        // count only on the transaction's own path.
        if (message.path() != kTransactionPath)
            return false;
        if (message.member() == QLatin1String("SetHints")) {
            hints << message.arguments().value(0).toStringList();
            m_bus.send(message.createReply());
            return true;
        }
        if (message.member() == QLatin1String("InstallFiles")) {
            // value() gives an invalid QVariant for an absent argument, which converts to 0 or an
            // empty list instead of reading out of range.
            flags << message.arguments().value(0).toULongLong();
            files << message.arguments().value(1).toStringList();
            if (m_script == Script::RejectsTheFile) {
                m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.PackageKit.Transaction.NotSupported"),
                                                    QStringLiteral("No backend installs local files")));
                return true;
            }
            // The reply is sent before the timer runs finish() on a later turn of the event loop,
            // so the client has its answer before any signal. The timer's lambda holds a plain
            // this, so the fake has to live until it fires.
            m_bus.send(message.createReply());
            // The work goes on after the call has been answered.
            QTimer::singleShot(0, [this] { finish(); });
            return true;
        }
        return false;
    }

private:
    // The signal names no destination, so the bus delivers it to the connections that subscribed
    // to it.
    void emitSignal(const char *name, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kTransactionPath, QString::fromLatin1(kTransactionInterface),
                                                         QString::fromLatin1(name));
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

    void finish()
    {
        switch (m_script) {
        case Script::Installs:
            // The u suffixes matter: D-Bus tells signed from unsigned, and plain ints would give
            // the signal the signature ii instead of uu.
            emitSignal("Finished", {1u, 420u});
            return;
        case Script::FailsTheTransaction:
            // ErrorCode goes out before Finished, since its text is the detail the test expects in
            // the outcome. The >= and & in it have to come through unescaped.
            emitSignal("ErrorCode", {13u, QStringLiteral("libfoo (>= 2) is not installable & older")});
            emitSignal("Finished", {2u, 90u});
            return;
        case Script::IsCancelled:
            emitSignal("ErrorCode", {17u, QStringLiteral("The task was stopped")});
            emitSignal("Finished", {3u, 12u});
            return;
        case Script::VanishesMidInstall:
            // The bus announces that the name has lost its owner. No Finished follows, so this is
            // the client's one sign that the service is gone.
            m_bus.unregisterService(QString::fromLatin1(kService));
            return;
        case Script::DeniesATransaction:
        case Script::RejectsTheFile:
            return;
        }
    }

    QDBusConnection m_bus;
    Script m_script;
};

TEST(PackageKitInstaller, OneTransactionInstallsTheFileAndItsEndIsTheOutcome)
{
    using Kind = InstallOutcome::Kind;
    using Script = FakePackageKit::Script;
    // The space and the + show whether the path reaches the service unsplit and unescaped.
    const QString package = QStringLiteral("/tmp/update-Ab12Cd/orvo tovel_0.2.0+7_amd64.deb");
    const struct
    {
        const char *name;
        Script script;
        Kind kind;
        QString detail;
        QStringList calls;
    } cases[] = {
        {"installed", Script::Installs, Kind::Installed, QString(),
         {"CreateTransaction", "SetHints", "InstallFiles"}},
        {"the transaction fails", Script::FailsTheTransaction, Kind::Refused,
         QStringLiteral("libfoo (>= 2) is not installable & older"), {"CreateTransaction", "SetHints", "InstallFiles"}},
        {"the operator cancels", Script::IsCancelled, Kind::Cancelled, QStringLiteral("The task was stopped"),
         {"CreateTransaction", "SetHints", "InstallFiles"}},
        // Handed over, its end unknown: never a failure that invites a retry.
        {"the service leaves mid-install", Script::VanishesMidInstall, Kind::Unconfirmed, QString(),
         {"CreateTransaction", "SetHints", "InstallFiles"}},
        {"no transaction is given", Script::DeniesATransaction, Kind::Refused,
         QStringLiteral("Too many transactions & requests"), {"CreateTransaction"}},
        {"the file is rejected", Script::RejectsTheFile, Kind::Refused, QStringLiteral("No backend installs local files"),
         {"CreateTransaction", "SetHints", "InstallFiles"}},
    };
    int round = 0;
    for (const auto &c : cases) {
        PrivateBus bus;
        if (!bus.started())
            GTEST_SKIP() << "dbus-daemon is not installed or did not start: no bus to serve PackageKit on";
        // The counter keeps the connection names of one case apart from those of the next.
        ++round;
        QDBusConnection serviceBus = bus.connect(QStringLiteral("packagekit-service-%1").arg(round));
        QDBusConnection clientBus = bus.connect(QStringLiteral("packagekit-client-%1").arg(round));
        ASSERT_TRUE(serviceBus.isConnected() && clientBus.isConnected()) << c.name;
        auto service = std::make_unique<FakePackageKit>(serviceBus, c.script);
        // SubPath routes the transaction's path to the same fake. The object is registered before
        // the service name, so a client that sees the name also finds something answering behind
        // it.
        ASSERT_TRUE(serviceBus.registerVirtualObject(QString::fromLatin1(kRootPath), service.get(),
                                                     QDBusConnection::SubPath))
            << c.name;
        ASSERT_TRUE(serviceBus.registerService(QString::fromLatin1(kService))) << c.name;

        const InstallOutcome outcome = await(installWithPackageKit(package, clientBus));

        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        EXPECT_EQ(outcome.detail, c.detail) << c.name;
        EXPECT_EQ(service->calls, c.calls) << c.name;
        if (c.calls.contains(QStringLiteral("InstallFiles"))) {
            // One file, the path as given, no flag (so the service asks for
            // an administrator, with a dialog it may show).
            EXPECT_EQ(service->files, QList<QStringList>{QStringList{package}}) << c.name;
            EXPECT_EQ(service->flags, QList<qulonglong>{0}) << c.name;
            // Appending a QStringList to hints adds its elements one by one, so a single string
            // here also means a single hint was set.
            EXPECT_EQ(service->hints, QStringList{QStringLiteral("interactive=true")}) << c.name;
        }
        // Qt holds a plain pointer to the fake, so it is unregistered before the unique_ptr
        // destroys it at the end of the round.
        serviceBus.unregisterObject(QString::fromLatin1(kRootPath), QDBusConnection::UnregisterTree);
        bus.disconnectAll();
    }
}

// Covers two ways to lack the service: a working bus on which nothing has registered the name, and
// a connection that was never opened. Both have to end as NoInstaller.
TEST(PackageKitInstaller, WithoutTheServiceOrABusNothingIsHandedOver)
{
    PrivateBus bus;
    if (!bus.started())
        GTEST_SKIP() << "dbus-daemon is not installed or did not start: no bus to ask";
    const QString package = QStringLiteral("/tmp/update-Ab12Cd/orvo.deb");
    const QDBusConnection empty = bus.connect(QStringLiteral("packagekit-absent"));
    ASSERT_TRUE(empty.isConnected());
    // Constructing by name only looks the name up in Qt's registry; an unknown one gives a
    // disconnected object.
    const QDBusConnection none(QStringLiteral("packagekit-never-connected"));
    for (const QDBusConnection &connection : {empty, none}) {
        const InstallOutcome outcome = await(installWithPackageKit(package, connection));
        EXPECT_EQ(outcome.kind, InstallOutcome::Kind::NoInstaller) << connection.name().toStdString();
    }
    bus.disconnectAll();
}

} // namespace
} // namespace orvo::test
