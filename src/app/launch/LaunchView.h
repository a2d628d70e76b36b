#pragma once

#include "app/launch/LaunchScreen.h"

#include <optional>

class QLabel;

namespace orvo {

class IridescentWordmark;
class ProgressSpinner;

// The program is starting, signing out, signing in or opening the workspace:
// the animated wordmark, an optional status line and a small spinner.
class LaunchView : public LaunchScreen
{
    Q_OBJECT

public:
    explicit LaunchView(std::optional<QString> message = std::nullopt, QWidget *parent = nullptr);
    ~LaunchView() override;

    // The status line shown while signing in and opening the workspace.
    static QString authenticatingMessage();

    const std::optional<QString> &message() const noexcept { return m_message; }
    IridescentWordmark *wordmark() const noexcept { return m_wordmark; }
    // Null without a message.
    QLabel *messageLabel() const noexcept { return m_messageLabel; }
    ProgressSpinner *spinner() const noexcept { return m_spinner; }

private:
    std::optional<QString> m_message;
    IridescentWordmark *m_wordmark = nullptr;
    QLabel *m_messageLabel = nullptr;
    ProgressSpinner *m_spinner = nullptr;
};

} // namespace orvo
