/*
 * Shows a lead's owner in a fixed square, as a portrait when a name is given and otherwise as a
 * placeholder symbol.
 */
#include "relationships/views/leads/LeadOwnerViews.h"

#include "design/icons/OrvoSymbols.h"
#include "design/images/OperatorPortrait.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"

#include <QLabel>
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
    // The name decides, not the id: an owner with an id but no name gets the placeholder, and
    // portrait() then stays null.
    if (name) {
        m_portrait = new OperatorPortraitView(m_id, *name, size, this);
        layout->addWidget(m_portrait);
        setToolTip(plainToolTip(*name));
        setAccessibleName(*name);
        return;
    }
    auto *placeholder = new QLabel(this);
    placeholder->setAlignment(Qt::AlignCenter);
    // The symbol takes three quarters of the square: 18 in one of 24.
    setTintedSymbol(placeholder, QStringLiteral("person"), size * 3 / 4, kit_colors::textSecondary());
    layout->addWidget(placeholder);
    setAccessibleName(QStringLiteral("Owner unavailable"));
}

} // namespace orvo
