#pragma once

#include "editorial/EditorialJSON.h"

#include <QStringList>

namespace orvo {

struct EditorialContent;

// The routes a Story's text and images may take, compared exactly.
const QStringList &editorialTextRoutes();  // "writing", "interview"
const QStringList &editorialImageRoutes(); // "shoot", "sourced", "mixed"

// The routes' captions.
QString editorialTextRouteLabel(const QString &route);
QString editorialImageRouteLabel(const QString &route);

// At least one medium, and both routes from their lists.
bool editorialContentIsValid(const EditorialContent &content);
// The scope as editorial mutations send it: "text", "images", "text_route"
// and "image_route", all four always.
EditorialJSON editorialContentPayload(const EditorialContent &content);

} // namespace orvo
