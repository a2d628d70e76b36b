#pragma once

#include "editorial/EditorialLoad.h"
#include "relationships/leads/LeadStoryDesk.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvo::story_link_picker {

// The Stories the picker lists now: none until the desk's Stories are loaded
// and the caller is ready; then every Story that is not archived, in the
// desk's order, whose title holds the trimmed query (any case).
QList<LeadLinkStory> visibleStories(EditorialLoad phase, const std::optional<QList<LeadLinkStory>> &stories,
                                    bool ready, const QString &query);

// A listed Story's suggestion detail: its Issue and "Linked", as known.
QString suggestionDetail(const LeadLinkStory &story, bool linked);

// The line under the search field.
struct Status
{
    enum class Kind { nothing, selectedTitle, empty, loading, failed };
    Kind kind = Kind::nothing;
    QString text;
};
Status status(EditorialLoad phase, const std::optional<QList<LeadLinkStory>> &stories, bool ready,
              const QString &query, const std::optional<QUuid> &selected);

// The listed Story a picked suggestion names (upper-case id text), if it is still listed.
std::optional<LeadLinkStory> pick(const QList<LeadLinkStory> &visible, const QString &suggestionId);

inline QString noStoriesText() { return QStringLiteral("No Stories available."); }
inline QString noMatchText() { return QStringLiteral("No matching Stories."); }
inline QString loadingText() { return QStringLiteral("Loading Stories\u2026"); }
inline QString failedText() { return QStringLiteral("Stories could not be loaded."); }

} // namespace orvo::story_link_picker
