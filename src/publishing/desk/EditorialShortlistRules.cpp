/*
 * Turns the desk's loaded entries into the filtered, sorted shortlist and supplies the texts
 * around it. visibleShortlist takes collation keys from a cache kept on the view, filters the
 * stored entries, adds the operator's picks to those that pass, and hands them to sortShortlistBy,
 * which sortShortlist also uses with keys of its own. The workspace and filters belong to the
 * desk; the sort choice and cached keys belong to the view. chooseShortlistSort also writes the
 * choice to QSettings, where restoreShortlistSort finds it. Without a workspace the list, the
 * selection and the disciplines come back empty.
 */
#include "publishing/desk/EditorialShortlistRules.h"

#include "editorial/DiscoveryTalentType.h"
#include "editorial/EditorialText.h"
#include "platform/json/CodePointOrder.h"
#include "platform/json/UuidText.h"
#include "publishing/records/EditorialCityChoices.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "platform/text/Collation.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace orvo {

namespace {

constexpr char kShortlistSortSetting[] = "tovel.editorial.shortlist.sort";
constexpr char kShortlistAscendingSetting[] = "tovel.editorial.shortlist.ascending";

// The pointer leads into the workspace's own list, so use it at once and do not keep it. Null
// means no workspace or no Issue with that id.
const EditorialIssue *shortlistIssueOf(const EditorialDeskState &desk, const EditorialEntry &entry)
{
    if (!desk.workspace())
        return nullptr;
    for (const EditorialIssue &issue : desk.workspace()->issues) {
        if (issue.id == entry.issueId)
            return &issue;
    }
    return nullptr;
}

// The column's own verdict before the names: fewer colleagues first for
// "Team", entries without the operator's pick first for "My Pick".
int shortlistColumnVerdict(const QString &column, const EditorialEntry &a, const EditorialEntry &b)
{
    // Equal counts give no verdict, so two entries with 2 interests each are ordered by their
    // names instead.
    if (column == QLatin1String("Team") && a.interests.size() != b.interests.size())
        return a.interests.size() < b.interests.size() ? -1 : 1;
    if (column == QLatin1String("My Pick") && a.mine != b.mine)
        return a.mine ? 1 : -1;
    return 0;
}

int shortlistCompareCodes(const QString &a, const QString &b)
{
    const int order = compareCodePoints(a, b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

QLocale shortlistCollationLocale()
{
    return collationLocale();
}

QCollator shortlistCollator(const QLocale &locale)
{
    return consoleCollator(DigitRuns::ByValue, locale);
}

// Orders `entries` by the column and direction, `keyOf(i)` being the
// collation key of entry i's sort text.
template <typename KeyOf>
void sortShortlistBy(QList<EditorialEntry> &entries, const QString &column, bool ascending, const KeyOf &keyOf)
{
    // Positions are sorted rather than entries: keyOf knows an entry by its original position, so
    // the entries must stay put until the last comparison.
    std::vector<qsizetype> order(std::size_t(entries.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    const auto compare = [&](qsizetype l, qsizetype r) {
        const EditorialEntry &a = entries.at(l);
        const EditorialEntry &b = entries.at(r);
        if (const int verdict = shortlistColumnVerdict(column, a, b))
            return verdict;
        if (const int collated = keyOf(l).compare(keyOf(r)))
            return collated < 0 ? -1 : 1;
        // Normalizing makes an "é" stored as one code point equal to an "e" with a combining
        // accent, so such names go on to the id.
        const QString left = a.identity.name.normalized(QString::NormalizationForm_C);
        const QString right = b.identity.name.normalized(QString::NormalizationForm_C);
        if (left != right)
            return shortlistCompareCodes(left, right);
        // std::sort is not stable; the id settles the order of entries with equal names, so they
        // do not swap places between sorts.
        return shortlistCompareCodes(uuidText(a.id), uuidText(b.id));
    };
    // Descending tests for > 0 instead of negating the ascending test, since a negated test would
    // be true for an entry against itself and break std::sort's strict ordering.
    std::sort(order.begin(), order.end(), [&](qsizetype l, qsizetype r) {
        const int verdict = compare(l, r);
        return ascending ? verdict < 0 : verdict > 0;
    });
    QList<EditorialEntry> sorted;
    sorted.reserve(entries.size());
    for (const qsizetype index : order)
        sorted.append(std::move(entries[index]));
    entries = std::move(sorted);
}

} // namespace

// The collation keys of one column's sort text for every loaded entry, kept
// by the view between keystrokes: a key is the ICU collation of a name, most
// of a sort's time. They hold while the desk's entries are the same list
// (held here, so its storage cannot be reused by another) and the column and
// locale are the same; the picks change no sort text.
struct ShortlistSortKeys
{
    // This copy shares the desk's storage. While it is held, a change to the desk's list detaches
    // to new storage, so the address test in shortlistSortKeys notices it.
    QList<EditorialEntry> entries;
    QString column;
    QLocale locale;
    std::vector<QCollatorSortKey> keys;
};

namespace {

// Returns the kept keys or builds a full new set. The reference is good until the next rebuild
// replaces the view's pointer.
const ShortlistSortKeys &shortlistSortKeys(const EditorialDeskViewState &view, const QList<EditorialEntry> &entries)
{
    const QLocale locale = shortlistCollationLocale();
    const std::shared_ptr<ShortlistSortKeys> &kept = view.shortlistSortKeys;
    // Address and size stand in for comparing the entries one by one. The column decides which
    // text is collated and the locale how, so a change of either forces a rebuild.
    if (kept && kept->entries.constData() == entries.constData() && kept->entries.size() == entries.size()
        && kept->column == view.sortColumn && kept->locale == locale)
        return *kept;
    auto made = std::make_shared<ShortlistSortKeys>(ShortlistSortKeys{entries, view.sortColumn, locale, {}});
    const QCollator collator = shortlistCollator(locale);
    made->keys.reserve(std::size_t(entries.size()));
    // Filtered-out entries get a key too. Key i therefore belongs to entry i of the whole list,
    // and typing in the search needs no new keys.
    for (const EditorialEntry &entry : entries)
        made->keys.push_back(collator.sortKey(shortlistSortKey(view.sortColumn, entry)));
    view.shortlistSortKeys = std::move(made);
    return *view.shortlistSortKeys;
}

} // namespace

QList<EditorialEntry> visibleShortlist(const EditorialDeskState &desk, const EditorialDeskViewState &view)
{
    QList<EditorialEntry> entries;
    if (!desk.workspace())
        return entries;
    const QList<EditorialEntry> &all = desk.workspace()->entries;
    const ShortlistSortKeys &prepared = shortlistSortKeys(view, all);
    entries.reserve(all.size());
    std::vector<qsizetype> shown;
    shown.reserve(std::size_t(all.size()));
    // The filters read no pick (name, discipline, city, agency): each entry
    // is tested as stored, and only those shown take the operator's picks.
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (desk.matchesShortlistFilters(all.at(i))) {
            // The picks must be in place before the sort, because "Team" compares interests and
            // "My Pick" compares mine on these copies.
            entries.append(desk.entryWithPicks(all.at(i)));
            shown.push_back(i);
        }
    }
    // The sort counts positions in the filtered list, the keys positions in the whole one, and
    // shown translates. If entries 1 and 3 of five pass, shown is {1, 3} and position 1 uses key
    // 3.
    sortShortlistBy(entries, view.sortColumn, view.ascending,
                    [&](qsizetype i) -> const QCollatorSortKey & { return prepared.keys[std::size_t(shown[std::size_t(i)])]; });
    return entries;
}

std::optional<EditorialEntry> selectedShortlistEntry(const EditorialDeskState &desk,
                                                     const EditorialDeskViewState &)
{
    // Membership in the visible list needs no order: filter the one entry.
    if (!desk.selectedEntry() || !desk.workspace())
        return std::nullopt;
    for (const EditorialEntry &entry : desk.workspace()->entries) {
        if (entry.id != *desk.selectedEntry())
            continue;
        // A selected entry that the filters hide counts as no selection here; the desk's selected
        // id is left alone.
        if (!desk.matchesShortlistFilters(entry))
            return std::nullopt;
        return desk.entryWithPicks(entry);
    }
    return std::nullopt;
}

// An entry whose Issue is not loaded cannot be picked, just like one whose Issue is archived.
bool canPick(const EditorialDeskState &desk, const EditorialEntry &entry)
{
    if (!desk.canWrite() || entry.archived)
        return false;
    const EditorialIssue *issue = shortlistIssueOf(desk, entry);
    return issue && !issue->archived;
}

QString entryIssueName(const EditorialDeskState &desk, const EditorialEntry &entry)
{
    const EditorialIssue *issue = shortlistIssueOf(desk, entry);
    return issue ? issue->name : QString();
}

const QStringList &shortlistColumns()
{
    static const QStringList columns{QStringLiteral("Contributor"), QStringLiteral("Discipline"),
                                     QStringLiteral("Location"), QStringLiteral("Team"), QStringLiteral("My Pick")};
    return columns;
}

QString shortlistSortKey(const QString &column, const EditorialEntry &entry)
{
    if (column == QLatin1String("Discipline"))
        return entry.identity.roleLine();
    // The home city wins whenever it is set; the current city is the fallback, and an entry with
    // neither sorts by empty text.
    if (column == QLatin1String("Location")) {
        if (entry.identity.city)
            return *entry.identity.city;
        return entry.currentCity.value_or(QString());
    }
    return entry.identity.name;
}

void sortShortlist(QList<EditorialEntry> &entries, const QString &column, bool ascending)
{
    const QCollator collator = shortlistCollator(shortlistCollationLocale());
    // One collation key per entry: a long list costs one key per row, not
    // one collation per comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(std::size_t(entries.size()));
    // as_const keeps the loop from detaching the list, which would copy the entries when their
    // storage is shared.
    for (const EditorialEntry &entry : std::as_const(entries))
        keys.push_back(collator.sortKey(shortlistSortKey(column, entry)));
    sortShortlistBy(entries, column, ascending,
                    [&keys](qsizetype i) -> const QCollatorSortKey & { return keys[std::size_t(i)]; });
}

void chooseShortlistSort(EditorialDeskViewState &view, const QString &column)
{
    if (view.sortColumn != column) {
        view.sortColumn = column;
        // Coming back to an earlier column starts ascending again, as its last direction is not
        // remembered.
        view.ascending = true;
    } else {
        view.ascending = !view.ascending;
    }
    QSettings settings;
    settings.setValue(QLatin1String(kShortlistSortSetting), view.sortColumn);
    settings.setValue(QLatin1String(kShortlistAscendingSetting), view.ascending);
    emit view.changed();
}

void restoreShortlistSort(EditorialDeskViewState &view)
{
    const QSettings settings;
    const QString column = settings.value(QLatin1String(kShortlistSortSetting)).toString();
    // The saved direction counts only together with a known column. With nothing saved, or a
    // column no longer listed, the view gets "Contributor" ascending.
    const bool known = shortlistColumns().contains(column);
    view.update(view.sortColumn, known ? column : QStringLiteral("Contributor"));
    view.update(view.ascending, known ? settings.value(QLatin1String(kShortlistAscendingSetting), true).toBool() : true);
}

QStringList shortlistDisciplines(const EditorialDeskState &desk)
{
    QStringList keys;
    if (!desk.workspace())
        return keys;
    QSet<QString> seen;
    for (const EditorialEntry &entry : desk.workspace()->entries) {
        for (const QString &key : entry.identity.disciplineKeys()) {
            if (!seen.contains(key)) {
                seen.insert(key);
                keys.append(key);
            }
        }
    }
    // Keys were gathered in entry order; sorting them makes the list independent of how the
    // entries are stored.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return compareCodePoints(a, b) < 0; });
    return keys;
}

// A "legacy:" value shows the text after its seven-character prefix, so "legacy:Printer" reads
// "Printer". A value that names no talent type is returned unchanged.
QString disciplineFilterTitle(const QString &value)
{
    if (value.startsWith(QLatin1String("legacy:")))
        return value.mid(7);
    if (const std::optional<DiscoveryTalentType> type = discoveryTalentTypeFromWire(value))
        return discoveryTalentLabel(*type);
    return value;
}

QString cityFilterTitle(const EditorialDeskState &desk)
{
    const QString &value = desk.filters().shortlistCity;
    if (value == QLatin1String(kAllCitiesFilter))
        return value;
    if (value.startsWith(QLatin1String("slug:"))) {
        // The slug is looked up among the desk's cities, and a plain "City" stands in while it is
        // not found. A country without a display name shows its code.
        for (const EditorialCity &city : desk.cities()) {
            if (QStringLiteral("slug:") + city.slug == value)
                return city.name + editorialSeparator()
                       + regionDisplayName(city.countryCode).value_or(city.countryCode);
        }
        return QStringLiteral("City");
    }
    // The remaining values lose their first seven characters, the length of "legacy:".
    return value.mid(7);
}

// Zero takes the plural, "0 PEOPLE", and large counts carry no group separators: 1200 gives "1200
// PEOPLE".
QString shortlistCountText(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" PERSON") : QStringLiteral(" PEOPLE"));
}

void clearShortlistFilters(EditorialDeskState &desk)
{
    // Working on a copy keeps the other filters, such as allContributorIssues, and hands the desk
    // all three resets in one setFilters call.
    EditorialDeskState::Filters filters = desk.filters();
    filters.shortlistQuery.clear();
    filters.shortlistDiscipline = QStringLiteral("All disciplines");
    filters.shortlistCity = QString::fromLatin1(kAllCitiesFilter);
    desk.setFilters(filters);
}

// Only a loaded workspace with no entries at all gets the first text, where clearing filters could
// not help. With no workspace the second text appears, but without the clear offer.
ShortlistEmptyState shortlistEmptyState(const EditorialDeskState &desk)
{
    if (desk.workspace() && desk.workspace()->entries.isEmpty())
        return {QStringLiteral("No contributors yet"),
                QStringLiteral("Add the people you\u2019re considering for this Issue."), false};
    return {QStringLiteral("No matching contributors"), QStringLiteral("Try another name, discipline or city."),
            desk.workspace().has_value()};
}

QString shortlistDetailLine(const EditorialDeskState &desk, const EditorialEntry &entry)
{
    QStringList parts;
    if (entry.agencyLabel)
        parts.append(*entry.agencyLabel);
    if (desk.filters().allContributorIssues) {
        if (const EditorialIssue *issue = shortlistIssueOf(desk, entry))
            parts.append(issue->name);
    }
    if (entry.archived)
        parts.append(QStringLiteral("Archived"));
    return parts.join(editorialSeparator());
}

// The current city is set only when it differs from home, ignoring case: "Rome" against "rome"
// leaves it unset. With a current city but no home, home stays empty, and the dash appears only
// when there is nothing else to show.
ShortlistLocation shortlistLocation(const EditorialEntry &entry)
{
    ShortlistLocation location;
    const QString home = entry.identity.city.value_or(QString());
    if (entry.currentCity && !entry.currentCity->isEmpty()
        && entry.currentCity->compare(home, Qt::CaseInsensitive) != 0)
        location.current = *entry.currentCity;
    if (entry.identity.city)
        location.home = *entry.identity.city;
    else if (!location.current)
        location.home = QStringLiteral("\u2014");
    return location;
}

QString shortlistPickHelp(bool mine)
{
    return mine ? QStringLiteral("Remove from my picks for this issue")
                : QStringLiteral("Pick for this issue. Your team can see your choice.");
}

// Five people give three portraits, "+2" and the names of the fourth and fifth. With three or
// fewer, extraText stays unset and extraHelp empty.
InterestSummary interestSummary(const QList<EditorialInterest> &people)
{
    InterestSummary summary;
    summary.shown = people.mid(0, kInterestPortraits);
    if (people.size() > kInterestPortraits) {
        summary.extraText = QStringLiteral("+") + QString::number(people.size() - kInterestPortraits);
        QStringList names;
        for (qsizetype i = kInterestPortraits; i < people.size(); ++i)
            names.append(people.at(i).displayName());
        summary.extraHelp = names.join(QStringLiteral(", "));
    }
    return summary;
}

} // namespace orvo
