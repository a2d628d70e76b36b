// The desk answers' keys converted over the text: records' keys as the
// editorial key rule has them, free-form values as the readers keep them.
#include "publishing/desk/EditorialDeskAnswerText.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(EditorialDeskAnswerText, ConvertsRecordKeysAndKeepsFreeFormOnes)
{
    struct Case
    {
        const char *name;
        const char *in;
        const char *out;
    };
    // Only keys change. Spacing, numbers and string values such as "a_b" or "x:y" come through
    // untouched. Under "shoots" and "representation" one level is converted and deeper keys stay:
    // "call_time" becomes "callTime" while "time_zone" inside it is kept. Under "detail" nothing
    // is renamed.
    const Case cases[] = {
        {"record keys", R"({"issue_id": "a_b", "entries": [{"preference_revision": 2, "suggested_name": "x:y"}]})",
         R"({"issueId": "a_b", "entries": [{"preferenceRevision": 2, "suggestedName": "x:y"}]})"},
        {"one word and underscores at the ends", R"({"name": 1, "_private": 2, "trail_": 3, "story_ID": 4})",
         R"({"name": 1, "_private": 2, "trail_": 3, "storyId": 4})"},
        {"history detail kept", R"({"history": [{"object_id": 1, "detail": {"old_value": {"a_b": 1}}}]})",
         R"({"history": [{"objectId": 1, "detail": {"old_value": {"a_b": 1}}}]})"},
        {"representation below its top level", R"({"representation": {"agent_links": [{"person_id": 1}]}})",
         R"({"representation": {"agentLinks": [{"person_id": 1}]}})"},
        {"shoots below their top level", R"({"shoots": [{"call_time": {"time_zone": "x"}}]})",
         R"({"shoots": [{"callTime": {"time_zone": "x"}}]})"},
        {"escaped key left to the reader", R"({"a\u005fb_c": 1, "d_e": [1, "f_g"]})", R"({"a\u005fb_c": 1, "dE": [1, "f_g"]})"},
        {"not JSON", R"({"a_b": )", R"({"aB": )"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole text is compared, spaces included. The broken body is still converted, from
        // "a_b" to "aB", and comes back just as incomplete, so conversion does not stand in for
        // checking that the JSON is valid.
        EXPECT_EQ(editorialDeskCamelText(QByteArrayView(c.in)).toStdString(), std::string(c.out));
    }
}

} // namespace
} // namespace orvo
