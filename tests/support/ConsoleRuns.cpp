/*
 * Plays quitting and reopening the console: start() adds a new manager and authentication service,
 * while the shared keychain carries the saved session from run to run. manager() and service()
 * read the newest run, so start() must come first. Earlier runs stay alive until clear().
 */
#include "support/ConsoleRuns.h"

#include "platform/net/QtTls.h"
#include "support/LiveKeychains.h"

#include "localbackend/auth/AuthService.h"
#include "platform/backend/auth/AuthSession.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QDateTime>

namespace orvo::test {

ConsoleRuns::ConsoleRuns(StandIn &standIn)
    : m_standIn(standIn)
{
    liveKeychains().insert(&keychain);
}

ConsoleRuns::~ConsoleRuns()
{
    liveKeychains().erase(&keychain);
    clear();
}

void ConsoleRuns::clear()
{
    m_runs.clear();
}

AuthService &ConsoleRuns::start()
{
    Run run;
    // The service is built on this manager. Both sit behind unique_ptr, so their addresses hold
    // when the Run moves into the vector or the vector grows.
    run.manager = std::make_unique<SupabaseManager>(SupabaseConfiguration{m_standIn.baseUrl(), m_standIn.anonKey()},
                                                    keychain, tlsConfiguration(m_standIn.trustingConfiguration()));
    run.service = std::make_unique<AuthService>(*run.manager);
    m_runs.push_back(std::move(run));
    return *m_runs.back().service;
}

SupabaseManager &ConsoleRuns::manager()
{
    return *m_runs.back().manager;
}

AuthService &ConsoleRuns::service()
{
    return *m_runs.back().service;
}

QString ConsoleRuns::email()
{
    return StandIn::demoEmail();
}

void ConsoleRuns::signIn(AuthService &service)
{
    await(service.sendSignInCode(email()), kStandInFinishes);
    // The first await must finish before lastCode is read; with no code found, an empty string is
    // submitted.
    await(service.verifySignInCode(email(), m_standIn.auth().lastCode(email()).value_or(QString())),
          kStandInFinishes);
}

AuthStorageLocation ConsoleRuns::location() const
{
    return authStorageLocation(m_standIn.baseUrl());
}

std::optional<QByteArray> ConsoleRuns::storedSession() const
{
    return keychain.item(location().service, location().account);
}

void ConsoleRuns::expireSavedSession()
{
    AuthSession saved = AuthSession::fromStoredJson(storedSession().value_or(QByteArray()));
    // In seconds: at 1,000,000 the session is saved as expired at 999,940.
    saved.expiresAt = QDateTime::currentSecsSinceEpoch() - 60;
    keychain.setItem(location().service, location().account, saved.toStoredJson());
}

} // namespace orvo::test
