#pragma once

#include "design/theme/Appearance.h"

#include <QAbstractButton>

class QPainter;

namespace orvo {

// An on/off setting of a record form: a full-width row 40 high on surfaceInset
// with the label on the left and a 34 by 20 switch on the right. The whole row
// is the hit area; a click (or Space) flips the checked value.
class OrvoRecordToggle : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OrvoRecordToggle(const QString &label = {}, QWidget *parent = nullptr);

    // Where the switch sits inside the row.
    QRectF switchRect() const;
    // Paints the switch into rect (34 by 20) for an appearance.
    static void paintSwitch(QPainter &painter, const QRectF &rect, bool on, Appearance appearance);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintRow(QPainter &painter) const;
};

} // namespace orvo
