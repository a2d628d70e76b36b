#pragma once

#include "relationships/RelationshipRecords.h"
#include "relationships/page/RelationshipPageRules.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "relationships/views/page/RelationshipContactsSection.h"

#include <QMenu>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace orvo {

class LeadNextStepControl;
class LeadStepFinish;
class OpportunityEditorView;
class OrvoCompactButton;
class RelationshipContactsSection;
class RelationshipPageIconButton;
class RelationshipPageState;

// The left column of the relationship page for the current opportunity: the
// heading, the plate (title or the title menu, caption line, working angle,
// owner and "[ EDIT ]", or the opportunity editor in its place), the next
// step, representation and contacts, the linked Stories, the talent block,
// the lead's discussion and the archive or restore button. It is built again
// from the page on `sync()`; the open editor, the contacts' lookup and the
// discussion are kept while they still belong to what is shown, and so are
// the heading and the plate (with an open title menu) while what they show
// is the same.
class RelationshipOpportunityColumn final : public QWidget
{
    Q_OBJECT

public:
    using DiscussionMaker = std::function<QWidget *(const QUuid &opportunity, QWidget *parent)>;
    explicit RelationshipOpportunityColumn(RelationshipPageState &page, DiscussionMaker makeDiscussion = {},
                                           QWidget *parent = nullptr);
    ~RelationshipOpportunityColumn() override;

    void sync();

    // What shows now (tests and the page).
    QWidget *heading() const { return m_heading; }
    QAbstractButton *titleMenuButton() const { return m_titleMenu; }
    QMenu *titleMenu() const;
    OrvoCompactButton *editButton() const { return m_edit; }
    OpportunityEditorView *editor() const { return m_editor; }
    RelationshipContactsSection *contacts() const { return m_contacts; }
    QWidget *discussion() const { return m_discussion; }
    LeadNextStepControl *nextStep() const;
    RelationshipPageIconButton *archiveButton() const { return m_archive; }

private:
    void clearTransient();
    void retirePlate();
    QWidget *buildPlate(const TovelOpportunity &opportunity, const TovelContinuingRelationship &relationship);
    QWidget *buildTitleMenu(const TovelOpportunity &opportunity, QWidget *parent);
    OpportunityEditorView *editorFor(const TovelOpportunity &opportunity, const TovelContinuingRelationship &relationship,
                                     QWidget *plate);

    QPointer<RelationshipPageState> m_page;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_heading;
    QAbstractButton *m_titleMenu = nullptr;
    QPointer<QMenu> m_menu;
    OrvoCompactButton *m_edit = nullptr;
    QPointer<OpportunityEditorView> m_editor;
    QPointer<QWidget> m_editorPlate;
    std::optional<QUuid> m_editorFor;
    QPointer<RelationshipContactsSection> m_contacts;
    std::optional<QUuid> m_contactsFor;
    QWidget *m_discussion = nullptr;
    DiscussionMaker m_makeDiscussion;
    QPointer<QWidget> m_thread;
    QPointer<QWidget> m_threadPlaceholder;
    QPointer<QWidget> m_discussionCaption;
    std::optional<QUuid> m_threadFor;
    RelationshipPageIconButton *m_archive = nullptr;
    QList<QPointer<QWidget>> m_transient;
    QPointer<LeadNextStepControl> m_nextStep;
    // The step's completion outlives the card, which each sync builds again.
    LeadStepFinish *m_finish = nullptr;
    // What the heading and the plate show; the same again keeps both (whether
    // their controls are on follows in place).
    struct PlateShown
    {
        QString heading;
        QString title;
        std::optional<QString> caption;
        QString summary;
        std::optional<QUuid> ownerId;
        std::optional<QString> ownerName;
        bool showsMenu = false;
        QList<RelationshipOpportunityMenuItem> activeItems;
        QList<RelationshipOpportunityMenuItem> pastItems;
        bool operator==(const PlateShown &) const = default;
    };
    std::optional<PlateShown> m_plateShown;
    QPointer<QWidget> m_plate;
};

} // namespace orvo
