#pragma once

#include "design/theme/Palette.h"

#include <QLabel>

namespace orvo {

// The room a one-line text needs in `font`: its advance rounded up, with a
// point to spare, so a text given that much is never cut.
int wholeAdvance(const QFont &font, const QString &text);

// A one-line plain label that asks for its whole text's width but can be
// given less (down to nothing), then shows as much of its text as fits,
// shortened with "…" at the end or in the middle as `mode` says. The font's
// tracking is kept for every text but one whose letters join (Arabic).
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    ElidedLabel(const QString &text, const QFont &font, DynamicColor color, Qt::TextElideMode mode, QWidget *parent,
                const QString &objectName = {});

    const QString &fullText() const noexcept { return m_full; }
    // Another whole text, shortened to the width the label has now.
    void setFullText(const QString &text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void elide();
    void keepLettersJoined(const QString &text);

    QString m_full;
    Qt::TextElideMode m_mode;
    qreal m_tracking = 0;
};

} // namespace orvo
