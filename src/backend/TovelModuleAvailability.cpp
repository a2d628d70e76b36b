#include "backend/TovelModuleAvailability.h"

#include "platform/json/JsonReader.h"

namespace orvo {

namespace {

QSet<QString> textSet(const JsonReader &row, QStringView key)
{
    const QList<QString> items = row.list(key, [](const JsonNode &item) { return item.toString(); });
    return QSet<QString>(items.begin(), items.end());
}

} // namespace

TovelModuleAvailability TovelModuleAvailability::fromJson(const JsonReader &row)
{
    TovelModuleAvailability a;
    a.eventsEffective = row.boolean(u"events_effective");
    a.samplesEnabled = row.boolean(u"samples_enabled");
    a.samplesCompletionRequired = row.boolean(u"samples_completion_required");
    a.publishingStanding = row.boolean(u"publishing_standing");
    a.tenantModules = textSet(row, u"tenant_modules");
    a.operatorModules = textSet(row, u"operator_modules");
    return a;
}

bool TovelModuleAvailability::allows(const TovelDestination &destination) const
{
    const TovelModule module = destination.module;
    if (module == TovelModule::settings)
        return true;
    if (!operatorModules.contains(rawValue(module)))
        return false;
    switch (module) {
    case TovelModule::overview:
    case TovelModule::directory:
    case TovelModule::discovery:
    case TovelModule::publishing:
        return true;
    case TovelModule::events:
        return eventsEffective;
    case TovelModule::samples:
        if (samplesCompletionRequired && !samplesEnabled)
            return !destination.subpage || *destination.subpage == QLatin1String("loans");
        return samplesEnabled;
    case TovelModule::assets:
    case TovelModule::communications:
    case TovelModule::outcomes:
    case TovelModule::settings:
        break;
    }
    return false;
}

QSet<TovelModule> TovelModuleAvailability::availableModules() const
{
    QList<TovelModule> candidates{TovelModule::overview, TovelModule::directory, TovelModule::discovery};
    if (eventsEffective)
        candidates.append(TovelModule::events);
    if (samplesEnabled)
        candidates.append(TovelModule::samples);
    if (publishingStanding)
        candidates.append(TovelModule::publishing);
    QSet<TovelModule> modules{TovelModule::settings};
    for (const TovelModule module : candidates) {
        if (operatorModules.contains(rawValue(module)))
            modules.insert(module);
    }
    return modules;
}

} // namespace orvo
