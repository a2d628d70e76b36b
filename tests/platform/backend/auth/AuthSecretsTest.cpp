/*
 * Runs sign-ins, refreshes and refusals while capturing diagnostics and Qt messages, and then
 * searches each captured line for each secret the run produced. The secrets are gathered along the
 * way, some from the keychain or a link and the token pairs from the client's state changes. A
 * second test checks the opposite limit: short or ordinary words from outside must not be treated
 * as secrets and disappear from harmless text.
 */
#include "AuthTestSupport.h"

#include "localbackend/Fault.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/diagnostics/Redaction.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QUrlQuery>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::RequestMatch;

// Collects every Qt message (and passes it on) while it lives.
class QtMessageCapture
{
public:
    QtMessageCapture()
    {
        // Set before the handler is installed, so the first message already finds its capture; the
        // destructor undoes the two steps in reverse.
        s_active = this;
        m_previous = qInstallMessageHandler(&QtMessageCapture::handle);
    }
    ~QtMessageCapture()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }

    QStringList lines() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lines;
    }

private:
    // Static because Qt takes a plain function pointer, which is why the capture is reached
    // through s_active.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (QtMessageCapture *capture = s_active) {
            {
                // The lock covers only the append, so output by the previous handler does not hold
                // up lines() or other threads.
                QMutexLocker locker(&capture->m_mutex);
                capture->m_lines.append(message);
            }
            if (capture->m_previous)
                capture->m_previous(type, context, message);
        }
    }

    // Room for one capture only, so two must not be alive at the same time.
    static inline QtMessageCapture *s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

using AuthSecretsTest = AuthClientTest;

TEST_F(AuthSecretsTest, NoSecretReachesALogLine)
{
    // Both captures begin before the client is made, so messages from its start are searched too.
    DiagnosticCapture diagnostics;
    QtMessageCapture messages;
    QStringList secrets{backend->anonKey()};
    auto keep = [&secrets](const AuthSession &s) { secrets << s.accessToken << s.refreshToken; };

    auth->setAccessTokenLifetime(4s);
    AuthClient &c = client(options(/*autoRefresh=*/true));
    // The background loop rotates tokens that no call here returns; this is how they get into the
    // list.
    QObject::connect(&c, &AuthClient::authStateChanged, &c, [&keep](const AuthStateChange &change) {
        if (change.session)
            keep(*change.session);
    });

    // Code sign-in.
    await(c.requestOtp(QString::fromLatin1(kEmail)), kAuthFinishes);
    secrets << QString::fromUtf8(*keychain.item(location().service, location().codeVerifierAccount())) << sentCode();
    await(c.verifyOtp(QString::fromLatin1(kEmail), sentCode()), kAuthFinishes);

    // A background refresh that fails once (a diagnostic) and then succeeds.
    backend->addFault(RequestMatch::exact("POST", "/auth/v1/token"), Fault::status(500));
    ASSERT_TRUE(waitUntil([this] { return requestCount(QStringLiteral("/auth/v1/token")) >= 2; }, kAuthFinishes));
    await(c.user(), kAuthFinishes);
    await(c.signOut(), kAuthFinishes);

    // Link sign-in, a refused implicit-flow link, and a session the server ended.
    await(c.requestOtp(QString::fromLatin1(kEmail)), kAuthFinishes);
    // The new request made a new verifier and code. They are read now because the completed
    // exchange removes the verifier.
    secrets << QString::fromUtf8(*keychain.item(location().service, location().codeVerifierAccount())) << sentCode();
    const QUrl callback = click(*auth->lastLink(QString::fromLatin1(kEmail)));
    secrets << QUrlQuery(callback).queryItemValue(QStringLiteral("code"));
    await(c.sessionFromLink(callback), kAuthFinishes);
    const QUrl tokenLink(QStringLiteral("zazazidor://auth-callback#access_token=eyWuuKaoJkTMEjF1JxO8.e30.c2ln&refresh_token=stolenrefreshtoken"));
    // These tokens come from the link alone and never become a session, so they are added by hand.
    secrets << QStringLiteral("eyWuuKaoJkTMEjF1JxO8.e30.c2ln") << QStringLiteral("stolenrefreshtoken");
    EXPECT_ANY_THROW(await(c.sessionFromLink(tokenLink), kAuthFinishes));
    auth->revokeSessions(QString::fromLatin1(kEmail));
    EXPECT_ANY_THROW(await(c.refreshSession(), kAuthFinishes));

    const QStringList lines = diagnostics.lines() + messages.lines();
    // The run did write diagnostics (the failed refresh, the ended session).
    EXPECT_TRUE(diagnostics.contains(u"automatic refresh failed"));
    EXPECT_TRUE(diagnostics.contains(u"refresh_token_not_found"));
    // Every line contains the empty string, so one empty entry would fail them all.
    secrets.removeAll(QString());
    // Shows that the search was not run on a nearly empty list: eight entries are added directly,
    // so ten needs at least one token pair from the state changes.
    ASSERT_GE(secrets.size(), 10);
    for (const QString &line : lines) {
        for (const QString &secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << "a secret in: " << line.toStdString();
    }
}

// Values from outside that cannot be real codes are not registered: a link
// with code=e would otherwise blank every "e" of every later log line.
TEST_F(AuthSecretsTest, ImplausibleOutsideValuesAreNotRegistered)
{
    AuthClient &c = client();
    EXPECT_ANY_THROW(await(c.verifyOtp(QString::fromLatin1(kEmail), QStringLiteral("7")), kAuthFinishes));
    // Leaves a verifier in the keychain, so the link below is not turned away merely for lacking
    // one.
    await(c.requestOtp(QString::fromLatin1(kEmail)), kAuthFinishes);
    EXPECT_ANY_THROW(await(c.sessionFromLink(QUrl(QStringLiteral("zazazidor://auth-callback?code=failed"))), kAuthFinishes));

    // Contains both refused values, "7" and "failed"; had either been registered, the text would
    // come back changed.
    const QString line = QStringLiteral("7 attempts failed");
    EXPECT_EQ(redactSecrets(line), line);
}

} // namespace
} // namespace orvo::test
