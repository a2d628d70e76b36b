/*
 * Derives the texts of the contact block from the routes and the selected key, with nothing
 * cached. selectedRoute() resolves the key, and the kind, detail, menu and accessible texts build
 * on it, so a key that matches no route reads there just like no choice.
 */
#include "publishing/stories/EditorialContactSelector.h"

#include <algorithm>

namespace orvo {

namespace {

const QString kContactSelectorPrompt = QStringLiteral("Choose an email address");

QString contactSelectorKind(const EditorialBookingRoute &route)
{
    return route.representativeId ? QStringLiteral("Representative contact") : QStringLiteral("Direct contact");
}

} // namespace

std::optional<EditorialBookingRoute> EditorialContactSelector::selectedRoute() const
{
    if (!selection)
        return std::nullopt;
    for (const EditorialBookingRoute &route : routes) {
        if (route.key == *selection)
            return route;
    }
    return std::nullopt;
}

QString EditorialContactSelector::kindText() const
{
    if (const std::optional<EditorialBookingRoute> chosen = selectedRoute())
        return contactSelectorKind(*chosen);
    // With no route chosen, one represented route is enough for the neutral word: two direct
    // routes and one represented give "Contact". An empty list gives "Direct contact".
    const bool anyRepresentative = std::any_of(routes.cbegin(), routes.cend(), [](const EditorialBookingRoute &route) {
        return route.representativeId.has_value();
    });
    return anyRepresentative ? QStringLiteral("Contact") : QStringLiteral("Direct contact");
}

QString EditorialContactSelector::countText() const
{
    return QStringLiteral("%1 contact options").arg(routes.size());
}

std::optional<QString> EditorialContactSelector::detailLine() const
{
    const std::optional<EditorialBookingRoute> chosen = selectedRoute();
    if (!chosen)
        return std::nullopt;
    const QString line = chosen->detailLine();
    return line.isEmpty() ? std::nullopt : std::optional<QString>(line);
}

QString EditorialContactSelector::menuLabel() const
{
    const std::optional<EditorialBookingRoute> chosen = selectedRoute();
    return chosen ? chosen->address.value_or(chosen->channel) : kContactSelectorPrompt;
}

QString EditorialContactSelector::accessibleValue() const
{
    const std::optional<EditorialBookingRoute> chosen = selectedRoute();
    return chosen ? chosen->summaryLine() : kContactSelectorPrompt;
}

QList<EditorialContactSelector::Item> EditorialContactSelector::items() const
{
    QList<Item> made;
    made.reserve(routes.size());
    // Compares keys directly, so routes that shared the selected key would all be checked, whereas
    // selectedRoute() stops at the first. With no selection no item is checked.
    for (const EditorialBookingRoute &route : routes)
        made.append({route.key, route.summaryLine(), selection && route.key == *selection});
    return made;
}

} // namespace orvo
