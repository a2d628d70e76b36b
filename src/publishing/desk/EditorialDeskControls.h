#pragma once

#include "editorial/EditorialIssue.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// What the desk's header, Issue menu, plan tabs and saved-copy bar do, as
// functions of the store and the view state; the widgets only place them.
// Each press changes the store's flags at once and then starts one task that
// nobody keeps: a later press starts another and the store's read epochs
// drop the answers it overtakes.

// The three top-level pages of the page switch and the plan's sub-pages.
inline constexpr const char *kEditorialPlanGroup = "Editorial Plan";
inline constexpr const char *kEditorialShortlistPage = "Team Shortlist";
inline constexpr const char *kEditorialLeadsPage = "Leads";
inline constexpr const char *kEditorialByStoryPage = "By Story";
inline constexpr const char *kEditorialByIssuePage = "By Issue";
inline constexpr const char *kEditorialProductionPage = "Production";

// The desk only changes what it shows while nothing is written or pending.
bool editorialDeskSettled(const EditorialDeskState &desk);
// Why the desk's pages and tabs wait: a change of the operator's still out
// or unresolved; none once settled.
std::optional<QString> editorialDeskUnsettledReason(const EditorialDeskState &desk);
// Writes need the store's canWrite and a workspace that is not read-only.
bool editorialDeskCanWrite(const EditorialDeskState &desk, const EditorialDeskViewState &view);
// Why a write control cannot act; none when it can.
std::optional<QString> editorialWriteUnavailableReason(const EditorialDeskState &desk,
                                                       const EditorialDeskViewState &view);

// --- the Issue menu ---
struct EditorialIssueMenuItem
{
    enum class Kind { allIssues, issue, divider, newIssue, renameIssue, archiveIssue, restoreIssue, toggleArchived };
    Kind kind = Kind::divider;
    QString title; // as shown, before any escaping
    bool enabled = true;
    // Why a disabled item cannot act.
    std::optional<QString> reason;
    // The Issue an Issue item chooses or the archive item changes, as it was
    // when the menu was built.
    std::optional<EditorialIssue> issue;
};

QString editorialIssueMenuTitle(const EditorialDeskState &desk);
QList<EditorialIssueMenuItem> editorialIssueMenuItems(const EditorialDeskState &desk,
                                                     const EditorialDeskViewState &view);
void chooseEditorialIssueMenuItem(EditorialDeskState &desk, EditorialDeskViewState &view,
                                  const EditorialIssueMenuItem &item);
// Archives or restores the Issue; after success archived Issues are shown
// and the desk is read again. Answers the store's write result.
QCoro::Task<bool> archiveEditorialIssue(EditorialDeskState &desk, EditorialIssue issue);

// --- the page switch and plan tabs ---
void chooseEditorialDeskPage(EditorialDeskState &desk, const QString &page);
void chooseEditorialPlanTab(EditorialDeskState &desk, const QString &page);

// --- the add actions ---
// "All issues" add menu: the Issues that can take a new contributor.
QList<EditorialIssue> editorialAddMenuIssues(const EditorialDeskState &desk);
// Leaves "All issues", selects the Issue and opens the add sheet once the
// desk shows it and may write.
void chooseEditorialAddIssue(EditorialDeskState &desk, EditorialDeskViewState &view, QUuid issue);
// Why the single-Issue add button cannot act; none when it can.
std::optional<QString> editorialAddUnavailableReason(const EditorialDeskState &desk,
                                                     const EditorialDeskViewState &view);

// --- the saved-copy bar ---
void refreshEditorialDesk(EditorialDeskState &desk);

} // namespace orvo
