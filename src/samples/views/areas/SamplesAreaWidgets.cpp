#include "samples/views/areas/SamplesAreaWidgets.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "samples/views/areas/SamplesAreaParts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvo::samples_area {

QString bracketed(const QString &title)
{
    return QStringLiteral("[ ") + title.toUpper() + QStringLiteral(" ]");
}

QWidget *fact(const QString &title, const QString &value, QWidget *parent, const QString &name)
{
    auto *box = new QWidget(parent);
    if (!name.isEmpty())
        box->setObjectName(name);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The caption is a word of the console's, kept whole; the value wraps.
    column->addWidget(themedLabel(title.toUpper(), withTracking(monoFont(9), 0.8),
                                  palette::entry(palette::Name::textSecondary), box));
    column->addWidget(label(value, interFont(13), palette::Name::textPrimary, box, QStringLiteral("factValue")));
    column->addStretch(1);
    return box;
}

PictureWell::PictureWell(int width, int height, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pictureWell"));
    setFixedSize(width, height);
}

void PictureWell::setPicture(const QImage &picture, const QString &message)
{
    const QString shown = picture.isNull() ? message : QString();
    if (picture.cacheKey() == m_picture.cacheKey() && shown == m_message)
        return;
    m_picture = picture;
    m_message = shown;
    setAccessibleDescription(m_message);
    update();
}

void PictureWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    samples_painting::paintPlate(painter, QRectF(rect()), m_picture, 8);
    // Small wells say nothing; from 100 points what is missing is named.
    if (m_picture.isNull() && height() >= 100)
        samples_painting::drawText(painter, QRectF(rect()).adjusted(12, 12, -12, -12), interFont(12),
                                   palette::textSecondary(), m_message, Qt::AlignCenter);
}

StatusPill::StatusPill(const QString &text, bool attention, QWidget *parent)
    : StatusPill(text, attention ? samples_painting::PillTone::attention : samples_painting::PillTone::neutral, parent)
{
}

StatusPill::StatusPill(const QString &text, samples_painting::PillTone tone, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_tone(tone)
{
    setObjectName(QStringLiteral("statusPill"));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusPill::setLabel(const QString &text, samples_painting::PillTone tone)
{
    if (text == m_text && tone == m_tone)
        return;
    if (text != m_text) {
        m_text = text;
        setAccessibleName(text);
        updateGeometry();
    }
    m_tone = tone;
    update();
}

QSize StatusPill::sizeHint() const
{
    // The capsule samples_painting::paintPill draws.
    const QFontMetricsF metrics(monoFont(9));
    return QSizeF(metrics.horizontalAdvance(m_text) + 17, metrics.height() + 9).toSize();
}

void StatusPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    samples_painting::paintPill(painter, QPointF(0, 0), m_text, m_tone);
}

} // namespace orvo::samples_area
