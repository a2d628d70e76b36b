#include "directory/state/DirectoryStateDetail.h"

#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"

namespace orvo::directory_state_detail {

bool isBackendCode(const std::exception_ptr &error, QStringView code)
{
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError &backend) {
        return backend.code() == code;
    } catch (...) {
        return false;
    }
}

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &backend) {
        return backend.description();
    } catch (const JsonError &json) {
        return json.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("The operation could not be completed.");
    }
}

QString failureKind(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError &backend) {
        return QStringLiteral("backend code ") + backend.code();
    } catch (const HttpError &) {
        return QStringLiteral("HTTP failure");
    } catch (const TransportError &) {
        return QStringLiteral("no answer");
    } catch (const JsonError &) {
        return QStringLiteral("unexpected answer");
    } catch (...) {
        return QStringLiteral("request failed");
    }
}

QCoro::Task<qint64> checkpointVersion(DirectoryService service, CancelToken token)
{
    const DirectoryScopeRequest request =
        service.fetchScopePage(QStringLiteral("checkpoint"), std::nullopt, std::nullopt, token);
    QCoro::Task<DirectoryPageHeader> reading = directory_walk::checkpoint(request.fetch);
    const DirectoryPageHeader header = co_await std::move(reading);
    co_return header.version;
}

QCoro::Task<std::optional<QString>> signedAddressOrNone(LegacyContactsService service, QString reference)
{
    try {
        QCoro::Task<std::optional<QString>> signing = service.avatarURL(std::move(reference));
        std::optional<QString> address = co_await std::move(signing);
        co_return address;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> runWriteSteps(QPointer<DirectoryState> self, QList<WriteStep> steps)
{
    for (const WriteStep &step : std::as_const(steps)) {
        if (!self)
            co_return;
        QCoro::Task<void> running = step();
        co_await std::move(running);
    }
}

QCoro::Task<void> noWriteStep()
{
    co_return;
}

namespace {

QCoro::Task<bool> legacyContactCheck(LegacyContactsService service, QUuid contactId, LegacyContactTest holds,
                                     CancelToken token)
{
    QCoro::Task<std::optional<LegacyContact>> reading = service.getLegacyContact(contactId, std::move(token));
    const std::optional<LegacyContact> contact = co_await std::move(reading);
    co_return holds(contact);
}

QCoro::Task<bool> memberDetailCheck(DirectoryService service, QString memberId, MemberDetailTest holds,
                                    CancelToken token)
{
    QCoro::Task<std::optional<MemberDetail>> reading = service.getMemberDetail(std::move(memberId), std::move(token));
    const std::optional<MemberDetail> detail = co_await std::move(reading);
    co_return holds(detail);
}

} // namespace

WriteStep nowStep(std::function<void()> change)
{
    return [change = std::move(change)] {
        change();
        return noWriteStep();
    };
}

std::function<QCoro::Task<bool>(CancelToken)> legacyContactShows(LegacyContactsService service, QUuid contactId,
                                                                 LegacyContactTest holds)
{
    return [service = std::move(service), contactId, holds = std::move(holds)](CancelToken token) {
        return legacyContactCheck(service, contactId, holds, std::move(token));
    };
}

std::function<QCoro::Task<bool>(CancelToken)> memberDetailShows(DirectoryService service, QString memberId,
                                                                MemberDetailTest holds)
{
    return [service = std::move(service), memberId = std::move(memberId), holds = std::move(holds)](CancelToken token) {
        return memberDetailCheck(service, memberId, holds, std::move(token));
    };
}

} // namespace orvo::directory_state_detail
