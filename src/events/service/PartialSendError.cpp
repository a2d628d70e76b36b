#include "events/service/PartialSendError.h"

#include "events/service/EventsServiceErrors.h"
#include "platform/backend/FailedWith.h"

namespace orvo {

namespace {

// The operator's line: the counts and what became of the rest, never a
// status or the server's text (the log has those, through describe()).
QString partialSendDescription(const std::exception_ptr &cause, qsizetype sent, qsizetype unclear, qsizetype notSent)
{
    QString counts = QStringLiteral("%1 sent, %2 not sent").arg(sent).arg(notSent);
    if (unclear > 0) {
        return counts + QStringLiteral(", %1 unconfirmed. ").arg(unclear)
            + QString::fromUtf8(PartialSendError::kUnconfirmedText);
    }
    if (const auto blocked = failedWith<SendBlockedError>(cause))
        return counts + QStringLiteral(". ") + blocked->message();
    return counts + QStringLiteral(". ") + QString::fromUtf8(PartialSendError::kRestNotSentText);
}

} // namespace

PartialSendError::PartialSendError(std::exception_ptr cause, QList<QUuid> sentIds, QList<QUuid> unclearIds,
                                   QList<QUuid> notSentIds, qint64 sent, qint64 failed)
    : BackendError(partialSendDescription(cause, sentIds.size(), unclearIds.size(), notSentIds.size()))
    , m_cause(std::move(cause))
    , m_sentIds(std::move(sentIds))
    , m_unclearIds(std::move(unclearIds))
    , m_notSentIds(std::move(notSentIds))
    , m_sent(sent)
    , m_failed(failed)
{
}

QString PartialSendError::describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const BackendError &error) {
        return error.description();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("The e-mails could not be sent.");
}

} // namespace orvo
