#pragma once

#include "app/launch/PlaceholderScreen.h"

#include <QUuid>

namespace orvo {

// The owner's workspace is being set up.
class OnboardingView : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit OnboardingView(QUuid tenantId, QWidget *parent = nullptr);
    ~OnboardingView() override;

    const QUuid &tenantId() const noexcept { return m_tenantId; }

private:
    QUuid m_tenantId;
};

} // namespace orvo
