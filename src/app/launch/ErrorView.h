/*
 * Declares the failure screen, which takes its message once at construction and offers read access
 * to its parts.
 */
#pragma once

#include "app/launch/LaunchScreen.h"

// Pointers to these types need only forward declarations; code that calls into a returned widget
// must include its header.
class QAbstractButton;
class QLabel;

namespace orvo {

class AppState;
class LaunchSymbol;

// Start-up failed with a message; the operator may retry or sign out.
class ErrorView : public LaunchScreen
{
    Q_OBJECT

public:
    static constexpr int kMessageMaxWidth = 400;

    ErrorView(AppState &state, QString message, QWidget *parent = nullptr);
    ~ErrorView() override;

    // The reference points into the view, so copy the text if it must outlive the screen.
    const QString &message() const noexcept { return m_message; }
    LaunchSymbol *symbol() const noexcept { return m_symbol; }
    QLabel *messageLabel() const noexcept { return m_messageLabel; }
    QAbstractButton *retryButton() const noexcept { return m_retry; }
    QAbstractButton *signOutButton() const noexcept { return m_signOut; }

private:
    QString m_message;
    LaunchSymbol *m_symbol = nullptr;
    QLabel *m_messageLabel = nullptr;
    QAbstractButton *m_retry = nullptr;
    QAbstractButton *m_signOut = nullptr;
};

} // namespace orvo
