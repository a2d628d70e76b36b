#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace orvo {

class SamplesState;

// "Updates delayed" with a reconnect button, in an area's heading while the
// desk's live updates are interrupted.
class SamplesUpdateStatus : public QWidget
{
    Q_OBJECT

public:
    explicit SamplesUpdateStatus(SamplesState &desk, QWidget *parent = nullptr);
    QAbstractButton *reconnectButton() const { return m_reconnect; }

private:
    void sync();

    QPointer<SamplesState> m_desk;
    QAbstractButton *m_reconnect;
};

} // namespace orvo
