#include "backend/TovelModule.h"

#include <array>

namespace orvo {

namespace {

struct ModuleNames
{
    TovelModule module;
    const char *raw;
    const char *title;
    const char *symbol;
};

constexpr auto kModules = std::to_array<ModuleNames>({
    {TovelModule::overview, "overview", "Overview", "square.grid.2x2"},
    {TovelModule::directory, "directory", "Directory", "person.2"},
    {TovelModule::discovery, "discovery", "Orvo Discovery", "sparkle.magnifyingglass"},
    {TovelModule::events, "events", "Events", "calendar"},
    {TovelModule::assets, "assets", "Assets", "shippingbox"},
    {TovelModule::communications, "communications", "Communications", "envelope"},
    {TovelModule::outcomes, "outcomes", "Outcomes", "chart.bar.doc.horizontal"},
    {TovelModule::publishing, "publishing", "Publishing", "doc.richtext"},
    {TovelModule::samples, "samples", "Samples", "tag"},
    {TovelModule::settings, "settings", "Settings", "gearshape"},
});

const ModuleNames &namesOf(TovelModule module)
{
    return kModules[static_cast<std::size_t>(module)];
}

ModuleSubarea labelled(const char *label, const char *symbol)
{
    const QString text = QString::fromUtf8(label);
    return {text, text, QString::fromLatin1(symbol)};
}

} // namespace

QString rawValue(TovelModule module)
{
    return QString::fromLatin1(namesOf(module).raw);
}

std::optional<TovelModule> moduleFromRawValue(const QString &text)
{
    for (const ModuleNames &names : kModules) {
        if (text == QLatin1String(names.raw))
            return names.module;
    }
    return std::nullopt;
}

QString title(TovelModule module)
{
    return QString::fromLatin1(namesOf(module).title);
}

QString systemImage(TovelModule module)
{
    return QString::fromLatin1(namesOf(module).symbol);
}

const QList<TovelModule> &primaryModules()
{
    static const QList<TovelModule> modules{TovelModule::overview,   TovelModule::directory, TovelModule::discovery,
                                            TovelModule::events,     TovelModule::publishing, TovelModule::samples,
                                            TovelModule::settings};
    return modules;
}

const QList<TovelModule> &sidebarModules()
{
    static const QList<TovelModule> modules{TovelModule::overview, TovelModule::directory,  TovelModule::discovery,
                                            TovelModule::events,   TovelModule::publishing, TovelModule::samples};
    return modules;
}

const QList<TovelModule> &utilityModules()
{
    static const QList<TovelModule> modules{TovelModule::settings};
    return modules;
}

const QList<TovelModule> &menuModules()
{
    static const QList<TovelModule> modules{TovelModule::overview,   TovelModule::directory, TovelModule::discovery,
                                            TovelModule::events,     TovelModule::publishing, TovelModule::samples,
                                            TovelModule::settings};
    return modules;
}

const QList<ModuleSubarea> &plannedSubareas(TovelModule module)
{
    static const QList<ModuleSubarea> assets{
        {QStringLiteral("vault"), QStringLiteral("Vault"), QStringLiteral("archivebox")},
        {QStringLiteral("showroom"), QStringLiteral("Showroom"), QStringLiteral("building.columns")},
        {QStringLiteral("seeding"), QStringLiteral("Seeding"), QStringLiteral("gift")},
        {QStringLiteral("appointments"), QStringLiteral("Appointments"), QStringLiteral("clock")},
    };
    static const QList<ModuleSubarea> communications{
        {QStringLiteral("requests"), QStringLiteral("Requests"), QStringLiteral("tray")},
        {QStringLiteral("dispatches"), QStringLiteral("Dispatches"), QStringLiteral("paperplane")},
        {QStringLiteral("campaigns"), QStringLiteral("Campaigns"), QStringLiteral("megaphone")},
    };
    static const QList<ModuleSubarea> none;
    if (module == TovelModule::assets)
        return assets;
    if (module == TovelModule::communications)
        return communications;
    return none;
}

const QList<ModuleSubarea> &subareas(TovelModule module)
{
    static const QList<ModuleSubarea> publishing{labelled("Editorial Desk", "rectangle.split.3x1"),
                                                 labelled("Documents", "doc.on.doc")};
    static const QList<ModuleSubarea> samples{
        {QStringLiteral("inventory"), QStringLiteral("Inventory"), QStringLiteral("tag")},
        {QStringLiteral("requests"), QStringLiteral("Requests"), QStringLiteral("tag")},
        {QStringLiteral("loans"), QStringLiteral("Loans"), QStringLiteral("tag")},
    };
    static const QList<ModuleSubarea> settings{
        labelled("Account", "person"),
        labelled("Organisation", "building.2"),
        labelled("Documents", "doc.text"),
        labelled("Sending & domains", "envelope"),
        labelled("Team", "person.3"),
        labelled("Varrow", "antenna.radiowaves.left.and.right"),
        labelled("About", "info.circle"),
    };
    static const QList<ModuleSubarea> none;
    switch (module) {
    case TovelModule::publishing:
        return publishing;
    case TovelModule::samples:
        return samples;
    case TovelModule::settings:
        return settings;
    default:
        return none;
    }
}

} // namespace orvo
