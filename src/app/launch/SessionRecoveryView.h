#pragma once

#include "app/launch/PlaceholderScreen.h"

class QAbstractButton;

namespace orvo {

class AppState;

// Shown while a lost sign-in is being recovered; the operator may retry at once.
class SessionRecoveryView : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit SessionRecoveryView(AppState &state, QWidget *parent = nullptr);
    ~SessionRecoveryView() override;

    static QString captionText();
    QAbstractButton *retryButton() const noexcept { return m_retry; }

private:
    QAbstractButton *m_retry = nullptr;
};

} // namespace orvo
