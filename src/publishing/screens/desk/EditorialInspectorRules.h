#pragma once

#include "editorial/EditorialJSON.h"
#include "publishing/records/EditorialDeskRecords.h"
#include "publishing/records/EditorialStoryRecords.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// What the contributor inspector and the conflict bar derive from the desk:
// plain values, recomputed on every build, so the widgets only lay them out.

// The view's opener is set, allowed for this identity, and the person is an
// available record that is not typed by hand.
bool editorialCanOpenIdentity(const EditorialDeskViewState &view, const EditorialIdentity &identity);
// The role line and "Based in <city>", each left out when empty, joined with " · ".
QString editorialInspectorPlaceLine(const EditorialIdentity &identity);
// The "@handle" value and the profile link of a stored Instagram text; none
// when it names no acceptable handle.
struct EditorialInstagramFact
{
    QString value;
    QUrl link;
};
std::optional<EditorialInstagramFact> editorialInstagramField(const std::optional<QString> &stored);

// The role button's caption: the catalogue's (or else the talent list's)
// label of a stored key, a stored label as it is, "Choose role" when empty.
QString editorialRoleCaption(const QString &discipline);

// "Suggested by " and the first letters of the suggester's first two words.
QString editorialSuggestedByText(const QString &suggestedName);
// "FOR THIS ISSUE", with " · " and the Issue's name when the desk knows it.
QString editorialIssueHeaderText(const QString &issueName);

// Why the entry cannot be changed from the desk now, shown on its disabled
// controls; none when it can. `restoring` asks only about the store (an
// archived entry's restore checks nothing else).
std::optional<QString> editorialEntryLockReason(const EditorialDeskState &desk, const EditorialEntry &entry,
                                                bool restoring = false);

struct EditorialStoryMenuFlags
{
    bool canDevelop = false;
    bool canLink = false;
    // Why the entry takes no Story now (its lock); the menu is off with it.
    std::optional<QString> lockReason;
    friend bool operator==(const EditorialStoryMenuFlags &, const EditorialStoryMenuFlags &) = default;
};
EditorialStoryMenuFlags editorialStoryMenuFlags(const EditorialDeskState &desk, const EditorialEntry &entry);

// The "Story considerations" body for the entry.
enum class EditorialConsiderationBody { list, progress, unavailable };
EditorialConsiderationBody editorialConsiderationBody(const EditorialDeskState &desk, const EditorialEntry &entry);

struct EditorialConsideration
{
    EditorialCandidate candidate;
    EditorialStory story;
    QString subtitle;     // the Story's Issue and "Considering as <role>"
    QString removeLabel;  // "Remove <role> consideration for <title>"
    bool removable = false;
    std::optional<QString> lockReason; // why it cannot be removed
    friend bool operator==(const EditorialConsideration &, const EditorialConsideration &) = default;
};
// The person's live candidacies whose Story the desk has, in the store's
// order; `any` tells whether there were candidacies at all (the empty text
// shows only without any).
struct EditorialConsiderations
{
    QList<EditorialConsideration> rows;
    bool any = false;
    friend bool operator==(const EditorialConsiderations &, const EditorialConsiderations &) = default;
};
EditorialConsiderations editorialConsiderations(const EditorialDeskState &desk, const EditorialEntry &entry);

// The "candidate_remove" payload; none when the candidate's reference
// revision is unknown (nothing may be sent then).
std::optional<EditorialJSON::Object> editorialCandidateRemovePayload(const EditorialStory &story,
                                                                      const EditorialCandidate &candidate,
                                                                      const EditorialEntry &entry);
inline constexpr char kEditorialUnknownReferenceNotice[] =
    "This person's details are unavailable. Refresh Contributors before changing them.";
// The "edit_entry" payload choosing a role by its label ("" clears it).
EditorialJSON::Object editorialRoleEditPayload(const EditorialEntry &entry, const QString &discipline);

// The conflict bar's content for the store's state now.
struct EditorialConflictRow
{
    enum class Item { check, review, apply, boardInstruction, retry, keep, discardUnreadable };
    struct Cell
    {
        Item item;
        bool enabled = true;
        QString reason; // why a disabled button is off
        friend bool operator==(const Cell &, const Cell &) = default;
    };
    bool shown = false;   // a notice stands and nothing is being written
    QString notice;
    QList<Cell> cells;    // empty: the notice alone
    friend bool operator==(const EditorialConflictRow &, const EditorialConflictRow &) = default;
};
EditorialConflictRow editorialConflictRow(const EditorialDeskState &desk);
QString editorialConflictCaption(EditorialConflictRow::Item item);

} // namespace orvo
