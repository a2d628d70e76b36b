#include "samples/SamplesOperationKeys.h"

#include "platform/json/UuidText.h"

namespace orvo {

const QStringList &samplesPendingPrefixes(SamplesArea area)
{
    static const QStringList inventory{samples_key::piece,      samples_key::unit,    samples_key::brand,
                                       samples_key::collection, samples_key::create,  samples_key::addUnit,
                                       samples_key::prepareImage, samples_key::exposure};
    static const QStringList requests{QStringLiteral("request:context:"), QStringLiteral("approve:"),
                                      QStringLiteral("decline:"), QStringLiteral("offer:")};
    static const QStringList loans{QStringLiteral("open:"),    QStringLiteral("stage:"), QStringLiteral("confirm:"),
                                   QStringLiteral("agency:"),  QStringLiteral("release:"), QStringLiteral("hold:"),
                                   QStringLiteral("loss:")};
    switch (area) {
    case SamplesArea::inventory:
        return inventory;
    case SamplesArea::requests:
        return requests;
    case SamplesArea::loans:
        break;
    }
    return loans;
}

QString samplesOperationKey(const char *prefix, const QUuid &id)
{
    return QString::fromLatin1(prefix) + uuidText(id);
}

} // namespace orvo
