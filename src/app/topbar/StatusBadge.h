#pragma once

#include "appstate/ConnectionMonitor.h"
#include "design/theme/Palette.h"

#include <QString>
#include <QWidget>

namespace orvo {

// The small badge of the realtime connection state: a dot and the state's
// label in its colour, on a tinted, outlined plate.
class StatusBadge : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        QString label;
        palette::Name color;
        bool pulses = false;
    };
    static Style style(ConnectionStatus status);

    explicit StatusBadge(ConnectionStatus status, qreal pulseOpacity = 1.0, QWidget *parent = nullptr);
    ~StatusBadge() override;

    ConnectionStatus status() const noexcept { return m_status; }
    void setStatus(ConnectionStatus status);
    qreal pulseOpacity() const noexcept { return m_pulseOpacity; }
    // The dot's opacity: pulseOpacity while the status pulses, else 1.
    qreal dotOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionStatus m_status;
    qreal m_pulseOpacity;
};

} // namespace orvo
