#pragma once

#include "design/theme/Palette.h"

#include <QLabel>

namespace orvo {

// A plain-text label limited to one line: a text wider than the label ends
// with "…" (the whole text stays its accessible name).
class OverviewOneLineLabel : public QLabel
{
    Q_OBJECT

public:
    OverviewOneLineLabel(const QString &text, QWidget *parent);

    const QString &fullText() const noexcept { return m_text; }
    void setFullText(const QString &text);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_text;
};

// A one-line label in the font and palette colour, named for tests.
OverviewOneLineLabel *overviewLineLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                                        const QString &objectName);

} // namespace orvo
