#include "samples/labels/plugin/SamplesLabelPluginMain.h"

#include "design/theme/PrintShaping.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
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

void drawLine(QPainter &painter, const QTextLine &line, const QPointF &at)
{
    if (!dynamic_cast<const QPagedPaintDevice *>(painter.device())) {
        line.draw(&painter, at);
        return;
    }
    const qreal scale = std::clamp(std::max(painter.deviceTransform().m11(), painter.deviceTransform().m22()), 1.0, 12.0);
    for (const QGlyphRun &run : line.glyphRuns()) {
        if (!printsAsPicture(run)) {
            painter.drawGlyphRun(at, run);
            continue;
        }
        // At the device's resolution.
        drawRunAsPicture(painter, at, run, scale);
    }
}

// One line of the label in its box, centred: the lines that fit whole (a word
// wider than the box breaks anywhere), the last cut with "…" when more would
// follow. Sizes are in the painter's units, points, whatever the device's
// resolution: a printer's 1200 dpi never makes the text sixteen times larger.
void paintLabelText(QPainter &painter, const QRectF &box, const QString &given, int size, bool bold)
{
    if (given.isEmpty())
        return;
    // A pasted tab is the space between two words: laid at a tab stop it
    // leaves a gap of any width, and the line's cut stops at it. Other control
    // characters print nothing a reader could read, and drawn they take a
    // width the layout did not give them.
    QString value;
    value.reserve(given.size());
    for (const QChar c : given) {
        if (c == u'\t')
            value += u' ';
        else if (c.category() != QChar::Other_Control)
            value += c;
    }
    QFont font;
    font.setPixelSize(size);
    font.setBold(bold);
    if (dynamic_cast<const QPagedPaintDevice *>(painter.device())) {
        // Laid out once for any resolution: advances as designed, not fitted
        // to the screen's pixels.
        font.setHintingPreference(QFont::PreferNoHinting);
    }
    QFont emoji = font;
    if (dynamic_cast<const QPagedPaintDevice *>(painter.device())) {
        // Contextual forms reach a PDF as glyphs without text; emoji
        // sequences, letters that join and marks are shaped, or their parts
        // print apart.
        font.setStyleStrategy(QFont::PreferNoShaping);
    }
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Laid out for the screen's faces, which hold every emoji sequence: an
    // outline emoji face draws a joined pair as two and a skin tone as a box.
    const auto lay = [&](const QString &text, QTextLayout &layout) {
        layout.setText(text);
        layout.setFont(font);
        layout.setTextOption(option);
        if (dynamic_cast<const QPagedPaintDevice *>(painter.device()))
            layout.setFormats(printShapedRanges(text, emoji, &emoji));
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
    };
    QTextLayout layout;
    lay(value, layout);
    int fits = 0;
    while (fits < layout.lineCount() && layout.lineAt(fits).rect().bottom() <= box.height() + 0.01)
        ++fits;
    fits = std::max(fits, 1);
    if (fits < layout.lineCount()) {
        const qsizetype from = layout.lineAt(fits - 1).textStart();
        const QFontMetricsF metrics(font);
        QString last = metrics.elidedText(value.mid(from), Qt::ElideRight, box.width());
        if (!last.endsWith(QChar(0x2026)))
            last += QChar(0x2026);
        lay(value.left(from) + last, layout);
    }
    painter.setFont(font);
    for (int i = 0; i < std::min(fits, layout.lineCount()); ++i)
        drawLine(painter, layout.lineAt(i), box.topLeft());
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
