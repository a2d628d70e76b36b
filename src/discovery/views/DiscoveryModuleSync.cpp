// The discovery screen following its store: the result entries, the
// connection menu, the alert and the debounced searches.
#include "discovery/views/DiscoveryModule.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/surfaces/OrvoSelectableRowModifier.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "discovery/DiscoveryState.h"
#include "discovery/views/DiscoveryRow.h"
#include "discovery/views/DiscoveryViewParts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QHideEvent>
#include <QShowEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace orvo {

namespace discovery_module_detail {

// One entry of the results: the row padded 16 by 6, selectable, with a
// divider at 40 % under it; a click selects the member, a right click offers
// the connection actions.
class ResultEntry : public QWidget
{
public:
    ResultEntry(DiscoveryRow *row, DiscoveryModule &screen, DiscoveryState &state, QWidget *parent)
        : QWidget(parent), m_row(row), m_screen(screen), m_state(&state)
    {
        setObjectName(QStringLiteral("resultEntry"));
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(row->member().displayName);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QVBoxLayout(this);
        // The bottom margin is 7, not 6: the extra pixel is where paintEvent() draws the divider.
        layout->setContentsMargins(16, 6, 16, 7);
        row->setParent(this);
        layout->addWidget(row);
        m_selection = new OrvoSelectableRowModifier(this);
        repaintOnThemeChange(this);
    }

    DiscoveryRow *row() const { return m_row; }
    void setSelected(bool selected) { m_selection->setSelected(selected); }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // QWidget's own handler ignores a press and lets it travel to the parent. Accepting the
        // left one keeps the mouse with this entry, so the matching release arrives in
        // mouseReleaseEvent().
        if (event->button() == Qt::LeftButton)
            event->accept();
        else
            QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the entry and released outside it selects nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            select();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            select();
        else
            QWidget::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu *menu = m_screen.contextMenuFor(m_row->member(), this);
        // popup() returns at once, so the menu has to free itself when it closes. An empty menu is
        // not popped up and so would not close; it is deleted by hand below.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (menu->actions().isEmpty()) {
            delete menu;
            return;
        }
        menu->popup(event->globalPos());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), atOpacity(palette::border(), 0.4));
    }

private:
    // Writes to the store only. The highlight follows when syncRows() compares the store's
    // selected id with each entry.
    void select()
    {
        if (m_state)
            m_state->setSelectedMemberId(m_row->member().memberId);
    }

    DiscoveryRow *m_row;
    DiscoveryModule &m_screen;
    // Becomes null when the store is destroyed, which select() checks before writing.
    QPointer<DiscoveryState> m_state;
    OrvoSelectableRowModifier *m_selection;
};

// The debounced task: wait, then search unless cancelled meanwhile.
QCoro::Task<void> debouncedSearch(DiscoveryModule::Sleep sleep, QPointer<DiscoveryState> state, CancelToken token)
{
    QCoro::Task<void> waiting = sleep(token);
    co_await std::move(waiting);
    // Both can change during the wait: hideEvent() cancels the slots, and the store may be
    // destroyed. The token is not handed to search(), so a cancel that comes after this check does
    // not reach the search.
    if (token.isCancelled() || !state)
        co_return;
    QCoro::Task<void> searching = state->search();
    co_await std::move(searching);
}

} // namespace discovery_module_detail

using namespace discovery_module_detail;

QList<DiscoveryRow *> DiscoveryModule::rows() const
{
    QList<DiscoveryRow *> out;
    // The downcast relies on m_entries holding nothing but ResultEntry objects, as syncRows()
    // fills it.
    for (QWidget *entry : m_entries)
        out.append(static_cast<ResultEntry *>(entry)->row());
    return out;
}

// Offers at most one action. No status, or "disconnected" or "declined" outside a cooldown, gives
// the request; "pending" gives the withdrawal. The rest, such as "confirmed" or "declined" during
// a cooldown, return an empty menu, which the caller has to handle.
QMenu *DiscoveryModule::contextMenuFor(const DiscoveryMember &member, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const std::optional<QString> &status = member.connectionStatus;
    const bool mayRequest = !status
        || ((*status == QLatin1String("disconnected") || *status == QLatin1String("declined")) && !member.isInCooldown());
    QPointer<DiscoveryState> state = m_state;
    // The id is copied because `member` refers to a record inside a row, and syncRows() may
    // replace that row before the action is triggered.
    const QString id = member.memberId;
    // Symbols in the menu's ink: the icon theme's own is dark on either theme.
    const DynamicColor ink = palette::entry(palette::Name::textPrimary);
    if (mayRequest) {
        QAction *request =
            menu->addAction(tintedSymbolIcon(QStringLiteral("person.badge.plus"), ink), QStringLiteral("Request Connection"));
        connect(request, &QAction::triggered, menu, [state, id] {
            if (state)
                state->requestConnection(id);
        });
    } else if (status && *status == QLatin1String("pending")) {
        QAction *withdraw =
            menu->addAction(tintedSymbolIcon(QStringLiteral("arrow.uturn.backward"), ink), QStringLiteral("Withdraw Request"));
        connect(withdraw, &QAction::triggered, menu, [state, id] {
            if (state)
                state->withdrawConnectionRequest(id);
        });
    }
    return menu;
}

QMessageBox *DiscoveryModule::alert() const
{
    return m_alert.data();
}

QString DiscoveryModule::emptyText() const
{
    // The label keeps its last text after another page is shown, so the current content decides
    // whether it counts.
    return m_content == Content::empty ? m_emptyText->text() : QString();
}

QString DiscoveryModule::errorText() const
{
    return m_content == Content::error ? m_errorText->text() : QString();
}

bool DiscoveryModule::showsStaleBanner() const
{
    // isHidden() reads the banner's own flag, so the answer does not depend on the window being on
    // screen. The content check is needed because sync() sets that flag from the error alone, on
    // whichever page is current.
    return m_content == Content::list && !m_staleBanner->isHidden();
}

void DiscoveryModule::startSearch()
{
    // Not tied to the screen: it runs to its end.
    if (m_state)
        m_state->search();
}

void DiscoveryModule::startDebounce(TaskSlot &slot)
{
    // Captures copies of the sleep function and the weak store pointer, not `this`, so the running
    // task does not reach back into the screen.
    slot.start([sleep = m_sleep, state = m_state](CancelToken token) {
        return debouncedSearch(sleep, state, std::move(token));
    });
}

void DiscoveryModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar is no new appearance.
    if (event->spontaneous())
        return;
    // The first search for a store that has not loaded starts without a delay. hideEvent() cancels
    // the two debounces below but leaves this search running.
    if (m_state && !m_state->hasLoaded())
        startSearch();
    startDebounce(m_searchDebounce);
    startDebounce(m_cityDebounce);
    fitFilters();
}

void DiscoveryModule::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimising the window is a spontaneous hide and lets pending debounces run on, just as
    // showEvent() does not restart them when the window returns.
    if (event->spontaneous())
        return;
    m_searchDebounce.cancel();
    m_cityDebounce.cancel();
}

void DiscoveryModule::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitFilters();
}

void DiscoveryModule::fitFilters()
{
    // Side by side when both fit the column, else one above the other.
    const int needed = m_type->sizeHint().width() + 8 + m_city->parentWidget()->sizeHint().width() + 32;
    // With a type button 80 wide and a city field 200 wide, 80 + 8 + 200 + 32 = 320 is needed: a
    // width of 320 keeps them side by side, 319 stacks them.
    const auto direction = width() >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_filterLayout->direction() != direction)
        m_filterLayout->setDirection(direction);
}

// Copies the store's whole state into the widgets, so it can be called after any change without
// knowing what changed. m_content is settled before the page switch, and emptyText(), errorText()
// and showsStaleBanner() answer from it.
void DiscoveryModule::sync()
{
    if (!m_state)
        return;
    const DiscoveryState &s = *m_state;
    // setText() moves the cursor to the end and drops the undo history, so a field that already
    // matches is left alone while the user types in it.
    if (m_search->text() != s.searchText())
        m_search->setText(s.searchText());
    if (m_city->text() != s.cityFilter())
        m_city->setText(s.cityFilter());
    m_type->setValue(s.talentFilter() ? discoveryTalentLabel(*s.talentFilter()) : QStringLiteral("TYPE"));
    m_type->setActive(s.talentFilter().has_value());
    // Empty when no type is chosen. Actions with an empty wire value are skipped below, so an
    // empty selection matches none of the others and clears their checks.
    const QString selectedWire = s.talentFilter() ? discoveryTalentWireValue(*s.talentFilter()) : QString();
    for (QAction *action : m_type->menu()->actions()) {
        const QString wire = action->data().toString();
        if (action->isSeparator() || wire.isEmpty())
            continue;
        // The check in the menu's ink: the theme's own draws dark on either theme.
        action->setIcon(wire == selectedWire
                            ? tintedSymbolIcon(QStringLiteral("checkmark"), palette::entry(palette::Name::textPrimary))
                            : QIcon());
    }

    m_clear->setVisible(s.hasActiveFilters());
    m_back->setVisible(s.selectedMemberId().has_value());
    m_actionLine->setVisible(s.hasActiveFilters() || s.selectedMemberId().has_value());

    // Results on hand win over both loading and failure: with 12 rows shown, a new search or an
    // error keeps the list page, and the error appears as the banner. The searching and error
    // pages need an empty result list.
    if (s.isLoading() && s.results().isEmpty())
        m_content = Content::searching;
    else if (s.errorMessage() && s.results().isEmpty())
        m_content = Content::error;
    else if (!s.results().isEmpty())
        m_content = Content::list;
    else
        m_content = Content::empty;
    switch (m_content) {
    case Content::searching:
        m_pages->setCurrentWidget(m_searchingPage);
        break;
    case Content::error:
        m_errorText->setText(s.errorMessage().value_or(QString()));
        m_pages->setCurrentWidget(m_errorPage);
        break;
    case Content::list:
        m_pages->setCurrentWidget(m_listPage);
        break;
    case Content::empty:
        m_emptyText->setText(!s.searchText().isEmpty() || s.hasActiveFilters()
                                 ? QStringLiteral("No members found")
                                 : QStringLiteral("Search the Orvo member network"));
        m_pages->setCurrentWidget(m_emptyPage);
        break;
    }
    m_staleBanner->setVisible(s.errorMessage().has_value());
    syncRows();
    syncAlert();
}

// Reuses entries by member id. Going from A, B, C to A, changed C, D keeps A's entry, retires and
// rebuilds C's, creates D's and retires B's as a leftover. m_state must be set; sync() checks it
// before calling.
void DiscoveryModule::syncRows()
{
    const QList<DiscoveryMember> &results = m_state->results();
    if (results != m_shownResults) {
        m_shownResults = results;
        const auto retire = [this](QWidget *entry) {
            m_rowsLayout->removeWidget(entry);
            entry->hide();
            // Deletion waits for the event loop, so an entry that is still handling an event of
            // its own stays valid until that is done.
            entry->deleteLater();
        };
        // A member that reads as before keeps its row, so a menu opened on
        // it or the focus in it survives another member's change.
        QHash<QString, ResultEntry *> shown;
        for (QWidget *entry : std::as_const(m_entries)) {
            auto *result = static_cast<ResultEntry *>(entry);
            // When two old entries share an id, the insert below would overwrite the first and
            // lose track of it while it still sits in the layout, so it is retired here.
            if (ResultEntry *twin = shown.value(result->row()->member().memberId))
                retire(twin);
            shown.insert(result->row()->member().memberId, result);
        }
        QList<QWidget *> entries;
        QWidget *host = m_scroll->widget();
        for (const DiscoveryMember &member : results) {
            // take() removes the entry from the map, so what remains after the loop has no place
            // in the new results. A second record with the same id finds nothing here and gets an
            // entry of its own.
            ResultEntry *entry = shown.take(member.memberId);
            if (entry && entry->row()->member() != member) {
                retire(entry);
                entry = nullptr;
            }
            if (!entry)
                entry = new ResultEntry(new DiscoveryRow(member, m_images, host), *this, *m_state, host);
            const int at = int(entries.size());
            // indexOf() is -1 for a new entry. Entries still to be retired keep their slots until
            // the loop ends and are pushed back: from A, B to just B, B moves from 1 to 0, then A
            // is removed.
            if (m_rowsLayout->indexOf(entry) != at) {
                m_rowsLayout->removeWidget(entry);
                m_rowsLayout->insertWidget(at, entry);
            }
            // A child added to a parent that is already visible stays hidden until it is shown.
            entry->show();
            entries.append(entry);
        }
        for (ResultEntry *gone : std::as_const(shown))
            retire(gone);
        m_entries = entries;
    }
    // Runs even when the results are unchanged, because the selection can move on its own. With
    // nothing selected the comparison is false for each entry.
    for (QWidget *entry : std::as_const(m_entries)) {
        auto *result = static_cast<ResultEntry *>(entry);
        result->setSelected(m_state->selectedMemberId() == result->row()->member().memberId);
    }
}

void DiscoveryModule::syncAlert()
{
    const std::optional<QString> &error = m_state->actionError();
    if (!error) {
        if (m_alert) {
            // Closing the box emits finished(), whose handler would call dismissActionError().
            // Disconnecting first keeps this clean-up from calling back into the store.
            m_alert->disconnect(this);
            m_alert->close();
            m_alert->deleteLater();
            m_alert = nullptr;
        }
        return;
    }
    if (!m_alert) {
        m_alert = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Connection Request"), *error, QMessageBox::NoButton,
                                  this);
        m_alert->setObjectName(QStringLiteral("connectionAlert"));
        m_alert->setTextFormat(Qt::PlainText);
        QPushButton *ok = m_alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
        m_alert->setEscapeButton(ok);
        m_alert->setWindowModality(Qt::WindowModal);
        connect(m_alert, &QDialog::finished, this, [this] {
            // Any way of closing it dismisses the error.
            if (m_state)
                m_state->dismissActionError();
        });
        // open() does not block: the outcome comes through finished(), and sync() can go on to
        // update or close the box.
        m_alert->open();
    } else if (m_alert->text() != *error) {
        // A different error while the box exists replaces its text instead of stacking a second
        // box.
        m_alert->setText(*error);
    }
}

void DiscoveryModule::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), palette::canvas());
}

} // namespace orvo
