#pragma once

#include "publishing/desk/EditorialDeskViewState.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;

namespace orvo {

class EditorialContributorInspector;
class EditorialDeskLifecycle;
class EditorialDeskSheets;
class EditorialDeskState;
class EditorialDeskStoryCatalogue;
class EditorialDiscussionRouting;
class EditorialRecordSplit;
class EditorialStoryCatalogueView;
class OrvoCompactButton;

// The Editorial Desk screen: the editorial segment of the Publishing module.
// Everything it shows comes from the desk store; it owns only its view state.
// A column of the header, the conflict bar, the unfinished-booking banner and
// the removal notice over the page of the load phase or the desk page, the
// saved-copy bar at the bottom, and the desk's sheets over it.
class EditorialDeskView final : public QWidget
{
    Q_OBJECT

public:
    // What the page area shows now.
    enum class Content { opening, denied, failed, firstIssue, shortlist, byStory, byIssue, production, leads };

    EditorialDeskView(EditorialDeskState &desk, EditorialDeskInputs inputs, QWidget *parent = nullptr);
    ~EditorialDeskView() override;

    EditorialDeskViewState &viewState() noexcept { return m_view; }
    EditorialDeskLifecycle &lifecycle() const noexcept { return *m_lifecycle; }
    EditorialDiscussionRouting &routing() const noexcept { return *m_routing; }
    EditorialDeskSheets &sheets() const noexcept { return *m_sheets; }

    Content content() const noexcept { return m_content; }
    QWidget *conflictRow() const noexcept { return m_conflictRow; }
    QWidget *bookingBanner() const noexcept { return m_bookingRow; }
    QWidget *removalRow() const noexcept { return m_removalRow; }
    EditorialRecordSplit *shortlistSplit() const noexcept { return m_split; }

    // "[ TRY AGAIN ]": one load with every option off.
    void retryOpening();
    // A refreshed workspace context: another context of the tenant only
    // becomes the store's; another tenant also closes the sheets, forgets
    // the routed discussion and restarts the desk's refreshes.
    void adoptContext(const TenantContext &context);
    const TenantContext &context() const noexcept { return m_context; }
    // The routed discussion's way in (the shell's "open the source" request).
    bool openDiscussionSource(const EditorialDiscussionDestination &destination);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildBookingBanner();
    QWidget *buildStatePages();
    QWidget *buildShortlist();
    void sync();
    void syncRows();
    void syncContent();
    void syncInspector();
    QWidget *leadsPage();
    void deskChanged();

    EditorialDeskState &m_desk;
    EditorialDeskViewState m_view;
    TenantContext m_context;
    EditorialDeskLifecycle *m_lifecycle = nullptr;
    EditorialDiscussionRouting *m_routing = nullptr;
    EditorialDeskSheets *m_sheets = nullptr;
    std::unique_ptr<EditorialDeskStoryCatalogue> m_catalogueSource;

    QWidget *m_conflictRow = nullptr;
    QWidget *m_bookingRow = nullptr;
    OrvoCompactButton *m_continueReview = nullptr;
    QWidget *m_cancelReview = nullptr;
    QWidget *m_removalRow = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_opening = nullptr;
    QWidget *m_denied = nullptr;
    QWidget *m_failed = nullptr;
    QWidget *m_firstIssue = nullptr;
    QWidget *m_createFirstIssue = nullptr;
    QLabel *m_firstIssueNote = nullptr;
    EditorialRecordSplit *m_split = nullptr;
    EditorialStoryCatalogueView *m_catalogue = nullptr;
    QWidget *m_byIssue = nullptr;
    QWidget *m_production = nullptr;
    QWidget *m_leads = nullptr;
    bool m_leadsMade = false;
    Content m_content = Content::opening;

    // What the hooks compare against: they run on changes only.
    EditorialLoad m_lastPhase;
    std::optional<QUuid> m_lastOpenedStory;
    std::optional<QUuid> m_lastOpportunity;
    std::optional<QUuid> m_inspectorEntry;
    bool m_syncing = false;
};

} // namespace orvo
