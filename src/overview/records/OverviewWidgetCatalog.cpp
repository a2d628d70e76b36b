/*
 * Holds the fixed catalog of widget kinds, decides which of them an operator is offered, and reads
 * the ids and bindings kept in a placed widget's config. The catalog is built once and shared;
 * lookups hand out pointers into it, and samplesWidgetTypes is derived from it.
 * overviewCapabilities narrows a list of definitions by source, role, write access and capability,
 * and widgetTypeIDs turns the outcome into a set of type ids, the form in which the layout
 * document's functions take their allowed types. The raw value functions translate between
 * enumerators and texts through tables indexed by position.
 */
#include "overview/records/OverviewWidgetCatalog.h"

#include "overview/records/OverviewRawValues.h"
#include "platform/json/UuidText.h"

#include <array>

namespace orvo {

namespace {

// A text's position in these tables is its enumerator's number in both directions. Sizes and
// regions are also written into stored layouts, so reordering a table or its enumeration alone
// would give saved texts another meaning.
constexpr auto kSizes = std::to_array<const char *>({"s", "m", "l"});
constexpr auto kRegions = std::to_array<const char *>({"lead", "trail", "below"});
constexpr auto kCapabilities = std::to_array<const char *>({"editorialDeskRead", "mailHealth", "outcomesResurfaced",
                                                    "publishingFlatplan"});

// Sets only the fields passed in; minimumRole and requiresWriteAccess keep the defaults of
// OverviewWidgetDefinition for each catalog entry. Leaving out the capability means the widget
// does not depend on one.
OverviewWidgetDefinition entry(const char *typeID, const QString &title, const QString &blurb, WidgetSource source,
                               QList<WidgetSize> sizes, TovelDestination destination,
                               std::optional<TenantCapability> capability = std::nullopt)
{
    OverviewWidgetDefinition definition;
    definition.typeID = QString::fromLatin1(typeID);
    definition.title = title;
    definition.blurb = blurb;
    definition.source = source;
    definition.supportedSizes = std::move(sizes);
    definition.capability = capability;
    definition.destination = std::move(destination);
    return definition;
}

// The type ids must stay unique, since overviewWidgetDefinition returns the first match. They are
// also what stored layouts name: after a rename, widgets saved under the old id no longer match an
// allowed type and are withheld.
QList<OverviewWidgetDefinition> makeCatalog()
{
    using S = WidgetSize;
    const auto module = [](TovelModule m) { return WidgetSource::fromModule(m); };
    const auto open = [](TovelModule m) { return TovelDestination::moduleOnly(m); };
    const auto page = [](TovelModule m, const char *id) { return TovelDestination::subpageOf(m, QString::fromLatin1(id)); };
    // The usual choice of sizes. World Clocks alone differs, with m only, and no entry offers l.
    const QList<S> small{S::s, S::m};
    // Required by the four entries that open the "Editorial Desk" page; the other publishing
    // entries, "publishing.callSheet" and "publishing.lor", need only their module.
    const TenantCapability desk = TenantCapability::editorialDeskRead;
    const QString dot = QStringLiteral(" \u00B7 ");
    return {
        entry("utility.seasonCalendar", QStringLiteral("Season Calendar"),
              QStringLiteral("Fashion and art dates, in view."), WidgetSource::utility(), small,
              open(TovelModule::overview)),
        entry("utility.worldClocks", QStringLiteral("World Clocks"),
              QStringLiteral("Your team's cities, in time."), WidgetSource::utility(), {S::m},
              open(TovelModule::overview)),
        entry("discovery.newest", QStringLiteral("New to Orvo"),
              QStringLiteral("Meet the newest faces in your network."), module(TovelModule::discovery), small,
              open(TovelModule::discovery)),
        entry("directory.relationship", QStringLiteral("Relationship"),
              QStringLiteral("Keep a recent connection close."), module(TovelModule::directory), small,
              open(TovelModule::directory)),
        entry("events.rsvp", QStringLiteral("RSVP"),
              QStringLiteral("A quiet headcount before the doors open."), module(TovelModule::events), small, open(TovelModule::events)),
        entry("events.activity", QStringLiteral("Guest activity"),
              QStringLiteral("See the latest replies and arrivals."), module(TovelModule::events), small,
              open(TovelModule::events)),
        entry("publishing.callSheet", QStringLiteral("Call sheet"),
              QStringLiteral("Keep a production day within reach."), module(TovelModule::publishing), small,
              page(TovelModule::publishing, "Call Sheets")),
        entry("publishing.lor", QStringLiteral("LOR"),
              QStringLiteral("A letter's validity, at a glance."), module(TovelModule::publishing), small,
              page(TovelModule::publishing, "LOR")),
        entry("publishing.editorialPlan", QStringLiteral("Editorial Plan"),
              QStringLiteral("Stories and open positions in the current Desk issue."), module(TovelModule::publishing), small,
              page(TovelModule::publishing, "Editorial Desk"), desk),
        entry("publishing.production", QStringLiteral("Production"),
              QStringLiteral("The current issue\u2019s production stages and next actions."), module(TovelModule::publishing), small,
              page(TovelModule::publishing, "Editorial Desk"), desk),
        entry("publishing.brandLeads", QStringLiteral("Brand Leads"),
              QStringLiteral("Brand opportunities and their next steps."), module(TovelModule::publishing), small,
              page(TovelModule::publishing, "Editorial Desk"), desk),
        entry("publishing.talentLeads", QStringLiteral("Talent Leads"),
              QStringLiteral("Talent opportunities and their next steps."), module(TovelModule::publishing), small,
              page(TovelModule::publishing, "Editorial Desk"), desk),
        entry("samples.requests", QStringLiteral("Samples") + dot + QStringLiteral("Requests"),
              QStringLiteral("Selections waiting for your review."), module(TovelModule::samples), small, page(TovelModule::samples, "requests")),
        entry("samples.dispatch", QStringLiteral("Samples") + dot + QStringLiteral("Dispatches"),
              QStringLiteral("The handovers to prepare next."), module(TovelModule::samples), small, page(TovelModule::samples, "loans")),
        entry("samples.returns", QStringLiteral("Samples") + dot + QStringLiteral("Returns"),
              QStringLiteral("Keep upcoming and overdue returns in sight."), module(TovelModule::samples), small, page(TovelModule::samples, "loans")),
    };
}

// The modules whose widgets may be placed; the closed modules and system
// widgets never are.
bool sourceKept(const WidgetSource &source, const QSet<TovelModule> &modules)
{
    // A utility passes whatever the module set holds, and a system widget fails whatever it holds;
    // only a module source goes on to the second switch.
    switch (source.kind) {
    case WidgetSource::Kind::utility:
        return true;
    case WidgetSource::Kind::system:
        return false;
    case WidgetSource::Kind::module:
        break;
    }
    // The closed modules are refused before the set is consulted: with assets and events both in
    // the set, an events widget is kept and an assets widget is not.
    switch (source.module) {
    case TovelModule::assets:
    case TovelModule::communications:
    case TovelModule::outcomes:
        return false;
    default:
        return modules.contains(source.module);
    }
}

} // namespace

QString rawValue(WidgetSize size)
{
    return QString::fromLatin1(kSizes[static_cast<std::size_t>(size)]);
}

// Matches exact case, so "M" gives none here; the layout document's functions lower-case the text
// before they call this.
std::optional<WidgetSize> widgetSizeFromRawValue(const QString &text)
{
    return enumFromRawValue<WidgetSize>(kSizes, text);
}

// Units follow from the position in the enumeration: s is 0 and takes one unit, l is 2 and takes
// three. A new size placed between them would shift the heights of those after it.
int widgetUnits(WidgetSize size)
{
    return static_cast<int>(size) + 1;
}

QString rawValue(OverviewFieldRegion region)
{
    return QString::fromLatin1(kRegions[static_cast<std::size_t>(region)]);
}

std::optional<OverviewFieldRegion> fieldRegionFromRawValue(const QString &text)
{
    return enumFromRawValue<OverviewFieldRegion>(kRegions, text);
}

QString rawValue(TenantCapability capability)
{
    return QString::fromLatin1(kCapabilities[static_cast<std::size_t>(capability)]);
}

std::optional<TenantCapability> tenantCapabilityFromRawValue(const QString &text)
{
    return enumFromRawValue<TenantCapability>(kCapabilities, text);
}

QString WidgetSource::label() const
{
    switch (kind) {
    case Kind::module:
        return title(module);
    case Kind::utility:
        return QStringLiteral("Utility");
    case Kind::system:
        return QStringLiteral("System");
    }
    return {};
}

// The index goes into the key as given, so 2 makes "clock_2_zone"; no range is checked.
QString overview_config::clockZoneKey(int index)
{
    return QStringLiteral("clock_%1_zone").arg(index);
}

// A missing key and the explicit focus value mean the same. Any other text counts as a pin, even
// one that is not a readable id.
bool OverviewWidgetInstance::followsFocus() const
{
    const auto it = config.constFind(QLatin1String(overview_config::kEventID));
    return it == config.cend() || *it == QLatin1String(overview_config::kFocus);
}

std::optional<QUuid> OverviewWidgetInstance::pinnedEventID() const
{
    // Tested first so that the focus value is never parsed as an id.
    if (followsFocus())
        return std::nullopt;
    return configUUID(QLatin1String(overview_config::kEventID));
}

// A missing key gives none without any parsing; a present text gives whatever parseUuidText makes
// of it.
std::optional<QUuid> OverviewWidgetInstance::configUUID(const QString &key) const
{
    const auto it = config.constFind(key);
    if (it == config.cend())
        return std::nullopt;
    return parseUuidText(QStringView(*it));
}

std::optional<QUuid> OverviewWidgetInstance::callSheetID() const
{
    return configUUID(QLatin1String(overview_config::kCallSheetID));
}

std::optional<QUuid> OverviewWidgetInstance::credentialID() const
{
    return configUUID(QLatin1String(overview_config::kCredentialID));
}

// The pin wins over the focus. When pinnedEventID gives none, for whichever reason, the widget
// shows the focused event, and with no focus either the result is none.
std::optional<QUuid> widgetEventBinding(const OverviewWidgetInstance &instance, std::optional<QUuid> focusEventID)
{
    if (const std::optional<QUuid> pinned = instance.pinnedEventID())
        return pinned;
    return focusEventID;
}

// The list is created on the first call and never changed afterwards, which keeps the pointers
// from overviewWidgetDefinition valid while the program runs.
const QList<OverviewWidgetDefinition> &overviewWidgetCatalog()
{
    static const QList<OverviewWidgetDefinition> catalog = makeCatalog();
    return catalog;
}

// Compares ids with exact case. The result points into the shared catalog, so callers must not
// delete it, and they have to expect null for an unknown id.
const OverviewWidgetDefinition *overviewWidgetDefinition(const QString &typeID)
{
    for (const OverviewWidgetDefinition &definition : overviewWidgetCatalog()) {
        if (definition.typeID == typeID)
            return &definition;
    }
    return nullptr;
}

const QSet<QString> &samplesWidgetTypes()
{
    static const QSet<QString> types = [] {
        QSet<QString> ofSamples;
        for (const OverviewWidgetDefinition &definition : overviewWidgetCatalog()) {
            // Goes by the source, not by the "samples." prefix of the id, so a new entry joins
            // through its module. The present catalog yields three ids.
            if (definition.source == WidgetSource::fromModule(TovelModule::samples))
                ofSamples.insert(definition.typeID);
        }
        return ofSamples;
    }();
    return types;
}

// A definition must pass all four tests, and those that do keep their order. With the publishing
// module present but no capabilities, "publishing.lor" is offered, while "publishing.production"
// passes the source test and then drops out at the capability test.
QList<OverviewWidgetDefinition> overviewCapabilities(const QList<OverviewWidgetDefinition> &definitions,
                                                     const QString &operatorRole, bool isReadOnly,
                                                     const QSet<TenantCapability> &capabilities,
                                                     const QSet<TovelModule> &modules)
{
    // The role is compared without regard to case, so "Owner" counts as well.
    const bool owner = operatorRole.toLower() == QLatin1String("owner");
    QList<OverviewWidgetDefinition> offered;
    for (const OverviewWidgetDefinition &definition : definitions) {
        if (!sourceKept(definition.source, modules))
            continue;
        // Only the owner level is enforced here; a definition with any other minimum role passes
        // for each operator.
        if (definition.minimumRole == WidgetRole::owner && !owner)
            continue;
        if (definition.requiresWriteAccess && isReadOnly)
            continue;
        if (definition.capability && !capabilities.contains(*definition.capability))
            continue;
        offered.append(definition);
    }
    return offered;
}

// The set drops the order and merges repeated ids, so it serves membership tests and not display.
QSet<QString> widgetTypeIDs(const QList<OverviewWidgetDefinition> &definitions)
{
    QSet<QString> ids;
    for (const OverviewWidgetDefinition &definition : definitions)
        ids.insert(definition.typeID);
    return ids;
}

} // namespace orvo
