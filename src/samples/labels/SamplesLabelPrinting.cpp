/*
 * Builds a unit's label text and hands it to a plugin that is loaded at run time. Printing makes
 * the label first and asks for the plugin only when there is one, so a unit without a token never
 * causes a load. The plugin pointer is kept for the life of the process and shared by later
 * callers.
 */
#include "samples/labels/SamplesLabelPrinting.h"

#include "platform/diagnostics/Diagnostics.h"
#include "platform/paths/PluginFolder.h"
#include "samples/records/SamplesCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace orvo {

std::optional<SamplesLabelContent> samplesUnitLabel(const SamplesUnitDetail &detail)
{
    if (!detail.labelToken || detail.labelToken->isEmpty())
        return std::nullopt;
    static const QString kPrefix = QStringLiteral("sample:");
    const QString &token = *detail.labelToken;
    QStringList reference;
    for (const std::optional<QString> &part : {detail.agencyReference, detail.size}) {
        if (part)
            reference.append(*part);
    }
    // Tokens "abc" and "sample:abc" both give the payload "sample:abc".
    return SamplesLabelContent{token.startsWith(kPrefix) ? token : kPrefix + token, detail.brandName, detail.pieceName,
                               reference.join(QStringLiteral(" · "))};
}

SamplesLabelPlugin *samplesLabelPlugin()
{
    static bool tried = false;
    static SamplesLabelPlugin *plugin = nullptr;
    if (tried)
        return plugin;
    // Set before the attempt, so a failure is remembered as null and is neither retried nor logged
    // again.
    tried = true;
    const QString path = QDir(consolePluginFolder()).absoluteFilePath(QStringLiteral("orvo-samples-labels.so"));
    if (!QFileInfo(path).isFile()) {
        diagnostic(u"Tovel", QStringLiteral("the label plugin is not installed"));
        return nullptr;
    }
    QPluginLoader loader(path);
    // The loader's destructor does not unload the library, so the pointer outlives this local.
    plugin = qobject_cast<SamplesLabelPlugin *>(loader.instance());
    if (!plugin)
        diagnostic(u"Tovel", QStringLiteral("the label plugin did not load: %1").arg(loader.errorString()));
    return plugin;
}

bool printSamplesUnitLabel(const SamplesUnitDetail &detail, QWidget *parent)
{
    const std::optional<SamplesLabelContent> label = samplesUnitLabel(detail);
    SamplesLabelPlugin *plugin = label ? samplesLabelPlugin() : nullptr;
    return plugin && plugin->print(*label, parent);
}

} // namespace orvo
