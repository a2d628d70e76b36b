#include "outcomes/views/ClientReportPage.h"

#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/PrintShaping.h"
#include "outcomes/views/OutcomesChrome.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>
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
constexpr qreal kBesideSpace = 3;

QFont faceOf(Style style);

// On a PDF the faces fall back to ones that print (emoji in outline).
QFont fontOf(Style style, const QPaintDevice *device)
{
    const QFont font = faceOf(style);
    if (dynamic_cast<const QPagedPaintDevice *>(device))
        return forPrinting(font);
    return font;
}

QFont faceOf(Style style)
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

// A line laid out in `width`: wrapped at word boundaries, anywhere inside a
// word wider than the column (a long address, a handle), its line breaks
// kept, its coloured stretches applied, and cut with "…" at its line limit.
struct LaidText
{
    std::unique_ptr<QTextLayout> layout;
    QList<ClientReportTint> tints;
    int lines = 0;
    qreal height = 0;

    qreal lineHeight(int i) const { return layout->lineAt(i).height(); }
};

void layOut(LaidText &laid, QString text, const QFont &font, QPaintDevice *device, qreal width, int maxLines)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // A pasted tab is the space between two words: a tab stop would leave
    // anything from a hair, the words read as one, to most of the column.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    laid.layout = std::make_unique<QTextLayout>(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout->setTextOption(option);
    // A printing font shapes none of the text but what must be.
    QList<QTextLayout::FormatRange> ranges;
    if (font.styleStrategy() & QFont::PreferNoShaping) {
        QFont shaped = font;
        shaped.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() & ~QFont::PreferNoShaping));
        ranges = printShapedRanges(text, shaped);
    }
    for (const ClientReportTint &tint : laid.tints) {
        QTextLayout::FormatRange range;
        range.start = int(tint.start);
        range.length = int(tint.length);
        range.format.setForeground(tintColor(tint.ink));
        ranges.append(range);
    }
    laid.layout->setFormats(ranges);
    laid.layout->beginLayout();
    qreal height = 0;
    for (QTextLine row = laid.layout->createLine(); row.isValid(); row = laid.layout->createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, height));
        height += row.height();
        // Past the limit only whether there is more matters.
        if (maxLines > 0 && laid.layout->lineCount() > maxLines)
            break;
    }
    laid.layout->endLayout();
    laid.lines = maxLines > 0 ? std::min(maxLines, laid.layout->lineCount()) : laid.layout->lineCount();
    laid.height = 0;
    for (int i = 0; i < laid.lines; ++i)
        laid.height += laid.layout->lineAt(i).height();
}

bool fitsOneLine(const QString &text, const QFont &font, QPaintDevice *device, qreal width)
{
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    return metrics.horizontalAdvance(text) <= width;
}

LaidText layLine(const ClientReportLine &line, const QFont &font, QPaintDevice *device, qreal width)
{
    LaidText laid;
    laid.tints = line.tints;
    layOut(laid, line.text, font, device, width, line.maxLines);
    if (line.maxLines <= 0 || laid.layout->lineCount() <= line.maxLines)
        return laid;
    const QString ellipsis(QChar(0x2026));
    QString cut;
    if (line.maxLines == 1 && line.shortened) {
        // The stretch that gives way, as long as the whole still fits one
        // line; a line break in it is a space there, else what follows the
        // break, the "…" with it, would fall on a second line never shown.
        QString flat = line.text;
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        flat.replace(QLatin1Char('\t'), QLatin1Char(' '));
        const auto [start, length] = *line.shortened;
        const QString head = flat.left(start);
        const QString given = flat.mid(start, length);
        const QString tail = flat.mid(start + length);
        qsizetype low = 0;
        qsizetype high = given.size();
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (fitsOneLine(head + given.left(mid) + ellipsis + tail, font, device, width))
                low = mid;
            else
                high = mid - 1;
        }
        if (low > 0 && given.at(low - 1).isHighSurrogate())
            --low;
        cut = head + given.left(low) + ellipsis + tail;
        const qsizetype shift = low + ellipsis.size() - length;
        for (ClientReportTint &tint : laid.tints) {
            if (tint.start >= start + length)
                tint.start += shift;
        }
    } else {
        // The lines that fit, the last one ending in "…".
        const int last = line.maxLines - 1;
        const qsizetype from = laid.layout->lineAt(last).textStart();
        QString rest = laid.layout->text().mid(from);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
        QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
        if (!shown.endsWith(ellipsis))
            shown += ellipsis;
        cut = line.text.left(from) + shown;
    }
    layOut(laid, cut, font, device, width, line.maxLines);
    return laid;
}

// Draws line `i` of a laid text with its top at `top`, its plates behind it.
void drawLaidLine(QPainter &painter, const LaidText &laid, int i, QPointF top)
{
    const QTextLine row = laid.layout->lineAt(i);
    for (const ClientReportTint &tint : laid.tints) {
        if (!tint.plate || laid.layout->lineForTextPosition(int(tint.start)).lineNumber() != i)
            continue;
        const qreal from = row.cursorToX(int(tint.start));
        const qreal to = row.cursorToX(int(tint.start + tint.length));
        QColor fill = tintColor(tint.ink);
        fill.setAlphaF(0.1);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(top.x() + from - 4, top.y() - 1, to - from + 8, row.height() + 2), 3, 3);
        painter.fillPath(plate, fill);
    }
    row.draw(&painter, QPointF(top.x(), top.y() - row.y()));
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
            const QFont font = fontOf(line.style, device);
            if (line.thumbnail) {
                // A captured outcome: the thumbnail, its lines beside it, a
                // hairline under both; the row is never split.
                const qreal textWidth = std::max<qreal>(1, column - kThumbSide - kThumbGap);
                std::vector<std::pair<const ClientReportLine *, LaidText>> beside;
                beside.emplace_back(&line, layLine(line, font, device, textWidth));
                while (i + 1 < lines.size() && lines.at(i + 1).besideThumbnail) {
                    ++i;
                    beside.emplace_back(&lines.at(i), layLine(lines.at(i), fontOf(lines.at(i).style, device), device, textWidth));
                }
                qreal textHeight = 0;
                for (size_t k = 0; k < beside.size(); ++k)
                    textHeight += beside.at(k).second.height + (k > 0 ? kBesideSpace : 0);
                const qreal rowHeight = std::max(kThumbSide, textHeight);
                room(kRowSpace + rowHeight + kRowSpace + 0.5);
                const qreal top = y + kRowSpace;
                if (painter) {
                    paintReportCaptureThumbnail(*painter, QRectF(kPadding, top, kThumbSide, kThumbSide),
                                                m_thumbnails.value(*line.thumbnail));
                    qreal at = top;
                    for (const auto &[part, laid] : beside) {
                        painter->setFont(fontOf(part->style, device));
                        painter->setPen(inkOf(part->style));
                        for (int k = 0; k < laid.lines; ++k) {
                            drawLaidLine(*painter, laid, k, QPointF(kPadding + kThumbSide + kThumbGap, at));
                            at += laid.lineHeight(k);
                        }
                        at += kBesideSpace;
                    }
                    painter->fillRect(QRectF(kPadding, top + rowHeight + kRowSpace, column, 0.5),
                                      QColor::fromRgbF(0.92f, 0.92f, 0.92f));
                }
                y = top + rowHeight + kRowSpace + 0.5;
                continue;
            }
            const LaidText laid = layLine(line, font, device, column);
            // A heading never ends a page: it goes on with the first line of what it heads.
            const bool heads = (line.style == Style::heading || line.style == Style::kicker) && i + 1 < lines.size()
                               && !lines.at(i + 1).thumbnail;
            if (heads) {
                const LaidText next = layLine(lines.at(i + 1), fontOf(lines.at(i + 1).style, device), device, column);
                room(laid.height + kLineSpace + (next.lines > 0 ? next.lineHeight(0) : 0));
            }
            // Line by line, so a text taller than what is left of the page
            // breaks between its lines and goes on over the next.
            if (painter) {
                painter->setFont(font);
                painter->setPen(inkOf(line.style));
            }
            for (int k = 0; k < laid.lines; ++k) {
                room(laid.lineHeight(k));
                if (painter)
                    drawLaidLine(*painter, laid, k, QPointF(kPadding, y));
                y += laid.lineHeight(k);
            }
            y += i + 1 < lines.size() ? kLineSpace : 0;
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
