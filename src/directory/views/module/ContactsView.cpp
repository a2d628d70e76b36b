/*
 * Shows the workspace's contacts as a searchable, filtered table, with other pages in its place
 * while there is nothing to list, and sheets for the archive, a new contact and a CSV import. The
 * constructor builds every widget once; from then on sync reads the store and m_screen and sets
 * texts, page, selection and sheets to match, each time either signals a change. Chips, search
 * field and rows write to the store and leave the display to sync. The selection is kept in the
 * store as an id, so its row is looked up again in the current model. Page changes go through
 * showMain, which also looks after the keyboard focus.
 */
#include "directory/views/module/ContactsView.h"

#include "design/kit/WriteControl.h"
#include "workspace/WorkspaceWrites.h"

#include "design/access/ConsoleKeys.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/table/PaintedTable.h"
#include "design/table/RowStep.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/views/ArchivedContactsView.h"
#include "directory/views/ContactActionsMenu.h"
#include "directory/views/ContactsTableModel.h"
#include "directory/views/DirectoryFormSheet.h"
#include "directory/views/DirectoryPlaceholders.h"
#include "directory/views/DirectoryRecordFeedback.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/import/CsvImportWizardView.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

namespace kc = kit_colors;

namespace {

// These values are used as indexes into m_main, so they must keep the order in which the
// constructor adds the pages.
enum ContactsPage { contactsLoading, contactsFailure, contactsTable, contactsEmpty, contactsNotDownloaded };

QLabel *contactsSymbol(const QString &symbol, int size, DynamicColor color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    setTintedSymbol(label, symbol, size, std::move(color));
    return label;
}

// Only the upper stretch is added here. The caller adds the lower one after its last widget, and
// the two together hold the content in the middle.
QWidget *contactsCentredColumn(QWidget *parent, QVBoxLayout **layout)
{
    auto *page = new QWidget(parent);
    *layout = new QVBoxLayout(page);
    (*layout)->setSpacing(16);
    (*layout)->addStretch(1);
    return page;
}

// Compared as ids, so letter case and braces in the text make no difference. Unreadable text
// parses to the null id, and the second test keeps that from matching a contact whose id is null.
bool sameLegacyId(const QString &text, const QUuid &id)
{
    return QUuid::fromString(text) == id && !id.isNull();
}

} // namespace

ContactsView::ContactsView(DirectoryState &state, TenantContext context, std::function<TovelImageCache *()> images,
                           QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_screen(DirectoryScreenState::of(state))
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("contactsView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Search bar: the three chips and the archived-contacts button.
    auto *filters = new QWidget;
    auto *filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->setSpacing(4);
    // sync pairs the chips with its own filter array by position, so both lists must name the
    // filters in the same order.
    for (const ContactFilter filter : {ContactFilter::all, ContactFilter::orvo, ContactFilter::legacy}) {
        const QString title = filter == ContactFilter::all    ? QStringLiteral("All")
                              : filter == ContactFilter::orvo ? QStringLiteral("Orvo")
                                                              : QStringLiteral("Legacy");
        auto *chip = new DirectoryFilterChip(title, false, filters);
        connect(chip, &QAbstractButton::clicked, this, [this, filter] {
            if (m_state)
                m_state->setContactFilter(filter);
        });
        filterRow->addWidget(chip);
        m_chips.append(chip);
    }
    m_archive = new QPushButton(filters);
    m_archive->setObjectName(QStringLiteral("archivedContacts"));
    m_archive->setFlat(true);
    m_archive->setIcon(tintedSymbolIcon(QStringLiteral("archivebox"), kc::textSecondary()));
    m_archive->setToolTip(QStringLiteral("Archived contacts"));
    m_archive->setAccessibleName(QStringLiteral("Archived contacts"));
    connect(m_archive, &QPushButton::clicked, this, [this] { setShowingArchive(true); });
    filterRow->addWidget(m_archive);
    m_toolbar = new DirectorySearchToolbar(QStringLiteral("Search contacts..."), filters, this);
    connect(m_toolbar, &DirectorySearchToolbar::queryEdited, this, [this](const QString &query) {
        if (m_state)
            m_state->setConnectionsSearch(query);
    });
    column->addWidget(m_toolbar);

    // The refresh-failure line and the refreshing notice above the rows.
    m_refreshErrorRow = new QWidget(this);
    auto *errorColumn = new QVBoxLayout(m_refreshErrorRow);
    errorColumn->setContentsMargins(16, 6, 16, 6);
    m_refreshError = themedLabel(QString(), interFont(11), kc::textSecondary(), m_refreshErrorRow,
                                 QStringLiteral("refreshError"));
    m_refreshError->setWordWrap(true);
    errorColumn->addWidget(m_refreshError);
    m_retryRefresh = new QPushButton(QStringLiteral("Retry refresh"), m_refreshErrorRow);
    m_retryRefresh->setObjectName(QStringLiteral("retryRefresh"));
    // As the console's buttons: no keys from a click. It hides once the
    // refresh starts, and Qt would pass keys it held on to the list.
    takeKeysFromTabOnly(*m_retryRefresh);
    connect(m_retryRefresh, &QPushButton::clicked, this, &ContactsView::retry);
    errorColumn->addWidget(m_retryRefresh, 0, Qt::AlignLeft);
    column->addWidget(m_refreshErrorRow);
    m_refreshing = themedLabel(QStringLiteral("Refreshing contacts\u2026"), interFont(11), kc::textSecondary(), this,
                               QStringLiteral("refreshing"));
    m_refreshing->setContentsMargins(16, 6, 16, 6);
    column->addWidget(m_refreshing);
    // A failed record action shows here, where the operator started it.
    m_actionError = themedLabel(QString(), interFont(12), kc::amber(), this, QStringLiteral("actionError"));
    m_actionError->setContentsMargins(16, 6, 16, 6);
    m_actionError->setWordWrap(true);
    column->addWidget(m_actionError);

    m_main = new QStackedWidget(this);
    // Pointed at a new column by each contactsCentredColumn call below, so an addWidget on it
    // belongs to the page made last.
    QVBoxLayout *layout = nullptr;
    // Loading.
    QWidget *loading = contactsCentredColumn(m_main, &layout);
    QProgressBar *spinner = busyBar(loading);
    spinner->setMaximumWidth(120);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    layout->addWidget(themedLabel(QStringLiteral("Loading contacts..."), withTracking(monoFont(11), 0.2),
                                  kc::textSecondary(), loading, QStringLiteral("loadingText")),
                      0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_main->addWidget(loading);
    // Failure.
    QWidget *failure = contactsCentredColumn(m_main, &layout);
    layout->addWidget(contactsSymbol(QStringLiteral("exclamationmark.triangle"), 28, kc::amber(), failure));
    m_failureText = themedLabel(QString(), withTracking(monoFont(11), 0.2), kc::textSecondary(), failure,
                                QStringLiteral("failureText"));
    m_failureText->setAlignment(Qt::AlignCenter);
    m_failureText->setWordWrap(true);
    layout->addWidget(m_failureText);
    auto *retryButton = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), failure);
    retryButton->setObjectName(QStringLiteral("retry"));
    connect(retryButton, &QAbstractButton::clicked, this, &ContactsView::retry);
    layout->addWidget(retryButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_main->addWidget(failure);
    // Table.
    m_table = new PaintedTable(780, m_main);
    m_table->setColumns({{QStringLiteral("NAME"), -1, Qt::AlignLeft, 48},
                         {QStringLiteral("HOME CITY"), 116, Qt::AlignLeft, 0},
                         {QStringLiteral("CURRENTLY IN"), 126, Qt::AlignLeft, 0},
                         {QStringLiteral("VIP"), 46, Qt::AlignHCenter, 0},
                         {QStringLiteral("STATUS"), 148, Qt::AlignLeft, 0}});
    m_model = new ContactsTableModel(images, this);
    ContactsTableModel *model = m_model;
    // Nothing is copied into the table: contact, facts and avatar are asked of the model for the
    // row being painted.
    m_table->setModel(m_model, unified_contact_row::kHeight, [model](QPainter &painter, const QRectF &rect, int row) {
        unified_contact_row::paint(painter, rect, model->contact(row), model->facts(row), model->avatar(row));
    });
    // sync names the selected row and the scroll target by id; this lookup gives the row where
    // that id stands at the moment.
    m_table->setRowLookup([model](const QString &id) { return model->rowOfId(id); });
    connect(m_table, &PaintedTable::rowClicked, this, &ContactsView::selectRow);
    connect(m_table, &PaintedTable::moveRequested, this, &ContactsView::moveSelection);
    connect(m_table, &PaintedTable::rowMenuRequested, this, [this](int row, const QPoint &at) {
        // A menu is made for each request and popup returns at once, so the menu has to delete
        // itself on closing. Otherwise they would pile up as children of the view.
        QMenu *menu = contactMenu(row, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });
    m_main->addWidget(m_table);
    // Empty.
    QWidget *empty = contactsCentredColumn(m_main, &layout);
    layout->addWidget(contactsSymbol(QStringLiteral("person.2"), 28, palette::entry(palette::Name::textMuted), empty));
    m_emptyTitle = themedLabel(QString(), withTracking(monoFont(11), 0.2), kc::textSecondary(), empty,
                               QStringLiteral("emptyTitle"));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_emptyTitle);
    m_emptyHint = themedLabel(QStringLiteral("Add your first contact or import from CSV."), monoFont(10),
                              kc::textMuted(), empty, QStringLiteral("emptyHint"));
    static_cast<QLabel *>(m_emptyHint)->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_emptyHint);
    m_emptyButtons = new QWidget(empty);
    auto *buttons = new QHBoxLayout(m_emptyButtons);
    buttons->setSpacing(8);
    m_emptyImport = new OrvoSecondaryButton(QStringLiteral("[ IMPORT CSV ]"), m_emptyButtons);
    m_emptyImport->setObjectName(QStringLiteral("emptyImport"));
    m_emptyCreate = new OrvoPrimaryButton(QStringLiteral("[ + CONTACT ]"), m_emptyButtons);
    m_emptyCreate->setObjectName(QStringLiteral("emptyCreate"));
    // Only raises the flag on m_screen; the sheet itself is requested by sync, so the flag works
    // the same from wherever it is set.
    connect(m_emptyImport, &QAbstractButton::clicked, this, [this] { m_screen.setShowImportCSVSheet(true); });
    connect(m_emptyCreate, &QAbstractButton::clicked, this, [this] { m_screen.setShowCreateLegacySheet(true); });
    buttons->addWidget(m_emptyImport);
    buttons->addWidget(m_emptyCreate);
    layout->addWidget(m_emptyButtons, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_main->addWidget(empty);
    // Not yet downloaded.
    QWidget *notDownloaded = contactsCentredColumn(m_main, &layout);
    layout->addWidget(themedLabel(QStringLiteral("Contacts haven\u2019t been downloaded yet."), interFont(13),
                                  kc::textSecondary(), notDownloaded, QStringLiteral("notDownloaded")),
                      0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_main->addWidget(notDownloaded);
    column->addWidget(m_main, 1);

    // Archive confirmation.
    m_confirmArchive = new OrvoWindowConfirmation(this, QStringLiteral("Archive contact?"), QString(),
                                                  QStringLiteral("Archive"), QStringLiteral("Cancel"), true);
    connect(m_confirmArchive, &OrvoWindowConfirmation::confirmed, this, [this] {
        // The contact was kept by askToArchive when the question was put; without one there is
        // nothing to archive.
        if (!m_archiveTarget)
            return;
        // The operation may not be set, and then a confirmation does nothing.
        const auto op = m_screen.operations().setLegacyContactArchived;
        if (!op)
            return;
        // Copied out, so the operation works on this contact even if m_archiveTarget holds another
        // by the time it runs.
        const QUuid id = m_archiveTarget->id;
        // The legacy key files the action under this contact, and the text is what is shown for a
        // failure.
        m_screen.start([op, id] { return op(true, id); }, QStringLiteral("The contact could not be archived."),
                       {DirectoryRecordFeedback::legacyKey(id)});
    });

    // Sheets.
    AppState *app = state.appState();
    const bool readOnly = workspaceWritesRefused(m_state->appState(), m_context);
    m_archivedSheet = new SheetHost(
        this, app,
        [this, readOnly](QDialog &dialog) -> QWidget * {
            dialog.setWindowTitle(QStringLiteral("Archived contacts"));
            return new ArchivedContactsView(*m_state, readOnly, [this] { setShowingArchive(false); }, &dialog);
        },
        [this] {
            m_showingArchive = false;
        });
    // Both callbacks of this sheet clear the flag on m_screen. If it stayed set, the next sync
    // would request the sheet again.
    m_createSheet = new SheetHost(
        this, app,
        [this, images](QDialog &dialog) -> QWidget * {
            if (!m_state)
                return nullptr;
            // The image cache is asked for when the form is built, not when the view is; without a
            // provider the form gets null.
            return legacyContactFormSheet(*m_state, std::nullopt, dialog, images ? images() : nullptr,
                                          [this] { m_screen.setShowCreateLegacySheet(false); });
        },
        [this] { m_screen.setShowCreateLegacySheet(false); });
    m_importSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            if (!m_state)
                return nullptr;
            // Named by the sheet's own title, not the button that opens it.
            dialog.setWindowTitle(QStringLiteral("Import contacts"));
            // Read when the sheet opens, so the wizard works for the tenant of that moment.
            // Without access or a tenant it is given the null id.
            const auto access = m_state->currentAccess();
            auto *wizard = new CsvImportWizardView(*m_state, access && access->tenant ? *access->tenant : QUuid(),
                                                   CsvImportWizardView::standardFilePanels(), &dialog);
            connect(wizard, &CsvImportWizardView::dismissRequested, this, [this] { m_screen.setShowImportCSVSheet(false); });
            return wizard;
        },
        [this] { m_screen.setShowImportCSVSheet(false); });

    // Connected last, because sync uses the toolbar, the model, the pages and the sheets without
    // testing them, and all of them must exist by then.
    connect(&state, &WorkspaceStore::changed, this, &ContactsView::sync);
    // Writes pause while the session does; the controls follow.
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    connect(&m_screen, &DirectoryScreenState::changed, this, &ContactsView::sync);
    // Shows what the store already holds before the load below is started.
    sync();
    startAppearLoad();
}

ContactsView::~ContactsView() = default;

// The keys go to the list view inside the table, so that is the widget to ask and not the table
// itself.
bool ContactsView::listFocused() const
{
    return m_table->listView()->hasFocus();
}

void ContactsView::startAppearLoad()
{
    if (m_appeared || !m_state)
        return;
    // Set before the load starts, so that one view loads on appearing once, even if this is called
    // again while the first load is under way.
    m_appeared = true;
    // Loads the book, then the organisations; the store keeps what arrives.
    QPointer<ContactsView> self(this);
    QPointer<DirectoryState> state = m_state;
    // The lambda captures nothing and takes what it needs as parameters, which the coroutine's
    // frame keeps. Captures would sit in `load` itself, a local that is gone once this method
    // returns, while the coroutine may still be waiting.
    auto load = [](QPointer<ContactsView> page, QPointer<DirectoryState> store) -> QCoro::Task<void> {
        if (!store)
            co_return;
        QCoro::Task<void> contacts = store->refreshContacts(false);
        co_await std::move(contacts);
        // Either may have gone during the wait. With the page closed the organisations are not
        // asked for.
        if (!page || !store)
            co_return;
        QCoro::Task<void> organisations = store->loadOrganisations(false);
        co_await std::move(organisations);
    };
    QCoro::connect(load(self, state), this, [] {});
}

void ContactsView::retry()
{
    if (!m_state)
        return;
    // Shared by the failure page's button and the one above the rows. The finished task carries
    // nothing to read here: progress and error come back through the store's state in sync.
    QCoro::connect(m_state->refreshContacts(true), m_state.data(), [] {});
}

// Gives none when nothing is selected and also when the selected record is not among the model's
// rows, for instance because the filter leaves it out. The model must therefore have its new
// contacts before this is asked.
std::optional<QString> ContactsView::selectedRowId() const
{
    if (!m_state || !m_state->selection())
        return std::nullopt;
    const DirectorySelection &selection = *m_state->selection();
    const ContactRows &rows = m_model->contacts();
    // The kind decides which id of a row counts: the member's id for a member, the legacy
    // contact's id for a legacy or a linked contact.
    switch (selection.kind) {
    case DirectorySelection::Kind::member:
        for (const UnifiedContact &row : rows) {
            if (row.orvoMember && row.orvoMember->memberId.compare(selection.memberId, Qt::CaseInsensitive) == 0)
                return row.id;
        }
        return std::nullopt;
    case DirectorySelection::Kind::legacyContact:
    case DirectorySelection::Kind::linkedContact:
        for (const UnifiedContact &row : rows) {
            if (row.legacyContact && sameLegacyId(selection.legacyContactId, row.legacyContact->id))
                return row.id;
        }
        return std::nullopt;
    // Neither has a row in this table, so nothing is marked while one of them is selected.
    case DirectorySelection::Kind::group:
    case DirectorySelection::Kind::invite:
        return std::nullopt;
    }
    // Every listed kind returns inside the switch; this covers a value outside them.
    return std::nullopt;
}

void ContactsView::selectRow(int row)
{
    // A row below 0 or past the end is ignored, and the present selection stays.
    if (!m_state || row < 0 || row >= m_model->rowCount())
        return;
    // Pressing the selected row selects it again; it never clears it.
    m_state->setSelection(m_model->contact(row).selection());
    // Follows setSelection, as the inspector is to match the new selection and not the one before.
    m_state->syncInspectorWithSelection();
    // A click also moves the keyboard to the list, so the next key press lands there.
    // moveSelection leaves the focus where it is.
    m_table->listView()->setFocus(Qt::MouseFocusReason);
}

// Moves the selection by `step` from the row it is on. When the selected record has no row here,
// neighbourRow is given no starting point and settles where to begin; if it finds no target, the
// selection stays as it is.
void ContactsView::moveSelection(int step)
{
    if (!m_state)
        return;
    const std::optional<QString> selected = selectedRowId();
    const std::optional<int> current = selected ? m_model->rowOfId(*selected) : std::nullopt;
    const std::optional<int> target = neighbourRow(m_model->rowCount(), current, step);
    if (!target)
        return;
    m_state->setSelection(m_model->contact(*target).selection());
    m_state->syncInspectorWithSelection();
}

// The caller always gets a menu, owned by `parent`; for a row out of range it is empty.
QMenu *ContactsView::contactMenu(int row, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("contactMenu"));
    if (row < 0 || row >= m_model->rowCount())
        return menu;
    // The menu belongs to `parent`, which need not be this view, so its archive entry may be
    // pressed after the view has gone.
    QPointer<ContactsView> self(this);
    populateContactMenu(*menu, m_model->contact(row), workspaceWritesRefused(m_state->appState(), m_context), m_screen,
                        [self](const LegacyContact &contact) {
                            if (self)
                                self->askToArchive(contact);
                        });
    return menu;
}

void ContactsView::askToArchive(const LegacyContact &contact)
{
    // Kept as the contact and not as its row number, since rows can move or vanish while the
    // question is open.
    m_archiveTarget = contact;
    m_confirmArchive->setMessage(QStringLiteral("Move \u201C") + contact.displayName
                                 + QStringLiteral("\u201D to Archived contacts? You can restore this contact from Directory."));
    m_confirmArchive->setPresented(true);
}

// The archive's flag belongs to this view and not to m_screen, so the sheet is told here directly;
// sync does not handle it.
void ContactsView::setShowingArchive(bool showing)
{
    m_showingArchive = showing;
    m_archivedSheet->setRequested(showing);
}

void ContactsView::showMain(int page)
{
    // sync comes through here on every change. Returning early for the page already on show keeps
    // the focus out of it when nothing switches.
    const int shown = m_main->currentIndex();
    if (shown == page)
        return;
    // Read before the switch, since afterwards the focus has already moved on. The window is
    // asked, and so it answers even while another window is active.
    QWidget *focused = window()->focusWidget();
    // The stack hands the focus of a page it hides to the page it shows (a
    // loading panel while the contacts are read again after the session was
    // lost): kept, so the table's return finds the operator's row again.
    if (shown == contactsTable && focused && m_main->widget(contactsTable)->isAncestorOf(focused))
        m_tableFocus = focused;
    // Leaving the table remembers its focused widget above, and the call below finds the table
    // hidden and does nothing. Coming back, the same call hands the focus to that widget.
    m_main->setCurrentIndex(page);
    returnTableFocus();
}

void ContactsView::returnTableFocus()
{
    QWidget *table = m_main->widget(contactsTable);
    // The remembered widget is kept when the table is not on show, so it waits through several
    // page changes, such as loading and then failure.
    if (!m_tableFocus || m_main->currentIndex() != contactsTable)
        return;
    // Off under a cover of the shell: given back once turned on again.
    if (!m_tableFocus->isEnabled())
        return;
    // Forgotten before the decision below, so the focus is offered back once at most. If the
    // operator has moved on, a later page change will not pull them back.
    QWidget *back = std::exchange(m_tableFocus, nullptr);
    QWidget *now = window()->focusWidget();
    // Not when the operator has gone on to a control shown elsewhere; the
    // focus on a page of the stack, or left on a cover now gone, comes back.
    const bool elsewhere = now && now->isVisible() && now != m_main && !m_main->isAncestorOf(now);
    // Focus on the loading page, on nothing or on a hidden widget goes back to the table. Focus in
    // the visible search field stays there, and focus already inside the table is not moved.
    if (!elsewhere && !table->isAncestorOf(now))
        back->setFocus(Qt::OtherFocusReason);
}

// Completes what returnTableFocus puts off while its widget is disabled. The event comes for
// turning off as well, hence the second test.
void ContactsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && isEnabled())
        returnTableFocus();
}

void ContactsView::sync()
{
    if (!m_state)
        return;
    DirectoryState &state = *m_state;
    m_toolbar->setQuery(state.connectionsSearch());
    // One entry for each chip, in the constructor's order: the loop runs over m_chips, so a chip
    // added there without an entry here would read past the end of this array.
    const ContactFilter filters[] = {ContactFilter::all, ContactFilter::orvo, ContactFilter::legacy};
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(state.contactFilter() == filters[i]);

    // Decides how much room a problem gets. With contacts of either kind in the store, an error is
    // a line above the rows and the table stays usable; without them it takes the whole page.
    const bool hasRows = !state.connections().isEmpty() || !state.legacyContacts().isEmpty();
    const std::optional<QString> &error = state.connectionsError();
    m_refreshErrorRow->setVisible(error && hasRows);
    // Without an error the old text may stay, as its row is hidden.
    if (error)
        m_refreshError->setText(*error);
    m_refreshing->setVisible(state.connectionPhase() == CacheScopePhase::incomplete && hasRows);
    const std::optional<QString> &actionError = m_screen.actionError();
    m_actionError->setVisible(actionError.has_value());
    m_actionError->setText(actionError.value_or(QString()));

    // The order of the tests matters. Loading comes before failure, so a retry with nothing to
    // show brings up the loading page even if the last error is still set. A finished download
    // without contacts reaches the third branch and ends as empty, while no download and no rows
    // falls through to the last.
    if (state.connectionsLoading() && !hasRows) {
        m_area = MainArea::loading;
    } else if (error && !hasRows) {
        m_area = MainArea::failure;
        m_failureText->setText(*error);
    } else if (state.connectionPhase() != CacheScopePhase::neverDownloaded || hasRows) {
        // The contacts are passed as a function, so unifiedContacts is called only if the model
        // asks for it.
        m_model->setContacts(state.builtUnifiedContacts(),
                             [&state]() -> const ContactRows & { return state.unifiedContacts(); });
        // Counted in the model after the update: a store with contacts can still end on the empty
        // page when search or filter leaves no row.
        m_area = m_model->rowCount() > 0 ? MainArea::table : MainArea::empty;
    } else {
        m_area = MainArea::notDownloaded;
    }
    switch (m_area) {
    case MainArea::loading:
        showMain(contactsLoading);
        break;
    case MainArea::failure:
        showMain(contactsFailure);
        break;
    case MainArea::table: {
        showMain(contactsTable);
        // Looked up after setContacts, as the search runs over the model's rows. None is passed on
        // as well, which leaves the table without a marked row.
        const std::optional<QString> selected = selectedRowId();
        m_table->setSelectedId(selected);
        m_table->setScrollTarget(selected);
        break;
    }
    case MainArea::empty: {
        showMain(contactsEmpty);
        // Only an unfiltered, unsearched list is truly without contacts. With a search for "ana"
        // that finds nothing, the title reads "No matching contacts", and the hint and both
        // buttons are hidden.
        const bool first = state.connectionsSearch().isEmpty() && state.contactFilter() == ContactFilter::all;
        m_emptyTitle->setText(first ? QStringLiteral("No contacts yet") : QStringLiteral("No matching contacts"));
        m_emptyHint->setVisible(first);
        m_emptyButtons->setVisible(first);
        // The refusal is read afresh at each sync, so the two buttons follow when writes pause or
        // resume.
        setWriteControlState(*m_emptyImport, true, workspaceWriteRefusalSentence(m_state->appState(), m_context));
        setWriteControlState(*m_emptyCreate, true, workspaceWriteRefusalSentence(m_state->appState(), m_context));
        break;
    }
    case MainArea::notDownloaded:
        showMain(contactsNotDownloaded);
        break;
    }
    // Outside the switch, so either sheet can open over any of the pages, and a cleared flag
    // withdraws the request in the same way.
    m_createSheet->setRequested(m_screen.showCreateLegacySheet());
    m_importSheet->setRequested(m_screen.showImportCSVSheet());
}

} // namespace orvo
