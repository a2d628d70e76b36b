#include "startup/StartupStage.h"

#include "backend/AuthService.h"
#include "platform/net/TrustedCertificates.h"
#include "support/DriverKit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <QCoro/QCoroTask>

#include <xcb/xcb.h>

#include <exception>
#include <utility>

namespace orvo::bench {

namespace {

constexpr char kDemoEmail[] = "demo@orvo-tovel.test";

// The code comes from the stand-in's log.
QCoro::Task<bool> signInOnce(QProcess *standIn, QByteArray *standInLog)
{
    orvo::AuthService &auth = orvo::AuthService::shared();
    co_await auth.sendSignInCode(QString::fromLatin1(kDemoEmail));
    static const QRegularExpression codeLine(QStringLiteral("sign-in code for %1: (\\d{6})")
                                                 .arg(QRegularExpression::escape(QString::fromLatin1(kDemoEmail))));
    QElapsedTimer waited;
    waited.start();
    QString code;
    while (code.isEmpty() && waited.elapsed() < 10000) {
        *standInLog += standIn->readAll();
        QRegularExpressionMatchIterator it = codeLine.globalMatch(QString::fromUtf8(*standInLog));
        while (it.hasNext())
            code = it.next().captured(1);
        if (code.isEmpty())
            runEventsFor(20);
    }
    if (code.isEmpty())
        co_return false;
    co_await auth.verifySignInCode(QString::fromLatin1(kDemoEmail), code);
    co_return true;
}

} // namespace

StartupStage::StartupStage()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        m_display = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_display)) {
            xcb_disconnect(m_display);
            m_display = nullptr;
            say(QStringLiteral("the display could not be reached: each start may wait for its reset"));
        }
    }
}

StartupStage::~StartupStage()
{
    stop();
    if (m_display)
        xcb_disconnect(m_display);
}

bool StartupStage::start(const QString &standInExecutable)
{
    m_standIn.setProcessChannelMode(QProcess::MergedChannels); // the sign-in code is read from its log
    m_values = startDemoStandIn(m_standIn, standInExecutable, m_folder.path());
    if (m_values.value("SUPABASE_HOST").isEmpty()) {
        say(QStringLiteral("no env file from the stand-in"));
        return false;
    }
    m_environment = QProcessEnvironment::systemEnvironment();
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        m_environment.insert(QString::fromUtf8(it.key()), QString::fromUtf8(it.value()));
        // This process signs in through the same services.
        qputenv(it.key().constData(), it.value());
    }
    m_environment.insert(QStringLiteral("ORVO_STARTUP_TRACE"), QStringLiteral("1"));
    // A desktop's runtime folder is a tmpfs (/run/user/<uid>); the console
    // keeps its single-instance lock there, synced to disk on each start.
    m_runtime = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/orvo-startup-XXXXXX"));
    if (m_runtime->isValid()
        && QFile::setPermissions(m_runtime->path(),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = m_folder.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        m_environment.insert(QString::fromLatin1(name), path);
    }
    return true;
}

bool StartupStage::signIn()
{
    try {
        orvo::TrustedCertificates::trustPemFile(QString::fromUtf8(m_values.value("ORVO_TRUSTED_CA_FILE")));
        QCoro::Task<bool> signedIn = signInOnce(&m_standIn, &m_standInLog);
        if (!QCoro::waitFor(std::move(signedIn))) {
            say(QStringLiteral("no sign-in code in the stand-in's log"));
            return false;
        }
    } catch (const std::exception &error) {
        say(QStringLiteral("the sign-in failed: %1").arg(QString::fromUtf8(error.what())));
        return false;
    }
    return true;
}

void StartupStage::stop()
{
    if (m_standIn.state() == QProcess::NotRunning)
        return;
    m_standIn.terminate();
    if (!m_standIn.waitForFinished(5000)) {
        m_standIn.kill();
        m_standIn.waitForFinished(5000);
    }
}

} // namespace orvo::bench
