#pragma once

#include "app/launch/LaunchScreen.h"

class QAbstractButton;
class QLabel;

namespace orvo {

class AppState;
class IridescentWordmark;

// The backend cannot be reached; the saved sign-in stays and the operator may
// try again at once.
class SessionRecoveryView : public LaunchScreen
{
    Q_OBJECT

public:
    static constexpr int kTextMaxWidth = 420;

    explicit SessionRecoveryView(AppState &state, QWidget *parent = nullptr);
    ~SessionRecoveryView() override;

    static QString explanationText();

    IridescentWordmark *wordmark() const noexcept { return m_wordmark; }
    QLabel *explanationLabel() const noexcept { return m_explanation; }
    QAbstractButton *retryButton() const noexcept { return m_retry; }

private:
    IridescentWordmark *m_wordmark = nullptr;
    QLabel *m_explanation = nullptr;
    QAbstractButton *m_retry = nullptr;
};

} // namespace orvo
