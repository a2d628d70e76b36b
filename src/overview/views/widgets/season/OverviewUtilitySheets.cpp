/*
 * Builds the settings sheet for one draft widget and gives it the callbacks that write its values
 * into the edit session. The callbacks outlast this call, so they hold a guarded pointer to the
 * state and the widget's id, and do nothing once the state is gone.
 */
#include "overview/views/widgets/season/OverviewUtilitySheets.h"

#include "overview/OverviewState.h"
#include "overview/views/widgets/season/OverviewClockSettingsSheet.h"
#include "overview/views/widgets/season/OverviewSeasonSettingsSheet.h"

#include <QPointer>
#include <QWidget>

namespace orvo {

bool isOverviewUtilitySheet(OverviewEditSheet::Kind kind)
{
    return kind == OverviewEditSheet::Kind::clocks || kind == OverviewEditSheet::Kind::season;
}

QWidget *makeOverviewUtilitySheet(OverviewState &state, AppState *app, const OverviewEditSheet &sheet)
{
    OverviewEditSession &session = state.editSession();
    QPointer<OverviewState> weak(&state);
    const auto close = [weak] {
        if (weak)
            weak->editSession().setSheet(std::nullopt);
    };
    const OverviewWidgetInstance *instance = nullptr;
    for (const OverviewWidgetInstance &widget : session.draft()) {
        if (widget.instanceID == sheet.instanceID)
            instance = &widget;
    }
    if (!instance) {
        auto *gone = new QWidget;
        // Queued, so the session's sheet changes only after the caller has received the pane. With
        // the pane as context, the call is dropped if the pane is destroyed first.
        QMetaObject::invokeMethod(gone, close, Qt::QueuedConnection);
        return gone;
    }
    // Copied for the callbacks, because the draft may change while the sheet is open and a pointer
    // into it could dangle.
    const QUuid target = instance->instanceID;
    if (sheet.kind == OverviewEditSheet::Kind::clocks) {
        return new OverviewClockSettingsSheet(
            worldClockLocations(instance->config),
            [weak, target](const QList<OverviewClockLocation> &locations) {
                if (!weak)
                    return;
                OverviewEditSession &edits = weak->editSession();
                // Every clock is written, unchanged ones too; an empty zone removes its entry.
                for (qsizetype n = 0; n < locations.size(); ++n)
                    edits.setWidgetConfig(overview_config::clockZoneKey(int(n)), locations[n].zone, target);
                edits.setSheet(std::nullopt);
            },
            close);
    }
    // Any kind other than clocks ends up here, so callers check isOverviewUtilitySheet() first.
    return new OverviewSeasonSettingsSheet(
        *instance, app, state.seasonCalendar(),
        [weak, target](const QString &city, const QString &category) {
            if (!weak)
                return;
            OverviewEditSession &edits = weak->editSession();
            edits.setWidgetConfig(QString::fromLatin1(overview_config::kSeasonCity), city, target);
            edits.setWidgetConfig(QString::fromLatin1(overview_config::kSeasonCategory), category, target);
            edits.setSheet(std::nullopt);
        },
        close);
}

} // namespace orvo
