#include "design/kit/ElidedLabel.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QFontMetricsF>

#include <cmath>

namespace orvo {

int wholeAdvance(const QFont &font, const QString &text)
{
    // Rounded up, and a point to spare: an advance rounded down left the
    // whole text a fraction short of its own room, and cut it.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
}

ElidedLabel::ElidedLabel(const QString &text, const QFont &font, DynamicColor color, Qt::TextElideMode mode,
                         QWidget *parent, const QString &objectName)
    : QLabel(parent)
    , m_full(text)
    , m_mode(mode)
    , m_tracking(font.letterSpacingType() == QFont::AbsoluteSpacing ? font.letterSpacing() : 0)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    keepLettersJoined(text);
    if (!objectName.isEmpty())
        setObjectName(objectName);
    setThemedLabelColor(this, std::move(color));
    setText(text);
}

QSize ElidedLabel::sizeHint() const
{
    // The whole text's, whatever part of it shows now.
    const QMargins margins = contentsMargins();
    return {wholeAdvance(font(), m_full) + margins.left() + margins.right() + 2 * margin(), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text == m_full)
        return;
    m_full = text;
    keepLettersJoined(text);
    updateGeometry();
    elide();
}

void ElidedLabel::keepLettersJoined(const QString &text)
{
    // Letters that join (Arabic) drop the tracking, which would part them.
    if (m_tracking == 0)
        return;
    QFont plain = font();
    plain.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    setFont(withTracking(plain, m_tracking, text));
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // Not shown yet, its width is not the one it will have: the whole text,
    // cut once it shows in its room.
    if (!isVisible()) {
        if (text() != m_full)
            setText(m_full);
        return;
    }
    const QString shown = fontMetrics().elidedText(m_full, m_mode, contentsRect().width());
    if (shown != text())
        setText(shown);
}

} // namespace orvo
