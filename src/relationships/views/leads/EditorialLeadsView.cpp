/*
 * Shows the store's leads as one page: a search and filter bar on top, and below it either a
 * status line or the list split with an inspector. Changes in the store and in the navigation both
 * end in sync(), which works out rows, selection, inspector and sheet requests again from the
 * store, the navigation and the desk's hooks. Actions on the page therefore mostly change a flag,
 * the order or the opened lead first, then notify or sync. The editor sheet is apart from this:
 * m_editing feeds it and openEditor() requests it directly. Sheet contents come from callbacks, so
 * what they read must be set before the request.
 */
#include "relationships/views/leads/EditorialLeadsView.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/images/OperatorPortrait.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/split/TovelInspectorSplit.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/leads/LeadInlineStep.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/leads/LeadStepFinish.h"
#include "relationships/views/leads/LeadListModel.h"
#include "relationships/views/leads/NewOpportunityView.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <algorithm>
#include <utility>

#include <QDialog>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

QString EditorialLeadsView::openingText()
{
    return QStringLiteral("Opening relationships…");
}

QString EditorialLeadsView::unavailableText()
{
    return QStringLiteral("Leads are not available with your access.");
}

// Builds everything sync() touches before connecting to it and running it once, so a new member
// that sync() uses has to be created above those last lines.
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
    // The status page goes in first and the split second. sync() switches between them by index, 0
    // and 1, so this order must hold.
    m_stack->addWidget(statusPage);

    m_toolbar = new DeskSearchToolbar(QStringLiteral("Search brands…"), makeFilters(), this);
    m_toolbar->setRoundedField();
    // The kept query is put back before queryEdited is connected, so restoring it does not write
    // to the navigation or notify.
    m_toolbar->setQuery(m_navigation.query);
    connect(m_toolbar, &DeskSearchToolbar::queryEdited, this, [this](const QString &query) {
        m_navigation.query = query;
        m_navigation.notify();
    });
    column->addWidget(m_toolbar);
    column->addWidget(new TovelRelationshipFeedback(state, this));
    column->addLayout(m_stack, 1);

    // Has to run before the split is built below, which takes m_table as its main side.
    makeList(state);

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
            // A hook may be empty, and calling an empty std::function throws, so each list hook is
            // tested first and an empty list stands in.
            desk.owners = m_hooks.owners ? m_hooks.owners() : QList<LeadOwnerChoice>();
            desk.issueFilter = m_navigation.issueId;
            desk.identities = m_hooks.identities;
            desk.searchIdentities = m_hooks.searchIdentities;
            desk.clearIdentitySearch = m_hooks.clearIdentitySearch;
            // Both callbacks lower the creating flag, and sync() passes that on to the sheet. The
            // first also selects the new lead, so the list and inspector move to it.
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
            // The model becomes a child of the view, so the two are destroyed together. Its height
            // limit above never falls under 320: a window 900 high gives 820, one 360 high gives
            // 320 instead of 280.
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
            // Reads m_editing without a test, so it must hold a row whenever this sheet is
            // requested; openEditor() sees to that.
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
            // Calls the hook without a test because sync() never requests this sheet while
            // brandLibrary is empty.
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
            // Ends the page by forgetting the lead; the sync() that follows withdraws the sheet's
            // request.
            const auto close = [this] {
                m_opened.reset();
                sync();
            };
            QWidget *page = m_hooks.relationshipPage(
                *m_opened, size(),
                [this, close](const QUuid &story) {
                    // The Story is stored before close() runs, because the sync() inside close()
                    // is what picks it up and opens it.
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

// Defined here rather than in the header, which only forward-declares the type held by the
// m_owners unique_ptr; destroying that pointer needs the full type.
EditorialLeadsView::~EditorialLeadsView() = default;

// A finished load is not enough: the workspace must be there and its access must allow reading.
// sync() shows unavailableText() when the phase is loaded but this is false.
bool EditorialLeadsView::ready() const
{
    return m_state && m_state->phase() == EditorialLoad::loaded && m_state->data()
           && m_state->data()->access.editorialCanRead;
}

// A new column starts ascending and the same column flips. From another order, "tier" gives tier
// ascending, "tier" again gives descending, and "stage" then starts ascending.
void EditorialLeadsView::sortBy(const QString &column)
{
    if (m_order.sort == column)
        m_order.ascending = !m_order.ascending;
    else
        m_order = {column, true};
    sync();
}

// The hooks are plain functions with no change signal, so the desk has to call this for the page
// to read them again.
void EditorialLeadsView::deskChanged()
{
    sync();
}

void EditorialLeadsView::sync()
{
    if (!m_state)
        return;
    // Done before the ready() test, so the relationship sheet can close, and its Story open, even
    // while the list is not available.
    syncRelationshipSheet();
    if (!ready()) {
        const EditorialLoad phase = m_state->phase();
        // The opening line stands for idle and loading; the branches replace it for the other
        // phases. A failed load prefers the store's own notice to the general text.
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
        // Without rows, rows() does not go on reporting leads from an earlier load.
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
            // Each order gets its own zero timer, so events can be handled between them. The page
            // is the timer's context, so nothing fires after it is destroyed, and the store and
            // its data are tested again because either may have gone by then. The order is copied
            // now, but the kind is read when the timer fires.
            QTimer::singleShot(0, this, [this, ahead] {
                if (m_state && m_state->data())
                    m_source.prepareAhead(*m_state->data(), m_navigation.kind, ahead);
            });
        }
    }
    // The model gets the new rows before the step field is placed further down, since rowOf() must
    // answer for this list and not the last one.
    m_model->setRows(m_rows, m_state->steps(), m_hooks.owners ? m_hooks.owners() : QList<LeadOwnerChoice>());
    m_model->setChipsRefused(m_state->actionRefusal(QStringLiteral("opportunity_edit")).has_value(),
                             m_state->actionRefusal(QStringLiteral("relationship_edit")).has_value());
    m_empty->setVisible(m_rows.isEmpty());
    syncColumns();
    // If the selected lead is not among the rows, the table shows no selection, but
    // m_navigation.selected is left as it is, so the lead can be selected again when it returns to
    // the list.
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
        // The flag is cleared before notify(), so a sync() that this sets off does not enter the
        // branch again.
        m_navigation.library = false;
        m_navigation.notify();
        return;
    }
    m_library->setRequested(m_navigation.library);
}

void EditorialLeadsView::syncRelationshipSheet()
{
    // Read before setRequested(), because a waiting Story is opened just when the request goes
    // from on to off. The library and the creation sheet both take precedence over the
    // relationship page.
    const bool pageWasUp = m_relationship->isRequested();
    m_relationship->setRequested(m_opened && !m_navigation.library && !m_navigation.creating);
    // The page asked for a Story and went: the desk opens it now.
    if (pageWasUp && !m_relationship->isRequested()) {
        // The exchange empties m_storyAfterSheet before openStory runs, so one request opens one
        // Story, even if the hook leads back into sync().
        if (const std::optional<QUuid> story = std::exchange(m_storyAfterSheet, std::nullopt); story && m_hooks.openStory)
            m_hooks.openStory(*story);
    }
}

// Without the page hook m_opened stays empty, so no sheet is requested that would have nothing to
// show.
void EditorialLeadsView::openRelationship(const QUuid &opportunity)
{
    if (!m_hooks.relationshipPage)
        return;
    m_opened = opportunity;
    sync();
}

// Leaves a margin of 36 across and 48 down, up to 1180 by 820. A 1000 by 700 page gives 964 by
// 652; a 1400 by 900 page gives the full 1180 by 820.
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

// Compares the new lead and desk data with what the present inspector was built from and returns
// early if they match. A further context value that can change while the lead stays the same needs
// its own comparison here, or the inspector keeps showing the old one.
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
        // Hidden at once but deleted later, because this can run from one of the inspector's own
        // callbacks, such as close, while its code is still on the stack.
        m_inspector->hide();
        m_inspector->deleteLater();
        m_inspector = nullptr;
    }
    auto *layout = static_cast<QVBoxLayout *>(m_inspectorHost->layout());
    // takeAt() hands over the layout item but not its widget, so both are disposed of here. The
    // old inspector is still in the layout and gets a second deleteLater(), which Qt allows.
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
    // Points into the page, not the inspector, so the choice survives a rebuild for the same lead.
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
    // The lead's id is captured by value, since selected is a local that is gone when the callback
    // runs.
    if (m_hooks.relationshipPage)
        context.full = [this, id = selected->id()] { openRelationship(id); };
    m_inspector = new LeadInspectorView(*m_state, *selected, context, m_inspectorHost);
    layout->addWidget(m_inspector);
}

void EditorialLeadsView::openEditor(const LeadRow &row)
{
    // Set before the request, as the sheet's builder reads the lead from m_editing.
    m_editing = row;
    m_editorSheet->setRequested(true);
}

} // namespace orvo
