#pragma once

#include "backend/TovelModule.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// A widget's span on the field: one lattice unit at s, two at m, three at l.
enum class WidgetSize { s, m, l };
QString rawValue(WidgetSize size);
// The exact raw value ("s", "m", "l"); anything else gives none.
std::optional<WidgetSize> widgetSizeFromRawValue(const QString &text);
int widgetUnits(WidgetSize size);

// The three regions of the field: the left and right rails and the column
// under the desk cards.
enum class OverviewFieldRegion { lead, trail, below };
QString rawValue(OverviewFieldRegion region);
std::optional<OverviewFieldRegion> fieldRegionFromRawValue(const QString &text);

// Where a widget's data comes from.
struct WidgetSource
{
    enum class Kind { module, utility, system };
    Kind kind = Kind::utility;
    TovelModule module = TovelModule::overview; // only for Kind::module

    static WidgetSource fromModule(TovelModule module) { return {Kind::module, module}; }
    static WidgetSource utility() { return {Kind::utility, TovelModule::overview}; }
    static WidgetSource system() { return {Kind::system, TovelModule::overview}; }

    // The module's title, "Utility" or "System".
    QString label() const;
    bool operator==(const WidgetSource &other) const
    {
        return kind == other.kind && (kind != Kind::module || module == other.module);
    }
};

enum class WidgetRole { anyOperator, owner };

// A workspace feature a widget type may require.
enum class TenantCapability { editorialDeskRead, mailHealth, outcomesResurfaced, publishingFlatplan };
QString rawValue(TenantCapability capability);
std::optional<TenantCapability> tenantCapabilityFromRawValue(const QString &text);

// One widget of a layout.
struct OverviewWidgetInstance
{
    QUuid instanceID;
    QString typeID;
    WidgetSize size = WidgetSize::s;
    qint64 order = 0;
    std::optional<OverviewFieldRegion> preferredRegion;
    std::optional<qint64> preferredOffset;
    QMap<QString, QString> config;

    // No "event_id", or exactly "focus": the widget shows the console's focus.
    bool followsFocus() const;
    // The event "event_id" names, when it is not "focus" and reads as a UUID.
    std::optional<QUuid> pinnedEventID() const;
    std::optional<QUuid> configUUID(const QString &key) const;
    std::optional<QUuid> callSheetID() const;
    std::optional<QUuid> credentialID() const;

    bool operator==(const OverviewWidgetInstance &) const = default;
};

// The configuration keys the Overview writes.
namespace overview_config {
inline constexpr char kEventID[] = "event_id";
inline constexpr char kFocus[] = "focus";
inline constexpr char kCallSheetID[] = "call_sheet_id";
inline constexpr char kCredentialID[] = "credential_id";
inline constexpr char kSeasonCity[] = "season_city";
inline constexpr char kSeasonCategory[] = "season_category";
inline constexpr char kUnitOffset[] = "unit_offset";
// "clock_<index>_zone", index 0 to 3.
QString clockZoneKey(int index);
} // namespace overview_config

// The event a widget shows: its pinned event, else the console's focus.
std::optional<QUuid> widgetEventBinding(const OverviewWidgetInstance &instance, std::optional<QUuid> focusEventID);

// One catalogue entry.
struct OverviewWidgetDefinition
{
    QString typeID;
    QString title;
    // What the add-widget sheet says of it.
    QString blurb;
    WidgetSource source;
    QList<WidgetSize> supportedSizes;
    std::optional<TenantCapability> capability;
    WidgetRole minimumRole = WidgetRole::anyOperator;
    bool requiresWriteAccess = false;
    // Where opening the widget leads.
    TovelDestination destination;
};

// The widget types, in their fixed order.
const QList<OverviewWidgetDefinition> &overviewWidgetCatalog();
// The entry of exactly this type id, or none.
const OverviewWidgetDefinition *overviewWidgetDefinition(const QString &typeID);
// The Samples module's widgets: the Overview reads its samples summary only
// while one of them is on the field.
const QSet<QString> &samplesWidgetTypes();

// The entries of `definitions` the operator may place, in their order.
QList<OverviewWidgetDefinition> overviewCapabilities(const QList<OverviewWidgetDefinition> &definitions,
                                                     const QString &operatorRole, bool isReadOnly,
                                                     const QSet<TenantCapability> &capabilities,
                                                     const QSet<TovelModule> &modules);

// The type ids of some entries.
QSet<QString> widgetTypeIDs(const QList<OverviewWidgetDefinition> &definitions);

} // namespace orvo
