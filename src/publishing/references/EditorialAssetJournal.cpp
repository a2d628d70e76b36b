#include "publishing/references/EditorialAssetJournal.h"

#include "publishing/references/EditorialAssetWire.h"

#include "editorial/EditorialFailure.h"
#include "editorial/EditorialJournal.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"

#include <QJsonDocument>

namespace orvo::wire {

template <>
struct Codec<EditorialFileBookmark>
{
    static EditorialFileBookmark read(const JsonNode &node)
    {
        const auto decoded = QByteArray::fromBase64Encoding(node.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            node.fail(QStringLiteral("not Base64"));
        return EditorialFileBookmark{*decoded};
    }
    static QJsonValue write(const EditorialFileBookmark &bookmark)
    {
        return QString::fromLatin1(bookmark.bytes.toBase64());
    }
};

} // namespace orvo::wire

namespace orvo {

ORVO_WIRE_DEFINE_CODING(EditorialQueuedReference)
ORVO_WIRE_DEFINE_CODING(EditorialAssetPending)

EditorialAssetJournal::EditorialAssetJournal(KeychainStore &keychain)
    : m_journal(std::make_shared<EditorialJournal>(keychain))
    , m_listed(std::make_shared<QList<QString>>())
{
}

EditorialAssetJournal::~EditorialAssetJournal() = default;

KeychainStore &EditorialAssetJournal::keychain() const
{
    return m_journal->keychain();
}

QString EditorialAssetJournal::keyOf(const EditorialAssetContext &context)
{
    return EditorialJournal::assetsKey(context.tenantId, context.actorId, context.storyId);
}

namespace {

QString indexOf(const EditorialAssetContext &context)
{
    return EditorialJournal::assetsIndexKey(context.tenantId, context.actorId);
}

} // namespace

QCoro::Task<std::optional<EditorialAssetPending>> EditorialAssetJournal::read(EditorialAssetContext context)
{
    const std::shared_ptr<EditorialJournal> journal = m_journal;
    const std::shared_ptr<QList<QString>> listed = m_listed;
    std::optional<QByteArray> bytes;
    try {
        QCoro::Task<std::optional<QByteArray>> call = journal->read(keyOf(context));
        bytes = co_await std::move(call);
    } catch (const EditorialFailure &) {
        throw EditorialAssetFailure(QStringLiteral("journal"));
    }
    if (!bytes)
        co_return std::nullopt;
    // A copy found unlisted (an older console's, one moved by hand) is
    // listed as it is found, so that the sign-out erases it too.
    const QString key = keyOf(context);
    if (!listed->contains(key)) {
        try {
            QCoro::Task<void> listing = journal->enlist(indexOf(context), key);
            co_await std::move(listing);
            listed->append(key);
        } catch (const EditorialFailure &) {
            // Listed on its next read or write.
        }
    }
    EditorialAssetPending pending = wire::decodeObject<EditorialAssetPending>(parseJson(*bytes));
    // A copy under this key that names another Story, operator or workspace
    // is no change of this collection: it reads as unreadable, to be discarded.
    const auto otherStory = [&](const QUuid &story) { return story != context.storyId; };
    bool foreign = !(pending.context == context);
    if (pending.upload)
        foreign = foreign || otherStory(pending.upload->input.storyId);
    if (pending.action)
        foreign = foreign || otherStory(pending.action->storyId);
    if (pending.organisation)
        foreign = foreign || otherStory(pending.organisation->storyId);
    for (const EditorialQueuedReference &queued : pending.remaining.value_or(QList<EditorialQueuedReference>{}))
        foreign = foreign || otherStory(queued.upload.input.storyId);
    if (foreign)
        throw JsonError(QStringLiteral("context"), QStringLiteral("names another collection"));
    co_return pending;
}

QCoro::Task<void> EditorialAssetJournal::save(EditorialAssetPending pending)
{
    QByteArray data = QJsonDocument(pending.toJson()).toJson(QJsonDocument::Compact);
    const QString key = keyOf(pending.context);
    const std::shared_ptr<EditorialJournal> journal = m_journal;
    const std::shared_ptr<QList<QString>> listed = m_listed;
    try {
        if (listed->contains(key)) {
            QCoro::Task<void> writing = journal->write(std::move(data), key);
            co_await std::move(writing);
            co_return;
        }
        // Listed before it is first written, holding the key's turn from
        // here on, so that a sign-out's erase asked meanwhile finds and
        // removes it after.
        QCoro::Task<void> writing = journal->writeListed(indexOf(pending.context), std::move(data), key);
        co_await std::move(writing);
    } catch (const EditorialFailure &) {
        throw EditorialAssetFailure(QStringLiteral("journal"));
    }
    if (!listed->contains(key))
        listed->append(key);
}

QCoro::Task<void> EditorialAssetJournal::remove(EditorialAssetContext context)
{
    const QString key = keyOf(context);
    const std::shared_ptr<EditorialJournal> journal = m_journal;
    const std::shared_ptr<QList<QString>> listed = m_listed;
    try {
        // The empty save: removed, or an absent item, else a failure.
        QCoro::Task<void> removing = journal->save({}, key);
        co_await std::move(removing);
    } catch (const EditorialFailure &) {
        throw EditorialAssetFailure(QStringLiteral("journal"));
    }
    listed->removeAll(key);
    // Off the list once its item is gone (a list left behind only costs
    // removing an absent item later).
    QCoro::Task<void> delisting = journal->delist(indexOf(context), key);
    co_await std::move(delisting);
}

} // namespace orvo
