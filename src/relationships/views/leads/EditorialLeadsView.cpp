#include "relationships/views/leads/EditorialLeadsView.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/images/OperatorPortrait.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/split/TovelInspectorSplit.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "relationships/LeadSteps.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadStages.h"
#include "relationships/views/leads/LeadControlMenus.h"
#include "relationships/views/leads/LeadInlineStep.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/leads/LeadStepFinish.h"
#include "relationships/views/leads/LeadListModel.h"
#include "relationships/views/leads/NewOpportunityView.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// The list header's sortable columns, by the x of a click: the name, the
// tier (brands only) and the stage.
class LeadsHeaderClicks final : public QObject
{
public:
    LeadsHeaderClicks(QWidget *header, std::function<void(qreal)> click)
        : QObject(header)
        , m_click(std::move(click))
    {
        header->installEventFilter(this);
        header->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        m_click(static_cast<QMouseEvent *>(event)->position().x());
        return true;
    }

private:
    std::function<void(qreal)> m_click;
};

// The row's controls under a press: the stage and tier chips open their
// menus and the step cell opens the step for editing in place, each instead
// of selecting the row.
class LeadsCellClicks final : public QObject
{
public:
    LeadsCellClicks(QListView *list, std::function<bool(int, QPoint)> press)
        : QObject(list)
        , m_list(list)
        , m_press(std::move(press))
    {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = m_list->indexAt(at);
        if (!index.isValid())
            return false;
        return m_press(index.row(), at);
    }

private:
    QListView *m_list;
    std::function<bool(int, QPoint)> m_press;
};

// The rows' width as the list is resized: the columns follow it.
class LeadsWidthFollower final : public QObject
{
public:
    LeadsWidthFollower(QWidget *viewport, std::function<void()> resized)
        : QObject(viewport)
        , m_resized(std::move(resized))
    {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        return false;
    }

private:
    std::function<void()> m_resized;
};

QString leadsSortCaption(const QString &title, const QString &column, const LeadOrder &order)
{
    const QString arrow = order.sort != column ? QStringLiteral("↕") : order.ascending ? QStringLiteral("↑")
                                                                                        : QStringLiteral("↓");
    return title.toUpper() + QLatin1Char(' ') + arrow;
}

} // namespace

QString EditorialLeadsView::openingText()
{
    return QStringLiteral("Opening relationships…");
}

QString EditorialLeadsView::unavailableText()
{
    return QStringLiteral("Leads are not available with your access.");
}

EditorialLeadsView::EditorialLeadsView(TovelRelationshipState &state, TovelLeadsNavigation &navigation,
                                       LeadsDeskHooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_navigation(navigation)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("leadsPage"));
    setThemedBackground(this, kc::ground());
    // The filter bar and the store's feedback stay in every state; below them
    // the list, or the state's line while there is none.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stack = new QStackedLayout;

    // Opening, failed, access lost: one line, a retry where the list is not on its way.
    auto *statusPage = new QWidget(this);
    auto *statusColumn = new QVBoxLayout(statusPage);
    statusColumn->addStretch(1);
    m_status = themedLabel(openingText(), interFont(13), kc::textSecondary(), statusPage, QStringLiteral("leadsStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    statusColumn->addWidget(m_status);
    auto *retry = new OrvoSecondaryButton(QStringLiteral("Try again"), statusPage);
    retry->setObjectName(QStringLiteral("leadsRetry"));
    connect(retry, &QAbstractButton::clicked, this, &EditorialLeadsView::retry);
    m_retry = retry;
    statusColumn->addWidget(retry, 0, Qt::AlignHCenter);
    statusColumn->addStretch(1);
    m_stack->addWidget(statusPage);

    m_toolbar = new DeskSearchToolbar(QStringLiteral("Search brands…"), makeFilters(), this);
    m_toolbar->setRoundedField();
    m_toolbar->setQuery(m_navigation.query);
    connect(m_toolbar, &DeskSearchToolbar::queryEdited, this, [this](const QString &query) {
        m_navigation.query = query;
        m_navigation.notify();
    });
    column->addWidget(m_toolbar);
    column->addWidget(new TovelRelationshipFeedback(state, this));
    column->addLayout(m_stack, 1);

    m_table = new PaintedTable(LeadListModel::kNarrowest, this);
    m_model = new LeadListModel(m_table);
    m_owners = std::make_unique<OperatorPortraitFollower>(m_table->listView()->viewport());
    m_table->setModel(m_model, LeadListModel::kRowHeight,
                      [model = m_model, owners = m_owners.get()](QPainter &painter, const QRectF &rect, int row) {
                          model->paintRow(painter, rect, row, QDateTime::currentDateTimeUtc(), owners->source());
                      });
    m_table->setRowLookup([model = m_model](const QString &id) { return model->rowOf(parseUuidText(id).value_or(QUuid())); });
    connect(m_table, &PaintedTable::rowClicked, this, &EditorialLeadsView::selectRow);
    connect(m_table, &PaintedTable::moveRequested, this, &EditorialLeadsView::moveSelection);
    new LeadsHeaderClicks(m_table->header(), [this](qreal x) {
        const qreal from = x - LeadListModel::kInset;
        if (from < 0)
            return;
        const LeadListModel::Widths w = columnWidths();
        if (from < w.name)
            sortBy(QStringLiteral("name"));
        else if (from < w.name + w.second) {
            if (m_navigation.kind != QLatin1String("talent"))
                sortBy(QStringLiteral("tier"));
        } else if (from < w.name + w.second + w.stage)
            sortBy(QStringLiteral("stage"));
    });
    new LeadsWidthFollower(m_table->listView()->viewport(), [this] {
        syncColumns();
        // The open step follows its cell, hidden while the cell is folded away.
        if (const std::optional<QUuid> editing = m_inline->lead()) {
            if (const std::optional<int> at = m_model->rowOf(*editing)) {
                const QRect cell = stepCell(*at);
                m_inline->setGeometry(cell);
                m_inline->setVisible(cell.width() > 0);
            }
        }
    });
    m_inline = new LeadInlineStep(state, m_navigation, m_table->listView()->viewport());
    new LeadsCellClicks(
        m_table->listView(),
        [this](int row, QPoint at) {
            const QRectF rect = m_table->listView()->visualRect(m_model->index(row));
            if (m_model->stageChip(row, rect).contains(at))
                return openStageMenu(row);
            if (m_model->tierChip(row, rect).contains(at))
                return openTierMenu(row);
            return LeadListModel::cells(rect, m_navigation.kind == QLatin1String("talent")).step.contains(at)
                   && beginInlineStep(row);
        });
    m_empty = themedLabel(QStringLiteral("No matching opportunities"), interFont(13), kc::textSecondary(),
                          m_table->listView()->viewport(), QStringLiteral("leadsEmpty"));
    m_empty->setGeometry(24, 24, 640, 24);
    m_empty->hide();
    connect(&state, &TovelRelationshipState::changed, m_inline, &LeadInlineStep::storeChanged);

    m_inspectorHost = new QWidget(this);
    m_inspectorHost->setObjectName(QStringLiteral("leadsInspectorColumn"));
    setThemedBackground(m_inspectorHost, kc::surface());
    auto *hostLayout = new QVBoxLayout(m_inspectorHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // The desk's record split takes this place once it exists.
    m_split = new TovelInspectorSplit(m_navigation.inspectorVisible, m_table, m_inspectorHost, this);
    m_stack->addWidget(m_split);

    m_creation = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            NewOpportunityDesk desk;
            desk.owners = m_hooks.owners ? m_hooks.owners() : QList<LeadOwnerChoice>();
            desk.issueFilter = m_navigation.issueId;
            desk.identities = m_hooks.identities;
            desk.searchIdentities = m_hooks.searchIdentities;
            desk.clearIdentitySearch = m_hooks.clearIdentitySearch;
            auto *model = new TovelNewOpportunity(
                *m_state, desk, m_navigation.kind,
                [this](QUuid id) {
                    m_navigation.creating = false;
                    m_navigation.selected = id;
                    m_navigation.notify();
                },
                [this] {
                    m_navigation.creating = false;
                    m_navigation.notify();
                });
            model->prepare();
            // The sheet grows with its content up to the window, less a margin.
            model->setMaximumHeight(std::max(320, window()->height() - 80));
            auto *view = new NewOpportunityView(model, &dialog);
            model->setParent(view);
            return view;
        },
        [this] {
            m_navigation.creating = false;
            m_navigation.notify();
        });
    m_editorSheet = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            auto *model = new TovelOpportunityEditor(*m_state, m_editing->o, m_editing->rel, [this] {
                m_editing.reset();
                m_editorSheet->setRequested(false);
            });
            auto *view = new OpportunityEditorView(model, m_hooks.owners ? m_hooks.owners() : QList<LeadOwnerChoice>(),
                                                   &dialog);
            model->setParent(view);
            return view;
        },
        [this] { m_editing.reset(); });

    m_library = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            return m_hooks.brandLibrary(dialog, [this] {
                m_navigation.library = false;
                m_navigation.notify();
            });
        },
        [this] {
            m_navigation.library = false;
            m_navigation.notify();
        });

    m_relationship = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            if (!m_opened || !m_hooks.relationshipPage)
                return nullptr;
            const auto close = [this] {
                m_opened.reset();
                sync();
            };
            QWidget *page = m_hooks.relationshipPage(
                *m_opened, size(),
                [this, close](const QUuid &story) {
                    m_storyAfterSheet = story;
                    close();
                },
                close, dialog);
            if (page)
                page->setFixedSize(relationshipSize(size()));
            return page;
        },
        [this] {
            m_opened.reset();
            m_navigation.library = false;
            m_navigation.creating = false;
            m_navigation.notify();
        });

    // The inspector's next step follows the completion itself; the page only keeps it across rebuilds.
    m_finish = new LeadStepFinish(this);
    connect(&state, &TovelRelationshipState::changed, this, &EditorialLeadsView::sync);
    connect(&m_navigation, &TovelLeadsNavigation::changed, this, &EditorialLeadsView::sync);
    sync();
}

EditorialLeadsView::~EditorialLeadsView() = default;

QWidget *EditorialLeadsView::makeFilters()
{
    auto *filters = new QWidget(this);
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_kind = new OrvoSegmentedControl(filters);
    m_kind->setObjectName(QStringLiteral("leadsKind"));
    m_kind->setItems({{QStringLiteral("brand"), QStringLiteral("Brands"), {}},
                      {QStringLiteral("talent"), QStringLiteral("Talent"), {}}});
    connect(m_kind, &OrvoSegmentedControl::selectionChanged, this,
            [this](const QVariant &kind) { chooseKind(kind.toString()); });
    row->addWidget(m_kind);
    m_issue = new OrvoFilterMenu(filters);
    m_issue->setObjectName(QStringLiteral("leadsIssue"));
    m_issue->setAccessibilityTitle(QStringLiteral("Issue"));
    connect(m_issue, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &id) {
        m_navigation.issueId = id.isNull() ? std::nullopt : std::optional<QUuid>(id.toUuid());
        m_navigation.notify();
    });
    row->addWidget(m_issue);
    m_tier = new OrvoFilterMenu(filters);
    m_tier->setObjectName(QStringLiteral("leadsTier"));
    m_tier->setAccessibilityTitle(QStringLiteral("Tier"));
    m_tier->addChoice(QStringLiteral("All Tiers"), QString());
    for (const QString &tier : lead_stages::tiers())
        m_tier->addChoice(tier, tier);
    connect(m_tier, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &tier) {
        m_navigation.tier = tier.toString();
        m_navigation.notify();
    });
    row->addWidget(m_tier);
    m_stage = new OrvoFilterMenu(filters);
    m_stage->setObjectName(QStringLiteral("leadsStage"));
    m_stage->setAccessibilityTitle(QStringLiteral("Stage"));
    connect(m_stage, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &stage) {
        m_navigation.stage = stage.toString();
        m_navigation.notify();
    });
    row->addWidget(m_stage);
    m_archived = new DeskFilterChip(QStringLiteral("Archived"), m_navigation.archived, filters);
    connect(m_archived, &QAbstractButton::clicked, this, [this] {
        m_navigation.archived = !m_navigation.archived;
        m_navigation.notify();
    });
    row->addWidget(m_archived);
    m_inspectorToggle = new DeskFilterChip(QStringLiteral("Inspector"), m_navigation.inspectorVisible, filters);
    m_inspectorToggle->setToolTip(QStringLiteral("Show or hide the inspector"));
    m_inspectorToggle->setAccessibleName(QStringLiteral("Toggle opportunity inspector"));
    connect(m_inspectorToggle, &QAbstractButton::clicked, this, &EditorialLeadsView::toggleInspector);
    row->addWidget(m_inspectorToggle);
    return filters;
}

bool EditorialLeadsView::ready() const
{
    return m_state && m_state->phase() == EditorialLoad::loaded && m_state->data()
           && m_state->data()->access.editorialCanRead;
}

void EditorialLeadsView::sortBy(const QString &column)
{
    if (m_order.sort == column)
        m_order.ascending = !m_order.ascending;
    else
        m_order = {column, true};
    sync();
}

void EditorialLeadsView::deskChanged()
{
    sync();
}

void EditorialLeadsView::sync()
{
    if (!m_state)
        return;
    syncRelationshipSheet();
    if (!ready()) {
        const EditorialLoad phase = m_state->phase();
        QString text = openingText();
        if (phase == EditorialLoad::failed)
            text = m_state->notice().value_or(TovelRelationshipState::refreshFailedText());
        else if (phase == EditorialLoad::denied)
            text = TovelRelationshipState::accessChangedReadText();
        else if (phase == EditorialLoad::loaded)
            text = unavailableText();
        m_status->setText(text);
        m_retry->setVisible(phase != EditorialLoad::idle && phase != EditorialLoad::loading);
        m_stack->setCurrentIndex(0);
        m_rows.clear();
        syncFilters();
        return;
    }
    m_stack->setCurrentIndex(1);
    const QHash<QUuid, QUuid> stories = m_hooks.storyIssues ? m_hooks.storyIssues() : QHash<QUuid, QUuid>();
    m_rows = m_source.rows(m_state->data(), stories, LeadFilter::of(m_navigation), m_order);
    // The leads looked up and each column's order ranked while the page is
    // idle, one at a time, so the next change of order or filter only walks them.
    if (m_source.unprepared()) {
        for (const LeadOrder &ahead : {m_order, LeadOrder{QStringLiteral("tier"), true},
                                       LeadOrder{QStringLiteral("stage"), true}, LeadOrder{}}) {
            QTimer::singleShot(0, this, [this, ahead] {
                if (m_state && m_state->data())
                    m_source.prepareAhead(*m_state->data(), m_navigation.kind, ahead);
            });
        }
    }
    m_model->setRows(m_rows, m_state->steps(), m_hooks.owners ? m_hooks.owners() : QList<LeadOwnerChoice>());
    m_empty->setVisible(m_rows.isEmpty());
    syncColumns();
    const std::optional<LeadRow> selected = selectedLeadRow(m_rows, m_navigation.selected);
    m_table->setSelectedId(selected ? std::optional<QString>(uuidText(selected->id())) : std::nullopt);
    if (selected)
        m_table->setScrollTarget(uuidText(selected->id()));
    m_split->setShowsInspector(m_navigation.inspectorVisible);
    // The open step field follows its lead; a lead no longer listed closes it (its draft stays).
    if (const std::optional<QUuid> editing = m_inline->lead()) {
        if (const std::optional<int> at = m_model->rowOf(*editing))
            m_inline->setGeometry(stepCell(*at));
        else
            m_inline->cancel();
    }
    syncFilters();
    syncInspector();
    m_creation->setRequested(m_navigation.creating);
    // Without a library to show, the request is dropped rather than left standing.
    if (m_navigation.library && !m_hooks.brandLibrary) {
        m_navigation.library = false;
        m_navigation.notify();
        return;
    }
    m_library->setRequested(m_navigation.library);
}

void EditorialLeadsView::syncRelationshipSheet()
{
    const bool pageWasUp = m_relationship->isRequested();
    m_relationship->setRequested(m_opened && !m_navigation.library && !m_navigation.creating);
    // The page asked for a Story and went: the desk opens it now.
    if (pageWasUp && !m_relationship->isRequested()) {
        if (const std::optional<QUuid> story = std::exchange(m_storyAfterSheet, std::nullopt); story && m_hooks.openStory)
            m_hooks.openStory(*story);
    }
}

void EditorialLeadsView::openRelationship(const QUuid &opportunity)
{
    if (!m_hooks.relationshipPage)
        return;
    m_opened = opportunity;
    sync();
}

QSize EditorialLeadsView::relationshipSize(QSize viewport)
{
    return {std::min(viewport.width() - 36, 1180), std::min(viewport.height() - 48, 820)};
}

void EditorialLeadsView::retry()
{
    // A read after a receipt already on its way is the load: no second one.
    if (m_state && !m_state->hasReceiptRead())
        m_state->refresh();
}

void EditorialLeadsView::syncFilters()
{
    // Without a workspace the menus offer what needs none (no Issues, the short stage set).
    const TovelRelationshipWorkspace *w = m_state->data() ? &*m_state->data() : nullptr;
    const bool talent = m_navigation.kind == QLatin1String("talent");
    {
        // Showing the kind is no choice of it: that would clear the selection.
        const QSignalBlocker quiet(m_kind);
        m_kind->setSelection(m_navigation.kind);
    }
    m_toolbar->setQuery(m_navigation.query);
    m_toolbar->field()->setPlaceholderText(talent ? QStringLiteral("Search talent…") : QStringLiteral("Search brands…"));
    // Every Issue of the workspace, archived ones too: a lead may sit in one.
    OrvoFilterMenu::Choices issues{{QStringLiteral("All Issues"), QVariant()}};
    QString issueName = QStringLiteral("All Issues");
    for (const EditorialIssue &issue : w ? w->issues : QList<EditorialIssue>()) {
        issues.append({issue.name, issue.id});
        if (m_navigation.issueId == issue.id)
            issueName = issue.name;
    }
    m_issue->setChoices(std::move(issues));
    m_issue->setValue(issueName);
    m_issue->setActive(m_navigation.issueId.has_value());
    m_tier->setVisible(!talent);
    m_tier->setValue(m_navigation.tier.isEmpty() ? QStringLiteral("All Tiers") : m_navigation.tier);
    m_tier->setActive(!m_navigation.tier.isEmpty());
    OrvoFilterMenu::Choices stages{{QStringLiteral("All Stages"), QString()}};
    for (const QString &key : stageOptions(w, m_navigation.kind))
        stages.append({lead_stages::label(key, talent), key});
    m_stage->setChoices(std::move(stages));
    m_stage->setValue(m_navigation.stage.isEmpty() ? QStringLiteral("All Stages")
                                                   : lead_stages::label(m_navigation.stage, talent));
    m_stage->setActive(!m_navigation.stage.isEmpty());
    m_archived->setSelected(m_navigation.archived);
    m_inspectorToggle->setSelected(m_navigation.inspectorVisible);
    m_inspectorToggle->setEnabled(!m_rows.isEmpty());
}

QStringList EditorialLeadsView::stageOptions(const TovelRelationshipWorkspace *workspace, const QString &kind)
{
    const bool talent = kind == QLatin1String("talent");
    QStringList options = lead_stages::menuChoices(workspace ? workspace->leadControlsVersion : std::nullopt, talent);
    if (!workspace)
        return options;
    // Then the stages the kind's leads use beyond those (archived leads too), in plain order.
    QSet<QUuid> ofKind;
    for (const TovelContinuingRelationship &relationship : workspace->relationships)
        if (relationship.kind == kind)
            ofKind.insert(relationship.id);
    QSet<QString> used;
    for (const TovelOpportunity &o : workspace->opportunities)
        if (ofKind.contains(o.relationshipId) && !options.contains(o.stage))
            used.insert(o.stage);
    QStringList extra(used.cbegin(), used.cend());
    std::sort(extra.begin(), extra.end());
    return options + extra;
}

void EditorialLeadsView::chooseKind(const QString &kind)
{
    // The same kind again clears too: another list starts from its whole self.
    m_navigation.kind = kind;
    m_navigation.selected.reset();
    m_navigation.stage.clear();
    m_navigation.tier.clear();
    m_order.sort = QStringLiteral("name");
    m_navigation.notify();
}

void EditorialLeadsView::toggleInspector()
{
    if (selectedLeadRow(m_rows, m_navigation.selected)) {
        m_navigation.inspectorVisible = !m_navigation.inspectorVisible;
    } else if (!m_rows.isEmpty()) {
        m_navigation.selected = m_rows.first().id();
        m_navigation.inspectorVisible = true;
    } else {
        return;
    }
    m_navigation.notify();
}

void EditorialLeadsView::syncInspector()
{
    const std::optional<LeadRow> selected = selectedLeadRow(m_rows, m_navigation.selected);
    LeadInspectorView::Context context;
    context.owners = m_hooks.owners ? m_hooks.owners() : QList<LeadOwnerChoice>();
    context.storyIssues = m_hooks.storyIssues ? m_hooks.storyIssues() : QHash<QUuid, QUuid>();
    context.stories = m_hooks.stories ? m_hooks.stories() : QList<LeadStoryChoice>();
    context.storyPhase = m_hooks.storyPhase ? m_hooks.storyPhase() : EditorialLoad::idle;
    // Built again only when the lead or what the desk tells of it changed, so a focused field stays.
    if (m_inspector && selected && m_inspector->row().o == selected->o && m_inspector->row().rel == selected->rel
        && m_inspector->row().name == selected->name && m_inspector->context().owners == context.owners
        && m_inspector->context().storyIssues == context.storyIssues && m_inspector->context().stories == context.stories
        && m_inspector->context().storyPhase == context.storyPhase)
        return;
    if (m_inspector) {
        m_inspector->hide();
        m_inspector->deleteLater();
        m_inspector = nullptr;
    }
    auto *layout = static_cast<QVBoxLayout *>(m_inspectorHost->layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (item->widget() && item->widget() != m_inspector)
            item->widget()->deleteLater();
        delete item;
    }
    if (!selected) {
        QLabel *empty = themedLabel(QStringLiteral("Choose a lead to see its details."), interFont(12), kc::textMuted(),
                                    m_inspectorHost, QStringLiteral("leadsNoSelection"));
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty);
        return;
    }
    context.drafts = &m_navigation.drafts;
    context.finish = m_finish;
    // The chosen contact belongs to one lead: another lead starts on its primary contact.
    if (m_contactChoice.first != selected->id())
        m_contactChoice = {selected->id(), std::nullopt};
    context.contactChoice = &m_contactChoice.second;
    context.close = [this] {
        m_navigation.inspectorVisible = false;
        m_navigation.notify();
    };
    context.edit = [this](const LeadRow &row) { openEditor(row); };
    context.openStory = m_hooks.openStory;
    context.storyAction = m_hooks.storyAction;
    context.recordUpdate = m_hooks.recordUpdate;
    context.discussion = m_hooks.discussion;
    if (m_hooks.relationshipPage)
        context.full = [this, id = selected->id()] { openRelationship(id); };
    m_inspector = new LeadInspectorView(*m_state, *selected, context, m_inspectorHost);
    layout->addWidget(m_inspector);
}

void EditorialLeadsView::openEditor(const LeadRow &row)
{
    m_editing = row;
    m_editorSheet->setRequested(true);
}

QRect EditorialLeadsView::stepCell(int row) const
{
    // As wide as the viewport: during a resize the list lays its rows out later.
    QRect rowRect = m_table->listView()->visualRect(m_model->index(row));
    rowRect.setLeft(0);
    rowRect.setWidth(m_table->listView()->viewport()->width());
    return LeadListModel::cells(rowRect, m_navigation.kind == QLatin1String("talent"))
        .step.adjusted(0, 15, 0, -15)
        .toRect();
}

LeadListModel::Widths EditorialLeadsView::columnWidths() const
{
    return LeadListModel::widths(m_table->listView()->viewport()->width(), m_navigation.kind == QLatin1String("talent"));
}

void EditorialLeadsView::syncColumns()
{
    const bool talent = m_navigation.kind == QLatin1String("talent");
    const LeadListModel::Widths w = columnWidths();
    // A folded column leaves the header with the rest.
    QList<PaintedTableColumn> columns{
        {leadsSortCaption(talent ? QStringLiteral("Talent / Target") : QStringLiteral("Brand / Focus"),
                          QStringLiteral("name"), m_order),
         int(std::lround(w.name))}};
    if (w.second > 0)
        columns.append({talent ? QStringLiteral("BRAND TIE-IN")
                               : leadsSortCaption(QStringLiteral("Tier"), QStringLiteral("tier"), m_order),
                        int(std::lround(w.second))});
    columns.append({leadsSortCaption(QStringLiteral("Stage"), QStringLiteral("stage"), m_order), int(w.stage)});
    if (w.step > 0)
        columns.append({QStringLiteral("NEXT STEP / LATEST NOTE"), -1});
    columns.append({QStringLiteral("OWNER"), int(w.owner), Qt::AlignHCenter});
    if (columns.size() != m_table->columns().size()
        || !std::equal(columns.cbegin(), columns.cend(), m_table->columns().cbegin(),
                       [](const PaintedTableColumn &a, const PaintedTableColumn &b) {
                           return a.caption == b.caption && a.width == b.width && a.alignment == b.alignment;
                       }))
        m_table->setColumns(columns);
}

bool EditorialLeadsView::openStageMenu(int row)
{
    if (!m_state || row < 0 || row >= m_rows.size() || !LeadStageMenu::enabled(*m_state, m_rows.at(row).o))
        return false;
    const LeadRow &lead = m_rows.at(row);
    auto *menu = new LeadStageMenu(*m_state, lead.o, lead.rel.kind == QLatin1String("talent"), this);
    popRowMenu(menu, m_model->stageChip(row, m_table->listView()->visualRect(m_model->index(row))));
    return true;
}

bool EditorialLeadsView::openTierMenu(int row)
{
    if (!m_state || row < 0 || row >= m_rows.size() || m_rows.at(row).rel.kind != QLatin1String("brand")
        || !LeadTierMenu::enabled(*m_state, m_rows.at(row).rel, m_rows.at(row).o.archived))
        return false;
    auto *menu = new LeadTierMenu(*m_state, m_rows.at(row).rel, this);
    popRowMenu(menu, m_model->tierChip(row, m_table->listView()->visualRect(m_model->index(row))));
    return true;
}

void EditorialLeadsView::popRowMenu(QMenu *menu, const QRectF &chip)
{
    // One row menu at a time; each goes when closed.
    if (m_rowMenu)
        m_rowMenu->close();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_rowMenu = menu;
    menu->popup(m_table->listView()->viewport()->mapToGlobal(chip.bottomLeft().toPoint() + QPoint(0, 2)));
}

bool EditorialLeadsView::beginInlineStep(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    m_table->listView()->doItemsLayout();
    const LeadRow &lead = m_rows.at(row);
    return m_inline->begin(lead.o, m_state->steps().value(lead.id()).listText, stepCell(row));
}

void EditorialLeadsView::selectRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_navigation.selected = m_rows.at(row).id();
    m_navigation.notify();
}

void EditorialLeadsView::moveSelection(int step)
{
    if (m_rows.isEmpty())
        return;
    const std::optional<int> at = m_navigation.selected ? m_model->rowOf(*m_navigation.selected) : std::nullopt;
    const int next = at ? std::clamp(*at + step, 0, int(m_rows.size()) - 1) : (step > 0 ? 0 : int(m_rows.size()) - 1);
    selectRow(next);
}

} // namespace orvo
