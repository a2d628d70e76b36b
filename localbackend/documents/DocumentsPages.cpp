#include "localbackend/documents/DocumentsPages.h"

#include "localbackend/documents/DocumentsShaping.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <qrencode.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace orvo::localbackend::documents_print {

namespace {

// The faces the console prints with; registered once per process. What they
// lack comes from the faces the setup installs, glyph by glyph: Japanese,
// Chinese and Korean from Noto Sans CJK, emoji from Symbola (a colour emoji
// face prints nothing into a PDF).
struct Faces
{
    QString text = QStringLiteral("Inter");
    QString mono = QStringLiteral("JetBrains Mono");
};

const QStringList &fallbackFamilies()
{
    static const QStringList families{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Symbola")};
    return families;
}

const Faces &faces()
{
    static std::once_flag once;
    static Faces registered;
    std::call_once(once, [] {
        QStringList families;
        for (const char *file : {":/tovel/fonts/Inter-Regular.otf", ":/tovel/fonts/Inter-Bold.otf",
                                 ":/tovel/fonts/JetBrainsMono-Regular.ttf", ":/tovel/fonts/JetBrainsMono-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            if (id >= 0)
                families.append(QFontDatabase::applicationFontFamilies(id));
        }
        if (!families.contains(registered.text))
            registered.text = QFont().family();
        if (!families.contains(registered.mono))
            registered.mono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    });
    return registered;
}

// Without shaping: the face's contextual forms (a colon between figures, a
// plus before them) would reach the PDF's text as other characters, and a
// copied or searched time would not read as it was typed. What cannot be
// read unshaped is shaped by its own runs (`shapedRanges`).
QFont printFont(const QString &family, qreal size, bool bold)
{
    QFont font(family);
    font.setFamilies(QStringList{family} + fallbackFamilies());
    font.setPointSizeF(size);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// A paragraph is laid out this many characters at a time: enough for many
// lines, few enough that a run without a break costs no more than ordinary text.
constexpr qsizetype kPiece = 1500;

// A row this tall or less moves to the next page whole rather than breaking.
constexpr qreal kKeepWhole = 64;

void layParagraph(const QString &part, const QFont &font, qreal width, QPaintDevice *device, qreal lineHeight,
                  qreal &top, QList<LaidLine> &lines)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Every piece and every line in the direction of the paragraph's first
    // strong character, as one layout of the whole paragraph would have it.
    const Qt::LayoutDirection direction = part.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    option.setTextDirection(direction);
    qsizetype start = 0;
    while (start < part.size()) {
        const qsizetype end = std::min(part.size(), start + kPiece);
        const bool last = end == part.size();
        const QString piece = part.mid(start, end - start);
        QTextLayout layout(piece, font, device);
        layout.setTextOption(option);
        layout.setFormats(shapedRanges(piece, font));
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
        // The piece's last line may go on into the next piece: it is laid
        // again from its start with what follows.
        const int keep = last || layout.lineCount() < 2 ? layout.lineCount() : layout.lineCount() - 1;
        for (int i = 0; i < keep; ++i) {
            const QTextLine line = layout.lineAt(i);
            // A line set partly in a taller face (a CJK one) takes its height.
            const qreal height = std::max(lineHeight, line.height());
            // Without the space it broke at: its width is not in the line's,
            // and a right-to-left line would draw it at its left end,
            // pushing its words past the right one.
            QString text = part.mid(start + line.textStart(), line.textLength());
            while (!text.isEmpty() && text.back().isSpace())
                text.chop(1);
            lines.append({top, height, text, line.naturalTextWidth(), line.ascent(), direction});
            top += height;
        }
        start = keep == layout.lineCount() ? end : start + layout.lineAt(keep).textStart();
    }
}

} // namespace

QFont textFont(qreal size, bool bold)
{
    return printFont(faces().text, size, bold);
}

QFont monoFont(qreal size, bool bold)
{
    return printFont(faces().mono, size, bold);
}

QList<LaidLine> layLines(const QString &given, const QFont &font, qreal width, QPaintDevice *device)
{
    // Control characters print nothing a reader could read, and the line's
    // drawing would give them a width its layout did not: a tab is a space,
    // the others go.
    QString text;
    text.reserve(given.size());
    for (const QChar c : given) {
        if (c == u'\t')
            text += u' ';
        else if (c == u'\n' || c.category() != QChar::Other_Control)
            text += c;
    }
    const QFontMetricsF metrics(font, device);
    const qreal lineHeight = metrics.lineSpacing();
    QList<LaidLine> lines;
    qreal top = 0;
    const QStringList parts = text.split(u'\n');
    for (const QString &part : parts) {
        if (part.trimmed().isEmpty()) {
            if (parts.size() > 1)
                top += lineHeight * 0.6;
            continue;
        }
        layParagraph(part, font, std::max<qreal>(1, width), device, lineHeight, top, lines);
    }
    return lines;
}

Pages::Pages(QPaintDevice &device, QSizeF page)
    : m_device(device)
    , m_page(page)
{
    m_pages.append(QList<Op>());
    m_y = kMargin;
}

void Pages::newPage()
{
    m_pages.append(QList<Op>());
    m_y = kMargin;
}

void Pages::keep(qreal height)
{
    if (m_y + height > bottom() && m_y > kMargin)
        newPage();
}

void Pages::block(const QString &text, const QFont &font, const QColor &color, qreal indent, qreal after)
{
    // A block is a row of one cell, set in from the left by `indent`.
    if (indent > 0)
        flow({{QString(), font, color, indent}, {text, font, color, width() - indent}}, true, after);
    else
        flow({{text, font, color, width()}}, true, after);
}

void Pages::paragraphs(const QString &text, const QFont &font, const QColor &color, qreal indent, qreal after)
{
    if (indent > 0)
        flow({{QString(), font, color, indent}, {text, font, color, width() - indent}}, false, after);
    else
        flow({{text, font, color, width()}}, false, after);
}

void Pages::row(const QList<Cell> &cells, qreal after)
{
    // Two cells that each run on for lines (a label as long as its value)
    // cannot share lines page after page and still read one after the other:
    // they stand one under the other, each across the page.
    QList<QList<LaidLine>> laid;
    int tall = 0;
    for (const Cell &cell : cells) {
        laid.append(layLines(cell.text, cell.font, cell.width, &m_device));
        const QList<LaidLine> &lines = laid.last();
        tall += !lines.isEmpty() && lines.last().top + lines.last().height > kKeepWhole;
    }
    if (tall < 2) {
        flow(cells, laid, true, after);
        return;
    }
    for (const Cell &cell : cells) {
        if (!cell.text.trimmed().isEmpty())
            flow({{cell.text, cell.font, cell.color, width()}}, false, 2);
    }
    m_y += after;
}

void Pages::flow(const QList<Cell> &cells, bool keepWhole, qreal after)
{
    QList<QList<LaidLine>> laid;
    for (const Cell &cell : cells)
        laid.append(layLines(cell.text, cell.font, cell.width, &m_device));
    flow(cells, laid, keepWhole, after);
}

void Pages::flow(const QList<Cell> &cells, const QList<QList<LaidLine>> &laid, bool keepWhole, qreal after)
{
    QList<Placed> placed;
    QList<qreal> lefts;
    qreal x = left();
    qreal height = 0;
    QList<qreal> heights; // each cell's
    for (qsizetype c = 0; c < cells.size(); ++c) {
        lefts.append(x);
        x += cells.at(c).width;
        heights.append(0);
        if (cells.at(c).text.isEmpty())
            continue;
        for (const LaidLine &line : laid.at(c)) {
            placed.append({c, line});
            heights.last() = std::max(heights.last(), line.top + line.height);
        }
        height = std::max(height, heights.last());
    }
    if (placed.isEmpty()) {
        // Nothing to print still takes a line, as an empty text did.
        if (!cells.isEmpty())
            m_y += QFontMetricsF(cells.first().font, &m_device).height() + after;
        return;
    }
    // Whole when it is short or fits where it stands; otherwise line by line
    // from here, a line that would cross the page foot opening the next page.
    if ((keepWhole && height <= kKeepWhole) || m_y + height <= bottom()) {
        keep(height);
    } else if (heights.size() > 1) {
        // The cells beside the tallest start where they fit whole: one
        // split by the page foot would leave a line to stand beside the
        // tallest's next page, cutting both values in two.
        std::sort(heights.begin(), heights.end());
        keep(heights.at(heights.size() - 2));
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.line.top < b.line.top; });
    // Each page holds a cell's lines one after another, and a cell that goes
    // on over the page foot comes last on it: the file's text reads each value
    // whole and in one piece, as it was sent.
    // Where each cell's last line stands among the placed ones.
    QList<qsizetype> lastOf(cells.size(), -1);
    for (qsizetype i = 0; i < placed.size(); ++i)
        lastOf[placed.at(i).cell] = i;
    QList<std::pair<qsizetype, TextOp>> onPage;
    const auto flush = [&](qsizetype next) {
        std::stable_sort(onPage.begin(), onPage.end(), [&lastOf, next](const auto &a, const auto &b) {
            const bool aOn = lastOf.at(a.first) >= next;
            const bool bOn = lastOf.at(b.first) >= next;
            return aOn != bOn ? bOn : a.first < b.first;
        });
        for (auto &[cell, op] : onPage)
            put(std::move(op));
        onPage.clear();
    };
    qreal shift = m_y;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const Placed &item = placed.at(i);
        if (shift + item.line.top + item.line.height > bottom() && shift + item.line.top > kMargin) {
            flush(i);
            newPage();
            shift = kMargin - item.line.top;
        }
        const Cell &cell = cells.at(item.cell);
        const qreal lineX = lefts.at(item.cell) + ((cell.align & Qt::AlignRight) ? cell.width - item.line.width : 0);
        onPage.append({item.cell, TextOp{QPointF(lineX, shift + item.line.top + item.line.ascent), cell.font, cell.color,
                                         item.line.text, item.line.direction,
                                         lefts.at(item.cell) + cell.width - lineX}});
    }
    flush(placed.size());
    m_y = shift + height + after;
}

void Pages::picture(qreal side, const QImage &image, const QString &caption)
{
    keep(side + 20);
    const QRectF box(left() + width() - side, m_y, side, side);
    if (!image.isNull()) {
        put(ImageOp{box, image});
    } else {
        for (const QLineF &edge : {QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
                                   QLineF(box.bottomRight(), box.bottomLeft()), QLineF(box.bottomLeft(), box.topLeft())})
            put(RuleOp{edge, kMuted, 0.75});
    }
    const QFont font = monoFont(6.5);
    const QFontMetricsF metrics(font, &m_device);
    put(TextOp{QPointF(box.right() - metrics.horizontalAdvance(caption), box.bottom() + 4 + metrics.ascent()), font, kMuted,
               caption});
}

void Pages::rule(qreal after, qreal span)
{
    put(RuleOp{QLineF(left(), m_y, left() + (span > 0 ? span : width()), m_y), kRule});
    m_y += after;
}

void Pages::heading(const QString &text)
{
    keep(60);
    space(10);
    block(text.toUpper(), monoFont(8.5, true), kMuted, 0, 3);
    rule(8);
}

void Pages::drawLine(QPainter &painter, QPaintDevice &device, const TextOp &text)
{
    // Shaped as it was laid: the same runs in the same faces.
    QTextLayout layout(text.text, text.font, &device);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(text.direction);
    layout.setTextOption(option);
    layout.setFormats(shapedRanges(text.text, text.font));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    if (!line.isValid())
        return;
    painter.save();
    painter.translate(text.baseline);
    // Drawn, a line is shaped again as one run, and a glyph from a fallback
    // face can come out wider than the line was laid: it is drawn narrower
    // rather than past its cell's edge.
    const qreal drawn = line.naturalTextWidth();
    if (text.room > 0 && drawn > text.room + 0.25)
        painter.scale(text.room / drawn, 1);
    const QPointF at(0, -line.ascent());
    for (const QGlyphRun &run : line.glyphRuns())
        drawRun(painter, at, run);
    painter.restore();
}

void Pages::paint(QPainter &painter, QPagedPaintDevice &device, const QString &footer) const
{
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        for (const Op &op : m_pages.at(i)) {
            if (const auto *text = std::get_if<TextOp>(&op)) {
                painter.setPen(text->color);
                drawLine(painter, device, *text);
            } else if (const auto *rule = std::get_if<RuleOp>(&op)) {
                painter.setPen(QPen(rule->color, rule->width));
                painter.drawLine(rule->line);
            } else if (const auto *image = std::get_if<ImageOp>(&op)) {
                // Module by module: a reader's camera wants hard edges, which a
                // scaled image does not keep in every viewer.
                painter.fillRect(image->rect, Qt::white);
                const qreal module = image->rect.width() / image->image.width();
                QPainterPath modules;
                modules.setFillRule(Qt::WindingFill);
                for (int y = 0; y < image->image.height(); ++y) {
                    for (int x = 0; x < image->image.width();) {
                        if (qGray(image->image.pixel(x, y)) >= 128) {
                            ++x;
                            continue;
                        }
                        int run = x;
                        while (run < image->image.width() && qGray(image->image.pixel(run, y)) < 128)
                            ++run;
                        modules.addRect(QRectF(image->rect.left() + x * module, image->rect.top() + y * module,
                                               (run - x) * module, module));
                        x = run;
                    }
                }
                painter.fillPath(modules, Qt::black);
            }
        }
        const qreal top = m_page.height() - kMargin - 14;
        painter.setPen(QPen(kRule, 0.5));
        painter.drawLine(QLineF(left(), top - 6, left() + width(), top - 6));
        painter.setFont(textFont(7.5));
        painter.setPen(kMuted);
        const QString count = QStringLiteral("Page %1 of %2").arg(i + 1).arg(m_pages.size());
        painter.drawText(QRectF(left(), top, width(), 20), Qt::AlignRight | Qt::TextSingleLine, count);
        if (!footer.isEmpty()) {
            const QFontMetricsF metrics(painter.font(), &device);
            const QString shown = metrics.elidedText(footer.simplified(), Qt::ElideRight, width() - 80);
            painter.drawText(QRectF(left(), top, width() - 80, 20), Qt::AlignLeft | Qt::TextSingleLine, shown);
        }
    }
}

namespace {

// The writer's own creation stamp is the only part that changes from one
// run to the next: it becomes a fixed one of the same length, so the
// cross-reference offsets hold.
QByteArray withFixedCreationDate(QByteArray pdf)
{
    static const QByteArray key = "/CreationDate (";
    const qsizetype at = pdf.indexOf(key);
    if (at < 0)
        return pdf;
    const qsizetype open = at + key.size() - 1;
    const qsizetype close = pdf.indexOf(')', open);
    if (close < 0)
        return pdf;
    QByteArray fixed = "(D:20000101000000Z)";
    const qsizetype length = close - open + 1;
    if (fixed.size() > length)
        return pdf;
    fixed.append(QByteArray(length - fixed.size(), ' '));
    pdf.replace(open, length, fixed);
    return pdf;
}

bool canPrint()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

std::optional<QByteArray> printPages(const QString &title, QPageSize::PageSizeId size, const QString &footer,
                                     const std::function<void(Pages &)> &lay)
{
    if (!canPrint())
        return std::nullopt;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Orvo Tovel"));
        writer.setTitle(title);
        writer.setPageLayout(QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        const QSizeF page = QPageSize(size).size(QPageSize::Point);
        Pages pages(writer, page);
        lay(pages);
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        painter.setRenderHint(QPainter::TextAntialiasing);
        pages.paint(painter, writer, footer);
        painter.end();
    }
    return withFixedCreationDate(buffer.data());
}

QImage qrImage(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code || code->width <= 0)
        return {};
    // Four modules of quiet zone on every side, as a reader wants.
    constexpr int kQuiet = 4;
    const int width = code->width;
    QImage image(width + 2 * kQuiet, width + 2 * kQuiet, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < width; ++y) {
        uchar *line = image.scanLine(y + kQuiet);
        for (int x = 0; x < width; ++x)
            line[x + kQuiet] = (code->data[y * width + x] & 1) ? 0 : 255;
    }
    return image;
}

} // namespace orvo::localbackend::documents_print
