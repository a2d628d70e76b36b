/*
 * Adapts the desk store to the source interface, so that the catalogue's model and view depend on
 * the interface alone. The one data member is a reference to the store, which makes two adapters
 * over the same desk show the same filters and selection.
 */
#pragma once

#include "publishing/catalogue/EditorialStoryCatalogue.h"

namespace orvo {

class EditorialDeskState;

// The story catalogue over the desk store: its story data, filters,
// selection, opened story and scroll anchor are the store's own.
class EditorialDeskStoryCatalogue final : public EditorialStoryCatalogueSource
{
public:
    // Keeps a reference and takes no ownership: the desk must outlive this object.
    explicit EditorialDeskStoryCatalogue(EditorialDeskState &desk) : m_desk(desk) {}

    const std::optional<EditorialStoryWorkspace> &storyData() const override;
    EditorialLoad storyPhase() const override;
    const std::optional<EditorialWorkspace> &workspace() const override;

    QString storyQuery() const override;
    void setStoryQuery(const QString &query) override;
    QString storyOwner() const override;
    void setStoryOwner(const QString &owner) override;
    QString storyIssue() const override;
    void setStoryIssue(const QString &issue) override;
    // Read only here, as in the interface: the catalogue filters by stage but has no way to set
    // it.
    QString storyStage() const override;
    QString storySort() const override;
    void setStorySort(const QString &sort) override;
    bool storyArchived() const override;
    void setStoryArchived(bool archived) override;

    std::optional<QUuid> selectedStory() const override;
    void setSelectedStory(std::optional<QUuid> story) override;
    std::optional<QUuid> openedStory() const override;
    void openStory(QUuid story) override;

    std::optional<QString> storyScrollAnchor() const override;
    void setStoryScrollAnchor(std::optional<QString> anchor) override;

    bool canWrite() const override;
    void reloadStories() override;

private:
    // Applies one change to a copy of the desk's filters and stores the copy.
    template <typename Edit>
    void editFilters(Edit edit);

    EditorialDeskState &m_desk;
};

} // namespace orvo
