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

} // namespace orvo
