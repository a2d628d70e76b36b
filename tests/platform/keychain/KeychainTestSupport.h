#pragma once

#include "platform/keychain/KeychainStore.h"

#include <ostream>

namespace orvo {

// Readable failures: the status by name, plus the backend's text when it has one.
inline void PrintTo(const KeychainResult &result, std::ostream *out)
{
    switch (result.status) {
    case KeychainResult::Status::Success: *out << "Success (" << result.data.size() << " bytes)"; break;
    case KeychainResult::Status::NotFound: *out << "NotFound"; break;
    case KeychainResult::Status::Unavailable:
        *out << "Unavailable: " << result.errorText.toStdString();
        break;
    }
}

} // namespace orvo

namespace orvo::test {

// Set by tests/support/with-secret-service once a throwaway Secret Service is up.
inline constexpr char SecretServiceVariable[] = "ORVO_TEST_SECRET_SERVICE";

} // namespace orvo::test
