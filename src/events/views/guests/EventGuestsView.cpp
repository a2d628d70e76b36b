/*
 * Shows one event's guest list as a tab: toolbar, banner, and a stack with a loading, a failed, an
 * empty and a table page. The store behind m_state is the shared state: the toolbar and table
 * header write its fields and publish, and sync() redraws from it on its changed signal. Row
 * clicks go to GuestListActions instead, whose changed signal lets syncSheets() request or drop
 * the removal, email and RSVP sheets. Whether the workspace takes writes arrives separately,
 * through syncWrites(). Lists already drawn are recognised by their shared buffers, so a sync
 * without new data does little work.
 */
#include "events/views/guests/EventGuestsView.h"

#include "appstate/AppState.h"
#include "workspace/WorkspaceWrites.h"

#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/guestlist/GuestListActions.h"
#include "events/views/EventsViewKit.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

namespace ec = events_colors;

namespace event_guests_view_detail {

// The values are page indexes of m_content, so their order must match the order of the addWidget()
// calls in the constructor.
enum GuestContentPage { guestPageLoading, guestPageFailed, guestPageEmpty, guestPageTable };

// The "RSVP Updated" note: its text and one "[ OK ]".
QWidget *guestInfoNote(QDialog &dialog, const QString &message, std::function<void()> done)
{
    auto *content = themedPane(ec::background(), &dialog);
    content->setObjectName(QStringLiteral("rsvpUpdatedNote"));
    content->setFixedWidth(420);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(20);
    auto *title = themedLabel(QStringLiteral("RSVP Updated"), withTracking(monoFont(12, FontWeight::Bold), 0.2),
                              ec::ink(), content, QStringLiteral("noteTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *text = themedLabel(message, interFont(12), ec::secondary(), content, QStringLiteral("noteMessage"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *ok = new OrvoPrimaryButton(QStringLiteral("[ OK ]"), content);
    ok->setObjectName(QStringLiteral("noteOk"));
    // Escape clicks the button, so the key ends the note through the same done() as the mouse
    // does.
    ok->setShortcut(QKeySequence(Qt::Key_Escape));
    column->addWidget(ok, 0, Qt::AlignHCenter);
    QObject::connect(ok, &QAbstractButton::clicked, content, [done = std::move(done)] { done(); });
    return content;
}

// Compares buffers, not elements. The caches hold a copy of each list, so a change made in place
// to the store's list detaches it into a new buffer: edit one of 3 guests and the sizes still
// agree, but the buffers differ and the answer is false. Equal lists with separate buffers also
// count as different, which costs only a rebuild.
bool sameList(const auto &a, const auto &b)
{
    return a.isSharedWith(b) && a.size() == b.size();
}

} // namespace event_guests_view_detail

using namespace event_guests_view_detail;

// --- the tab ---

EventGuestsView::EventGuestsView(EventsState &state, EventRow event, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_event(std::move(event))
{
    setObjectName(QStringLiteral("tabContent:Guestlist"));
    setMinimumHeight(520);
    setThemedBackground(this, ec::background());
    m_actions = new GuestListActions(state, m_event, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildToolbar());
    column->addWidget(themedDivider(this));
    column->addWidget(buildBanner());

    // The pages go in as loading 0, failed 1, empty 2 and table 3, the numbers sync() passes to
    // setCurrentIndex().
    m_content = new QStackedWidget(this);
    auto *loading = new QWidget(m_content);
    auto *loadingColumn = new QVBoxLayout(loading);
    QProgressBar *progress = busyBar(loading);
    progress->setObjectName(QStringLiteral("rosterProgress"));
    progress->setFixedWidth(120);
    loadingColumn->addWidget(progress, 0, Qt::AlignCenter);
    m_content->addWidget(loading);
    auto *failed = themedLabel(QStringLiteral("The guest list could not be loaded."), interFont(12), ec::secondary(),
                               m_content, QStringLiteral("rosterFailed"));
    failed->setAlignment(Qt::AlignCenter);
    m_content->addWidget(failed);
    m_content->addWidget(buildEmptyState());
    m_table = new GuestTableView(m_content);
    m_content->addWidget(m_table);
    column->addWidget(m_content, 1);

    // A temporary GuestSort decides what a click on a column does to column and direction. Only
    // these two go back to the store; the name mode stays as stored.
    connect(m_table->header(), &GuestTableHeader::sortRequested, this, [this](GuestSortColumn sortColumn) {
        if (!m_state)
            return;
        GuestSort sort{m_state->guestSortColumn, m_state->guestSortAscending, m_state->guestNameMode};
        sort.setColumn(sortColumn);
        m_state->guestSortColumn = sort.column;
        m_state->guestSortAscending = sort.ascending;
        m_state->publish();
    });
    // Unlike a column click, the toggle writes back all three sort fields.
    connect(m_table->header(), &GuestTableHeader::nameModeToggled, this, [this] {
        if (!m_state)
            return;
        GuestSort sort{m_state->guestSortColumn, m_state->guestSortAscending, m_state->guestNameMode};
        sort.toggleNameMode();
        m_state->guestSortColumn = sort.column;
        m_state->guestSortAscending = sort.ascending;
        m_state->guestNameMode = sort.nameMode;
        m_state->publish();
    });
    connect(m_table, &GuestTableView::rowActivated, m_actions, &GuestListActions::openDetail);
    connect(m_table, &GuestTableView::vipClicked, m_actions, &GuestListActions::toggleVip);
    connect(m_table, &GuestTableView::reminderClicked, m_actions, &GuestListActions::sendReminder);
    connect(m_table, &GuestTableView::removeClicked, m_actions, &GuestListActions::askRemoval);
    // popup() returns at once while the menu is still open, so the menu lives on the heap and
    // deletes itself when it closes.
    connect(m_table, &GuestTableView::rsvpMenuRequested, this, [this](const GuestTableLine &line, const QPoint &at) {
        QMenu *menu = rsvpMenu(line, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });

    AppState *app = state.appState();
    // The host gets a function that builds the sheet and one that leads to cancelConfirmation(),
    // as the sheet's own back signal does. Both ways out so leave the pending removal to
    // GuestListActions.
    m_removalSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            // With no pending removal there is no sheet to build, and the dereference below needs
            // a value.
            if (!m_actions->pendingRemoval())
                return nullptr;
            const UnifiedGuestRow row = *m_actions->pendingRemoval();
            auto *sheet = new OrvoRemovalSheet({QStringLiteral("Remove guest"), m_actions->removalQuestion(row),
                                                GuestListActions::removalConsequence(row), QStringLiteral("Remove guest"),
                                                true},
                                               &dialog);
            connect(sheet, &OrvoRemovalSheet::back, m_actions, &GuestListActions::cancelConfirmation);
            connect(sheet, &OrvoRemovalSheet::remove, m_actions, &GuestListActions::confirmRemoval);
            return sheet;
        },
        [this] { m_actions->cancelConfirmation(); });
    m_emailSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            if (!m_actions->pendingEmail())
                return nullptr;
            EventConfirmation texts;
            texts.title = QStringLiteral("SEND CONFIRMATION EMAIL");
            texts.titleColor = ec::ink();
            texts.question = QStringLiteral("Send the confirmation email to ") + m_actions->pendingEmail()->name
                + QStringLiteral("?");
            texts.explanation = QStringLiteral("They'll receive their access pass with a QR code for check-in and a "
                                               "calendar invite for the event.");
            texts.backText = QStringLiteral("[ NOT NOW ]");
            texts.confirmText = QStringLiteral("[ SEND EMAIL ]");
            // The two callbacks hold a QPointer, so a click after the actions object is gone does
            // nothing.
            return eventConfirmation(
                dialog, texts, [actions = QPointer<GuestListActions>(m_actions)] { if (actions) actions->cancelConfirmation(); },
                [actions = QPointer<GuestListActions>(m_actions)] { if (actions) actions->sendConfirmationEmail(); });
        },
        [this] { m_actions->cancelConfirmation(); });
    m_infoSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            // Without a message the note would be built with an empty text; syncSheets() requests
            // it only while there is one.
            return guestInfoNote(dialog, m_actions->rsvpInfoMessage().value_or(QString()),
                                 [actions = QPointer<GuestListActions>(m_actions)] { if (actions) actions->dismissInfo(); });
        },
        [this] { m_actions->dismissInfo(); });
    // One signal serves all three sheets: syncSheets() looks at each pending value again,
    // whichever of them changed.
    connect(m_actions, &GuestListActions::changed, this, &EventGuestsView::syncSheets);

    connect(&state, &WorkspaceStore::changed, this, &EventGuestsView::sync);
    followWorkspaceWrites(app, this, [this] { syncWrites(); });
    // The changed signal reports only later changes, so the first state is drawn here. Both calls
    // touch the toolbar, banner, table and sheets, and so must stay after the code that creates
    // them.
    syncWrites();
    sync();
}

void EventGuestsView::syncWrites()
{
    // Nothing is added or shared while writes are refused; the tooltip says why.
    const QString refusal = workspaceWriteRefusalText(m_state ? m_state->appState() : nullptr);
    // Each button is stored with its own tooltip, so that text can come back once the refusal
    // ends. An empty refusal means enabled with the own tip; any other text disables the button
    // and becomes its tooltip.
    for (const auto &[button, tip] : m_writeButtons) {
        if (!button)
            continue;
        button->setEnabled(refusal.isEmpty());
        button->setToolTip(refusal.isEmpty() ? tip : refusal);
    }
    // The menu entry is only switched off, without a reason on it, since a QMenu does not show
    // tooltips of its actions by default.
    if (m_saveAsGroup)
        m_saveAsGroup->setEnabled(refusal.isEmpty());
}

EventGuestsView::~EventGuestsView()
{
    // QObject would drop this connection by itself, but only in its own destructor, after the
    // members here are gone. A change signalled in between would run sync() on a half-destroyed
    // view.
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
    // The sheets go before the actions they show.
    delete m_removalSheet;
    delete m_emailSheet;
    delete m_infoSheet;
}

QWidget *EventGuestsView::buildToolbar()
{
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("guestToolbar"));
    m_toolbarColumn = new QVBoxLayout(m_toolbar);
    m_toolbarColumn->setContentsMargins(16, 8, 16, 8);
    m_toolbarColumn->setSpacing(8);
    // The row sits inside a column so that arrangeToolbar() can move the totals to a second line
    // beneath it.
    m_toolbarRow = new QHBoxLayout;
    m_toolbarRow->setSpacing(16);
    m_toolbarColumn->addLayout(m_toolbarRow);

    m_searchBox = new QWidget(m_toolbar);
    auto *search = new QHBoxLayout(m_searchBox);
    search->setContentsMargins(0, 0, 0, 0);
    search->setSpacing(8);
    auto *glass = new QLabel(m_searchBox);
    glass->setPixmap(tintedSymbolIcon(QStringLiteral("magnifyingglass"), ec::tertiary()).pixmap(11, 11));
    search->addWidget(glass);
    m_search = new QLineEdit(m_searchBox);
    m_search->setObjectName(QStringLiteral("guestSearch"));
    m_search->setPlaceholderText(QStringLiteral("SEARCH GUEST LIST ..."));
    m_search->setFrame(false);
    m_search->setFont(monoFont(11));
    styleGuestField(m_search, ec::ink());
    search->addWidget(m_search, 1);
    m_searchBox->setMinimumWidth(160);
    m_searchBox->setMaximumWidth(240);
    // textEdited fires for typing only, not for setText(). The text sync() puts in therefore does
    // not come back here and publish again.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_state)
            return;
        m_state->guestSearchQuery = text;
        m_state->publish();
    });

    m_totals = new GuestTotalsStrip(m_toolbar);

    m_actionButtons = new QWidget(m_toolbar);
    auto *buttons = new QHBoxLayout(m_actionButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    const auto addButton = [&](const QString &name, const QString &text, OrvoCompactButton::Kind kind,
                               const QString &tip) {
        auto *button = new OrvoCompactButton(text, kind, m_actionButtons);
        button->setObjectName(name);
        button->setToolTip(tip);
        buttons->addWidget(button);
        return button;
    };
    auto *addGuest = addButton(QStringLiteral("addGuest"), QStringLiteral("[ ADD GUEST ]"),
                               OrvoCompactButton::Kind::secondary,
                               QStringLiteral("Add a contact to this event's guest list"));
    auto *addGroup = addButton(QStringLiteral("addGroup"), QStringLiteral("[ ADD GROUP ]"),
                               OrvoCompactButton::Kind::secondary,
                               QStringLiteral("Add an entire group to this event's guest list"));
    auto *share = addButton(QStringLiteral("shareList"), QStringLiteral("[ SHARE LIST ]"),
                            OrvoCompactButton::Kind::secondary,
                            QStringLiteral("Share this event's legacy guest list with an external collaborator"));
    auto *more = addButton(QStringLiteral("moreActions"), QStringLiteral("[ \u22EF ]"), OrvoCompactButton::Kind::secondary,
                           QStringLiteral("More guest list actions"));
    auto *door = addButton(QStringLiteral("doorMode"), QStringLiteral("[ DOOR MODE ]"), OrvoCompactButton::Kind::primary,
                           QStringLiteral("Open the full-screen door check-in for this event"));
    // Sets one bool of the store, chosen by member pointer, and publishes it. The buttons open
    // nothing themselves; they only raise the flag.
    const auto raise = [this](bool EventsState::*flag) {
        if (!m_state)
            return;
        m_state.data()->*flag = true;
        m_state->publish();
    };
    // The tips are read here, before the first syncWrites() can replace them with a refusal. [
    // DOOR MODE ] and the button of the further actions are left out, so they stay enabled while
    // writes are refused.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(addGuest), static_cast<QAbstractButton *>(addGroup),
                                    static_cast<QAbstractButton *>(share)})
        m_writeButtons.append({button, button->toolTip()});
    connect(addGuest, &QAbstractButton::clicked, this, [raise] { raise(&EventsState::showAddContactSheet); });
    connect(addGroup, &QAbstractButton::clicked, this, [raise] { raise(&EventsState::showAddGroupSheet); });
    // The flag is published before the load starts, so the request for the sheet does not wait for
    // the shares. raise() returns quietly without a store, hence the second check. The empty
    // callback means that the end of the load needs no work in this view.
    connect(share, &QAbstractButton::clicked, this, [this, raise] {
        raise(&EventsState::showGuestListShareSheet);
        if (m_state)
            QCoro::connect(m_state->loadGuestListShares(m_event.id), m_state.data(), [] {});
    });
    // This menu is kept and shown again on each click, whereas the RSVP menu is built anew for the
    // row it is opened on.
    m_moreMenu = new QMenu(this);
    m_moreMenu->setObjectName(QStringLiteral("moreMenu"));
    QAction *saveAsGroup = m_moreMenu->addAction(QStringLiteral("Save guest list as group\u2026"));
    m_saveAsGroup = saveAsGroup;
    connect(saveAsGroup, &QAction::triggered, this, [raise] { raise(&EventsState::showSaveAsGroupSheet); });
    connect(more, &QAbstractButton::clicked, this, [this, more] {
        // The point is the button's lower left corner in screen coordinates, so the menu hangs
        // below it.
        m_moreMenu->popup(more->mapToGlobal(QPoint(0, more->height())));
    });
    connect(door, &QAbstractButton::clicked, this, [raise] { raise(&EventsState::isDoorModeFullscreen); });

    // The wide arrangement, with item indexes that arrangeToolbar() relies on: search 0, stretch
    // 1, totals 2, stretch 3, actions 4. An item added or moved here needs the indexes there
    // changed too.
    m_toolbarRow->addWidget(m_searchBox, 1);
    m_toolbarRow->addStretch(1);
    m_toolbarRow->addWidget(m_totals);
    m_toolbarRow->addStretch(1);
    m_toolbarRow->addWidget(m_actionButtons);
    return m_toolbar;
}

QWidget *EventGuestsView::buildBanner()
{
    m_banner = themedPane(ec::headerBar(), this);
    m_banner->setObjectName(QStringLiteral("rosterBanner"));
    auto *row = new QHBoxLayout(m_banner);
    row->setContentsMargins(16, 16, 16, 16);
    auto *icon = new QLabel(m_banner);
    icon->setPixmap(tintedSymbolIcon(QStringLiteral("exclamationmark.triangle"), ec::amber()).pixmap(14, 14));
    row->addWidget(icon);
    m_bannerText = themedLabel(QString(), interFont(12), ec::ink(), m_banner, QStringLiteral("bannerText"));
    m_bannerText->setWordWrap(true);
    // Room for two lines of text and 4 pixels more: with a line spacing of 15 that is 34 pixels. A
    // longer message wraps but is cut off at that height.
    m_bannerText->setMaximumHeight(m_bannerText->fontMetrics().lineSpacing() * 2 + 4);
    row->addWidget(m_bannerText, 1);
    auto *button = new OrvoCompactButton(QStringLiteral("[ RETRY ]"), OrvoCompactButton::Kind::secondary, m_banner);
    button->setObjectName(QStringLiteral("bannerButton"));
    m_bannerButton = button;
    row->addWidget(button);
    connect(button, &QAbstractButton::clicked, this, [this] {
        // One button has two jobs, chosen by the flag that sync() sets together with the label: [
        // RETRY ] loads the roster again, [ DISMISS ] clears the refused action in the store.
        if (m_bannerIsLoadFailure) {
            m_actions->reloadRoster();
        } else if (m_state) {
            m_state->dismissGuestActionError();
        }
    });
    m_banner->hide();
    return m_banner;
}

QWidget *EventGuestsView::buildEmptyState()
{
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("guestEmptyState"));
    auto *column = new QVBoxLayout(empty);
    column->setSpacing(16);
    column->addStretch(1);
    // The title starts empty, because its text depends on whether a search is active; sync() sets
    // it before it shows this page.
    m_emptyTitle = themedLabel(QString(), withTracking(monoFont(11), 0.2), ec::tertiary(), empty,
                               QStringLiteral("emptyTitle"));
    m_emptyHint = themedLabel(QStringLiteral("Add Orvo members or legacy contacts to the guest list."),
                              withTracking(monoFont(10), 0.2), ec::tertiary(), empty, QStringLiteral("emptyHint"));
    column->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    column->addWidget(m_emptyHint, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return empty;
}

QString EventGuestsView::contentState() const
{
    switch (m_content->currentIndex()) {
    case guestPageLoading:
        return QStringLiteral("loading");
    case guestPageFailed:
        return QStringLiteral("failed");
    case guestPageEmpty:
        return QStringLiteral("empty");
    default:
        return QStringLiteral("table");
    }
}

std::optional<QString> EventGuestsView::bannerText() const
{
    // isHidden() asks about the banner's own state. isVisible() would also be false while the
    // whole tab is not on screen, and the answer would then be wrong.
    if (m_banner->isHidden())
        return std::nullopt;
    return m_bannerText->text();
}

QAbstractButton *EventGuestsView::button(const QString &objectName) const
{
    // Searches all descendants of the tab by object name and gives null when none matches.
    return findChild<QAbstractButton *>(objectName);
}

QString EventGuestsView::emptyText() const
{
    // Gives the texts of the empty page even when another page is current. The hint counts only
    // when sync() has not hidden it for a search.
    return m_emptyHint->isHidden() ? m_emptyTitle->text() : m_emptyTitle->text() + u'\n' + m_emptyHint->text();
}

// The menu belongs to `parent`; the caller opens it and decides when it is deleted.
QMenu *EventGuestsView::rsvpMenu(const GuestTableLine &line, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("rsvpMenu"));
    // The entries capture this copy, as the line passed in may be gone by the time one of them is
    // clicked.
    const UnifiedGuestRow row = line.row;
    // The backend's guard refuses a status while the workspace takes no
    // changes: the entries are off, and the first says why, before the click.
    const QString refusal = workspaceWriteRefusalText(m_state ? m_state->appState() : nullptr);
    if (!refusal.isEmpty()) {
        menu->addAction(refusal)->setEnabled(false);
        menu->addSeparator();
    }
    for (const QString &status : manualRsvpStatuses()) {
        // Upper case is for display only; the check mark and setRsvp() use the status as listed.
        QAction *item = menu->addAction(status.toUpper());
        item->setCheckable(true);
        item->setChecked(status == line.rsvp.shown);
        item->setEnabled(refusal.isEmpty());
        connect(item, &QAction::triggered, m_actions, [actions = QPointer<GuestListActions>(m_actions), row, status] {
            if (actions)
                actions->setRsvp(row, status);
        });
    }
    return menu;
}

void EventGuestsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeToolbar();
}

void EventGuestsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    arrangeToolbar();
    // A reveal asked for before the tab was shown scrolls now.
    if (m_state && m_state->revealedGuestId)
        QTimer::singleShot(0, this, [this] {
            // The timer runs once control is back in the event loop. By then the reveal may have
            // been cleared or the store be gone, so both are tested again.
            if (m_state && m_state->revealedGuestId)
                m_table->scrollToGuest(*m_state->revealedGuestId);
        });
}

void EventGuestsView::arrangeToolbar()
{
    // The wide arrangement when everything fits on one line, else the
    // totals go under the search and the actions.
    const int needed = 16 + 160 + 16 + m_totals->sizeHint().width() + 16 + m_actionButtons->sizeHint().width() + 16 + 32;
    // With totals 300 and actions 520 wide, `needed` is 16 + 160 + 16 + 300 + 16 + 520 + 16 + 32 =
    // 1076: a width of 1076 stays wide, 1075 turns compact. The 160 is the search box's minimum
    // width.
    const bool compact = width() < needed;
    // The steps below assume the other arrangement is in place. Run twice for the same one, they
    // would take out or insert a stretch too many.
    if (compact == m_compact)
        return;
    m_compact = compact;
    // The totals are in just one of the two layouts; removing them from the other does nothing.
    m_toolbarRow->removeWidget(m_totals);
    m_toolbarColumn->removeWidget(m_totals);
    if (compact) {
        // Row: search, space, actions; totals beneath.
        QLayoutItem *stretch = m_toolbarRow->takeAt(2);
        // takeAt() hands the item over to the caller. With the totals out, index 2 was the second
        // stretch, which leaves search, stretch, actions.
        delete stretch;
        m_toolbarColumn->addWidget(m_totals, 0, Qt::AlignLeft);
    } else {
        // Before this the row is search, stretch, actions. Totals at 2 and a stretch at 3 bring
        // back the order buildToolbar() made.
        m_toolbarRow->insertWidget(2, m_totals);
        m_toolbarRow->insertStretch(3, 1);
    }
}

void EventGuestsView::sync()
{
    // Runs on each change of the store, whatever changed, so the costly parts below compare with
    // what they last used before they work again.
    if (!m_state)
        return;
    const EventsState &s = *m_state;
    // The event as the store holds it now (its status decides some cells).
    if (s.selectedEvent && s.selectedEvent->id == m_event.id)
        m_event = *s.selectedEvent;
    const bool bothEmpty = s.guests.isEmpty() && s.legacyGuests.isEmpty();
    // The loading and failed pages appear only when there are no rows at all. With 12 guests
    // listed, a reload or a failed one keeps the table, and only the totals and the banner tell of
    // it.
    const bool rosterLoading = (s.isLoadingGuests || s.isLoadingLegacyGuests) && bothEmpty;
    const bool rosterFailed = (s.guestsError || s.legacyGuestsError) && bothEmpty;
    // The first error found in this order is shown. An invitations error reaches the banner and
    // the totals, but does not bring up the failed page.
    const std::optional<QString> loadError = s.guestsError        ? s.guestsError
                                             : s.legacyGuestsError ? s.legacyGuestsError
                                                                   : s.invitationsError;

    // Banner: a failed load with its retry, else a refused action.
    m_bannerIsLoadFailure = loadError.has_value();
    // A load error covers a refused action without clearing it, so the refusal shows once the load
    // error is gone.
    const std::optional<QString> banner = loadError ? loadError : s.guestActionError;
    m_banner->setVisible(banner.has_value());
    if (banner) {
        m_bannerText->setText(*banner);
        m_bannerButton->setText(loadError ? QStringLiteral("[ RETRY ]") : QStringLiteral("[ DISMISS ]"));
    }

    // Totals.
    std::optional<QString> status;
    // Loading goes before failure, so a retry reads as updating even while the old error is still
    // set.
    if (s.isLoadingGuests || s.isLoadingLegacyGuests || s.isLoadingInvitations)
        status = QStringLiteral("UPDATING GUEST TOTALS\u2026");
    else if (loadError)
        status = QStringLiteral("GUEST TOTALS UNAVAILABLE");
    if (!status) {
        // Worked out again only when one of its lists is a new one.
        if (!m_totalsOf.built || !sameList(m_totalsOf.guests, s.guests) || !sameList(m_totalsOf.invitations, s.invitations)
            || !sameList(m_totalsOf.legacyGuests, s.legacyGuests)) {
            // The lists are stored along with the result: these copies are what the next
            // sameList() compares against.
            m_totalsOf = {s.guests, s.invitations, s.legacyGuests, guestTotals(s.guests, s.invitations, s.legacyGuests),
                          true};
        }
    }
    // While a status is shown, zero totals are passed instead of the cached ones. The cache itself
    // stays for when the status ends.
    m_totals->setStatus(status, status ? GuestTotals{} : m_totalsOf.totals);
    // A new status or new numbers can change the width of the totals, and with it whether one line
    // is enough.
    arrangeToolbar();

    // While the user types, the store already holds this text. Setting it again would move the
    // cursor to the end, so only a query changed elsewhere is written.
    if (m_search->text() != s.guestSearchQuery)
        m_search->setText(s.guestSearchQuery);

    // Loading is tested first, so with no rows, an old error and a retry under way, the loading
    // page is shown.
    if (rosterLoading) {
        m_content->setCurrentIndex(guestPageLoading);
    } else if (rosterFailed) {
        m_content->setCurrentIndex(guestPageFailed);
    } else {
        // The lines must be up to date before they are counted below.
        syncTable();
        const bool noLines = m_table->model()->rowCount() == 0;
        // No lines alone do not make the list empty: if companion guests match the search, the
        // table page stays. The filter runs only when there are no lines.
        const bool noCompanions = noLines && companionGuests(filteredMemberGuests(s.guests, s.guestSearchQuery)).isEmpty();
        if (noLines && noCompanions) {
            // With a search text the page says that nothing matches and hides the hint to add
            // guests; without one it says there are none yet.
            const bool searching = !s.guestSearchQuery.isEmpty();
            m_emptyTitle->setText(searching ? QStringLiteral("// NO_MATCHING_GUESTS") : QStringLiteral("// NO_GUESTS_YET"));
            m_emptyHint->setVisible(!searching);
            m_content->setCurrentIndex(guestPageEmpty);
        } else {
            m_content->setCurrentIndex(guestPageTable);
        }
    }
    m_table->setSendingReminders(s.isSendingReminders());

    // Reveal: light the row and bring it into view once it is laid out.
    if (s.revealedGuestId != m_lastReveal) {
        // Remembered so that later syncs do not scroll back to the same guest while the user moves
        // through the list. To reveal the same guest again, the value has to change in between.
        m_lastReveal = s.revealedGuestId;
        m_table->setRevealed(s.revealedGuestId);
        if (s.revealedGuestId) {
            const QUuid id = *s.revealedGuestId;
            // The id is captured by value, since the store may hold another one when the timer
            // fires. With `this` as context, the call is dropped if the view is destroyed first.
            QTimer::singleShot(0, this, [this, id] { m_table->scrollToGuest(id); });
        }
    }
}

void EventGuestsView::syncTable()
{
    // Called from sync() only, which has already checked m_state.
    const EventsState &s = *m_state;
    const GuestSort sort{s.guestSortColumn, s.guestSortAscending, s.guestNameMode};
    // Set before the early return, so the header follows the sort even when the lines stay as they
    // are.
    m_table->header()->setSort(sort);
    // These are the inputs the lines are built from. Of the event only the status is compared, so
    // a change to another of its fields does not rebuild the table by itself.
    const bool same = m_built.built && sameList(m_built.guests, s.guests) && sameList(m_built.legacyGuests, s.legacyGuests)
        && sameList(m_built.invitations, s.invitations) && sameList(m_built.legacyInvitations, s.legacyInvitations)
        && sameList(m_built.stdSignals, s.stdGuestSignals) && m_built.query == s.guestSearchQuery
        && m_built.sort == sort && m_built.status == m_event.status;
    if (same)
        return;
    // Must come before the inputs are filled, because they point into m_built. The lines are thus
    // built from the same copies the next comparison uses.
    m_built = {s.guests, s.legacyGuests, s.invitations, s.legacyInvitations, s.stdGuestSignals, s.guestSearchQuery,
               sort, m_event.status, true};
    GuestTableInputs inputs;
    inputs.guests = &m_built.guests;
    inputs.legacyGuests = &m_built.legacyGuests;
    inputs.invitations = &m_built.invitations;
    inputs.legacyInvitations = &m_built.legacyInvitations;
    inputs.stdSignals = &m_built.stdSignals;
    inputs.event = &m_event;
    inputs.searchQuery = m_built.query;
    inputs.sort = sort;
    m_table->setLines(guestTableLines(inputs));
}

void EventGuestsView::syncSheets()
{
    // Opening and closing both follow from the state in GuestListActions: a pending value requests
    // its sheet, and once the value is cleared the request is withdrawn.
    m_removalSheet->setRequested(m_actions->pendingRemoval().has_value());
    m_emailSheet->setRequested(m_actions->pendingEmail().has_value());
    m_infoSheet->setRequested(m_actions->rsvpInfoMessage().has_value());
}

} // namespace orvo
