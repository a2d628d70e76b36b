#pragma once

#include <QWidget>

namespace orvo {

class OrvoNetworkWordmark;

// The brand chip at the toolbar's title position: the network wordmark
// "Orvo" (live or dormant) on a dark capsule, 32 points high.
class TopBarWordmarkChip : public QWidget
{
    Q_OBJECT

public:
    explicit TopBarWordmarkChip(bool isLive, QWidget *parent = nullptr);
    ~TopBarWordmarkChip() override;

    bool isLive() const noexcept { return m_live; }
    OrvoNetworkWordmark *wordmark() const { return m_wordmark; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_live;
    OrvoNetworkWordmark *m_wordmark;
};

} // namespace orvo
