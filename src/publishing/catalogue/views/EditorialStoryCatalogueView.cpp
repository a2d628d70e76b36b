/*
 * Shows the story catalogue as a search field and filter menus above a stack of four pages:
 * failed, table, empty and opening. User input is written to the source, and refresh() reads it
 * back into the controls, the model, the page and the row marks. The view does not call refresh()
 * after its own writes, so the host has to do so when the desk changes. m_applying is set while
 * the view changes its own widgets, so that the checkbox and scroll bar do not write those changes
 * back. Keyboard focus, m_rowFocus, belongs to the view and is kept as a story id, which survives
 * a reload.
 */
#include "publishing/catalogue/views/EditorialStoryCatalogueView.h"

#include "design/kit/ActionText.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/InsetHeaderView.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "platform/json/UuidText.h"
#include "publishing/catalogue/EditorialStoryCatalogue.h"
#include "publishing/catalogue/views/EditorialStoryCatalogueModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Used for both the delegate's size hint and the table's fixed sections, so the two agree.
constexpr int kCatalogueRowHeight = 64;
// Cells draw their text this far in from the section edges; titles follow.
constexpr int kCatalogueCellInsetLeading = 16;
constexpr int kCatalogueCellInsetTrailing = 8;
constexpr int kCatalogueMinimumWidth = 640;

// Paints one cell of a story row: the title over the format line in the first
// column, plain text elsewhere; the selected and the focused row marked.
class StoryCatalogueRowDelegate final : public QStyledItemDelegate
{
public:
    // Points at the view's own focus value, so the delegate needs no update call. A change shows
    // at the next paint, which the view has to ask for.
    StoryCatalogueRowDelegate(const std::optional<QUuid> *rowFocus, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_rowFocus(rowFocus)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QUuid id = index.data(EditorialStoryCatalogueModel::StoryIdRole).value<QUuid>();
        // An empty focus equals no id, so no row is marked then.
        const bool focused = *m_rowFocus == id;
        // Selection wins the fill when a row is both selected and focused. The focus line further
        // down still tells such a row apart.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, palette::selectionFill());
        else if (focused)
            painter->fillRect(option.rect, palette::hoverFill());
        // These are the insets the header gets too, which keeps cell text under its column title.
        const QRect area = option.rect.adjusted(kCatalogueCellInsetLeading, 0, -kCatalogueCellInsetTrailing, 0);
        if (index.column() == EditorialStoryCatalogueModel::StoryColumn) {
            const QFont titleFont = interFont(14, FontWeight::Bold);
            const QFont formatFont = monoFont(9);
            const int titleHeight = QFontMetrics(titleFont).height();
            const int formatHeight = QFontMetrics(formatFont).height();
            // Centres title, a 5 pixel gap and format line as one block. In a 64 pixel row at y 0
            // the centre is 31, so with text heights of 17 and 11 the block is 33 high, the title
            // starts at 15 and the format line at 37.
            const int top = area.center().y() - (titleHeight + 5 + formatHeight) / 2;
            painter->setFont(titleFont);
            painter->setPen(palette::textPrimary());
            painter->drawText(QRect(area.left(), top, area.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(titleFont).elidedText(index.data().toString(), Qt::ElideRight, area.width()));
            painter->setFont(formatFont);
            painter->setPen(palette::textSecondary());
            painter->drawText(QRect(area.left(), top + titleHeight + 5, area.width(), formatHeight),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              index.data(EditorialStoryCatalogueModel::FormatRole).toString());
        } else {
            painter->setFont(interFont(12));
            painter->setPen(palette::textPrimary());
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(interFont(12)).elidedText(index.data().toString(), Qt::ElideRight, area.width()));
        }
        // Drawn in the first column only, which puts one line at the left edge of the row and not
        // one in each cell.
        if (focused && index.column() == 0) {
            painter->setPen(palette::focusRing());
            painter->drawLine(option.rect.topLeft(), option.rect.bottomLeft());
        }
        // The table's grid is off, so each cell draws its part of the line between rows.
        painter->setPen(palette::rule());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), kCatalogueRowHeight));
        return size;
    }

private:
    const std::optional<QUuid> *m_rowFocus;
};

// Replaces the menu's choices (title, filter value) only when they differ: a
// choice's own trigger leads here, and its action must outlive that.
void setCatalogueMenuChoices(OrvoFilterMenu *menu, const QList<QPair<QString, QString>> &choices)
{
    const QList<QAction *> actions = menu->menu()->actions();
    // The sizes are compared first, and the loop stops at the first difference, so no index runs
    // past the actions. The value counts as well as the title: two owners of the same name but
    // different ids make different menus.
    bool same = actions.size() == choices.size();
    for (qsizetype i = 0; same && i < choices.size(); ++i) {
        same = actions.at(i)->text() == plainActionText(choices.at(i).first)
               && actions.at(i)->data().toString() == choices.at(i).second;
    }
    if (same)
        return;
    // Clearing a menu deletes the actions it owns, which is why an unchanged list returns before
    // this.
    menu->menu()->clear();
    for (const auto &[title, value] : choices)
        menu->addChoice(title, value);
}

QLabel *catalogueLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Keeps the label from reading its text as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Builds the controls and all four pages first and fills them with one refresh() at the end, which
// touches nearly every member set here. Starting m_lastOpened from the source keeps that first
// refresh from seeing a sheet as just closed.
EditorialStoryCatalogueView::EditorialStoryCatalogueView(EditorialStoryCatalogueSource &source,
                                                         std::function<void()> create, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
    , m_createStory(std::move(create))
    , m_lastOpened(source.openedStory())
{
    // Stock widgets take their colours from the theme.
    setAutoFillBackground(true);
    // Sets the colours for the appearance in force now; the connection below follows later
    // changes.
    setPalette(orvoQPalette(currentAppearance()));
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this,
            [this](Appearance appearance) { setPalette(orvoQPalette(appearance)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search all Stories"));
    m_search->setClearButtonEnabled(true);
    m_search->setFont(interFont(12));
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 16, 16, 16);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    // textEdited reports typing but not setText, so the text refresh() puts in does not come back
    // as a new query and needs no m_applying check.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_source.setStoryQuery(text); });

    m_owner = new OrvoFilterMenu(this);
    m_owner->setAccessibilityTitle(QStringLiteral("Story owner filter"));
    m_issue = new OrvoFilterMenu(this);
    m_issue->setAccessibilityTitle(QStringLiteral("Catalogue Issue filter"));
    m_sort = new OrvoFilterMenu(this);
    m_sort->setAccessibilityTitle(QStringLiteral("Sort Stories"));
    for (OrvoFilterMenu *menu : {m_owner, m_issue, m_sort})
        menu->setActive(true);
    m_archived = new QCheckBox(QStringLiteral("Archived"), this);
    m_archived->setFont(interFont(11));
    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(16, 0, 16, 12);
    filters->setSpacing(12);
    filters->addWidget(m_owner);
    filters->addWidget(m_issue);
    filters->addStretch(1);
    filters->addSpacing(8);
    filters->addWidget(m_sort);
    filters->addWidget(m_archived);
    layout->addLayout(filters);
    // The menu hands over the choice's value, not its title: "All owners" or the owner's id text,
    // the form storyMatchesFilters compares.
    connect(m_owner, &OrvoFilterMenu::choiceTriggered, this,
            [this](const QVariant &value) { m_source.setStoryOwner(value.toString()); });
    connect(m_issue, &OrvoFilterMenu::choiceTriggered, this,
            [this](const QVariant &value) { m_source.setStoryIssue(value.toString()); });
    connect(m_sort, &OrvoFilterMenu::choiceTriggered, this,
            [this](const QVariant &value) { m_source.setStorySort(value.toString()); });
    // toggled also fires when refresh() sets the box, hence the check.
    connect(m_archived, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_applying)
            m_source.setStoryArchived(on);
    });
    // These choices never change, so they are filled once here. Title and value are the same text,
    // and visibleStories compares that text to pick the order.
    setCatalogueMenuChoices(m_sort, {{QString::fromLatin1(story_catalogue::kNewestFirst),
                                      QString::fromLatin1(story_catalogue::kNewestFirst)},
                                     {QString::fromLatin1(story_catalogue::kOldestFirst),
                                      QString::fromLatin1(story_catalogue::kOldestFirst)},
                                     {story_catalogue::titleAToZ(), story_catalogue::titleAToZ()}});

    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    m_failedPage = new QWidget(m_pages);
    auto *failed = new QVBoxLayout(m_failedPage);
    failed->setSpacing(16);
    failed->addStretch(1);
    failed->addWidget(catalogueLabel(QStringLiteral("Stories could not be refreshed. Pending input is preserved."),
                                     interFont(12), m_failedPage));
    auto *retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), m_failedPage);
    failed->addWidget(retry, 0, Qt::AlignHCenter);
    failed->addStretch(1);
    connect(retry, &QAbstractButton::clicked, this, [this] { m_source.reloadStories(); });
    m_pages->addWidget(m_failedPage);

    m_model = new EditorialStoryCatalogueModel(source, this);
    m_tablePage = new QWidget(m_pages);
    auto *tableLayout = new QVBoxLayout(m_tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableView(m_tablePage);
    m_table->setModel(m_model);
    // The table does not take ownership of a delegate, so the parent argument is what gets it
    // deleted.
    m_table->setItemDelegate(new StoryCatalogueRowDelegate(&m_rowFocus, m_table));
    m_table->setMinimumWidth(kCatalogueMinimumWidth);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    // Rows can stop partly above the top edge, yet the scroll anchor records only which row is
    // there. Restoring it lines that row up with the edge.
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kCatalogueRowHeight);
    // Replaces the table's own header, so the header settings below must come after it. The calls
    // for single columns also need the sections to exist, which is why the model is set earlier.
    m_table->setHorizontalHeader(new InsetHeaderView(Qt::Horizontal, kCatalogueCellInsetLeading,
                                                     kCatalogueCellInsetTrailing, m_table));
    m_table->horizontalHeader()->setFont(monoFont(9, FontWeight::Bold));
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setSectionResizeMode(EditorialStoryCatalogueModel::StoryColumn, QHeaderView::Stretch);
    // The three side columns start at 104, 144 and 106 pixels, 354 together. At the minimum table
    // width of 640 that leaves the stretching title column at most 286.
    m_table->horizontalHeader()->resizeSection(EditorialStoryCatalogueModel::IssueColumn, 90 + 14);
    m_table->horizontalHeader()->resizeSection(EditorialStoryCatalogueModel::StageColumn, 130 + 14);
    m_table->horizontalHeader()->resizeSection(EditorialStoryCatalogueModel::OwnerColumn, 90 + 16);
    m_table->setFocusPolicy(Qt::StrongFocus);
    // Lets eventFilter() see the table's keys before the table acts on them.
    m_table->installEventFilter(this);
    tableLayout->addWidget(m_table);
    m_pages->addWidget(m_tablePage);
    connect(m_table, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { openRow(index.row()); });
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { keepScrollAnchor(); });
    // Connected after setModel, so the table has handled the reset itself before the anchor row is
    // scrolled back to the top.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { restoreScrollAnchor(); });

    m_emptyPage = new QWidget(m_pages);
    auto *empty = new QVBoxLayout(m_emptyPage);
    empty->setContentsMargins(0, 0, 0, 24);
    empty->setSpacing(8);
    empty->addStretch(1);
    auto *icon = new QLabel(m_emptyPage);
    icon->setPixmap(symbolIcon(QStringLiteral("doc.text")).pixmap(24, 24));
    icon->setAlignment(Qt::AlignCenter);
    empty->addWidget(icon);
    m_emptyTitle = catalogueLabel(QString(), interFont(14, FontWeight::Bold), m_emptyPage);
    empty->addWidget(m_emptyTitle);
    empty->addWidget(catalogueLabel(QStringLiteral("Start with an idea. An Issue can come later."), interFont(12), m_emptyPage));
    m_create = new OrvoCompactButton(QStringLiteral("[ + STORY ]"), OrvoCompactButton::Kind::secondary, m_emptyPage);
    empty->addWidget(m_create, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    connect(m_create, &QAbstractButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function throws.
        if (m_createStory)
            m_createStory();
    });
    m_pages->addWidget(m_emptyPage);

    QProgressBar *progress = busyBar(m_pages);
    progress->setMaximumWidth(160);
    m_openingPage = busyPage(progress, catalogueLabel(QStringLiteral("Opening Stories…"), interFont(12), m_pages), m_pages);
    m_pages->addWidget(m_openingPage);

    refresh();
}

EditorialStoryCatalogueView::~EditorialStoryCatalogueView() = default;

// Brings every control in line with the source. The order matters: the model must hold the new
// rows before showContent() counts them and before focus and selection look up their rows. Call it
// after each change of the desk.
void EditorialStoryCatalogueView::refresh()
{
    m_applying = true;
    // setText moves the cursor to the end, so an equal text is left alone. Otherwise typing in the
    // middle of a query would lose its place at each refresh.
    if (m_search->text() != m_source.storyQuery())
        m_search->setText(m_source.storyQuery());
    m_archived->setChecked(m_source.storyArchived());
    rebuildMenus();
    // The table may hold a current row of its own (it takes one as it gains
    // the focus); the reset below drops it, so it is put back by its story.
    const QModelIndex current = m_table->currentIndex();
    // Taken as a story id before the reload, since the row number may belong to another story
    // afterwards.
    const std::optional<QUuid> currentStory =
        current.isValid() ? std::optional(current.data(EditorialStoryCatalogueModel::StoryIdRole).value<QUuid>())
                          : std::nullopt;
    m_model->reload();
    showContent();
    applyFocusAndSelection(currentStory);
    m_applying = false;

    // When the story sheet closes, focus returns to the selected row.
    const std::optional<QUuid> opened = m_source.openedStory();
    // Only the step from an opened story to none counts; going from one story straight to another
    // does not. The zero timer waits for the event loop, so focus is restored after this refresh
    // has ended, and not at all if the view is gone by then.
    if (m_lastOpened && !opened)
        QTimer::singleShot(0, this, [this] { restoreFocus(); });
    m_lastOpened = opened;
}

void EditorialStoryCatalogueView::rebuildMenus()
{
    const QString allOwners = QString::fromLatin1(story_catalogue::kAllOwners);
    QList<QPair<QString, QString>> owners{{allOwners, allOwners}};
    QString ownerLabel = allOwners;
    // Menu values use uuidText, the same form as the stored filter, so the chosen owner is found
    // by comparing texts.
    for (const EditorialChoice &choice : storyOwnerChoices(m_source.storyData(), locale())) {
        owners.append({choice.name, uuidText(choice.id)});
        if (uuidText(choice.id) == m_source.storyOwner())
            ownerLabel = choice.name;
    }
    setCatalogueMenuChoices(m_owner, owners);
    m_owner->setValue(ownerLabel);

    QList<QPair<QString, QString>> issues;
    for (const char *fixed : {story_catalogue::kAllIssues, story_catalogue::kNoIssue})
        issues.append({QString::fromLatin1(fixed), QString::fromLatin1(fixed)});
    std::optional<QString> issueLabel;
    if (const std::optional<EditorialWorkspace> &workspace = m_source.workspace()) {
        for (const EditorialIssue &issue : workspace->issues) {
            issues.append({issue.name, uuidText(issue.id)});
            // The first issue with the filter's id gives the label.
            if (!issueLabel && uuidText(issue.id) == m_source.storyIssue())
                issueLabel = issue.name;
        }
    }
    setCatalogueMenuChoices(m_issue, issues);
    // The fixed texts "All issues" and "No issue" are their own labels, so without a matching
    // issue the filter text is shown as it is.
    m_issue->setValue(issueLabel.value_or(m_source.storyIssue()));
    m_sort->setValue(m_source.storySort());
}

void EditorialStoryCatalogueView::showContent()
{
    // The load phase decides before the rows do: after a failed load the retry page shows even if
    // the model still holds rows.
    switch (m_source.storyPhase()) {
    case EditorialLoad::failed:
        m_pages->setCurrentWidget(m_failedPage);
        return;
    case EditorialLoad::loaded:
        break;
    case EditorialLoad::idle:
    case EditorialLoad::loading:
    case EditorialLoad::denied:
        m_pages->setCurrentWidget(m_openingPage);
        return;
    }
    if (m_model->rowCount() > 0) {
        m_pages->setCurrentWidget(m_tablePage);
        return;
    }
    const std::optional<EditorialStoryWorkspace> &data = m_source.storyData();
    // "No Stories yet" needs a workspace without a single story. With twelve stories and a query
    // that fits none of them, or with archived stories only and the box off, the title is "No
    // matching Stories".
    m_emptyTitle->setText(data && data->stories.isEmpty() ? QStringLiteral("No Stories yet")
                                                          : QStringLiteral("No matching Stories"));
    m_create->setEnabled(m_source.canWrite());
    m_pages->setCurrentWidget(m_emptyPage);
}

EditorialStoryCatalogueView::Content EditorialStoryCatalogueView::content() const
{
    // Worked out from the page on show instead of a stored value, so the two cannot disagree.
    // Opening is what remains after the other three.
    if (m_pages->currentWidget() == m_failedPage)
        return Content::Failed;
    if (m_pages->currentWidget() == m_tablePage)
        return Content::Table;
    if (m_pages->currentWidget() == m_emptyPage)
        return Content::Empty;
    return Content::Opening;
}

void EditorialStoryCatalogueView::applyFocusAndSelection(std::optional<QUuid> current)
{
    // The old value is put back at the end because this runs both inside refresh(), where the
    // guard is already set, and on its own from moveFocus() and restoreFocus(). Plainly clearing
    // it would lift the guard while refresh() still needs it.
    const bool applying = m_applying;
    m_applying = true;
    QItemSelectionModel *selection = m_table->selectionModel();
    const std::optional<QUuid> selected = m_source.selectedStory();
    // A selected story that the filters hide has no row. The table then shows no selection, but
    // the source keeps its own, so the mark returns with the story.
    const std::optional<qsizetype> selectedRow = selected ? m_model->rowOf(*selected) : std::nullopt;
    if (selectedRow)
        selection->select(m_model->index(int(*selectedRow), 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection->clearSelection();
    // The focus is likewise kept while its story is hidden and is looked up again each time.
    const std::optional<qsizetype> focusRow = m_rowFocus ? m_model->rowOf(*m_rowFocus) : std::nullopt;
    if (focusRow) {
        // NoUpdate moves the current cell without touching the selection made above.
        selection->setCurrentIndex(m_model->index(int(*focusRow), 0), QItemSelectionModel::NoUpdate);
        m_table->scrollTo(m_model->index(int(*focusRow), 0));
    } else if (const std::optional<qsizetype> row = current ? m_model->rowOf(*current) : std::nullopt) {
        // Back where it was, without scrolling to it: the scroll anchor holds the place.
        const bool autoScroll = m_table->hasAutoScroll();
        // With auto scroll on, the table scrolls to a new current cell by itself. The former
        // setting is put back right after.
        m_table->setAutoScroll(false);
        selection->setCurrentIndex(m_model->index(int(*row), 0), QItemSelectionModel::NoUpdate);
        m_table->setAutoScroll(autoScroll);
    }
    // The model knows nothing of the row focus and reports no change for it, so the whole visible
    // area is painted again to move the mark.
    m_table->viewport()->update();
    m_applying = applying;
}

void EditorialStoryCatalogueView::restoreScrollAnchor()
{
    const std::optional<QString> anchor = m_source.storyScrollAnchor();
    if (!anchor)
        return;
    // An anchor that is no valid id, or whose story is not in the list, leaves the scroll position
    // as the table has it. The stored anchor is not cleared.
    const std::optional<QUuid> id = parseUuidText(*anchor);
    const std::optional<qsizetype> row = id ? m_model->rowOf(*id) : std::nullopt;
    if (!row)
        return;
    const bool applying = m_applying;
    // Scrolling moves the scroll bar, which calls keepScrollAnchor(); the guard stops that from
    // writing the anchor back.
    m_applying = true;
    m_table->scrollTo(m_model->index(int(*row), 0), QAbstractItemView::PositionAtTop);
    m_applying = applying;
}

void EditorialStoryCatalogueView::keepScrollAnchor()
{
    // A model reset during refresh() can move the scroll bar, and recording that would overwrite
    // the place about to be restored.
    if (m_applying)
        return;
    // Takes the row under the top left corner, even if it is partly scrolled away. With 64 pixel
    // rows and an offset of 100 that is row 1, which spans 64 to 127.
    const QModelIndex top = m_table->indexAt(QPoint(0, 0));
    if (!top.isValid())
        return;
    const QString anchor = uuidText(top.data(EditorialStoryCatalogueModel::StoryIdRole).value<QUuid>());
    // Scrolling within one row gives the same id many times, so the source is written only when
    // the top row changes.
    if (m_source.storyScrollAnchor() != anchor)
        m_source.setStoryScrollAnchor(anchor);
}

void EditorialStoryCatalogueView::moveFocus(int step)
{
    // The arrows leave the list alone while a story is open.
    if (m_source.openedStory())
        return;
    const QList<EditorialStory> &visible = m_model->stories();
    // Starts from the focused row and falls back to the selected story. The focus is tried first
    // even if its story is hidden; storyFocusStep then begins at an end of the list.
    const std::optional<QUuid> next = storyFocusStep(visible, m_rowFocus ? m_rowFocus : m_source.selectedStory(), step);
    if (!next)
        return;
    // Set before the source is told, so a refresh set off by the new selection already finds the
    // new focus.
    m_rowFocus = next;
    m_source.setSelectedStory(next);
    applyFocusAndSelection();
}

void EditorialStoryCatalogueView::restoreFocus()
{
    // Focus follows the source's selection, whatever row had it before. With nothing selected it
    // becomes empty and no row is marked.
    m_rowFocus = m_source.selectedStory();
    applyFocusAndSelection();
}

void EditorialStoryCatalogueView::openRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The id is copied, since opening the story may lead to a reload that replaces the list it
    // came from.
    const QUuid id = m_model->stories().at(row).id;
    m_rowFocus = id;
    m_source.openStory(id);
}

bool EditorialStoryCatalogueView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
            // Returning true keeps the key from the table, which would otherwise move its current
            // cell a second time by its own rules.
            moveFocus(-1);
            return true;
        case Qt::Key_Down:
            moveFocus(+1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Opens the focused row only if it is still listed. The key is used up either way, so
            // the table does not act on it.
            if (m_rowFocus) {
                if (const std::optional<qsizetype> row = m_model->rowOf(*m_rowFocus))
                    openRow(int(*row));
            }
            return true;
        // Other keys go on to the base class and from there to the table as usual.
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Handles arrows that reach the view from elsewhere, such as a child that ignored them. Those
// pressed in the table were already taken by eventFilter(), so one press moves one row.
void EditorialStoryCatalogueView::keyPressEvent(QKeyEvent *event)
{
    // Arrows no row consumed.
    if (event->key() == Qt::Key_Up) {
        moveFocus(-1);
        return;
    }
    if (event->key() == Qt::Key_Down) {
        moveFocus(+1);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvo
