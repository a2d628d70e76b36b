/*
 * Shows one call sheet: a header with its state and actions, notices, and a body that switches
 * between the sheet itself and its delivery. The widgets are built once, empty, and refresh fills
 * them from the held sheet and the store; store changes, workspace access changes, and a new pane
 * or viewer all lead there. setSheet must come first, since the show methods read the sheet
 * unchecked and refresh does nothing without one. The chosen pane and viewer belong to the open
 * sheet and start over when another one opens.
 */
#include "publishing/callsheets/views/CallSheetDetailView.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/document/DocumentKit.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetDeliveryPane.h"
#include "publishing/callsheets/views/CallSheetReadPane.h"
#include "publishing/callsheets/views/CallSheetStateBadge.h"
#include "publishing/callsheets/views/CallSheetTexts.h"
#include "workspace/WorkspaceWrites.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo {

namespace {

DynamicColor detailGround() { return palette::entry(palette::Name::canvas); }
DynamicColor detailInk() { return palette::entry(palette::Name::textPrimary); }
DynamicColor detailSecondary() { return palette::entry(palette::Name::textSecondary); }

// The header box's border: a draft's plain rule, a cancelled sheet's red,
// every other sheet's green.
DynamicColor headerBorder(const CallSheetRead &sheet)
{
    switch (callSheetPublicState(sheet)) {
    case CallSheetPublicState::Draft:
        return palette::entry(palette::Name::border);
    case CallSheetPublicState::Cancelled:
        return documentToneColor(DocumentTone::red);
    case CallSheetPublicState::Active:
    case CallSheetPublicState::Past:
        break;
    }
    // Reached by active and past sheets alike.
    return documentToneColor(DocumentTone::green);
}

} // namespace

// Header, divider and body are added to one column, so the build order is the order on screen.
// Nothing is filled in here: the labels stay empty until setSheet.
CallSheetDetailView::CallSheetDetailView(CallSheetState &state, TenantContext context, AppState *app, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_context(std::move(context))
    , m_app(app)
{
    setObjectName(QStringLiteral("CallSheetDetailView"));
    setThemedBackground(this, detailGround());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader(column);
    column->addWidget(themedDivider(this));
    buildBody(column);
    // Two sources can change what is shown: the store's data, and the workspace's write access,
    // which decides the buttons through writable.
    connect(&m_state, &CallSheetState::changed, this, &CallSheetDetailView::refresh);
    followWorkspaceWrites(m_app, this, [this] { refresh(); });
}

CallSheetDetailView::~CallSheetDetailView() = default;

bool CallSheetDetailView::writable() const
{
    // The session's access now, not the flag the view was made with.
    return !workspaceWritesRefused(m_app, m_context);
}

// Makes the header's fixed widgets; showHeader and showActions give them their content. The main
// button is missing here because its kind depends on the sheet.
void CallSheetDetailView::buildHeader(QVBoxLayout *column)
{
    auto *outer = new QWidget(this);
    auto *outerColumn = new QVBoxLayout(outer);
    outerColumn->setContentsMargins(24, 16, 24, 16);
    m_headerBox = new QWidget(outer);
    m_headerBox->setObjectName(QStringLiteral("headerBox"));
    m_headerBox->setContentsMargins(24, 16, 24, 16);
    auto *row = new QHBoxLayout(m_headerBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    m_kicker = themedLabel({}, withTracking(monoFont(9, FontWeight::Bold), 0.1), detailSecondary(), m_headerBox);
    m_title = themedLabel({}, withTracking(interFont(22, FontWeight::Black), -0.4), detailInk(), m_headerBox);
    m_title->setWordWrap(true);
    m_publication = themedLabel({}, withTracking(monoFont(10), 0.06), detailSecondary(), m_headerBox);
    m_day = themedLabel({}, withTracking(monoFont(10), 0.06), detailSecondary(), m_headerBox);
    for (QLabel *label : {m_kicker, m_title, m_publication, m_day}) {
        // Titles and names come from data, so markup in them is shown as typed instead of being
        // rendered.
        label->setTextFormat(Qt::PlainText);
        titles->addWidget(label);
    }
    titles->addStretch(1);
    row->addLayout(titles, 1);
    // The state given here is a starting value that showHeader replaces on the first refresh.
    m_badge = new CallSheetStateBadge(CallSheetPublicState::Active, m_headerBox);
    row->addWidget(m_badge, 0, Qt::AlignTop);

    auto *actions = new QVBoxLayout;
    actions->setSpacing(8);
    m_buttonRow = new QWidget(m_headerBox);
    auto *buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    m_actionsButton = new OrvoSecondaryButton(QStringLiteral("Actions"), m_buttonRow);
    m_menu = new QMenu(m_actionsButton);
    // popup returns at once, unlike exec, so the store can signal while the menu is open;
    // showActions therefore leaves an unchanged menu alone.
    connect(m_actionsButton, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(m_actionsButton->mapToGlobal(m_actionsButton->rect().bottomLeft())); });
    buttons->addWidget(m_actionsButton);
    buttons->addStretch(1);
    actions->addWidget(m_buttonRow);
    m_explanation = new QLabel(m_headerBox);
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setWordWrap(true);
    // The titles take the row's spare width, and this limit makes the explanation wrap instead of
    // pushing them together.
    m_explanation->setMaximumWidth(320);
    setThemedInk(m_explanation, detailSecondary());
    actions->addWidget(m_explanation);
    m_statusBlock = new QWidget(m_headerBox);
    m_statusColumn = new QVBoxLayout(m_statusBlock);
    m_statusColumn->setContentsMargins(0, 0, 0, 0);
    m_statusColumn->setSpacing(4);
    actions->addWidget(m_statusBlock);
    // Separate from the status lines, which showActions rebuilds from the store: this text belongs
    // to the view and reports on saved PDFs.
    m_localNotice = themedLabel({}, interFont(11), palette::entry(palette::Name::warning), m_headerBox);
    m_localNotice->setWordWrap(true);
    m_localNotice->hide();
    actions->addWidget(m_localNotice);
    actions->addStretch(1);
    row->addLayout(actions, 0);

    outerColumn->addWidget(m_headerBox);
    column->addWidget(outer);
}

// Builds the scrolling part: notices, the pane bar, both panes and the cancel footer. The signal
// connections of the pane control and the picker come last, so setting up their first values
// triggers no refresh.
void CallSheetDetailView::buildBody(QVBoxLayout *column)
{
    const DocumentDetailBody made = documentDetailBody(this);
    m_scroll = made.scroll;
    // A bar that is always there keeps the content width the same when a short pane replaces a
    // long one.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QWidget *content = made.content;
    QVBoxLayout *body = made.body;
    m_notices = made.notices;
    m_noticeColumn = made.noticeColumn;

    auto *bar = new QHBoxLayout;
    bar->setSpacing(24);
    m_paneControl = new OrvoSegmentedControl(content);
    m_paneControl->setObjectName(QStringLiteral("paneControl"));
    // The panes travel as ints inside the variants, and the selectionChanged handler casts them
    // back to Pane.
    m_paneControl->setItems({{QVariant::fromValue(int(Pane::sheet)), QStringLiteral("Call sheet"), {}},
                             {QVariant::fromValue(int(Pane::delivery)), QStringLiteral("Delivery"), {}}});
    m_paneControl->setSelection(QVariant::fromValue(int(Pane::sheet)));
    bar->addWidget(m_paneControl, 0);
    bar->addStretch(1);
    m_viewAsBox = new QWidget(content);
    auto *viewAs = new QHBoxLayout(m_viewAsBox);
    viewAs->setContentsMargins(0, 0, 0, 0);
    viewAs->setSpacing(8);
    viewAs->addWidget(new LORSectionLabel(QStringLiteral("View as"), m_viewAsBox));
    m_viewAs = new QComboBox(m_viewAsBox);
    m_viewAs->setObjectName(QStringLiteral("viewAs"));
    m_viewAs->setAccessibleName(QStringLiteral("View as"));
    m_viewAs->setMaximumWidth(220);
    viewAs->addWidget(m_viewAs);
    bar->addWidget(m_viewAsBox, 0);
    body->addLayout(bar);

    m_paneArea = new QWidget(content);
    m_paneArea->setObjectName(QStringLiteral("paneArea"));
    m_paneColumn = new QVBoxLayout(m_paneArea);
    m_paneColumn->setContentsMargins(0, 0, 0, 0);
    m_paneColumn->setSpacing(10);
    // Both panes live as long as the view; showPane switches their visibility, so each keeps its
    // widgets while the other is shown.
    m_readPane = new CallSheetReadPane(m_paneArea);
    m_paneColumn->addWidget(m_readPane);
    m_deliveryPane = new CallSheetDeliveryPane(m_state, m_context, m_app, m_paneArea);
    m_paneColumn->addWidget(m_deliveryPane);
    body->addWidget(m_paneArea);

    // The way to cancel, under everything else.
    m_cancelFooter = new QWidget(content);
    auto *footer = new QVBoxLayout(m_cancelFooter);
    footer->setContentsMargins(0, 28, 0, 32);
    footer->setSpacing(16);
    QWidget *hairline = themedPane(palette::entry(palette::Name::border).atOpacity(0.5), m_cancelFooter);
    hairline->setFixedHeight(1);
    footer->addWidget(hairline);
    m_cancelAction = new LORQuietAction(QStringLiteral("CANCEL SHEET"), true, m_cancelFooter);
    footer->addWidget(m_cancelAction);
    body->addWidget(m_cancelFooter);
    connect(m_cancelAction, &QAbstractButton::clicked, this, [this] {
        // Tests again at the click what refresh used for the enabled state, since beginCancel
        // needs a sheet and must not start during a running cancellation.
        if (!m_sheet || m_state.cancelling)
            return;
        // Every opening starts from an empty reason.
        m_state.cancelReason.clear();
        m_state.beginCancel(*m_sheet);
    });
    body->addStretch(1);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);

    connect(m_paneControl, &OrvoSegmentedControl::selectionChanged, this,
            [this](const QVariant &value) { setPane(Pane(value.toInt())); });
    connect(m_viewAs, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Skips changes made by showPaneBar while it fills the list, and the index -1 that an
        // emptied box reports.
        if (m_fillingViewAs || index < 0)
            return;
        // The master copy's item carries an empty id, which becomes no viewer; a crew item carries
        // its row's id as text.
        const QString id = m_viewAs->itemData(index).toString();
        setViewerId(id.isEmpty() ? std::nullopt : std::optional<QUuid>(QUuid::fromString(id)));
    });
}

// Called for a new selection and also for fresh data of the sheet already open. The id tells them
// apart: with the same id, the pane, viewer and local notice stay as they are, so an operator on
// Delivery remains there when the counts change.
void CallSheetDetailView::setSheet(const CallSheetRead &sheet)
{
    const bool another = !m_sheet || m_sheet->id != sheet.id;
    // Replaced after the comparison above, which needs the former sheet.
    m_sheet = sheet;
    if (another) {
        // Another sheet opens on its master copy, its crew read afresh.
        m_viewerId.reset();
        m_pane = Pane::sheet;
        // The notice spoke of a file saved from the former sheet.
        m_localNotice->hide();
        m_localNotice->clear();
        QPointer<CallSheetState> store(&m_state);
        const QUuid id = sheet.id;
        // Takes the id by value and the store weakly, because the task can run on after this call,
        // when either the selection or the store has changed.
        m_reset.start([store, id](CancelToken) -> QCoro::Task<void> {
            if (!store)
                co_return;
            // The result is not used: refresh reads the crew and its error from the store.
            QCoro::Task<bool> reading = store->loadCrew(id);
            co_await std::move(reading);
        });
    }
    refresh();
}

// With no sheet held, the next setSheet counts as another one even for the same id, so it opens on
// the master copy and reads the crew again. The widgets keep their last content, as the column
// covers them with the placeholder.
void CallSheetDetailView::clearSheet()
{
    m_sheet.reset();
    m_reset.cancel();
}

void CallSheetDetailView::refresh()
{
    // Signals also arrive while nothing is selected, and the methods below dereference m_sheet.
    if (!m_sheet)
        return;
    // Takes the store's present copy before anything is drawn, so all parts show the same data. If
    // the store no longer has the sheet, the held copy stays.
    if (const std::optional<CallSheetRead> listed = m_state.sheetWithId(m_sheet->id))
        m_sheet = *listed;
    showHeader();
    showActions();
    showNotices();
    showPaneBar();
    showPane();
    m_cancelFooter->setVisible(!m_sheet->isCancelled());
    // The store's own refusal text comes first. Without one, missing write access still refuses,
    // with a text for a read-only workspace or for a paused session.
    std::optional<QString> refusal = m_state.authorRefusal();
    if (!writable() && !refusal)
        refusal = workspaceWriteRefusalText(workspaceContextReadOnly(m_app, m_context)
                                                ? WorkspaceWriteRefusal::readOnly
                                                : WorkspaceWriteRefusal::sessionPaused);
    // Running cancellation disables the button without a tooltip; a refusal gives its reason
    // there.
    m_cancelAction->setEnabled(!m_state.cancelling && !refusal);
    m_cancelAction->setToolTip(refusal ? plainToolTip(*refusal) : QString());
}

bool CallSheetDetailView::showsCancelFooter() const
{
    // isHidden tells whether the footer itself was hidden, so the answer does not depend on the
    // window being on screen. The other shows methods ask in the same way.
    return !m_cancelFooter->isHidden();
}

void CallSheetDetailView::setPane(Pane pane)
{
    // Also ends the round trip: refresh sets the control's selection, and should that signal
    // again, the pane is already equal here.
    if (m_pane == pane)
        return;
    m_pane = pane;
    refresh();
}

// Takes no id for the master copy. The id is not checked against the crew here; viewer does that
// on each lookup.
void CallSheetDetailView::setViewerId(std::optional<QUuid> id)
{
    if (m_viewerId == id)
        return;
    m_viewerId = id;
    refresh();
}

// Looks the row up anew each time, so the panes get the crew's present data. An id whose row is
// gone gives no viewer.
std::optional<CallSheetRecipientRead> CallSheetDetailView::viewer() const
{
    if (!m_viewerId)
        return std::nullopt;
    for (const CallSheetRecipientRead &row : m_state.crew) {
        if (row.id == *m_viewerId)
            return row;
    }
    return std::nullopt;
}

void CallSheetDetailView::showHeader()
{
    const CallSheetRead &sheet = *m_sheet;
    // Set again on each refresh, because the border colour follows the sheet's public state.
    setThemedPlate(m_headerBox, ThemedPlate{palette::entry(palette::Name::surface), headerBorder(sheet), 4});
    m_kicker->setText(callSheetKicker(sheet));
    m_title->setText(sheet.productionTitle.value_or(QString()));
    m_publication->setText(callSheetPublicationLine(sheet, m_context));
    m_day->setText(callSheetDayLine(sheet));
    m_badge->setState(callSheetPublicState(sheet));
}

void CallSheetDetailView::showNotices()
{
    // The cancellation comes first, in red, followed by the store's error and the crew error in
    // amber.
    QList<std::pair<DocumentTone, QString>> notices;
    if (m_sheet->isCancelled())
        notices.append({DocumentTone::red, callSheetCancelledNoticeText(*m_sheet)});
    for (const std::optional<QString> &text : {m_state.error, m_state.crewError}) {
        if (text)
            notices.append({DocumentTone::amber, *text});
    }
    QStringList key;
    for (const auto &[tone, text] : notices)
        key.append(QString::number(int(tone)) + text);
    // Done before the early return, so visibility is right even when the notices are kept.
    m_notices->setVisible(!notices.isEmpty());
    // Compares the column's count as well as the key, so the notices are kept only if they are
    // really in the layout.
    if (key == m_noticeKey && m_noticeColumn->count() == notices.size())
        return;
    m_noticeKey = key;
    // The layout item does not own its widget, so both are deleted.
    while (QLayoutItem *item = m_noticeColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Shown as they go in, not at their queued show: a layout pass before
    // that would make the detail shorter for a moment and clamp its scroll.
    for (const auto &[tone, text] : notices) {
        auto *notice = new LORNotice(tone, text, m_notices);
        m_noticeColumn->addWidget(notice);
        notice->show();
    }
}

void CallSheetDetailView::showPaneBar()
{
    m_paneControl->setSelection(QVariant::fromValue(int(m_pane)));
    // The delivery pane has no picker, and without a crew there is nobody to view as.
    const bool picker = m_pane == Pane::sheet && !m_state.crew.isEmpty();
    m_viewAsBox->setVisible(picker);
    // The master copy is always item 0, ahead of the crew in its display order.
    QList<std::pair<QString, QString>> items{{QStringLiteral("Master copy"), QString()}};
    int current = 0;
    for (const CallSheetRecipientRead &row : callSheetOrderedCrew(m_state.crew)) {
        items.append({row.fullName.value_or(QString()), row.id.toString(QUuid::WithoutBraces)});
        // The row was just appended, so its index is the size less one: the second crew member
        // makes three items and gets index 2.
        if (m_viewerId == row.id)
            current = int(items.size()) - 1;
    }
    // An unchanged list is not refilled, so a refresh does not disturb the picker while it is in
    // use.
    bool same = m_viewAs->count() == items.size();
    for (int i = 0; same && i < m_viewAs->count(); ++i)
        same = m_viewAs->itemText(i) == items.at(i).first && m_viewAs->itemData(i).toString() == items.at(i).second;
    // Covers the clearing, the filling and the index change. Without it, the first item added to
    // the emptied box would become current, signal the master copy and wipe the chosen viewer.
    m_fillingViewAs = true;
    if (!same) {
        m_viewAs->clear();
        for (const auto &[text, id] : items)
            m_viewAs->addItem(text, id);
    }
    // A viewed row that went keeps its id; the copy shown is the master one.
    m_viewAs->setCurrentIndex(current);
    m_fillingViewAs = false;
}

// Just the visible pane receives the data. The hidden one may hold an older sheet, and catches up
// when it is chosen, since setPane refreshes.
void CallSheetDetailView::showPane()
{
    const bool reading = m_pane == Pane::sheet;
    m_readPane->setVisible(reading);
    m_deliveryPane->setVisible(!reading);
    if (reading)
        m_readPane->setSheet(*m_sheet, callSheetOrderedCrew(m_state.crew), viewer());
    else
        m_deliveryPane->setSheet(*m_sheet, viewer());
}

QString CallSheetDetailView::kickerText() const { return m_kicker->text(); }
QString CallSheetDetailView::titleText() const { return m_title->text(); }
QString CallSheetDetailView::publicationText() const { return m_publication->text(); }
QString CallSheetDetailView::dayText() const { return m_day->text(); }
QString CallSheetDetailView::explanationText() const { return m_explanation->text(); }

bool CallSheetDetailView::showsViewAs() const
{
    return !m_viewAsBox->isHidden();
}

QStringList CallSheetDetailView::noticeTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_noticeColumn->count(); ++i) {
        // Reads the widgets in the column, so the result is what was built, not what the store
        // holds now. Items that are not notices are passed over.
        if (auto *notice = qobject_cast<LORNotice *>(m_noticeColumn->itemAt(i)->widget()))
            texts.append(notice->text());
    }
    return texts;
}

QStringList CallSheetDetailView::statusLines() const
{
    QStringList lines;
    for (int i = 0; i < m_statusColumn->count(); ++i) {
        if (auto *label = qobject_cast<QLabel *>(m_statusColumn->itemAt(i)->widget()))
            lines.append(label->text());
    }
    return lines;
}

QString CallSheetDetailView::localNotice() const
{
    // A hidden notice counts as none, whatever text its label still holds.
    return m_localNotice->isHidden() ? QString() : m_localNotice->text();
}

void CallSheetDetailView::setLocalNotice(const QString &text, bool failure)
{
    // One label serves both outcomes: a failure takes the warning colour, a success the quieter
    // secondary one. The ink is set each time, so a success after a failure does not keep the
    // warning colour.
    setThemedInk(m_localNotice, palette::entry(failure ? palette::Name::warning : palette::Name::textSecondary));
    m_localNotice->setText(text);
    m_localNotice->setVisible(!text.isEmpty());
}

} // namespace orvo
