// The relationship page's answers to its views: what is enabled, shown and listed.
#include "relationships/page/RelationshipPageState.h"

#include "relationships/RelationshipHistory.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadStages.h"
#include "relationships/leads/TovelNewOpportunity.h"
#include "relationships/page/RelationshipPageRules.h"

#include <QSet>

namespace orvo {

// An archived opportunity, an update draft or a note being edited turns editing off before the
// store is asked for permission. m_dirty is not tested here, unlike in archiveButtonEnabled.
bool RelationshipPageState::canEditOpportunity() const
{
    const std::optional<TovelOpportunity> current = opportunity();
    return current && !current->archived && !hasUpdateDraft() && !m_editingNote
           && m_state.canPerform(QStringLiteral("opportunity_edit"));
}

// Does not look at the current opportunity, so an archived one leaves the menu usable. Whether the
// menu is there at all is answered by showsOpportunityMenu.
bool RelationshipPageState::opportunityMenuEnabled() const
{
    return !storeBlocks() && !m_editingNote;
}

// One button serves both directions, so an archived opportunity does not disable it as it does the
// other actions. Unsaved changes or an update draft do.
bool RelationshipPageState::archiveButtonEnabled() const
{
    const std::optional<TovelOpportunity> current = opportunity();
    if (!current || m_dirty || hasUpdateDraft())
        return false;
    // The flag picks the permission: an archived opportunity asks for the restore action, a live
    // one for the archive action.
    return m_state.canPerform(current->archived ? QStringLiteral("opportunity_restore")
                                                : QStringLiteral("opportunity_archive"));
}

namespace {

// Shared by contactsLinkEnabled and contactsLinkRefusal, so the enabled state and the refusal text
// ask the store about the same action. A kind other than "brand" falls to representative_add.
QString contactsLinkAction(const TovelContinuingRelationship &rel)
{
    return rel.kind == QLatin1String("brand") ? QStringLiteral("association_add") : QStringLiteral("representative_add");
}

} // namespace

// The opportunity and its relationship must both be present and unarchived; after that the store's
// permission and, for a directory contact, directory write access decide.
bool RelationshipPageState::contactsLinkEnabled() const
{
    const std::optional<TovelOpportunity> current = opportunity();
    const std::optional<TovelContinuingRelationship> rel = relationship();
    const TovelRelationshipWorkspace *data = workspace();
    if (!current || !rel || !data || current->archived || rel->archived)
        return false;
    if (!m_state.canPerform(contactsLinkAction(*rel)))
        return false;
    // An identity that opens a directory contact needs directory write access on top of the
    // store's permission. With another identity, or none, that permission is enough.
    if (rel->identity && rel->identity->opensDirectoryContact())
        return data->access.directoryCanWrite;
    return true;
}

// Gives the first reason found: the store's general refusal when there is no relationship or
// workspace, then the refusal of the action itself, then the read-only directory. The archived
// flags are read in contactsLinkEnabled and not here, so nullopt does not by itself mean that the
// link is enabled.
std::optional<QString> RelationshipPageState::contactsLinkRefusal() const
{
    const std::optional<TovelContinuingRelationship> rel = relationship();
    const TovelRelationshipWorkspace *data = workspace();
    if (!rel || !data)
        return m_state.writeRefusal();
    if (std::optional<QString> refusal = m_state.actionRefusal(contactsLinkAction(*rel)))
        return refusal;
    if (rel->identity && rel->identity->opensDirectoryContact() && !data->access.directoryCanWrite)
        return QString::fromLatin1(TovelRelationshipState::kDirectoryReadOnlyText);
    return std::nullopt;
}

// Depends on the record alone: a talent whose identity is both "available" and "manual".
// Permissions belong to addToDirectoryEnabled, so a reader without write access can see the button
// disabled.
bool RelationshipPageState::addToDirectoryShown() const
{
    const std::optional<TovelContinuingRelationship> rel = relationship();
    return rel && rel->kind == QLatin1String("talent") && rel->identity
           && rel->identity->state == QLatin1String("available") && rel->identity->kind == QStringLiteral("manual");
}

// Does not repeat the test of addToDirectoryShown; true here says nothing about whether the button
// is shown.
bool RelationshipPageState::addToDirectoryEnabled() const
{
    const std::optional<TovelOpportunity> current = opportunity();
    const TovelRelationshipWorkspace *data = workspace();
    return current && !current->archived && data && data->access.directoryCanWrite
           && m_state.canPerform(QStringLiteral("talent_save_directory"));
}

bool RelationshipPageState::recordUpdateEnabled() const
{
    const std::optional<TovelOpportunity> current = opportunity();
    return current && !current->archived && m_state.canPerform(QStringLiteral("event_add"));
}

// The buttons appear on an entry of an editable type that carries a note revision, was written by
// the current actor and belongs to an unarchived relationship. While a note is being edited they
// are hidden on all entries, so a second edit cannot be started from them.
bool RelationshipPageState::noteButtonsShown(const TovelRelationshipEvent &entry) const
{
    const TovelRelationshipWorkspace *data = workspace();
    if (!data || m_editingNote || !editableNoteTypes().contains(entry.eventType) || !entry.noteRevision)
        return false;
    // An entry without an actor is refused before the comparison, so it never counts as the
    // reader's own.
    if (!entry.actorId || *entry.actorId != data->access.actorId || !data->access.editorialCanWrite)
        return false;
    const std::optional<TovelContinuingRelationship> rel = relationship();
    if (!rel || rel->archived)
        return false;
    // An entry tied to no opportunity skips this test. One whose opportunity is not in the
    // workspace passes too, since the refusal needs a matching record that is archived.
    if (entry.opportunityId) {
        for (const TovelOpportunity &o : data->opportunities) {
            if (o.id == *entry.opportunityId && o.archived)
                return false;
        }
    }
    return true;
}

// Answers for the whole page, while noteButtonsShown judges one entry; a button can therefore be
// shown but disabled while m_dirty is set.
bool RelationshipPageState::noteEditEnabled() const
{
    return !m_dirty && m_state.canPerform(QStringLiteral("note_edit"));
}

bool RelationshipPageState::noteDeleteEnabled() const
{
    return !m_dirty && m_state.canPerform(QStringLiteral("note_delete"));
}

// Needs an open note that canSaveNote accepts and no save under way. m_dirty is not tested, though
// it blocks noteEditEnabled, and the permission is the same as for starting the edit.
bool RelationshipPageState::noteSaveEnabled() const
{
    return m_editingNote && !m_savingNote && canSaveNote(*m_editingNote)
           && m_state.canPerform(QStringLiteral("note_edit"));
}

// Lists one of two things, in workspace order: the relationship's general updates when
// m_generalUpdates is set, otherwise the entries of the current opportunity narrowed by the chosen
// issue. A missing record gives an empty list.
QList<TovelRelationshipEvent> RelationshipPageState::historyColumnEvents() const
{
    QList<TovelRelationshipEvent> result;
    const TovelRelationshipWorkspace *data = workspace();
    if (!data)
        return result;
    if (m_generalUpdates) {
        const std::optional<TovelContinuingRelationship> rel = relationship();
        if (!rel)
            return result;
        for (const TovelRelationshipEvent &event : data->events) {
            // The brand comes from the relationship here, whereas generalUpdateEvents takes it
            // from the brand on show.
            if (isGeneralUpdate(event, rel->id, rel->brandId))
                result.append(event);
        }
        return result;
    }
    const std::optional<TovelOpportunity> current = opportunity();
    if (!current)
        return result;
    for (const TovelRelationshipEvent &event : data->events) {
        if (event.concernsOpportunity(current->id) && matchesHistoryIssue(event, m_historyIssue))
            result.append(event);
    }
    return result;
}

// Works with a relationship, a brand or both: the one that is missing goes to isGeneralUpdate as
// nullopt instead of ending the search. The issue filter of the history column plays no part.
QList<TovelRelationshipEvent> RelationshipPageState::generalUpdateEvents() const
{
    QList<TovelRelationshipEvent> result;
    const TovelRelationshipWorkspace *data = workspace();
    if (!data)
        return result;
    const std::optional<TovelContinuingRelationship> rel = relationship();
    const std::optional<TovelBrand> shown = brand();
    const std::optional<QUuid> relationshipId = rel ? std::optional<QUuid>(rel->id) : std::nullopt;
    const std::optional<QUuid> brandId = shown ? std::optional<QUuid>(shown->id) : std::nullopt;
    for (const TovelRelationshipEvent &event : data->events) {
        if (isGeneralUpdate(event, relationshipId, brandId))
            result.append(event);
    }
    return result;
}

QHash<QUuid, QString> RelationshipPageState::completedSteps() const
{
    const TovelRelationshipWorkspace *data = workspace();
    if (!data)
        return {};
    const std::optional<TovelOpportunity> current = opportunity();
    const std::optional<TovelContinuingRelationship> rel = relationship();
    if (!current && !rel)
        return {};
    // The opportunity's own relationship comes first. Reading rel is valid here because the test
    // above has returned when both are empty, so rel holds a value whenever current does not.
    return completedNextSteps(data->events, current ? current->relationshipId : rel->id);
}

// Keeps two cases apart: no id at all reads "No issue", while an id that the workspace does not
// list, or that cannot be looked up without a workspace, reads "Issue unavailable".
QString RelationshipPageState::issueLabel(std::optional<QUuid> issue) const
{
    if (!issue)
        return QStringLiteral("No issue");
    if (const TovelRelationshipWorkspace *data = workspace()) {
        for (const EditorialIssue &candidate : data->issues) {
            if (candidate.id == *issue)
                return candidate.name;
        }
    }
    return QStringLiteral("Issue unavailable");
}

QStringList RelationshipPageState::opportunityIssueNames(const TovelOpportunity &opportunity) const
{
    const TovelRelationshipWorkspace *data = workspace();
    if (!data)
        return {};
    // Maps a story to its issue for leadIssueNames. It stays empty when there is no desk or its
    // stories are not at hand, and the names are then worked out without it.
    QHash<QUuid, QUuid> storyIssues;
    if (m_desk) {
        if (const std::optional<QList<RelationshipPageStory>> stories = m_desk->stories()) {
            for (const RelationshipPageStory &story : *stories) {
                // Stories without an issue are left out, so a lookup finds no entry rather than an
                // empty id.
                if (story.issueId)
                    storyIssues.insert(story.id, *story.issueId);
            }
        }
    }
    return leadIssueNames(opportunity, *data, storyIssues);
}

// Follows the order of the desk's stories, not that of storyIds. Linked ids that the desk does not
// list drop out silently; linkedStoriesStatus notices them by comparing the sizes.
QList<RelationshipPageStory> RelationshipPageState::linkedStories() const
{
    QList<RelationshipPageStory> result;
    const std::optional<TovelOpportunity> current = opportunity();
    if (!current || !m_desk)
        return result;
    const std::optional<QList<RelationshipPageStory>> stories = m_desk->stories();
    if (!stories)
        return result;
    for (const RelationshipPageStory &story : *stories) {
        if (current->storyIds.contains(story.id))
            result.append(story);
    }
    return result;
}

// An opportunity without linked stories never reports a failure, whatever phase the desk is in,
// because nothing the reader expects is missing.
bool RelationshipPageState::linkedStoriesFailed() const
{
    const std::optional<TovelOpportunity> current = opportunity();
    if (!current || current->storyIds.isEmpty() || !m_desk)
        return false;
    const EditorialLoad phase = m_desk->storyPhase();
    return phase == EditorialLoad::failed || phase == EditorialLoad::denied;
}

// The load phase is looked at before the count. In the other order, stories still loading would be
// reported as unavailable.
std::optional<QString> RelationshipPageState::linkedStoriesStatus() const
{
    const std::optional<TovelOpportunity> current = opportunity();
    if (!current)
        return std::nullopt;
    // Without a desk there are no Stories to wait for: the links are unavailable.
    if (!current->storyIds.isEmpty() && m_desk) {
        const EditorialLoad phase = m_desk->storyPhase();
        if (phase == EditorialLoad::idle || phase == EditorialLoad::loading)
            return QStringLiteral("Opening linked Stories\u2026");
        if (linkedStoriesFailed())
            return QStringLiteral("Linked Stories could not be loaded.");
    }
    // With 3 linked ids of which the desk lists 2, 2 < 3 gives the message. With no linked ids, 0
    // < 0 is false and there is no status line. Without a desk linkedStories is empty, so one
    // linked id is enough for the message.
    if (linkedStories().size() < current->storyIds.size())
        return QStringLiteral("Some linked Stories are unavailable.");
    return std::nullopt;
}

QList<std::pair<QString, QUuid>> RelationshipPageState::historyIssueChoices() const
{
    QList<std::pair<QString, QUuid>> choices;
    const TovelRelationshipWorkspace *data = workspace();
    const std::optional<TovelOpportunity> current = opportunity();
    if (m_generalUpdates || !data || !current)
        return choices;
    // A set, so an issue named by both the opportunity and its entries counts once.
    QSet<QUuid> issues(current->issueIds.cbegin(), current->issueIds.cend());
    for (const TovelRelationshipEvent &event : data->events) {
        if (event.concernsOpportunity(current->id))
            issues.unite(QSet<QUuid>(event.contextIssues.cbegin(), event.contextIssues.cend()));
    }
    // A filter needs at least two issues to choose between. An opportunity on issue A with entries
    // on A and B gives a set of 2 and a menu; entries on A alone give 1 and an empty list.
    if (issues.size() < 2)
        return choices;
    // The null id marks the row that lifts the filter; the rows after it carry the ids of real
    // issues.
    choices.append({QStringLiteral("All issues"), QUuid()});
    // Walking the workspace's list gives the rows a steady order, which the hash set does not
    // have, and supplies the names. An id missing from that list gets no row.
    for (const EditorialIssue &issue : data->issues) {
        if (issues.contains(issue.id))
            choices.append({issue.name, issue.id});
    }
    return choices;
}

// The unset filter is handled before issueLabel, which would turn it into "No issue".
QString RelationshipPageState::historyIssueMenuTitle() const
{
    return m_historyIssue ? issueLabel(m_historyIssue) : QStringLiteral("All issues");
}

QString RelationshipPageState::historyBarTitle() const
{
    if (m_generalUpdates) {
        const std::optional<TovelContinuingRelationship> rel = relationship();
        const TovelRelationshipWorkspace *data = workspace();
        return rel && data ? data->displayName(*rel) : QString();
    }
    const std::optional<TovelOpportunity> current = opportunity();
    return current ? current->title : QString();
}

// The brand on show wins over the relationship's display name, and the fixed word stands in when
// neither can be had.
QString RelationshipPageState::headerTitle() const
{
    if (const std::optional<TovelBrand> shown = brand())
        return shown->name.toUpper();
    const std::optional<TovelContinuingRelationship> rel = relationship();
    const TovelRelationshipWorkspace *data = workspace();
    if (rel && data)
        return data->displayName(*rel).toUpper();
    return QStringLiteral("RELATIONSHIP");
}

// Finds a brand id first, from the brand on show or else from the relationship, then reads the
// flag from the workspace's own brand record.
bool RelationshipPageState::showsAnnualPartner() const
{
    const TovelRelationshipWorkspace *data = workspace();
    if (!data)
        return false;
    std::optional<QUuid> key;
    if (const std::optional<TovelBrand> shown = brand())
        key = shown->id;
    else if (const std::optional<TovelContinuingRelationship> rel = relationship())
        key = rel->brandId;
    if (!key)
        return false;
    for (const TovelBrand &candidate : data->brands) {
        // An annual partner flag that is not set counts as no.
        if (candidate.id == *key)
            return candidate.annualPartner.value_or(false);
    }
    return false;
}

// The opportunity layout is tried before the brand page, so it wins when both are possible.
// Without editorial read access the page falls back to the brand, if there is one. Until the store
// has loaded, nothing but "unavailable" is returned, even when a workspace is at hand.
RelationshipPageState::MainContent RelationshipPageState::mainContent() const
{
    const TovelRelationshipWorkspace *data = workspace();
    if (m_state.phase() != EditorialLoad::loaded || !data)
        return MainContent::unavailable;
    if (data->access.editorialCanRead && opportunity() && relationship())
        return MainContent::opportunityLayout;
    if (brand())
        return MainContent::brandPage;
    return MainContent::unavailable;
}

QSize RelationshipPageState::framedSubPageSize() const
{
    // The namespace must be spelled out: a plain call would find this member, which takes no
    // arguments, and would not compile.
    return orvo::framedSubPageSize(m_viewport);
}

// Looks the entry up again by id on each call, so an entry that has left the workspace gives
// nullopt and subPageContent then shows nothing.
std::optional<TovelRelationshipEvent> RelationshipPageState::subPageEvent() const
{
    const TovelRelationshipWorkspace *data = workspace();
    if (!data || m_page.kind != TovelRelationshipPage::Kind::event)
        return std::nullopt;
    for (const TovelRelationshipEvent &event : data->events) {
        if (event.id == m_page.id)
            return event;
    }
    return std::nullopt;
}

// Goes by the relationship's brandId and does not ask brand(), so the two need not agree.
// subPageContent uses the result to decide whether the brand form can open.
std::optional<TovelBrand> RelationshipPageState::representativeBrandRecord() const
{
    const TovelRelationshipWorkspace *data = workspace();
    const std::optional<TovelContinuingRelationship> rel = relationship();
    if (!data || !rel || !rel->brandId)
        return std::nullopt;
    for (const TovelBrand &candidate : data->brands) {
        if (candidate.id == *rel->brandId)
            return candidate;
    }
    return std::nullopt;
}

// An identity that does not open a directory contact counts as no contact here. That makes
// subPageContent choose the talent form over the link form, and contactCardTitle read
// "Unavailable".
std::optional<EditorialIdentity> RelationshipPageState::relationshipContact() const
{
    const std::optional<TovelContinuingRelationship> rel = relationship();
    if (rel && rel->identity && rel->identity->opensDirectoryContact())
        return rel->identity;
    return std::nullopt;
}

// Asks for representative_add whatever the relationship's kind, and does not look at the
// relationship's archived flag, both unlike contactsLinkEnabled.
bool RelationshipPageState::contactDetailsEditable() const
{
    const std::optional<TovelOpportunity> current = opportunity();
    return current && !current->archived && m_state.canPerform(QStringLiteral("representative_add"));
}

// Turns the page kind into what can really be shown, giving none when the records behind it are
// missing.
RelationshipPageState::SubPageContent RelationshipPageState::subPageContent() const
{
    using Kind = TovelRelationshipPage::Kind;
    if (m_page.kind == Kind::history || m_page.kind == Kind::story)
        return SubPageContent::none;
    // Comes before the opportunity and relationship test, so an entry can be opened without either
    // of them.
    if (m_page.kind == Kind::event)
        return subPageEvent() ? SubPageContent::entryDetail : SubPageContent::none;
    const std::optional<TovelContinuingRelationship> rel = relationship();
    if (!workspace() || !opportunity() || !rel)
        return SubPageContent::none;
    switch (m_page.kind) {
    case Kind::storyAction:
        return SubPageContent::storyAction;
    case Kind::directory:
        return SubPageContent::directory;
    case Kind::talentContact:
        return SubPageContent::talentContact;
    case Kind::update:
        return SubPageContent::update;
    case Kind::representative:
        // A brand without its record has nothing to show. A talent always gets one of two forms,
        // depending on whether a directory contact exists, and other kinds get none.
        if (rel->kind == QLatin1String("brand"))
            return representativeBrandRecord() ? SubPageContent::representativeBrand : SubPageContent::none;
        if (rel->kind == QLatin1String("talent"))
            return relationshipContact() ? SubPageContent::representativeLink : SubPageContent::representativeTalent;
        return SubPageContent::none;
    default:
        return SubPageContent::none;
    }
}

// Asks for the resolved content, not the page kind, so an event page whose entry is missing gets
// no frame.
bool RelationshipPageState::subPageFramed() const
{
    const SubPageContent content = subPageContent();
    return content == SubPageContent::entryDetail || content == SubPageContent::update;
}

// Unsaved changes or a blocking store keep the framed page open.
bool RelationshipPageState::framedSubPageDismissable() const
{
    return !m_dirty && !storeBlocks();
}

// The message is the more exact target; the thread is used when no message is named.
std::optional<QUuid> RelationshipPageState::discussionRevealKey() const
{
    if (!m_discussion)
        return std::nullopt;
    return m_discussion->messageId ? m_discussion->messageId : m_discussion->threadId;
}

// The discussion must concern this very opportunity and also match the current actor and tenant,
// so one held for another account or tenant is not revealed here.
bool RelationshipPageState::revealsDiscussion() const
{
    const TovelRelationshipWorkspace *data = workspace();
    const std::optional<TovelOpportunity> current = opportunity();
    return m_discussion && data && current && m_discussion->subjectType == QLatin1String("editorial_lead")
           && m_discussion->subjectId == current->id && m_discussion->actor == data->access.actorId
           && m_discussion->tenant == data->access.tenantId;
}

// ---- names

std::optional<QList<RelationshipPageStory>> RelationshipPageState::deskStories() const
{
    // Without a desk the result is nullopt, not an empty list, so callers can tell unknown stories
    // from a desk that has none. deskOwners makes no such difference.
    return m_desk ? m_desk->stories() : std::nullopt;
}

QList<LeadOwnerChoice> RelationshipPageState::deskOwners() const
{
    return m_desk ? m_desk->owners() : QList<LeadOwnerChoice>();
}

std::optional<QString> RelationshipPageState::deskOwnerName(const std::optional<QUuid> &id) const
{
    return m_desk ? leadOwnerName(m_desk->owners(), id) : std::nullopt;
}

// The menu is there to switch, so it takes two opportunities of the relationship: a list of 1
// hides it, a list of 2 shows it.
bool RelationshipPageState::showsOpportunityMenu() const
{
    const TovelRelationshipWorkspace *data = workspace();
    const std::optional<TovelContinuingRelationship> rel = relationship();
    return data && rel && relationshipOpportunities(*data, rel->id).size() >= 2;
}

RelationshipOpportunityMenu RelationshipPageState::opportunityMenu() const
{
    const TovelRelationshipWorkspace *data = workspace();
    const std::optional<TovelContinuingRelationship> rel = relationship();
    if (!data || !rel)
        return {};
    // The issue names are handed over as a function because they depend on the desk's stories,
    // which opportunityMenuItems is not given.
    return opportunityMenuItems(relationshipOpportunities(*data, rel->id),
                                [this](const TovelOpportunity &o) { return opportunityIssueNames(o); });
}

std::optional<QString> RelationshipPageState::opportunityCaption() const
{
    const std::optional<TovelOpportunity> current = opportunity();
    const std::optional<TovelContinuingRelationship> rel = relationship();
    if (!current || !rel)
        return std::nullopt;
    return opportunityCaptionLine(*current, *rel, opportunityIssueNames(*current));
}

// A story without an issue still gets both halves: with the stage label "Draft" it reads "No issue
// · Draft".
QString RelationshipPageState::linkedStorySubtitle(const RelationshipPageStory &story) const
{
    return issueLabel(story.issueId) + QStringLiteral(" \u00B7 ") + story.stageLabel;
}

// Here the title leads and the issue follows, as in "Cover · No issue".
QString RelationshipPageState::entryStoryLinkText(const RelationshipPageStory &story) const
{
    return story.title + QStringLiteral(" \u00B7 ") + issueLabel(story.issueId);
}

QString RelationshipPageState::contactCardTitle() const
{
    const std::optional<EditorialIdentity> contact = relationshipContact();
    return contact ? contact->name.toUpper() : QStringLiteral("Unavailable");
}

QString RelationshipPageState::entryTitle(const TovelRelationshipEvent &entry,
                                          const std::optional<QString> &completedText) const
{
    return historyEntryTitle(entry, completedText, deskStories());
}

QList<RelationshipChangeRow> RelationshipPageState::entryChangeRows(const TovelRelationshipEvent &entry) const
{
    return changeRows(entry, deskOwners());
}

QList<RelationshipPageStory> RelationshipPageState::entryStories(const TovelRelationshipEvent &entry) const
{
    return historyLinkedStories(entry, deskStories());
}

// Follows the entry's link back to the one it replaced, at most one. An id that the workspace does
// not hold gives nullopt, the same as no link.
std::optional<TovelRelationshipEvent> RelationshipPageState::supersededEntry(const TovelRelationshipEvent &entry) const
{
    const TovelRelationshipWorkspace *data = workspace();
    if (!data || !entry.supersedes)
        return std::nullopt;
    for (const TovelRelationshipEvent &event : data->events) {
        if (event.id == *entry.supersedes)
            return event;
    }
    return std::nullopt;
}

// The opposite direction of supersededEntry. It has no stored link to follow, so all the entries
// are tested, and the result is a list because more than one may match.
QList<TovelRelationshipEvent> RelationshipPageState::supersedingEntries(const TovelRelationshipEvent &entry) const
{
    QList<TovelRelationshipEvent> result;
    if (const TovelRelationshipWorkspace *data = workspace()) {
        for (const TovelRelationshipEvent &event : data->events) {
            if (supersedesEvent(entry, event))
                result.append(event);
        }
    }
    return result;
}

} // namespace orvo
