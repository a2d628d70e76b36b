#pragma once

#include "design/theme/Palette.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace orvo {

// A text in a filled capsule, in palette colours resolved at paint time: the
// chips, badges and indicators of rows, cards and records. It asks for its
// whole text, and given less (a long name in a narrow record) it cuts the
// text with "…" rather than widen what holds it.
class CapsuleBadge : public QWidget
{
    Q_OBJECT

public:
    CapsuleBadge(const QString &text, const QFont &font, DynamicColor ink, DynamicColor fill, QSizeF padding,
                 QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColors(DynamicColor ink, DynamicColor fill);
    DynamicColor ink() const { return m_ink; }
    DynamicColor fill() const { return m_fill; }
    // A rounded rectangle of this radius instead of the capsule (negative).
    void setCornerRadius(qreal radius);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    DynamicColor m_ink;
    DynamicColor m_fill;
    QSizeF m_padding;
    qreal m_radius = -1;
};

} // namespace orvo
