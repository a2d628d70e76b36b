#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvo {

class DiscoveryGalleryView;
class DiscoveryState;
class TovelImageCache;

// The right-hand column of Discovery: the newest-members gallery while no
// member is selected, else the selected member's page.
class DiscoveryDetailColumn : public QWidget
{
    Q_OBJECT

public:
    DiscoveryDetailColumn(DiscoveryState &state, TovelImageCache *images, QWidget *parent = nullptr);

    // Makes the selected member's page; without it a placeholder stands there.
    void setMemberPage(std::function<QWidget *(const QString &memberId, QWidget *parent)> make);

    // The gallery while it shows, else null.
    DiscoveryGalleryView *gallery() const { return m_gallery; }
    // The member whose page shows, if any.
    std::optional<QString> shownMemberId() const { return m_shownMember; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    QPointer<DiscoveryState> m_state;
    QPointer<TovelImageCache> m_images;
    QWidget *m_content = nullptr;
    DiscoveryGalleryView *m_gallery = nullptr;
    std::optional<QString> m_shownMember;
    std::function<QWidget *(const QString &, QWidget *)> m_memberPage;
};

} // namespace orvo
