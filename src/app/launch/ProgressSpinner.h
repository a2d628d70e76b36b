#pragma once

#include <QWidget>

class QTimer;

namespace orvo {

// The small indeterminate progress indicator: an open arc in the secondary
// foreground that turns while it is shown.
class ProgressSpinner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSide = 16;

    explicit ProgressSpinner(QWidget *parent = nullptr);
    ~ProgressSpinner() override;

    bool isSpinning() const;

    QSize sizeHint() const override { return QSize(kSide, kSide); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_frames;
    int m_angle = 0;
};

} // namespace orvo
