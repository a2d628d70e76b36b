/*
 * Shows the desk's title, page control and toolbar in one row, with the plan tabs below it on plan
 * pages. Changes in the desk or the view run sync, which sets selection, visibility and enabled
 * state and then calls layoutRow. The row has no layout of its own: layoutRow picks the widest
 * form that suits the measured width and places the three parts by hand. For that it needs the
 * visibility already settled and the button widths that addToolbarButton measured at construction.
 */
#include "publishing/screens/desk/EditorialDeskHeader.h"

#include "design/kit/ActionText.h"
#include "design/kit/WriteControl.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/screens/desk/EditorialPlanTabs.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

constexpr int kHeaderRowPadding = 16;
constexpr int kHeaderRowMinHeight = 40;
constexpr int kHeaderFittedSpacing = 8;
constexpr int kHeaderToolbarSpacing = 12;
// The wide form starts at 1100 on plan pages and at 1300 elsewhere. Below 800 the toolbar gives up
// its captions even if they would fit.
constexpr double kHeaderPlanThreshold = 1100;
constexpr double kHeaderOtherThreshold = 1300;
constexpr double kHeaderCompactBelow = 800;

struct HeaderPageChoice
{
    // Goes out to chooseEditorialDeskPage when picked and is matched against the desk's pageGroup
    // when the selection is set, so it has to be a value that both understand.
    const char *value;
    const char *label;
    const char *symbol;
};

constexpr HeaderPageChoice kHeaderPages[] = {
    {kEditorialPlanGroup, "Editorial Plan", "rectangle.3.group"},
    {kEditorialShortlistPage, "Contributors", "person.2"},
    {kEditorialLeadsPage, "Leads", "bubble.left.and.bubble.right"},
};

OrvoSegmentedControl *headerPageControl(bool symbols, QWidget *parent)
{
    // The control keeps its natural width, because layoutRow measures its size hint and centres
    // it.
    auto *control = new OrvoSegmentedControl(parent);
    control->setFillsWidth(false);
    QList<OrvoSegmentItem> items;
    for (const HeaderPageChoice &page : kHeaderPages) {
        items.append({QString::fromLatin1(page.value), QString::fromLatin1(page.label),
                      symbols ? symbolIcon(QString::fromLatin1(page.symbol)) : QIcon()});
    }
    control->setItems(items);
    return control;
}

QPoint headerCentredAt(int x, const QSize &size, int rowHeight)
{
    // A control 28 high in a row of 56 gets y = 14.
    return QPoint(x, (rowHeight - size.height()) / 2);
}

} // namespace

// Builds every part once; later changes show, hide or relabel them. The toolbar buttons start
// without a caption because addToolbarButton sets and measures both of their forms.
EditorialDeskHeader::EditorialDeskHeader(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
    setThemedBackground(this, palette::entry(palette::Name::surface));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_row = new QWidget(this);
    // Watching the row itself matters because it has no layout that would move its children when
    // its size changes.
    m_row->installEventFilter(this);
    column->addWidget(m_row);
    m_title = themedLabel(QStringLiteral("EDITORIAL DESK"), withTracking(interFont(22, FontWeight::Black), -0.5),
                          palette::entry(palette::Name::textPrimary), m_row, QStringLiteral("deskTitle"));
    // Both versions of the page control exist from the start and layoutRow shows one of them, so
    // changing form needs no rebuild.
    m_pageLabels = headerPageControl(false, m_row);
    m_pageSymbols = headerPageControl(true, m_row);
    for (OrvoSegmentedControl *control : {m_pageLabels, m_pageSymbols}) {
        connect(control, &OrvoSegmentedControl::selectionChanged, this, [this](const QVariant &value) {
            // While sync sets the selection, a signal coming from that must not be taken for the
            // operator's choice.
            if (m_syncing)
                return;
            chooseEditorialDeskPage(m_desk, value.toString());
            sync(); // a refused choice shows the page on show again
        });
    }

    m_toolbar = new QWidget(m_row);
    auto *tools = new QHBoxLayout(m_toolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(kHeaderToolbarSpacing);
    QProgressBar *saving = busyBar(m_toolbar);
    saving->setFixedSize(48, 6);
    saving->setAccessibleName(QStringLiteral("Saving contributors"));
    m_saving = saving;
    tools->addWidget(m_saving);
    m_agencies = new OrvoSecondaryButton({}, m_toolbar);
    addToolbarButton(m_agencies, QStringLiteral("[ MANAGE AGENCIES ]"), QStringLiteral("building.2"),
                     QStringLiteral("Manage agencies"));
    m_add = new OrvoPrimaryButton({}, m_toolbar);
    addToolbarButton(m_add, QStringLiteral("[ + ADD ]"), QStringLiteral("person.badge.plus"),
                     QStringLiteral("Add contributor"));
    m_addMenuButton = new OrvoPrimaryButton({}, m_toolbar);
    addToolbarButton(m_addMenuButton, QStringLiteral("[ + ADD ]"), QStringLiteral("person.badge.plus"),
                     QStringLiteral("Add contributor to issue"));
    m_addStory = new OrvoPrimaryButton({}, m_toolbar);
    addToolbarButton(m_addStory, QStringLiteral("[ + STORY ]"), QStringLiteral("plus"), QStringLiteral("Add Story"));
    m_addMenu = new QMenu(this);
    // The menu is filled as it opens, so it lists the Issues the desk has at that moment.
    connect(m_addMenu, &QMenu::aboutToShow, this, &EditorialDeskHeader::rebuildAddMenu);

    connect(m_agencies, &QAbstractButton::clicked, this, [this] { m_view.setSheet(EditorialSheet::agencies); });
    connect(m_add, &QAbstractButton::clicked, this, [this] { m_view.setSheet(EditorialSheet::add); });
    connect(m_addStory, &QAbstractButton::clicked, this, [this] { m_view.setSheet(EditorialSheet::newStory); });
    connect(m_addMenuButton, &QAbstractButton::clicked, this,
            [this] { m_addMenu->popup(m_addMenuButton->mapToGlobal(QPoint(0, m_addMenuButton->height()))); });

    // The row takes the tallest of these hints, at least 40, plus 8 above and below: 40 gives 56
    // and a button of 44 gives 60. It is fixed once, so the header does not jump when its form
    // changes.
    int rowHeight = kHeaderRowMinHeight;
    for (QWidget *item : {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_pageLabels),
                          static_cast<QWidget *>(m_agencies)})
        rowHeight = std::max(rowHeight, item->sizeHint().height());
    m_row->setFixedHeight(rowHeight + 2 * 8);

    m_planDivider = themedDivider(this);
    column->addWidget(m_planDivider);
    m_planBlock = new QWidget(this);
    auto *planRow = new QHBoxLayout(m_planBlock);
    planRow->setContentsMargins(24, 8, 24, 0);
    m_planTabs = new EditorialPlanTabs(desk, m_planBlock);
    planRow->addWidget(m_planTabs);
    column->addWidget(m_planBlock);

    connect(&desk, &EditorialDeskState::changed, this, &EditorialDeskHeader::sync);
    connect(&view, &EditorialDeskViewState::changed, this, &EditorialDeskHeader::sync);
    sync();
}

EditorialDeskHeader::~EditorialDeskHeader() = default;

OrvoSegmentedControl *EditorialDeskHeader::pageControl() const
{
    // Only the tightest form uses the symbol control, so m_form must be current before this is
    // asked.
    return m_form == Form::fittedSymbols ? m_pageSymbols : m_pageLabels;
}

// Puts the button through both forms once to store their widths, then leaves it with its caption.
// toolbarWidthFor can so weigh a form that is not on show, without flicker.
void EditorialDeskHeader::addToolbarButton(DeskButtonChrome *button, const QString &caption, const QString &symbol,
                                           const QString &accessible)
{
    button->setAccessibleName(accessible);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ToolbarButton entry{button, caption, symbol, 0, 0};
    button->setText({});
    button->setIcon(tintedSymbolIcon(symbol, button->look().label));
    entry.compactWidth = button->sizeHint().width();
    button->setIcon({});
    button->setText(caption);
    entry.fullWidth = button->sizeHint().width();
    m_buttons.append(entry);
    m_toolbar->layout()->addWidget(button);
}

void EditorialDeskHeader::applyToolbarForm(bool compact)
{
    m_compact = compact;
    for (const ToolbarButton &entry : std::as_const(m_buttons)) {
        // The icon marks the form a button is in: compact buttons have one and full ones have
        // none. Buttons already in the wanted form are skipped, which spares needless repaints and
        // layout work.
        const bool showsSymbol = !entry.button->icon().isNull();
        if (showsSymbol == compact)
            continue;
        if (compact) {
            entry.button->setText({});
            entry.button->setIcon(tintedSymbolIcon(entry.symbol, entry.button->look().label));
        } else {
            entry.button->setIcon({});
            entry.button->setText(entry.caption);
        }
    }
}

// Adds up the visible items and the gaps between them. Two buttons of 100 and 80 give 180 + 12 =
// 192; an empty toolbar gives 0, since the gap count is held at zero.
int EditorialDeskHeader::toolbarWidthFor(bool compact) const
{
    int width = 0;
    int items = 0;
    // isHidden tells whether the item itself was hidden, whereas isVisible would be false for
    // everything while the window is not yet shown.
    if (!m_saving->isHidden()) {
        width += m_saving->sizeHint().width();
        ++items;
    }
    if (m_leadActions && !m_leadActions->isHidden()) {
        width += m_leadActions->sizeHint().width();
        ++items;
    }
    for (const ToolbarButton &entry : m_buttons) {
        if (entry.button->isHidden())
            continue;
        width += compact ? entry.compactWidth : entry.fullWidth;
        ++items;
    }
    return width + std::max(0, items - 1) * kHeaderToolbarSpacing;
}

// Applied to both versions, including the one not on show, so that a change of form brings up a
// control that is already right.
void EditorialDeskHeader::syncPageControl(OrvoSegmentedControl *control)
{
    control->setSelection(m_desk.pageGroup());
    // The pages wait, each saying why, while the operator's change is unresolved.
    const std::optional<QString> unsettled = editorialDeskUnsettledReason(m_desk);
    control->setEnabled(!unsettled);
    for (QAbstractButton *segment : control->findChildren<QAbstractButton *>())
        setWriteControlState(*segment, true, unsettled);
}

void EditorialDeskHeader::sync()
{
    if (m_syncing)
        return;
    // Keeps a signal raised by the steps below from starting a nested pass. It is cleared before
    // layoutRow, which does not set the selection.
    m_syncing = true;
    const QString page = m_desk.deskPage();
    const bool shortlist = page == QLatin1String(kEditorialShortlistPage);
    const bool allIssues = m_desk.filters().allContributorIssues;
    const bool plan = m_desk.pageGroup() == QLatin1String(kEditorialPlanGroup);
    syncPageControl(m_pageLabels);
    syncPageControl(m_pageSymbols);

    m_saving->setVisible(m_desk.writing());
    m_agencies->setVisible(shortlist);
    m_agencies->setToolTip(QStringLiteral("Manage agencies"));
    // At most one of the two ADD buttons shows. With a single Issue on show it opens the add sheet
    // directly; with contributors of all Issues the menu asks for the Issue first.
    m_add->setVisible(shortlist && !allIssues);
    m_addMenuButton->setVisible(shortlist && allIssues);
    m_addStory->setVisible(page == QLatin1String(kEditorialByStoryPage));
    syncLeadActions(page == QLatin1String(kEditorialLeadsPage));

    // The plain ADD has its own reason for being unavailable, while the menu button and STORY
    // share the general write reason. An absent reason means enabled.
    const std::optional<QString> addReason = editorialAddUnavailableReason(m_desk, m_view);
    m_add->setEnabled(!addReason);
    m_add->setToolTip(addReason.value_or(QString()));
    const std::optional<QString> writeReason = editorialWriteUnavailableReason(m_desk, m_view);
    m_addMenuButton->setEnabled(!writeReason);
    m_addMenuButton->setToolTip(writeReason.value_or(QString()));
    m_addStory->setEnabled(!writeReason);
    m_addStory->setToolTip(writeReason.value_or(QStringLiteral("Add story")));

    m_planDivider->setVisible(plan);
    m_planBlock->setVisible(plan);
    m_syncing = false;
    // Comes last because the toolbar's width counts just the items that the lines above left
    // visible.
    layoutRow();
}

void EditorialDeskHeader::syncLeadActions(bool leads)
{
    // Made when the Leads page is first shown: they open the desk's relationship store.
    if (leads && !m_leadActionsMade && m_view.inputs().makeLeadHeaderActions) {
        // Set before the factory runs and kept even if it returns nothing, so the factory is
        // called at most once. On other pages the actions are hidden, not destroyed.
        m_leadActionsMade = true;
        m_leadActions = m_view.inputs().makeLeadHeaderActions(m_desk, m_toolbar);
        if (m_leadActions)
            m_toolbar->layout()->addWidget(m_leadActions);
    }
    if (m_leadActions)
        m_leadActions->setVisible(leads);
}

void EditorialDeskHeader::rebuildAddMenu()
{
    // Clearing deletes the actions the menu owns, and their connections go with them, so nothing
    // piles up from one opening to the next.
    m_addMenu->clear();
    QPointer<EditorialDeskState> desk(&m_desk);
    QPointer<EditorialDeskViewState> view(&m_view);
    for (const EditorialIssue &issue : editorialAddMenuIssues(m_desk)) {
        QAction *action = m_addMenu->addAction(plainActionText(issue.name));
        action->setData(issue.id);
        const QUuid id = issue.id;
        // The handler keeps the id instead of the loop's Issue reference, which ends with the
        // loop, and does nothing if either store is gone.
        connect(action, &QAction::triggered, m_addMenu, [desk, view, id] {
            if (desk && view)
                chooseEditorialAddIssue(*desk, *view, id);
        });
    }
}

// Chooses the form, then places the title at the left, the toolbar at the right and the page
// control between them. It can run repeatedly, as it works from current sizes alone.
void EditorialDeskHeader::layoutRow()
{
    const double measured = m_view.toolbarWidth;
    const bool plan = m_desk.pageGroup() == QLatin1String(kEditorialPlanGroup);
    const double threshold = plan ? kHeaderPlanThreshold : kHeaderOtherThreshold;
    const int available = m_row->width() - 2 * kHeaderRowPadding;
    const int title = m_title->sizeHint().width();
    auto fits = [&](OrvoSegmentedControl *control, bool compact) {
        // With title 200, control 260 and full toolbar 300, the sum with 4 * 8 is 792. A row of
        // 900 leaves 868 and fits; one of 800 leaves 768 and does not, but a compact toolbar of
        // 120 brings the sum to 612.
        return title + control->sizeHint().width() + toolbarWidthFor(compact) + 4 * kHeaderFittedSpacing <= available;
    };
    if (measured >= threshold) {
        m_form = Form::wide;
        applyToolbarForm(false);
    } else if (const bool compact = measured < kHeaderCompactBelow; fits(m_pageLabels, compact)) {
        m_form = compact ? Form::fittedCompact : Form::fittedLabels;
        applyToolbarForm(compact);
    } else if (fits(m_pageLabels, true)) {
        m_form = Form::fittedCompact;
        applyToolbarForm(true);
    } else {
        // The last resort is taken without a further test, so at very small widths the parts may
        // still lack room.
        m_form = Form::fittedSymbols;
        applyToolbarForm(true);
    }
    OrvoSegmentedControl *control = pageControl();
    m_pageLabels->setVisible(control == m_pageLabels);
    m_pageSymbols->setVisible(control == m_pageSymbols);

    const int rowWidth = m_row->width();
    const int rowHeight = m_row->height();
    const QSize titleSize = m_title->sizeHint();
    m_title->setGeometry(QRect(headerCentredAt(kHeaderRowPadding, titleSize, rowHeight), titleSize));
    // Captions and visibility may just have changed, so the layout's cached hint is dropped before
    // its height is read.
    m_toolbar->layout()->invalidate();
    const QSize toolbarSize(toolbarWidthFor(m_compact), m_toolbar->sizeHint().height());
    const int toolbarLeft = rowWidth - kHeaderRowPadding - toolbarSize.width();
    m_toolbar->setGeometry(QRect(headerCentredAt(toolbarLeft, toolbarSize, rowHeight), toolbarSize));
    const QSize controlSize = control->sizeHint();
    // In the wide form the control sits in the middle of the whole row, whatever the title and
    // toolbar take: 260 in 1300 starts at 520.
    int controlLeft = (rowWidth - controlSize.width()) / 2;
    if (m_form != Form::wide) {
        // Between two equal flexible spacers: centred in the room the title
        // and the toolbar leave.
        const int from = kHeaderRowPadding + titleSize.width() + kHeaderFittedSpacing;
        const int to = toolbarLeft - kHeaderFittedSpacing;
        // In a row of 900 with title 200 and toolbar 300, from is 224 and to is 576. A control of
        // 260 leaves 92, half of it on each side, and starts at 270. With no room left it starts
        // at from, so it does not slide back over the title.
        controlLeft = from + std::max(0, (to - from - controlSize.width()) / 2);
    }
    control->setGeometry(QRect(headerCentredAt(controlLeft, controlSize, rowHeight), controlSize));
}

void EditorialDeskHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The header's own width goes into the view state, where layoutRow reads it against the
    // thresholds.
    m_view.update(m_view.toolbarWidth, double(event->size().width()));
}

bool EditorialDeskHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row && event->type() == QEvent::Resize)
        layoutRow();
    // The event is passed on rather than consumed, so the row still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace orvo
