/*
 * Keeps a schedule line's label and its targets in step: a picked suggestion sets both, while a
 * label changed by hand only filters the targets the line already has.
 */
#include "publishing/callsheets/CallSheetBeatLabels.h"

namespace orvo {

void callSheetApplyBeatSuggestion(CallSheetScheduleBeat &beat, const CallSheetBeatSuggestion &suggestion)
{
    beat.label = suggestion.title;
    beat.departments.clear();
    beat.people.clear();
    if (suggestion.kind == CallSheetBeatSuggestion::Kind::department) {
        beat.department = suggestion.beatTeamKey;
        beat.roleKey.reset();
        beat.slot.reset();
    } else {
        beat.department.reset();
        beat.roleKey = suggestion.roleKey;
        beat.slot = suggestion.slot;
    }
}

void callSheetKeepNamedBeatTargets(CallSheetScheduleBeat &beat, const QList<CallSheetTeamRow> &team)
{
    QList<CallSheetBeatPerson> people;
    for (const CallSheetBeatPerson &person : beat.assignedPeople()) {
        for (const CallSheetTeamRow &row : team) {
            // Role and slot together pick the row, and the search ends there whether or not the
            // label mentions it. A person whose row has left the team matches nothing and is
            // dropped.
            if (row.key != person.roleKey || row.slot != person.slot)
                continue;
            const QString name = row.name.trimmed();
            const QString candidate =
                name.isEmpty() ? callSheetRoleLabel(row.key, row.slot, row.customLabel) : name;
            if (callSheetBeatLabelMentions(beat.label, candidate))
                people.append(person);
            break;
        }
    }
    QStringList teams;
    for (const QString &key : beat.assignedTeams()) {
        for (const CallSheetBeatTeam &known : callSheetBeatTeams()) {
            if (known.key != key)
                continue;
            if (callSheetBeatLabelMentions(beat.label, known.label))
                teams.append(key);
            break;
        }
    }
    // Written in one go after both loops, since the second still reads the line's old teams.
    beat.assign(people, teams);
}

} // namespace orvo
