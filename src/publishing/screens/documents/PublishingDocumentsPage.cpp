/*
 * Shows letters and call sheets on one page, one kind at a time, with the letters state holding
 * which kind is shown. Clicks are written to the two states, and their changed signals lead to
 * refresh, which derives the header, segments, panes and empty view from them again. Between
 * refreshes the page keeps what it last saw and handed on, to tell when the selection needs
 * another look and when the letter list must be filled again. The selection is reconciled before
 * the panes read it, so a refresh can itself write to a state. reload reads again just the kind
 * being shown.
 */
#include "publishing/screens/documents/PublishingDocumentsPage.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetDetailColumn.h"
#include "publishing/callsheets/views/CallSheetListView.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterDetailColumn.h"
#include "publishing/letters/views/LettersListView.h"
#include "publishing/screens/documents/PublishingDocumentsParts.h"
#include "workspace/WorkspaceWrites.h"

#include <QAction>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QSplitter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

// Compared with the width of the whole page: at 679 the new button shows "+", at 680 the long
// label.
constexpr int kDocumentsWideHeader = 680;

// Joins just the facts the letter has, so no separator dangles: name and date give "NAME · valid
// until DATE", the date alone "valid until DATE", neither an empty string. The date text goes in
// as stored.
QString documentsLetterFacts(const VerifyCredential &letter)
{
    QStringList facts;
    if (letter.bearerFullName)
        facts.append(*letter.bearerFullName);
    if (letter.validUntil)
        facts.append(QStringLiteral("valid until ") + *letter.validUntil);
    return facts.join(QStringLiteral(" \u00b7 "));
}

} // namespace

// Both states are used by reference for the page's whole life, so they must outlive it. `app` may
// be null. Widgets come first, then the connections, then one refresh that fills in what was left
// blank here.
PublishingDocumentsPage::PublishingDocumentsPage(PublishingState &letters, CallSheetState &sheets,
                                                 TenantContext context, AppState *app, QWidget *parent)
    : QWidget(parent)
    , m_letters(letters)
    , m_sheets(sheets)
    , m_context(std::move(context))
    , m_app(app)
{
    setObjectName(QStringLiteral("PublishingDocumentsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget *header = themedPane(palette::entry(palette::Name::surfaceRaised), this);
    header->setMinimumHeight(40);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    headerRow->setSpacing(8);
    QLabel *title = themedLabel(QStringLiteral("DOCUMENTS"), interFont(22, FontWeight::Black),
                                palette::entry(palette::Name::textPrimary), header);
    m_kind = new OrvoSegmentedControl(header);
    // Each item carries its enum value as an int; the selectionChanged handlers cast it back, so
    // the items and the casts must keep to the same enum.
    m_kind->setItems({{QVariant::fromValue(int(PublishingDocumentKind::letters)), QStringLiteral("Letters"), {}},
                      {QVariant::fromValue(int(PublishingDocumentKind::callSheets)), QStringLiteral("Call Sheets"), {}}});
    m_new = new OrvoPrimaryButton(QStringLiteral("[ + NEW ]"), header);
    // Set apart from the label, which resizeEvent may cut down to "+".
    m_new->setAccessibleName(QStringLiteral("New document"));
    m_new->setToolTip(QStringLiteral("New document"));
    auto *menu = new QMenu(m_new);
    m_newLetter = menu->addAction(QStringLiteral("New letter\u2026"));
    m_newCallSheet = menu->addAction(QStringLiteral("New call sheet\u2026"));
    connect(m_new, &QAbstractButton::clicked, this, [this, menu] { menu->popup(m_new->mapToGlobal(m_new->rect().bottomLeft())); });
    headerRow->addWidget(title, 1);
    headerRow->addWidget(m_kind, 0);
    headerRow->addStretch(1);
    headerRow->addWidget(m_new, 0);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    auto *segmentRow = new QHBoxLayout;
    segmentRow->setContentsMargins(16, 8, 16, 8);
    segmentRow->setSpacing(8);
    // Gets no items here: they depend on the kind shown, and refresh sets them.
    m_segment = new OrvoSegmentedControl(this);
    m_letterhead = new QPushButton(QStringLiteral("Letterhead settings"), this);
    m_letterhead->setFlat(true);
    m_letterhead->setFont(monoFont(11));
    m_refresh = new QToolButton(this);
    m_refresh->setAccessibleName(QStringLiteral("Refresh documents"));
    m_refresh->setToolTip(QStringLiteral("Refresh documents"));
    m_refresh->setAutoRaise(true);
    m_refresh->setFont(monoFont(11));
    segmentRow->addWidget(m_segment);
    segmentRow->addStretch(1);
    segmentRow->addWidget(m_letterhead);
    segmentRow->addWidget(m_refresh);
    column->addLayout(segmentRow);
    column->addWidget(themedDivider(this));

    auto *area = new QWidget(this);
    auto *stack = new QStackedLayout(area);
    // StackAll leaves both widgets showing at once instead of switching between them, so refresh
    // must hide one whenever it shows the other.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_split = new QSplitter(Qt::Horizontal, area);
    m_split->setChildrenCollapsible(false);
    // Creating the four panes with the splitter as parent also inserts them, in this order:
    // call-sheet list 0, call-sheet detail 1, letter list 2, letter detail 3. The stretch factors
    // below go by these indexes, so moving a pane means changing them too.
    m_sheetList = new CallSheetListView(m_sheets, m_split);
    m_sheetList->setMinimumWidth(260);
    m_sheetList->setMaximumWidth(420);
    m_sheetDetail = new CallSheetDetailColumn(m_sheets, m_context, m_app, m_split);
    m_sheetDetail->setMinimumWidth(280);
    m_letterList = new LettersListView(m_split);
    m_letterList->setMinimumWidth(260);
    m_letterList->setMaximumWidth(420);
    m_letterDetail = new LetterDetailColumn(m_letters, m_context, m_app, m_split);
    m_letterDetail->setMinimumWidth(320);
    // Panes 3 and 1 are the two detail columns; they take the spare width while the lists keep to
    // their limits.
    m_split->setStretchFactor(3, 1);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({380, 600});
    m_empty = new PublishingDocumentsEmptyState(area);
    stack->addWidget(m_split);
    stack->addWidget(m_empty);
    column->addWidget(area, 1);

    connect(m_kind, &OrvoSegmentedControl::selectionChanged, this, [this] {
        m_letters.setDocumentKind(PublishingDocumentKind(m_kind->selection().toInt()));
    });
    connect(m_segment, &OrvoSegmentedControl::selectionChanged, this, [this] {
        // refresh swaps the items and the selection of this control. Without the guard, a signal
        // sent midway would be taken for a click and could write a number from one kind's enum
        // into the other kind's segment.
        if (m_refreshing)
            return;
        if (lettersShown()) {
            m_letters.setSegment(LettersSegment(m_segment->selection().toInt()));
        } else {
            m_sheets.segment = CallSheetsSegment(m_segment->selection().toInt());
            // The segment is a plain field that announces nothing when assigned, so the signal is
            // sent by hand; it is what brings refresh round to the new segment.
            emit m_sheets.changed();
        }
    });
    connect(m_newLetter, &QAction::triggered, this, [this] {
        m_letters.setDocumentKind(PublishingDocumentKind::letters);
        m_letters.beginNewLetter(m_context);
    });
    connect(m_newCallSheet, &QAction::triggered, this, [this] {
        // A call sheet can be started while letters are shown, so the kind is switched before the
        // creation begins.
        m_letters.setDocumentKind(PublishingDocumentKind::callSheets);
        m_sheets.beginCreate();
    });
    connect(m_letterhead, &QPushButton::clicked, this, [this] { m_letters.openLetterhead(m_context); });
    connect(m_refresh, &QToolButton::clicked, this, &PublishingDocumentsPage::reload);
    connect(m_empty, &PublishingDocumentsEmptyState::retry, this, &PublishingDocumentsPage::reload);
    connect(m_empty, &PublishingDocumentsEmptyState::viewPast, this, [this] {
        m_sheets.segment = CallSheetsSegment::past;
        emit m_sheets.changed();
    });
    connect(m_letterList, &LettersListView::picked, this, &PublishingDocumentsPage::pick);
    connect(&m_letters, &PublishingState::changed, this, &PublishingDocumentsPage::refresh);
    connect(&m_sheets, &CallSheetState::changed, this, &PublishingDocumentsPage::refresh);
    if (m_app)
        connect(m_app, &AppState::sessionGateChanged, this, &PublishingDocumentsPage::refresh);
    // The connections report later changes only; this call shows what the states already hold. It
    // may also select a lone row.
    refresh();
}

PublishingDocumentsPage::~PublishingDocumentsPage() = default;

bool PublishingDocumentsPage::lettersShown() const
{
    return m_letters.documentKind() == PublishingDocumentKind::letters;
}

// The two kinds differ. Letters are busy during any load and until the first one has finished,
// even with rows on screen. Call sheets are busy only while loading with none to show, so reading
// 5 listed sheets again is not busy.
bool PublishingDocumentsPage::busy() const
{
    if (!lettersShown())
        return m_sheets.loading && m_sheets.sheets.isEmpty();
    return m_letters.letters().loading || !m_letters.letters().hasLoaded;
}

// Call sheets count as loaded here whatever their state says; refresh asks m_sheets.hasLoaded()
// itself where that difference matters.
bool PublishingDocumentsPage::hasLoaded() const
{
    return !lettersShown() || m_letters.letters().hasLoaded;
}

bool PublishingDocumentsPage::mayCreateCallSheet() const
{
    return !m_sheets.authorRefusal();
}

// Counts over the whole list, not the segment shown, each match adding 1: past, current, past
// gives 2.
int PublishingDocumentsPage::pastCallSheets() const
{
    int count = 0;
    for (const CallSheetRead &sheet : m_sheets.sheets)
        count += callSheetSegment(sheet) == CallSheetsSegment::past;
    return count;
}

// What the letters' list was made from (a share of the store's list: any
// change there parts the two) and what it shows.
struct DocumentsLettersListed
{
    // Holding this share is what makes the check work: a write to the store's list must detach
    // from it, and the old buffer cannot be freed and its address used again while it is held
    // here.
    QList<VerifyCredential> from;
    LettersSegment segment;
    // Part of the cache key, so a list made before midnight is not used again the next day.
    QDate on;
    // Starts at 1 and grows by one with each remake; refresh compares it with the stamp last
    // handed to the list view instead of comparing letters.
    quint64 stamp = 0;
    QList<VerifyCredential> letters;
    QList<DocumentsListRow> rows;
};

// Gives the cached list while the store's list, the segment and the day are all unchanged, and
// otherwise builds a new one. Going from active to past, for instance, remakes it and takes the
// stamp from 1 to 2. The reference holds until a later call remakes the list, so don't keep it
// across changes to the state.
const DocumentsLettersListed &PublishingDocumentsPage::lettersListed() const
{
    const PublishingLetters &list = m_letters.letters();
    const QDate today = QDate::currentDate();
    if (m_lettersListed && m_lettersListed->from.isSharedWith(list.credentials)
        && m_lettersListed->segment == list.segment && m_lettersListed->on == today)
        return *m_lettersListed;
    auto made = std::make_shared<DocumentsLettersListed>();
    made->from = list.credentials;
    made->segment = list.segment;
    made->on = today;
    made->stamp = m_lettersListed ? m_lettersListed->stamp + 1 : 1;
    // `from` is the store's whole list and serves as the key; this is the part belonging to the
    // segment, and the rows follow its order.
    made->letters = m_letters.segmentCredentials();
    made->rows.reserve(made->letters.size());
    for (const VerifyCredential &letter : std::as_const(made->letters))
        made->rows.append({letter.id, letter.projectTitle, documentsLetterFacts(letter)});
    m_lettersListed = std::move(made);
    return *m_lettersListed;
}

// Letter rows come from the cache, call-sheet rows are built on each call. The latter have no
// detail text, and a sheet without a title still gets a readable one.
QList<DocumentsListRow> PublishingDocumentsPage::visibleRows() const
{
    if (lettersShown())
        return lettersListed().rows;
    QList<DocumentsListRow> rows;
    for (const CallSheetRead &sheet : m_sheets.sheets) {
        if (callSheetSegment(sheet) == m_sheets.segment)
            rows.append({sheet.id, sheet.productionTitle.value_or(QStringLiteral("Untitled call sheet")), {}});
    }
    return rows;
}

void PublishingDocumentsPage::setLetterheadHosted(bool hosted)
{
    m_letterheadHosted = hosted;
    refresh();
}

// Runs on each change of either state, so it has to stand being called when little has changed,
// and being entered again when its own pick makes a state send changed.
void PublishingDocumentsPage::refresh()
{
    m_refreshing = true;
    const bool letters = lettersShown();
    m_kind->setSelection(QVariant::fromValue(int(m_letters.documentKind())));
    if (letters) {
        m_segment->setItems({{QVariant::fromValue(int(LettersSegment::active)), QStringLiteral("Active"), {}},
                             {QVariant::fromValue(int(LettersSegment::past)), QStringLiteral("Past"), {}},
                             {QVariant::fromValue(int(LettersSegment::archived)), QStringLiteral("Archived"), {}}});
        m_segment->setSelection(QVariant::fromValue(int(m_letters.letters().segment)));
    } else {
        m_segment->setItems({{QVariant::fromValue(int(CallSheetsSegment::current)), QStringLiteral("Current"), {}},
                             {QVariant::fromValue(int(CallSheetsSegment::past)), QStringLiteral("Past"), {}},
                             {QVariant::fromValue(int(CallSheetsSegment::cancelled)), QStringLiteral("Cancelled"), {}}});
        m_segment->setSelection(QVariant::fromValue(int(m_sheets.segment)));
    }
    const PublishingLetters &list = m_letters.letters();
    m_letterhead->setVisible(letters);
    // Without a view hosting the letterhead sheet it stays off, saying why,
    // rather than opening what nothing shows.
    m_letterhead->setEnabled(m_letterheadHosted);
    m_letterhead->setToolTip(m_letterheadHosted ? QString() : QString::fromUtf8(kLetterheadUnavailableText));
    const bool accessFailed = letters && list.letterAccessFailed;
    m_refresh->setText(accessFailed ? QStringLiteral("\u21bb Retry") : QStringLiteral("\u21bb"));
    // The session's access now, not the flag the page was made with.
    const bool refused = workspaceWritesRefused(m_app, m_context);
    // Worked out in each case but shown only when `refused` is true; the read-only text stands in
    // when no sentence is given.
    const QString refusalText = workspaceWriteRefusalSentence(m_app, m_context)
                                    .value_or(workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly));
    const bool mayIssue = letters && list.canIssue && !refused;
    m_newLetter->setEnabled(mayIssue);
    // Three cases in order: allowed has no tooltip; not allowed though the workspace accepts
    // writes gives the general text; refused by the workspace gives its reason.
    m_newLetter->setToolTip(mayIssue    ? QString()
                            : !refused ? QString::fromUtf8(kNewLetterUnavailableText)
                                       : refusalText);
    m_newCallSheet->setEnabled(mayCreateCallSheet());
    // "+ NEW" offers both kinds: refused by the workspace, it says why.
    setWriteControlState(*m_new, mayIssue || mayCreateCallSheet(),
                         refused ? std::optional<QString>(refusalText) : std::nullopt);
    // The segment control is settled from here on, so its signals count as clicks again.
    m_refreshing = false;

    const QList<DocumentsListRow> rows = visibleRows();
    // Kept in row order, so a mere reordering also counts as a change below.
    QList<QUuid> ids;
    for (const DocumentsListRow &row : rows)
        ids.append(row.id);
    const bool isBusy = busy();
    // A changed selection alone is no reason to reconcile. The end of a busy spell is one even
    // when the ids are the same, because reconcileSelection does nothing while busy: rows A, B
    // before and after a load still get their look once it ends.
    const bool reconcile = m_seenIds != ids || (m_seenBusy == true && !isBusy) || m_seenLetters != letters;
    // Recorded before reconcileSelection, whose pick can bring about a nested refresh; that one
    // must find these values up to date, or it would reconcile the same change again.
    m_seenIds = ids;
    m_seenBusy = isBusy;
    m_seenLetters = letters;
    if (reconcile)
        reconcileSelection(rows);

    // Read only now, since reconciling may just have changed it.
    const std::optional<QUuid> selected = letters ? m_letters.selectedCredentialId : m_sheets.selectedCallSheetId;
    m_sheetList->setVisible(!letters);
    m_sheetDetail->setVisible(!letters);
    m_letterList->setVisible(letters);
    m_letterDetail->setVisible(letters);
    if (letters) {
        const DocumentsLettersListed &listed = lettersListed();
        // Many signals touch neither the letters nor the selection; the list view is filled again
        // only when one of them differs from what it was last given.
        if (listed.stamp != m_lettersHanded || selected != m_selectedHanded)
            m_letterList->setLetters(listed.letters, selected);
        m_lettersHanded = listed.stamp;
        m_selectedHanded = selected;
    }

    const bool empty = rows.isEmpty();
    m_split->setEnabled(!empty);
    m_split->setVisible(!empty);
    m_empty->setVisible(empty);
    // With rows on screen the page goes no further, so an error text appears here only when the
    // list is empty.
    if (!empty)
        return;
    // The order below matters: an error comes before busy, busy before "not read yet", and only
    // then is the list called empty.
    const std::optional<QString> &error = letters ? list.error : m_sheets.error;
    // Uses the segment's enum number as an index into the items, so the items must stand in enum
    // order from 0. A number out of range gives an empty title rather than a crash.
    const QString segmentLabel = m_segment->items().value(m_segment->selection().toInt()).title.toLower();
    if (error) {
        m_empty->showError(*error);
    } else if (isBusy) {
        m_empty->showBusy();
    } else if (!letters && m_sheets.sheets.isEmpty() && !m_sheets.hasLoaded()) {
        // Nothing has read the call sheets yet: an empty list is no answer.
        m_empty->showEmpty(QStringLiteral("\u2630"), QString::fromUtf8(kCallSheetsUnavailableText), 0);
    } else {
        // Only the current segment passes on the number of past sheets: none current and 3 past
        // hands over 3, while the other segments and letters hand over 0.
        const bool currentSheets = !letters && m_sheets.segment == CallSheetsSegment::current;
        m_empty->showEmpty(letters ? QStringLiteral("\u25a4") : QStringLiteral("\u2630"),
                           QStringLiteral("No %1 %2.").arg(segmentLabel, letters ? QStringLiteral("letters")
                                                                                 : QStringLiteral("call sheets")),
                           currentSheets ? pastCallSheets() : 0);
    }
}

// Keeps a selection that is still listed; otherwise selects a lone row or clears. With B selected,
// rows A, B keep B, row A alone selects A, and rows A, C or no rows clear it.
void PublishingDocumentsPage::reconcileSelection(const QList<DocumentsListRow> &rows)
{
    // While the list is read again a selection it lacks may be one the read
    // brings (a letter just issued, opened from its Story): the rows are
    // looked at once the read ends.
    if (!hasLoaded() || busy())
        return;
    const std::optional<QUuid> selected = lettersShown() ? m_letters.selectedCredentialId : m_sheets.selectedCallSheetId;
    for (const DocumentsListRow &row : rows) {
        // An empty optional equals no id, so having no selection falls through to the choice
        // below.
        if (row.id == selected)
            return;
    }
    // Never the first of several: with two or more the detail shows no selection.
    const std::optional<QUuid> next = rows.size() == 1 ? std::optional<QUuid>(rows.first().id) : std::nullopt;
    // True only when both are empty, since a selected lone row has already returned above; nothing
    // is left to clear.
    if (next == selected)
        return;
    // A null id stands for "no selection" and pick turns it back into an empty optional.
    pick(next.value_or(QUuid()));
}

// Serves both clicks in the letter list and reconcileSelection; the kind shown decides which state
// takes the id.
void PublishingDocumentsPage::pick(const QUuid &id)
{
    const std::optional<QUuid> next = id.isNull() ? std::nullopt : std::optional<QUuid>(id);
    if (lettersShown()) {
        m_letters.selectCredential(next);
        return;
    }
    // The call-sheet list works on m_sheets directly and has no signal wired to pick here, so this
    // path serves selections the page itself makes.
    m_sheets.select(next, CallSheetState::Selected::followed);
}

void PublishingDocumentsPage::reload()
{
    // The task can still be running after the page or a state is gone, so it captures guarded
    // pointers and a copy of the context, never the page.
    QPointer<PublishingState> letters(&m_letters);
    QPointer<CallSheetState> sheets(&m_sheets);
    m_reload.start([letters, sheets, context = m_context](CancelToken) -> QCoro::Task<void> {
        if (!letters)
            co_return;
        // The kind is read when the task runs, and only that kind is loaded.
        if (letters->documentKind() == PublishingDocumentKind::letters) {
            QCoro::Task<void> loading = letters->loadLetters(context);
            co_await std::move(loading);
        } else if (sheets) {
            QCoro::Task<void> loading = sheets->reload();
            co_await std::move(loading);
        }
    });
}

// Replaces the constructor's minimum of 260 for the call-sheet list: a page 500 wide gives 200,
// 800 gives 320, and 1000 would give 400 but stops at 360. The cap also keeps the minimum below
// the list's maximum of 420.
void PublishingDocumentsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The compact header: the menu's label becomes the plus sign.
    m_new->setText(event->size().width() < kDocumentsWideHeader ? QStringLiteral("+") : QStringLiteral("[ + NEW ]"));
    // The call-sheet list takes at least 40 % of the page, up to 360 points.
    m_sheetList->setMinimumWidth(std::min(event->size().width() * 2 / 5, 360));
}

} // namespace orvo
