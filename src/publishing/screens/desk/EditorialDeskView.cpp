/*
 * Builds the Editorial Desk screen in its constructor and then keeps it in step with two sources:
 * the desk store and the view state. A change in the store enters through deskChanged(), which
 * first reacts to a new load phase or a closed story; a change in the view state goes straight to
 * sync(). sync() sets the rows above the pages, picks the page in the stack and then lets the
 * sheets follow, always from current values. Show and hide events drive the lifecycle object, so
 * refreshing follows whether the desk is on screen. Teardown has its own order, because the child
 * widgets use members of this view.
 */
#include "publishing/screens/desk/EditorialDeskView.h"

#include "design/images/OperatorPortrait.h"

#include "appstate/AppState.h"
#include "design/access/ConsoleKeys.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/panel/EditorialEmptyState.h"
#include "design/split/EditorialRecordSplit.h"
#include "design/theme/Fonts.h"
#include "publishing/catalogue/EditorialDeskStoryCatalogue.h"
#include "publishing/desk/EditorialDeskLifecycle.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDiscussionRouting.h"
#include "publishing/desk/EditorialShortlistRules.h"
#include "publishing/screens/desk/EditorialConflictBar.h"
#include "publishing/screens/desk/EditorialContributorInspector.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/board/views/EditorialPersistentBoard.h"
#include "publishing/screens/desk/EditorialDeskHeader.h"
#include "publishing/screens/desk/EditorialIssueMenu.h"
#include "publishing/screens/desk/EditorialViewportTracking.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialRemovalNotice.h"
#include "publishing/screens/desk/EditorialSavedCopyBar.h"
#include "publishing/screens/desk/EditorialShortlistPage.h"
#include "publishing/production/views/EditorialProductionView.h"
#include "publishing/catalogue/views/EditorialStoryCatalogueView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <utility>

namespace orvo {

namespace {

const QString kDeskShortlistPage = QStringLiteral("Team Shortlist");

// A row of the column over a divider, shown and hidden together.
QWidget *deskViewRowWithDivider(QWidget *row, QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The row may arrive without a parent, as the conflict bar does; from here the block owns it.
    // Hiding the block hides the divider as well, so no stray line stays behind.
    row->setParent(block);
    layout->addWidget(row);
    layout->addWidget(themedDivider(block));
    return block;
}

// A page that comes with a later version: a labelled empty panel.
QWidget *deskViewPlaceholderPage(const QString &page, QWidget *parent)
{
    auto *placeholder = new EditorialEmptyState(page, QStringLiteral("This page is not available in this version."),
                                                QStringLiteral("doc.text"), parent);
    placeholder->setObjectName(QStringLiteral("deskPlaceholder"));
    return placeholder;
}

} // namespace

// The inputs are moved into m_view, so everything after that reads them through m_view.inputs();
// m_context depends on m_view being initialised first. The last phase and story start from the
// store's present values, so a desk that is already loaded or denied does not set off the hooks in
// deskChanged().
EditorialDeskView::EditorialDeskView(EditorialDeskState &desk, EditorialDeskInputs inputs, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(std::move(inputs)), m_context(m_view.inputs().context),
      m_lastPhase(desk.phase()),
      m_lastOpenedStory(desk.openedStory())
{
    setObjectName(QStringLiteral("editorialDesk"));
    // A click on the desk's ground takes its keys, a click on one of its
    // buttons leaves them where they were; Tab goes to its controls.
    takeFocusFromGround(*this);
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    setThemedInk(this, palette::entry(palette::Name::textPrimary));

    m_view.representationSection = m_view.inputs().representationSection;
    // Every operator portrait under the desk (its pages and sheets) reads these.
    setOperatorPortraitSource(this, m_view.inputs().portraits);
    // The desk's own window sizes its sheets, not whichever window has the focus.
    trackEditorialViewport(this, m_view);
    m_lifecycle = new EditorialDeskLifecycle(desk, this);
    // Without a sleep function in the inputs the lifecycle object keeps the one it has.
    if (m_view.inputs().passSleep)
        m_lifecycle->setSleep(m_view.inputs().passSleep);
    // Made before the pages, because each inspector connects to the routing object when it is
    // built.
    m_routing = new EditorialDiscussionRouting(desk, m_view, this);
    // The catalogue page holds a reference to this source, so the source must outlive the page.
    // The destructor sees to that by deleting the child widgets while the members still exist.
    m_catalogueSource = std::make_unique<EditorialDeskStoryCatalogue>(desk);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = themedPane(palette::entry(palette::Name::surface), this);
    header->setObjectName(QStringLiteral("deskHeaderFrame"));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(new EditorialDeskHeader(desk, m_view, header));
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    m_conflictRow = deskViewRowWithDivider(new EditorialConflictBar(desk, m_view, nullptr), this);
    m_conflictRow->setObjectName(QStringLiteral("conflictRow"));
    column->addWidget(m_conflictRow);
    // Building the banner also sets m_continueReview and m_cancelReview, which syncRows() uses
    // without a null check.
    m_bookingRow = deskViewRowWithDivider(buildBookingBanner(), this);
    m_bookingRow->setObjectName(QStringLiteral("bookingBanner"));
    column->addWidget(m_bookingRow);
    auto *notice = themedPane(palette::entry(palette::Name::surface), nullptr);
    auto *noticeLayout = new QVBoxLayout(notice);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    noticeLayout->addWidget(new EditorialRemovalNotice(desk, m_view, notice));
    m_removalRow = deskViewRowWithDivider(notice, this);
    m_removalRow->setObjectName(QStringLiteral("removalRow"));
    column->addWidget(m_removalRow);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("deskPages"));
    // The stretch of 1 gives the pages the height that the rows and the saved-copy bar leave over.
    column->addWidget(m_pages, 1);
    // This call adds its pages to the stack itself, and its return value is the stack.
    // buildShortlist() instead returns one page that still has to be added.
    buildStatePages();
    m_pages->addWidget(buildShortlist());
    m_catalogue = new EditorialStoryCatalogueView(*m_catalogueSource,
                                                  [this] { m_view.setSheet(EditorialSheet::newStory); }, m_pages);
    m_catalogue->setObjectName(QStringLiteral("deskStoryCatalogue"));
    m_pages->addWidget(m_catalogue);
    // The persistent board needs the concrete board state. With any other kind of board a
    // placeholder takes the same member, so syncContent() need not know which of the two it shows.
    if (auto *board = dynamic_cast<EditorialBoardState *>(&desk.board())) {
        // m_sheets is still null here. The lambda reads the member when it is called, so the board
        // must not ask for its editor before the constructor has made the sheets.
        m_byIssue = new EditorialPersistentBoard(
            desk, *board, [this] { return m_view.sessionGate(); },
            [this](QWidget *menuParent) -> QWidget * { return new EditorialIssueMenu(m_desk, m_view, menuParent); },
            [this](EditorialBoardEditor editor) { m_sheets->openBoardEditor(std::move(editor)); }, m_pages);
        m_byIssue->setObjectName(QStringLiteral("deskBoard"));
    } else {
        m_byIssue = deskViewPlaceholderPage(QStringLiteral("By Issue"), m_pages);
    }
    m_production = new EditorialProductionView(
        desk, [this](QWidget *menuParent) -> QWidget * { return new EditorialIssueMenu(m_desk, m_view, menuParent); },
        m_pages);
    // Stands in until leadsPage() first runs and the inputs supply a real page.
    m_leads = deskViewPlaceholderPage(QStringLiteral("Leads"), m_pages);
    // The order in the stack has no meaning: pages are chosen by pointer, not by index.
    for (QWidget *page : {m_byIssue, m_production, m_leads})
        m_pages->addWidget(page);

    column->addWidget(new EditorialSavedCopyBar(desk, m_view, this));

    m_sheets = new EditorialDeskSheets(desk, m_view, this);

    // Connected only after the rows, pages and sheets exist, since sync() uses their pointers
    // unchecked.
    connect(&desk, &EditorialDeskState::changed, this, &EditorialDeskView::deskChanged);
    connect(&m_view, &EditorialDeskViewState::changed, this, &EditorialDeskView::sync);
    // A conversation's source is routed only while the desk is on screen.
    if (m_view.inputs().subscribeDiscussionSources) {
        m_view.inputs().subscribeDiscussionSources(this, [this](const EditorialDiscussionDestination &destination) {
            if (isVisible())
                openDiscussionSource(destination);
        });
    }
    // Both inputs are needed: the phase signal only says that something changed, and the context
    // itself is fetched afresh. adoptContext() drops it if it equals the one in use.
    if (AppState *app = m_view.inputs().gateSource; app && m_view.inputs().currentContext) {
        connect(app, &AppState::phaseChanged, this, [this] { adoptContext(m_view.inputs().currentContext()); });
    }
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            m_lifecycle->activated();
    });
    // No signal has come yet, so this first pass hides the rows that do not apply and picks the
    // starting page.
    sync();
}

// Left to itself, the QWidget base would delete the child widgets only after this class's members
// are gone, and they would then hold references to a dead m_view and m_catalogueSource. The body
// therefore deletes them by hand while both are alive.
EditorialDeskView::~EditorialDeskView()
{
    // The sheets and frames hold the view state and may touch the store as
    // they go: they go first, while it lives, with this view deaf to both.
    disconnect(&m_desk, nullptr, this, nullptr);
    disconnect(&m_view, nullptr, this, nullptr);
    m_syncing = true;
    // Goes before the child list is taken, so the list cannot contain a sheet object that is
    // already deleted.
    delete m_sheets;
    // A child going may take another with it (a sheet's dialog its overlay):
    // each is deleted only if it is still there.
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // A QPointer turns null when its widget is destroyed, and deleting null does nothing, so a
    // child that went with an earlier one is not deleted twice.
    const QList<QPointer<QWidget>> held(children.cbegin(), children.cend());
    for (const QPointer<QWidget> &child : held)
        delete child.data();
}

// Returns the banner without a parent; deskViewRowWithDivider() adopts it. The buttons only call
// the store, while syncRows() decides whether the banner shows and whether they can be pressed.
QWidget *EditorialDeskView::buildBookingBanner()
{
    auto *banner = new QWidget;
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(themedLabel(QStringLiteral("An unfinished booking review is saved."), interFont(12),
                               palette::entry(palette::Name::textSecondary), banner));
    row->addStretch(1);
    m_continueReview = new OrvoCompactButton(QStringLiteral("[ CONTINUE REVIEW ]"), OrvoCompactButton::Kind::secondary,
                                             banner);
    m_continueReview->setObjectName(QStringLiteral("continueReview"));
    connect(m_continueReview, &QAbstractButton::clicked, this, [this] { m_desk.resumeBookingReview(); });
    row->addWidget(m_continueReview);
    auto *cancel = new QPushButton(QStringLiteral("Cancel review"), banner);
    cancel->setObjectName(QStringLiteral("cancelReview"));
    takeKeysFromTabOnly(*cancel);
    cancel->setFlat(true);
    cancel->setFont(interFont(12));
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_desk.cancelBookingReview(); });
    m_cancelReview = cancel;
    row->addWidget(cancel);
    return banner;
}

// Makes the pages for a desk with no records to show: opening, denied, failed and no Issue yet.
// They stay in the stack for the life of the view, and syncContent() switches between them.
QWidget *EditorialDeskView::buildStatePages()
{
    QProgressBar *progress = busyBar(m_pages);
    progress->setMaximumWidth(160);
    QLabel *label = themedLabel(QStringLiteral("Opening Editorial Desk…"), interFont(12),
                                palette::entry(palette::Name::textSecondary), m_pages);
    label->setAlignment(Qt::AlignCenter);
    m_opening = busyPage(progress, label, m_pages);
    m_opening->setObjectName(QStringLiteral("deskOpening"));
    m_pages->addWidget(m_opening);

    m_denied = new EditorialEmptyState(QStringLiteral("Editorial Desk access required"),
                                       QStringLiteral("Your existing document services remain available."),
                                       QStringLiteral("person.2"), m_pages);
    m_denied->setObjectName(QStringLiteral("deskDenied"));
    m_pages->addWidget(m_denied);

    m_failed = new QWidget(m_pages);
    m_failed->setObjectName(QStringLiteral("deskFailed"));
    auto *failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(24, 24, 24, 24);
    failed->setSpacing(18);
    failed->addStretch(1);
    failed->addWidget(new EditorialEmptyState(QStringLiteral("Editorial Desk could not be opened"),
                                              QStringLiteral("Your pending input is preserved."),
                                              QStringLiteral("person.2"), m_failed));
    auto *retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), m_failed);
    retry->setObjectName(QStringLiteral("tryAgain"));
    connect(retry, &QAbstractButton::clicked, this, &EditorialDeskView::retryOpening);
    failed->addWidget(retry, 0, Qt::AlignHCenter);
    failed->addStretch(1);
    m_pages->addWidget(m_failed);

    // The page carries both the create button and the note for people who cannot write;
    // syncContent() shows one of the two.
    m_firstIssue = new QWidget(m_pages);
    m_firstIssue->setObjectName(QStringLiteral("deskFirstIssue"));
    auto *first = new QVBoxLayout(m_firstIssue);
    first->setContentsMargins(32, 32, 32, 32);
    first->setSpacing(20);
    first->addStretch(1);
    first->addWidget(new EditorialEmptyState(QStringLiteral("Your first Issue"),
                                             QStringLiteral("Create an Issue to begin considering your team."),
                                             QStringLiteral("person.2"), m_firstIssue));
    auto *create = new OrvoPrimaryButton(QStringLiteral("[ CREATE FIRST ISSUE ]"), m_firstIssue);
    create->setObjectName(QStringLiteral("createFirstIssue"));
    connect(create, &QAbstractButton::clicked, this, [this] { m_view.setSheet(EditorialSheet::newIssue); });
    m_createFirstIssue = create;
    first->addWidget(create, 0, Qt::AlignHCenter);
    m_firstIssueNote = themedLabel(QStringLiteral("An editor can create the first Issue."), interFont(13),
                                   palette::entry(palette::Name::textSecondary), m_firstIssue,
                                   QStringLiteral("firstIssueNote"));
    m_firstIssueNote->setAlignment(Qt::AlignCenter);
    first->addWidget(m_firstIssueNote);
    first->addStretch(1);
    m_pages->addWidget(m_firstIssue);
    return m_pages;
}

QWidget *EditorialDeskView::buildShortlist()
{
    auto *list = new EditorialShortlistPage(m_desk, m_view, nullptr);
    list->setIssueMenu(new EditorialIssueMenu(m_desk, m_view, list));
    // The split calls this factory whenever it needs a new inspector column, so each inspector
    // gets its own connection to the routing object. Qt drops that connection when the inspector
    // is destroyed.
    m_split = new EditorialRecordSplit(list, [this](qreal, QWidget *parent) -> QWidget * {
        auto *inspector = new EditorialContributorInspector(m_desk, m_view, parent);
        connect(inspector, &EditorialContributorInspector::returnFromDiscussion, m_routing,
                &EditorialDiscussionRouting::returnFromDiscussion);
        return inspector;
    });
    m_split->setObjectName(QStringLiteral("deskShortlist"));
    return m_split;
}

void EditorialDeskView::retryOpening()
{
    // The load is started but not awaited, and the empty callback ignores its end. What the user
    // sees next follows from the store's phase in syncContent().
    QCoro::connect(m_desk.load(false, false, false), &m_desk, [] {});
}

void EditorialDeskView::adoptContext(const TenantContext &context)
{
    if (context == m_context)
        return;
    // Compared before m_context is overwritten; afterwards the two tenants would always be equal.
    const bool otherTenant = context.tenantId != m_context.tenantId;
    m_context = context;
    if (otherTenant) {
        // The pending removal, the open sheet and the board editor belong to the tenant being
        // left, so they are cleared before the routing object is reset and given the new one.
        m_view.update(m_view.shortlistRemoval, std::optional<EditorialEntry>());
        m_view.dismissSheet();
        m_sheets->closeBoardEditor();
        m_routing->reset();
        m_routing->setTenant(context.tenantId);
    }
    // A hidden desk only remembers the context; showEvent() hands it to the lifecycle object,
    // after asking for the current one where the inputs allow it.
    if (isVisible())
        m_lifecycle->show(context);
}

// Works on a hidden desk too: the visibility check belongs to the subscription in the constructor,
// so direct callers decide for themselves.
bool EditorialDeskView::openDiscussionSource(const EditorialDiscussionDestination &destination)
{
    return m_routing->openSource(destination);
}

// Both hooks finish before the closing sync(), so the pages and sheets are drawn from the state
// the hooks leave behind.
void EditorialDeskView::deskChanged()
{
    // The change hooks: each runs on a change, never for the first value.
    const EditorialLoad phase = m_desk.phase();
    if (phase != m_lastPhase) {
        // Stored before the hook acts. The hook changes the view state, and if that leads back
        // here the phase no longer counts as new.
        m_lastPhase = phase;
        if (phase == EditorialLoad::denied) {
            m_view.update(m_view.shortlistRemoval, std::optional<EditorialEntry>());
            m_view.dismissSheet();
            m_sheets->closeBoardEditor();
            m_routing->reset();
        }
    }
    const std::optional<QUuid> story = m_desk.openedStory();
    if (story != m_lastOpenedStory) {
        // Only going from a story to none counts as closing. From none to A, or from A straight to
        // B, the value is remembered but storyClosed() is not called.
        const bool closed = m_lastOpenedStory && !story;
        m_lastOpenedStory = story;
        if (closed)
            m_routing->storyClosed();
    }
    sync();
}

// The m_syncing flag keeps the pass from entering itself when one of its steps changes the view
// state. Such an inner change is dropped, not queued, so code called from here must not count on a
// second pass.
void EditorialDeskView::sync()
{
    if (m_syncing)
        return;
    m_syncing = true;
    if (m_lastOpportunity && !m_view.discussionOpportunity)
        m_routing->opportunityClosed();
    // Read after the routing call, not before, so whatever opportunityClosed() leaves in the view
    // state is what the next pass compares with.
    m_lastOpportunity = m_view.discussionOpportunity;
    syncRows();
    syncContent();
    m_sheets->sync();
    m_syncing = false;
}

void EditorialDeskView::syncRows()
{
    // The same condition as in editorialConflictRow(): a notice, and no write under way. The two
    // must stay alike, or the row could appear with nothing in it.
    m_conflictRow->setVisible(m_desk.notice().has_value() && !m_desk.writing());
    // An open story hides the banner even though the review is still unfinished; it returns when
    // the story closes.
    m_bookingRow->setVisible(m_desk.bookingReview() && m_desk.phase() == EditorialLoad::loaded
                             && !m_desk.openedStory());
    // A pending change blocks both buttons just as a running write does, so the review cannot be
    // resumed or cancelled until that change is settled.
    const bool busy = m_desk.pending() || m_desk.writing();
    m_continueReview->setEnabled(!busy);
    m_cancelReview->setEnabled(!busy);
    const std::optional<EditorialAccess> &access = m_desk.access();
    m_removalRow->setVisible(access && access->canRead && (m_desk.removal() || m_desk.listNotice()));
}

// The load phase decides first; the desk page's name counts only once the desk is loaded. The
// shortlist is the starting value, so a name that matches no branch ends there.
void EditorialDeskView::syncContent()
{
    const QString &page = m_desk.deskPage();
    QWidget *shown = m_split;
    Content content = Content::shortlist;
    switch (m_desk.phase()) {
    case EditorialLoad::idle:
    case EditorialLoad::loading:
        shown = m_opening;
        content = Content::opening;
        break;
    case EditorialLoad::denied:
        shown = m_denied;
        content = Content::denied;
        break;
    case EditorialLoad::failed:
        shown = m_failed;
        content = Content::failed;
        break;
    // The order of the branches matters. "By Story", "Production" and "Leads" show even in a
    // workspace without Issues. "By Issue" needs a selected Issue: with none selected it falls
    // through to the first-Issue page if the list is empty, and to the shortlist if there are,
    // say, three.
    case EditorialLoad::loaded:
        if (page == QLatin1String("By Story")) {
            shown = m_catalogue;
            content = Content::byStory;
        } else if (page == QLatin1String("By Issue") && m_desk.selectedIssueRecord()) {
            shown = m_byIssue;
            content = Content::byIssue;
        } else if (page == QLatin1String("Production")) {
            shown = m_production;
            content = Content::production;
        } else if (page == QLatin1String("Leads")) {
            // Calls leadsPage() rather than reading m_leads, because the call may replace that
            // widget.
            shown = leadsPage();
            content = Content::leads;
        } else if (m_desk.workspace() && m_desk.workspace()->issues.isEmpty()) {
            shown = m_firstIssue;
            content = Content::firstIssue;
        }
        break;
    }
    // Set before the switch, so code that runs as the new page is shown already reads the new
    // content().
    m_content = content;
    m_pages->setCurrentWidget(shown);
    if (content == Content::firstIssue) {
        const bool canWrite = m_desk.canWrite();
        m_createFirstIssue->setVisible(canWrite);
        m_firstIssueNote->setVisible(!canWrite);
    }
    // The catalogue is refreshed in each pass while it is the current page. Hidden, it is left
    // alone and catches up when it is chosen again.
    if (content == Content::byStory)
        m_catalogue->refresh();
    // On other pages m_inspectorEntry keeps its value, so coming back to the same entry does not
    // rebuild the column.
    if (content == Content::shortlist)
        syncInspector();
}

QWidget *EditorialDeskView::leadsPage()
{
    // Made when first shown: the page opens the desk's relationship store.
    if (!m_leadsMade && m_view.inputs().makeLeadsPage) {
        // Set before the factory runs, so it is asked only once: a null result leaves the
        // placeholder for good, and a nested call cannot make a second page.
        m_leadsMade = true;
        if (QWidget *made = m_view.inputs().makeLeadsPage(m_desk, m_pages)) {
            made->setObjectName(QStringLiteral("deskLeads"));
            // removeWidget() takes the placeholder out of the stack without deleting it. The new
            // page must be in the stack before syncContent() makes it current.
            m_pages->removeWidget(m_leads);
            m_leads->deleteLater();
            m_leads = made;
            m_pages->addWidget(made);
        }
    }
    return m_leads;
}

void EditorialDeskView::syncInspector()
{
    const std::optional<EditorialEntry> entry = selectedShortlistEntry(m_desk, m_view);
    const bool shows = m_desk.filters().inspectorVisible && entry;
    const std::optional<QUuid> id = entry ? std::optional<QUuid>(entry->id) : std::nullopt;
    m_split->setShowsInspector(shows);
    // The column starts afresh for each entry it shows.
    if (shows && id != m_inspectorEntry)
        m_split->rebuildInspector();
    // Cleared while the column is hidden. If A is shown, hidden and shown again, the remembered id
    // is empty the second time, so the column is rebuilt; a further pass with A still showing
    // leaves it as it is.
    m_inspectorEntry = shows ? id : std::nullopt;
}

// The context is fetched again here because it may have changed while the desk was hidden. The
// routing object learns the tenant before the lifecycle object starts.
void EditorialDeskView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_view.inputs().currentContext)
        m_context = m_view.inputs().currentContext();
    m_routing->setTenant(m_context.tenantId);
    m_lifecycle->show(m_context);
}

void EditorialDeskView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Qt also sends a hide event when the window is minimised, and isVisible() then stays true, so
    // the lifecycle object goes on. Restoring the window sends a show event, so show() can come
    // twice with no hide() between.
    if (!isVisible())
        m_lifecycle->hide();
}

void EditorialDeskView::keyPressEvent(QKeyEvent *event)
{
    // Other modifiers may be held as well, since only the Control flag is tested; on macOS Qt
    // reports the Command key as that flag.
    const bool refreshKey = event->key() == Qt::Key_R && event->modifiers().testFlag(Qt::ControlModifier);
    // The lifecycle object is told whether a sheet is open and may decline. The key then goes on
    // to QWidget, which passes it to the parent.
    if (refreshKey && m_lifecycle->keyboardRefresh(m_view.sheet.has_value())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvo
