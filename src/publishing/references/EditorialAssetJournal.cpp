#include "publishing/references/EditorialAssetJournal.h"

#include "publishing/references/EditorialAssetWire.h"

#include "editorial/EditorialJournal.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/keychain/KeychainStore.h"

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
    : m_keychain(&keychain)
{
}

QString EditorialAssetJournal::keyOf(const EditorialAssetContext &context)
{
    return EditorialJournal::assetsKey(context.tenantId, context.actorId, context.storyId);
}

QCoro::Task<std::optional<EditorialAssetPending>> EditorialAssetJournal::read(EditorialAssetContext context)
{
    QCoro::Task<KeychainResult> call = m_keychain->read(EditorialJournal::service(), keyOf(context));
    const KeychainResult result = co_await std::move(call);
    if (result.isNotFound())
        co_return std::nullopt;
    if (!result.isSuccess())
        throw EditorialAssetFailure(QStringLiteral("journal"));
    EditorialAssetPending pending = wire::decodeObject<EditorialAssetPending>(parseJson(result.data));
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
    const QByteArray data = QJsonDocument(pending.toJson()).toJson(QJsonDocument::Compact);
    QCoro::Task<KeychainResult> call = m_keychain->write(EditorialJournal::service(), keyOf(pending.context), data);
    const KeychainResult result = co_await std::move(call);
    if (!result.isSuccess())
        throw EditorialAssetFailure(QStringLiteral("journal"));
}

QCoro::Task<void> EditorialAssetJournal::remove(EditorialAssetContext context)
{
    QCoro::Task<KeychainResult> call = m_keychain->remove(EditorialJournal::service(), keyOf(context));
    const KeychainResult result = co_await std::move(call);
    if (!result.isSuccess() && !result.isNotFound())
        throw EditorialAssetFailure(QStringLiteral("journal"));
}

} // namespace orvo
