/*
 * Decides what the Story picker lists, what its status line says and which Story a picked
 * suggestion stands for. These are pure functions over the desk's phase, its Stories and the
 * query, and status() calls visibleStories() so that the line and the list agree.
 */
#include "relationships/leads/StoryLinkPickerRules.h"

#include "platform/json/UuidText.h"

#include <QStringList>

namespace orvo::story_link_picker {

QList<LeadLinkStory> visibleStories(EditorialLoad phase, const std::optional<QList<LeadLinkStory>> &stories,
                                    bool ready, const QString &query)
{
    QList<LeadLinkStory> shown;
    if (phase != EditorialLoad::loaded || !stories || !ready)
        return shown;
    const QString needle = query.trimmed();
    for (const LeadLinkStory &story : *stories) {
        if (story.archived)
            continue;
        // The query " spring " finds "Spring Cover"; a blank query lists every Story that is not
        // archived.
        if (needle.isEmpty() || story.title.contains(needle, Qt::CaseInsensitive))
            shown.append(story);
    }
    return shown;
}

QString suggestionDetail(const LeadLinkStory &story, bool linked)
{
    // Joining only the known parts leaves no stray separator: "May" and linked give "May ·
    // Linked", no Issue gives "Linked".
    QStringList parts;
    if (!story.issueName.isEmpty())
        parts.append(story.issueName);
    if (linked)
        parts.append(QStringLiteral("Linked"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

Status status(EditorialLoad phase, const std::optional<QList<LeadLinkStory>> &stories, bool ready,
              const QString &query, const std::optional<QUuid> &selected)
{
    if (phase == EditorialLoad::idle || phase == EditorialLoad::loading)
        return {Status::Kind::loading, loadingText()};
    if (phase != EditorialLoad::loaded || !ready)
        return {Status::Kind::failed, failedText()};
    if (stories && selected)
        // Archived and filtered-out Stories still name the choice.
        for (const LeadLinkStory &story : *stories)
            if (story.id == *selected)
                return {Status::Kind::selectedTitle, story.title};
    // The phase is loaded and the caller ready by now, so an empty list means either no Stories at
    // all or none for this query.
    if (visibleStories(phase, stories, ready, query).isEmpty())
        return {Status::Kind::empty, query.trimmed().isEmpty() ? noStoriesText() : noMatchText()};
    return {};
}

std::optional<LeadLinkStory> pick(const QList<LeadLinkStory> &visible, const QString &suggestionId)
{
    // The comparison is case-sensitive, so the id must be in the form uuidText() writes. A Story
    // filtered out since the pick gives none.
    for (const LeadLinkStory &story : visible)
        if (uuidText(story.id) == suggestionId)
            return story;
    return std::nullopt;
}

} // namespace orvo::story_link_picker
