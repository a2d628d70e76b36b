#include "discovery/views/DiscoveryRow.h"

#include "directory/PersonRoleText.h"

#include "design/badges/CapsuleBadge.h"
#include "design/badges/RelationshipBadge.h"
#include "design/sheet/PortraitViews.h"
#include "design/images/TovelImageCache.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"
#include "discovery/DiscoveryCooldown.h"
#include "discovery/views/DiscoveryViewParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvo {

namespace discovery_row_detail {

constexpr int kRowChipLimit = 3;

// The cooldown indicator: a relationship badge's shape in muted colours.
CapsuleBadge *cooldownCapsule(DynamicColor ink, DynamicColor fill, QWidget *parent)
{
    return new CapsuleBadge(QStringLiteral("Cooldown"), withTracking(monoFont(9, FontWeight::Bold), 0.5),
                            std::move(ink), std::move(fill), QSizeF(6, 2), parent);
}

} // namespace discovery_row_detail

using namespace discovery_row_detail;

DiscoveryRow::Indicator DiscoveryRow::indicatorFor(const DiscoveryMember &member)
{
    if (!member.connectionStatus)
        return Indicator::none;
    const QString &status = *member.connectionStatus;
    if (status == QLatin1String("confirmed"))
        return Indicator::confirmed;
    if (status == QLatin1String("direct"))
        return Indicator::direct;
    if (status == QLatin1String("pending"))
        return Indicator::requested;
    if ((status == QLatin1String("disconnected") || status == QLatin1String("declined")
         || status == QLatin1String("cooldown"))
        && member.isInCooldown())
        return Indicator::cooldown;
    return Indicator::none;
}

DiscoveryRow::DiscoveryRow(DiscoveryMember member, TovelImageCache *images, QWidget *parent)
    : QWidget(parent), m_member(std::move(member))
{
    const DynamicColor ink = palette::entry(palette::Name::textPrimary);
    const DynamicColor inkMuted = palette::entry(palette::Name::textSecondary);
    const DynamicColor fillMuted = palette::entry(palette::Name::mutedSurface);
    const DynamicColor green = palette::entry(palette::Name::accent);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);

    const std::optional<QUrl> portrait = usablePortraitUrl(m_member.avatarUrl);
    auto *avatar = new AvatarView(portrait ? std::optional<QString>(portrait->toString()) : std::nullopt,
                                  m_member.displayName, 32, this);
    avatar->setObjectName(QStringLiteral("avatar"));
    if (portrait)
        loadCachedAvatar(avatar, images);
    layout->addWidget(avatar, 0, Qt::AlignVCenter);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(4);
    auto *name = new DiscoveryLabel(m_member.displayName, interFont(13, FontWeight::Medium), ink, this);
    name->setObjectName(QStringLiteral("name"));
    first->addWidget(name);
    if (const std::optional<QString> artist = shownArtistName(m_member.artistName, m_member.displayName)) {
        auto *artistLabel = new DiscoveryLabel(QStringLiteral("· ") + *artist, interFont(11), inkMuted, this);
        artistLabel->setObjectName(QStringLiteral("artist"));
        first->addWidget(artistLabel);
    }
    first->addStretch(1);
    lines->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(6);
    if (m_member.primaryCity) {
        auto *city = new DiscoveryLabel(*m_member.primaryCity, withTracking(monoFont(10), 0.2), inkMuted, this);
        city->setObjectName(QStringLiteral("city"));
        second->addWidget(city);
    }
    if (m_member.talentSignals && !m_member.talentSignals->isEmpty()) {
        for (qsizetype i = 0; i < m_member.talentSignals->size() && i < kRowChipLimit; ++i) {
            auto *chip = new CapsuleBadge(discoveryChipText(m_member.talentSignals->at(i)),
                                          withTracking(monoFont(8, FontWeight::Bold), 0.5), inkMuted, fillMuted,
                                          QSizeF(5, 1), this);
            chip->setObjectName(QStringLiteral("chip"));
            second->addWidget(chip);
        }
    } else if (m_member.roleTitle) {
        auto *role = new DiscoveryLabel(personRoleText(*m_member.roleTitle), withTracking(monoFont(10), 0.2), inkMuted, this);
        role->setObjectName(QStringLiteral("role"));
        second->addWidget(role);
    }
    second->addStretch(1);
    lines->addLayout(second);
    layout->addLayout(lines, 1);

    if (m_member.openToRequests.value_or(false)) {
        auto *mark = new DiscoverySymbolMark(QStringLiteral("sparkles"), 10, 4, green, green.atOpacity(0.12), this);
        mark->setObjectName(QStringLiteral("openToRequests"));
        mark->setToolTip(QStringLiteral("Open to requests"));
        layout->addWidget(mark, 0, Qt::AlignVCenter);
    }

    CapsuleBadge *indicator = nullptr;
    switch (indicatorFor(m_member)) {
    case Indicator::none:
        break;
    case Indicator::confirmed:
        indicator = new RelationshipBadge(QStringLiteral("confirmed"), this);
        break;
    case Indicator::direct:
        indicator = new RelationshipBadge(QStringLiteral("direct"), this);
        break;
    case Indicator::requested:
        indicator = new RelationshipBadge(QStringLiteral("pending"), QStringLiteral("Connection Requested"), this);
        break;
    case Indicator::cooldown:
        indicator = cooldownCapsule(inkMuted, fillMuted, this);
        indicator->setToolTip(cooldownHelpText(m_member.cooldownUntil));
        break;
    }
    if (indicator) {
        indicator->setObjectName(QStringLiteral("indicator"));
        layout->addWidget(indicator, 0, Qt::AlignVCenter);
    }
}

} // namespace orvo
