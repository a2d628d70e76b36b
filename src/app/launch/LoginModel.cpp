#include "app/launch/LoginModel.h"

#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"
#include "platform/text/TextLength.h"

#include <QRegularExpression>
#include <QTimer>

namespace orvo {

LoginModel::LoginModel(AppState &state, LoginPurpose purpose, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_purpose(purpose)
{
}

LoginModel::~LoginModel() = default;

QString LoginModel::sendFailedText()
{
    return QStringLiteral("Could not send the code. Try again in a moment.");
}

QString LoginModel::clockWrongText()
{
    return QStringLiteral("This computer's clock is wrong, so the server cannot be reached safely. "
                          "Set the date and time right, then try again.");
}

QString LoginModel::notEligibleText()
{
    return QStringLiteral("This address is not attached to an organization.");
}

QString LoginModel::invalidCodeText()
{
    return QStringLiteral("That code is invalid or has expired. Request another.");
}

QString LoginModel::unconfirmedText()
{
    return QStringLiteral("The sign-in could not be confirmed. Request a new code.");
}

bool LoginModel::isValidAddress(const QString &text)
{
    // Without an "@" nothing can match: the empty form drawn at start never
    // compiles the pattern (its JIT and the regex library's pages).
    if (!text.contains(u'@'))
        return false;
    static const QRegularExpression pattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"));
    return pattern.match(text).hasMatch();
}

qsizetype LoginModel::visibleLength(const QString &text)
{
    return graphemeCount(text);
}

QString LoginModel::receiptAddress(const QString &email)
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

bool LoginModel::canSend() const
{
    return !m_isLoading && !m_awaitingSavedSession && isValidAddress(m_email);
}

bool LoginModel::canVerify() const
{
    return !m_isLoading && !m_awaitingSavedSession && visibleLength(m_code) >= kMinimumCodeLength;
}

void LoginModel::setAwaitingSavedSession(bool awaiting)
{
    if (m_awaitingSavedSession == awaiting)
        return;
    m_awaitingSavedSession = awaiting;
    emit awaitingSavedSessionChanged();
}

void LoginModel::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    emit emailChanged();
}

void LoginModel::setCode(const QString &code)
{
    if (m_code == code)
        return;
    m_code = code;
    emit codeChanged();
}

void LoginModel::send()
{
    if (m_isLoading || m_awaitingSavedSession)
        return;
    // The task frees itself when it ends; its guard drops results for a
    // model that is gone.
    runSend();
}

void LoginModel::verify()
{
    if (m_isLoading || m_awaitingSavedSession)
        return;
    runVerify();
}

void LoginModel::signOut()
{
    // The returned task is dropped on purpose: it frees itself when it ends.
    m_state.runDetached(m_state.signOut());
}

QCoro::Task<void> LoginModel::runSend()
{
    const QString address = m_email;
    if (!isValidAddress(address))
        co_return;
    auto guard = LifetimeGuard(this);
    setLoading(true);
    setErrorMessage(std::nullopt);
    AuthService &auth = m_state.auth();

    bool eligible = false;
    bool failed = false;
    // Told apart by the error's kind: a clock behind the certificate's start
    // is mended by no retry.
    bool clockWrong = false;
    try {
        eligible = co_await auth.isEligibleForLogin(address);
    } catch (const TransportError &error) {
        failed = true;
        clockWrong = error.clockBehind();
    } catch (...) {
        failed = true;
    }
    if (!guard)
        co_return;
    if (failed || !eligible) {
        setErrorMessage(clockWrong ? clockWrongText() : failed ? sendFailedText() : notEligibleText());
        setLoading(false);
        co_return;
    }

    try {
        co_await auth.sendSignInCode(address);
    } catch (const TransportError &error) {
        failed = true;
        clockWrong = error.clockBehind();
    } catch (...) {
        failed = true;
    }
    if (!guard)
        co_return;
    if (failed) {
        setErrorMessage(clockWrong ? clockWrongText() : sendFailedText());
        setLoading(false);
        co_return;
    }

    m_sentTo = receiptAddress(address);
    emit sentToChanged();
    setPhase(LoginPhase::code);
    setShowReceipt(true);
    // Every successful send hides the receipt after its own wait; a later
    // send does not move an earlier one's.
    QTimer::singleShot(m_receiptDuration, this, [this] { setShowReceipt(false); });
    setLoading(false);
}

QCoro::Task<void> LoginModel::runVerify()
{
    const QString address = m_email;
    const QString code = m_code;
    if (visibleLength(code) < kMinimumCodeLength)
        co_return;
    auto guard = LifetimeGuard(this);
    setLoading(true);
    setErrorMessage(std::nullopt);
    AuthService &auth = m_state.auth();

    // The code goes on exactly as typed: the server decides what it accepts.
    // Only its refusal says the code is wrong; a lost or unreadable answer
    // may have used it up.
    enum class Outcome { verified, refused, unconfirmed };
    Outcome outcome = Outcome::verified;
    try {
        co_await auth.verifySignInCode(address, code);
    } catch (const AuthApiError &error) {
        outcome = error.status() >= 500 || error.status() == 408 ? Outcome::unconfirmed : Outcome::refused;
    } catch (const HttpError &error) {
        outcome = error.status() >= 500 || error.status() == 408 ? Outcome::unconfirmed : Outcome::refused;
    } catch (const TransportError &) {
        outcome = Outcome::unconfirmed;
    } catch (const JsonError &) {
        outcome = Outcome::unconfirmed;
    } catch (...) {
        outcome = Outcome::refused;
    }
    if (!guard)
        co_return;
    if (outcome == Outcome::refused && m_unconfirmed == std::pair(address, code))
        outcome = Outcome::unconfirmed;
    if (outcome == Outcome::unconfirmed)
        m_unconfirmed = std::pair(address, code);
    if (outcome != Outcome::verified) {
        setErrorMessage(outcome == Outcome::unconfirmed ? unconfirmedText() : invalidCodeText());
        setLoading(false);
        co_return;
    }
    m_unconfirmed.reset();
    co_await m_state.completeSignIn();
    if (!guard)
        co_return;
    setLoading(false);
}

void LoginModel::useDifferentAddress()
{
    setCode(QString());
    setErrorMessage(std::nullopt);
    // The form changes before the receipt goes, so it leaves without fading.
    setPhase(LoginPhase::email);
    setShowReceipt(false);
}

void LoginModel::setPhase(LoginPhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void LoginModel::setLoading(bool loading)
{
    m_isLoading = loading;
    emit loadingChanged();
}

void LoginModel::setErrorMessage(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void LoginModel::setShowReceipt(bool show)
{
    m_showReceipt = show;
    emit showsReceiptChanged();
}

} // namespace orvo
