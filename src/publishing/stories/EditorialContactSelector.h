#pragma once

#include "publishing/records/EditorialBookingRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

// What the booking review's contact block shows for the routes on offer and
// the route chosen so far. It never chooses: the review records a pick and
// hands the new key back.
struct EditorialContactSelector
{
    struct Item
    {
        QString key;
        QString text; // the route's summary line
        bool checked = false;
    };

    QList<EditorialBookingRoute> routes;
    std::optional<QString> selection;

    // The first route whose key is the selection.
    std::optional<EditorialBookingRoute> selectedRoute() const;
    // "Representative contact" / "Direct contact" for the chosen route; with
    // none chosen, "Contact" when any route goes through a representative.
    QString kindText() const;
    QString countText() const;
    // The chosen route's detail line; none when nothing is chosen or it is empty.
    std::optional<QString> detailLine() const;
    // The menu's label: the chosen route's address (else channel), or the prompt.
    QString menuLabel() const;
    bool menuShowsChoice() const { return selectedRoute().has_value(); }
    QString accessibleValue() const;
    QList<Item> items() const;
    // Whether the border flashes for this selection.
    bool wantsPulse(bool reduceMotion) const { return selection.has_value() && !reduceMotion; }

    static constexpr int kPulseMs = 380;
};

} // namespace orvo
