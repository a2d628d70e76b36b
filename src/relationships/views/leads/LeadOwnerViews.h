#pragma once

#include "relationships/views/LeadCopyButton.h"

#include <QUuid>
#include <QWidget>

#include <optional>

namespace orvo {

class AvatarView;
class TovelImageCache;

// The portrait of a lead's owner, `size` points square: the operator's picture
// (or initials) with the name as help; without a name at hand, a muted
// placeholder read as "Owner unavailable".
class LeadOwner final : public QWidget
{
    Q_OBJECT

public:
    LeadOwner(std::optional<QUuid> id, std::optional<QString> name, int size, QWidget *parent = nullptr);

    // The operator's picture, when its address is known (https only; a later
    // address wins over an earlier one still loading).
    void setImage(const std::optional<QString> &url, TovelImageCache *cache);

    const std::optional<QUuid> &ownerId() const noexcept { return m_id; }
    AvatarView *avatar() const { return m_avatar; }

private:
    std::optional<QUuid> m_id;
    AvatarView *m_avatar = nullptr;
};

} // namespace orvo
