#pragma once

#include "appstate/TenantContext.h"
#include "design/access/HeldFocus.h"
#include "design/theme/Palette.h"
#include "events/records/EventRow.h"
#include "events/views/CollapsibleEventFrame.h"
#include "events/views/sharing/EventSendBlock.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QDialog;
class QLabel;
class QScrollBar;
class QVBoxLayout;

namespace orvo {

class SheetHost;
class EventSendSheets;
class EventsState;
class GuestListShareSheetHost;

// One event: its header and facts, the "EVENT STATUS" panel with the status
// and reminder lines, the wallet-pass switch and the status actions, an
// error line for a change that failed, the tab bar and the chosen tab. It
// shows the store's selected event and loads its roster and live channel
// while on screen.
class EventDetailView final : public QWidget
{
    Q_OBJECT

public:
    EventDetailView(EventsState &state, std::optional<TenantContext> context, QWidget *parent = nullptr);
    ~EventDetailView() override;

    std::optional<EventRow> shownEvent() const;
    std::optional<bool> manualExpand() const { return m_manualExpand; }
    bool statusPanelExpanded() const;
    CollapsibleEventFrame *statusPanel() const;
    SheetHost *activateSheet() const { return m_activateSheet; }
    SheetHost *revertSheet() const { return m_revertSheet; }
    EventSendSheets *sendSheets() const { return m_sendSheets; }
    GuestListShareSheetHost *shareSheetHost() const { return m_shareSheetHost; }
    // The texts of the labels and buttons shown now, for checks.
    QString textOf(const QString &objectName) const;
    QAbstractButton *button(const QString &objectName) const;
    // The save-the-date band, while the event is not active.
    QWidget *stdSection() const { return m_stdSection; }
    QWidget *tabContent() const { return m_tabContent; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();
    void rebuild();
    // Tab goes through the parts above the tab's content in the order they
    // are shown, whichever of them was drawn again last.
    void orderTabThroughParts();
    void loadAndSubscribe(QUuid eventId);
    QWidget *buildHeader(const EventRow &event, QWidget *parent);
    QWidget *buildActionColumn(const EventRow &event, const event_sends::SendBlockShown &sends, QWidget *parent);
    QWidget *buildWalletColumn(const EventRow &event, QWidget *parent);
    QWidget *buildTabBar(QWidget *parent);
    QWidget *buildTabContent(const EventRow &event, QWidget *parent);
    QWidget *tabPlaceholder(QWidget *parent);
    QWidget *statusConfirmation(QDialog &dialog, bool activate);
    void runStatusChange(QDialog *dialog, QLabel *notice, QString status);
    // The fold the next redraw gives the status panel.
    bool foldWanted() const;
    // Read-only, or the session paused: nothing here may change now.
    bool readOnly() const;

    // What each redrawn part shows, built from the store: a part whose
    // inputs are as last drawn keeps its widgets (focus, an open menu, the
    // hover), so a change elsewhere in the store redraws none of it.
    struct HeaderShown
    {
        EventRow event;
        std::optional<QString> editRefusal;
        bool operator==(const HeaderShown &) const = default;
    };
    struct StatusShown
    {
        EventRow event;
        QString line; // the status line, dot and border read the clock
        DynamicColor dot;
        DynamicColor border;
        bool expanded = false;
        std::optional<QString> refusal; // the read-only or paused workspace's
        bool updatingWallet = false;
        bool sendingCancellation = false;
        std::optional<EventSendFeedback> cancellationFeedback;
        std::optional<QString> changeOut;
        std::optional<QString> newDateMessage;
        bool newDateFailed = false;
        event_sends::SendBlockShown sends;
        bool operator==(const StatusShown &) const = default;
    };
    struct TabBarShown
    {
        QList<EventDetailTab> tabs;
        EventDetailTab selected = EventDetailTab::overview;
        bool operator==(const TabBarShown &) const = default;
    };
    struct Drawn
    {
        HeaderShown header;
        std::optional<QString> error;
        StatusShown status;
        TabBarShown tabBar;
    };
    Drawn drawnOf(const EventRow &event) const;
    QWidget *buildStatusPanel(const EventRow &event, const StatusShown &shown, QWidget *parent);

    QPointer<EventsState> m_state;
    std::optional<TenantContext> m_context;
    std::optional<QUuid> m_shownId;
    QPointer<QWidget> m_tabContent;
    // Kept across redraws like the tab: it has its own fold and sheets.
    QPointer<QWidget> m_stdSection;
    std::optional<QUuid> m_stdKey;
    std::optional<std::pair<QUuid, EventDetailTab>> m_tabKey;
    std::optional<bool> m_manualExpand;
    QPointer<CollapsibleEventFrame> m_statusPanel;
    // The event the panel was drawn for, and the fold it showed then.
    std::optional<QUuid> m_statusPanelEventId;
    std::optional<bool> m_foldShown;
    quint64 m_appearance = 0;
    bool m_stale = false;
    std::optional<Drawn> m_drawn;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_error;
    QPointer<QWidget> m_panelHost;
    QPointer<QWidget> m_tabBar;
    // The focus let go by a control turned off in its new drawing, for its
    // event, until that control works again.
    std::optional<std::pair<QUuid, HeldFocus>> m_focusBack;
    QScrollBar *m_pageBar = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_column = nullptr;
    SheetHost *m_activateSheet = nullptr;
    SheetHost *m_revertSheet = nullptr;
    EventSendSheets *m_sendSheets = nullptr;
    GuestListShareSheetHost *m_shareSheetHost = nullptr;
};

} // namespace orvo
