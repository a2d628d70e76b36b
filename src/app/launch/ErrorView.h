#pragma once

#include "app/launch/PlaceholderScreen.h"

class QAbstractButton;

namespace orvo {

class AppState;

// A start-up or access failure the operator can retry.
class ErrorView : public PlaceholderScreen
{
    Q_OBJECT

public:
    ErrorView(AppState &state, QString message, QWidget *parent = nullptr);
    ~ErrorView() override;

    const QString &message() const noexcept { return m_message; }
    QAbstractButton *retryButton() const noexcept { return m_retry; }

private:
    QString m_message;
    QAbstractButton *m_retry = nullptr;
};

} // namespace orvo
