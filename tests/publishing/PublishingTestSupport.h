#pragma once

#include "platform/backend/BackendTestSupport.h"
#include "editorial/EditorialService.h"

#include <chrono>
#include <memory>

namespace orvo::test {

// The stand-in with a signed-in user and an editorial procedure caller that
// talks to it. Requests give up after `kEditorialTimeout`, so that a test
// can hold an answer past it.
class EditorialServiceTest : public BackendClientTest
{
protected:
    static constexpr std::chrono::milliseconds kEditorialTimeout{1500};

    void SetUp() override
    {
        BackendClientTest::SetUp();
        signIn(userToken());
        editorial = std::make_unique<EditorialService>(*http, kEditorialTimeout);
    }

    std::unique_ptr<EditorialService> editorial;
};

} // namespace orvo::test
