#include "samples/labels/plugin/SamplesLabelPluginMain.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPainterPath>
#include <QStringList>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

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

namespace {

// One line of the label in its box, centred: the lines that fit whole (a word
// wider than the box breaks anywhere), the last cut with "…" when more would
// follow. Sizes are in the painter's units, points, whatever the device's
// resolution: a printer's 1200 dpi never makes the text sixteen times larger.
void paintLabelText(QPainter &painter, const QRectF &box, const QString &given, int size, bool bold)
{
    if (given.isEmpty())
        return;
    // A pasted tab is the space between two words: laid at a tab stop it
    // leaves a gap of any width, and the line's cut stops at it.
    QString value = given;
    value.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QFont font;
    font.setPixelSize(size);
    font.setBold(bold);
    // On paper emoji come from an outline face: a colour one prints nothing.
    if (dynamic_cast<const QPagedPaintDevice *>(painter.device())) {
        QStringList families = font.families().isEmpty() ? QStringList{font.family()} : font.families();
        families.removeAll(QStringLiteral("Noto Color Emoji"));
        families.append(QStringLiteral("Symbola"));
        font.setFamilies(families);
        // Contextual forms reach a PDF as glyphs without text.
        font.setStyleStrategy(QFont::PreferNoShaping);
    }
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const auto lay = [&](const QString &text, QTextLayout &layout) {
        layout.setText(text);
        layout.setFont(font);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
    };
    QTextLayout layout(QString(), font, painter.device());
    lay(value, layout);
    int fits = 0;
    while (fits < layout.lineCount() && layout.lineAt(fits).rect().bottom() <= box.height() + 0.01)
        ++fits;
    fits = std::max(fits, 1);
    if (fits < layout.lineCount()) {
        const qsizetype from = layout.lineAt(fits - 1).textStart();
        const QFontMetricsF metrics(font, painter.device());
        QString last = metrics.elidedText(value.mid(from), Qt::ElideRight, box.width());
        if (!last.endsWith(QChar(0x2026)))
            last += QChar(0x2026);
        lay(value.left(from) + last, layout);
    }
    painter.setFont(font);
    for (int i = 0; i < std::min(fits, layout.lineCount()); ++i)
        layout.lineAt(i).draw(&painter, box.topLeft());
}

} // namespace

bool QtSamplesLabelPlugin::paintLabel(QPainter &painter, const SamplesLabelContent &label)
{
    const QImage qr = qrCode(label.payload);
    if (qr.isNull())
        return false;
    painter.save();
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);
    // The modules as filled squares: sharp at any scale, on paper and in a
    // PDF viewer alike (a scaled bitmap is smoothed by many viewers).
    const QRectF code(52, 10, 96, 96);
    const qreal module = code.width() / qr.width();
    // One path, filled once: no seams between neighbouring modules.
    QPainterPath modules;
    modules.setFillRule(Qt::WindingFill);
    for (int y = 0; y < qr.height(); ++y) {
        const uchar *line = qr.constScanLine(y);
        for (int x = 0; x < qr.width();) {
            if (line[x] >= 128) {
                ++x;
                continue;
            }
            int run = x;
            while (run < qr.width() && line[run] < 128)
                ++run;
            modules.addRect(QRectF(code.left() + x * module, code.top() + y * module, (run - x) * module, module));
            x = run;
        }
    }
    painter.fillPath(modules, Qt::black);
    painter.setPen(Qt::black);
    paintLabelText(painter, QRectF(10, 111, 180, 14), label.brand, 9, true);
    paintLabelText(painter, QRectF(10, 127, 180, 27), label.piece, 9, false);
    paintLabelText(painter, QRectF(10, 158, 180, 14), label.reference, 8, false);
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
