#include "design/time/RecordDate.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(RecordDateTest, ReadsBothFormsAndShowsADashOtherwise)
{
    EXPECT_EQ(formattedRecordDate(std::optional<QString>()), QStringLiteral("\u2014"));
    EXPECT_EQ(formattedRecordDate(std::optional<QString>(QString())), QStringLiteral("\u2014"));
    EXPECT_EQ(formattedRecordDate(std::optional<QString>(QStringLiteral("2024-03-05"))), QStringLiteral("\u2014"));
    EXPECT_EQ(formattedRecordDate(std::optional<QString>(QStringLiteral("2024-03-05T12:00:00.123Z"))),
              formattedRecordDate(std::optional<QString>(QStringLiteral("2024-03-05T12:00:00Z"))));
    EXPECT_NE(formattedRecordDate(std::optional<QString>(QStringLiteral("2024-03-05T12:00:00+01:00"))),
              QStringLiteral("\u2014"));
}

} // namespace
} // namespace orvo
