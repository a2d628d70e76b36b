/*
 * Lays out the shortlist: a filter bar, sortable titles and a painted table, which gives way to an
 * empty panel when no entry is visible. Entries, filters, selection and sort live in the desk and
 * the view state; the controls write there, and the changed signals of both run refresh, which
 * carries the result back into the widgets. Row clicks arrive through selectRow, but eventFilter
 * takes presses on the pick button before the table sees them. Painting and hit tests share the
 * row height and ShortlistRowGeometry, so what is drawn is what can be pressed.
 */
#include "publishing/screens/desk/EditorialShortlistPage.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/OperatorPortrait.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "design/table/RetainedTableScroll.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "publishing/forms/EditorialCityChoiceIndex.h"
#include "publishing/forms/EditorialCityFilter.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/desk/EditorialShortlistRules.h"
#include "publishing/screens/desk/EditorialShortlistHeader.h"
#include "publishing/screens/desk/EditorialShortlistPortraits.h"
#include "publishing/screens/desk/EditorialShortlistRows.h"
#include "publishing/forms/views/EditorialCityFilterView.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Given to the table for its rows and used again in rowRect, so the two stay equal.
constexpr int kShortlistRowHeight = 62;
constexpr int kShortlistMinimumWidth = 600;

} // namespace

// What the list was built from at its last fill. refresh gathers a new set and refills the model
// when the two differ. Anything new that decides which entries are visible, or their order, has to
// be added here, or the list would stay as it was when that value changes.
struct EditorialShortlistPage::ListInputs
{
    // Shared copies: equal at once while the store keeps the same lists.
    std::optional<QList<EditorialEntry>> entries;
    QList<EditorialCity> cities;
    QList<EditorialMutation> pickQueue;
    QHash<QUuid, EditorialConfirmedPick> confirmedPicks;
    std::optional<QUuid> actor;
    std::optional<QString> actorName;
    QString query;
    QString discipline;
    QString city;
    QString sortColumn;
    bool ascending = true;
    // The comparison takes in a new field by itself, but of() has to fill it.
    bool operator==(const ListInputs &) const = default;

    static ListInputs of(const EditorialDeskState &desk, const EditorialDeskViewState &view)
    {
        ListInputs inputs;
        // Without a workspace the optional stays empty, which compares unequal to a workspace with
        // no entries.
        if (desk.workspace())
            inputs.entries = desk.workspace()->entries;
        inputs.cities = desk.cities();
        inputs.pickQueue = desk.pickQueue();
        inputs.confirmedPicks = desk.confirmedPicks();
        // Without access both actor fields stay empty, so gaining or losing access counts as a
        // change.
        if (desk.access()) {
            inputs.actor = desk.access()->actorId;
            inputs.actorName = desk.access()->actorName;
        }
        inputs.query = desk.filters().shortlistQuery;
        inputs.discipline = desk.filters().shortlistDiscipline;
        inputs.city = desk.filters().shortlistCity;
        inputs.sortColumn = view.sortColumn;
        inputs.ascending = view.ascending;
        return inputs;
    }
};

// Builds from top to bottom and connects the change signals last. The closing refresh touches the
// model, table, header, stack and filter bar, so they have to exist by then.
EditorialShortlistPage::EditorialShortlistPage(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
    setObjectName(QStringLiteral("shortlistPage"));
    setMinimumWidth(kShortlistMinimumWidth);
    m_cityChoices = new EditorialCityChoiceIndex(QLocale(), this);
    m_cityChoices->follow(m_desk);
    // Comes before the first refresh, which sorts by the restored column.
    restoreShortlistSort(m_view);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildFilterBar());
    column->addWidget(themedDivider(this));

    m_table = new PaintedTable(kShortlistMinimumWidth, this);
    // The titles in m_header take the place of the table's own header.
    m_table->header()->hide();
    m_model = new EditorialShortlistModel(this);
    m_portraits = EditorialShortlistPortraits::of(m_view.inputs().directory, m_view.inputs().images, this);
    EditorialShortlistModel *model = m_model;
    m_colleagues = std::make_unique<OperatorPortraitFollower>(m_table->listView()->viewport());
    m_table->setModel(m_model, kShortlistRowHeight, [this, model](QPainter &painter, const QRectF &rect, int row) {
        const EditorialEntry &entry = model->entry(row);
        // The viewport's width, as the header lays out its titles.
        const qreal width = m_table->listView()->viewport()->width();
        // Only rows that paint ask for their photo.
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        paintShortlistRow(painter, QRectF(rect.left(), rect.top(), width, rect.height()), width, entry,
                          shortlistRowFacts(m_desk, entry),
                          m_portraits->photo(entry.identity, kShortlistPortraitSize, dpr), m_colleagues->source());
    });
    // A photo that is answered after its row was painted reaches the screen through this repaint.
    connect(m_portraits, &EditorialShortlistPortraits::answered, m_table->listView()->viewport(),
            qOverload<>(&QWidget::update));
    // The table knows rows by text ids, the same uuidText form that refresh passes for the
    // selection and the focus.
    m_table->setRowLookup([model](const QString &id) { return model->rowOfId(id); });
    m_table->listView()->setAccessibleName(QStringLiteral("Team Shortlist"));
    m_header = new EditorialShortlistHeader([this] { return m_table->listView()->viewport()->width(); }, this);
    connect(m_header, &EditorialShortlistHeader::sortRequested, this,
            [this](const QString &key) { chooseShortlistSort(m_view, key); });
    column->addWidget(m_header);
    column->addWidget(themedDivider(this));

    m_body = new QStackedWidget(this);
    m_body->addWidget(m_table);
    // refresh switches the stack between this panel and the table.
    m_body->addWidget(buildEmptyState());
    column->addWidget(m_body, 1);

    // The scroll position is kept in the desk rather than here, so a page built later on the same
    // desk can take it up.
    m_retained = new RetainedTableScroll(
        *m_table, [this] { return m_desk.shortlistScroll(); },
        [this](std::optional<QString> id) { m_desk.setShortlistScroll(std::move(id)); });
    // Noted now so that the first refresh does not take a position already held for a change.
    m_seenScroll = m_desk.shortlistScroll();

    connect(m_table, &PaintedTable::rowClicked, this, &EditorialShortlistPage::selectRow);
    connect(m_table, &PaintedTable::moveRequested, this, &EditorialShortlistPage::moveSelection);
    // Three objects are watched: the viewport for mouse, tooltip and resize, the list for focus
    // and resize, and the scroll bar for showing and hiding.
    m_table->listView()->viewport()->installEventFilter(this);
    m_table->listView()->installEventFilter(this);
    m_table->listView()->verticalScrollBar()->installEventFilter(this);
    m_table->listView()->viewport()->setMouseTracking(true);
    connect(&m_desk, &EditorialDeskState::changed, this, &EditorialShortlistPage::refresh);
    connect(&m_view, &EditorialDeskViewState::changed, this, &EditorialShortlistPage::refresh);
    refresh();
}

EditorialShortlistPage::~EditorialShortlistPage() = default;

namespace {

// Room for the whole placeholder beside the clear button's place, however
// narrow the inspector leaves the shortlist; never below 220.
int shortlistSearchMinimumWidth(QLineEdit &field)
{
    // Applies the style first, so that the font and the frame measured below are the ones the
    // field is drawn with.
    field.ensurePolished();
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    // 1000 is only a trial width: if the style leaves 990 for the contents, the frame takes 10,
    // whatever width the field gets in the end.
    option.rect = QRect(0, 0, 1000, field.sizeHint().height());
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    const QMargins typed = field.textMargins();
    const int frame = option.rect.width() - contents.width() + typed.left() + typed.right();
    // 4: the line edit's own inner margin; the clear button is as wide as the field is high.
    const int needed = field.fontMetrics().horizontalAdvance(field.placeholderText()) + frame + 4
                       + field.sizeHint().height() + 1;
    // With a placeholder 300 wide, a frame of 10 and a height of 24, 300 + 10 + 4 + 24 + 1 = 339
    // is used; a sum of 180 would be raised to 220.
    return std::max(220, needed);
}

} // namespace

// Runs in the constructor before the table and the model exist, so only the handlers, which fire
// later, may lead to them.
QWidget *EditorialShortlistPage::buildFilterBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("shortlistFilterBar"));
    setThemedBackground(bar, kc::surface());
    bar->setFixedHeight(48);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);

    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("shortlistSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search contributors, agencies, or cities\u2026"));
    m_search->setClearButtonEnabled(true);
    // The placeholder has to be set before this, as its text is what gets measured.
    m_search->setMinimumWidth(shortlistSearchMinimumWidth(*m_search));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // refresh sets the text too; without this test its own change would be written back to the
        // desk as if typed.
        if (m_refreshing)
            return;
        // The filters are set as a whole, so one field is changed in a copy and the others keep
        // their values.
        EditorialDeskState::Filters filters = m_desk.filters();
        filters.shortlistQuery = text;
        m_desk.setFilters(filters);
    });
    row->addWidget(m_search, 1);
    row->addStretch(0);

    // An empty place between the search field and the filters, which setIssueMenu fills.
    m_issueSlot = new QHBoxLayout();
    m_issueSlot->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_issueSlot);

    m_discipline = new OrvoFilterMenu(bar);
    m_discipline->setObjectName(QStringLiteral("disciplineFilter"));
    m_discipline->setAccessibilityTitle(QStringLiteral("Filter shortlist by discipline"));
    connect(m_discipline, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &data) {
        EditorialDeskState::Filters filters = m_desk.filters();
        // The data is the choice's value, not the title shown for it.
        filters.shortlistDiscipline = data.toString();
        m_desk.setFilters(filters);
    });
    row->addWidget(m_discipline);

    m_city = new OrvoFilterMenu(bar);
    m_city->setObjectName(QStringLiteral("cityFilter"));
    m_city->setAccessibilityTitle(QStringLiteral("Filter shortlist by city"));
    // The city filter opens its own panel, not the chip's menu.
    disconnect(m_city, &QAbstractButton::clicked, m_city, &OrvoFilterMenu::showMenu);
    connect(m_city, &QAbstractButton::clicked, this, &EditorialShortlistPage::openCityFilter);
    row->addWidget(m_city);

    auto *rule = themedPane(kc::strokeStrong(), bar);
    rule->setFixedSize(1, 15);
    row->addWidget(rule);

    m_count = themedLabel(QString(), monoFont(9), kc::textSecondary(), bar, QStringLiteral("shortlistCount"));
    row->addWidget(m_count);

    m_inspectorToggle = new QToolButton(bar);
    m_inspectorToggle->setObjectName(QStringLiteral("inspectorToggle"));
    m_inspectorToggle->setAutoRaise(true);
    m_inspectorToggle->setIcon(tintedSymbolIcon(QStringLiteral("sidebar.right"), kc::textSecondary()));
    m_inspectorToggle->setAccessibleName(QStringLiteral("Toggle shortlist inspector"));
    m_inspectorToggle->setToolTip(QStringLiteral("Toggle shortlist inspector"));
    connect(m_inspectorToggle, &QToolButton::clicked, this, [this] {
        EditorialDeskState::Filters filters = m_desk.filters();
        filters.inspectorVisible = !filters.inspectorVisible;
        m_desk.setFilters(filters);
    });
    row->addWidget(m_inspectorToggle);
    return bar;
}

// Builds the panel once, with blank texts; refresh fills them and decides on the button when the
// list is empty.
QWidget *EditorialShortlistPage::buildEmptyState()
{
    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("shortlistEmpty"));
    setThemedBackground(m_empty, kc::ground());
    auto *column = new QVBoxLayout(m_empty);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);
    auto *icon = new QLabel(m_empty);
    icon->setPixmap(tintedSymbolIcon(QStringLiteral("person.2"), kc::textMuted()).pixmap(32, 32));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    m_emptyTitle = themedLabel(QString(), interFont(13), kc::textSecondary(), m_empty, QStringLiteral("emptyTitle"));
    m_emptyTitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_emptyTitle);
    m_emptyDetail = themedLabel(QString(), interFont(12), kc::textMuted(), m_empty, QStringLiteral("emptyDetail"));
    m_emptyDetail->setAlignment(Qt::AlignHCenter);
    m_emptyDetail->setWordWrap(true);
    column->addWidget(m_emptyDetail);
    m_clear = new OrvoSecondaryButton(QStringLiteral("[ CLEAR FILTERS ]"), m_empty);
    m_clear->setObjectName(QStringLiteral("clearFilters"));
    connect(m_clear, &QAbstractButton::clicked, this, [this] { clearShortlistFilters(m_desk); });
    column->addWidget(m_clear, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return m_empty;
}

// Replaces what the slot holds. The old widget is deleted at once, so a caller must neither keep
// using it nor pass the same one again. The new one is taken over by the filter bar; null just
// leaves the slot empty.
void EditorialShortlistPage::setIssueMenu(QWidget *menu)
{
    // A layout item does not own its widget, so each is deleted, the widget first while the item
    // can still name it.
    while (QLayoutItem *item = m_issueSlot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (menu)
        m_issueSlot->addWidget(menu);
}

// Brings the widgets in line with the desk and the view state. Besides their change signals, a
// focus change in the list calls it. The order matters: the model is filled first, because the
// selection, the empty panel, the count and the inspector button depend on its rows.
void EditorialShortlistPage::refresh()
{
    // Setting a widget below can signal back into the desk and so into here; the nested call
    // returns at once.
    if (m_refreshing)
        return;
    m_refreshing = true;
    ListInputs inputs = ListInputs::of(m_desk, m_view);
    // Refilling only on a difference spares the model when, say, just the selection changed.
    // Nothing is stored before the first run, so that one fills it.
    if (!m_listInputs || !(*m_listInputs == inputs)) {
        m_model->setEntries(visibleShortlist(m_desk, m_view));
        m_listInputs = std::make_unique<ListInputs>(std::move(inputs));
        refreshDisciplineChoices();
    }
    const QList<EditorialEntry> &visible = m_model->entries();
    // The table is asked to follow only when the desk's position differs from the one last seen,
    // not on each refresh.
    if (m_desk.shortlistScroll() != m_seenScroll) {
        m_seenScroll = m_desk.shortlistScroll();
        m_retained->positionChanged();
    }
    const std::optional<QUuid> &selected = m_desk.selectedEntry();
    m_table->setSelectedId(selected ? std::optional<QString>(uuidText(*selected)) : std::nullopt);
    // The focus mark needs both a remembered row and the keyboard focus in the list, so it goes
    // when focus moves elsewhere.
    m_table->setFocusedId(m_view.rowFocus && m_table->listView()->hasFocus()
                              ? std::optional<QString>(uuidText(*m_view.rowFocus))
                              : std::nullopt);
    m_table->setScrollTarget(m_view.contributorScroll);
    m_header->setSort(m_view.sortColumn, m_view.ascending);
    m_body->setCurrentWidget(visible.isEmpty() ? m_empty : static_cast<QWidget *>(m_table));
    if (visible.isEmpty()) {
        const ShortlistEmptyState empty = shortlistEmptyState(m_desk);
        m_emptyTitle->setText(empty.title);
        m_emptyDetail->setText(empty.detail);
        m_clear->setVisible(empty.offersClear);
    }
    refreshFilterBar(visible.size());
    // Painting reads each row's facts from the desk directly, so the rows are repainted even when
    // the model was not refilled.
    m_table->listView()->viewport()->update();
    m_refreshing = false;
}

void EditorialShortlistPage::refreshFilterBar(qsizetype count)
{
    const EditorialDeskState::Filters &filters = m_desk.filters();
    // Setting equal text would still move the cursor to the end, in the middle of the operator's
    // typing.
    if (m_search->text() != filters.shortlistQuery)
        m_search->setText(filters.shortlistQuery);
    m_discipline->setValue(disciplineFilterTitle(filters.shortlistDiscipline));
    m_city->setValue(cityFilterTitle(m_desk));
    m_count->setText(shortlistCountText(count));
    // The selected entry is visible exactly when it is among the rows.
    const std::optional<QUuid> &selected = m_desk.selectedEntry();
    // A selection hidden by the filters leaves the button disabled, and so does no selection.
    m_inspectorToggle->setEnabled(selected && m_model->rowOfId(uuidText(*selected)));
}

// Offers "All disciplines" first and then those found on the desk. It runs when the list's inputs
// change, so the choices keep step with the entries.
void EditorialShortlistPage::refreshDisciplineChoices()
{
    QStringList offered{QStringLiteral("All disciplines")};
    offered.append(shortlistDisciplines(m_desk));
    OrvoFilterMenu::Choices choices;
    // The title is for show; the value is what choiceTriggered hands back for the filter.
    for (const QString &value : std::as_const(offered))
        choices.append({disciplineFilterTitle(value), value});
    m_discipline->setChoices(std::move(choices));
}

// Selects the row's entry, opens the inspector for it and gives it the row focus. A row out of
// range is ignored.
void EditorialShortlistPage::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The id is copied first: a change signal from the calls below can refill the model, after
    // which the row number may mean another entry.
    const QUuid id = m_model->entry(row).id;
    m_desk.selectEntry(id);
    EditorialDeskState::Filters filters = m_desk.filters();
    filters.inspectorVisible = true;
    m_desk.setFilters(filters);
    m_view.update(m_view.rowFocus, std::optional<QUuid>(id));
}

// Moves by the given number of rows and keeps within the list.
void EditorialShortlistPage::moveSelection(int step)
{
    // The focused row moves; a list focused without one follows the selection.
    const std::optional<QUuid> current = m_view.rowFocus ? m_view.rowFocus : m_desk.selectedEntry();
    // With neither a focused nor a selected entry there is no row to start from.
    if (!current)
        return;
    const std::optional<int> at = m_model->rowOfId(uuidText(*current));
    // The entry can be hidden by the filters, and then the step is dropped.
    if (!at)
        return;
    // Of five rows, a step of 1 from row 4 gives min(5, 4) = 4 and a step of -1 from row 0 gives
    // max(0, -1) = 0, so the ends hold.
    const int target = std::max(0, std::min(*at + step, m_model->rowCount() - 1));
    selectRow(target);
    // A move can lead to a row out of view, so it also sets the scroll target; a clicked row needs
    // none.
    m_view.update(m_view.contributorScroll, std::optional<QString>(uuidText(m_model->entry(target).id)));
}

// Does nothing when canPick refuses the entry.
void EditorialShortlistPage::togglePickAt(int row)
{
    const EditorialEntry &entry = m_model->entry(row);
    if (!canPick(m_desk, entry))
        return;
    // The page does not wait for the task; its empty callback is bound to the desk, not to the
    // page.
    QCoro::connect(m_desk.togglePick(entry.id), &m_desk, [] {});
}

// Gives the row in viewport coordinates, with the height and width it is painted at in place of
// those the view reports.
QRect EditorialShortlistPage::rowRect(int row) const
{
    QRect rect = m_table->listView()->visualRect(m_model->index(row, 0));
    rect.setHeight(kShortlistRowHeight);
    rect.setWidth(m_table->listView()->viewport()->width());
    return rect;
}

// Asks the same geometry as the painter, so the pressed area sits on the drawn button.
QRect EditorialShortlistPage::pickRect(int row) const
{
    const QRect rect = rowRect(row);
    return ShortlistRowGeometry::of(rect, rect.width()).pickButton().toAlignedRect();
}

// Empty when the point is on no row, or on a row but outside its pick button.
std::optional<int> EditorialShortlistPage::pickRowAt(const QPoint &at) const
{
    const QModelIndex index = m_table->listView()->indexAt(at);
    if (!index.isValid() || !pickRect(index.row()).contains(at))
        return std::nullopt;
    return index.row();
}

// Handles what the painted rows cannot, as they have no widgets of their own. Returning true keeps
// the event from the table, which is how a pick avoids selecting the row; false or the base class
// lets it through.
bool EditorialShortlistPage::eventFilter(QObject *watched, QEvent *event)
{
    // refresh draws or clears the focus mark, and the list still gets the event.
    if (watched == m_table->listView() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        refresh();
        return false;
    }
    // The rows' width changes with the list and its scroll bar, which come
    // and go without always resizing the viewport where a filter sees it.
    if ((watched == m_table->listView() && event->type() == QEvent::Resize)
        || (watched == m_table->listView()->verticalScrollBar()
            && (event->type() == QEvent::Show || event->type() == QEvent::Hide))) {
        // After the scroll area has placed its viewport for the new size.
        QMetaObject::invokeMethod(m_header, &EditorialShortlistHeader::relayout, Qt::QueuedConnection);
        return false;
    }
    // From here on only the viewport's events matter.
    if (watched != m_table->listView()->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // The scroll bar came or went: the titles follow the rows.
        m_header->relayout();
        break;
    case QEvent::MouseButtonPress: {
        // The pick is a button of its own: it neither selects nor focuses.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // Set anew on each left press, so a press whose release did not arrive is not carried over
        // to the next.
        m_pickPressed = pickRowAt(mouse->position().toPoint());
        if (m_pickPressed)
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        // A release whose press was not on a pick belongs to the table.
        if (!m_pickPressed)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Emptied before the toggle, so that nothing the toggle sets off finds the press still
        // pending.
        const std::optional<int> pressed = std::exchange(m_pickPressed, std::nullopt);
        // Pressed and released on row 3, the pick toggles; released on row 4 or beside the button,
        // it does not. The release is kept from the table either way, since it did not see the
        // press.
        if (pickRowAt(mouse->position().toPoint()) == pressed)
            togglePickAt(*pressed);
        return true;
    }
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_table->listView()->indexAt(help->pos());
        std::optional<QString> text;
        if (index.isValid()) {
            const QRect row = rowRect(index.row());
            text = shortlistRowHelp(row, row.width(), m_model->entry(index.row()), help->pos(), m_desk.guardRefusal());
        }
        // Moving to a spot without help takes down a tip that is still up.
        if (text)
            QToolTip::showText(help->globalPos(), *text, m_table->listView()->viewport());
        else
            QToolTip::hideText();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Opens the city filter as a popup just below its button. The view's showCityFilter is true while
// the panel exists.
void EditorialShortlistPage::openCityFilter()
{
    // One panel at a time.
    if (m_cityPopover)
        return;
    auto *popover = new QWidget(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("cityFilterPopover"));
    // Closing deletes the panel together with the filter and view it owns, so each opening starts
    // with new ones.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    setThemedBackground(popover, kc::surface());
    auto *filter = new EditorialCityFilter(m_desk, *m_cityChoices, popover);
    auto *layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new EditorialCityFilterView(filter, popover));
    connect(filter, &EditorialCityFilter::closeRequested, popover, &QWidget::close);
    // Tied to destruction rather than to closeRequested, so a click outside, which closes a popup
    // directly, clears the flag as well.
    connect(popover, &QObject::destroyed, this, [this] { m_view.update(m_view.showCityFilter, false); });
    m_cityPopover = popover;
    m_view.update(m_view.showCityFilter, true);
    // Takes the size of its contents before it is placed and shown.
    popover->adjustSize();
    popover->move(m_city->mapToGlobal(QPoint(0, m_city->height() + 4)));
    popover->show();
}

} // namespace orvo
