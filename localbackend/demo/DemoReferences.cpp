// The creative references of the demo desk's first two Stories: drawn
// pictures, a one-page PDF, a folder and one recently deleted, their files
// in the stand-in's storage.

#include "localbackend/demo/DemoAreas.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/assets/AssetFilesStandIn.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonObject>

#include <algorithm>

namespace orvo::localbackend::demo {

namespace {

using demo_directory_detail::drawnOnce;
using demo_directory_detail::pngImage;
using demo_directory_detail::stableId;

QString demoReferenceStory(const char *key)
{
    return procedure_kit::lowerUuid(stableId(QStringLiteral("desk/story/") + QLatin1String(key)));
}

// A soft two-colour gradient, seeded so each reference looks its own. It
// blends from one corner's colour to the other's without wrapping round,
// so no hard seam reads as the picture's edge.
QByteArray demoReferencePicture(int seed, int width, int height)
{
    return drawnOnce(QStringLiteral("reference/%1").arg(seed), [seed, width, height] {
        const int from[] = {(seed * 40) % 200, (seed * 70) % 200, (160 + seed * 30) % 200};
        const int to[] = {255 - from[2], 255 - from[0], 255 - from[1]};
        return pngImage(width, height, [from, to, width, height](int x, int y, quint8 *rgb) {
            // 0 at the top-leading corner, 510 at the bottom-trailing one.
            const int along = x * 255 / std::max(1, width - 1) + y * 255 / std::max(1, height - 1);
            for (int channel = 0; channel < 3; ++channel)
                rgb[channel] = quint8(from[channel] + (to[channel] - from[channel]) * along / 510);
        });
    });
}

// A one-page letter-size PDF, drawn as the documents stand-in draws its own.
QByteArray demoReferencePdf(const QByteArray &line)
{
    return DocumentsStandIn::samplePdf(QString::fromLatin1(line), QSize(612, 792), 24);
}

} // namespace

QByteArray demoReferencePdfBytes(const QByteArray &line)
{
    return demoReferencePdf(line);
}

void installReferences(LocalBackend &backend)
{
    auto assets = std::make_shared<AssetFilesStandIn>(tenantId());
    AssetFilesStandIn::install(backend, assets);
    // What clients changed is kept; the demo seeds only an empty collection.
    if (!assets->stories.isEmpty())
        return;
    const QString coast = demoReferenceStory("coast");
    const QString png = QStringLiteral("image/png");
    assets->addReference(backend, coast, QStringLiteral("Cliffs at dawn.png"), png, demoReferencePicture(1, 640, 420));
    assets->addReference(backend, coast, QStringLiteral("Harbour & boats.png"), png, demoReferencePicture(2, 480, 640));
    assets->addReference(backend, coast, QStringLiteral("Shot list.pdf"), QStringLiteral("application/pdf"),
                         demoReferencePdf("Northern Coast shot list"));
    const QJsonObject palette = assets->addFolder(coast, QStringLiteral("Palette"));
    assets->addReference(backend, coast, QStringLiteral("Sea glass.png"), png, demoReferencePicture(3, 400, 400),
                         palette.value(QStringLiteral("id")).toString());
    const QJsonObject dropped =
        assets->addReference(backend, coast, QStringLiteral("Old mood.png"), png, demoReferencePicture(4, 320, 240));
    assets->detach(coast, dropped.value(QStringLiteral("id")).toString(), 21);

    const QString ateliers = demoReferenceStory("ateliers");
    assets->addReference(backend, ateliers, QStringLiteral("Workbench.png"), png, demoReferencePicture(5, 600, 400));
    assets->addReference(backend, ateliers, QStringLiteral("Atelier brief.pdf"), QStringLiteral("application/pdf"),
                         demoReferencePdf("Inside the Ateliers"));
}

} // namespace orvo::localbackend::demo
