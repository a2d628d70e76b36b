#pragma once

#include <QSet>
#include <QString>

namespace orvo {

class JsonReader;

// Which modules the workspace and the operator may open (module raw texts).
struct TovelModuleAvailability
{
    bool eventsEffective = false;           // "events_effective"
    bool samplesEnabled = false;            // "samples_enabled"
    bool samplesCompletionRequired = false; // "samples_completion_required"
    bool publishingStanding = false;        // "publishing_standing"
    QSet<QString> tenantModules;            // "tenant_modules"
    QSet<QString> operatorModules;          // "operator_modules"

    // All six keys required; the module lists must be arrays of texts.
    static TovelModuleAvailability fromJson(const JsonReader &row);

    bool operator==(const TovelModuleAvailability &) const = default;
};

} // namespace orvo
