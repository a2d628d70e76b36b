#include "platform/keychain/QtKeychainStore.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

#include <QFuture>
#include <QPromise>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <functional>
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

// Every job runs on one thread of the keychain's own, so the Secret
// Service's answers are taken while the GUI thread builds or paints (they
// waited for it before), and QtKeychain's one job queue, which lives in the
// thread of its first job, always has that thread. Never stopped: a call may
// wait for an unlock prompt as long as it takes, and the process's exit ends it.
QObject &keychainThread()
{
    static QThread *const thread = [] {
        auto *made = new QThread();
        made->setObjectName(QStringLiteral("keychain"));
        made->start();
        return made;
    }();
    static QObject *const context = [] {
        auto *object = new QObject();
        object->moveToThread(thread);
        return object;
    }();
    return *context;
}

// Runs a job made by `make` on the keychain's thread and answers what `finish`
// makes of it there, once it has finished.
template <typename Job>
QFuture<KeychainResult> runOnKeychainThread(std::function<Job *()> make,
                                            std::function<KeychainResult(const Job &)> finish)
{
    auto promise = std::make_shared<QPromise<KeychainResult>>();
    promise->start();
    QFuture<KeychainResult> answer = promise->future();
    QMetaObject::invokeMethod(
        &keychainThread(),
        [make = std::move(make), finish = std::move(finish), promise] {
            Job *job = make();
            QObject::connect(job, &QKeychain::Job::finished, job, [job, finish, promise] {
                promise->addResult(finish(*job));
                promise->finish();
                // Still inside its own signal.
                job->deleteLater();
            });
            job->start();
        },
        Qt::QueuedConnection);
    return answer;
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
    QFuture<KeychainResult> answer = runOnKeychainThread<QKeychain::ReadPasswordJob>(
        [service, account] { return makeJob<QKeychain::ReadPasswordJob>(service, account).release(); },
        [](const QKeychain::ReadPasswordJob &job) {
            if (job.error() != QKeychain::NoError)
                return failureOf(job);
            return KeychainResult::success(job.binaryData());
        });
    KeychainResult result = co_await std::move(answer);
    co_return result;
}

KeychainResult doneOrFailure(const QKeychain::Job &job)
{
    if (job.error() != QKeychain::NoError)
        return failureOf(job);
    return KeychainResult::success();
}

QCoro::Task<KeychainResult> writeItem(QString service, QString account, QByteArray secret)
{
    QFuture<KeychainResult> answer = runOnKeychainThread<QKeychain::WritePasswordJob>(
        [service, account, secret] {
            auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
            job->setBinaryData(secret);
            return job.release();
        },
        [](const QKeychain::WritePasswordJob &job) { return doneOrFailure(job); });
    KeychainResult result = co_await std::move(answer);
    co_return result;
}

QCoro::Task<KeychainResult> removeItem(QString service, QString account)
{
    KeychainResult existing = co_await readItem(service, account);
    if (!existing.isSuccess())
        co_return existing;

    QFuture<KeychainResult> answer = runOnKeychainThread<QKeychain::DeletePasswordJob>(
        [service, account] { return makeJob<QKeychain::DeletePasswordJob>(service, account).release(); },
        [](const QKeychain::DeletePasswordJob &job) { return doneOrFailure(job); });
    KeychainResult result = co_await std::move(answer);
    co_return result;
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
