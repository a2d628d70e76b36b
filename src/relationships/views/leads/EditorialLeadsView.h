#pragma once

#include "relationships/leads/LeadInspectorRecords.h"
#include "relationships/leads/LeadRows.h"
#include "relationships/leads/TovelNewOpportunity.h"
#include "relationships/views/leads/LeadListModel.h"

#include <QHash>
#include <QMenu>
#include <QSize>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <memory>
#include <optional>

class QDialog;
class QLabel;

class QStackedLayout;

namespace orvo {

class DeskFilterChip;
class DeskSearchToolbar;
class LeadInlineStep;
class LeadInspectorView;
class LeadListModel;
class OperatorPortraitFollower;
class OrvoFilterMenu;
class OrvoSegmentedControl;
class PaintedTable;
class SheetHost;
class TovelInspectorSplit;
class LeadStepFinish;
class TovelLeadsNavigation;
class TovelRelationshipState;

// What the Leads page reads of the editorial desk: its Stories and their
// Issues, the people who may own leads, and its person search.
struct LeadsDeskHooks
{
    std::function<QHash<QUuid, QUuid>()> storyIssues;
    std::function<QList<LeadOwnerChoice>()> owners;
    std::function<const QList<EditorialIdentity> &()> identities;
    std::function<QCoro::Task<void>(QString)> searchIdentities;
    std::function<void()> clearIdentitySearch;
    // The desk's Stories (the inspector's linked Stories), their load phase,
    // and opening one.
    std::function<QList<LeadStoryChoice>()> stories;
    std::function<EditorialLoad()> storyPhase;
    std::function<void(const QUuid &)> openStory;
    // Story work on a lead (a new Story from it, links); none while the desk
    // offers none.
    std::function<void(LeadStoryAction, const LeadRow &)> storyAction;
    // "Record an update" for a lead; none while the desk offers none.
    std::function<void(const LeadRow &)> recordUpdate;
    // The brand library for the page's sheet; `close` ends the sheet.
    std::function<QWidget *(QDialog &dialog, std::function<void()> close)> brandLibrary;
    // A lead's full relationship page for the page's sheet, in a window area
    // `viewport` big: `openStory` leaves it for a Story, `close` ends it.
    // None: the inspector offers no full page.
    std::function<QWidget *(const QUuid &opportunity, QSize viewport, std::function<void(const QUuid &)> openStory,
                            std::function<void()> close, QDialog &dialog)>
        relationshipPage;
    // The lead's discussion in a popover under `anchor`; none: the
    // inspector's discussion control stays off.
    std::function<QWidget *(const QUuid &opportunity, QWidget *anchor)> discussion;
};

// The desk's Leads page: its states (opening, failed with a retry, access
// lost), the filter bar, the sortable list of brand or talent leads beside
// the inspector column, and its sheets (a new opportunity, the editor). The
// filters, the selection and the sheet flags live in the desk's navigation,
// so they outlive the page; the order is the page's own.
class EditorialLeadsView final : public QWidget
{
    Q_OBJECT

public:
    EditorialLeadsView(TovelRelationshipState &state, TovelLeadsNavigation &navigation, LeadsDeskHooks hooks,
                       QWidget *parent = nullptr);
    ~EditorialLeadsView() override;

    static QString openingText();
    static QString unavailableText();

    const LeadOrder &order() const noexcept { return m_order; }
    // A click on a column label: that column, or the other direction of it.
    void sortBy(const QString &column);
    // The desk's Stories or owners changed.
    void deskChanged();
    // The kind switch's choice (the same kind too): the selection, stage, tier
    // and order start again.
    void chooseKind(const QString &kind);
    // With a listed selection, shows or hides the inspector; else selects the
    // first row with the inspector shown.
    void toggleInspector();
    // "Try again": joins a read after a receipt on its way, else reads anew.
    void retry();
    // What the stage filter offers: the kind's menu set, then the stages its
    // leads use beyond it (archived ones too), in plain order.
    static QStringList stageOptions(const TovelRelationshipWorkspace *workspace, const QString &kind);

    const QList<LeadRow> &rows() const noexcept { return m_rows; }
    bool ready() const;
    PaintedTable *table() const { return m_table; }
    const LeadListModel *model() const { return m_model; }
    DeskSearchToolbar *toolbar() const { return m_toolbar; }
    TovelInspectorSplit *split() const { return m_split; }
    LeadInspectorView *inspector() const { return m_inspector; }
    QLabel *statusLine() const { return m_status; }
    SheetHost *creationSheet() const { return m_creation; }
    SheetHost *editorSheet() const { return m_editorSheet; }
    SheetHost *librarySheet() const { return m_library; }
    SheetHost *relationshipSheet() const { return m_relationship; }
    // The inspector's "[ OPEN FULL RELATIONSHIP ]": the lead's page in the sheet.
    void openRelationship(const QUuid &opportunity);
    // The relationship page's frame in a page `viewport` big.
    static QSize relationshipSize(QSize viewport);
    void openEditor(const LeadRow &row);
    // Opens the row's next step for editing in place.
    bool beginInlineStep(int row);
    LeadInlineStep *inlineStep() const { return m_inline; }
    // The row's stage or tier menu, opened at its chip (what a press on it
    // does); false while the control is off. The one open, if any.
    bool openStageMenu(int row);
    // Why a row's chip is off, said under the pointer (and drawn faint): the
    // store's refusal of what its menu writes; none while it works.
    enum class LeadChip { stage, tier };
    std::optional<QString> chipRefusal(int row, LeadChip chip) const;
    bool openTierMenu(int row);
    QMenu *rowMenu() const { return m_rowMenu; }
    QLabel *emptyLine() const { return m_empty; }
    LeadStepFinish *stepFinish() const { return m_finish; }

private:
    void sync();
    void syncFilters();
    // stageOptions for the workspace shown, made again only when its leads,
    // relationships, menu version or the kind changed.
    QStringList shownStageOptions();
    void syncInspector();
    void syncRelationshipSheet();
    void selectRow(int row);
    void moveSelection(int step);
    QWidget *makeFilters();
    void makeList(TovelRelationshipState &state);
    QRect stepCell(int row) const;
    // The columns as wide as the rows are now, the header's captions with them.
    LeadListModel::Widths columnWidths() const;
    void syncColumns();
    void popRowMenu(QMenu *menu, const QRectF &chip);

    QPointer<TovelRelationshipState> m_state;
    TovelLeadsNavigation &m_navigation;
    LeadsDeskHooks m_hooks;
    LeadOrder m_order;
    // The workspace's leads looked up once, for every change of order or filter.
    LeadRowSource m_source;
    QList<LeadRow> m_rows;
    // What the stage menu's options were made from (copies share the
    // store's lists, so any change of them is a list of its own).
    struct StageOptionsRead
    {
        QList<TovelOpportunity> opportunities;
        QList<TovelContinuingRelationship> relationships;
        std::optional<qint64> version;
        QString kind;
        QStringList options;
    };
    std::optional<StageOptionsRead> m_stageOptions;
    std::optional<LeadRow> m_editing;
    std::pair<QUuid, std::optional<QString>> m_contactChoice;

    QStackedLayout *m_stack = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_retry = nullptr;
    DeskSearchToolbar *m_toolbar = nullptr;
    OrvoSegmentedControl *m_kind = nullptr;
    OrvoFilterMenu *m_issue = nullptr;
    OrvoFilterMenu *m_tier = nullptr;
    OrvoFilterMenu *m_stage = nullptr;
    DeskFilterChip *m_archived = nullptr;
    DeskFilterChip *m_inspectorToggle = nullptr;
    PaintedTable *m_table = nullptr;
    LeadListModel *m_model = nullptr;
    // The owners' photos, from the source placed over the page.
    std::unique_ptr<OperatorPortraitFollower> m_owners;
    QWidget *m_inspectorHost = nullptr;
    LeadInspectorView *m_inspector = nullptr;
    TovelInspectorSplit *m_split = nullptr;
    SheetHost *m_creation = nullptr;
    SheetHost *m_editorSheet = nullptr;
    SheetHost *m_library = nullptr;
    SheetHost *m_relationship = nullptr;
    // The lead whose page the sheet shows, and the Story the page asked for,
    // opened once the sheet is gone.
    std::optional<QUuid> m_opened;
    std::optional<QUuid> m_storyAfterSheet;
    LeadInlineStep *m_inline = nullptr;
    QPointer<QMenu> m_rowMenu;
    QLabel *m_empty = nullptr;
    LeadStepFinish *m_finish = nullptr;
};

} // namespace orvo
