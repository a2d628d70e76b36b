#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

namespace orvo {

// The outcome of one keychain call: success (with the secret for a read), no
// such item, or the keychain could not be used at all. The error text is the
// backend's own diagnostic; it never holds the secret.
struct KeychainResult
{
    enum class Status { Success, NotFound, Unavailable };

    Status status = Status::Success;
    QByteArray data;   // the secret, for a successful read only
    QString errorText; // for Unavailable only

    static KeychainResult success(QByteArray data = {});
    static KeychainResult notFound();
    static KeychainResult unavailable(QString errorText);

    bool isSuccess() const noexcept { return status == Status::Success; }
    bool isNotFound() const noexcept { return status == Status::NotFound; }
    bool isUnavailable() const noexcept { return status == Status::Unavailable; }
};

// Generic-password items: (service, account) -> bytes. Removing an item that
// does not exist answers NotFound; callers that only want it gone may treat
// that as success.
class KeychainStore
{
public:
    virtual ~KeychainStore() = default;
    KeychainStore(const KeychainStore &) = delete;
    KeychainStore &operator=(const KeychainStore &) = delete;

    virtual QCoro::Task<KeychainResult> read(QString service, QString account) = 0;
    virtual QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray secret) = 0;
    virtual QCoro::Task<KeychainResult> remove(QString service, QString account) = 0;

protected:
    KeychainStore() = default;
};

// How many calls an erase that must not leave its item behind makes.
inline constexpr int kKeychainEraseAttempts = 3;

// Removes the item, asking again while the keychain answers Unavailable (a
// busy Secret Service fails a call now and then), up to `attempts` calls in
// all: for an erase whose item must not outlive it, as a sign-out's. The
// last answer is returned; NotFound means gone too. The store must outlive
// the call.
QCoro::Task<KeychainResult> removeKeychainItem(KeychainStore &keychain, QString service, QString account,
                                               int attempts = kKeychainEraseAttempts);

} // namespace orvo
