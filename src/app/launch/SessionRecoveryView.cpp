/*
 * Stacks a wordmark, an explanation and a retry button in one centred column, all set up by the
 * constructor. A press goes straight to the shared state as a detached retry; this screen keeps no
 * record of it and does not take itself down.
 */
#include "app/launch/SessionRecoveryView.h"

#include "app/launch/ScreenLabel.h"
#include "appstate/AppState.h"
#include "design/brand/IridescentWordmark.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"

#include <QBoxLayout>

namespace orvo {

SessionRecoveryView::SessionRecoveryView(AppState &state, QWidget *parent)
    : LaunchScreen(parent)
{
    setObjectName(QStringLiteral("sessionRecovery"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *column = addCentredColumn(outer, 0, 24);

    m_wordmark = new IridescentWordmark(QStringLiteral("Orvo"), 28, false);
    m_wordmark->setUsesToolbarPadding(true);
    column->addWidget(m_wordmark, 0, Qt::AlignHCenter);

    auto *explanation = new ScreenLabel(explanationText(), monoFont(12), ScreenLabel::secondaryStyle());
    explanation->setObjectName(QStringLiteral("explanation"));
    explanation->setAlignment(Qt::AlignHCenter);
    // Must be called through the local pointer: the member kept below is a plain QLabel, which has
    // no wrap width of its own. With short text the label asks for less than the limit, so
    // centring works on the real text width.
    explanation->setWrapWidth(kTextMaxWidth);
    column->addWidget(explanation, 0, Qt::AlignHCenter);
    m_explanation = explanation;

    m_retry = new OrvoPrimaryButton(QStringLiteral("[ TRY AGAIN ]"));
    m_retry->setObjectName(QStringLiteral("retry"));
    // The button was made without a parent; the layout gives it one, and with that an owner.
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    // Every press starts its own retry; the state copes with repeats. The
    // returned task is dropped on purpose: it frees itself when it ends.
    connect(m_retry, &QAbstractButton::clicked, &state, [&state] { state.runDetached(state.retryConnection()); });
}

SessionRecoveryView::~SessionRecoveryView() = default;

QString SessionRecoveryView::explanationText()
{
    return QStringLiteral("Orvo can't be reached. Your work is still here and will reconnect.");
}

} // namespace orvo
