// The top bar's avatar and the operator's own photo.
#include "app/shell/ChromeLabelButton.h"
#include "app/shell/TovelShellView.h"
#include "app/topbar/TenantAvatarView.h"
#include "settings/OperatorPortraitStore.h"

#include <QImage>
#include <QUuid>

#include <optional>

namespace orvo {

void TovelShellView::syncAvatarPhoto()
{
    auto *avatar = m_avatar ? qobject_cast<TenantAvatarView *>(m_avatar->label()) : nullptr;
    if (!avatar)
        return;
    // The operator's own photo once the store holds one (read once per
    // binding), the same picture Settings shows.
    OperatorPortraitStore &portraits = operatorPortraits();
    QImage photo;
    if (const std::optional<QUuid> actor = portraits.actor()) {
        portraits.requestOperatorPortrait(*actor);
        photo = portraits.operatorPortrait(*actor);
    }
    avatar->setPhoto(photo);
}

} // namespace orvo
