#pragma once

#include "appstate/TenantContext.h"
#include "design/theme/Palette.h"
#include "events/EventsState.h"
#include "events/records/EventRow.h"
#include "workspace/WriteOutcome.h"

#include <QCoro/QCoroTask>

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QVBoxLayout;

namespace orvo {

class SheetHost;
class EventsState;

// One event of the list: date, title, place, check-ins, last check-in, a
// status badge and the action word. A click opens the event; a click on the
// action word does what it says ("ARCHIVE", "RESTORE") instead. Both are Tab
// stops: Return or Space on them acts as the click.
class EventRowButton final : public QWidget
{
    Q_OBJECT

public:
    EventRowButton(EventRow event, std::optional<CheckinSummary> summary, bool isSelected, bool isPast,
                   std::function<void()> action, QWidget *parent = nullptr);

    // Shows another state of the row's event (or another event) in place.
    void setEvent(EventRow event, std::optional<CheckinSummary> summary, bool isSelected, bool isPast);
    const EventRow &event() const noexcept { return m_event; }
    bool isSelected() const noexcept { return m_selected; }
    bool isPast() const noexcept { return m_past; }
    bool isHovered() const noexcept { return m_hovered; }
    // The cell texts, left to right.
    QStringList cellTexts() const;
    // What a click on the action word does; and why it cannot now (its
    // tooltip says so and the click does nothing), none while it can.
    void setActionWord(std::function<void()> act, const std::optional<QString> &refusal);
    QWidget *actionCell() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyOpacity();

    EventRow m_event;
    bool m_selected = false;
    bool m_past = false;
    bool m_hovered = false;
    std::function<void()> m_action;
    std::function<void()> m_actionWord;
    std::optional<QString> m_actionRefusal;
    QList<QLabel *> m_cells;
    std::optional<DynamicColor> m_badgeColor;
};

// The workspace's events of the chosen segment: a search field over the
// upcoming and past tables (or the archived table), each row with its menu
// of status and lifecycle actions. It also watches the selection and loads
// the event chosen here or by another module.
class EventsListView final : public QWidget
{
    Q_OBJECT

public:
    EventsListView(EventsState &state, TenantContext context, QWidget *parent = nullptr);
    ~EventsListView() override;

    QLineEdit *searchField() const { return m_search; }
    QList<EventRowButton *> rows() const;
    // The section titles shown now ("// UPCOMING_SCHEDULE [2]", ...).
    QStringList sectionTitles() const;
    // The empty state's texts, or none when rows are shown.
    QStringList emptyTexts() const;
    // The row menu for an event, as the list builds it.
    QMenu *rowMenu(const EventRow &event, QWidget *parent);
    SheetHost *deleteSheet() const { return m_deleteSheet; }
    std::optional<QUuid> pendingDeleteId() const { return m_pendingDelete ? std::optional(m_pendingDelete->id) : std::nullopt; }

protected:
    void showEvent(QShowEvent *event) override;
    // Down in the search field goes to the first row, Return there opens it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The parts of the upcoming and the past table, kept while listed.
    struct Section
    {
        QWidget *title = nullptr;
        QWidget *header = nullptr;
        QWidget *headerDivider = nullptr;
    };

    void sync();
    void rebuild();
    QWidget *emptyState(bool archived);
    QWidget *sectionTitle(DynamicColor color);
    EventRowButton *eventRow(const EventRow &event, const std::optional<CheckinSummary> &summary, bool selected,
                             bool past);
    // Drops a part leaving the list from what is kept for reuse.
    void forgetPart(QWidget *widget);
    void watchSelection();
    void askDelete(const EventRow &event);
    void showActionWord(EventRowButton &row);
    void showActionWords();
    // Why a change of the event cannot be sent now: the workspace's block,
    // then another change of the event still out; none while it can.
    std::optional<QString> changeRefusal(const QUuid &eventId) const;
    // Sends a row's change; a press the store refuses says why on the line.
    using ChangeCall = std::function<QCoro::Task<EventsState::EventChangeAnswer>(EventsState &)>;
    void runChange(ChangeCall call);
    void showChangeLine();

    QPointer<EventsState> m_state;
    TenantContext m_context;
    QLineEdit *m_search = nullptr;
    QLabel *m_changeError = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    std::optional<QUuid> m_watched;
    bool m_stale = false;
    // What the rows show: a store change that leaves it as it is rebuilds
    // nothing, so an open row menu, the scroll and the focus stay.
    struct Shown
    {
        bool archived = false;
        QList<EventRow> upcoming;
        QList<EventRow> past;
        QList<std::optional<CheckinSummary>> summaries;
        std::optional<QUuid> selected;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;
    QHash<QUuid, EventRowButton *> m_rowsById;
    QHash<QUuid, QWidget *> m_dividersById;
    Section m_upcomingSection;
    Section m_pastSection;
    QWidget *m_emptyState = nullptr;
    bool m_emptyArchived = false;
    // The store's answer to a press it refused, shown above the rows until
    // another press, another change's end or a new list.
    struct PressRefusal
    {
        QString text;
        std::optional<WriteOutcome> outcome;
        QList<EventRow> events;
    };
    std::optional<PressRefusal> m_pressRefusal;
    std::optional<EventRow> m_pendingDelete;
    SheetHost *m_deleteSheet = nullptr;
};

} // namespace orvo
