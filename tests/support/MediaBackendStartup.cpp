// What the console's main does before its application object for media:
// the FFmpeg media backend (the GStreamer one crashes here). Added to the
// test executables whose screens play videos, before the test main makes
// its application object.
#include <QByteArray>
#include <QtGlobal>

namespace {

struct MediaBackendStartup
{
    MediaBackendStartup()
    {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }
};

const MediaBackendStartup mediaBackendStartup;

} // namespace
