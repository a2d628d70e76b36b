#pragma once

#include "design/sheet/SheetHost.h"
#include "editorial/EditorialIdentity.h"
#include "relationships/brands/TovelAssociationEditor.h"
#include "relationships/leads/TovelTalentDirectoryForm.h"
#include "relationships/views/leads/TovelRelationshipDirectoryDestination.h"
#include "relationships/views/leads/TovelTalentDirectoryFormView.h"
#include "relationships/page/TovelRelationshipPage.h"

#include <QPointer>
#include <QScrollArea>
#include <QSize>
#include <QUuid>
#include <QWidget>

#include "platform/async/CancelToken.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class LeadStoryDesk;
class OrvoCompactButton;
class OrvoConfirmation;
class OrvoWindowConfirmation;
class RelationshipDirectoryPersonSheet;
class RelationshipOpportunityColumn;
class RelationshipPageDesk;
class RelationshipPageState;
class RelationshipUnfinishedEditNotice;
class TaskSlot;
class TovelRelationshipState;

// What the page's sub-pages embed from other areas, handed in by the
// application. Any may be empty: the sub-page then shows a short page with a
// way out.
struct RelationshipPageSeams
{
    LeadStoryDesk *storyDesk = nullptr; // the Story work sub-page
    TovelRelationshipDirectoryDestination::DirectoryFactory makeDirectory; // the page's Directory sheet
    TovelRelationshipDirectoryDestination::PersonRecord personRecord;
    // The talent contact's body: the person's Directory facts and representation section.
    std::function<QWidget *(const EditorialIdentity &person, bool editable, QWidget *parent)> contactContent;
    // A talent with a Directory contact: the representation link editor for
    // the person; `saved` is awaited after a saved link.
    std::function<QWidget *(const EditorialIdentity &person, std::function<void()> close,
                            std::function<QCoro::Task<void>()> saved, QWidget *parent)>
        representativeEditor;
    // The association editor's form, as the brand library gets it.
    std::function<QWidget *(AssociationLinkFormInputs inputs, QWidget *parent)> associationLinkForm;
    // The lead's team discussion in the page's "lead-discussion" block; unset
    // or none made: the block says discussions are not available.
    std::function<QWidget *(const QUuid &opportunity, QWidget *parent)> leadDiscussion;
    // Saving the talent in the Directory: the Directory's create-and-link
    // sheet and the desk's candidate search.
    TovelTalentDirectoryFormView::CreateAndLinkSheet createAndLinkSheet;
    TalentDirectoryDesk talentDesk;
};

struct RelationshipPageViewInputs
{
    TovelRelationshipState *state = nullptr;
    RelationshipPageDesk *desk = nullptr;
    RelationshipPageEntry entry;
    QSize viewport;
    std::function<void(const EditorialIdentity &)> openDirectory; // optional
    std::function<void(const QUuid &)> openStory;
    std::function<void()> close;
    // The session gate of the page's sheets (the application state); without
    // one the store's application state is used.
    QObject *gate = nullptr;
    RelationshipPageSeams seams;
};

// The page of one continuing relationship: header, the unfinished-edit
// notice, the opportunity layout, the brand's general updates or the
// not-ready state, and the footer; its sub-pages and a person's Directory
// record open in sheets over it. It owns its page state and builds again
// from it whenever that state changes. While the page holds unsaved input it
// holds the window's close, and it refuses to be closed while the page must
// not be left.
class TovelRelationshipWorkspaceView final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    explicit TovelRelationshipWorkspaceView(RelationshipPageViewInputs inputs, QWidget *parent = nullptr);
    ~TovelRelationshipWorkspaceView() override;

    RelationshipPageState &state() const;
    const RelationshipPageSeams &seams() const noexcept { return m_inputs.seams; }

    bool holdsInput() const override;
    bool refusesClose() const override;

    // What shows now (tests and the hosts).
    QLabel *title() const { return m_title; }
    // The title as the page names it, upper-cased (the label may end in an ellipsis).
    const QString &fullTitle() const noexcept { return m_fullTitle; }
    QWidget *annualPartnerTag() const { return m_annualPartner; }
    QToolButton *closeButton() const { return m_close; }
    OrvoCompactButton *footerCloseButton() const { return m_footerClose; }
    RelationshipUnfinishedEditNotice *notice() const { return m_notice; }
    QWidget *mainContent() const { return m_main; }
    QWidget *leftColumn() const { return m_leftColumn; }
    QScrollArea *leftScroll() const { return m_leftScroll; }
    QWidget *historyBar() const { return m_historyBar; }
    SheetHost *subPageSheet() const { return m_subPage; }
    RelationshipDirectoryPersonSheet *directorySheet() const { return m_directory.get(); }
    OrvoWindowConfirmation *noteDeletion() const { return m_noteDeletion; }
    OrvoConfirmation *archiveConfirmation() const { return m_archive; }
    RelationshipOpportunityColumn *opportunityColumn() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QCoro::Task<void> runAppear(QPointer<RelationshipPageState> page, CancelToken token);
    void refresh();
    void syncHeader();
    void elideTitle();
    void syncMain();
    void syncSheets();
    void syncConfirmations();
    void revealDiscussion();
    QWidget *buildHeader();
    QWidget *buildFooter();
    QWidget *buildOpportunityLayout();
    QWidget *buildBrandPage();
    QWidget *buildUnavailable();
    QObject *gate() const;

    RelationshipPageViewInputs m_inputs;
    std::unique_ptr<RelationshipPageState> m_page;
    // What the page's pieces were last built from.
    using ColumnKey = std::tuple<int, std::optional<QUuid>, bool, bool, bool, bool, int>;
    int m_storeGeneration = 0;
    std::optional<ColumnKey> m_builtColumn;
    std::optional<int> m_builtContent;
    std::optional<QUuid> m_revealedKey;
    bool m_appeared = false;

    OrvoConfirmation *m_archive = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_title = nullptr;
    QString m_fullTitle;
    QWidget *m_annualPartner = nullptr;
    QToolButton *m_close = nullptr;
    OrvoCompactButton *m_footerClose = nullptr;
    RelationshipUnfinishedEditNotice *m_notice = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QPointer<QWidget> m_main;
    QPointer<QWidget> m_leftColumn;
    QPointer<QScrollArea> m_leftScroll;
    QPointer<RelationshipOpportunityColumn> m_column;
    QPointer<QWidget> m_historyBar;
    SheetHost *m_subPage = nullptr;
    std::unique_ptr<RelationshipDirectoryPersonSheet> m_directory;
    OrvoWindowConfirmation *m_noteDeletion = nullptr;
    // Declared last: cancelled before the members the first load reads go.
    std::unique_ptr<TaskSlot> m_appear;
};

// The page as the application's hosts open it.
QWidget *makeRelationshipPageView(RelationshipPageViewInputs inputs, QWidget *parent);

} // namespace orvo
