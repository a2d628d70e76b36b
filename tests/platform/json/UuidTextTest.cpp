#include "platform/json/UuidText.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace orvo {
namespace {

const QUuid kSample = QUuid::fromString(u"0f8fad5b-d9cb-469f-a165-70867728950e");

TEST(UuidText, PrintsUpperCaseWithoutBraces)
{
    EXPECT_EQ(uuidText(kSample), u"0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(uuidText(QUuid()), u"00000000-0000-0000-0000-000000000000");
}

TEST(UuidText, ParsesEitherCaseWithoutBraces)
{
    EXPECT_EQ(parseUuidText(u"0f8fad5b-d9cb-469f-a165-70867728950e"), kSample);
    EXPECT_EQ(parseUuidText(u"0F8FAD5B-D9CB-469F-A165-70867728950E"), kSample);
    EXPECT_EQ(parseUuidText(u"0f8FAD5b-D9cb-469f-A165-70867728950e"), kSample);
    EXPECT_EQ(parseUuidText(uuidText(kSample)), kSample);

    const char16_t *const rejected[] = {
        u"",
        u"{0f8fad5b-d9cb-469f-a165-70867728950e}",
        u"0f8fad5bd9cb469fa16570867728950e",
        u"0f8fad5b-d9cb-469f-a165-70867728950",
        u"0f8fad5b-d9cb-469f-a165-70867728950e0",
        u"0f8fad5b-d9cb-469f-a165_70867728950e",
        u"0f8fad5b-d9cb-469f-a165-70867728950g",
        u" f8fad5b-d9cb-469f-a165-70867728950e",
        u"0f8fad5bd-9cb-469f-a165-70867728950e",
    };
    for (const char16_t *text : rejected) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_FALSE(parseUuidText(text).has_value());
    }
}

} // namespace
} // namespace orvo
