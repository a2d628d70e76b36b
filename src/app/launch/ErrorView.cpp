/*
 * Lays out the start-up failure screen as one centred column: warning symbol, heading, message,
 * then the two buttons. The buttons hand their work to the AppState as detached tasks, and the
 * view itself does not follow how they end.
 */
#include "app/launch/ErrorView.h"

#include "app/launch/LaunchSymbol.h"
#include "app/launch/ScreenLabel.h"
#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"

#include <QBoxLayout>

namespace orvo {

ErrorView::ErrorView(AppState &state, QString message, QWidget *parent)
    : LaunchScreen(parent)
    , m_message(std::move(message))
{
    setObjectName(QStringLiteral("error"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *column = addCentredColumn(outer, 0, 24);

    m_symbol = new LaunchSymbol(LaunchSymbol::Shape::exclamationmarkTriangle, 36, palette::entry(palette::Name::warning));
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);

    auto *heading = new ScreenLabel(QStringLiteral("// ERROR"), monoFont(14, FontWeight::Bold),
                                    palette::entry(palette::Name::textPrimary));
    heading->setObjectName(QStringLiteral("heading"));
    column->addWidget(heading, 0, Qt::AlignHCenter);

    // Uses m_message because the parameter was already moved from in the initializer list and can
    // no longer be relied on.
    auto *text = new ScreenLabel(m_message, monoFont(11), ScreenLabel::secondaryStyle());
    text->setObjectName(QStringLiteral("message"));
    text->setAlignment(Qt::AlignHCenter);
    // Caps the line width so that a long message wraps instead of stretching the column.
    text->setWrapWidth(kMessageMaxWidth);
    column->addWidget(text, 0, Qt::AlignHCenter);
    m_messageLabel = text;

    m_retry = new OrvoPrimaryButton(QStringLiteral("[ RETRY ]"));
    m_retry->setObjectName(QStringLiteral("retry"));
    m_signOut = new OrvoSecondaryButton(QStringLiteral("[ SIGN OUT ]"));
    m_signOut->setObjectName(QStringLiteral("signOut"));
    column->addWidget(row({m_retry, m_signOut}, 16), 0, Qt::AlignHCenter);

    // Each press starts its own call; the returned tasks are dropped on
    // purpose: they free themselves when they end.
    connect(m_retry, &QAbstractButton::clicked, &state, [&state] { state.runDetached(state.retryConnection()); });
    // The state is the connection's context as well as the captured reference, so Qt drops the
    // connection if the state goes first. Nothing of the view is captured, so a running task does
    // not depend on it.
    connect(m_signOut, &QAbstractButton::clicked, &state, [&state] { state.runDetached(state.signOut()); });
}

ErrorView::~ErrorView() = default;

} // namespace orvo
