#pragma once

#include <QString>
#include <QUrl>

namespace orvo {

class BuildSettings;

// The documents' build-time settings, each overridable by an environment
// variable of the same name: ORVO_RENDERER_BASE_URL (the document renderer's
// site), ORVO_VERIFY_BASE_URL (the public verification page, a token is
// appended) and ORVO_LOR_DEFAULT_SENDER (the address letters go out from when
// the workspace has no usable one of its own).
struct PublishingSettings
{
    QUrl rendererBase;
    QUrl verificationBase;
    QString defaultSender;

    static PublishingSettings fromBuild(const BuildSettings &settings);
    // Read once per process, on first use.
    static const PublishingSettings &process();
};

} // namespace orvo
