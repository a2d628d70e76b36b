#pragma once

#include "app/launch/PlaceholderScreen.h"

namespace orvo {

// The signed-in operator or workspace has no Tovel access; says why.
class NoTovelAccessView : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit NoTovelAccessView(QString reason, QWidget *parent = nullptr);
    ~NoTovelAccessView() override;

    const QString &reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

} // namespace orvo
