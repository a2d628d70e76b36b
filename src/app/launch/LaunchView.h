#pragma once

#include "app/launch/PlaceholderScreen.h"

#include <optional>

class QLabel;

namespace orvo {

class ZazaZidorLockup;

// Start-up and waiting screen: the product lockup, with an optional status
// line under it.
class LaunchView : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit LaunchView(std::optional<QString> message = std::nullopt, QWidget *parent = nullptr);
    ~LaunchView() override;

    // The status line shown while signing in and opening the workspace.
    static QString authenticatingMessage();

    const std::optional<QString> &message() const noexcept { return m_message; }
    ZazaZidorLockup *lockup() const noexcept { return m_lockup; }
    // Null without a message.
    QLabel *messageLabel() const noexcept { return m_messageLabel; }

private:
    std::optional<QString> m_message;
    ZazaZidorLockup *m_lockup = nullptr;
    QLabel *m_messageLabel = nullptr;
};

} // namespace orvo
