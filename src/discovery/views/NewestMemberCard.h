#pragma once

#include "directory/records/MemberRecords.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QAbstractButton;
class QStackedWidget;

namespace orvo {

class CardHoverSheen;
class DiscoveryLabel;
class DiscoveryState;
class TovelImageCache;

// The portrait of a newest-member card (4 : 5): the photo or initials on a
// gradient, darkened towards the bottom, the name block over it and the
// joined badge and open-to-requests mark along the top. Activating it (click,
// Space or Return) selects the member.
class NewestMemberPortrait : public QWidget
{
    Q_OBJECT

public:
    NewestMemberPortrait(const DiscoveryMember &member, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const noexcept { return m_image; }
    // The radius of the card's corners, clipped at the top.
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void paintPlaceholder(QPainter &painter, const QRectF &area) const;
    void paintNameBlock(QPainter &painter, const QRectF &area) const;
    void paintTopRow(QPainter &painter, const QRectF &area);

    const DiscoveryMember &m_member;
    QImage m_image;
    qreal m_cornerRadius = 11;
    QRectF m_markRect;
};

// One card of the newest-members gallery: the portrait and, below it, the
// state of a connection request or the button that sends one. Hovering
// brightens the border and runs one sheen pass.
class NewestMemberCard : public QWidget
{
    Q_OBJECT

public:
    NewestMemberCard(DiscoveryMember member, DiscoveryState &state, TovelImageCache *images, QWidget *parent = nullptr);
    ~NewestMemberCard() override;

    enum class Strip { requested, cooldown, sending, button };

    const DiscoveryMember &member() const noexcept { return m_member; }
    Strip strip() const noexcept { return m_strip; }
    // The strip a record and store give, first match wins.
    static Strip stripFor(const DiscoveryMember &member, const DiscoveryState &state);
    bool isHovered() const noexcept { return m_hovered; }
    NewestMemberPortrait *portrait() const noexcept { return m_portrait; }
    CardHoverSheen *sheen() const noexcept { return m_sheen; }
    QAbstractButton *requestButton() const noexcept { return m_request; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncStrip();
    void setHovered(bool hovered);

    DiscoveryMember m_member;
    QPointer<DiscoveryState> m_state;
    NewestMemberPortrait *m_portrait;
    CardHoverSheen *m_sheen;
    QStackedWidget *m_strips;
    QWidget *m_requestedPage = nullptr;
    QWidget *m_cooldownPage = nullptr;
    QWidget *m_sendingPage = nullptr;
    QAbstractButton *m_request = nullptr;
    Strip m_strip = Strip::button;
    bool m_hovered = false;
};

} // namespace orvo
