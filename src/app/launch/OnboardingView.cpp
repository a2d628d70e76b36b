#include "app/launch/OnboardingView.h"

#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"

#include <QLabel>

namespace orvo {

OnboardingView::OnboardingView(QUuid tenantId, QWidget *parent)
    : PlaceholderScreen(parent)
    , m_tenantId(tenantId)
{
    setObjectName(QStringLiteral("onboarding"));
    addText(QStringLiteral("Setting up your workspace"), interFont(28, FontWeight::Black),
            palette::Name::textPrimary, QStringLiteral("title"));
    addText(uuidText(m_tenantId), monoFont(11), palette::Name::textSecondary, QStringLiteral("tenant"));
}

OnboardingView::~OnboardingView() = default;

} // namespace orvo
