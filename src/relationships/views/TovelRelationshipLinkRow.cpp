/*
 * Draws a whole clickable row by hand: mark, title, subtitle and trailing glyph, with the portrait
 * as the one child widget. The constructor fixes the content, and paintEvent() lays it out from
 * the current size each time. Hover is kept in m_hovered by the enter and leave handlers, focus is
 * asked of Qt, and titleUnderlined() and glyphIsPrimary() turn both into what is painted.
 * sizeHint() and paintEvent() measure the text with the same fonts and gaps, so a change to one
 * needs the same change in the other.
 */
#include "relationships/views/TovelRelationshipLinkRow.h"

#include "design/kit/ActionText.h"
#include "design/icons/OrvoSymbols.h"
#include "design/plate/AvatarView.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace orvo {

namespace {

constexpr int kLinkRowSpacing = 12;
constexpr int kLinkRowPadding = 10;
constexpr int kLinkRowGlyph = 10;

// Shared by the size hint and the painting, so the height reserved for the subtitle matches the
// font it is drawn in.
QFont linkRowSubtitleFont(TovelRelationshipLinkRow::Presentation presentation)
{
    return presentation == TovelRelationshipLinkRow::Presentation::storyConsideration ? monoFont(9) : interFont(10);
}

} // namespace

TovelRelationshipLinkRow::TovelRelationshipLinkRow(QString title, QString subtitle, QString symbol,
                                                   std::optional<EditorialIdentity> person, Presentation presentation,
                                                   QWidget *parent)
    : QAbstractButton(parent)
    , m_subtitle(std::move(subtitle))
    , m_symbol(std::move(symbol))
    , m_presentation(presentation)
{
    // The title is data: shown as typed, no shortcut.
    setText(plainActionText(title));
    // The painting uses this raw title; text() holds the form prepared for a button label.
    m_title = title;
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    // The underlined title alone is too faint a sign of the keyboard's focus.
    attachFocusRing(this, FocusRingShape{6, 2});
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (person) {
        m_portrait = new AvatarView(std::nullopt, title, 30, this);
        m_portrait->setIdentity(person->id());
        // Lets clicks and hover over the portrait reach the row beneath it.
        m_portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// The text starts after this width plus the spacing: 30 + 12 = 42. A width of 0 adds no spacing
// either, so the text then starts at the left edge.
int TovelRelationshipLinkRow::markWidth() const
{
    if (m_portrait)
        return 30;
    return m_presentation == Presentation::relationship ? 30 : 0;
}

bool TovelRelationshipLinkRow::titleUnderlined() const
{
    return m_presentation == Presentation::relationship && (hasFocus() || m_hovered);
}

bool TovelRelationshipLinkRow::glyphIsPrimary() const
{
    return m_presentation == Presentation::storyConsideration && hasFocus();
}

QSize TovelRelationshipLinkRow::sizeHint() const
{
    const int titleHeight = QFontMetrics(interFont(13, FontWeight::Semibold)).height();
    const int subtitleHeight = m_subtitle.isEmpty() ? 0 : 4 + QFontMetrics(linkRowSubtitleFont(m_presentation)).height();
    // The tile is 30 wide but 34 high, hence a different number from markWidth(). With a title 16
    // high and a subtitle 12 high the text needs 16 + 4 + 12 = 32: a tile row becomes 34 + 20 = 54
    // high, a portrait row 32 + 20 = 52.
    const int mark = m_portrait ? 30 : (m_presentation == Presentation::relationship ? 34 : 0);
    return {240, std::max(mark, titleHeight + subtitleHeight) + 2 * kLinkRowPadding};
}

QSize TovelRelationshipLinkRow::minimumSizeHint() const
{
    // Only the width may shrink, where the texts are cut with an ellipsis; the height stays that
    // of the size hint.
    return {120, sizeHint().height()};
}

void TovelRelationshipLinkRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // No layout manages the portrait, so it is centred by hand at each resize: in a row 54 high it
    // sits at y = 12.
    if (m_portrait)
        m_portrait->setGeometry(0, (height() - 30) / 2, 30, 30);
}

void TovelRelationshipLinkRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TovelRelationshipLinkRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TovelRelationshipLinkRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    int x = 0;
    if (!m_portrait && m_presentation == Presentation::relationship) {
        const QRectF tile(0, (height() - 34) / 2.0, 30, 34);
        QPainterPath path;
        path.addRoundedRect(tile, 4, 4);
        painter.fillPath(path, palette::surfaceRaised());
        const QIcon icon = tintedSymbolIcon(m_symbol, palette::entry(palette::Name::textSecondary));
        // The insets leave a 16 by 16 square for the icon inside the 30 by 34 tile.
        icon.paint(&painter, tile.toRect().adjusted(7, 9, -7, -9));
    }
    if (const int mark = markWidth())
        x = mark + kLinkRowSpacing;

    const int glyphWidth = kLinkRowGlyph + 4;
    // At a width of 240 with a mark, x is 42 and the glyph column 14, which leaves 240 - 42 - 14 -
    // 12 = 172 for the text.
    const QRect text(x, kLinkRowPadding, width() - x - glyphWidth - kLinkRowSpacing, height() - 2 * kLinkRowPadding);
    QFont titleFont = interFont(13, FontWeight::Semibold);
    titleFont.setUnderline(titleUnderlined());
    const QFont subtitleFont = linkRowSubtitleFont(m_presentation);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int block = titleHeight + (m_subtitle.isEmpty() ? 0 : 4 + QFontMetrics(subtitleFont).height());
    // Title and subtitle are centred as one block, so a row without a subtitle has its title in
    // the middle.
    const int top = text.top() + (text.height() - block) / 2;
    painter.setFont(titleFont);
    painter.setPen(palette::textPrimary());
    painter.drawText(QRect(text.left(), top, text.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont).elidedText(m_title, Qt::ElideRight, text.width()));
    if (!m_subtitle.isEmpty()) {
        painter.setFont(subtitleFont);
        painter.setPen(palette::textSecondary());
        painter.drawText(QRect(text.left(), top + titleHeight + 4, text.width(), QFontMetrics(subtitleFont).height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(subtitleFont).elidedText(m_subtitle, Qt::ElideRight, text.width()));
    }
    const QString glyph = m_presentation == Presentation::relationship ? QStringLiteral("\u203A") : QStringLiteral("\u2197");
    painter.setFont(interFont(kLinkRowGlyph + 2));
    painter.setPen(glyphIsPrimary() ? palette::textPrimary() : palette::textSecondary());
    painter.drawText(QRect(width() - glyphWidth, 0, glyphWidth, height()), Qt::AlignCenter, glyph);
}

} // namespace orvo
