#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace orvo {

class DiscoveryState;
class NewestMemberCard;
class TovelImageCache;

// The newest members as a grid of portrait cards under a title and a hint,
// with a banner after a failed load, a progress indicator while the first
// load runs and a message when there is nothing to show. Each time it comes
// on screen it loads the six newest members.
class DiscoveryGalleryView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kMinimumColumn = 210;
    static constexpr qreal kMaximumColumn = 290;
    static constexpr qreal kSpacing = 16;

    enum class Body { grid, loading, nothing, empty };

    DiscoveryGalleryView(DiscoveryState &state, TovelImageCache *images, QWidget *parent = nullptr);
    ~DiscoveryGalleryView() override;

    // Adaptive columns: as many of 210–290 points, 16 apart, as fit; at least one.
    static int columnCount(qreal width);
    static qreal columnWidth(qreal width);

    Body body() const noexcept { return m_body; }
    // The banner's message, empty without a banner.
    QString bannerText() const;
    QList<NewestMemberCard *> cards() const;
    QWidget *grid() const noexcept { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    QPointer<DiscoveryState> m_state;
    QPointer<TovelImageCache> m_images;
    QScrollArea *m_scroll;
    QWidget *m_banner;
    QWidget *m_bannerText;
    QWidget *m_grid;
    QWidget *m_loading;
    QWidget *m_empty;
    Body m_body = Body::empty;
};

} // namespace orvo
