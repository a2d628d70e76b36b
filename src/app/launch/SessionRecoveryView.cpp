#include "app/launch/SessionRecoveryView.h"

#include "app/state/AppState.h"
#include "design/controls/AuthQuietButton.h"
#include "design/theme/Fonts.h"

#include <QLabel>

namespace orvo {

SessionRecoveryView::SessionRecoveryView(AppState &state, QWidget *parent)
    : PlaceholderScreen(parent)
{
    setObjectName(QStringLiteral("sessionRecovery"));
    addText(captionText(), withTracking(monoFont(11, FontWeight::Bold), 0.66), palette::Name::textSecondary,
            QStringLiteral("caption"));
    m_retry = new AuthQuietButton(QStringLiteral("[ RETRY ]"));
    m_retry->setObjectName(QStringLiteral("retry"));
    addWidget(m_retry);
    // The returned task is dropped on purpose: it frees itself when it ends.
    connect(m_retry, &QAbstractButton::clicked, &state, [&state] { state.retryConnection(); });
}

SessionRecoveryView::~SessionRecoveryView() = default;

QString SessionRecoveryView::captionText()
{
    return QStringLiteral("// RECOVERING YOUR SIGN-IN...");
}

} // namespace orvo
