#include "editorial/EditorialJournalErase.h"

#include "editorial/EditorialJournal.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <exception>
#include <memory>
#include <optional>

namespace orvo {

EditorialJournalAt editorialJournalWhile(QPointer<const QObject> keeper, KeychainStore &keychain)
{
    // One journal for the erase: journals on one keychain share its turns,
    // so this one waits for the calls the store made before.
    auto held = std::make_shared<std::unique_ptr<EditorialJournal>>();
    KeychainStore *store = &keychain;
    return [keeper, store, held]() -> EditorialJournal * {
        if (!keeper)
            return nullptr;
        if (!*held)
            *held = std::make_unique<EditorialJournal>(*store);
        return held->get();
    };
}

QCoro::Task<QStringList> editorialKeysListedIn(EditorialJournalAt journal, QString index, QStringList keys, int attempts)
{
    std::optional<QByteArray> listed;
    bool read = false;
    for (int attempt = 0; attempt < attempts && !read; ++attempt) {
        EditorialJournal *at = journal();
        if (!at)
            co_return keys;
        try {
            QCoro::Task<std::optional<QByteArray>> reading = at->read(index);
            listed = co_await std::move(reading);
            read = true;
        } catch (const std::exception &) {
        }
    }
    if (!read)
        co_return keys;
    if (listed) {
        for (const QJsonValue &key : QJsonDocument::fromJson(*listed).array())
            if (key.isString() && !keys.contains(key.toString()))
                keys.append(key.toString());
    }
    keys.append(index);
    co_return keys;
}

QCoro::Task<void> discardEditorialKeys(EditorialJournalAt journal, QStringList keys)
{
    for (const QString &key : keys) {
        EditorialJournal *at = journal();
        if (!at)
            co_return;
        // Asked again when the keychain fails it once: the item must not
        // outlive the sign-out.
        QCoro::Task<bool> erasing = at->erase(key);
        co_await std::move(erasing);
    }
}

} // namespace orvo
