/*
 * Turns three build settings into trimmed values, treating a missing one as empty, and keeps one
 * shared copy for the process.
 */
#include "publishing/records/PublishingSettings.h"

#include "platform/settings/BuildSettings.h"

namespace orvo {

PublishingSettings PublishingSettings::fromBuild(const BuildSettings &settings)
{
    PublishingSettings values;
    // Trimmed before parsing, so stray surrounding spaces never reach QUrl; missing or blank text
    // gives an empty QUrl.
    values.rendererBase = QUrl(settings.value(QStringLiteral("ORVO_RENDERER_BASE_URL")).value_or(QString()).trimmed());
    values.verificationBase = QUrl(settings.value(QStringLiteral("ORVO_VERIFY_BASE_URL")).value_or(QString()).trimmed());
    values.defaultSender = settings.value(QStringLiteral("ORVO_LOR_DEFAULT_SENDER")).value_or(QString()).trimmed();
    return values;
}

const PublishingSettings &PublishingSettings::process()
{
    static const PublishingSettings values = fromBuild(BuildSettings());
    return values;
}

} // namespace orvo
