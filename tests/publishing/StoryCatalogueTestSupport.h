/*
 * Lets a test play the desk behind the story catalogue by setting its state by hand. Getters
 * return the public fields as they stand; setters store the value, even an unchanged one, and then
 * run `changed` before returning. A field assigned directly stays silent until the test calls
 * notify().
 */
#pragma once

#include "platform/json/UuidText.h"
#include "publishing/catalogue/EditorialStoryCatalogue.h"

#include <functional>

namespace orvo::test {

// A desk as the catalogue sees it, holding plain values. Every change made
// through the interface calls `changed`, as the desk's change signal would.
class FakeStoryDesk final : public EditorialStoryCatalogueSource
{
public:
    const std::optional<EditorialStoryWorkspace> &storyData() const override { return data; }
    EditorialLoad storyPhase() const override { return phase; }
    const std::optional<EditorialWorkspace> &workspace() const override { return issues; }
    QString storyQuery() const override { return filters.query; }
    void setStoryQuery(const QString &query) override { filters.query = query; notify(); }
    QString storyOwner() const override { return filters.owner; }
    void setStoryOwner(const QString &owner) override { filters.owner = owner; notify(); }
    QString storyIssue() const override { return filters.issue; }
    void setStoryIssue(const QString &issue) override { filters.issue = issue; notify(); }
    // The stage has no setter here: a test writes filters.stage, then calls notify().
    QString storyStage() const override { return filters.stage; }
    QString storySort() const override { return filters.sort; }
    void setStorySort(const QString &sort) override { filters.sort = sort; notify(); }
    bool storyArchived() const override { return filters.archived; }
    void setStoryArchived(bool archived) override { filters.archived = archived; notify(); }
    std::optional<QUuid> selectedStory() const override { return selected; }
    // Leaves `opened` alone: opening A and then selecting B gives opened A, selected B.
    void setSelectedStory(std::optional<QUuid> story) override { selected = story; notify(); }
    std::optional<QUuid> openedStory() const override { return opened; }
    void openStory(QUuid story) override
    {
        // Both fields are set before the single notify, so a listener never sees the new Story
        // opened but not selected.
        opened = story;
        selected = story;
        notify();
    }
    std::optional<QString> storyScrollAnchor() const override { return anchor; }
    void setStoryScrollAnchor(std::optional<QString> value) override { anchor = value; notify(); }
    bool canWrite() const override { return writable; }
    // Only counted: data and phase stay as they are and `changed` does not run.
    void reloadStories() override { ++reloads; }

    void notify()
    {
        // Calling an empty std::function throws, so a test without a listener may leave `changed`
        // unset.
        if (changed)
            changed();
    }

    std::optional<EditorialStoryWorkspace> data;
    // A fresh desk reports loaded while `data` and `issues` are still empty.
    EditorialLoad phase = EditorialLoad::loaded;
    std::optional<EditorialWorkspace> issues;
    EditorialStoryFilters filters;
    std::optional<QUuid> selected;
    std::optional<QUuid> opened;
    std::optional<QString> anchor;
    bool writable = true;
    int reloads = 0;
    std::function<void()> changed;
};

inline EditorialStory catalogueStory(const QString &title, const QString &createdAt)
{
    EditorialStory story;
    // Random on each call, so equal titles still give distinct stories; keep the returned id to
    // select or open one.
    story.id = QUuid::createUuid();
    story.title = title;
    story.conceptText = QStringLiteral("concept of ") + title;
    story.ownerName = QStringLiteral("Bo Li");
    story.stage = QStringLiteral("development");
    story.createdAt = createdAt;
    story.commissioningAvailable = true;
    return story;
}

} // namespace orvo::test
