#include "samples/views/requests/SamplesReviewParts.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/areas/SamplesRowPainting.h"

#include <QFontMetricsF>
#include <QPainter>

namespace orvo::samples_review {

std::optional<SamplesStockUnit> lineUnit(const SamplesRequestLine &line, const std::optional<SamplesShare> &share,
                                         const std::optional<QList<SamplesStockUnit>> &stock)
{
    if (!stock)
        return std::nullopt;
    std::optional<QUuid> candidate;
    bool named = false;
    if (share) {
        for (const SamplesShareLook &look : share->looks) {
            for (const SamplesShareItem &item : look.items) {
                if (item.pieceName == line.requestedPieceName && item.brandName == line.requestedBrandName
                    && item.size == line.requestedSize) {
                    candidate = item.unitId;
                    named = true;
                    break;
                }
            }
            if (named)
                break;
        }
    }
    if (candidate) {
        for (const SamplesStockUnit &unit : *stock) {
            if (unit.unitId == *candidate)
                return unit;
        }
    }
    if (!line.requestedPieceName || !line.requestedBrandName)
        return std::nullopt;
    for (const SamplesStockUnit &unit : *stock) {
        if (unit.pieceName == *line.requestedPieceName && unit.brandName == *line.requestedBrandName
            && unit.size == line.requestedSize)
            return unit;
    }
    return std::nullopt;
}

QString lookLine(const SamplesShareItem &item)
{
    return item.brandName.value_or(QStringLiteral("Brand")) + QStringLiteral(" · ")
        + item.pieceName.value_or(QStringLiteral("Piece")) + QStringLiteral(" · ")
        + item.size.value_or(QStringLiteral("No size"));
}

QString evidenceText(const SamplesShareEvidence &evidence)
{
    const QString kind = evidence.kind == QLatin1String("orvo_lor") ? QStringLiteral("Letter of Responsibility")
                                                                    : samplesStatusLabel(evidence.kind);
    return kind + QStringLiteral(" · ") + samplesStatusLabel(evidence.trust.value_or(QString()));
}

PictureWell::PictureWell(int width, int height, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pictureWell"));
    setFixedSize(width, height);
}

void PictureWell::setPicture(const QImage &picture, const QString &message)
{
    m_picture = picture;
    m_message = picture.isNull() ? message : QString();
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
    : QWidget(parent)
    , m_text(text)
    , m_attention(attention)
{
    setObjectName(QStringLiteral("statusPill"));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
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
    samples_painting::paintPill(painter, QPointF(0, 0), m_text, m_attention);
}

} // namespace orvo::samples_review
