#include "events/views/door/DoorRoster.h"

#include "platform/json/CodePointOrder.h"

#include <algorithm>

namespace orvo {

namespace door_roster_detail {

// Blanks trimmed from a search: the space separators and the tab, never a
// line break.
bool doorSearchBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString doorTrimmedSearch(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && doorSearchBlank(text[start]))
        ++start;
    while (end > start && doorSearchBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The form names are compared and searched in: lower case, canonically composed.
QString doorFoldedName(const QString &name)
{
    return name.toLower().normalized(QString::NormalizationForm_C);
}

} // namespace door_roster_detail

using namespace door_roster_detail;

QString doorFilterLabel(DoorFilter filter)
{
    switch (filter) {
    case DoorFilter::all:
        return QStringLiteral("ALL");
    case DoorFilter::pending:
        return QStringLiteral("NOT IN");
    case DoorFilter::checkedIn:
        return QStringLiteral("CHECKED IN");
    }
    return QString();
}

std::optional<DoorFilter> doorFilterFromRaw(QStringView raw)
{
    for (DoorFilter filter : allDoorFilters()) {
        if (raw == doorFilterLabel(filter))
            return filter;
    }
    return std::nullopt;
}

const QList<DoorFilter> &allDoorFilters()
{
    static const QList<DoorFilter> filters{DoorFilter::all, DoorFilter::pending, DoorFilter::checkedIn};
    return filters;
}

QStringList doorFoldedNames(const QList<DoorAttendee> &roster)
{
    QStringList names;
    names.reserve(roster.size());
    for (const DoorAttendee &row : roster)
        names.append(doorFoldedName(row.displayName));
    return names;
}

QList<DoorAttendee> visibleDoorAttendees(const QList<DoorAttendee> &roster, const QString &search,
                                         DoorFilter filter, bool vipOnly)
{
    return visibleDoorAttendees(roster, doorFoldedNames(roster), search, filter, vipOnly);
}

QList<DoorAttendee> visibleDoorAttendees(const QList<DoorAttendee> &roster, const QStringList &foldedNames,
                                         const QString &search, DoorFilter filter, bool vipOnly)
{
    const QString query = doorFoldedName(doorTrimmedSearch(search));
    // Indexes into the roster, so only the rows kept are copied, once.
    QList<qsizetype> kept;
    kept.reserve(roster.size());
    for (qsizetype i = 0; i < roster.size(); ++i) {
        const DoorAttendee &row = roster[i];
        if (filter == DoorFilter::pending && row.checkedInAt)
            continue;
        if (filter == DoorFilter::checkedIn && !row.checkedInAt)
            continue;
        if (vipOnly && !row.isVip)
            continue;
        if (!query.isEmpty() && !foldedNames[i].contains(query))
            continue;
        kept.append(i);
    }
    std::sort(kept.begin(), kept.end(), [&](qsizetype a, qsizetype b) {
        const DoorAttendee &left = roster[a];
        const DoorAttendee &right = roster[b];
        if (left.isVip != right.isVip)
            return left.isVip;
        if (const int byName = compareCodePoints(foldedNames[a], foldedNames[b]); byName != 0)
            return byName < 0;
        return compareCodePoints(left.id, right.id) < 0;
    });
    QList<DoorAttendee> rows;
    rows.reserve(kept.size());
    for (qsizetype index : kept)
        rows.append(roster[index]);
    return rows;
}

QString doorKindBadge(DoorAttendee::Kind kind)
{
    switch (kind) {
    case DoorAttendee::Kind::memberPrimary:
        return QStringLiteral("MEMBER");
    case DoorAttendee::Kind::memberCompanion:
        return QStringLiteral("MEMBER +1");
    case DoorAttendee::Kind::legacyPrimary:
        return QStringLiteral("GUEST");
    case DoorAttendee::Kind::legacyCompanion:
        return QStringLiteral("GUEST +1");
    }
    return QString();
}

DoorCountLine doorCountLine(const QList<DoorAttendee> &roster, bool updating, bool unavailable)
{
    DoorCountLine line;
    if (updating || unavailable) {
        line.count = QStringLiteral("—");
        line.total = QStringLiteral("/ —");
    } else {
        const DoorTally tally = doorTally(roster);
        line.count = QString::number(tally.checkedIn);
        line.total = QStringLiteral("/ ") + QString::number(tally.expected);
    }
    line.caption = unavailable ? QStringLiteral("ROSTER UNAVAILABLE")
                   : updating  ? QStringLiteral("ROSTER UPDATING")
                               : QStringLiteral("CHECKED IN");
    return line;
}

} // namespace orvo
