/*
 * Shows the sign-in forms and mirrors the state of the LoginModel it owns. Typing and clicks go to
 * the model, and the model's change signals come back to showPhase, showLoading, showReceipt and
 * refresh, which set what is visible, enabled and focused. Both forms exist from the start, and
 * the model's phase decides which one is shown. Two transitions drive the fades of the receipt and
 * of the current form. The widgets must be built before the signals are connected and before the
 * first refresh, which touches both forms.
 */
#include "app/launch/LoginView.h"

#include "app/launch/AuthTextField.h"
#include "app/launch/LaunchSymbol.h"
#include "app/launch/ScreenLabel.h"
#include "appstate/ClientVersion.h"
#include "design/brand/ZazaZidorLockup.h"
#include "design/controls/AuthPrimaryButton.h"
#include "design/controls/AuthQuietButton.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace orvo {

namespace {

// Shared by the form's and the receipt's fade-in, so after a first send the two arrive together.
constexpr int kPhaseSwitchMs = 200;
// The fade starts when the model drops the receipt: with its default of 4000 ms, the receipt is
// gone about 4400 ms after a single send.
constexpr int kReceiptHideMs = 400;

// Draws the widget at opacity through an effect that exists only while it is
// below 1 (an effect costs every repaint).
void applyOpacity(QWidget *widget, qreal opacity)
{
    // Setting a null effect also deletes the installed one, so a finished fade leaves nothing
    // behind.
    if (opacity >= 1.0) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    // The effect from the previous step of the fade is reused; installing a new one at each step
    // would delete and recreate it throughout the animation.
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

// The caption above a field is the field's label: its buddy, and the name
// it is read by (the caption shows it in capitals).
void labelField(QLabel *label, AuthTextField *field, const QString &name)
{
    // The caption is only text, so the buddy ties it to the field, while the accessible name goes
    // on the inner line edit, the widget that takes the typing.
    label->setBuddy(field);
    field->lineEdit()->setAccessibleName(name);
}

} // namespace

LoginView::LoginView(AppState &state, LoginPurpose purpose, QWidget *parent)
    : LaunchScreen(parent)
    , m_model(state, purpose)
    , m_receiptOpacity(new OrvoTransition(0.0, this))
    , m_formOpacity(new OrvoTransition(1.0, this))
{
    setObjectName(QStringLiteral("login"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The column comes between two stretches, so the footer added to the outer layout later is
    // pushed to the bottom edge.
    QVBoxLayout *column = addCentredColumn(outer, kColumnWidth, 0);

    m_lockup = new ZazaZidorLockup(26, ZazaZidorLockup::Mark::live);
    column->addWidget(m_lockup, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    auto *subtitle = new ScreenLabel(subtitleText(purpose), interFont(14),
                                     palette::entry(palette::Name::textSecondary));
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setAlignment(Qt::AlignHCenter);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    column->addSpacing(40);
    // Both forms are built now because the connections and refresh below use the fields, buttons
    // and error lines of each, whichever is shown.
    m_emailForm = buildEmailForm();
    m_codeForm = buildCodeForm();
    column->addWidget(m_emailForm);
    column->addWidget(m_codeForm);
    // Only a lost session leaves something to sign out of; at a first sign-in the button is not
    // created.
    if (purpose == LoginPurpose::again) {
        column->addSpacing(24);
        m_signOut = new OrvoSecondaryButton(QStringLiteral("[ SIGN OUT ]"));
        m_signOut->setObjectName(QStringLiteral("signOut"));
        m_signOut->setAccessibleName(QStringLiteral("Sign out"));
        column->addWidget(m_signOut, 0, Qt::AlignHCenter);
        // Stays enabled while a request is in flight.
        connect(m_signOut, &QAbstractButton::clicked, &m_model, &LoginModel::signOut);
    }

    m_footer = new ScreenLabel(footerText(), withTracking(monoFont(10), 0.8),
                               palette::entry(palette::Name::textSecondary).atOpacity(0.6));
    m_footer->setObjectName(QStringLiteral("footer"));
    outer->addWidget(m_footer, 0, Qt::AlignHCenter);
    outer->addSpacing(40);

    // Opacity 0 is both the end of the fade-out and the start of a fade-in. Asking the model as
    // well keeps a receipt that is just appearing from being hidden at its first step.
    connect(m_receiptOpacity, &OrvoTransition::valueChanged, this, [this](qreal opacity) {
        applyOpacity(m_receipt, opacity);
        if (opacity <= 0.0 && !m_model.showsReceipt())
            m_receipt->hide();
    });
    // The transition knows no form, so each step goes to the form of the current phase. That is
    // why showPhase clears the effect of the form it leaves.
    connect(m_formOpacity, &OrvoTransition::valueChanged, this, [this](qreal opacity) {
        applyOpacity(m_model.phase() == LoginPhase::email ? m_emailForm : m_codeForm, opacity);
    });

    connect(&m_model, &LoginModel::phaseChanged, this, &LoginView::showPhase);
    connect(&m_model, &LoginModel::loadingChanged, this, &LoginView::showLoading);
    connect(&m_model, &LoginModel::showsReceiptChanged, this, &LoginView::showReceipt);
    connect(&m_model, &LoginModel::sentToChanged, this, [this] { m_receiptAddress->setText(m_model.sentTo()); });
    connect(&m_model, &LoginModel::errorMessageChanged, this, &LoginView::refresh);
    connect(&m_model, &LoginModel::awaitingSavedSessionChanged, this, &LoginView::refresh);
    // Typed text comes back here through setEmail already equal to the field, and then only the
    // buttons need a refresh. Setting it again would move the cursor to the end while the user
    // types in the middle.
    connect(&m_model, &LoginModel::emailChanged, this, [this] {
        if (m_emailField->text() != m_model.email())
            m_emailField->lineEdit()->setText(m_model.email());
        refresh();
    });
    // This also empties the field when useDifferentAddress clears the code. The textChanged that
    // follows ends in setCode, which ignores an equal value, so the two do not loop.
    connect(&m_model, &LoginModel::codeChanged, this, [this] {
        if (m_codeField->text() != m_model.code())
            m_codeField->lineEdit()->setText(m_model.code());
        refresh();
    });

    // The model starts in the email phase without a receipt and signals nothing for that, so the
    // first state is set by hand.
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
    QLabel *label = caption(QStringLiteral("Email"));
    layout->addWidget(label, 0, Qt::AlignLeft);
    layout->addSpacing(10);
    m_emailField = new AuthTextField(QStringLiteral("you@yourcompany.com"), monoFont(14));
    m_emailField->setObjectName(QStringLiteral("emailField"));
    labelField(label, m_emailField, QStringLiteral("Email"));
    layout->addWidget(m_emailField);
    // The call also creates the label and stores it in m_emailError, which refresh later writes
    // to.
    m_emailErrorLine = errorLine(m_emailError);
    layout->addWidget(m_emailErrorLine);
    layout->addSpacing(24);
    m_send = new AuthPrimaryButton(QStringLiteral("Send access code"));
    m_send->setObjectName(QStringLiteral("send"));
    layout->addWidget(m_send);

    // The model goes first among these connections' owners, so they end with it.
    connect(m_emailField->lineEdit(), &QLineEdit::textChanged, &m_model, &LoginModel::setEmail);
    connect(m_send, &QAbstractButton::clicked, &m_model, &LoginModel::send);
    return form;
}

QWidget *LoginView::buildCodeForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("codeForm"));
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The receipt lies inside the code form, so it leaves together with the form when the phase
    // goes back to email.
    m_receipt = buildReceipt();
    layout->addWidget(m_receipt);
    QLabel *label = caption(QStringLiteral("Verification code"));
    layout->addWidget(label, 0, Qt::AlignLeft);
    layout->addSpacing(10);
    // Its face is given when the form is first shown (showPhase): hidden at
    // the first paint, the field would make a font engine of its own there.
    m_codeField = new AuthTextField(QStringLiteral("00000000"), QFont());
    m_codeField->setObjectName(QStringLiteral("codeField"));
    labelField(label, m_codeField, QStringLiteral("Verification code"));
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

    // textChanged also fires for text set by program, so the model follows the field however it
    // was filled.
    connect(m_codeField->lineEdit(), &QLineEdit::textChanged, &m_model, &LoginModel::setCode);
    connect(m_signIn, &QAbstractButton::clicked, &m_model, &LoginModel::verify);
    // Resending uses the same step as the first send: the model takes the address it still holds,
    // and success shows the receipt again.
    connect(m_resend, &QAbstractButton::clicked, &m_model, &LoginModel::send);
    connect(m_differentAddress, &QAbstractButton::clicked, &m_model, &LoginModel::useDifferentAddress);
    return form;
}

QWidget *LoginView::buildReceipt()
{
    auto *receipt = new QWidget;
    receipt->setObjectName(QStringLiteral("receipt"));
    auto *layout = new QVBoxLayout(receipt);
    // The space below the receipt is its own margin, so hiding the receipt closes the gap above
    // the caption too.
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
    // Empty until sentToChanged fills it, which the model emits before it shows the receipt.
    m_receiptAddress = new ScreenLabel(QString(), interFont(14), palette::entry(palette::Name::textSecondary));
    m_receiptAddress->setObjectName(QStringLiteral("receiptAddress"));
    m_receiptAddress->setAlignment(Qt::AlignHCenter);
    m_receiptAddress->setWordWrap(true);
    layout->addWidget(m_receiptAddress);
    return receipt;
}

// Returns the line and hands its label out through the reference. The gap of 16 above the text is
// the line's margin, so a hidden line takes no space in the form; callers toggle the line, not the
// label.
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

QString LoginView::subtitleText(LoginPurpose purpose)
{
    return purpose == LoginPurpose::again ? QStringLiteral("Sign in again to continue.")
                                          : QStringLiteral("The operating desk for your organization.");
}

QString LoginView::footerText()
{
    // Both values go into one arg call, so a percent sign in the version could not be taken for a
    // placeholder. Upper case is applied last and covers the version as well.
    return QStringLiteral("Orvo Tovel %1 (%2)").arg(clientVersion(), QString::number(clientBuild())).toUpper();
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
    // refresh writes the same text to both labels, so this picks the one whose line can be
    // showing.
    return m_model.phase() == LoginPhase::email ? m_emailError : m_codeError;
}

void LoginView::keyPressEvent(QKeyEvent *event)
{
    // Return is the current form's default action; the fields pass it on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_model.phase() == LoginPhase::email) {
            // The button's state stands for canSend as of the last refresh, so the key does just
            // what a click would.
            if (m_send->isEnabled())
                m_model.send();
        } else if (m_signIn->isEnabled()) {
            m_model.verify();
        }
        // Accepted even when the button is disabled, so Return during a request does not travel on
        // to a parent widget.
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

void LoginView::showPhase()
{
    const bool email = m_model.phase() == LoginPhase::email;
    QWidget *shown = email ? m_emailForm : m_codeForm;
    QWidget *hidden = email ? m_codeForm : m_emailForm;
    // A switch in the middle of a fade would otherwise leave this form half transparent, since
    // later steps only reach the form now shown.
    hidden->setGraphicsEffect(nullptr);
    hidden->hide();
    if (!email)
        m_codeField->lineEdit()->setFont(withTracking(monoFont(20, FontWeight::Bold), 6));
    shown->show();
    // Starting from 0 restarts the fade even if the previous one was still running.
    m_formOpacity->jumpTo(0.0);
    m_formOpacity->animateTo(1.0, kPhaseSwitchMs, orvoEaseInOut());
    refresh();
    // After a send the phase changes while the model is still loading, so the field is disabled
    // and cannot take focus here; showLoading focuses it once loading ends. Going back to the
    // address with no request running, the focus lands at once.
    focusCurrentField();
}

void LoginView::showLoading()
{
    refresh();
    // The disabled field lost its focus; the form's field takes it back.
    if (!m_model.isLoading())
        focusCurrentField();
}

void LoginView::showReceipt()
{
    // A resend while the receipt is still up fades it in again from 0, the sign that another code
    // went out.
    if (m_model.showsReceipt()) {
        m_receipt->show();
        m_receiptOpacity->jumpTo(0.0);
        m_receiptOpacity->animateTo(1.0, kPhaseSwitchMs, orvoEaseInOut());
    } else if (m_model.phase() == LoginPhase::code && m_receipt->isVisible()) {
        // Its time is up: it fades out over the code form.
        m_receiptOpacity->animateTo(0.0, kReceiptHideMs, orvoEaseOut());
    } else {
        // Taken when useDifferentAddress has already switched the phase to email: the form holding
        // the receipt is gone, so there is nothing to fade. Resetting the opacity also ends a fade
        // still under way.
        m_receiptOpacity->jumpTo(0.0);
        m_receipt->hide();
    }
}

// Derives the fields, buttons and error lines from the model alone and keeps no state of its own,
// so any handler may call it at any time and repeated calls do no harm.
void LoginView::refresh()
{
    const bool loading = m_model.isLoading();
    // Locked during a request, so the text on screen stays the text that was sent.
    m_emailField->setEnabled(!loading);
    m_codeField->setEnabled(!loading);
    // canSend and canVerify also cover the wait for a saved session: the fields take typing then,
    // but these two buttons stay disabled.
    m_send->setEnabled(m_model.canSend());
    m_send->setText(loading ? QStringLiteral("Sending") : QStringLiteral("Send access code"));
    m_signIn->setEnabled(m_model.canVerify());
    m_signIn->setText(loading ? QStringLiteral("Signing in") : QStringLiteral("Sign in"));
    m_resend->setEnabled(!loading);

    const std::optional<QString> &error = m_model.errorMessage();
    const QString message = error.value_or(QString());
    m_emailError->setText(message);
    m_codeError->setText(message);
    // The phase picks the line: a failed first send shows under the address, a failed resend under
    // the code. Having no error hides both lines.
    m_emailErrorLine->setVisible(error.has_value() && m_model.phase() == LoginPhase::email);
    m_codeErrorLine->setVisible(error.has_value() && m_model.phase() == LoginPhase::code);
}

void LoginView::focusCurrentField()
{
    // The focus goes to the inner line edit, since that is where keys are typed.
    if (m_model.phase() == LoginPhase::email)
        m_emailField->lineEdit()->setFocus(Qt::OtherFocusReason);
    else
        m_codeField->lineEdit()->setFocus(Qt::OtherFocusReason);
}

} // namespace orvo
