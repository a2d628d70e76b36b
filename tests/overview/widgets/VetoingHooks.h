#pragma once

#include "appstate/AppState.h"

namespace orvo::test {

// A shell that vetoes every route, as one holding unsaved work does.
class VetoingHooks final : public WorkspaceHooks
{
public:
    bool allowsRoute(const TovelDestination &, std::optional<TovelModule>) const override { return false; }
    QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute, WorkCalendarEntry) override
    {
        co_return std::nullopt;
    }
    QWidget *mainWindow() const override { return nullptr; }
};

} // namespace orvo::test
