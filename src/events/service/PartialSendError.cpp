#include "events/service/PartialSendError.h"

namespace orvo {

namespace {

QString partialSendDescription(const std::exception_ptr &cause, qsizetype sent, qsizetype unclear, qsizetype notSent)
{
    QString counts = QStringLiteral("%1 sent, %2 not sent").arg(sent).arg(notSent);
    if (unclear > 0)
        counts += QStringLiteral(", %1 unconfirmed").arg(unclear);
    return counts + QStringLiteral(". ") + PartialSendError::describe(cause);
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
