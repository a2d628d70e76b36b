/*
 * Supplies the small painted widgets and the text, font and portrait rules of the discovery views.
 * Text is measured and drawn with the font from discoveryDrawnFont(), which depends on the text
 * itself, so size hints, ellipsis and painting agree. Colours stay dynamic and are resolved at
 * paint time, or through followThemeColors() for widgets that draw from a palette. cardChipRow()
 * only computes texts, fonts and widths; drawing them is left to its caller.
 */
#include "discovery/views/DiscoveryViewParts.h"

#include "design/icons/OrvoSymbols.h"
#include "design/sheet/PortraitViews.h"
#include "design/theme/Fonts.h"
#include "design/theme/Drawing.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QToolButton>

#include <cmath>

namespace orvo {

DiscoveryLabel::DiscoveryLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(std::move(color))
{
    setFont(font);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

void DiscoveryLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void DiscoveryLabel::setColor(DynamicColor color)
{
    m_color = std::move(color);
    update();
}

void DiscoveryLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QFont DiscoveryLabel::drawnFont() const
{
    return discoveryDrawnFont(font(), m_text);
}

QSize DiscoveryLabel::sizeHint() const
{
    const QFontMetricsF metrics(drawnFont());
    // Rounds up and adds one pixel, so 41.2 becomes 43. Without the spare room, rounding could
    // make elidedText() cut a text that was given its full hint.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height())));
}

// Just the room for an ellipsis. RowLine takes this as the least width it reserves for a text.
QSize DiscoveryLabel::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(QStringLiteral("…")))) + 1, int(std::ceil(metrics.height())));
}

void DiscoveryLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont drawn = drawnFont();
    painter.setFont(drawn);
    painter.setPen(m_color.current());
    const QString shown = QFontMetricsF(drawn).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), int(m_alignment) | Qt::TextSingleLine, shown);
}

DiscoverySymbolMark::DiscoverySymbolMark(const QString &symbol, int symbolSize, qreal padding, DynamicColor ink,
                                         DynamicColor fill, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_symbolSize(symbolSize), m_padding(padding), m_ink(std::move(ink)),
      m_fill(std::move(fill))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

QSize DiscoverySymbolMark::sizeHint() const
{
    // A symbol of 10 with padding 4 gives a side of 10 + 2 * 4 = 18.
    const int side = int(std::ceil(m_symbolSize + 2 * m_padding));
    return QSize(side, side);
}

void DiscoverySymbolMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill.current());
    painter.drawEllipse(QRectF(rect()));
    // Rendered for the device pixel ratio, so the symbol stays sharp on scaled screens.
    const QPixmap symbol =
        tintedPixmap(symbolIcon(m_symbol), QSize(m_symbolSize, m_symbolSize), m_ink.current(), devicePixelRatioF());
    const QPointF origin((width() - m_symbolSize) / 2.0, (height() - m_symbolSize) / 2.0);
    painter.drawPixmap(origin, symbol);
}

QString discoveryChipText(const QString &value)
{
    // For example "lead_singer" becomes "LEAD SINGER".
    QString text = value;
    text.replace(u'_', u' ');
    return text.toUpper();
}

std::optional<QUrl> usablePortraitUrl(const std::optional<QString> &avatarUrl)
{
    if (!avatarUrl || avatarUrl->isEmpty())
        return std::nullopt;
    // Strict mode rejects a malformed address instead of repairing it. Plain http and an address
    // without a host are turned down as well.
    const QUrl url(*avatarUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString cardInitials(const QString &displayName)
{
    // By whole characters: a name's emoji or accented letter is never halved.
    return portraitPreviewInitials(displayName);
}

QFont discoveryDrawnFont(QFont font, const QString &text)
{
    // A font without absolute spacing is returned unchanged. Otherwise the spacing is reset to 0
    // first and given to withTracking() together with the text, so it is not applied on top of the
    // old value.
    if (font.letterSpacingType() != QFont::AbsoluteSpacing || font.letterSpacing() == 0)
        return font;
    const qreal tracking = font.letterSpacing();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return withTracking(std::move(font), tracking, text);
}

std::optional<QString> shownArtistName(const std::optional<QString> &artistName, const QString &displayName)
{
    // The comparison is exact: an artist name that differs from the display name only in letter
    // case is still shown.
    if (!artistName || artistName->isEmpty() || *artistName == displayName)
        return std::nullopt;
    return artistName;
}

QAbstractButton *discoverySymbolButton(const QString &symbol, int size, DynamicColor ink, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(tintedSymbolIcon(symbol, std::move(ink)));
    button->setIconSize(QSize(size, size));
    return button;
}

void followThemeColors(QWidget *widget, QList<std::pair<QPalette::ColorRole, DynamicColor>> roles)
{
    auto apply = [widget, roles] {
        // Starts from the widget's current palette, so roles outside the list keep their colours.
        QPalette colors = widget->palette();
        for (const auto &[role, color] : roles)
            colors.setColor(role, color.current());
        widget->setPalette(colors);
    };
    apply();
    // With the widget as context, the connection ends when the widget is destroyed, and the
    // captured pointer is not used after that.
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, widget, apply);
}

QList<CardRowPart> cardChipRow(const QString &city, QStringList chips, const QFont &cityFont, const QFont &chipFont,
                               qreal width)
{
    // Chips that would leave the city less than a few letters go, the last
    // first; what is still too wide is cut with "…".
    const QFont cityDrawn = discoveryDrawnFont(cityFont, city);
    const bool hasCity = !city.isEmpty();
    const qreal least = hasCity ? QFontMetricsF(cityDrawn).horizontalAdvance(QStringLiteral("WWW\u2026")) : 0;
    const auto chipsWidth = [&] {
        // Each chip counts 10 of padding and a gap of 5. Without a city there is one gap fewer
        // than chips, hence the -5: chip texts of 30 and 40 need 100 beside a city but 95 alone.
        qreal sum = hasCity ? 0 : -5;
        for (const QString &chip : std::as_const(chips))
            sum += QFontMetricsF(discoveryDrawnFont(chipFont, chip)).horizontalAdvance(chip) + 10 + 5;
        return sum;
    };
    // Beside a city all chips may go; without one the first stays. With a city minimum of 40,
    // those two chips and a width of 120, 140 is too wide, so the second goes and 85 fits.
    while (chips.size() > (hasCity ? 0 : 1) && least + chipsWidth() > width)
        chips.removeLast();
    QList<CardRowPart> row;
    qreal used = 0;
    const qreal chipRoom = width - (hasCity ? least + 5 : 0);
    for (const QString &chip : std::as_const(chips)) {
        const QFont drawn = discoveryDrawnFont(chipFont, chip);
        // Beside a city the loop above has already made the chips fit, so only a lone chip in a
        // row without a city can be cut here.
        const QString shown = QFontMetricsF(drawn).elidedText(chip, Qt::ElideRight, std::max<qreal>(0, chipRoom - 10));
        row.append({shown, drawn, QFontMetricsF(drawn).horizontalAdvance(shown) + 10, true});
        used += row.last().width + 5;
    }
    if (hasCity) {
        // The city comes last in the computation because it gets what the chips leave, 120 - 45 =
        // 75 in that example, yet it stands first in the row.
        const QString shown = QFontMetricsF(cityDrawn).elidedText(city, Qt::ElideRight, width - used);
        row.prepend({shown, cityDrawn, QFontMetricsF(cityDrawn).horizontalAdvance(shown), false});
    }
    return row;
}

} // namespace orvo
