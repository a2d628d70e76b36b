#include "relationships/views/leads/LeadOwnerViews.h"

#include "design/icons/OrvoSymbols.h"
#include "design/images/PortraitViews.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace orvo {

LeadOwner::LeadOwner(std::optional<QUuid> id, std::optional<QString> name, int size, QWidget *parent)
    : QWidget(parent)
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("leadOwnerPortrait"));
    setFixedSize(size, size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (name) {
        m_avatar = new AvatarView(std::nullopt, *name, size, this);
        if (m_id)
            m_avatar->setIdentity(m_id->toString(QUuid::WithoutBraces));
        layout->addWidget(m_avatar);
        setToolTip(plainToolTip(*name));
        setAccessibleName(*name);
        return;
    }
    auto *placeholder = new QLabel(this);
    placeholder->setAlignment(Qt::AlignCenter);
    setTintedSymbol(placeholder, QStringLiteral("person"), size * 3 / 4, kit_colors::textSecondary());
    layout->addWidget(placeholder);
    setAccessibleName(QStringLiteral("Owner unavailable"));
}

void LeadOwner::setImage(const std::optional<QString> &url, TovelImageCache *cache)
{
    if (!m_avatar)
        return;
    const bool secure = url && QUrl(*url).scheme() == QLatin1String("https") && !QUrl(*url).host().isEmpty();
    m_avatar->setUrl(secure ? url : std::nullopt);
    if (secure)
        loadCachedAvatar(m_avatar, cache);
}

} // namespace orvo
