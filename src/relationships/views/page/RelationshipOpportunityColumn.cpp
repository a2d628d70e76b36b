/*
 * Lays out one opportunity of a relationship as a column that is emptied and filled again on each
 * sync(). Pieces without state worth keeping are recorded in m_transient and retired at the next
 * pass. The heading, plate, editor, contacts section and discussion thread are held in members and
 * put back into the layout while their key still matches: a PlateShown value for the first two, an
 * id for the others. Clicks go to the page state, and the column changes only when sync() reads
 * that state again.
 */
#include "relationships/views/page/RelationshipOpportunityColumn.h"

#include "design/kit/ActionText.h"
#include "design/kit/ElidedToolButton.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/TovelOpportunityEditor.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/leads/LeadNextStepControl.h"
#include "relationships/views/leads/LeadOwnerViews.h"
#include "relationships/views/leads/LeadStepFinish.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "relationships/page/RelationshipPageRules.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/page/RelationshipContactsSection.h"
#include "relationships/views/page/RelationshipLinkedStoriesSection.h"
#include "relationships/views/page/RelationshipPageChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

LeadNextStepControl *RelationshipOpportunityColumn::nextStep() const
{
    return m_nextStep.data();
}

RelationshipOpportunityColumn::RelationshipOpportunityColumn(RelationshipPageState &page, DiscussionMaker makeDiscussion,
                                                             QWidget *parent)
    : QWidget(parent)
    , m_page(&page)
    , m_makeDiscussion(std::move(makeDiscussion))
{
    setObjectName(QStringLiteral("opportunityColumn"));
    // Created before sync() runs, since sync() hands it to each next step control it builds.
    m_finish = new LeadStepFinish(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(32, 28, 32, 28);
    m_column->setSpacing(0);

    // The block keeps its place and its name, which a conversation link
    // scrolls to; the lead's thread fills it where discussions are offered.
    m_discussion = new QWidget(this);
    m_discussion->setObjectName(QStringLiteral("lead-discussion"));
    auto *discussion = new QVBoxLayout(m_discussion);
    discussion->setContentsMargins(0, 0, 0, 0);
    discussion->setSpacing(6);
    // The thread heads itself ("Discussion"); the caption names the block only
    // while no thread stands in it.
    m_discussionCaption = relationshipPageCaption(QStringLiteral("Discussion"), m_discussion);
    discussion->addWidget(m_discussionCaption);
    m_threadPlaceholder = relationshipPageText(QStringLiteral("Discussions are not available on this desk yet."), 12,
                                               m_discussion, kc::textSecondary(), QStringLiteral("leadDiscussionText"));
    discussion->addWidget(m_threadPlaceholder);
    // Comes last because sync() uses m_column and m_discussion without checking them.
    sync();
}

RelationshipOpportunityColumn::~RelationshipOpportunityColumn() = default;

// Goes by m_titleMenu and not m_menu alone: a retired plate is deleted later, so m_menu can still
// point to its menu for a moment, while retirePlate() has already cleared m_titleMenu.
QMenu *RelationshipOpportunityColumn::titleMenu() const
{
    return m_titleMenu ? m_menu.data() : nullptr;
}

// Empties the layout without destroying what is to be kept. Deleting a layout item leaves its
// widget alive, so the plate, contacts and discussion remain children of the column, ready to be
// added again; only the widgets listed in m_transient are retired.
void RelationshipOpportunityColumn::clearTransient()
{
    while (QLayoutItem *item = m_column->takeAt(0))
        delete item;
    for (const QPointer<QWidget> &widget : m_transient)
        if (widget) {
            retireRelationshipPageWidget(widget);
        }
    m_transient.clear();
    // The archive button sits in a transient row, so this plain pointer must not outlive it.
    m_archive = nullptr;
}

// Drops the heading and plate together, with each pointer into them. The title button and edit
// button are children of the plate held as plain pointers, so they are cleared here or they would
// dangle once the plate is deleted. Resetting m_plateShown makes the next sync() build afresh.
void RelationshipOpportunityColumn::retirePlate()
{
    retireRelationshipPageWidget(m_heading);
    retireRelationshipPageWidget(m_plate);
    m_heading = nullptr;
    m_plate = nullptr;
    m_titleMenu = nullptr;
    m_edit = nullptr;
    m_plateShown.reset();
}

// Takes everything out of the layout, decides which held pieces still fit the page, then adds the
// blocks from top to bottom. The order of the addWidget calls is the order on screen, so a kept
// widget must be added again in its own place on each pass.
void RelationshipOpportunityColumn::sync()
{
    clearTransient();
    if (!m_page)
        return;
    RelationshipPageState &page = *m_page;
    const std::optional<TovelOpportunity> opportunity = page.opportunity();
    const std::optional<TovelContinuingRelationship> relationship = page.relationship();
    // The open editor keeps its plate, so its focus and what it holds stay put.
    const bool keepEditor = opportunity && page.editingOpportunity() && m_editor && m_editorFor == opportunity->id;
    // The editor goes when editing ends or when another opportunity, or none, is current. Its
    // pointers are cleared by hand because retiring defers the deletion, and until then a QPointer
    // would still report the old widget.
    if (!keepEditor) {
        retireRelationshipPageWidget(m_editorPlate);
        m_editorPlate = nullptr;
        m_editor = nullptr;
        m_editorFor.reset();
    }
    if (!opportunity || !relationship) {
        retirePlate();
        m_discussion->hide();
        return;
    }
    // Registers a widget for removal at the next sync() as well as placing it; a widget added
    // without this has to be managed by a member of its own. Null is skipped, so the result of a
    // block builder can be passed straight in.
    const auto add = [this](QWidget *widget) {
        if (!widget)
            return;
        m_transient.append(widget);
        m_column->addWidget(widget);
        widget->show();
    };

    // The heading and the plate stay while they show the same: an open
    // title menu stays open through a change elsewhere on the page.
    std::optional<PlateShown> plateShown;
    // While editing, plateShown stays empty, which retires the ordinary plate below and rebuilds
    // the heading on each pass. The editor's plate is held separately and is not touched by that.
    if (!page.editingOpportunity()) {
        PlateShown shown;
        shown.heading = opportunityColumnHeading(*opportunity);
        shown.title = opportunity->title;
        shown.caption = opportunityCaptionLine(*opportunity, *relationship, page.opportunityIssueNames(*opportunity));
        shown.summary = opportunity->summary;
        shown.ownerId = opportunity->ownerId;
        shown.ownerName = page.deskOwnerName(opportunity->ownerId);
        shown.showsMenu = page.showsOpportunityMenu();
        if (shown.showsMenu) {
            const RelationshipOpportunityMenu items = page.opportunityMenu();
            shown.activeItems = items.active;
            shown.pastItems = items.past;
        }
        plateShown = std::move(shown);
    }
    // A title changed from "A" to "B" makes the two values differ and the plate is rebuilt; a
    // change only in whether a control is enabled does not, as that is not part of PlateShown. A
    // field newly shown on the plate must be added to PlateShown too, or its changes would not
    // appear.
    if (!plateShown || plateShown != m_plateShown)
        retirePlate();
    if (!m_heading) {
        // Already upper-cased by the rule; the caption's look is the page's.
        QLabel *heading =
            relationshipPageCaption(opportunityColumnHeading(*opportunity), this, QStringLiteral("opportunityHeading"));
        heading->setContentsMargins(0, 0, 0, 10);
        m_heading = heading;
    }
    m_column->addWidget(m_heading);
    m_heading->show();
    if (keepEditor) {
        m_column->addWidget(m_editorPlate);
    } else if (page.editingOpportunity()) {
        m_editorPlate = buildPlate(*opportunity, *relationship);
        m_column->addWidget(m_editorPlate);
    } else {
        if (!m_plate) {
            m_plate = buildPlate(*opportunity, *relationship);
            // Stored only when a plate is built, so it describes the plate that stands, not merely
            // the last pass.
            m_plateShown = plateShown;
        }
        m_column->addWidget(m_plate);
        m_plate->show();
        // A write running or a draft open turns these off and on in place.
        if (m_titleMenu)
            m_titleMenu->setEnabled(page.opportunityMenuEnabled());
        if (m_edit) {
            m_edit->setEnabled(page.canEditOpportunity());
            m_edit->setToolTip(page.state().actionRefusal(QStringLiteral("opportunity_edit")).value_or(QString()));
        }
    }

    std::optional<QString> actionOwner = page.deskOwnerName(opportunity->actionOwnerId);
    // The store's copy: a quiet edit shows at once.
    const TovelOpportunity step =
        page.state().steps().value(opportunity->id, TovelLeadStep{*opportunity, std::nullopt, {}}).opportunity;
    m_nextStep = new LeadNextStepControl(page.state(), step, true, actionOwner, m_finish, this);
    add(m_nextStep);
    // A lead with no step to show: the control takes no room.
    if (m_nextStep->shown() == LeadNextStepControl::Shown::nothing)
        m_nextStep->hide();
    add(relationshipPageDivider(this, 16));

    // Keyed by relationship and not by opportunity: moving between two opportunities of the same
    // relationship keeps the section and only syncs it with the new one.
    if (!m_contacts || m_contactsFor != relationship->id) {
        retireRelationshipPageWidget(m_contacts);
        m_contacts = new RelationshipContactsSection(page, page.state().client(), this);
        m_contactsFor = relationship->id;
    }
    m_contacts->sync(*opportunity, *relationship);
    m_column->addWidget(m_contacts);
    m_contacts->show();
    add(relationshipPageDivider(this, 16));

    auto *stories = new QWidget(this);
    stories->setObjectName(QStringLiteral("linkedStories"));
    auto *storyColumn = new QVBoxLayout(stories);
    storyColumn->setContentsMargins(0, 0, 0, 0);
    storyColumn->setSpacing(0);
    addRelationshipLinkedStories(page, *opportunity, storyColumn, stories);
    add(stories);
    add(relationshipTalentBlock(page, *relationship, this));
    add(relationshipPageDivider(this, 22));
    m_column->addWidget(m_discussion);
    // One thread per lead shown; it stays through changes elsewhere on the page.
    if (m_makeDiscussion && m_threadFor != opportunity->id) {
        // The old thread is deleted at once, so the block never holds two. The id is recorded
        // before the maker runs and whatever it returns: after a null result the placeholder and
        // caption show, and the maker is not called again until a different lead is current.
        delete m_thread;
        m_threadFor = opportunity->id;
        m_thread = m_makeDiscussion(opportunity->id, m_discussion);
        if (m_thread)
            m_discussion->layout()->addWidget(m_thread);
        if (m_threadPlaceholder)
            m_threadPlaceholder->setVisible(!m_thread);
        if (m_discussionCaption)
            m_discussionCaption->setVisible(!m_thread);
    }
    m_discussion->show();

    auto *archiveRow = new QWidget(this);
    auto *archiveLayout = new QHBoxLayout(archiveRow);
    archiveLayout->setContentsMargins(0, 16, 0, 0);
    archiveLayout->addStretch(1);
    const bool archived = opportunity->archived;
    m_archive = new RelationshipPageIconButton(
        archived ? QStringLiteral("arrow.uturn.backward") : QStringLiteral("archivebox"), 28,
        archived ? QStringLiteral("Restore opportunity") : QStringLiteral("Archive opportunity"), true, archiveRow);
    m_archive->setObjectName(QStringLiteral("opportunityArchive"));
    m_archive->setEnabled(page.archiveButtonEnabled());
    if (const std::optional<QString> refused = page.state().actionRefusal(QStringLiteral("opportunity_edit")))
        m_archive->setToolTip(*refused);
    // The handler keeps its own copy of the opportunity, so the request concerns the one this
    // button was built for.
    connect(m_archive, &QAbstractButton::clicked, this, [this, target = *opportunity] {
        if (m_page)
            m_page->requestArchive(target);
    });
    archiveLayout->addWidget(m_archive);
    add(archiveRow);
    // Takes up the spare height so the blocks stay at the top. It is a layout item like the others
    // and goes in the next clearTransient().
    m_column->addStretch(1);
}

// Returns either of two plates: with the editor alone while the page is editing, or with title,
// caption, summary, owner and edit button. The first leaves m_edit and m_titleMenu untouched, so
// they stay null after retirePlate(). The page must exist, which sync() has checked.
QWidget *RelationshipOpportunityColumn::buildPlate(const TovelOpportunity &opportunity,
                                                   const TovelContinuingRelationship &relationship)
{
    RelationshipPageState &page = *m_page;
    QVBoxLayout *lines = nullptr;
    QWidget *plate = relationshipPagePlate(this, &lines, 8);
    plate->setObjectName(QStringLiteral("opportunityPlate"));
    if (page.editingOpportunity()) {
        OpportunityEditorView *editor = editorFor(opportunity, relationship, plate);
        lines->addWidget(editor);
        return plate;
    }

    if (!page.showsOpportunityMenu()) {
        lines->addWidget(relationshipPageText(opportunity.title, 14, plate, kc::textPrimary(),
                                              QStringLiteral("opportunityTitle")));
        // relationshipPageText() sets the regular weight, so the label just added, the last item
        // in the layout, is given the semibold font here.
        lines->itemAt(lines->count() - 1)->widget()->setFont(interFont(14, FontWeight::Semibold));
    } else {
        // AlignAbsolute keeps the button at the left even where the layout direction is right to
        // left.
        lines->addWidget(buildTitleMenu(opportunity, plate), 0, Qt::AlignLeft | Qt::AlignAbsolute);
    }

    if (const std::optional<QString> caption =
            opportunityCaptionLine(opportunity, relationship, page.opportunityIssueNames(opportunity)))
        lines->addWidget(themedLabel(*caption, monoFont(10), kc::textSecondary(), plate,
                                     QStringLiteral("opportunityCaption")));
    if (!opportunity.summary.isEmpty())
        lines->addWidget(relationshipPageText(opportunity.summary, 13, plate, kc::textSecondary(),
                                              QStringLiteral("opportunityAngle")));
    lines->addWidget(themedDivider(plate));

    auto *owner = new QHBoxLayout;
    owner->addWidget(new LeadOwner(opportunity.ownerId,
                                   page.deskOwnerName(opportunity.ownerId), 26, plate));
    owner->addStretch(1);
    m_edit = new OrvoCompactButton(QStringLiteral("[ EDIT ]"), OrvoCompactButton::Kind::secondary, plate);
    m_edit->setObjectName(QStringLiteral("opportunityEdit"));
    m_edit->setEnabled(page.canEditOpportunity());
    m_edit->setToolTip(page.state().actionRefusal(QStringLiteral("opportunity_edit")).value_or(QString()));
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        if (m_page)
            m_page->beginEditing();
    });
    owner->addWidget(m_edit);
    lines->addLayout(owner);
    return plate;
}

// Builds the button that stands in for the title, with a menu of the relationship's opportunities.
// The menu is a child of the button, so both go with the plate, and a choice only tells the page
// which id was selected.
QWidget *RelationshipOpportunityColumn::buildTitleMenu(const TovelOpportunity &opportunity, QWidget *parent)
{
    RelationshipPageState &page = *m_page;
    // A long title is cut with "…" to the column's width, its chevron kept.
    auto *button = new ElidedToolButton(parent);
    button->setObjectName(QStringLiteral("opportunityMenu"));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(interFont(14, FontWeight::Semibold));
    button->setIcon(tintedSymbolIcon(QStringLiteral("chevron.down"), kc::textSecondary()));
    // With text beside the icon, the reversed direction puts the chevron after the title instead
    // of before it.
    button->setLayoutDirection(Qt::RightToLeft);
    button->setFullText(opportunity.title);
    button->setAccessibleName(QStringLiteral("Opportunity in this relationship"));
    setThemedInk(button, kc::textPrimary());
    auto *menu = new QMenu(button);
    // The id is copied into the handler because the item lists are local to this method and are
    // gone before a choice can be made.
    const auto item = [this, menu](const RelationshipOpportunityMenuItem &choice) {
        QAction *action = menu->addAction(plainActionText(choice.text));
        action->setData(choice.id);
        connect(action, &QAction::triggered, this, [this, id = choice.id] {
            if (m_page)
                m_page->selectOpportunity(id);
        });
    };
    const RelationshipOpportunityMenu items = page.opportunityMenu();
    for (const RelationshipOpportunityMenuItem &choice : items.active)
        item(choice);
    if (!items.past.isEmpty()) {
        menu->addSection(opportunityPastSectionTitle());
        for (const RelationshipOpportunityMenuItem &choice : items.past)
            item(choice);
    }
    // The menu opens under the title; the button draws no indicator of its own.
    m_menu = menu;
    // popup() returns at once, unlike exec(), so no nested event loop runs inside the click.
    connect(button, &QAbstractButton::clicked, button, [button, menu] {
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    button->setEnabled(page.opportunityMenuEnabled());
    m_titleMenu = button;
    return button;
}

// Creates the editing model and its view for one opportunity and records the id that lets later
// sync() calls keep them. The callback that ends editing holds a guarded page pointer and not the
// column, so it does nothing once the page is gone.
OpportunityEditorView *RelationshipOpportunityColumn::editorFor(const TovelOpportunity &opportunity,
                                                               const TovelContinuingRelationship &relationship,
                                                               QWidget *plate)
{
    QPointer<RelationshipPageState> page = m_page;
    auto *model = new TovelOpportunityEditor(m_page->state(), opportunity, relationship, [page] {
        if (page)
            page->endEditing();
    });
    m_editor = new OpportunityEditorView(model, m_page->deskOwners(), plate);
    m_editor->setObjectName(QStringLiteral("opportunityEditor"));
    // In place on the plate: the plate pads it and the column sets its width.
    m_editor->setMinimumWidth(0);
    m_editor->layout()->setContentsMargins(0, 0, 0, 0);
    setThemedBackground(m_editor, kc::surfaceRaised());
    // The view owns the model, so retiring the editor's plate deletes both.
    model->setParent(m_editor);
    m_editorFor = opportunity.id;
    // The page's unsaved-input flag follows the editor's draft.
    connect(model, &TovelOpportunityEditor::changed, this, [page, model] {
        // Writes the flag only when it differs: the first edit turns it from false to true, and
        // further typing in a draft that is already dirty does not set it again.
        if (page && page->dirty() != model->dirty())
            page->setDirty(model->dirty());
    });
    return m_editor;
}

} // namespace orvo
