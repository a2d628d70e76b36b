#pragma once

#include "publishing/records/EditorialDeskRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// The Team Shortlist as the desk shows it: the store's filters, then the
// view's sort column and direction.
QList<EditorialEntry> visibleShortlist(const EditorialDeskState &desk, const EditorialDeskViewState &view);
// The first visible entry whose id is the store's selected entry.
std::optional<EditorialEntry> selectedShortlistEntry(const EditorialDeskState &desk,
                                                     const EditorialDeskViewState &view);
// Whether the entry may be changed from the desk now.
bool canPick(const EditorialDeskState &desk, const EditorialEntry &entry);
// The name of the entry's Issue; empty when the desk does not know it.
QString entryIssueName(const EditorialDeskState &desk, const EditorialEntry &entry);

// --- the shortlist's columns, sort and filters ---

// The column keys in header order; each is also its title.
const QStringList &shortlistColumns();
// The text a column sorts by (the name for "Contributor", "Team" and "My Pick").
QString shortlistSortKey(const QString &column, const EditorialEntry &entry);
// Sorts in place by the column and direction: the column's own verdict, then
// the sort key as a file browser orders names (case-insensitive, digit runs
// by value), then the names by code point after NFC, then the id text;
// descending reverses every step.
void sortShortlist(QList<EditorialEntry> &entries, const QString &column, bool ascending);
// A header click: another column starts ascending, the same one turns round.
// The choice is kept in the settings for the next desk.
void chooseShortlistSort(EditorialDeskViewState &view, const QString &column);
// The kept choice, read into the view (unknown columns fall back to "Contributor").
void restoreShortlistSort(EditorialDeskViewState &view);

// The discipline keys of every loaded entry, once each, by code point.
QStringList shortlistDisciplines(const EditorialDeskState &desk);
QString disciplineFilterTitle(const QString &value);
QString cityFilterTitle(const EditorialDeskState &desk);
// "1 PERSON", otherwise "<n> PEOPLE".
QString shortlistCountText(qsizetype count);
// The search emptied and both filters back to everyone; nothing else changes.
void clearShortlistFilters(EditorialDeskState &desk);

// The empty list's title and detail, and whether it offers "[ CLEAR FILTERS ]".
struct ShortlistEmptyState
{
    QString title;
    QString detail;
    bool offersClear = false;
};
ShortlistEmptyState shortlistEmptyState(const EditorialDeskState &desk);

// --- one row's texts ---

// Agency, the Issue's name in "All issues" mode, "Archived", joined with " · ".
QString shortlistDetailLine(const EditorialDeskState &desk, const EditorialEntry &entry);
// The Location cell: the home city (or "—" when there is neither city), then
// the distinct current city shown after "→ ".
struct ShortlistLocation
{
    QString home;
    std::optional<QString> current;
};
ShortlistLocation shortlistLocation(const EditorialEntry &entry);
QString shortlistPickHelp(bool mine);

// --- the team interest cell ---

// At most three portraits, then "+N" for the rest, whose help lists them.
inline constexpr int kInterestPortraits = 3;
struct InterestSummary
{
    QList<EditorialInterest> shown;
    std::optional<QString> extraText;
    QString extraHelp;
};
InterestSummary interestSummary(const QList<EditorialInterest> &people);

} // namespace orvo
