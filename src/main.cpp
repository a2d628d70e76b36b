#include "app/root/ConsoleIcon.h"
#include "app/root/ConsoleStartup.h"
#include "app/root/MainWindow.h"
#include "app/root/StartupTrace.h"
#include "app/root/ZazaZidorApp.h"
#include "design/theme/ConsoleLook.h"
#include "design/theme/FontStart.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/diagnostics/RedactingMessageHandler.h"
#include "platform/ipc/SchemeLink.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/settings/BuildSettings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QThreadPool>

#include <memory>
#include <variant>

#include <unistd.h>

int main(int argc, char **argv)
{
    orvo::startup_trace::begin();
    orvo::startup_trace::mark("main");
    // The preview's plugins read these when they first load; the environment
    // is set here, before any other thread runs. Hero videos play through
    // Qt's FFmpeg backend; the GStreamer one crashes here.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // The web engine's sandbox cannot start as root.
    if (geteuid() == 0 && !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS") + QStringLiteral(" --no-sandbox")).trimmed().toUtf8());

    // fontconfig's files read beside QApplication's construction, which does
    // not ask it; the look waits for them. Begun once the environment is set:
    // fontconfig reads it.
    orvo::beginFontConfigurationLoad();
    QApplication app(argc, argv);
    orvo::startup_trace::mark("application");
    QApplication::setOrganizationName(QStringLiteral("Orvo"));
    QApplication::setApplicationName(QStringLiteral("Orvo Tovel"));
    // The desktop entry (orvo-tovel.desktop) the windows belong to: its name
    // and icon in the task switcher, and the icon of the windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("orvo-tovel"));
    const orvo::BuildSettings settings;
    // A saved session's TLS libraries load beside the look and the window.
    orvo::beginKeptSessionTrust(settings);
    // Faces, style and palette before any widget is made.
    orvo::installConsoleLook(app);
    const orvo::FontDatabaseFill fontDatabase;
    orvo::startup_trace::mark("look");

    // Qt's own messages can print URLs with keys in them.
    orvo::installRedactingMessageHandler();
    // The workspace library, when loaded, hands the create-event sheet the
    // preview's plugins in its plugin folder (app/workspace).

    // One console per user: a second launch (the desktop opening a sign-in
    // link, or the console started again) hands its links to the running one,
    // or asks it to come to the front, and ends. Links carry one-time codes
    // and are never logged.
    const QString scheme = QString::fromLatin1(orvo::ZazaZidorApp::kLinkScheme);
    const QString host = QString::fromLatin1(orvo::ZazaZidorApp::kLinkHost);
    const QStringList links = orvo::linkArguments(QApplication::arguments(), scheme, host);
    orvo::SingleInstance instance(QStringLiteral("orvo-tovel"));
    switch (instance.claim()) {
    case orvo::SingleInstance::Role::Secondary:
        if (instance.forward(links.isEmpty() ? QStringList{QString::fromLatin1(orvo::ZazaZidorApp::kRaiseMessage)} : links,
                             5000))
            return 0;
        orvo::diagnostic(u"Tovel", links.isEmpty() ? u"the running console did not answer"
                                                   : u"the running console did not take the sign-in link");
        return 1;
    case orvo::SingleInstance::Role::Failed:
        orvo::diagnostic(u"Tovel", u"could not claim the single-instance socket; links from other launches are not received");
        break;
    case orvo::SingleInstance::Role::Primary:
        break;
    }

    orvo::startup_trace::mark("instance");
    orvo::ConsoleStart started = orvo::startConsole(settings);
    if (const auto *failure = std::get_if<orvo::ConsoleStartFailure>(&started)) {
        QApplication::setWindowIcon(orvo::consoleIcon());
        orvo::reportStartFailure(*failure);
        return 1;
    }
    const std::unique_ptr<orvo::ConsoleRun> run = std::move(std::get<std::unique_ptr<orvo::ConsoleRun>>(started));
    orvo::startup_trace::mark("console-built");
    orvo::ZazaZidorApp &console = run->app();
    // The windows' icon once the first paint's marks are out, its images
    // read on a worker: the GUI thread is then free for the keychain's and
    // the backend's answers, which a saved session's start waits for.
    orvo::startup_trace::afterFirstPaint(&console.mainWindow(), [] {
        QThreadPool::globalInstance()->start([] {
            QList<QImage> images = orvo::consoleIconImages();
            QMetaObject::invokeMethod(
                qApp, [images = std::move(images)] { QApplication::setWindowIcon(orvo::consoleIconOf(images)); },
                Qt::QueuedConnection);
        });
    });
    QObject::connect(&instance, &orvo::SingleInstance::messageReceived, &app,
                     [&console](const QString &text) { console.takeRelayedMessage(text); });
    for (const QString &link : links) {
        if (const std::optional<QUrl> url = orvo::acceptedLink(link, scheme, host))
            console.openUrl(*url);
    }
    return QApplication::exec();
}
