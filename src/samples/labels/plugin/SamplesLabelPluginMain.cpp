#include "samples/labels/plugin/SamplesLabelPluginMain.h"

#include <QFont>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextOption>

#include <qrencode.h>

#include <memory>

namespace orvo {

namespace {

// The label at the top of the printer's page, centred across it.
bool printOn(SamplesLabelPlugin &plugin, QPrinter &printer, const SamplesLabelContent &label)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const qreal scale = printer.resolution() / 72.0;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    painter.translate((page.width() - SamplesLabelPlugin::kWidth * scale) / 2, 0);
    painter.scale(scale, scale);
    const bool drawn = plugin.paintLabel(painter, label);
    return painter.end() && drawn;
}

} // namespace

QImage QtSamplesLabelPlugin::qrCode(const QString &payload)
{
    const QByteArray text = payload.toUtf8();
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char *>(text.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code || code->width <= 0)
        return {};
    const int width = code->width;
    QImage image(width, width, QImage::Format_Grayscale8);
    for (int y = 0; y < width; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = (code->data[y * width + x] & 1) ? 0 : 255;
    }
    return image;
}

bool QtSamplesLabelPlugin::paintLabel(QPainter &painter, const SamplesLabelContent &label)
{
    const QImage qr = qrCode(label.payload);
    if (qr.isNull())
        return false;
    painter.save();
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);
    // Modules stay sharp: no smoothing when the code is scaled up.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(52, 10, 96, 96), qr);
    painter.setPen(Qt::black);
    QTextOption centred(Qt::AlignHCenter | Qt::AlignTop);
    centred.setWrapMode(QTextOption::WordWrap);
    auto text = [&](const QRectF &box, const QString &value, qreal size, bool bold) {
        QFont font;
        font.setPointSizeF(size);
        font.setBold(bold);
        painter.setFont(font);
        painter.save();
        painter.setClipRect(box);
        painter.drawText(box, value, centred);
        painter.restore();
    };
    text(QRectF(10, 111, 180, 14), label.brand, 9, true);
    text(QRectF(10, 127, 180, 27), label.piece, 9, false);
    text(QRectF(10, 158, 180, 14), label.reference, 8, false);
    painter.restore();
    return true;
}

bool QtSamplesLabelPlugin::print(const SamplesLabelContent &label, QWidget *parent)
{
    if (qrCode(label.payload).isNull())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    return printOn(*this, printer, label);
}

bool QtSamplesLabelPlugin::printToPdf(const SamplesLabelContent &label, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return printOn(*this, printer, label);
}

} // namespace orvo
