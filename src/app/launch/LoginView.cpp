#include "app/launch/LoginView.h"

#include "app/launch/AuthTextField.h"
#include "app/launch/LaunchSymbol.h"
#include "app/launch/ScreenLabel.h"
#include "app/state/AppState.h"
#include "app/state/ClientVersion.h"
#include "backend/AuthService.h"
#include "design/brand/ZazaZidorLockup.h"
#include "design/controls/AuthPrimaryButton.h"
#include "design/controls/AuthQuietButton.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"
#include "platform/async/LifetimeGuard.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace orvo {

namespace {

constexpr int kPhaseSwitchMs = 200;
constexpr int kReceiptHideMs = 400;

// Draws the widget at opacity through an effect that exists only while it is
// below 1 (an effect costs every repaint).
void applyOpacity(QWidget *widget, qreal opacity)
{
    if (opacity >= 1.0) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

QLabel *caption(const QString &text)
{
    auto *label = new ScreenLabel(text.toUpper(), withTracking(monoFont(10, FontWeight::Bold), 0.8),
                                  palette::entry(palette::Name::textSecondary));
    label->setObjectName(QStringLiteral("caption"));
    return label;
}

} // namespace

LoginView::LoginView(AppState &state, LoginPurpose purpose, QWidget *parent)
    : LaunchScreen(parent)
    , m_state(state)
    , m_purpose(purpose)
    , m_receiptOpacity(new OrvoTransition(0.0, this))
    , m_formOpacity(new OrvoTransition(1.0, this))
{
    setObjectName(QStringLiteral("login"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QVBoxLayout *column = addCentredColumn(outer, kColumnWidth, 0);

    m_lockup = new ZazaZidorLockup(26, ZazaZidorLockup::Mark::live);
    column->addWidget(m_lockup, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    auto *subtitle = new ScreenLabel(subtitleText(m_purpose), interFont(14),
                                     palette::entry(palette::Name::textSecondary));
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setAlignment(Qt::AlignHCenter);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    column->addSpacing(40);
    m_emailForm = buildEmailForm();
    m_codeForm = buildCodeForm();
    column->addWidget(m_emailForm);
    column->addWidget(m_codeForm);
    if (m_purpose == LoginPurpose::again) {
        column->addSpacing(24);
        m_signOut = new OrvoSecondaryButton(QStringLiteral("[ SIGN OUT ]"));
        m_signOut->setObjectName(QStringLiteral("signOut"));
        m_signOut->setAccessibleName(QStringLiteral("Sign out"));
        column->addWidget(m_signOut, 0, Qt::AlignHCenter);
        // Stays enabled while a request is in flight. The returned task is
        // dropped on purpose: it frees itself when it ends.
        connect(m_signOut, &QAbstractButton::clicked, &m_state, [this] { m_state.signOut(); });
    }

    m_footer = new ScreenLabel(footerText(), withTracking(monoFont(10), 0.8),
                               palette::entry(palette::Name::textSecondary).atOpacity(0.6));
    m_footer->setObjectName(QStringLiteral("footer"));
    outer->addWidget(m_footer, 0, Qt::AlignHCenter);
    outer->addSpacing(40);

    connect(m_receiptOpacity, &OrvoTransition::valueChanged, this, [this](qreal opacity) {
        applyOpacity(m_receipt, opacity);
        if (opacity <= 0.0 && !m_showReceipt)
            m_receipt->hide();
    });
    connect(m_formOpacity, &OrvoTransition::valueChanged, this, [this](qreal opacity) {
        applyOpacity(m_phase == LoginPhase::email ? m_emailForm : m_codeForm, opacity);
    });

    m_receipt->hide();
    m_codeForm->hide();
    refresh();
}

LoginView::~LoginView() = default;

QWidget *LoginView::buildEmailForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("emailForm"));
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(caption(QStringLiteral("Email")), 0, Qt::AlignLeft);
    layout->addSpacing(10);
    m_emailField = new AuthTextField(QStringLiteral("you@yourcompany.com"), monoFont(14));
    m_emailField->setObjectName(QStringLiteral("emailField"));
    layout->addWidget(m_emailField);
    m_emailErrorLine = errorLine(m_emailError);
    layout->addWidget(m_emailErrorLine);
    layout->addSpacing(24);
    m_send = new AuthPrimaryButton(QStringLiteral("Send access code"));
    m_send->setObjectName(QStringLiteral("send"));
    layout->addWidget(m_send);

    connect(m_emailField->lineEdit(), &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_send, &QAbstractButton::clicked, this, [this] { startSend(); });
    return form;
}

QWidget *LoginView::buildCodeForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("codeForm"));
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_receipt = buildReceipt();
    layout->addWidget(m_receipt);
    layout->addWidget(caption(QStringLiteral("Verification code")), 0, Qt::AlignLeft);
    layout->addSpacing(10);
    m_codeField = new AuthTextField(QStringLiteral("00000000"), withTracking(monoFont(20, FontWeight::Bold), 6));
    m_codeField->setObjectName(QStringLiteral("codeField"));
    m_codeField->lineEdit()->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_codeField);
    m_codeErrorLine = errorLine(m_codeError);
    layout->addWidget(m_codeErrorLine);
    layout->addSpacing(24);
    m_signIn = new AuthPrimaryButton(QStringLiteral("Sign in"));
    m_signIn->setObjectName(QStringLiteral("signIn"));
    layout->addWidget(m_signIn);
    layout->addSpacing(24);
    m_resend = new AuthQuietButton(QStringLiteral("Resend code"));
    m_resend->setObjectName(QStringLiteral("resend"));
    m_differentAddress = new AuthQuietButton(QStringLiteral("Use a different address"));
    m_differentAddress->setObjectName(QStringLiteral("differentAddress"));
    layout->addWidget(row({m_resend, m_differentAddress}, 24), 0, Qt::AlignHCenter);

    connect(m_codeField->lineEdit(), &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_signIn, &QAbstractButton::clicked, this, [this] { startVerify(); });
    connect(m_resend, &QAbstractButton::clicked, this, [this] { startSend(); });
    connect(m_differentAddress, &QAbstractButton::clicked, this, [this] { useDifferentAddress(); });
    return form;
}

QWidget *LoginView::buildReceipt()
{
    auto *receipt = new QWidget;
    receipt->setObjectName(QStringLiteral("receipt"));
    auto *layout = new QVBoxLayout(receipt);
    layout->setContentsMargins(0, 0, 0, 36);
    layout->setSpacing(0);
    layout->addWidget(new LaunchSymbol(LaunchSymbol::Shape::checkmarkCircleFill, 40,
                                       palette::entry(palette::Name::accent)),
                      0, Qt::AlignHCenter);
    layout->addSpacing(20);
    auto *title = new ScreenLabel(QStringLiteral("Access code sent to"),
                                  withTracking(interFont(18, FontWeight::Bold), -0.2),
                                  palette::entry(palette::Name::textPrimary));
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addSpacing(10);
    m_receiptAddress = new ScreenLabel(QString(), interFont(14), palette::entry(palette::Name::textSecondary));
    m_receiptAddress->setObjectName(QStringLiteral("receiptAddress"));
    m_receiptAddress->setAlignment(Qt::AlignHCenter);
    m_receiptAddress->setWordWrap(true);
    layout->addWidget(m_receiptAddress);
    return receipt;
}

QWidget *LoginView::errorLine(QLabel *&label)
{
    auto *line = new QWidget;
    auto *layout = new QVBoxLayout(line);
    layout->setContentsMargins(0, 16, 0, 0);
    label = new ScreenLabel(QString(), monoFont(11), palette::entry(palette::Name::textSecondary));
    label->setObjectName(QStringLiteral("error"));
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    line->hide();
    return line;
}

QString LoginView::sendFailedText()
{
    return QStringLiteral("Could not send the code. Try again in a moment.");
}

QString LoginView::notEligibleText()
{
    return QStringLiteral("This address is not attached to an organization.");
}

QString LoginView::invalidCodeText()
{
    return QStringLiteral("That code is invalid or has expired. Request another.");
}

QString LoginView::subtitleText(LoginPurpose purpose)
{
    return purpose == LoginPurpose::again ? QStringLiteral("Sign in again to continue.")
                                          : QStringLiteral("The operating desk for your organization.");
}

QString LoginView::footerText()
{
    return QStringLiteral("Orvo Tovel %1 (%2)").arg(clientVersion(), QString::number(clientBuild())).toUpper();
}

bool LoginView::isValidAddress(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"));
    return pattern.match(text).hasMatch();
}

qsizetype LoginView::visibleLength(const QString &text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() > 0)
        ++count;
    return count;
}

QString LoginView::receiptAddress(const QString &email)
{
    qsizetype begin = 0;
    qsizetype end = email.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(email.at(begin)))
        ++begin;
    while (end > begin && blank(email.at(end - 1)))
        --end;
    return email.sliced(begin, end - begin).toLower();
}

QString LoginView::email() const
{
    return m_emailField->text();
}

QString LoginView::otpCode() const
{
    return m_codeField->text();
}

QLineEdit *LoginView::emailField() const
{
    return m_emailField->lineEdit();
}

QLineEdit *LoginView::codeField() const
{
    return m_codeField->lineEdit();
}

QLabel *LoginView::errorLabel() const
{
    return m_phase == LoginPhase::email ? m_emailError : m_codeError;
}

void LoginView::keyPressEvent(QKeyEvent *event)
{
    // Return is the current form's default action; the fields pass it on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_phase == LoginPhase::email) {
            if (m_send->isEnabled())
                startSend();
        } else if (m_signIn->isEnabled()) {
            startVerify();
        }
        event->accept();
        return;
    }
    LaunchScreen::keyPressEvent(event);
}

void LoginView::showEvent(QShowEvent *event)
{
    LaunchScreen::showEvent(event);
    focusCurrentField();
}

void LoginView::startSend()
{
    // The task frees itself when it ends; its guard drops results for a
    // screen that is gone.
    runSend();
}

void LoginView::startVerify()
{
    runVerify();
}

QCoro::Task<void> LoginView::runSend()
{
    const QString address = email();
    if (!isValidAddress(address))
        co_return;
    auto guard = LifetimeGuard(this);
    setLoading(true);
    setErrorMessage(std::nullopt);
    AuthService &auth = m_state.auth();

    bool eligible = false;
    bool failed = false;
    try {
        eligible = co_await auth.isEligibleForLogin(address);
    } catch (...) {
        failed = true;
    }
    if (!guard)
        co_return;
    if (failed || !eligible) {
        setErrorMessage(failed ? sendFailedText() : notEligibleText());
        setLoading(false);
        co_return;
    }

    try {
        co_await auth.sendSignInCode(address);
    } catch (...) {
        failed = true;
    }
    if (!guard)
        co_return;
    if (failed) {
        setErrorMessage(sendFailedText());
        setLoading(false);
        co_return;
    }

    m_receiptAddress->setText(receiptAddress(address));
    setPhase(LoginPhase::code);
    setShowReceipt(true, kPhaseSwitchMs);
    // Every successful send hides the receipt after its own wait; a later
    // send does not move an earlier one's.
    QTimer::singleShot(m_receiptDuration, this, [this] { setShowReceipt(false, kReceiptHideMs); });
    setLoading(false);
}

QCoro::Task<void> LoginView::runVerify()
{
    const QString address = email();
    const QString code = otpCode();
    if (visibleLength(code) < kMinimumCodeLength)
        co_return;
    auto guard = LifetimeGuard(this);
    setLoading(true);
    setErrorMessage(std::nullopt);
    AuthService &auth = m_state.auth();

    // The code goes on exactly as typed: the server decides what it accepts.
    bool failed = false;
    try {
        co_await auth.verifySignInCode(address, code);
    } catch (...) {
        failed = true;
    }
    if (!guard)
        co_return;
    if (failed) {
        setErrorMessage(invalidCodeText());
        setLoading(false);
        co_return;
    }
    co_await m_state.completeSignIn();
    if (!guard)
        co_return;
    setLoading(false);
}

void LoginView::useDifferentAddress()
{
    m_codeField->lineEdit()->clear();
    setErrorMessage(std::nullopt);
    setShowReceipt(false, 0);
    setPhase(LoginPhase::email);
}

void LoginView::setPhase(LoginPhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    QWidget *shown = m_phase == LoginPhase::email ? m_emailForm : m_codeForm;
    QWidget *hidden = m_phase == LoginPhase::email ? m_codeForm : m_emailForm;
    hidden->setGraphicsEffect(nullptr);
    hidden->hide();
    shown->show();
    m_formOpacity->jumpTo(0.0);
    m_formOpacity->animateTo(1.0, kPhaseSwitchMs, orvoEaseInOut());
    refresh();
    focusCurrentField();
}

void LoginView::setLoading(bool loading)
{
    m_isLoading = loading;
    refresh();
    // The disabled field lost its focus; the form's field takes it back.
    if (!loading)
        focusCurrentField();
}

void LoginView::setErrorMessage(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
    refresh();
}

void LoginView::setShowReceipt(bool show, int durationMs)
{
    m_showReceipt = show;
    if (show) {
        m_receipt->show();
        m_receiptOpacity->jumpTo(0.0);
        m_receiptOpacity->animateTo(1.0, durationMs, orvoEaseInOut());
    } else if (durationMs > 0 && m_receipt->isVisible()) {
        m_receiptOpacity->animateTo(0.0, durationMs, orvoEaseOut());
    } else {
        m_receiptOpacity->jumpTo(0.0);
        m_receipt->hide();
    }
    emit stateChanged();
}

void LoginView::refresh()
{
    const bool loading = m_isLoading;
    m_emailField->setEnabled(!loading);
    m_codeField->setEnabled(!loading);
    m_send->setEnabled(!loading && isValidAddress(email()));
    m_send->setText(loading ? QStringLiteral("Sending") : QStringLiteral("Send access code"));
    m_signIn->setEnabled(!loading && visibleLength(otpCode()) >= kMinimumCodeLength);
    m_signIn->setText(loading ? QStringLiteral("Signing in") : QStringLiteral("Sign in"));
    m_resend->setEnabled(!loading);

    const QString message = m_errorMessage.value_or(QString());
    m_emailError->setText(message);
    m_codeError->setText(message);
    m_emailErrorLine->setVisible(m_errorMessage.has_value() && m_phase == LoginPhase::email);
    m_codeErrorLine->setVisible(m_errorMessage.has_value() && m_phase == LoginPhase::code);
    emit stateChanged();
}

void LoginView::focusCurrentField()
{
    if (m_phase == LoginPhase::email)
        m_emailField->lineEdit()->setFocus(Qt::OtherFocusReason);
    else
        m_codeField->lineEdit()->setFocus(Qt::OtherFocusReason);
}

} // namespace orvo
