/*
 * Builds the Production page: a filter bar above a stack of pages, of which one shows at a time.
 * Clicks in the bar either change the stored layout and sort and call refresh(), or write filters
 * to the desk, whose changed signal leads back to refresh(). refresh() picks the page from the
 * desk's load phase and, when there are rows, passes them to the canvas, sizes it and puts the
 * scroll position back. Scrolling runs the other way: keepScroll() notes the Story at the top edge
 * so that restoreScroll() can find it after the rows are replaced.
 */
#include "publishing/production/views/EditorialProductionView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/panel/EditorialEmptyState.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "editorial/EditorialScrollPosition.h"
#include "platform/json/UuidText.h"
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/production/views/ProductionCanvas.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

// The action the Story sheet goes to first: the kind, and ":" and the
// candidate or shoot id when there is one.
QString productionActionKind(const ProductionActionTarget &target)
{
    // Without a default label, a compiler that checks switches can name a kind that has no text
    // here.
    switch (target.kind) {
    case ProductionActionTarget::Kind::team:
        return QStringLiteral("team");
    case ProductionActionTarget::Kind::shoot:
        return QStringLiteral("shoot");
    case ProductionActionTarget::Kind::format:
        return QStringLiteral("format");
    case ProductionActionTarget::Kind::requirements:
        return QStringLiteral("requirements");
    case ProductionActionTarget::Kind::commitment:
        return QStringLiteral("commitment");
    }
    return {};
}

QString productionActionText(const ProductionActionTarget &target)
{
    const QString kind = productionActionKind(target);
    return target.id ? kind + QLatin1Char(':') + uuidText(*target.id) : kind;
}

} // namespace

EditorialProductionView::EditorialProductionView(EditorialDeskState &desk, IssueMenu issueMenu, QWidget *parent)
    : QWidget(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("productionPage"));
    const QSettings settings;
    // On a first launch nothing is stored, so the page starts as cards in ascending order. The
    // controls are not set here; refreshMenus() copies these values to them at the end of
    // construction.
    m_rules.table = settings.value(QLatin1String(kRowsKey), false).toBool();
    m_rules.rules.sort = productionSortFromText(settings.value(QLatin1String(kSortKey)).toString());
    m_rules.rules.ascending = settings.value(QLatin1String(kAscendingKey), true).toBool();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("productionFilterBar"));
    bar->setFixedHeight(44);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    m_layout = new OrvoSegmentedControl(bar);
    m_layout->setAccessibleName(QStringLiteral("Production layout"));
    m_layout->setItems({{false, QStringLiteral("Cards"), {}}, {true, QStringLiteral("Rows"), {}}});
    m_layout->setFillsWidth(false);
    connect(m_layout, &OrvoSegmentedControl::selectionChanged, this,
            [this](const QVariant &value) { setRowsLayout(value.toBool()); });
    row->addWidget(m_layout);
    m_sortMenu = new OrvoFilterMenu(bar);
    m_sortMenu->setAccessibilityTitle(QStringLiteral("Sort production"));
    m_sortMenu->setActive(true);
    for (const ProductionSort sort : {ProductionSort::stage, ProductionSort::story, ProductionSort::owner})
        m_sortMenu->addChoice(productionSortText(sort), int(sort));
    // The choice carries the enum as an int, put in by addChoice above, so the cast back is valid
    // only for values added there.
    connect(m_sortMenu, &OrvoFilterMenu::choiceTriggered, this,
            [this](const QVariant &data) { selectSort(ProductionSort(data.toInt())); });
    row->addWidget(m_sortMenu);
    row->addStretch();
    m_ownerMenu = new OrvoFilterMenu(bar);
    m_ownerMenu->setAccessibilityTitle(QStringLiteral("Production owner"));
    m_ownerMenu->setActive(true);
    connect(m_ownerMenu, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &data) {
        // The filters are copied, changed in one field and handed back whole, so the other filters
        // keep their values. The page does not redraw here; it waits for the desk's changed
        // signal.
        EditorialDeskState::Filters filters = m_desk.filters();
        filters.productionOwner = data.toString();
        m_desk.setFilters(std::move(filters));
    });
    row->addWidget(m_ownerMenu);
    // The Issue menu is optional twice over: the function may be empty, and it may return null.
    // Either way the bar simply has no such menu.
    if (issueMenu) {
        if (QWidget *menu = issueMenu(bar))
            row->addWidget(menu);
    }
    m_paused = new QCheckBox(QStringLiteral("Include paused"), bar);
    m_paused->setFont(interFont(11));
    connect(m_paused, &QCheckBox::toggled, this, [this](bool on) {
        EditorialDeskState::Filters filters = m_desk.filters();
        // Stops a toggle that matches the desk's filter from writing the same filters back.
        if (filters.productionPaused == on)
            return;
        filters.productionPaused = on;
        m_desk.setFilters(std::move(filters));
    });
    row->addWidget(m_paused);
    column->addWidget(bar);
    column->addWidget(themedDivider(this));

    auto *body = new QWidget(this);
    m_pages = new QStackedLayout(body);
    column->addWidget(body, 1);

    QProgressBar *spinner = busyBar(body);
    spinner->setFixedWidth(160);
    m_opening = centredStack(body, {spinner, themedLabel(QStringLiteral("Opening Production\u2026"), interFont(13),
                                                              palette::entry(palette::Name::textSecondary), body)},
                                  10);
    auto *retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), body);
    connect(retry, &QAbstractButton::clicked, this, [this] {
        m_desk.storyReadsRequested = true;
        // Nothing is done with the result here, since the page follows the desk's phase in
        // refresh(). Passing this as the context ties the callback to the life of the view.
        QCoro::connect(m_desk.reloadIfFilterChanged(), this, [] {});
    });
    m_failure = centredStack(body, {themedLabel(QStringLiteral("Production could not be refreshed."), interFont(14),
                                                     palette::entry(palette::Name::textPrimary), body),
                                         retry},
                                  16);
    m_chooseIssue = centredStack(body, {themedLabel(QStringLiteral("Choose an Issue to see its production work."),
                                                         interFont(14), palette::entry(palette::Name::textPrimary), body)},
                                      0);
    m_empty = new EditorialEmptyState(QStringLiteral("No Stories in this view"),
                                      QStringLiteral("Choose another owner or start a Story for this Issue."),
                                      QStringLiteral("camera"), body);
    m_scroll = new QScrollArea(body);
    m_scroll->setObjectName(QStringLiteral("productionScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area leaves the canvas at its own size; place() tells the canvas how large the
    // page is instead.
    m_scroll->setWidgetResizable(false);
    // From here on eventFilter() can run while m_canvas is still null. It stays clear of the
    // canvas because m_state is opening until refresh() finds rows.
    m_scroll->viewport()->installEventFilter(this);
    m_canvas = new ProductionCanvas;
    m_scroll->setWidget(m_canvas);
    // The action travels to the desk as text, such as "team" or "shoot:" and the id. Without an
    // action the desk gets nullopt rather than an empty string.
    m_canvas->setOpen([this](const QUuid &story, std::optional<QString> group,
                             std::optional<ProductionActionTarget> action) {
        m_desk.openStory(story, std::move(group),
                         action ? std::optional<QString>(productionActionText(*action)) : std::nullopt);
    });
    m_canvas->setChooseSort([this](ProductionSort sort) { selectSort(sort); });
    connect(m_canvas, &ProductionCanvas::focusMoved, this, [this](const QRect &rect) {
        const QPoint centre = rect.center();
        // ensureVisible() takes a point and margins around it, so the rect is given as its centre
        // and half its size. A rect 80 high asks for 40 + 16 = 56 above and below the centre,
        // which leaves about 16 pixels clear beyond its edges.
        m_scroll->ensureVisible(centre.x(), centre.y(), rect.width() / 2, rect.height() / 2 + 16);
    });
    for (QScrollBar *scrollBar : {m_scroll->verticalScrollBar(), m_scroll->horizontalScrollBar()})
        connect(scrollBar, &QScrollBar::valueChanged, this, [this] {
            // A scrolled canvas sits at a negative position in the viewport, so negating it gives
            // the visible corner in canvas coordinates: at position (0, -300) the visible area
            // starts at y 300.
            m_canvas->setVisibleArea(QRect(-m_canvas->pos(), m_scroll->viewport()->size()));
            keepScroll();
        });
    // The casts give the list one pointer type, which the braces need to be deduced.
    for (QWidget *page : {m_opening, m_failure, m_chooseIssue, static_cast<QWidget *>(m_empty),
                          static_cast<QWidget *>(m_scroll)})
        m_pages->addWidget(page);

    connect(&desk, &EditorialDeskState::changed, this, [this] { refresh(); });
    // Shows the right page without waiting for a first signal. It comes last because refresh()
    // uses the menus, the pages and the canvas made above.
    refresh();
}

EditorialProductionView::~EditorialProductionView() = default;

void EditorialProductionView::storePreferences() const
{
    QSettings settings;
    settings.setValue(QLatin1String(kRowsKey), m_rules.table);
    // The stored value is the same text that the sort menu shows, and the constructor reads it
    // back with productionSortFromText(). Changing the wording therefore also changes which stored
    // values can be read.
    settings.setValue(QLatin1String(kSortKey), productionSortText(m_rules.rules.sort));
    settings.setValue(QLatin1String(kAscendingKey), m_rules.rules.ascending);
}

void EditorialProductionView::selectSort(ProductionSort sort)
{
    m_rules.rules.select(sort);
    storePreferences();
    refresh();
}

void EditorialProductionView::setRowsLayout(bool rows)
{
    // A selection equal to the current layout neither writes the settings nor rebuilds the rows.
    if (m_rules.table == rows)
        return;
    m_rules.table = rows;
    storePreferences();
    refresh();
}

void EditorialProductionView::refreshMenus()
{
    m_layout->setSelection(m_rules.table);
    // The table takes its sort from the canvas through setChooseSort(), so the menu is there for
    // cards only.
    m_sortMenu->setVisible(!m_rules.table);
    m_sortMenu->setValue(productionSortText(m_rules.rules.sort) +
                         (m_rules.rules.ascending ? QStringLiteral(" \u2191") : QStringLiteral(" \u2193")));
    const EditorialDeskState::Filters &filters = m_desk.filters();
    const std::optional<EditorialStoryWorkspace> &data = m_desk.storyData();
    QString ownerTitle = QString::fromLatin1(ProductionRowRules::kAllOwners);
    // The entry for all owners uses its title as its id as well, and that string becomes the owner
    // filter when chosen. Until Story data arrives it is the only entry.
    OrvoFilterMenu::Choices owners{{ownerTitle, ownerTitle}};
    if (data) {
        for (const EditorialChoice &owner : data->owners) {
            const QString id = uuidText(owner.id);
            // The second test keeps the first match: once a name has replaced the default title,
            // later owners no longer change it.
            if (id == filters.productionOwner && ownerTitle == QLatin1String(ProductionRowRules::kAllOwners))
                ownerTitle = owner.name;
            owners.append({owner.name, id});
        }
    }
    m_ownerMenu->setChoices(std::move(owners));
    m_ownerMenu->setValue(ownerTitle);
    // Held to the end of the function, so that setChecked() does not run the toggled handler and
    // send filters back to the desk during a refresh.
    const QSignalBlocker quiet(m_paused);
    m_paused->setChecked(filters.productionPaused);
}

void EditorialProductionView::refresh()
{
    refreshMenus();
    const EditorialLoad phase = m_desk.storyPhase();
    QWidget *shown = m_opening;
    // Opening is the fallback for a phase that is neither failed nor loaded. It also holds while
    // the rows are replaced below, so keepScroll() ignores scroll bar changes in that time and the
    // old anchor survives.
    m_state = PageState::opening;
    if (phase == EditorialLoad::failed) {
        shown = m_failure;
        m_state = PageState::failure;
    } else if (phase == EditorialLoad::loaded && !m_desk.selectedIssue()) {
        shown = m_chooseIssue;
        m_state = PageState::chooseIssue;
    } else if (phase == EditorialLoad::loaded) {
        // A copy is filled with the desk's Issue, paused and owner filters. m_rules keeps only the
        // operator's sort, which is what storePreferences() writes.
        ProductionRowRules rules = m_rules.rules;
        rules.selectedIssue = m_desk.selectedIssue();
        rules.includePaused = m_desk.filters().productionPaused;
        rules.owner = m_desk.filters().productionOwner;
        const std::optional<EditorialStoryWorkspace> &data = m_desk.storyData();
        QList<EditorialStory> rows = data ? rules.rows(data->stories) : QList<EditorialStory>();
        // Read before the rows are moved into the canvas, since the moved list can no longer tell
        // whether there were any.
        const bool any = !rows.isEmpty();
        m_canvas->setTable(m_rules.table);
        m_canvas->setSort(m_rules.rules.sort, m_rules.rules.ascending);
        m_canvas->setRows(std::move(rows), data);
        shown = any ? static_cast<QWidget *>(m_scroll) : m_empty;
        m_state = any ? PageState::list : PageState::empty;
    }
    m_pages->setCurrentWidget(shown);
    if (m_state == PageState::list) {
        // The canvas needs its page size before restoreScroll() asks it for item positions and
        // moves the scroll bar.
        place();
        restoreScroll();
    }
}

void EditorialProductionView::place()
{
    const QSize page = m_scroll->viewport()->size();
    // Only the table may scroll sideways; cards are held to the width of the viewport.
    m_scroll->setHorizontalScrollBarPolicy(m_rules.table ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_canvas->setPage(page.width(), page.height());
    m_canvas->setVisibleArea(QRect(-m_canvas->pos(), page));
}

void EditorialProductionView::keepScroll()
{
    // Positions count only when the list is showing and the operator moved it. The jump made by
    // restoreScroll() must not become a new anchor.
    if (m_restoring || m_state != PageState::list)
        return;
    const QPoint top(0, m_scroll->verticalScrollBar()->value());
    for (qsizetype i = 0; i < m_canvas->count(); ++i) {
        // Takes the first item that reaches the top edge, which relies on items running from top
        // to bottom. With items at 0 to 99 and 110 to 209, a top of 150 picks the second with
        // offset 40. A top of 104, in the gap, picks it with offset -6, and adding that back gives
        // 104 again.
        if (m_canvas->itemRect(i).bottom() >= top.y()) {
            m_anchorStory = m_canvas->story(i).id;
            m_anchorOffset = top.y() - m_canvas->itemRect(i).top();
            // The very top of the list is kept as no anchor, so a later refresh does not tie the
            // page to whichever Story was first.
            m_desk.productionScrollPosition().setId(i == 0 && top.y() == 0 ? std::nullopt
                                                                            : std::optional(uuidText(m_canvas->story(i).id)));
            return;
        }
    }
}

void EditorialProductionView::restoreScroll()
{
    const std::optional<QString> &anchor = m_desk.productionScrollPosition().id();
    if (!anchor)
        return;
    for (qsizetype i = 0; i < m_canvas->count(); ++i) {
        if (uuidText(m_canvas->story(i).id) == *anchor) {
            // The Story id is kept by the desk but the offset only by this view. A new view, or an
            // id set elsewhere, has no matching offset and starts at the Story's top edge.
            const int offset = m_anchorStory == m_canvas->story(i).id ? m_anchorOffset : 0;
            // setValue() limits the value to the bar's range and signals at once. Without the
            // flag, a list that became shorter would replace the anchor with the limited position.
            m_restoring = true;
            m_scroll->verticalScrollBar()->setValue(m_canvas->itemRect(i).top() + offset);
            m_restoring = false;
            return;
        }
    }
}

bool EditorialProductionView::eventFilter(QObject *watched, QEvent *event)
{
    // The list takes the width of the viewport, which the scroll area sets
    // after the page's own resize.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_state == PageState::list)
        place();
    // The event is passed on, so the viewport still gets its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace orvo
