/*
 * Checks failedWith, which looks for a given error type inside a std::exception_ptr and answers
 * with an optional copy. A table asks for one type against failures that are that type, derive
 * from it, sit beside or above it in the hierarchy, lie outside it, or are absent; a last check
 * asks for the base type instead.
 */
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvo::test {
namespace {

class PausedRefusal : public GuardRefusalError
{
public:
    PausedRefusal()
        : GuardRefusalError(QStringLiteral("paused"), 7, QStringLiteral("Paused"))
    {
    }
};

TEST(FailedWithTest, MatchesTheTypeAndWhatDerivesFromIt)
{
    struct Case {
        const char *name;
        std::exception_ptr failure;
        std::optional<QString> domain; // the refusal's domain, when one is found
    };
    const Case cases[] = {
        {"the type itself",
         std::make_exception_ptr(GuardRefusalError(QStringLiteral("read-only"), 3, QStringLiteral("Read only"))),
         QStringLiteral("read-only")},
        {"a type derived from it", std::make_exception_ptr(PausedRefusal()), QStringLiteral("paused")},
        {"a sibling type", std::make_exception_ptr(TransportError(NetworkError::TimeoutError, QStringLiteral("t"))),
         std::nullopt},
        {"its base type", std::make_exception_ptr(BackendError(QStringLiteral("b"))), std::nullopt},
        {"no backend failure", std::make_exception_ptr(std::runtime_error("x")), std::nullopt},
        {"no failure", std::exception_ptr(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::exception_ptr failure = c.failure;
        const std::optional<GuardRefusalError> found = failedWith<GuardRefusalError>(failure);
        // What was found stays readable once the failure itself is gone.
        failure = nullptr;
        // A mismatch ends the test here, so c.domain surely holds a value when it is read below.
        ASSERT_EQ(found.has_value(), c.domain.has_value());
        if (found) {
            EXPECT_EQ(found->domain(), *c.domain);
        }
    }
    // Asked for the base, a derived failure answers with its own text.
    const std::optional<BackendError> base = failedWith<BackendError>(std::make_exception_ptr(PausedRefusal()));
    ASSERT_TRUE(base);
    // The answer is a plain BackendError, so the text has to live in the base part: "Paused",
    // handed up by PausedRefusal's constructor.
    EXPECT_EQ(base->description(), QStringLiteral("Paused"));
}

} // namespace
} // namespace orvo::test
