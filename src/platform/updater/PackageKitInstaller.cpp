#include "platform/updater/PackageKitInstaller.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariant>

#include <QCoro/QCoroSignal>

#include <utility>

namespace orvo {

namespace {

constexpr char kPackageKitService[] = "org.freedesktop.PackageKit";
constexpr char kPackageKitPath[] = "/org/freedesktop/PackageKit";
constexpr char kPackageKitInterface[] = "org.freedesktop.PackageKit";
constexpr char kPackageKitTransactionInterface[] = "org.freedesktop.PackageKit.Transaction";
// A call that starts nothing long answers at once; this is for a daemon
// that is being started on demand.
constexpr int kPackageKitCallTimeoutMs = 60 * 1000;

// PackageKit's enumerations (its pk-enum.h), the values this reads.
constexpr uint kPackageKitExitSuccess = 1;
constexpr uint kPackageKitExitCancelled = 3;
constexpr uint kPackageKitErrorCancelled = 17;
// No transaction flag: the file is not signed for the system's keyring (the
// console verified its own signature before handing it over), so the
// service asks for an administrator's password to install it.
constexpr qulonglong kPackageKitNoFlags = 0;

bool packageKitAbsent(const QDBusError &error)
{
    // Qt has no type for the bus's "no owner" error; its name is its code.
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::Disconnected
        || error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

} // namespace

PackageKitTransaction::PackageKitTransaction(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

PackageKitTransaction::~PackageKitTransaction()
{
    if (!m_path.isEmpty()) {
        m_bus.disconnect(QString::fromLatin1(kPackageKitService), m_path, QString::fromLatin1(kPackageKitTransactionInterface),
                         QStringLiteral("ErrorCode"), this, SLOT(onErrorCode(uint,QString)));
        m_bus.disconnect(QString::fromLatin1(kPackageKitService), m_path, QString::fromLatin1(kPackageKitTransactionInterface),
                         QStringLiteral("Finished"), this, SLOT(onFinished(uint,uint)));
    }
}

QCoro::Task<QDBusMessage> PackageKitTransaction::call(QDBusMessage message)
{
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kPackageKitCallTimeoutMs), this);
    if (!watcher->isFinished()) {
        auto finished = qCoro(watcher, &QDBusPendingCallWatcher::finished);
        co_await std::move(finished);
    }
    const QDBusMessage reply = watcher->reply();
    watcher->deleteLater();
    co_return reply;
}

void PackageKitTransaction::onErrorCode(uint code, const QString &details)
{
    m_errorCode = code;
    m_errorDetails = details;
}

void PackageKitTransaction::onFinished(uint exit, uint)
{
    if (m_ended)
        return;
    m_ended = true;
    m_exit = exit;
    emit ended();
}

void PackageKitTransaction::onServiceGone()
{
    if (m_ended)
        return;
    m_ended = true;
    m_gone = true;
    emit ended();
}

QCoro::Task<InstallOutcome> PackageKitTransaction::install(QString packagePath)
{
    if (!m_bus.isConnected())
        co_return InstallOutcome{InstallOutcome::Kind::NoInstaller, QStringLiteral("no system bus")};

    QCoro::Task<QDBusMessage> creating = call(QDBusMessage::createMethodCall(
        QString::fromLatin1(kPackageKitService), QString::fromLatin1(kPackageKitPath), QString::fromLatin1(kPackageKitInterface),
        QStringLiteral("CreateTransaction")));
    const QDBusMessage created = co_await std::move(creating);
    if (created.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(created);
        co_return InstallOutcome{packageKitAbsent(error) ? InstallOutcome::Kind::NoInstaller : InstallOutcome::Kind::Refused,
                                 error.message()};
    }
    const QDBusObjectPath transaction = created.arguments().value(0).value<QDBusObjectPath>();
    if (transaction.path().isEmpty())
        co_return InstallOutcome{InstallOutcome::Kind::Refused, QStringLiteral("The installer gave no transaction.")};
    m_path = transaction.path();

    // Its end is listened for before it starts, and so is the service
    // leaving the bus with the transaction unfinished.
    m_bus.connect(QString::fromLatin1(kPackageKitService), m_path, QString::fromLatin1(kPackageKitTransactionInterface),
                  QStringLiteral("ErrorCode"), this, SLOT(onErrorCode(uint,QString)));
    m_bus.connect(QString::fromLatin1(kPackageKitService), m_path, QString::fromLatin1(kPackageKitTransactionInterface),
                  QStringLiteral("Finished"), this, SLOT(onFinished(uint,uint)));
    auto *watcher = new QDBusServiceWatcher(QString::fromLatin1(kPackageKitService), m_bus,
                                            QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &PackageKitTransaction::onServiceGone);

    // Interactive: the service may ask for the administrator's password.
    QDBusMessage hints = QDBusMessage::createMethodCall(QString::fromLatin1(kPackageKitService), m_path,
                                                        QString::fromLatin1(kPackageKitTransactionInterface),
                                                        QStringLiteral("SetHints"));
    hints << QStringList{QStringLiteral("interactive=true")};
    QCoro::Task<QDBusMessage> hinting = call(hints);
    const QDBusMessage hinted = co_await std::move(hinting);
    if (hinted.type() == QDBusMessage::ErrorMessage)
        co_return InstallOutcome{InstallOutcome::Kind::Refused, QDBusError(hinted).message()};

    QDBusMessage installFiles = QDBusMessage::createMethodCall(QString::fromLatin1(kPackageKitService), m_path,
                                                               QString::fromLatin1(kPackageKitTransactionInterface),
                                                               QStringLiteral("InstallFiles"));
    installFiles << QVariant::fromValue(kPackageKitNoFlags) << QStringList{packagePath};
    QCoro::Task<QDBusMessage> starting = call(installFiles);
    const QDBusMessage started = co_await std::move(starting);
    if (started.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(started);
        // Without an answer it may have begun: that is not a refusal.
        const bool unanswered = error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout
            || error.type() == QDBusError::Disconnected;
        co_return InstallOutcome{unanswered ? InstallOutcome::Kind::Unconfirmed : InstallOutcome::Kind::Refused,
                                 error.message()};
    }

    if (!m_ended) {
        auto ending = qCoro(this, &PackageKitTransaction::ended);
        co_await std::move(ending);
    }
    if (m_gone)
        co_return InstallOutcome{InstallOutcome::Kind::Unconfirmed, QString()};
    if (m_exit == kPackageKitExitSuccess)
        co_return InstallOutcome{InstallOutcome::Kind::Installed, QString()};
    if (m_exit == kPackageKitExitCancelled || m_errorCode == kPackageKitErrorCancelled)
        co_return InstallOutcome{InstallOutcome::Kind::Cancelled, m_errorDetails};
    co_return InstallOutcome{InstallOutcome::Kind::Refused, m_errorDetails};
}

QCoro::Task<InstallOutcome> installWithPackageKit(QString packagePath, QDBusConnection bus)
{
    PackageKitTransaction transaction(std::move(bus));
    QCoro::Task<InstallOutcome> installing = transaction.install(std::move(packagePath));
    InstallOutcome outcome = co_await std::move(installing);
    co_return outcome;
}

} // namespace orvo
