#pragma once

#include "overview/feeds/OverviewSamplesFeed.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QPointer>
#include <QWidget>

namespace orvo {

class AppState;
class SamplesOverviewState;
class SamplesState;

// "SAMPLES": one kind of Samples work (requests to review, dispatches to
// prepare, returns due) from the Overview's Samples summary: its count and,
// at m, a status line and its first three items. The count opens the desk's
// area, an item that request or loan; nothing while editing. Loads nothing
// itself but the RETRY of a failed first read.
class OverviewSamplesWidget : public QWidget
{
    Q_OBJECT

public:
    OverviewSamplesWidget(OverviewWidgetInstance instance, bool isEditing, AppState *app, SamplesOverviewState *source,
                          SamplesState *samples, QWidget *parent);

    OverviewSamplesKind kind() const noexcept { return m_kind; }
    // Opens the desk's area, then the item there; nothing changes when the
    // module may not be opened or the desk may not be left.
    bool open(const std::optional<SamplesOverviewItem> &item);

private:
    void follow();

    OverviewWidgetInstance m_instance;
    OverviewSamplesKind m_kind;
    bool m_editing;
    QPointer<AppState> m_app;
    QPointer<SamplesOverviewState> m_source;
    QPointer<SamplesState> m_samples;
    QWidget *m_content = nullptr;
};

} // namespace orvo
