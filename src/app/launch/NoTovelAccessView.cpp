/*
 * Builds the screen for a signed-in operator without a workspace and runs the claim of an
 * invitation code from it. The button and the Return key both end in startClaim, whose coroutine
 * checks canClaim, marks the claim as running, awaits AppState::redeemInvite and shows the message
 * that may come back. The claiming flag and the message are written through setters that end in
 * refresh, so the widgets follow that state from one place. The coroutine can outlive the widget,
 * so after the await it checks its guard before it touches a member.
 */
#include "app/launch/NoTovelAccessView.h"

#include "app/launch/AuthTextField.h"
#include "app/launch/ScreenLabel.h"
#include "appstate/AppState.h"
#include "design/brand/ZazaZidorLockup.h"
#include "design/controls/AuthPrimaryButton.h"
#include "design/controls/AuthQuietButton.h"
#include "design/theme/Fonts.h"
#include "platform/async/LifetimeGuard.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace orvo {

NoTovelAccessView::NoTovelAccessView(AppState &state, QString reason, QWidget *parent)
    : LaunchScreen(parent)
    , m_state(state)
    , m_reason(std::move(reason))
{
    setObjectName(QStringLiteral("noTovelAccess"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *column = addCentredColumn(outer, kColumnWidth, 0);

    column->addWidget(new ZazaZidorLockup(26, ZazaZidorLockup::Mark::live), 0, Qt::AlignHCenter);
    column->addSpacing(32);
    auto *heading = new ScreenLabel(QStringLiteral("No workspace yet"),
                                    withTracking(interFont(18, FontWeight::Bold), -0.2),
                                    palette::entry(palette::Name::textPrimary));
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    column->addSpacing(12);
    m_reasonLabel = new ScreenLabel(m_reason, interFont(14), palette::entry(palette::Name::textSecondary));
    m_reasonLabel->setObjectName(QStringLiteral("reason"));
    m_reasonLabel->setAlignment(Qt::AlignHCenter);
    m_reasonLabel->setWordWrap(true);
    column->addWidget(m_reasonLabel);

    column->addSpacing(32);
    auto *label = new ScreenLabel(QStringLiteral("Claim code").toUpper(),
                                  withTracking(monoFont(10, FontWeight::Bold), 0.8),
                                  palette::entry(palette::Name::textSecondary));
    label->setObjectName(QStringLiteral("caption"));
    column->addWidget(label, 0, Qt::AlignLeft);
    column->addSpacing(10);
    auto *field = new AuthTextField(QStringLiteral("Paste your claim code"), monoFont(14));
    field->setObjectName(QStringLiteral("claimField"));
    m_codeField = field;
    m_codeEdit = field->lineEdit();
    column->addWidget(field);

    // The wrapper carries the 16 pixel gap above the label, so hiding it takes away the text and
    // the gap together.
    m_errorLine = new QWidget;
    auto *errorLayout = new QVBoxLayout(m_errorLine);
    errorLayout->setContentsMargins(0, 16, 0, 0);
    m_errorLabel = new ScreenLabel(QString(), monoFont(11), palette::entry(palette::Name::textSecondary));
    m_errorLabel->setObjectName(QStringLiteral("claimError"));
    m_errorLabel->setAlignment(Qt::AlignHCenter);
    m_errorLabel->setWordWrap(true);
    errorLayout->addWidget(m_errorLabel);
    m_errorLine->hide();
    column->addWidget(m_errorLine);

    column->addSpacing(24);
    m_claim = new AuthPrimaryButton(QStringLiteral("Accept invitation"));
    m_claim->setObjectName(QStringLiteral("claim"));
    column->addWidget(m_claim);
    column->addSpacing(32);
    m_signOut = new AuthQuietButton(QStringLiteral("Sign out"));
    m_signOut->setObjectName(QStringLiteral("signOut"));
    column->addWidget(m_signOut, 0, Qt::AlignHCenter);

    connect(m_codeEdit, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_claim, &QAbstractButton::clicked, this, [this] { startClaim(); });
    // Stays enabled during a claim. The returned task is dropped on purpose:
    // it frees itself when it ends.
    connect(m_signOut, &QAbstractButton::clicked, &m_state, [this] { m_state.runDetached(m_state.signOut()); });
    // Must come after all widgets exist, because refresh dereferences them. With the field still
    // empty it leaves the claim button disabled.
    refresh();
}

NoTovelAccessView::~NoTovelAccessView() = default;

QString NoTovelAccessView::inviteCode() const
{
    return m_codeEdit->text();
}

bool NoTovelAccessView::canClaim() const
{
    // A text of three spaces trims to nothing and is refused; " AB12 " passes, while inviteCode
    // still returns it with its blanks.
    return !m_isClaiming && !inviteCode().trimmed().isEmpty();
}

QLineEdit *NoTovelAccessView::codeField() const
{
    return m_codeEdit;
}

void NoTovelAccessView::keyPressEvent(QKeyEvent *event)
{
    // Return (from the field or anywhere on the screen) is the claim.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key is accepted even when startClaim refuses, so Return on a blank code does nothing
        // and does not reach the base class.
        startClaim();
        event->accept();
        return;
    }
    LaunchScreen::keyPressEvent(event);
}

void NoTovelAccessView::startClaim()
{
    // The task frees itself when it ends; its guard drops results for a
    // screen that is gone.
    runClaim();
}

QCoro::Task<void> NoTovelAccessView::runClaim()
{
    // Checked again here because the Return key bypasses the button's enabled state. Nothing
    // suspends between this check and setClaiming(true), so two quick presses cannot both start a
    // claim.
    if (!canClaim())
        co_return;
    auto guard = LifetimeGuard(this);
    setClaiming(true);
    setClaimError(std::nullopt);
    // As typed: the claim itself trims.
    const std::optional<QString> message = co_await m_state.redeemInvite(inviteCode());
    // The screen may have been destroyed during the await; from here on members may be used only
    // if the guard still holds.
    if (!guard)
        co_return;
    if (message)
        setClaimError(*message);
    // Reached with or without a message, so the form is usable again either way and the typed text
    // stays in the field.
    setClaiming(false);
}

void NoTovelAccessView::setClaiming(bool claiming)
{
    m_isClaiming = claiming;
    refresh();
    // Focus comes after refresh, which has just enabled the field again: a disabled widget cannot
    // take focus.
    if (!claiming)
        m_codeEdit->setFocus(Qt::OtherFocusReason);
}

void NoTovelAccessView::setClaimError(std::optional<QString> message)
{
    m_claimError = std::move(message);
    refresh();
}

void NoTovelAccessView::refresh()
{
    m_codeField->setEnabled(!m_isClaiming);
    m_claim->setEnabled(canClaim());
    m_claim->setText(m_isClaiming ? QStringLiteral("Joining\u2026") : QStringLiteral("Accept invitation"));
    m_errorLabel->setText(m_claimError.value_or(QString()));
    m_errorLine->setVisible(m_claimError.has_value());
    emit stateChanged();
}

} // namespace orvo
