/*
 * Supplies the untemplated parts of the paged Directory read: the arguments of one call, the
 * checks on a page's header and the checkpoint request. directoryPageLoop applies the checks while
 * a page is being decoded, before it asks for the next one. directoryWalk asks for a checkpoint
 * before and after its body and keeps the value only when both give the same version.
 */
#include "directory/DirectoryWalk.h"

#include "platform/json/CodePointOrder.h"
#include "platform/json/JsonParse.h"
#include "platform/json/WireRecord.h"

namespace orvo {

namespace directory_walk {

// Directory pages run to about a megabyte; below this size QtCore JSON is as quick.
qsizetype g_fastReaderThreshold = 16 * 1024;

} // namespace directory_walk

ORVO_WIRE_DEFINE_DECODING(LivePresence)
ORVO_WIRE_DEFINE_FAST_DECODING(LivePresence)
ORVO_WIRE_DEFINE_DECODING(DirectoryPageHeader)
ORVO_WIRE_DEFINE_FAST_DECODING(DirectoryPageHeader)
ORVO_WIRE_DEFINE_ENCODING(DirectoryPageParameters)

DirectoryPageParameters DirectoryScopeRequest::parameters(std::optional<QString> after, qint64 version) const
{
    DirectoryPageParameters parameters;
    parameters.scope = scope;
    parameters.after = std::move(after);
    parameters.version = version;
    parameters.group = group;
    if (person) {
        parameters.contact = person->contactId;
        parameters.member = person->memberId;
    }
    return parameters;
}

namespace directory_walk {

QJsonValue parsePageBody(const QByteArray &body)
{
    return parseJson(body);
}

qsizetype fastReaderThreshold()
{
    return g_fastReaderThreshold;
}

void setFastReaderThreshold(qsizetype bytes)
{
    g_fastReaderThreshold = bytes;
}

bool answersFor(const DirectoryAccess &access, const DirectoryPageHeader &header)
{
    // An access that lacks either id matches no page.
    return access.actor && access.tenant && *access.actor == header.actor && *access.tenant == header.tenant;
}

bool leadsOn(const QString &after, const QString &next)
{
    // Both sides are normalized first, so é as one code point and as e plus a combining accent
    // count as equal and do not lead on. An equal or earlier cursor is refused, which keeps the
    // page loop from going round in circles.
    return compareCodePoints(next.normalized(QString::NormalizationForm_C),
                             after.normalized(QString::NormalizationForm_C))
        > 0;
}

QCoro::Task<DirectoryPageHeader> checkpoint(DirectoryPageFetch fetch)
{
    DirectoryPageParameters parameters;
    parameters.scope = QStringLiteral("checkpoint");
    QCoro::Task<QByteArray> pending = fetch(std::move(parameters));
    const QByteArray body = co_await std::move(pending);
    co_return decodePage<QString>(body).header;
}

} // namespace directory_walk
} // namespace orvo
