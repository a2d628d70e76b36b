#pragma once

#include "workspace/WorkspaceStore.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvo {

enum class OutcomesSubarea { eventOutcomes, reviewQueue, ledger };
QString rawValue(OutcomesSubarea subarea);
std::optional<OutcomesSubarea> outcomesSubareaFromRawValue(const QString &text);

class OutcomesState final : public WorkspaceStore
{
    Q_OBJECT

public:
    using WorkspaceStore::WorkspaceStore;

    OutcomesSubarea subarea() const noexcept { return m_subarea; }
    void setSubarea(OutcomesSubarea subarea);
    std::optional<QUuid> selectedEventId;
    std::optional<QString> selectedEvent;
    std::optional<QString> summary;
    QStringList reviewItems;
    std::optional<int> reviewCounts;
    // Forgets the event and review data of a left module.
    void clearSelection();

private:
    OutcomesSubarea m_subarea = OutcomesSubarea::eventOutcomes;
};

} // namespace orvo
