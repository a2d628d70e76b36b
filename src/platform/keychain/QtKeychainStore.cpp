#include "platform/keychain/QtKeychainStore.h"

#include <QCoro/QCoroSignal>

#include <qt6keychain/keychain.h>

#include <memory>

namespace orvo {

namespace {

// A finished job is still inside its own signal emission when the awaiting
// coroutine gets to it, so it must go through deleteLater().
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

template <typename Job>
std::unique_ptr<Job, DeleteLater> makeJob(const QString &service, const QString &account)
{
    std::unique_ptr<Job, DeleteLater> job(new Job(service));
    // The job lives until the coroutine is done with it, not until finished().
    job->setAutoDelete(false);
    // Never write secrets to a plain-text file when no keychain is reachable.
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

// start() only queues the job, so the connection made by co_await is in
// place before it can finish.
QCoro::Task<void> runJob(QKeychain::Job *job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

QString describeError(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return QStringLiteral("no error");
    case QKeychain::EntryNotFound: return QStringLiteral("entry not found");
    case QKeychain::CouldNotDeleteEntry: return QStringLiteral("could not delete the entry");
    case QKeychain::AccessDeniedByUser: return QStringLiteral("access denied by the user");
    case QKeychain::AccessDenied: return QStringLiteral("access denied");
    case QKeychain::NoBackendAvailable: return QStringLiteral("no keychain backend available");
    case QKeychain::NotImplemented: return QStringLiteral("not implemented on this platform");
    case QKeychain::OtherError: break;
    }
    return QStringLiteral("keychain error");
}

KeychainResult failureOf(const QKeychain::Job &job)
{
    if (job.error() == QKeychain::EntryNotFound)
        return KeychainResult::notFound();
    const QString text = job.errorString();
    return KeychainResult::unavailable(text.isEmpty() ? describeError(job.error()) : text);
}

QCoro::Task<KeychainResult> readItem(QString service, QString account)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        co_return failureOf(*job);
    co_return KeychainResult::success(job->binaryData());
}

QCoro::Task<KeychainResult> writeItem(QString service, QString account, QByteArray secret)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setBinaryData(secret);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        co_return failureOf(*job);
    co_return KeychainResult::success();
}

QCoro::Task<KeychainResult> removeItem(QString service, QString account)
{
    KeychainResult existing = co_await readItem(service, account);
    if (!existing.isSuccess())
        co_return existing;

    auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        co_return failureOf(*job);
    co_return KeychainResult::success();
}

} // namespace

QCoro::Task<KeychainResult> QtKeychainStore::read(QString service, QString account)
{
    return readItem(std::move(service), std::move(account));
}

QCoro::Task<KeychainResult> QtKeychainStore::write(QString service, QString account, QByteArray secret)
{
    return writeItem(std::move(service), std::move(account), std::move(secret));
}

QCoro::Task<KeychainResult> QtKeychainStore::remove(QString service, QString account)
{
    return removeItem(std::move(service), std::move(account));
}

} // namespace orvo
