#pragma once

#include "appstate/TenantContext.h"
#include "backend/TovelModule.h"
#include "overview/views/OverviewPickers.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace orvo {

class OperatorPortraitSource;

class AppState;
class CallSheetState;
class EventsState;
class OverviewArtworkStore;
class OverviewConsoleView;
class OverviewFieldHost;
class OverviewResetWidgetsSheet;
class OverviewState;
class PublishingState;
class SheetHost;
struct OverviewConsoleInputs;

// The Overview module's screen: the widget field around the console in a
// vertical scroll area, the layout error banner over it, and the edit
// sheets. It hands itself to the module state as its screen (so the loads
// run while it is on screen), calls the state's change reactions, and is
// rebuilt from the stores whenever they change; a resize only moves the
// field's blocks.
class OverviewModuleView : public QWidget
{
    Q_OBJECT

public:
    // The session's stores; the view may outlive them while the session
    // is taken down, and then shows what it had.
    struct Stores
    {
        QPointer<OverviewState> state;
        QPointer<AppState> app;
        QPointer<EventsState> events;
        QPointer<CallSheetState> callSheets;
        QPointer<PublishingState> publishing;
        std::function<const TenantContext &()> context;
        // The operators' photos the desk's portraits show; none shows initials.
        OperatorPortraitSource *portraits = nullptr;
    };

    explicit OverviewModuleView(Stores stores, QWidget *parent = nullptr);
    ~OverviewModuleView() override;

    OverviewFieldHost *field() const { return m_field; }
    OverviewConsoleView *console() const;
    SheetHost *sheet() const { return m_sheet; }
    OverviewArtworkStore *artwork() const { return m_artwork; }
    // The edit bar's "may edit now".
    bool canEdit() const;
    // Why Done cannot save now (a read-only workspace), and why the reset
    // cannot (read-only or paused); none while they can.
    std::optional<QString> doneRefusal() const;
    std::optional<QString> resetRefusal() const;
    // Builds the console and the field again now (normally coalesced).
    void refresh();

    // The edit actions.
    void beginEditing();
    void presentAddWidget();
    void saveLayout();
    void presentReset();
    void cancelEditing();
    void resetLayout();
    // Escape: a drag ends, else the sheet closes, else edit mode ends.
    void handleExitCommand();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleRefresh();
    void relayout();
    void react();
    void syncSheet();
    OverviewConsoleInputs consoleInputs() const;
    QWidget *sheetContent();
    // The picker shown now, built again from its store and the draft.
    void fillPicker();

    Stores m_stores;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QScrollArea *m_scroll = nullptr;
    OverviewFieldHost *m_field = nullptr;
    SheetHost *m_sheet = nullptr;
    OverviewArtworkStore *m_artwork = nullptr;
    QPointer<OverviewResetWidgetsSheet> m_resetSheet;
    QPointer<QWidget> m_pickerHolder;
    // What the open picker lists: its rows are built again only when this changes.
    struct PickerShown
    {
        QUuid instance;
        QString header;
        QList<OverviewPickerRow> rows;
        QString emptyLine;
        bool operator==(const PickerShown &) const = default;
    };
    std::optional<PickerShown> m_pickerShown;
    QString m_sheetShown;
    bool m_refreshQueued = false;
    // The values the change reactions compare against.
    QSet<QString> m_typeIDs;
    QSet<TovelModule> m_enabled;
    qint64 m_revision = 0;
};

} // namespace orvo
