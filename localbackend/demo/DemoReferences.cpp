// The creative references of the demo desk's first two Stories: drawn
// pictures, a one-page PDF, a folder and one recently deleted, their files
// in the stand-in's storage.

#include "localbackend/demo/DemoAreas.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/assets/AssetFilesStandIn.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonObject>

namespace orvo::localbackend::demo {

namespace {

using demo_directory_detail::drawnOnce;
using demo_directory_detail::pngImage;
using demo_directory_detail::stableId;

QString demoReferenceStory(const char *key)
{
    return procedure_kit::lowerUuid(stableId(QStringLiteral("desk/story/") + QLatin1String(key)));
}

// A soft two-colour gradient, seeded so each reference looks its own.
QByteArray demoReferencePicture(int seed, int width, int height)
{
    return drawnOnce(QStringLiteral("reference/%1").arg(seed), [seed, width, height] {
        return pngImage(width, height, [seed, width, height](int x, int y, quint8 *rgb) {
            rgb[0] = quint8((x * 255 / width + seed * 40) % 256);
            rgb[1] = quint8((y * 255 / height + seed * 70) % 256);
            rgb[2] = quint8((160 + seed * 30) % 256);
        });
    });
}

// A one-page PDF with its cross-reference table.
QByteArray demoReferencePdf(const QByteArray &line)
{
    const QByteArray stream = "BT /F1 24 Tf 72 720 Td (" + line + ") Tj ET";
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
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
