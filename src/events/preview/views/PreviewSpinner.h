#pragma once

#include <QWidget>

class QVariantAnimation;

namespace orvo {

// The small progress indicator of the preview views: a turning arc in the
// secondary text colour, turning only while shown.
class PreviewSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewSpinner(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_turn;
    qreal m_angle = 0;
};

} // namespace orvo
