/*
 * Builds small still widgets from two kinds of leaf, plain-text labels and shapes painted by a
 * callback, and sets them out in rows and columns without margins. A row builder makes the row,
 * installs it on a fresh host widget, fills it with parts parented to that host, and uses a
 * stretch to take up the spare width. Colours travel as DynamicColor values down to the label or
 * shape that uses them. Nothing is kept between calls: each builder makes new widgets under the
 * parent it is given, and Qt's parent ownership deletes them with it.
 */
#include "overview/views/widgets/OverviewMiniatureDrawing.h"

#include "design/plate/Initials.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "overview/season/OverviewWorldClocks.h"
#include "overview/views/widgets/season/OverviewClockDial.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace orvo::overview_miniature {

namespace kc = kit_colors;

DynamicColor miniInk() { return kc::textPrimary(); }
DynamicColor miniInkMuted() { return kc::textMuted(); }
DynamicColor miniPositive() { return kc::green(); }

namespace {

DynamicColor miniRule() { return palette::entry(palette::Name::rule); }

// What a miniature's items are drawn with: a painted shape in a palette
// colour (symbols the symbol set lacks, circles, dots, hairlines).
class MiniatureShape final : public QWidget
{
public:
    using Paint = std::function<void(QPainter &, const QRectF &, const QColor &)>;

    // The size is fixed here, so a layout cannot stretch a shape; miniHairline and miniCapsule
    // lift that limit for the width afterwards. The callback must not be empty, because paintEvent
    // calls it without a check.
    MiniatureShape(QSize size, DynamicColor color, Paint paint, QWidget *parent)
        : QWidget(parent)
        , m_color(std::move(color))
        , m_paint(std::move(paint))
    {
        setFixedSize(size);
    }

protected:
    // The colour is resolved at each paint and not at construction, so a repaint after a palette
    // change picks up the new one. The callback receives the widget's whole rectangle, which lets
    // a shape with a freed width fill whatever the layout gave it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(rect()), m_color.current());
    }

private:
    DynamicColor m_color;
    Paint m_paint;
};

} // namespace

QLabel *miniText(const QString &content, const QFont &font, DynamicColor color, QWidget *parent)
{
    QLabel *label = themedLabel(content, font, std::move(color), parent, QStringLiteral("miniatureText"));
    // A label left on automatic detection would render content that looks like markup as rich
    // text; this shows it as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Two paths lead to a fixed square of the given side: a tinted icon when the set knows the name, a
// painted outline otherwise. Both carry the same object name, and both keep the name asked for as
// accessible name: "sparkle" is drawn as "sparkles" but still reads as "sparkle".
QWidget *miniSymbol(const QString &name, int side, DynamicColor color, QWidget *parent)
{
    // The nearest the symbol set has for the two it lacks.
    const QString drawn = name == QLatin1String("sparkle")         ? QStringLiteral("sparkles")
                          : name == QLatin1String("envelope.open") ? QStringLiteral("envelope")
                                                                   : name;
    if (symbolIconName(drawn)) {
        auto *label = new QLabel(parent);
        label->setObjectName(QStringLiteral("miniatureSymbol"));
        label->setAccessibleName(name);
        label->setFixedSize(side, side);
        setTintedSymbol(label, drawn, side, std::move(color));
        return label;
    }
    // Not in the symbol set: a square's outline (what else is asked for is known).
    auto *shape = new MiniatureShape(QSize(side, side), std::move(color), [](QPainter &painter, const QRectF &box,
                                                                              const QColor &colour) {
        painter.setPen(QPen(colour, 1.2));
        painter.setBrush(Qt::NoBrush);
        // The inset leaves room for the pen, half of whose 1.2 width falls outside the rectangle
        // and would be clipped at the edge. With a side of 9 the outline runs from 1.5 to 7.5.
        painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 1.5, 1.5);
    }, parent);
    shape->setObjectName(QStringLiteral("miniatureSymbol"));
    shape->setAccessibleName(name);
    return shape;
}

namespace {

// The initials of a two-word name on a tinted circle.
QWidget *miniMonogram(const QString &name, int side, const QFont &font, QWidget *parent)
{
    const QString initials = leadingInitials(name, -1);
    auto *circle = new MiniatureShape(QSize(side, side), miniInkMuted().atOpacity(0.10),
                                      [](QPainter &painter, const QRectF &box, const QColor &colour) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(box);
    }, parent);
    // The letters are a child of the circle, so they paint over it and are deleted with it. No
    // layout is involved: the geometry is set by hand to the same square, which works because the
    // circle's size is fixed.
    auto *letters = miniText(initials, font, miniInk(), circle);
    letters->setObjectName(QStringLiteral("miniatureInitials"));
    letters->setAlignment(Qt::AlignCenter);
    letters->setGeometry(0, 0, side, side);
    return circle;
}

} // namespace

// Returns a layout without a parent. The caller has to install it on a widget or add it to another
// layout, which then owns it.
QHBoxLayout *miniRow(int spacing)
{
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return line;
}

namespace {

QVBoxLayout *miniColumn(int spacing)
{
    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(spacing);
    return lines;
}

// Call this before filling the layout: the parts take the host as their parent, so it has to exist
// first. From here on the host owns the layout.
QWidget *miniHost(QLayout *layout, QWidget *parent)
{
    auto *host = new QWidget(parent);
    host->setLayout(layout);
    return host;
}

} // namespace

// A person's mark beside their name and a second line.
QWidget *miniAvatarRow(const QString &name, int spacing, const QString &second, const QFont &secondFont,
                       DynamicColor secondColor, QWidget *parent)
{
    // The parameter `spacing` is the gap between the two lines of text; the gap between the mark
    // and the texts is fixed at 8.
    QHBoxLayout *line = miniRow(8);
    auto *host = miniHost(line, parent);
    line->addWidget(miniMonogram(name, 32, interFont(12, FontWeight::Medium), host), 0, Qt::AlignVCenter);
    QVBoxLayout *texts = miniColumn(spacing);
    texts->addWidget(miniText(name, interFont(14, FontWeight::Semibold), miniInk(), host));
    texts->addWidget(miniText(second, secondFont, std::move(secondColor), host));
    line->addLayout(texts);
    line->addStretch(1);
    return host;
}

QWidget *miniActivityRow(const QString &name, DynamicColor status, QWidget *parent)
{
    QHBoxLayout *line = miniRow(8);
    auto *host = miniHost(line, parent);
    line->addWidget(miniMonogram(name, 23, interFont(9), host), 0, Qt::AlignVCenter);
    line->addWidget(miniText(name, interFont(10, FontWeight::Semibold), miniInk(), host), 0, Qt::AlignVCenter);
    // The stretch sits between the name and the dot, which pushes the dot to the right edge at any
    // host width.
    line->addStretch(1);
    auto *dot = new MiniatureShape(QSize(4, 4), std::move(status), [](QPainter &painter, const QRectF &box,
                                                                       const QColor &colour) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(box);
    }, host);
    dot->setObjectName(QStringLiteral("miniatureDot"));
    line->addWidget(dot, 0, Qt::AlignVCenter);
    return host;
}

QWidget *miniSeasonRow(QWidget *parent)
{
    QHBoxLayout *line = miniRow(10);
    auto *host = miniHost(line, parent);
    // One label with a line break, so both dates stay a single block centred against the title
    // column.
    line->addWidget(miniText(QStringLiteral("18 NOV\n22 NOV"), monoFont(9), miniInkMuted(), host), 0, Qt::AlignVCenter);
    QVBoxLayout *title = miniColumn(4);
    title->addWidget(miniText(QStringLiteral("Winter art week"), interFont(13, FontWeight::Semibold), miniInk(), host));
    title->addWidget(miniText(QStringLiteral("Paris \u00B7 Art"), interFont(10), miniInkMuted(), host));
    line->addLayout(title);
    line->addStretch(1);
    return host;
}

QWidget *miniHairline(QWidget *parent)
{
    auto *line = new MiniatureShape(QSize(1, 1), miniRule(), [](QPainter &painter, const QRectF &box, const QColor &colour) {
        // The widget is 1 high but only the upper half of that is filled, for a line thinner than
        // a whole logical pixel.
        painter.fillRect(QRectF(box.left(), box.top(), box.width(), 0.5), colour);
    }, parent);
    line->setObjectName(QStringLiteral("miniatureRule"));
    // Frees the width that the shape's constructor fixed at 1; with the old maximum in place the
    // expanding policy could not widen the line. The height stays fixed.
    line->setMinimumWidth(0);
    line->setMaximumWidth(QWIDGETSIZE_MAX);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

namespace {

// A width of 0 or less asks for a capsule that stretches with its layout; a positive width stays
// fixed. The shape is first built at least 1 wide, and the stretching case then lifts the limits
// on the width alone.
QWidget *miniCapsule(DynamicColor color, int width, QWidget *parent)
{
    auto *capsule = new MiniatureShape(QSize(std::max(width, 1), 3), std::move(color),
                                       [](QPainter &painter, const QRectF &box, const QColor &colour) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Half the height as radius gives fully round ends: 1.5 for the height of 3.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }, parent);
    if (width <= 0) {
        capsule->setMinimumWidth(0);
        capsule->setMaximumWidth(QWIDGETSIZE_MAX);
        capsule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    return capsule;
}

} // namespace

// A big number on the first text baseline with its label.
QWidget *miniCount(const QString &number, int size, DynamicColor color, const QString &label, QWidget *parent)
{
    QHBoxLayout *line = miniRow(8);
    auto *host = miniHost(line, parent);
    // Baseline alignment stands the small label on the same line as the big figure, whatever the
    // figure's size; centring would leave it floating at mid-height.
    line->addWidget(miniText(number, interFont(size, FontWeight::Black), std::move(color), host), 0, Qt::AlignBaseline);
    line->addWidget(miniText(label, monoFont(8, FontWeight::Bold), miniInkMuted(), host), 0, Qt::AlignBaseline);
    line->addStretch(1);
    return host;
}

QWidget *miniRsvpBar(QWidget *parent)
{
    QHBoxLayout *line = miniRow(3);
    auto *host = miniHost(line, parent);
    // The first capsule takes what the second leaves: in a host 200 wide it gets 200 - 40 - 3 =
    // 157. The proportion therefore follows the width and stands for no real count.
    line->addWidget(miniCapsule(miniPositive().atOpacity(0.65), 0, host), 1);
    line->addWidget(miniCapsule(miniInkMuted().atOpacity(0.18), 40, host));
    return host;
}

QWidget *miniSamplesItem(const QString &title, QWidget *parent)
{
    QHBoxLayout *line = miniRow(6);
    auto *host = miniHost(line, parent);
    line->addWidget(miniText(title, interFont(11, FontWeight::Semibold), miniInk(), host), 0, Qt::AlignVCenter);
    line->addStretch(1);
    QWidget *arrow = miniSymbol(QStringLiteral("arrow.up.right"), 9, miniInkMuted(), host);
    // Replaces the name miniSymbol has just set, so the arrow of an item can be told apart from
    // other miniature symbols.
    arrow->setObjectName(QStringLiteral("miniatureItemSymbol"));
    line->addWidget(arrow, 0, Qt::AlignVCenter);
    return host;
}

// One flag picks the mark, its colour and all three texts, so the two variants cannot mix and
// share a single layout.
QWidget *miniDocumentBlock(bool letter, QWidget *parent)
{
    QHBoxLayout *line = miniRow(12);
    auto *host = miniHost(line, parent);
    // Drawn in hairlines, as an ultra-light symbol: a sealed check for a
    // letter, a page with its folded corner and lines for a call sheet.
    auto *mark = new MiniatureShape(QSize(28, 28), letter ? miniPositive() : miniInkMuted(),
                                    [letter](QPainter &painter, const QRectF &box, const QColor &colour) {
        painter.setPen(QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        if (letter) {
            // In the 28 by 28 box the seal is a circle 22 across around (14, 14), and the tick
            // runs from (9, 14) through (12.5, 17.5) to (19.5, 10).
            const QRectF seal = box.adjusted(3, 3, -3, -3);
            painter.drawEllipse(seal);
            const QPointF c = seal.center();
            painter.drawPolyline(QList<QPointF>{c + QPointF(-5, 0), c + QPointF(-1.5, 3.5), c + QPointF(5.5, -4)});
            return;
        }
        // The page spans x 6 to 22 and y 2.5 to 25.5. Its polygon has five points, since the top
        // right corner is cut from (17, 2.5) to (22, 7.5).
        const QRectF page = box.adjusted(6, 2.5, -6, -2.5);
        const double fold = 5;
        painter.drawPolygon(QList<QPointF>{page.topLeft(), QPointF(page.right() - fold, page.top()),
                                           QPointF(page.right(), page.top() + fold), page.bottomRight(),
                                           page.bottomLeft()});
        // The three text lines fall at y 12.5, 16.5 and 20.5, from x 9.5 to 18.5, all below the
        // cut corner.
        for (int rule = 0; rule < 3; ++rule) {
            const double y = page.top() + 10 + rule * 4;
            painter.drawLine(QPointF(page.left() + 3.5, y), QPointF(page.right() - 3.5, y));
        }
    }, host);
    mark->setObjectName(QStringLiteral("miniatureDocumentSymbol"));
    mark->setAccessibleName(letter ? QStringLiteral("checkmark.seal") : QStringLiteral("doc.text"));
    line->addWidget(mark, 0, Qt::AlignTop);
    QVBoxLayout *texts = miniColumn(5);
    texts->addWidget(miniText(letter ? QStringLiteral("Winter editorial") : QStringLiteral("Portrait story"),
                              interFont(14, FontWeight::Semibold), miniInk(), host));
    texts->addWidget(miniText(letter ? QStringLiteral("VALID \u00B7 20 NOV") : QStringLiteral("CALL 09:00 \u00B7 PARIS"),
                              monoFont(8, FontWeight::Bold), miniInkMuted(), host));
    texts->addWidget(miniText(letter ? QStringLiteral("Ready for the showroom") : QStringLiteral("The next working day"),
                              interFont(10), miniInkMuted(), host));
    line->addLayout(texts);
    line->addStretch(1);
    return host;
}

QWidget *miniClockColumns(const QDateTime &at, QWidget *parent)
{
    QHBoxLayout *line = miniRow(12);
    auto *host = miniHost(line, parent);
    // At most three columns, fewer when the zone list is shorter; an empty list leaves an empty
    // host.
    const qsizetype kept = std::min<qsizetype>(3, qsizetype(defaultClockZones.size()));
    for (qsizetype index = 0; index < kept; ++index) {
        const QString zone = QString::fromLatin1(defaultClockZones[size_t(index)]);
        QVBoxLayout *clock = miniColumn(7);
        clock->setAlignment(Qt::AlignHCenter);
        auto *dial = new OverviewClockDial(OverviewClockLocation{zone}, at, false, host);
        dial->setFixedSize(46, 46);
        clock->addWidget(dial, 0, Qt::AlignHCenter);
        QLabel *city = miniText(clockCityName(zone).toUpper(), monoFont(7, FontWeight::Bold), miniInk(), host);
        clock->addWidget(city, 0, Qt::AlignHCenter);
        // Equal stretch factors share the row's width evenly among the clocks as long as each city
        // name fits its part.
        line->addLayout(clock, 1);
    }
    return host;
}

} // namespace orvo::overview_miniature
