/*
 * Turns Story records into what the desk shows: counts by stage, captions for history actions and
 * roles, and a suggested role for a person. The lookups use fixed tables and the call sheet role
 * catalogue. Unknown actions and role keys get a general caption, while a role that cannot be
 * suggested is reported as absent.
 */
#include "publishing/records/EditorialStoryLabels.h"

#include "publishing/records/CallSheetCatalogRole.h"

#include <QHash>

namespace orvo {

namespace {

const QString kStoryPaused = QStringLiteral("paused");
const QString kStoryCommissioned = QStringLiteral("commissioned");
const QString kStoryReversed = QStringLiteral("reversed");

// Keyed by the exact action string of a history entry. An action without a row here still shows,
// under the fallback caption of storyHistoryLabel.
const QHash<QString, QString> &storyHistoryLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("story_commission"), QStringLiteral("Story commissioned")},
        {QStringLiteral("story_reverse_commission"), QStringLiteral("Commission reversed")},
        {QStringLiteral("candidate_book"), QStringLiteral("Contributor booked")},
        {QStringLiteral("candidate_release"), QStringLiteral("Contributor released")},
        {QStringLiteral("candidate_save_directory"), QStringLiteral("Person saved in Directory")},
        {QStringLiteral("candidate_link_directory"), QStringLiteral("Person linked to Directory")},
        {QStringLiteral("candidate_representative_add"), QStringLiteral("Representative linked")},
        {QStringLiteral("story_create"), QStringLiteral("Story created")},
        {QStringLiteral("story_edit"), QStringLiteral("Story details updated")},
        {QStringLiteral("story_scope_set"), QStringLiteral("Story requirements updated")},
        {QStringLiteral("story_archive"), QStringLiteral("Story archived")},
        {QStringLiteral("story_restore"), QStringLiteral("Story restored")},
        {QStringLiteral("story_pause"), QStringLiteral("Story paused")},
        {QStringLiteral("story_resume"), QStringLiteral("Story resumed")},
        {QStringLiteral("candidate_add"), QStringLiteral("Person added to the Story")},
        {QStringLiteral("candidate_edit"), QStringLiteral("Candidate details updated")},
        {QStringLiteral("candidate_remove"), QStringLiteral("Person removed from the Story")},
        {QStringLiteral("candidate_restore"), QStringLiteral("Person restored to the Story")},
        {QStringLiteral("candidate_identity_link"), QStringLiteral("Candidate linked to a Directory identity")},
        {QStringLiteral("output_add"), QStringLiteral("Additional output added")},
        {QStringLiteral("output_edit"), QStringLiteral("Output details updated")},
        {QStringLiteral("output_archive"), QStringLiteral("Output archived")},
        {QStringLiteral("output_restore"), QStringLiteral("Output restored")},
        {QStringLiteral("board_place"), QStringLiteral("Story placed in the Issue")},
        {QStringLiteral("board_move"), QStringLiteral("Story placement changed")},
        {QStringLiteral("board_swap"), QStringLiteral("Story placements swapped")},
        {QStringLiteral("board_cover"), QStringLiteral("Cover intention updated")},
    };
    return labels;
}

// Keys must be lower case with spaces instead of underscores, because suggestedStoryRole
// normalizes a discipline that way before looking it up. Values are role keys, and several
// disciplines may share one, as model and actor both give "talent".
const QHash<QString, QString> &roleSuggestions()
{
    static const QHash<QString, QString> suggestions{
        {QStringLiteral("photographer"), QStringLiteral("photographer")},
        {QStringLiteral("stylist"), QStringLiteral("stylist")},
        {QStringLiteral("model"), QStringLiteral("talent")},
        {QStringLiteral("actor"), QStringLiteral("talent")},
        {QStringLiteral("musician"), QStringLiteral("talent")},
        {QStringLiteral("artist"), QStringLiteral("talent")},
        {QStringLiteral("hair stylist"), QStringLiteral("hair")},
        {QStringLiteral("makeup artist"), QStringLiteral("make_up")},
        {QStringLiteral("art director"), QStringLiteral("art_director")},
        {QStringLiteral("creative director"), QStringLiteral("creative_director")},
        {QStringLiteral("writer"), QStringLiteral("custom")},
    };
    return suggestions;
}

} // namespace

// Puts each Story in at most one count. The counts need not add up to the number of stories: an
// archived Story whose commission is still "commissioned" falls into none, nor does one with
// another commission state, unless it is paused.
EditorialStageSummary storyStageSummary(const QList<EditorialStory> &stories)
{
    EditorialStageSummary out;
    for (const EditorialStory &story : stories) {
        // An absent flag counts like false, and a single such Story clears the value for the whole
        // summary.
        if (story.commissioningAvailable != true)
            out.commitmentDetailsAvailable = false;
        const bool paused = story.stage == kStoryPaused;
        // The order of the tests matters. Paused comes first, so a paused Story with a commission
        // counts only as paused. The missing commission is tested next, which makes it valid to
        // read the commission's state in the later branches.
        if (paused)
            ++out.paused;
        else if (!story.commission)
            ++out.inDevelopment;
        else if (story.commission->state == kStoryCommissioned && !story.archived)
            ++out.commissioned;
        else if (story.commission->state == kStoryReversed)
            ++out.reversed;
    }
    return out;
}

QString storyHistoryLabel(const EditorialStoryHistory &entry)
{
    return storyHistoryLabels().value(entry.action, QStringLiteral("Story record updated"));
}

QString storyRoleLabel(const QString &roleKey)
{
    for (const CallSheetCatalogRole &role : CallSheetCatalogRole::all()) {
        if (role.key == roleKey)
            return role.label;
    }
    // An empty or unknown key gets the prompt to choose a role.
    return QStringLiteral("Choose Story role");
}

// Suggests a role only when the person has exactly one discipline, since several would leave the
// choice open. The discipline is normalized, looked up in the table and then compared with the
// catalogue's labels. For example, "Hair_Stylist" becomes "hair stylist" and gives "hair".
std::optional<QString> suggestedStoryRole(const EditorialIdentity &person)
{
    const QStringList values = person.disciplineValues();
    if (values.size() != 1)
        return std::nullopt;
    // Unicode lower case, independent of the locale.
    QString normalized = values.first().toLower();
    normalized.replace(QLatin1Char('_'), QLatin1Char(' '));
    // The table goes first, so its mapping wins over a catalogue label of the same text.
    const auto found = roleSuggestions().constFind(normalized);
    if (found != roleSuggestions().cend())
        return found.value();
    // The catalogue is compared by label, but its key is returned, as storyRoleLabel expects.
    for (const CallSheetCatalogRole &role : CallSheetCatalogRole::all()) {
        if (role.label.toLower() == normalized)
            return role.key;
    }
    return std::nullopt;
}

} // namespace orvo
