#pragma once

#include "appstate/TenantContext.h"
#include "backend/TovelSessionGate.h"
#include "editorial/EditorialIdentity.h"
#include "publishing/desk/EditorialDeskLifecycle.h"
#include "publishing/records/EditorialDeskRecords.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orvo {

class AppState;
class EditorialDeskState;
class PublishingState;
class DirectoryState;
class OperatorPortraitSource;
class TovelImageCache;
class TovelRelationshipState;
struct ContributorStoryPickerInputs;
struct DirectoryCreationAdapter;
struct EditorialRelationshipPageRequest;
struct RepresentationLinkEditorInputs;
struct ShortlistSortKeys;
struct EditorialDiscussionDestination;
struct EditorialDiscussionEntryRequest;
class EditorialDeskViewState;

// The forms the desk shows as its one desk sheet; the raw value is the case name.
enum class EditorialSheet { newIssue, renameIssue, add, agencies, contact, linkStory, newStory, developStory };
QString editorialSheetId(EditorialSheet sheet);
// The case whose name is the text exactly; none for any other text.
std::optional<EditorialSheet> editorialSheetFromId(const QString &text);

// What the Publishing module hands the desk screen.
struct EditorialDeskInputs
{
    TenantContext context;
    // The session gate now; sheets stay closed while it is not open.
    std::function<TovelSessionGate()> sessionGate;
    DirectoryState *directory = nullptr;
    // Loads the photos the Directory store finds; unset: initials only.
    TovelImageCache *images = nullptr;
    // The operators' photos for every portrait of the desk (colleagues,
    // owners); unset: initials.
    OperatorPortraitSource *portraits = nullptr;
    // Opens the identity's record outside the desk; unset: no opener.
    std::function<void(const EditorialIdentity &)> openIdentity;
    // Whether the operator may open that identity's record.
    std::function<bool(const EditorialIdentity &)> permitsIdentityDestination;

    // --- the desk frame's ---
    // The wait between the desk's periodic passes (EditorialDeskLifecycle),
    // taken before the desk first shows; unset: the wall clock.
    EditorialDeskLifecycle::Sleep passSleep;
    // The object whose session gate the desk's sheets follow (the
    // application state); null: the gate counts as open.
    AppState *gateSource = nullptr;
    // The agency library and the Directory's contact form belong to other
    // areas: the module's maker hands them in; unset, the sheet says it is
    // unavailable.
    std::function<QWidget *(TovelRelationshipState &relationships, std::function<void()> close, QWidget *parent)>
        makeAgencyLibrary;
    std::function<QWidget *(DirectoryState &directory, DirectoryCreationAdapter adapter, QWidget *parent)>
        makeDirectoryForm;
    // The representation link editor, for a Story candidate's representative.
    std::function<QWidget *(const RepresentationLinkEditorInputs &inputs, QWidget *parent)> makeRepresentativeEditor;
    // The letterhead sheet over a letter store, for the Story sheet's documents.
    std::function<QWidget *(PublishingState &letters, const TenantContext &context, QWidget *parent)>
        makeLetterheadSheet;
    // Opens a letter in the workspace's letters (a Story's issued one);
    // unset: the Story sheet offers no way there.
    std::function<void(QUuid letter)> openLetter;
    // The workspace's context as it is now (a refreshed one replaces it);
    // unset: `context` throughout.
    std::function<TenantContext()> currentContext;
    // Subscribes to the conversation sources the shell asks to open; unset:
    // none reach the desk.
    std::function<void(QObject *receiver, std::function<void(const EditorialDiscussionDestination &)> receive)>
        subscribeDiscussionSources;
    // The contributor's representation block in the inspector (another
    // area's view); unset: the inspector shows none.
    std::function<QWidget *(const EditorialEntry &entry, bool editable, QWidget *parent)> representationSection;
    // The Story search of "Link Story" for a contributor (another area's
    // view); unset: the sheet shows its role and footer only.
    std::function<QWidget *(EditorialDeskState &desk, const ContributorStoryPickerInputs &inputs, QWidget *parent)>
        makeContributorStoryPicker;
    // A Story's leads in its sheet (another area's view); unset or none
    // made: the sheet's placeholder.
    std::function<QWidget *(EditorialDeskState &desk, const QUuid &story, std::function<void(const QUuid &)> open,
                            QWidget *parent)>
        makeStoryOpportunities;
    // The relationship page of a lead or a brand (another area's view); unset
    // or none made: the sheet's placeholder.
    std::function<QWidget *(EditorialDeskState &desk, const EditorialRelationshipPageRequest &request,
                            QWidget *parent)>
        makeRelationshipPage;
    // The Leads page over the desk's relationship store (another area's
    // view); unset or none made: the page says it is unavailable.
    std::function<QWidget *(EditorialDeskState &desk, QWidget *parent)> makeLeadsPage;
    // The Leads page's header actions (manage brands, a new opportunity);
    // unset or none made: the header shows none on that page.
    std::function<QWidget *(EditorialDeskState &desk, QWidget *parent)> makeLeadHeaderActions;
    // A record's team discussion entry (another area's view: its note count
    // and the thread in a popover, opened also by the desk's routed
    // discussion); unset or none made: the screen shows none.
    std::function<QWidget *(EditorialDeskState &desk, EditorialDeskViewState &view,
                            const EditorialDiscussionEntryRequest &request, QWidget *parent)>
        makeDiscussionEntry;
};

// Which record's discussion entry a desk screen asks for: its subject type
// and id, whether the caption "TEAM DISCUSSION" shows, and what to run when
// the entry's popover closes while the desk's route still names the record.
struct EditorialDiscussionEntryRequest
{
    QString subjectType;
    QUuid subjectId;
    bool expandedLabel = false;
    std::function<void()> onRouteClosed;
};

// Where a conversation leads, as the shell routes it to the desk: the record
// (subject type and id), its thread and the actor and tenant it was opened for.
struct EditorialDiscussionDestination
{
    QString subjectType;
    QUuid subjectId;
    std::optional<QUuid> threadId;
    std::optional<QUuid> actor;
    std::optional<QUuid> tenant;
    QString title;
    std::optional<QUuid> issueId;
    std::optional<QUuid> messageId;
    bool operator==(const EditorialDiscussionDestination &) const = default;
};

// The desk screen's own view state: what lives while the desk is shown and
// starts again when it comes back (everything lasting lives in the store).
// The header, shortlist, inspector and sheets read and write it; changed()
// announces every change.
class EditorialDeskViewState final : public QObject
{
    Q_OBJECT

public:
    explicit EditorialDeskViewState(EditorialDeskInputs inputs, QObject *parent = nullptr);

    const EditorialDeskInputs &inputs() const noexcept { return m_inputs; }
    TovelSessionGate sessionGate() const;

    // Sets a field and announces the change when the value differs.
    template <typename T, typename V>
    void update(T &field, V &&value)
    {
        if (field == value)
            return;
        field = std::forward<V>(value);
        emit changed();
    }

    QSize viewport{1208, 888};
    QString sortColumn = QStringLiteral("Contributor");
    bool ascending = true;
    QString contactPage = QStringLiteral("edit");
    bool showCityFilter = false;
    double toolbarWidth = 1208;
    std::optional<EditorialSheet> sheet;
    std::optional<EditorialEntry> shortlistRemoval;
    std::optional<EditorialEntry> developmentEntry;
    std::optional<QUuid> discussionOpportunity;
    std::optional<QUuid> storyAfterRelationship;
    bool discussionHasOrigin = false;
    std::optional<QString> discussionPreviousPage;
    bool discussionPreviousAllIssues = false;
    bool discussionPreviousInspector = true;
    std::optional<QUuid> discussionPreviousIssue;
    std::optional<QUuid> discussionPreviousEntry;
    std::optional<QUuid> rowFocus;
    std::optional<QString> contributorScroll;
    // The shortlist's sort keys for the loaded entries (EditorialShortlistRules).
    mutable std::shared_ptr<ShortlistSortKeys> shortlistSortKeys;

    // Opens the desk sheet; `contact` wants contactPage set first, the Story
    // links developmentEntry.
    void setSheet(std::optional<EditorialSheet> value) { update(sheet, value); }
    void dismissSheet() { setSheet(std::nullopt); }

    // --- the desk frame's: the routed discussion in progress ---
    std::optional<EditorialDiscussionDestination> discussionDestination;

    // --- contributor inspector ---
    // Builds the person's representation block for the inspector (the
    // Publishing module supplies it, the view comes from another area);
    // unset: the inspector shows none.
    std::function<QWidget *(const EditorialEntry &entry, bool editable, QWidget *parent)> representationSection;

signals:
    void changed();

private:
    EditorialDeskInputs m_inputs;
};

} // namespace orvo
