#pragma once

#include "publishing/records/EditorialDeskRecords.h"
#include "publishing/records/EditorialStoryRecords.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// What the story catalogue reads and writes of the editorial desk: its story
// and issue data, the catalogue's filters, the selected and opened story and
// the table's scroll anchor. The desk store implements it; the catalogue
// keeps nothing of its own but the keyboard focus of its rows.
class EditorialStoryCatalogueSource
{
public:
    virtual ~EditorialStoryCatalogueSource() = default;

    virtual const std::optional<EditorialStoryWorkspace> &storyData() const = 0;
    virtual EditorialLoad storyPhase() const = 0;
    virtual const std::optional<EditorialWorkspace> &workspace() const = 0;

    virtual QString storyQuery() const = 0;
    virtual void setStoryQuery(const QString &query) = 0;
    virtual QString storyOwner() const = 0; // "All owners" or an owner id (upper-case UUID text)
    virtual void setStoryOwner(const QString &owner) = 0;
    virtual QString storyIssue() const = 0; // "All issues", "No issue" or an issue id
    virtual void setStoryIssue(const QString &issue) = 0;
    virtual QString storyStage() const = 0; // "All stages" or a stage label; set by the story sheet
    virtual QString storySort() const = 0;  // "Newest first", "Oldest first" or "Title A–Z"
    virtual void setStorySort(const QString &sort) = 0;
    virtual bool storyArchived() const = 0;
    virtual void setStoryArchived(bool archived) = 0;

    virtual std::optional<QUuid> selectedStory() const = 0;
    virtual void setSelectedStory(std::optional<QUuid> story) = 0;
    virtual std::optional<QUuid> openedStory() const = 0;
    // Opens the story sheet; selects and opens the story.
    virtual void openStory(QUuid story) = 0;

    // The table's retained scroll anchor: the id text of the top row.
    virtual std::optional<QString> storyScrollAnchor() const = 0;
    virtual void setStoryScrollAnchor(std::optional<QString> anchor) = 0;

    // The desk may write (offers a new story).
    virtual bool canWrite() const = 0;
    // Reads the desk again without showing it as loading; not awaited.
    virtual void reloadStories() = 0;

protected:
    EditorialStoryCatalogueSource() = default;
};

// The catalogue's filter texts and fixed choices.
namespace story_catalogue {
inline constexpr char kAllOwners[] = "All owners";
inline constexpr char kAllIssues[] = "All issues";
inline constexpr char kNoIssue[] = "No issue";
inline constexpr char kAllStages[] = "All stages";
inline constexpr char kNewestFirst[] = "Newest first";
inline constexpr char kOldestFirst[] = "Oldest first";
QString titleAToZ(); // "Title A–Z", with an en dash
} // namespace story_catalogue

// The filter values one derivation of the list uses.
struct EditorialStoryFilters
{
    QString query;
    QString owner = QString::fromLatin1(story_catalogue::kAllOwners);
    QString issue = QString::fromLatin1(story_catalogue::kAllIssues);
    QString stage = QString::fromLatin1(story_catalogue::kAllStages);
    QString sort = QString::fromLatin1(story_catalogue::kNewestFirst);
    bool archived = false;

    static EditorialStoryFilters of(const EditorialStoryCatalogueSource &source);
};

// The owner menu's choices after "All owners": the workspace's owners, plus
// each owner stories still name that the list lacks ("<name> · Unavailable"),
// sorted by name as a file browser sorts.
QList<EditorialChoice> storyOwnerChoices(const std::optional<EditorialStoryWorkspace> &data,
                                         const QLocale &locale = QLocale());
bool storyMatchesFilters(const EditorialStory &story, const EditorialStoryFilters &filters,
                         const QLocale &locale = QLocale());
// The stories shown: matching the filters, in the sort order (stable).
QList<EditorialStory> visibleStories(const std::optional<EditorialStoryWorkspace> &data,
                                     const EditorialStoryFilters &filters, const QLocale &locale = QLocale());
// The story a keyboard step (-1 up, +1 down) moves to from `current` (the
// focused row, else the selected story); nothing for an empty list. Down from
// nowhere starts at the first row, Up at the last; no wrapping.
std::optional<QUuid> storyFocusStep(const QList<EditorialStory> &visible, const std::optional<QUuid> &current, int step);
// The name of the issue with that id in the workspace, or "No issue".
QString storyIssueName(const std::optional<EditorialWorkspace> &workspace, const std::optional<QUuid> &issueId);

} // namespace orvo
