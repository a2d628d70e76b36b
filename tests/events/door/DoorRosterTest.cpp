#include "events/views/door/DoorRoster.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

DoorAttendee doorRow(const QString &id, const QString &name, bool vip = false, bool in = false)
{
    DoorAttendee row;
    row.id = id;
    row.displayName = name;
    row.isVip = vip;
    row.eventGuestId = QUuid::createUuid();
    if (in)
        row.checkedInAt = QDateTime::currentDateTimeUtc();
    return row;
}

QStringList ids(const QList<DoorAttendee> &rows)
{
    QStringList result;
    for (const DoorAttendee &row : rows)
        result.append(row.id);
    return result;
}

TEST(DoorRosterTest, SearchFilterVipAndOrder)
{
    const QList<DoorAttendee> roster{
        doorRow("a", "Joanna"),       doorRow("b", "ANNIKA", false, true), doorRow("c", "Dianne", true),
        doorRow("d", "Ana"),          doorRow("e", "José", true, true),    doorRow("f", "Zed", true),
        doorRow("g", "Abe"),          doorRow("h", "anna"),                doorRow("g2", "Anna"),
        doorRow("i", QStringLiteral("Émile")), doorRow("j", "zoe"),
    };
    struct Case
    {
        const char *name;
        QString search;
        DoorFilter filter;
        bool vip;
        QStringList expected;
    };
    const Case cases[] = {
        {"search trims blanks, ignores case", QStringLiteral(" \tann  "), DoorFilter::all, false,
         {"c", "g2", "h", "b", "a"}},
        {"only blanks keep everyone", QStringLiteral(" \t "), DoorFilter::all, false,
         {"c", "e", "f", "g", "d", "g2", "h", "b", "a", "j", "i"}},
        {"no diacritic folding", QStringLiteral("jose"), DoorFilter::all, false, {}},
        {"accented query", QStringLiteral("JOSÉ"), DoorFilter::all, false, {"e"}},
        {"not in and VIP", QString(), DoorFilter::pending, true, {"c", "f"}},
        {"checked in and VIP", QString(), DoorFilter::checkedIn, true, {"e"}},
        {"inner spaces match literally", QStringLiteral("an na"), DoorFilter::all, false, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(visibleDoorAttendees(roster, c.search, c.filter, c.vip)), c.expected) << c.name;
}

TEST(DoorRosterTest, CountLineAndFilters)
{
    const QList<DoorAttendee> roster{doorRow("a", "A", false, true), doorRow("b", "B"), doorRow("c", "C")};
    EXPECT_EQ(doorCountLine(roster, false, false),
              (DoorCountLine{QStringLiteral("1"), QStringLiteral("/ 3"), QStringLiteral("CHECKED IN")}));
    EXPECT_EQ(doorCountLine({}, false, false),
              (DoorCountLine{QStringLiteral("0"), QStringLiteral("/ 0"), QStringLiteral("CHECKED IN")}));
    EXPECT_EQ(doorCountLine(roster, true, false),
              (DoorCountLine{QStringLiteral("—"), QStringLiteral("/ —"), QStringLiteral("ROSTER UPDATING")}));
    EXPECT_EQ(doorCountLine(roster, true, true).caption, QStringLiteral("ROSTER UNAVAILABLE"));
    EXPECT_EQ(doorFilterFromRaw(u"NOT IN"), DoorFilter::pending);
    EXPECT_FALSE(doorFilterFromRaw(u"not in"));
    EXPECT_EQ(doorKindBadge(DoorAttendee::Kind::legacyCompanion), QStringLiteral("GUEST +1"));
}

TEST(DoorRosterTest, OnlyRowsWithTheirIdsCanBeWritten)
{
    DoorAttendee companion;
    companion.kind = DoorAttendee::Kind::legacyCompanion;
    companion.legacyGuestId = QUuid::createUuid();
    EXPECT_FALSE(doorAttendeeIsWritable(companion));
    companion.legacyCompanionId = QUuid::createUuid();
    EXPECT_TRUE(doorAttendeeIsWritable(companion));
    DoorAttendee member;
    EXPECT_FALSE(doorAttendeeIsWritable(member));
}

} // namespace
} // namespace orvo::test
