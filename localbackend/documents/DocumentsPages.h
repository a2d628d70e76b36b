#pragma once

// How the renderer's documents are laid out: text lines placed top to bottom,
// page by page, then painted with each page's footer. Every text is broken
// into lines that fit the column (anywhere inside a word wider than it), and
// a long text breaks between its lines at the page foot, so nothing is drawn
// past the printable area or over the footer.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class QPaintDevice;
class QPagedPaintDevice;
class QPainter;

namespace orvo::localbackend::documents_print {

inline const QColor kInk(0x14, 0x14, 0x14);
inline const QColor kMuted(0x5C, 0x5C, 0x5C);
inline const QColor kRule(0xC8, 0xC8, 0xC8);

constexpr qreal kMargin = 48;
constexpr qreal kFooterRoom = 36;

QFont textFont(qreal size, bool bold = false);
QFont monoFont(qreal size, bool bold = false);

// One laid-out line of a text: where it starts under the text's top, its
// height, and its characters.
struct LaidLine
{
    qreal top = 0;
    qreal height = 0;
    QString text;
    qreal width = 0;  // the characters' own width
    qreal ascent = 0; // from the line's top to its baseline
    // The paragraph's, not the line's own: a line of a left-to-right
    // paragraph that opens with a right-to-left word still reads left to right.
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// The lines of `text` in `width` (its line breaks kept; an empty line takes
// part of a line's height). Long paragraphs are laid out a piece at a time,
// so the cost grows with the text, not with the square of a long run.
QList<LaidLine> layLines(const QString &text, const QFont &font, qreal width, QPaintDevice *device);

class Pages
{
public:
    Pages(QPaintDevice &device, QSizeF page);

    qreal left() const { return kMargin; }
    qreal width() const { return m_page.width() - 2 * kMargin; }
    qreal bottom() const { return m_page.height() - kMargin - kFooterRoom; }
    qreal y() const { return m_y; }
    qsizetype pageCount() const { return m_pages.size(); }

    void space(qreal points) { m_y += points; }
    void newPage();
    // Starts a new page unless `height` still fits on this one.
    void keep(qreal height);

    // One text, wrapped; a short one moves to the next page whole, a long one
    // breaks between its lines.
    void block(const QString &text, const QFont &font, const QColor &color, qreal indent = 0, qreal after = 4);
    // Running text (notes, a letter's body): always breaks between lines.
    void paragraphs(const QString &text, const QFont &font, const QColor &color, qreal indent = 0, qreal after = 6);

    // Cells side by side at given widths; as a block, a short row moves whole.
    struct Cell
    {
        QString text;
        QFont font;
        QColor color;
        qreal width;
        int align = Qt::AlignLeft;
    };
    void row(const QList<Cell> &cells, qreal after = 4);

    // A picture at the right edge, `side` square, level with what comes next,
    // its caption under it; nothing moves.
    void picture(qreal side, const QImage &image, const QString &caption);
    void rule(qreal after = 8, qreal span = 0);
    // A section's heading with a rule under it, kept with some room after it.
    void heading(const QString &text);

    // Draws every page with its footer.
    void paint(QPainter &painter, QPagedPaintDevice &device, const QString &footer) const;

private:
    // One line of text, drawn from its baseline's left end.
    struct TextOp
    {
        QPointF baseline;
        QFont font;
        QColor color;
        QString text;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        // The width from the baseline's start to the cell's end (0: none).
        qreal room = 0;
    };
    struct RuleOp
    {
        QLineF line;
        QColor color;
        qreal width = 0.5;
    };
    struct ImageOp
    {
        QRectF rect;
        QImage image;
    };
    using Op = std::variant<TextOp, RuleOp, ImageOp>;
    struct Placed
    {
        qsizetype cell = 0;
        LaidLine line;
    };

    // Places the cells' lines (`laid`, one list a cell, laid in their widths).
    void flow(const QList<Cell> &cells, const QList<QList<LaidLine>> &laid, bool keepWhole, qreal after);
    void flow(const QList<Cell> &cells, bool keepWhole, qreal after);
    static void drawLine(QPainter &painter, QPaintDevice &device, const TextOp &text);
    void put(Op op) { m_pages.last().append(std::move(op)); }

    QPaintDevice &m_device;
    QSizeF m_page;
    QList<QList<Op>> m_pages;
    qreal m_y = 0;
};

// The pages as a PDF of that paper, each with `footer` and its page count;
// none without a GUI application (the faces need one). The same input gives
// the same bytes.
std::optional<QByteArray> printPages(const QString &title, QPageSize::PageSizeId size, const QString &footer,
                                     const std::function<void(Pages &)> &lay);

// The QR code of `text` (UTF-8, correction level M) with its quiet zone, one
// pixel a module; null when it cannot be encoded.
QImage qrImage(const QString &text);

} // namespace orvo::localbackend::documents_print
