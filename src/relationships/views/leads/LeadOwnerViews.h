#pragma once

#include "relationships/views/LeadCopyButton.h"

#include <QUuid>
#include <QWidget>

#include <optional>

namespace orvo {

class OperatorPortraitView;

// The portrait of a lead's owner, `size` points square: the operator's photo
// from the portrait source placed over it (or their initials) with the name
// as help; without a name at hand, a muted placeholder read as "Owner
// unavailable".
class LeadOwner final : public QWidget
{
    Q_OBJECT

public:
    LeadOwner(std::optional<QUuid> id, std::optional<QString> name, int size, QWidget *parent = nullptr);

    const std::optional<QUuid> &ownerId() const noexcept { return m_id; }
    OperatorPortraitView *portrait() const { return m_portrait; }

private:
    std::optional<QUuid> m_id;
    OperatorPortraitView *m_portrait = nullptr;
};

} // namespace orvo
