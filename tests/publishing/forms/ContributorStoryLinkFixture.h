#pragma once

#include "publishing/EditorialDeskFixture.h"

namespace orvo::test {

inline const QString kContributorLinkBoReference = QStringLiteral("7f000000-0000-4000-8000-0000000000b2");

// The desk fixture with Bo (a stylist) known by reference and already a
// candidate of "Coast" as a stylist.
class ContributorStoryLinkDeskTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        data->entries[1].insert(QStringLiteral("reference_id"), kContributorLinkBoReference);
        data->entries[1].insert(QStringLiteral("discipline"), QStringLiteral("Stylist"));
        data->candidates.append({{"id", "7c000000-0000-4000-8000-0000000000b2"},
                                 {"story_id", kDeskStory},
                                 {"reference_id", kContributorLinkBoReference},
                                 {"role_key", "stylist"},
                                 {"consideration", ""},
                                 {"selected", false},
                                 {"removed", false},
                                 {"revision", 1},
                                 {"identity", data->entries[1].value(QStringLiteral("identity"))}});
    }

    void storiesLoaded()
    {
        desk().storyReadsRequested = true;
        loaded();
        ASSERT_EQ(desk().storyPhase(), EditorialLoad::loaded);
    }
    EditorialEntry entry(const QString &id)
    {
        if (!desk().workspace())
            return {};
        for (const EditorialEntry &listed : desk().workspace()->entries)
            if (listed.id == QUuid(id))
                return listed;
        return {};
    }
};

} // namespace orvo::test
