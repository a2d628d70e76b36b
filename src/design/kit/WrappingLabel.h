#pragma once

#include "design/theme/Palette.h"

#include <QLabel>

class QTextLayout;

namespace orvo {

// A plain label whose text is data and wraps: at word boundaries, and a run
// too long for one line (a pasted link, a name without spaces) breaks
// wherever it must, so the label never asks for more than its column.
// Right-to-left text starts at the label's leading edge, as Latin text does.
// Given a most of lines, a longer text is cut after them with "…", and its
// tooltip (unless it has one of its own) shows the whole of it.
class WrappingLabel final : public QLabel
{
    Q_OBJECT

public:
    WrappingLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                  const QString &objectName = {});

    // At most `lines` lines (0: no limit), the last cut with "…".
    void setMaximumLines(int lines);
    // The font the text is drawn in: the label's, without its tracking when
    // the text has letters that join (Arabic), which spacing would part,
    // whatever text it was given since it was made.
    QFont drawnFont() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in `width`; answers the height its lines take.
    qreal layOut(QTextLayout &layout, qreal width) const;

    int m_maximumLines = 0;
};

} // namespace orvo
