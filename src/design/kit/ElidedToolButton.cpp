#include "design/kit/ElidedToolButton.h"

#include "design/kit/ActionText.h"
#include "design/kit/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>

namespace orvo {

ElidedToolButton::ElidedToolButton(QWidget *parent)
    : QToolButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedToolButton::setFullText(const QString &text)
{
    if (text == m_full && !QToolButton::text().isEmpty())
        return;
    m_full = text;
    setAccessibleName(text);
    updateGeometry();
    elide();
}

void ElidedToolButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_chrome = -1;
        updateGeometry();
        elide();
    }
}

int ElidedToolButton::chrome() const
{
    // An icon beside the caption takes its room too (set after the first
    // measure, it measures again).
    const qint64 iconKey = icon().isNull() ? 0 : icon().cacheKey();
    if (m_chrome >= 0 && m_chromeIcon == iconKey)
        return m_chrome;
    m_chromeIcon = iconKey;
    QToolButton probe;
    probe.setStyle(style());
    probe.setFont(font());
    probe.setAutoRaise(autoRaise());
    probe.setToolButtonStyle(toolButtonStyle());
    if (iconKey) {
        probe.setIcon(icon());
        probe.setIconSize(iconSize());
    }
    probe.setText(QStringLiteral("x"));
    probe.ensurePolished();
    m_chrome = std::max(0, probe.sizeHint().width() - probe.fontMetrics().horizontalAdvance(QStringLiteral("x")));
    return m_chrome;
}

QSize ElidedToolButton::sizeHint() const
{
    return {chrome() + wholeAdvance(font(), m_full), QToolButton::sizeHint().height()};
}

QSize ElidedToolButton::minimumSizeHint() const
{
    return {chrome() + fontMetrics().horizontalAdvance(QChar(0x2026)), QToolButton::minimumSizeHint().height()};
}

void ElidedToolButton::resizeEvent(QResizeEvent *event)
{
    QToolButton::resizeEvent(event);
    elide();
}

void ElidedToolButton::showEvent(QShowEvent *event)
{
    QToolButton::showEvent(event);
    elide();
}

void ElidedToolButton::elide()
{
    // Not laid out yet: the whole caption, cut once the button has its room.
    if (!isVisible()) {
        if (text() != plainActionText(m_full))
            setText(plainActionText(m_full));
        return;
    }
    const QString shown = plainActionText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width() - chrome())));
    if (shown != text())
        setText(shown);
}

} // namespace orvo
