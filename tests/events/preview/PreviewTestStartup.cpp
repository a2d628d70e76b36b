// What the console's main does before its application object, done here
// before the test main makes its own: the web view's private scheme, GL
// context sharing for the web engine, and the FFmpeg media backend.
#include "events/preview/web/InvitationPreviewScheme.h"

#include <QCoreApplication>

#include <unistd.h>

namespace {

struct PreviewTestStartup
{
    PreviewTestStartup()
    {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        // The engine's sandbox cannot start as root.
        if (geteuid() == 0 && !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                    (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS") + QStringLiteral(" --no-sandbox")).trimmed().toUtf8());
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        orvo::registerInvitationPreviewScheme();
    }
};

const PreviewTestStartup previewTestStartup;

} // namespace
