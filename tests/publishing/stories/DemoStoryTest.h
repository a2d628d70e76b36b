#pragma once

// The demo workspace's desk, loaded and writable, with one of its Stories
// opened: where the Story sheet's demo tests start.
#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "app/session/WorkspaceSession.h"
#include "localbackend/demo/DemoConstants.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"

#include <QString>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace orvo::test {

class DemoStoryTest : public DemoWorkspaceTest
{
protected:
    EditorialDeskState &desk() { return session->publishingState().editorialDesk(); }

    // Loads the demo desk with its Stories and opens the one titled so;
    // none when the desk does not load or holds no such Story.
    std::optional<QUuid> openDemoStory(const QString &title)
    {
        EditorialDeskState &shown = desk();
        shown.adoptTenant(localbackend::demo::tenantId());
        shown.storyReadsRequested = true;
        try {
            await(shown.load(false, false, false), kStandInFinishes);
        } catch (...) {
            return std::nullopt;
        }
        if (!waitUntil([&] { return shown.canWrite(); }, kStandInFinishes) || !shown.storyData())
            return std::nullopt;
        const auto &stories = shown.storyData()->stories;
        const auto story = std::find_if(stories.begin(), stories.end(),
                                        [&](const EditorialStory &s) { return s.title == title; });
        if (story == stories.end())
            return std::nullopt;
        shown.openStory(story->id);
        return story->id;
    }
};

} // namespace orvo::test
