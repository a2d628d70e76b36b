/*
 * Derives what the catalogue shows from the workspace data and the filter values, without keeping
 * state between calls. A caller takes a snapshot with EditorialStoryFilters::of and passes it to
 * visibleStories, which tests each story and then sorts the matches. Filters are plain texts:
 * either a fixed choice such as "All owners" or an id or label to compare with. Keyboard steps
 * work on the resulting list, so they follow the order on screen.
 */
#include "publishing/catalogue/EditorialStoryCatalogue.h"

#include "platform/json/CodePointOrder.h"
#include "platform/json/UuidText.h"
#include "editorial/EditorialText.h"
#include "platform/text/Collation.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace orvo {

namespace {

// Shared by the owner menu and the title sort, so both order names by the same rules.
QCollator storyCatalogueCollator(const QLocale &locale)
{
    return consoleCollator(DigitRuns::ByValue, locale);
}

} // namespace

QString story_catalogue::titleAToZ()
{
    return QStringLiteral("Title A\u2013Z");
}

EditorialStoryFilters EditorialStoryFilters::of(const EditorialStoryCatalogueSource &source)
{
    // Filled by position, so the order must follow the struct's fields. The first five are all
    // strings, and a swapped pair would still compile.
    return EditorialStoryFilters{source.storyQuery(), source.storyOwner(), source.storyIssue(),
                                 source.storyStage(), source.storySort(),  source.storyArchived()};
}

QList<EditorialChoice> storyOwnerChoices(const std::optional<EditorialStoryWorkspace> &data, const QLocale &locale)
{
    QList<EditorialChoice> choices;
    if (!data)
        return choices;
    // Holds the ids already listed, across both loops, so an owner gets one entry however many
    // stories name it.
    QSet<QUuid> keyed;
    for (const EditorialChoice &owner : data->owners) {
        if (keyed.contains(owner.id))
            continue; // the first of a repeated id stays
        keyed.insert(owner.id);
        choices.append(owner);
    }
    for (const EditorialStory &story : data->stories) {
        // Three stories by the same unlisted owner add one choice, under the name the first of
        // them carries.
        if (!story.ownerId || keyed.contains(*story.ownerId))
            continue;
        keyed.insert(*story.ownerId);
        choices.append({*story.ownerId, story.ownerName + editorialSeparator() + QStringLiteral("Unavailable")});
    }
    const QCollator collator = storyCatalogueCollator(locale);
    std::stable_sort(choices.begin(), choices.end(), [&collator](const EditorialChoice &a, const EditorialChoice &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return choices;
}

bool storyMatchesFilters(const EditorialStory &story, const EditorialStoryFilters &filters, const QLocale &locale)
{
    if (story.archived != filters.archived)
        return false;
    if (!filters.query.isEmpty()) {
        // The spaces keep the parts apart: title "Red" and concept "Line" match "red line" but not
        // "redline". A story without a format adds an empty text.
        const QString searched = story.title + QLatin1Char(' ') + story.conceptText + QLatin1Char(' ')
                                 + story.formatName.value_or(QString());
        // Letter case is ignored under the locale; accents are not.
        if (!locale.toLower(searched).contains(locale.toLower(filters.query)))
            return false;
    }
    // Ids are compared as text, so the filter must hold exactly what uuidText gives. A story
    // without an owner passes only under "All owners".
    if (filters.owner != QLatin1String(story_catalogue::kAllOwners)
        && (!story.ownerId || uuidText(*story.ownerId) != filters.owner))
        return false;
    if (filters.stage != QLatin1String(story_catalogue::kAllStages) && story.stageLabel() != filters.stage)
        return false;
    // The two fixed texts are tested before the value is taken for an issue id.
    if (filters.issue == QLatin1String(story_catalogue::kAllIssues))
        return true;
    if (filters.issue == QLatin1String(story_catalogue::kNoIssue))
        return !story.issueId;
    return story.issueId && uuidText(*story.issueId) == filters.issue;
}

QList<EditorialStory> visibleStories(const std::optional<EditorialStoryWorkspace> &data,
                                     const EditorialStoryFilters &filters, const QLocale &locale)
{
    QList<EditorialStory> out;
    if (!data)
        return out;
    for (const EditorialStory &story : data->stories) {
        if (storyMatchesFilters(story, filters, locale))
            out.append(story);
    }
    if (filters.sort == story_catalogue::titleAToZ()) {
        const QCollator collator = storyCatalogueCollator(locale);
        std::stable_sort(out.begin(), out.end(), [&collator](const EditorialStory &a, const EditorialStory &b) {
            return collator.compare(a.title, b.title) < 0;
        });
    } else if (filters.sort == QLatin1String(story_catalogue::kOldestFirst)) {
        std::stable_sort(out.begin(), out.end(), [](const EditorialStory &a, const EditorialStory &b) {
            // The creation stamps are compared as text, so this is time order only while they
            // share a form that sorts that way, as "2024-03-01" comes before "2024-10-01".
            return compareCodePoints(a.createdAt, b.createdAt) < 0;
        });
    } else {
        // Newest first is also the fallback for a sort text that matches neither of the others.
        // The operands are swapped instead of the list being reversed, so stories with equal
        // stamps keep the workspace's order in both directions.
        std::stable_sort(out.begin(), out.end(), [](const EditorialStory &a, const EditorialStory &b) {
            return compareCodePoints(b.createdAt, a.createdAt) < 0;
        });
    }
    return out;
}

std::optional<QUuid> storyFocusStep(const QList<EditorialStory> &visible, const std::optional<QUuid> &current, int step)
{
    if (visible.isEmpty())
        return std::nullopt;
    const qsizetype count = visible.size();
    qsizetype index = -1;
    if (current) {
        const auto found = std::find_if(visible.cbegin(), visible.cend(),
                                        [&current](const EditorialStory &story) { return story.id == *current; });
        if (found != visible.cend())
            index = found - visible.cbegin();
    }
    // A current story that is missing from the list counts as nowhere. The start then lies just
    // outside the list: with five rows, Down goes from -1 to 0 and Up from 5 to 4.
    if (index < 0)
        index = step > 0 ? -1 : count;
    // The clamp stops at the ends: Down from row 4 of five gives 5, which becomes 4 again.
    const qsizetype next = std::clamp<qsizetype>(index + step, 0, count - 1);
    return visible.at(next).id;
}

QString storyIssueName(const std::optional<EditorialWorkspace> &workspace, const std::optional<QUuid> &issueId)
{
    if (workspace && issueId) {
        for (const EditorialIssue &issue : workspace->issues) {
            if (issue.id == *issueId)
                return issue.name;
        }
    }
    // Reached for a story without an issue, for a workspace not yet loaded and for an id the
    // workspace does not list.
    return QString::fromLatin1(story_catalogue::kNoIssue);
}

} // namespace orvo
