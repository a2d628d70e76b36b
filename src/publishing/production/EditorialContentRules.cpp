/*
 * Lists the accepted routes for a Story's text and images, checks content against them and writes
 * it as JSON.
 */
#include "publishing/production/EditorialContentRules.h"

#include "publishing/EditorialStoryRecords.h"

namespace orvo {

const QStringList &editorialTextRoutes()
{
    static const QStringList routes{QStringLiteral("writing"), QStringLiteral("interview")};
    return routes;
}

const QStringList &editorialImageRoutes()
{
    static const QStringList routes{QStringLiteral("shoot"), QStringLiteral("sourced"), QStringLiteral("mixed")};
    return routes;
}

// At least one of text and images must be on, yet both routes are checked either way: text alone
// with an empty image route is not valid.
bool editorialContentIsValid(const EditorialContent &content)
{
    return (content.text || content.images) && editorialTextRoutes().contains(content.textRoute, Qt::CaseSensitive)
        && editorialImageRoutes().contains(content.imageRoute, Qt::CaseSensitive);
}

// Makes no check of its own and writes both routes, even for a part that is switched off.
EditorialJSON editorialContentPayload(const EditorialContent &content)
{
    return EditorialJSON::object({{QStringLiteral("text"), EditorialJSON::boolean(content.text)},
                                  {QStringLiteral("images"), EditorialJSON::boolean(content.images)},
                                  {QStringLiteral("text_route"), EditorialJSON::string(content.textRoute)},
                                  {QStringLiteral("image_route"), EditorialJSON::string(content.imageRoute)}});
}

} // namespace orvo
