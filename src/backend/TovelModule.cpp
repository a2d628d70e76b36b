#include "backend/TovelModule.h"

#include <array>

namespace orvo {

namespace {

struct ModuleNames
{
    TovelModule module;
    const char *raw;
    const char *title;
};

constexpr std::array<ModuleNames, 10> kModules{{
    {TovelModule::overview, "overview", "Overview"},
    {TovelModule::directory, "directory", "Directory"},
    {TovelModule::discovery, "discovery", "Orvo Discovery"},
    {TovelModule::events, "events", "Events"},
    {TovelModule::assets, "assets", "Assets"},
    {TovelModule::communications, "communications", "Communications"},
    {TovelModule::outcomes, "outcomes", "Outcomes"},
    {TovelModule::publishing, "publishing", "Publishing"},
    {TovelModule::samples, "samples", "Samples"},
    {TovelModule::settings, "settings", "Settings"},
}};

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
