/*
 * Builds the searchable event list, keeps it in step with an EventsState store and sends the
 * changes asked for on its rows. Typing, a click on a row or a menu entry acts on the store, and
 * the store's changed signal leads back to sync(), which refreshes the search text, the error line
 * and the rows. rebuild() compares what should be shown with m_shown and touches widgets only on a
 * difference, reusing rows by event id. Refusals are not part of that comparison, so sync() and
 * showEvent() call showActionWords() after it. While the view is hidden, its rows are just marked
 * stale.
 */
#include "events/views/EventsListView.h"

#include "events/views/EventsListColumns.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/views/EventsViewKit.h"
#include "workspace/WorkspaceWrites.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace orvo {

namespace ec = events_colors;

namespace {

QWidget *eventsRowDivider(QWidget *parent)
{
    // The rule colour at 30 %, painted directly: an opacity effect here
    // disturbs the painting of the section titles that follow.
    DynamicColor faint = ec::hairline();
    // Scales the alpha the colour already has instead of setting a fixed one: an opaque rule ends
    // at 0.3, one at 0.5 ends at 0.15. Both theme variants need it, since the pane picks between
    // them.
    faint.dark.setAlphaF(faint.dark.alphaF() * 0.3);
    faint.light.setAlphaF(faint.light.alphaF() * 0.3);
    QWidget *divider = themedPane(faint, parent);
    divider->setFixedHeight(1);
    return divider;
}

} // namespace

// --- EventsListView ---

EventsListView::EventsListView(EventsState &state, TenantContext context, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_context(std::move(context))
    , m_watched(state.selectedEventId)
{
    setObjectName(QStringLiteral("eventsList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *searchBar = new QWidget(this);
    auto *searchRow = new QHBoxLayout(searchBar);
    searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->setSpacing(8);
    auto *glass = new QLabel(searchBar);
    glass->setPixmap(tintedSymbolIcon(QStringLiteral("magnifyingglass"), ec::tertiary()).pixmap(12, 12));
    m_search = new QLineEdit(searchBar);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search events..."));
    m_search->setFont(interFont(12));
    m_search->setText(state.searchQuery);
    m_search->installEventFilter(this);
    searchRow->addWidget(glass);
    searchRow->addWidget(m_search, 1);
    column->addWidget(searchBar);
    column->addWidget(themedDivider(this));
    // A row action that failed or stayed unclear says so above the rows.
    m_changeError = themedLabel(QString(), monoFont(11), ec::alertRed(), this, QStringLiteral("eventChangeError"));
    m_changeError->setWordWrap(true);
    m_changeError->setContentsMargins(16, 8, 16, 8);
    m_changeError->hide();
    column->addWidget(m_changeError);
    // textEdited reports the user's typing but not setText(), so the query that sync() copies into
    // the field does not come back here as a new edit.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_state)
            return;
        m_state->searchQuery = text;
        m_state->publish();
    });

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("eventsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is stretched to at least the viewport's size, which is what lets the empty state
    // sit in the middle of the whole area.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(scroll);
    setThemedBackground(m_content, ec::background());
    m_rowsLayout = new QVBoxLayout(m_content);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    scroll->setWidget(m_content);
    setThemedBackground(scroll->viewport(), ec::background());
    column->addWidget(scroll, 1);

    m_deleteSheet = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            // Without a pending event there is nothing to confirm, so askDelete() has to fill
            // m_pendingDelete before it requests the sheet.
            if (!m_pendingDelete)
                return nullptr;
            const EventConfirmation confirm = deleteEventConfirmation(m_pendingDelete->title);
            QPointer<QDialog> sheet(&dialog);
            // Copied, not read later: the sheet's last callback resets m_pendingDelete, while the
            // confirm step still needs the id after it has accepted the dialog.
            const QUuid id = m_pendingDelete->id;
            QWidget *content = eventConfirmation(
                dialog, confirm, [sheet] { if (sheet) sheet->reject(); },
                [this, sheet, id] {
                    // The sheet closes first; the store reports a failure,
                    // the line above the rows a refusal.
                    if (sheet)
                        sheet->accept();
                    runChange([id](EventsState &s) { return s.deleteEvent(id); });
                });
            // The confirmation waits, saying why, while the event cannot be
            // changed (another change of it out, the workspace's block).
            if (auto *doIt = content->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))) {
                QPointer<QAbstractButton> button(doIt);
                auto refresh = [this, button, id] {
                    if (button && m_state)
                        setWriteControlState(*button, true, changeRefusal(id));
                };
                // Run once by hand, because the two connections below report later changes only.
                // Both hang on the sheet's content, so they end when it is destroyed.
                refresh();
                connect(m_state.data(), &WorkspaceStore::changed, content, refresh);
                followWorkspaceWrites(m_state->appState(), content, refresh);
            }
            return content;
        },
        [this] { m_pendingDelete.reset(); });

    connect(&state, &WorkspaceStore::changed, this, &EventsListView::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    // Called directly, since sync() would find the view not yet visible and leave the rows for
    // later. The action words need no extra pass here: eventRow() sets them on new rows.
    rebuild();
}

// Qt itself would cut these connections only in the QObject base destructor, after the members
// that sync() reads are gone and the child widgets deleted. Cutting them first keeps a late
// changed signal from reaching a half-destroyed view.
EventsListView::~EventsListView()
{
    // Children going down may still make the store announce changes.
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
}

QList<EventRowButton *> EventsListView::rows() const
{
    // In the order shown: a row kept through a change may stand elsewhere now.
    QList<EventRowButton *> rows;
    // Walks the layout because m_rowsById is a hash and has no order. Titles, headers and dividers
    // fail the cast, and so does the trailing stretch, whose widget() is null.
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        if (auto *row = qobject_cast<EventRowButton *>(m_rowsLayout->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

QStringList EventsListView::sectionTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        if (QWidget *part = m_rowsLayout->itemAt(i)->widget()) {
            if (auto *label = part->findChild<QLabel *>(QStringLiteral("sectionTitle")))
                titles.append(label->text());
        }
    }
    return titles;
}

QStringList EventsListView::emptyTexts() const
{
    QStringList texts;
    if (QWidget *empty = m_content->findChild<QWidget *>(QStringLiteral("emptyState"))) {
        for (QLabel *label : empty->findChildren<QLabel *>()) {
            // The calendar symbol is a QLabel too, with a pixmap and no text, so it is passed over
            // here.
            if (!label->text().isEmpty())
                texts.append(label->text());
        }
    }
    return texts;
}

// Brings the view in line with the store. The search text, the selection and the error line are
// handled even while hidden; the rows wait for showEvent().
void EventsListView::sync()
{
    if (!m_state)
        return;
    // Compared first because setText() moves the cursor to the end, which would disturb someone
    // typing in the middle of the query.
    if (m_search->text() != m_state->searchQuery)
        m_search->setText(m_state->searchQuery);
    watchSelection();
    showChangeLine();
    // Hidden (under the detail, or closing): rebuilt when shown again.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    rebuild();
    showActionWords();
}

void EventsListView::showActionWords()
{
    // The action words follow the workspace's refusal and the store's.
    for (EventRowButton *row : std::as_const(m_rowsById))
        showActionWord(*row);
}

void EventsListView::showChangeLine()
{
    // The line has two sources: a press the store refused, and the outcome of the last change. The
    // refusal holds only while the outcome and the event list both equal the copies taken with it;
    // once either differs it is dropped. After that a failed outcome shows its message, and an
    // applied or absent one leaves the text empty, which hides the line.
    const std::optional<WriteOutcome> &change = m_state->eventChangeWrite().outcome();
    if (m_pressRefusal && (m_pressRefusal->outcome != change || m_pressRefusal->events != m_state->events))
        m_pressRefusal.reset();
    const bool failed = change && !change->isApplied();
    const QString text = m_pressRefusal ? m_pressRefusal->text : failed ? change->message() : QString();
    if (m_changeError->text() != text)
        m_changeError->setText(text);
    m_changeError->setVisible(!text.isEmpty());
}

std::optional<QString> EventsListView::changeRefusal(const QUuid &eventId) const
{
    if (!m_state)
        return std::nullopt;
    // The workspace's block goes first because it holds for all events; the store is asked about
    // this one event only when the workspace lets writes through.
    if (std::optional<QString> blocked =
            writeRefusalIf(workspaceWritesRefused(m_state->appState(), m_context), m_state->appState()))
        return blocked;
    return m_state->eventChangeRefusal(eventId);
}

void EventsListView::runChange(ChangeCall call)
{
    if (!m_state)
        return;
    // A new press takes the line from an earlier refused one.
    m_pressRefusal.reset();
    // The answer may arrive after this view is gone, so the callback holds a QPointer and tests
    // it. The store is the connection's context, so the answer is not delivered once the store is
    // destroyed.
    QPointer<EventsListView> self(this);
    QCoro::connect(call(*m_state), m_state.data(), [self](const EventsState::EventChangeAnswer &answer) {
        if (!self || !self->m_state || !answer.refusal)
            return;
        // Stores the outcome and the events as they are at this moment. showChangeLine() compares
        // against them later to tell when the refusal is out of date.
        self->m_pressRefusal =
            PressRefusal{*answer.refusal, self->m_state->eventChangeWrite().outcome(), self->m_state->events};
        self->showChangeLine();
    });
    // Redrawn after the call has started, so the text of an earlier refusal goes away now and not
    // when the answer comes.
    showChangeLine();
}

void EventsListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale) {
        // What changed while hidden, a change of an event begun or ended
        // included, shows on the words too.
        rebuild();
        showActionWords();
    }
}

void EventsListView::watchSelection()
{
    const std::optional<QUuid> now = m_state->selectedEventId;
    if (now == m_watched)
        return;
    // Noted before anything is published: publishing can lead back into sync() and here, and the
    // nested call then finds nothing new and returns.
    m_watched = now;
    // While hidden, a new selection is only remembered; nothing is loaded or cleared from here.
    if (!isVisible())
        return;
    // With the selection gone, the loaded event and its detail are dropped as well, so neither
    // stays behind for an event that is no longer chosen.
    if (!now) {
        m_state->selectedEvent.reset();
        m_state->clearEventDetail();
        m_state->publish();
        return;
    }
    QCoro::connect(m_state->refreshEvent(*now, false), m_state.data(), [] {});
}

// Works in three steps: gather what should be listed into a Shown value, return if it equals the
// last one, otherwise lay the parts out again. The flag is cleared first, so the early return
// counts as up to date too.
void EventsListView::rebuild()
{
    m_stale = false;
    Shown shown;
    shown.archived = m_state->segment == EventsSegment::archived;
    shown.selected = m_state->selectedEventId;
    const QList<EventRow> filtered = m_state->filteredEvents();
    if (shown.archived) {
        shown.past = filtered;
    } else {
        // One instant serves the whole pass, so all events are judged against the same time. No
        // timer runs here: an event whose time goes by moves to the past table at the next
        // rebuild.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const EventRow &event : filtered) {
            if (EventsState::isUpcomingEvent(event, now))
                shown.upcoming.append(event);
            else
                shown.past.append(event);
        }
        // A stable sort leaves events that compare equal in the order filteredEvents() gave them,
        // so ties do not swap places from one rebuild to the next.
        std::stable_sort(shown.upcoming.begin(), shown.upcoming.end(), &EventsState::upcomingEventOrder);
        std::stable_sort(shown.past.begin(), shown.past.end(), &EventsState::pastEventOrder);
    }
    // Summaries form one flat list, upcoming rows first and past rows after them. An event without
    // a summary still takes a place, as nullopt, or the following rows would show their
    // neighbour's numbers. With 2 upcoming and 3 past events, the first past row reads index 2.
    for (const QList<EventRow> *rows : {&shown.upcoming, &shown.past}) {
        for (const EventRow &event : *rows) {
            const auto it = m_state->checkinSummaries.constFind(event.id);
            shown.summaries.append(it != m_state->checkinSummaries.cend() ? std::optional<CheckinSummary>(*it)
                                                                         : std::nullopt);
        }
    }
    if (shown == m_shown)
        return;
    m_shown = shown;
    // Everything comes out of the layout; what is listed again goes back in
    // the new order, rows of the same event changed in place, so an open row
    // menu, the focus and the scroll stay. The rest leaves the tree at once
    // (lookups see only what is shown) and is deleted later, since a click
    // inside it may be running.
    QList<QWidget *> before;
    // takeAt() hands over the layout item, so it is deleted here. That removes just the wrapper:
    // the widget stays a child of m_content. The old stretch has no widget and simply disappears.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            before.append(widget);
        delete item;
    }
    QList<QWidget *> after;
    const bool archived = shown.archived;
    if (shown.upcoming.isEmpty() && shown.past.isEmpty()) {
        // An empty state built for the other segment has the wrong text. Forgetting the pointer
        // makes a new one; the old widget is still in before and is removed with the leftovers
        // below.
        if (m_emptyState && m_emptyArchived != archived)
            m_emptyState = nullptr;
        if (!m_emptyState)
            m_emptyState = emptyState(archived);
        m_emptyArchived = archived;
        after.append(m_emptyState);
    } else {
        qsizetype summary = 0;
        const auto addRows = [&](Section &section, const QList<EventRow> &rows, bool past) {
            if (!section.header) {
                section.header = eventsColumnHeader(m_content);
                section.headerDivider = themedDivider(m_content);
            }
            after.append(section.header);
            after.append(section.headerDivider);
            for (const EventRow &event : rows) {
                const std::optional<CheckinSummary> &checkins = shown.summaries.at(summary++);
                const bool selected = shown.selected == event.id;
                // Rows are found by event id, so setEvent() is called here with a newer state of
                // the same event. A new row from eventRow() also registers its divider, which is
                // why m_dividersById is read after this step.
                EventRowButton *row = m_rowsById.value(event.id);
                if (row)
                    row->setEvent(event, checkins, selected, past);
                else
                    row = eventRow(event, checkins, selected, past);
                after.append(row);
                after.append(m_dividersById.value(event.id));
            }
        };
        const auto titled = [&](Section &section, const QString &text, DynamicColor color, int extraTop) {
            if (!section.title)
                section.title = sectionTitle(color);
            // Set on each pass, because the gap depends on what stands above: the past title gets
            // 16 + 24 = 40 on top when upcoming events precede it, and 16 when it comes first.
            section.title->layout()->setContentsMargins(16, 16 + extraTop, 16, 8);
            if (auto *label = section.title->findChild<QLabel *>(QStringLiteral("sectionTitle")); label->text() != text)
                label->setText(text);
            after.append(section.title);
        };
        if (archived) {
            // The archived table borrows the past section's header but adds no title. A title left
            // from the other segment is then not in after, so it is removed below.
            addRows(m_pastSection, shown.past, true);
        } else {
            if (!shown.upcoming.isEmpty()) {
                titled(m_upcomingSection, QStringLiteral("// UPCOMING_SCHEDULE [%1]").arg(shown.upcoming.size()),
                       ec::green(), 0);
                addRows(m_upcomingSection, shown.upcoming, false);
            }
            if (!shown.past.isEmpty()) {
                titled(m_pastSection, QStringLiteral("// PAST_EVENTS [%1]").arg(shown.past.size()), ec::secondary(),
                       shown.upcoming.isEmpty() ? 0 : 24);
                addRows(m_pastSection, shown.past, true);
            }
        }
    }
    const QSet<QWidget *> kept(after.cbegin(), after.cend());
    for (QWidget *widget : std::as_const(before)) {
        if (kept.contains(widget))
            continue;
        // The kept pointers are cleared before the widget goes, or the next rebuild would reuse a
        // deleted one. It is hidden before it loses its parent, since a widget without a parent is
        // a window of its own.
        forgetPart(widget);
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    // The empty state takes the whole height with its stretch of 1. Rows get 0, and the stretch
    // added after them takes the spare room, so a short list stays packed at the top.
    for (QWidget *widget : std::as_const(after))
        m_rowsLayout->addWidget(widget, widget == m_emptyState ? 1 : 0);
    if (!m_emptyState || !kept.contains(m_emptyState))
        m_rowsLayout->addStretch(1);
    // Shown at once, not on the layout's later pass: a list laid out with
    // its new rows still hidden is short, and the scroll would jump to the top.
    for (QWidget *widget : std::as_const(after))
        widget->show();
}

void EventsListView::forgetPart(QWidget *widget)
{
    if (widget == m_emptyState)
        m_emptyState = nullptr;
    for (Section *section : {&m_upcomingSection, &m_pastSection}) {
        if (widget == section->title)
            section->title = nullptr;
        if (widget == section->header)
            section->header = nullptr;
        if (widget == section->headerDivider)
            section->headerDivider = nullptr;
    }
    // A row's divider leaves with it.
    if (auto *row = qobject_cast<EventRowButton *>(widget); row && m_rowsById.value(row->event().id) == row) {
        // Removing the hash entries deletes nothing. The divider was taken from the layout as a
        // part of its own, so the loop in rebuild() disposes of it. The test above keeps the entry
        // if the id already belongs to another row.
        m_rowsById.remove(row->event().id);
        m_dividersById.remove(row->event().id);
    }
}

QWidget *EventsListView::emptyState(bool archived)
{
    auto *empty = new QWidget(m_content);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *stack = new QVBoxLayout(empty);
    stack->setSpacing(16);
    stack->addStretch(1);
    auto *symbol = new QLabel(empty);
    symbol->setPixmap(tintedSymbolIcon(QStringLiteral("calendar"), ec::tertiary()).pixmap(32, 32));
    stack->addWidget(symbol, 0, Qt::AlignHCenter);
    stack->addWidget(themedLabel(archived ? QStringLiteral("No archived events") : QStringLiteral("No events yet"),
                                 interFont(14, FontWeight::Medium), ec::secondary(), empty),
                     0, Qt::AlignHCenter);
    if (!archived)
        stack->addWidget(themedLabel(QStringLiteral("Create your first event to get started."), monoFont(11),
                                     ec::tertiary(), empty),
                         0, Qt::AlignHCenter);
    stack->addStretch(1);
    return empty;
}

// Made without text or margins: rebuild() fills in both, as the count and the gap can change while
// the title is kept. The colour is fixed here for the title's lifetime.
QWidget *EventsListView::sectionTitle(DynamicColor color)
{
    // The spacing lives in a holder's layout: a label's own margins are
    // reset when its style is polished after it was added.
    auto *holder = new QWidget(m_content);
    auto *spacing = new QVBoxLayout(holder);
    spacing->addWidget(themedLabel(QString(), withTracking(monoFont(10, FontWeight::Bold), 0.3), std::move(color),
                                   holder, QStringLiteral("sectionTitle")));
    return holder;
}

bool EventsListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QList<EventRowButton *> listed = rows();
        // With a modifier held or no row listed, the key goes on to the search field as usual.
        if (key->modifiers() == Qt::NoModifier && !listed.isEmpty()) {
            if (key->key() == Qt::Key_Down) {
                listed.first()->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The first hit opens as its row would.
                listed.first()->setFocus(Qt::TabFocusReason);
                // A key press made here and sent straight to the row, so opening from the search
                // field takes the same path as Return on the row itself. sendEvent() returns after
                // delivery and takes no ownership, so an event on the stack will do.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                QCoreApplication::sendEvent(listed.first(), &press);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

EventRowButton *EventsListView::eventRow(const EventRow &event, const std::optional<CheckinSummary> &summary,
                                         bool selected, bool past)
{
    QPointer<EventsState> state = m_state;
    auto *row = new EventRowButton(event, summary, selected, past, [state, id = event.id] {
        // Choosing the event that is already selected does nothing. Otherwise only the id is
        // written; watchSelection() notices the new id and loads the event.
        if (!state || state->selectedEventId == id)
            return;
        state->selectedEventId = id;
        state->publish();
    }, m_content);
    showActionWord(*row);
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(row, &QWidget::customContextMenuRequested, this, [this, row](const QPoint &at) {
        // The event is read from the row when the menu is asked for, because setEvent() may have
        // replaced it since the row was made. The menu belongs to the list, not the row, so it
        // outlives a row that leaves meanwhile, and it deletes itself on closing.
        QMenu *menu = rowMenu(row->event(), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(row->mapToGlobal(at));
    });
    m_rowsById.insert(event.id, row);
    m_dividersById.insert(event.id, eventsRowDivider(m_content));
    return row;
}

// The lambda holds the id and archived flag as they are now, so this has to run again after the
// row's event changes; otherwise a row just archived would still send the archive call.
void EventsListView::showActionWord(EventRowButton &row)
{
    QPointer<EventsListView> self(this);
    const QUuid id = row.event().id;
    const bool archived = row.event().archivedAt.has_value();
    // The same change as the row menu's Archive and Restore.
    row.setActionWord(
        [self, id, archived] {
            if (self)
                self->runChange([id, archived](EventsState &s) {
                    return archived ? s.unarchiveEvent(id) : s.archiveEvent(id);
                });
        },
        changeRefusal(id));
}

QMenu *EventsListView::rowMenu(const EventRow &event, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("eventRowMenu"));
    QPointer<EventsListView> self(this);
    const QUuid id = event.id;
    const QString status = event.status.value_or(QString());
    auto run = [self](ChangeCall call) {
        if (self)
            self->runChange(std::move(call));
    };
    // Collects the entries that change the event, so followChanges() can switch them together
    // without touching separators or the reason line.
    QList<QAction *> changes;
    if (event.archivedAt) {
        changes.append(menu->addAction(QStringLiteral("Restore"), menu,
                                       [run, id] { run([id](EventsState &s) { return s.unarchiveEvent(id); }); }));
    } else {
        // Only planning and active events have a status entry. Others, including an event without
        // a status, start with the separator and Archive.
        QAction *statusEntry = nullptr;
        if (status == QLatin1String("planning"))
            statusEntry = menu->addAction(QStringLiteral("Publish"), menu, [run, id] {
                run([id](EventsState &s) { return s.setEventStatus(id, QStringLiteral("active"), std::nullopt); });
            });
        if (status == QLatin1String("active"))
            statusEntry = menu->addAction(QStringLiteral("Revert to Planning"), menu, [run, id] {
                run([id](EventsState &s) { return s.setEventStatus(id, QStringLiteral("planning"), std::nullopt); });
            });
        if (statusEntry)
            changes.append(statusEntry);
        menu->addSeparator();
        changes.append(menu->addAction(QStringLiteral("Archive"), menu,
                                       [run, id] { run([id](EventsState &s) { return s.archiveEvent(id); }); }));
    }
    menu->addSeparator();
    QAction *remove = menu->addAction(QStringLiteral("Delete"), this, [this, event] { askDelete(event); });
    remove->setProperty("destructive", true);
    changes.append(remove);
    // The store takes one change of an event at a time: its entries wait
    // while one is out, and the menu says why under them, also when the
    // change began with the menu open.
    QPointer<QMenu> shown(menu);
    auto followChanges = [self, shown, changes, id] {
        if (!self || !shown || !self->m_state)
            return;
        // Safe to run repeatedly: the reason line is looked up by its object name, added once when
        // a change is out and deleted when it ends. Deleting a QAction also takes it out of its
        // menu.
        const std::optional<QString> changeOut = self->m_state->eventChangeRefusal(id);
        QAction *reason = shown->findChild<QAction *>(QStringLiteral("changeRefusal"));
        if (!changeOut && reason)
            delete reason;
        if (changeOut && !reason) {
            reason = shown->addAction(*changeOut);
            reason->setObjectName(QStringLiteral("changeRefusal"));
            reason->setEnabled(false);
        }
        // A blocked workspace keeps its entries disabled, so the end of a single change must not
        // enable them again.
        if (workspaceWritesRefused(self->m_state->appState(), self->m_context))
            return;
        for (QAction *entry : std::as_const(changes))
            entry->setEnabled(!changeOut);
    };
    followChanges();
    connect(m_state.data(), &WorkspaceStore::changed, menu, followChanges);
    if (workspaceWritesRefused(m_state->appState(), m_context)) {
        // The backend's guard refuses these anyway; say so before the click.
        for (QAction *action : menu->actions())
            action->setEnabled(false);
        const std::optional<WorkspaceWriteRefusal> refusal = workspaceWriteRefusal(m_state->appState());
        QAction *reason = new QAction(refusal == WorkspaceWriteRefusal::sessionPaused
                                          ? workspaceWriteRefusalText(*refusal)
                                          : QStringLiteral("Read-only workspace: events cannot be changed"),
                                      menu);
        reason->setEnabled(false);
        // The reason goes before the first entry; that entry then stands at index 1, so the
        // separator lands between the two.
        menu->insertAction(menu->actions().value(0), reason);
        menu->insertSeparator(menu->actions().value(1));
    }
    return menu;
}

void EventsListView::askDelete(const EventRow &event)
{
    // Deleting is permanent for everyone: it asks first.
    m_deleteSheet->setRequested(false);
    // The order matters: ending an earlier request can reset m_pendingDelete through the sheet's
    // callback, and the new request builds its content from it. So the event is stored between the
    // two calls.
    m_pendingDelete = event;
    m_deleteSheet->setRequested(true);
}

} // namespace orvo
