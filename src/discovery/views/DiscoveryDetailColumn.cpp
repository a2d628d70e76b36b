/*
 * Fills the detail column with one widget at a time: the selected member's page, or the gallery
 * when nobody is selected. The store's changed() leads to sync(), which rebuilds only when the
 * selection differs from the one on show, so loading flags and new results leave an open page
 * alone. Setting a page factory forces a rebuild if a member is already shown.
 */
#include "discovery/views/DiscoveryDetailColumn.h"

#include "design/images/TovelImageCache.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "discovery/DiscoveryState.h"
#include "discovery/views/DiscoveryGalleryView.h"
#include "discovery/views/DiscoveryViewParts.h"

#include <QPainter>
#include <QVBoxLayout>

namespace orvo {

namespace detail_column_detail {

// Stands where the member page goes: the member's name and id.
QWidget *memberPagePlaceholder(const DiscoveryState &state, const QString &memberId, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("memberPage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    QString name;
    // The first non-empty name wins, with the search results read before the newest members. A
    // member found in neither list is titled "Member". The name is read once, when the placeholder
    // is built.
    for (const QList<DiscoveryMember> *list : {&state.results(), &state.newestMembers()}) {
        for (const DiscoveryMember &member : *list) {
            if (name.isEmpty() && member.memberId == memberId)
                name = member.displayName;
        }
    }
    layout->addStretch(1);
    auto *title = new DiscoveryLabel(name.isEmpty() ? QStringLiteral("Member") : name,
                                     interFont(20, FontWeight::Bold), palette::entry(palette::Name::textPrimary), page);
    title->setObjectName(QStringLiteral("memberName"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *note = new DiscoveryLabel(QStringLiteral("The member page opens here."), withTracking(monoFont(11), 0.2),
                                    palette::entry(palette::Name::textSecondary), page);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

} // namespace detail_column_detail

DiscoveryDetailColumn::DiscoveryDetailColumn(DiscoveryState &state, TovelImageCache *images, QWidget *parent)
    : QWidget(parent), m_state(&state), m_images(images)
{
    setObjectName(QStringLiteral("discoveryDetailColumn"));
    repaintOnThemeChange(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&state, &DiscoveryState::changed, this, &DiscoveryDetailColumn::sync);
    sync();
}

void DiscoveryDetailColumn::sync()
{
    if (!m_state)
        return;
    const std::optional<QString> selected = m_state->selectedMemberId();
    // The m_content test lets the first call through: with nothing selected, both ids are empty
    // and equal, and comparing them alone would leave the column blank.
    if (m_content && selected == m_shownMember)
        return;
    m_shownMember = selected;
    if (m_content) {
        // Later: the click that changed the selection may come from inside it.
        m_content->hide();
        m_content->deleteLater();
    }
    // The old gallery, if there was one, was m_content and is now due for deletion, so this
    // pointer must not go on naming it.
    m_gallery = nullptr;
    if (selected) {
        // A missing factory and a factory that returns null both lead to the placeholder.
        m_content = m_memberPage ? m_memberPage(*selected, this) : nullptr;
        if (!m_content)
            m_content = detail_column_detail::memberPagePlaceholder(*m_state, *selected, this);
    } else {
        m_gallery = new DiscoveryGalleryView(*m_state, m_images, this);
        m_content = m_gallery;
    }
    // The outgoing widget may still be in the layout until its deferred deletion, but it is
    // hidden, and Qt layouts give hidden widgets no room.
    layout()->addWidget(m_content);
}

void DiscoveryDetailColumn::setMemberPage(std::function<QWidget *(const QString &, QWidget *)> make)
{
    m_memberPage = std::move(make);
    // A member already on show gets the page now.
    if (m_shownMember) {
        // With m_content cleared below, sync() cannot take its early return and builds the page
        // with the new factory. While the gallery is on show none of this is needed, since the
        // factory is first used at the next selection.
        m_shownMember.reset();
        if (m_content) {
            m_content->hide();
            m_content->deleteLater();
            m_content = nullptr;
        }
        sync();
    }
}

void DiscoveryDetailColumn::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), palette::canvas());
}

} // namespace orvo
