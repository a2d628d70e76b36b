#include "app/launch/ErrorView.h"

#include "app/state/AppState.h"
#include "design/controls/AuthQuietButton.h"
#include "design/theme/Fonts.h"

#include <QLabel>

namespace orvo {

ErrorView::ErrorView(AppState &state, QString message, QWidget *parent)
    : PlaceholderScreen(parent)
    , m_message(std::move(message))
{
    setObjectName(QStringLiteral("error"));
    addText(m_message, interFont(15), palette::Name::textPrimary, QStringLiteral("message"));
    m_retry = new AuthQuietButton(QStringLiteral("[ RETRY ]"));
    m_retry->setObjectName(QStringLiteral("retry"));
    addWidget(m_retry);
    // The returned task is dropped on purpose: it frees itself when it ends.
    connect(m_retry, &QAbstractButton::clicked, &state, [&state] { state.retryConnection(); });
}

ErrorView::~ErrorView() = default;

} // namespace orvo
