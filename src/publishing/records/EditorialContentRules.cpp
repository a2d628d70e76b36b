/*
 * Keeps the permitted text and image routes of a Story and, from them, validates its content,
 * captions the routes and builds the mutation payload. Neither the captions nor the payload check
 * their input, so a caller that needs valid content must ask editorialContentIsValid first.
 */
#include "publishing/records/EditorialContentRules.h"

#include "publishing/records/EditorialStoryRecords.h"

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

bool editorialContentIsValid(const EditorialContent &content)
{
    // Both routes are checked even when their medium is off: text alone with an empty image route
    // is invalid.
    return (content.text || content.images) && editorialTextRoutes().contains(content.textRoute, Qt::CaseSensitive)
        && editorialImageRoutes().contains(content.imageRoute, Qt::CaseSensitive);
}

QString editorialTextRouteLabel(const QString &route)
{
    // Any route other than "interview", even an unknown one, gets the writing caption.
    return route == QLatin1String("interview") ? QStringLiteral("Interview & copy") : QStringLiteral("Writing & copy");
}

QString editorialImageRouteLabel(const QString &route)
{
    if (route == QLatin1String("shoot"))
        return QStringLiteral("New photography");
    if (route == QLatin1String("mixed"))
        return QStringLiteral("New and sourced images");
    // Reached for "sourced" and also for any unknown route.
    return QStringLiteral("Sourced / archive images");
}

EditorialJSON editorialContentPayload(const EditorialContent &content)
{
    return EditorialJSON::object({{QStringLiteral("text"), EditorialJSON::boolean(content.text)},
                                  {QStringLiteral("images"), EditorialJSON::boolean(content.images)},
                                  {QStringLiteral("text_route"), EditorialJSON::string(content.textRoute)},
                                  {QStringLiteral("image_route"), EditorialJSON::string(content.imageRoute)}});
}

} // namespace orvo
