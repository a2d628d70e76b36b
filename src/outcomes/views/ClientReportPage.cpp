#include "outcomes/views/ClientReportPage.h"

#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "outcomes/views/OutcomesChrome.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <iterator>

namespace orvo {

namespace {

using Style = ClientReportLine::Style;

constexpr qreal kPadding = 40;
constexpr qreal kRuleSpace = 20;
constexpr qreal kLineSpace = 6;
constexpr qreal kThumbSide = 56;
constexpr qreal kThumbGap = 10;
constexpr qreal kRowSpace = 6;

QFont fontOf(Style style)
{
    switch (style) {
    case Style::kicker: return monoFont(9, FontWeight::Bold);
    case Style::title: return interFont(22, FontWeight::Bold);
    case Style::heading: return monoFont(10, FontWeight::Bold);
    case Style::figure: return interFont(16, FontWeight::Semibold);
    case Style::body: return interFont(11);
    case Style::muted: return interFont(10);
    case Style::mark: return interFont(12, FontWeight::Black);
    }
    return interFont(11);
}

QColor inkOf(Style style)
{
    switch (style) {
    case Style::kicker:
    case Style::heading: return QColor(0x55, 0x55, 0x55);
    case Style::title:
    case Style::figure: return QColor(0x11, 0x11, 0x11);
    case Style::body: return QColor(0x22, 0x22, 0x22);
    case Style::muted: return QColor(0x77, 0x77, 0x77);
    case Style::mark: return QColor::fromRgbF(0.82f, 0.82f, 0.82f);
    }
    return Qt::black;
}

// The report's fixed colours for tags, counts and badges (the page is white
// in either appearance).
QColor tintColor(ClientReportTint::Ink ink)
{
    switch (ink) {
    case ClientReportTint::Ink::green: return QColor::fromRgbF(0.2f, 0.55f, 0.3f);
    case ClientReportTint::Ink::orange: return QColor::fromRgbF(0.85f, 0.45f, 0.1f);
    case ClientReportTint::Ink::violet: return QColor::fromRgbF(0.4f, 0.35f, 0.7f);
    case ClientReportTint::Ink::grey: return QColor::fromRgbF(0.55f, 0.55f, 0.55f);
    }
    return Qt::black;
}

// A line with coloured stretches, wrapped in `width` (its line breaks kept):
// drawn at `at` when there is a painter; its height either way, measured on
// the device drawn on.
qreal tintedText(QPainter *painter, QPaintDevice *device, const QFont &font, QColor ink, const ClientReportLine &line,
                 QPointF at, qreal width)
{
    QString laid = line.text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> ranges;
    for (const ClientReportTint &tint : line.tints) {
        QTextLayout::FormatRange range;
        range.start = int(tint.start);
        range.length = int(tint.length);
        range.format.setForeground(tintColor(tint.ink));
        ranges.append(range);
    }
    layout.setFormats(ranges);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, height));
        height += row.height();
    }
    layout.endLayout();
    if (!painter)
        return height;
    for (const ClientReportTint &tint : line.tints) {
        const QTextLine row = layout.lineForTextPosition(int(tint.start));
        if (!tint.plate || !row.isValid())
            continue;
        const qreal from = row.cursorToX(int(tint.start));
        const qreal to = row.cursorToX(int(tint.start + tint.length));
        QColor fill = tintColor(tint.ink);
        fill.setAlphaF(0.1);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(at.x() + from - 4, at.y() + row.y() - 1, to - from + 8, row.height() + 2), 3, 3);
        painter->fillPath(plate, fill);
    }
    painter->setPen(ink);
    layout.draw(painter, at);
    return height;
}

// A captured outcome's square: its image filling it (what overflows cut off),
// else a small photo drawn on light grey.
void paintReportCaptureThumbnail(QPainter &painter, const QRectF &frame, const QImage &image)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(continuousRoundedRect(frame, 4), Qt::IntersectClip);
    if (!image.isNull()) {
        outcomesPaintImageFilling(painter, frame, image);
    } else {
        painter.fillRect(frame, QColor::fromRgbF(0.95f, 0.95f, 0.95f));
        const QColor ink = QColor::fromRgbF(0.7f, 0.7f, 0.7f);
        const QRectF photo(frame.center().x() - 8, frame.center().y() - 6.5, 16, 13);
        painter.setPen(QPen(ink, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(photo, 2, 2);
        painter.setBrush(ink);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(photo.left() + 4.5, photo.top() + 4), 1.5, 1.5);
        const QPointF hills[] = {{photo.left() + 1.5, photo.bottom() - 1.5}, {photo.left() + 6, photo.top() + 6.5},
                                 {photo.left() + 9, photo.top() + 9},       {photo.left() + 11.5, photo.top() + 6},
                                 {photo.right() - 1.5, photo.bottom() - 1.5}};
        painter.drawPolygon(hills, int(std::size(hills)));
    }
    painter.restore();
}

} // namespace

ClientReportPage::ClientReportPage(QList<ClientReportBlock> blocks)
    : m_blocks(std::move(blocks))
{
}

qreal ClientReportPage::heightFor(qreal width, QPaintDevice *device) const
{
    return layout(nullptr, device, width);
}

void ClientReportPage::paint(QPainter &painter, qreal width) const
{
    layout(&painter, painter.device(), width);
}

int ClientReportPage::paintPaged(QPainter &painter, qreal width, qreal pageHeight,
                                 const std::function<void()> &nextPage) const
{
    Paging paging{pageHeight, nextPage, 1};
    layout(&painter, painter.device(), width, &paging);
    return paging.pages;
}

qreal ClientReportPage::layout(QPainter *painter, QPaintDevice *device, qreal width, Paging *paging) const
{
    const qreal column = std::max<qreal>(1, width - 2 * kPadding);
    const bool paged = paging && paging->pageHeight > 2 * kPadding;
    if (painter)
        painter->fillRect(QRectF(0, 0, width, paged ? paging->pageHeight : heightFor(width, device)), Qt::white);
    qreal y = kPadding;
    // Before something `height` tall: on to a fresh page when it would cross
    // this one's bottom margin (never for the first thing on a page).
    const auto room = [&](qreal height) {
        if (!paged || y + height <= paging->pageHeight - kPadding || y <= kPadding)
            return;
        if (paging->nextPage)
            paging->nextPage();
        ++paging->pages;
        if (painter)
            painter->fillRect(QRectF(0, 0, width, paging->pageHeight), Qt::white);
        y = kPadding;
    };
    for (qsizetype b = 0; b < m_blocks.size(); ++b) {
        if (b > 0) {
            y += kRuleSpace;
            room(0.5 + kRuleSpace);
            if (y > kPadding) {
                if (painter)
                    painter->fillRect(QRectF(kPadding, y, column, 0.5), QColor::fromRgbF(0.88f, 0.88f, 0.88f));
                y += 0.5 + kRuleSpace;
            }
        }
        const QList<ClientReportLine> &lines = m_blocks.at(b).lines;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const ClientReportLine &line = lines.at(i);
            const QFont font = fontOf(line.style);
            // Measured on the device drawn on, so the page and the PDF wrap alike.
            const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
            if (line.thumbnail) {
                // A captured outcome: the thumbnail, the text beside it, a hairline under both.
                const qreal textWidth = std::max<qreal>(1, column - kThumbSide - kThumbGap);
                const qreal textHeight =
                    line.tints.isEmpty()
                        ? metrics.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, line.text).height()
                        : tintedText(nullptr, device, font, inkOf(line.style), line, {}, textWidth);
                const qreal rowHeight = std::max(kThumbSide, textHeight);
                room(kRowSpace + rowHeight + kRowSpace + 0.5);
                const qreal top = y + kRowSpace;
                if (painter) {
                    paintReportCaptureThumbnail(*painter, QRectF(kPadding, top, kThumbSide, kThumbSide),
                                                m_thumbnails.value(*line.thumbnail));
                    painter->setFont(font);
                    painter->setPen(inkOf(line.style));
                    const QPointF at(kPadding + kThumbSide + kThumbGap, top);
                    if (line.tints.isEmpty())
                        painter->drawText(QRectF(at, QSizeF(textWidth, textHeight)), Qt::TextWordWrap, line.text);
                    else
                        tintedText(painter, device, font, inkOf(line.style), line, at, textWidth);
                    painter->fillRect(QRectF(kPadding, top + rowHeight + kRowSpace, column, 0.5),
                                      QColor::fromRgbF(0.92f, 0.92f, 0.92f));
                }
                y = top + rowHeight + kRowSpace + 0.5;
                continue;
            }
            const qreal height = line.tints.isEmpty()
                                     ? metrics.boundingRect(QRectF(0, 0, column, 1e6), Qt::TextWordWrap, line.text).height()
                                     : tintedText(nullptr, device, font, inkOf(line.style), line, {}, column);
            room(height);
            if (painter) {
                painter->setFont(font);
                painter->setPen(inkOf(line.style));
                if (line.tints.isEmpty())
                    painter->drawText(QRectF(kPadding, y, column, height), Qt::TextWordWrap, line.text);
                else
                    tintedText(painter, device, font, inkOf(line.style), line, QPointF(kPadding, y), column);
            }
            y += height + (i + 1 < lines.size() ? kLineSpace : 0);
        }
    }
    return y + kPadding;
}

std::optional<QString> writeClientReportPdf(const ClientReportPage &page, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const qreal width = ClientReportPage::kExportWidth;
    {
        QPdfWriter pdf(&file);
        // One unit is one point; A4, the report running on from page to page.
        pdf.setResolution(72);
        pdf.setCreator(QStringLiteral("Orvo Tovel"));
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(width, ClientReportPage::kExportPageHeight), QPageSize::Point,
                                                QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            file.cancelWriting();
            return QStringLiteral("The PDF could not be drawn.");
        }
        page.paintPaged(painter, width, ClientReportPage::kExportPageHeight, [&pdf] { pdf.newPage(); });
        painter.end();
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace orvo
