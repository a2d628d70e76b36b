#include "platform/keychain/KeychainStore.h"

#include <utility>

namespace orvo {

KeychainResult KeychainResult::success(QByteArray data)
{
    return {Status::Success, std::move(data), {}};
}

KeychainResult KeychainResult::notFound()
{
    return {Status::NotFound, {}, {}};
}

KeychainResult KeychainResult::unavailable(QString errorText)
{
    return {Status::Unavailable, {}, std::move(errorText)};
}

} // namespace orvo
