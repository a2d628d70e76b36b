#pragma once

#include "design/theme/Palette.h"

#include <QLabel>

namespace orvo {

// A one-line plain label that asks for its whole text's width but takes less
// when its layout has less, showing as much of its text as fits, ending
// with "…" when cut.
class OverviewElidedLabel : public QLabel
{
    Q_OBJECT

public:
    OverviewElidedLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                        const QString &objectName);

    const QString &fullText() const noexcept { return m_full; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_full;
};

} // namespace orvo
