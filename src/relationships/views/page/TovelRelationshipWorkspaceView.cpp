/*
 * Lays out the relationship page and keeps its widgets in step with the RelationshipPageState it
 * owns. Clicks and Escape call the page state; its changed signal runs refresh(), which brings the
 * header, the notice, the main area, the sheets and the confirmations into line, in that order.
 * The main area is built anew when the kind of content changes, and the opportunity column is
 * synced again when its ColumnKey differs. Sheets and confirmations work both ways: the page state
 * asks for them, and their dismissal is reported back to it. Each showing also starts the page's
 * appear task.
 */
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"

#include "design/access/ConsoleKeys.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "platform/async/TaskSlot.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/leads/LeadRecordChrome.h"
#include "relationships/page/RelationshipPageRules.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include "relationships/views/page/RelationshipDirectoryPersonSheet.h"
#include "relationships/views/page/RelationshipOpportunityColumn.h"
#include "relationships/views/page/RelationshipPageChrome.h"
#include "relationships/views/page/RelationshipPageSlots.h"
#include "relationships/views/page/RelationshipSubPageHost.h"
#include "relationships/views/page/RelationshipUnfinishedEditNotice.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Moves the content onto an inner widget that carries the padding, so callers can pass a widget
// made without a parent. The stretch at the end keeps short content at the top.
QScrollArea *workspaceViewScroll(QWidget *parent, const QString &objectName, QWidget *content, int padding)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget(scroll);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);
    content->setParent(inner);
    column->addWidget(content);
    column->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

// Answers the bar and hands its row back through `row`, so the header and the footer share the
// margins and add their own controls.
QWidget *workspaceViewBar(QWidget *parent, const QString &objectName, QHBoxLayout **row, int spacing)
{
    QWidget *bar = themedPane(kc::surface(), parent);
    bar->setObjectName(objectName);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(32, 10, 32, 10);
    layout->setSpacing(spacing);
    *row = layout;
    return bar;
}

} // namespace

// The order of steps matters. The store listeners come before the page state, the page state
// before the widgets that read it, and changed is connected to refresh() last, when everything
// that refresh() touches has been made.
TovelRelationshipWorkspaceView::TovelRelationshipWorkspaceView(RelationshipPageViewInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_appear(std::make_unique<TaskSlot>())
{
    Q_ASSERT(m_inputs.state);
    setObjectName(QStringLiteral("relationshipPage"));
    // A click on the page's ground takes the focus (Escape then reaches it),
    // a click on one of its buttons leaves it where it was; Tab goes to its
    // controls, not to the page itself.
    takeFocusFromGround(*this);
    setThemedBackground(this, kc::ground());
    // Counted before the page state hears of it, so its rebuild sees the new count.
    const auto storeMoved = [this] { ++m_storeGeneration; };
    // Qt runs slots in the order they were connected. The page state is made further down, so its
    // own connections to these signals come after this one.
    connect(m_inputs.state, &TovelRelationshipState::changed, this, storeMoved);
    if (m_inputs.desk)
        connect(m_inputs.desk, &RelationshipPageDesk::changed, this, storeMoved);
    m_page = std::make_unique<RelationshipPageState>(
        *m_inputs.state, m_inputs.desk, m_inputs.entry,
        RelationshipPageState::Actions{m_inputs.openDirectory, m_inputs.openStory, m_inputs.close}, m_inputs.viewport);
    RelationshipPageState &page = *m_page;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Archive and restore are asked over the page itself.
    m_archive = new OrvoConfirmation(this);
    m_archive->setObjectName(QStringLiteral("archiveConfirmation"));
    outer->addWidget(m_archive);
    m_body = new QWidget(m_archive);
    auto *stack = new QVBoxLayout(m_body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(buildHeader());
    stack->addWidget(themedDivider(m_body));
    m_notice = new RelationshipUnfinishedEditNotice(page, m_body);
    stack->addWidget(m_notice);
    m_mainLayout = new QVBoxLayout;
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_mainLayout, 1);
    stack->addWidget(themedDivider(m_body));
    stack->addWidget(buildFooter());
    m_archive->setContent(m_body);

    connect(m_archive, &OrvoConfirmation::confirmed, this, [this] { m_page->archiveOrRestoreTarget(); });
    // However the question goes away, the page state's flag is cleared. If it stayed set,
    // syncConfirmations() would find the two out of step at the next change and present the
    // question again.
    connect(m_archive, &OrvoConfirmation::presentedChanged, this, [this](bool shown) {
        if (!shown)
            m_page->setConfirmArchive(false);
    });
    // These texts are fixed for the life of the view, unlike the archive question's, which depend
    // on the target and are filled in when it opens.
    const RelationshipPageConfirmation deletion = noteDeletionConfirmation();
    m_noteDeletion = new OrvoWindowConfirmation(this, deletion.title, deletion.message, deletion.confirm,
                                                deletion.cancel, deletion.destructive);
    connect(m_noteDeletion, &OrvoWindowConfirmation::confirmed, this, [this] { m_page->deleteNote(); });
    connect(m_noteDeletion, &OrvoWindowConfirmation::cancelled, this, [this] { m_page->cancelNoteDeletion(); });
    // Dismissing counts as cancelling, so the page state does not go on asking for a question that
    // is no longer up.
    connect(m_noteDeletion, &OrvoWindowConfirmation::dismissed, this, [this] { m_page->cancelNoteDeletion(); });

    QPointer<RelationshipPageState> guarded(m_page.get());
    m_subPage = relationshipPageSheetHost(
        this, gate(),
        [this](QDialog &dialog) -> QWidget * {
            // The callback reads m_subPage when it is asked and does not capture its value,
            // because the member is assigned only after this call returns.
            return new RelationshipSubPageHost(*m_page, m_inputs.seams, dialog,
                                               [this] { return m_subPage && m_subPage->holdsInput(); });
        },
        [this, guarded] {
            // The operator dismissed the sheet: a step back, which the guard may hold.
            if (guarded && guarded->isSubPagePresented())
                guarded->goBack();
            // Runs after the sheet has finished its dismissal. If the step back was held, the page
            // state still presents its sub-page, and syncSheets() can then request the sheet
            // again.
            QMetaObject::invokeMethod(this, [this] { syncSheets(); }, Qt::QueuedConnection);
        });
    // "Discard" to the sheet's question lets the sub-page's input go, so the
    // dismissal's step back that follows is not held for it.
    connect(m_subPage, &SheetHost::inputDiscarded, this, [guarded] {
        if (guarded)
            guarded->setDirty(false);
    });
    // The page has its own person sheet only when the page state reports no way to open the
    // directory; otherwise m_directory stays null and syncSheets() skips it.
    if (!page.hasOpenDirectory())
        m_directory = std::make_unique<RelationshipDirectoryPersonSheet>(
            this, gate(), m_inputs.seams.makeDirectory, m_inputs.seams.personRecord, [guarded] {
                if (guarded)
                    guarded->clearDirectoryTarget();
            });

    connect(&page, &RelationshipPageState::changed, this, &TovelRelationshipWorkspaceView::refresh);
    // Fills what the builders left empty, such as the title and the main area, without waiting for
    // a first change.
    refresh();
}

TovelRelationshipWorkspaceView::~TovelRelationshipWorkspaceView()
{
    // First of all, so that the appear task is told to stop before the page state it works on
    // goes.
    m_appear->cancel();
    // The pieces that read the page state go before it: nothing rebuilds
    // meanwhile, the sheets close, then the page's widgets.
    disconnect(m_page.get(), nullptr, this, nullptr);
    // Deleted by hand because C++ destroys the members, m_page among them, before the QWidget base
    // deletes the remaining children. Left to the parent, these widgets would outlive the state
    // they refer to.
    m_directory.reset();
    delete m_subPage;
    delete m_noteDeletion;
    // Takes the whole visible page with it, since m_body was made as its child.
    delete m_archive;
}

RelationshipPageState &TovelRelationshipWorkspaceView::state() const
{
    return *m_page;
}

QObject *TovelRelationshipWorkspaceView::gate() const
{
    // A gate given by the caller wins; otherwise the store's app state serves as one.
    if (m_inputs.gate)
        return m_inputs.gate;
    return m_inputs.state->appState();
}

bool TovelRelationshipWorkspaceView::holdsInput() const
{
    // The draft counts by itself, so the user is asked about it even when dirty() is false.
    return m_page->dirty() || m_page->hasUpdateDraft();
}

bool TovelRelationshipWorkspaceView::refusesClose() const
{
    // Typed input gets the host's discard question; only a write the store
    // is sending keeps every way out shut.
    return m_page->storeBlocks();
}

QWidget *TovelRelationshipWorkspaceView::buildHeader()
{
    QHBoxLayout *row = nullptr;
    QWidget *bar = workspaceViewBar(m_body, QStringLiteral("relationshipHeader"), &row, 20);
    m_title = themedLabel(QString(), interFont(21, FontWeight::Bold), kc::textPrimary(), bar,
                          QStringLiteral("relationshipTitle"));
    m_title->setWordWrap(false);
    // Ignored lets the label become narrower than its text, so a long title does not force a
    // minimum width on the bar. The event filter then shortens the text to whatever width the
    // label gets.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->installEventFilter(this);
    row->addWidget(m_title, 1);
    m_annualPartner = new LeadTag(QStringLiteral("Annual partner"), kc::amber(), bar);
    m_annualPartner->setObjectName(QStringLiteral("annualPartnerTag"));
    row->addWidget(m_annualPartner);
    auto *close =
        new RelationshipPageIconButton(QStringLiteral("xmark"), 28, QStringLiteral("Close relationship"), true, bar);
    close->setObjectName(QStringLiteral("closeRelationship"));
    // Closing is a navigation to no page, asked of the page state so that it can hold the request
    // over unfinished input. The footer's button makes the same call.
    connect(close, &QAbstractButton::clicked, this, [this] { m_page->navigate(std::nullopt, true); });
    row->addWidget(close);
    m_close = close;
    return bar;
}

QWidget *TovelRelationshipWorkspaceView::buildFooter()
{
    QHBoxLayout *row = nullptr;
    QWidget *bar = workspaceViewBar(m_body, QStringLiteral("relationshipFooter"), &row, 6);
    row->addWidget(themedLabel(QStringLiteral("RELATIONSHIP HISTORY"), monoFont(10), kc::textSecondary(), bar,
                               QStringLiteral("relationshipFooterCaption")));
    row->addStretch(1);
    m_footerClose = new OrvoCompactButton(QStringLiteral("[ CLOSE ]"), OrvoCompactButton::Kind::secondary, bar);
    m_footerClose->setObjectName(QStringLiteral("footerClose"));
    connect(m_footerClose, &QAbstractButton::clicked, this, [this] { m_page->navigate(std::nullopt, true); });
    row->addWidget(m_footerClose);
    return bar;
}

void TovelRelationshipWorkspaceView::refresh()
{
    syncHeader();
    // While a sub-page is up this notice stays hidden, as a framed sheet shows its own and the
    // question would otherwise appear twice.
    m_notice->setVisible(m_page->hasPendingLeave() && !m_page->isSubPagePresented());
    syncMain();
    syncSheets();
    syncConfirmations();
    revealDiscussion();
}

void TovelRelationshipWorkspaceView::syncHeader()
{
    // Already upper-case: the page names it so.
    const QString title = m_page->headerTitle();
    // Compared with the full title kept aside, because the label may hold a shortened one.
    if (m_fullTitle != title) {
        m_fullTitle = title;
        m_title->setToolTip(plainToolTip(title));
        elideTitle();
    }
    m_annualPartner->setVisible(m_page->showsAnnualPartner());
}

void TovelRelationshipWorkspaceView::elideTitle()
{
    // One line: a title longer than the bar ends in an ellipsis.
    const int width = m_title->width() > 0 ? m_title->width() : QWIDGETSIZE_MAX;
    // A width of 0 is replaced by QWIDGETSIZE_MAX, which leaves the title whole where it would
    // otherwise be cut to nothing. The label's next resize brings the call back with a real width.
    m_title->setText(m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, width));
}

// Works in two steps: it swaps the main widget if the kind of content has changed, then syncs the
// opportunity column if its key has. It is called from refresh() and again from showEvent(), and
// does nothing costly when both are up to date.
void TovelRelationshipWorkspaceView::syncMain()
{
    const RelationshipPageState::MainContent content = m_page->mainContent();
    if (m_builtContent != int(content)) {
        if (m_main) {
            m_mainLayout->removeWidget(m_main);
            retireRelationshipPageWidget(m_main);
        }
        // Both values describe the widget just retired. Clearing them makes the new column sync at
        // once and lets revealDiscussion() scroll to the discussion again.
        m_builtColumn.reset();
        m_revealedKey.reset();
        switch (content) {
        case RelationshipPageState::MainContent::opportunityLayout:
            m_main = buildOpportunityLayout();
            break;
        case RelationshipPageState::MainContent::brandPage:
            m_main = buildBrandPage();
            break;
        case RelationshipPageState::MainContent::unavailable:
            m_main = buildUnavailable();
            break;
        }
        m_mainLayout->addWidget(m_main);
        m_main->show();
        m_builtContent = int(content);
    }
    if (content != RelationshipPageState::MainContent::opportunityLayout || !m_column)
        return;
    // Done before the keys are compared, so the history bar is locked and released with the note
    // being edited even when the column needs no sync.
    m_historyBar->setEnabled(!m_page->editingNote());
    // The column is built again only when what it shows may have moved.
    const ColumnKey key{m_storeGeneration,        m_page->currentOpportunity(), m_page->editingOpportunity(),
                        m_page->dirty(),          m_page->hasUpdateDraft(),     m_page->editingNote().has_value(),
                        m_page->contactRefresh()};
    // A refresh that moved nothing in the key stops here. If the store changes once, the
    // generation goes from, say, 7 to 8 and the keys differ although the other six values are
    // equal.
    if (m_builtColumn == key)
        return;
    // Once shown, a page out of sight waits for its next showing
    // (showEvent): the store moves on every read and edit, and each sync
    // builds the column again.
    if (m_builtColumn && m_appeared && !isVisible())
        return;
    // Recorded only when the sync really runs: a change skipped while the page is hidden leaves
    // the old key in place, so showEvent() still finds the difference and catches up. It is set
    // before sync(), so a refresh raised from inside it finds the key current and does not sync
    // again.
    m_builtColumn = key;
    m_column->sync();
}

QWidget *TovelRelationshipWorkspaceView::buildOpportunityLayout()
{
    auto *layout = new QWidget(m_body);
    layout->setObjectName(QStringLiteral("opportunityLayout"));
    auto *row = new QHBoxLayout(layout);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Made without a parent; the scroll area's setWidget() takes ownership below.
    m_column = new RelationshipOpportunityColumn(*m_page, m_inputs.seams.leadDiscussion, nullptr);
    m_leftScroll = new QScrollArea(layout);
    m_leftScroll->setObjectName(QStringLiteral("relationshipLeftColumn"));
    m_leftScroll->setFrameShape(QFrame::NoFrame);
    m_leftScroll->setWidgetResizable(true);
    // Anything wider than the column (a long unbroken name) scrolls sideways.
    m_leftScroll->setWidget(m_column);
    m_leftColumn = m_leftScroll;
    row->addWidget(m_leftScroll);
    QWidget *rule = themedPane(kc::strokeStrong(), layout);
    rule->setFixedWidth(1);
    row->addWidget(rule);

    auto *right = new QWidget(layout);
    right->setObjectName(QStringLiteral("relationshipRightColumn"));
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    QWidget *bar = themedPane(kc::surface(), right);
    bar->setObjectName(QStringLiteral("relationshipHistoryBarStrip"));
    bar->setFixedHeight(48);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 0, 16, 0);
    barRow->setSpacing(12);
    barRow->addWidget(makeRelationshipHistoryBarSlot(*m_page, bar), 1);
    // The strip is kept, not the bar inside it: disabling the strip in syncMain() disables
    // everything on it.
    m_historyBar = bar;
    rightColumn->addWidget(bar);
    rightColumn->addWidget(themedDivider(right));
    rightColumn->addWidget(workspaceViewScroll(right, QStringLiteral("relationshipHistoryScroll"),
                                               makeRelationshipHistorySectionSlot(*m_page, nullptr), 22),
                           1);
    row->addWidget(right, 1);
    // The filter sets the left column's width on each resize of this widget. It recognises the
    // widget by m_main, which syncMain() assigns before adding it to the page.
    layout->installEventFilter(this);
    return layout;
}

QWidget *TovelRelationshipWorkspaceView::buildBrandPage()
{
    // The earlier column belonged to the main widget being replaced. A null here makes syncMain()
    // and revealDiscussion() stop early, and opportunityColumn() answers null.
    m_column = nullptr;
    return workspaceViewScroll(m_body, QStringLiteral("relationshipBrandPage"),
                               makeRelationshipGeneralUpdatesSlot(*m_page, nullptr), 22);
}

QWidget *TovelRelationshipWorkspaceView::buildUnavailable()
{
    m_column = nullptr;
    auto *feedback = new TovelRelationshipFeedback(*m_inputs.state, m_body);
    auto *retry = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, nullptr);
    retry->setObjectName(QStringLiteral("relationshipRetry"));
    connect(retry, &QAbstractButton::clicked, this, [this] { m_page->retryRefresh(); });
    QWidget *stack = centredStack(m_body, {feedback, retry}, 16);
    stack->setObjectName(QStringLiteral("relationshipUnavailable"));
    stack->setContentsMargins(32, 32, 32, 32);
    return stack;
}

// Follows two resizes and consumes neither: the title's, to shorten its text again, and the main
// widget's, to set the left column. A layout 1200 wide gives qRound(0.34 * 1200) = 408, and the
// right column takes the rest, less the one-pixel rule.
bool TovelRelationshipWorkspaceView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && event->type() == QEvent::Resize)
        elideTitle();
    // The left column is exactly a third and a bit of the layout's width.
    if (watched == m_main && event->type() == QEvent::Resize && m_leftScroll)
        m_leftScroll->setFixedWidth(qRound(0.34 * m_main->width()));
    return QWidget::eventFilter(watched, event);
}

void TovelRelationshipWorkspaceView::syncSheets()
{
    // Passes on differences only, because the sheet's dismissal itself leads back to this method.
    if (m_subPage->isRequested() != m_page->isSubPagePresented())
        m_subPage->setRequested(m_page->isSubPagePresented());
    if (m_directory)
        m_directory->setPerson(m_page->directoryIdentity());
}

void TovelRelationshipWorkspaceView::syncConfirmations()
{
    if (m_page->confirmNoteDeletion() != m_noteDeletion->isPresented())
        m_noteDeletion->setPresented(m_page->confirmNoteDeletion());
    if (m_page->confirmArchive() != m_archive->isPresented()) {
        if (m_page->confirmArchive()) {
            // Filled in just as the question opens, since the words depend on the target at that
            // moment, and before setPresented() so that it appears with them. When the question
            // closes, the old words are left alone.
            const RelationshipPageConfirmation texts = orvo::archiveConfirmation(m_page->archiveTarget());
            m_archive->setTitle(texts.title);
            m_archive->setMessage(texts.message);
            m_archive->setConfirmLabel(texts.confirm);
            m_archive->setCancelLabel(texts.cancel);
            m_archive->setDestructive(texts.destructive);
        }
        m_archive->setPresented(m_page->confirmArchive());
    }
}

void TovelRelationshipWorkspaceView::revealDiscussion()
{
    const std::optional<QUuid> key = m_page->discussionRevealKey();
    // Each key is acted on once, so later refreshes do not pull the column back after the user has
    // scrolled away. An empty key is remembered too: a key that goes away and then returns is
    // revealed a second time.
    if (key == m_revealedKey)
        return;
    m_revealedKey = key;
    if (!key || !m_page->revealsDiscussion() || !m_column || !m_leftScroll || !m_column->discussion())
        return;
    // After the column has its size: the block's place is known then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Asked again because the main area may have been swapped before this queued call ran.
            if (!m_column || !m_leftScroll || !m_column->discussion())
                return;
            // Carries out any pending layout now, so that y() below is the block's final place and
            // not the one from before the change.
            m_column->layout()->activate();
            m_leftScroll->verticalScrollBar()->setValue(m_column->discussion()->y());
        },
        Qt::QueuedConnection);
}

// Takes the page and the token by value, so both live in the coroutine's own frame and do not
// depend on the lambda that started it. The view itself is not touched, and a page already gone or
// a cancelled token ends the task before any work.
QCoro::Task<void> TovelRelationshipWorkspaceView::runAppear(QPointer<RelationshipPageState> page, CancelToken token)
{
    if (!page || token.isCancelled())
        co_return;
    co_await page->appear();
}

void TovelRelationshipWorkspaceView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The column caught up now is laid out before the window's first frame.
    if (m_appeared && m_column && m_builtContent == int(RelationshipPageState::MainContent::opportunityLayout)) {
        const std::optional<ColumnKey> before = m_builtColumn;
        syncMain();
        // Only a column that was really synced needs this. The null receiver delivers the waiting
        // layout requests of all widgets at once, not just the column's.
        if (m_builtColumn != before)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // The page opens on its first control, so Escape reaches the page and
    // Tab starts from a control.
    if (!m_appeared && !focusWidget() && !focusFirstControl(*this))
        setFocus(Qt::OtherFocusReason);
    // Set after both blocks above have read it: the first showing picks the focus and has no
    // column to catch up on, while later showings catch up and leave the focus alone.
    m_appeared = true;
    // Every showing reads what is missing: a sheet the session gate held back
    // comes back over a store the desk's reset emptied.
    m_appear->start([page = QPointer<RelationshipPageState>(m_page.get())](CancelToken token) {
        return runAppear(page, std::move(token));
    });
}

void TovelRelationshipWorkspaceView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_page->handleExitCommand();
        // Accepting the key ends its journey here; an ignored key would go on to the parent
        // widget, which could act on it as well.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

RelationshipOpportunityColumn *TovelRelationshipWorkspaceView::opportunityColumn() const
{
    return m_column;
}

// Answers the page as a plain QWidget, so callers can place it without knowing its class.
QWidget *makeRelationshipPageView(RelationshipPageViewInputs inputs, QWidget *parent)
{
    return new TovelRelationshipWorkspaceView(std::move(inputs), parent);
}

} // namespace orvo
