#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

// The workspace modules, in declaration order; each is known by its raw text.
enum class TovelModule {
    overview,
    directory,
    discovery,
    events,
    assets,
    communications,
    outcomes,
    publishing,
    samples,
    settings,
};

// The module's raw text: its name in lower case ("overview", ...).
QString rawValue(TovelModule module);
std::optional<TovelModule> moduleFromRawValue(const QString &text);
// The display title ("Overview", "Orvo Discovery", ...).
QString title(TovelModule module);
// The module's symbol name ("square.grid.2x2", ...), resolved by the icon catalogue.
QString systemImage(TovelModule module);

// Every module but assets, communications and outcomes, in declaration order.
const QList<TovelModule> &primaryModules();
// The modules the sidebar lists, in its order.
const QList<TovelModule> &sidebarModules();
// The sidebar's utility list: settings alone.
const QList<TovelModule> &utilityModules();
// The Go menu: every module but the three closed ones, in declaration order.
const QList<TovelModule> &menuModules();

// One sub-page of a module; `systemImage` is a symbol name the icon catalogue resolves.
struct ModuleSubarea
{
    QString id;
    QString label;
    QString systemImage;

    bool operator==(const ModuleSubarea &) const = default;
};

// The module's sub-pages in their fixed order; empty for modules without any.
const QList<ModuleSubarea> &subareas(TovelModule module);
// The sub-pages announced for a closed module (assets, communications); empty otherwise.
const QList<ModuleSubarea> &plannedSubareas(TovelModule module);

// What to open: a module, or a sub-page of it (by ModuleSubarea::id).
struct TovelDestination
{
    TovelModule module = TovelModule::overview;
    std::optional<QString> subpage;

    static TovelDestination moduleOnly(TovelModule module) { return {module, std::nullopt}; }
    static TovelDestination subpageOf(TovelModule module, QString id) { return {module, std::move(id)}; }

    bool operator==(const TovelDestination &) const = default;
};

} // namespace orvo
