#pragma once

#include "backend/TovelModule.h"
#include "overview/records/OverviewLayoutDocument.h"
#include "overview/records/OverviewCount.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace orvo {

struct OverviewEvent;

// The console's texts and measures, without widgets.

// "Hello, <first word>." for a name; "Hello." for none, the stand-in name
// "operator" in any case, or an e-mail address.
QString overviewGreeting(const QString &operatorName);

// A desk card of `units` lattice rows: 88 each, 16 between; 0 below one row.
double deskCardHeight(int units);

// The card frame's title: "Unavailable card" for text that names no card.
QString deskCardTitle(std::optional<OverviewMainCard> card);

// Whether a card can draw its body now: events with Events enabled, the
// publishing cards with Publishing, the work calendar with a route.
bool isDeskCardAvailable(OverviewMainCard card, const QSet<TovelModule> &enabled, bool hasCalendarRoute);

// One module tile under the desk.
struct OverviewModuleTile
{
    QString caption;
    QString symbol;
    std::optional<QString> count;
    TovelModule module = TovelModule::overview;
    // The arrow in place of a count (Discovery and Publishing).
    bool showsArrow() const { return !count && (module == TovelModule::discovery || module == TovelModule::publishing); }
    bool operator==(const OverviewModuleTile &) const = default;
};

struct OverviewTileCounts
{
    std::optional<OverviewCount> events;
    std::optional<OverviewCount> connections;
    std::optional<qint64> legacyContacts;
    std::optional<qint64> linkedContacts;
};

// EVENTS (with Events), DIRECTORY, DISCOVERY, PUBLISHING (with Publishing);
// the Directory's count only when all three of its counts are known.
QList<OverviewModuleTile> overviewModuleTiles(const QSet<TovelModule> &enabled, const OverviewTileCounts &counts);

// An event's line on the desk: its start in its own zone, named ("7 Mar 2026
// · 00:00 CET"), then its venue or city.
QString overviewEventDateLine(const OverviewEvent &event);

} // namespace orvo
