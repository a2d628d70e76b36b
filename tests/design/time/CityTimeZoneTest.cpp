/*
 * Checks the list of time zones offered for a record: 17 cities in a set order, then the record's
 * current zone if it is a valid one the list lacks. listedCities() holds the expected list; the
 * table test appends at most one entry and compares ids and labels position by position. The
 * second test takes an id that differs from a listed one in letter case alone.
 */
#include "design/time/CityTimeZone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvo {
namespace {

const QList<CityTimeZone> &listedCities()
{
    // Ids and labels are separate: "Europe/Rome" carries the label "Milan", so a current zone is
    // matched by its id, and a record in that zone adds no second entry.
    static const QList<CityTimeZone> cities{
        {"Europe/Paris", "Paris"},
        {"Europe/London", "London"},
        {"Europe/Rome", "Milan"},
        {"Europe/Berlin", "Berlin"},
        {"Europe/Copenhagen", "Copenhagen"},
        {"Europe/Madrid", "Madrid"},
        {"America/New_York", "New York"},
        {"America/Los_Angeles", "Los Angeles"},
        {"America/Chicago", "Chicago"},
        {"America/Sao_Paulo", QStringLiteral("São Paulo")},
        {"Asia/Tokyo", "Tokyo"},
        {"Asia/Seoul", "Seoul"},
        {"Asia/Shanghai", "Shanghai"},
        {"Asia/Hong_Kong", "Hong Kong"},
        {"Asia/Dubai", "Dubai"},
        {"Australia/Sydney", "Sydney"},
        {"UTC", "UTC"},
    };
    return cities;
}

TEST(CityTimeZones, ListsTheCitiesAndKeepsTheRecordsOwnZone)
{
    struct Case
    {
        const char *name;
        // No value and an empty text are distinct cases, and both must give the plain list.
        std::optional<QString> current;
        // The entry expected after the listed ones, its id doubling as its label; no value when
        // the list must stay as it is.
        std::optional<CityTimeZone> appended;
    };
    const Case cases[] = {
        {"no current zone", std::nullopt, std::nullopt},
        {"a listed zone", QStringLiteral("Europe/Paris"), std::nullopt},
        {"listed under another label", QStringLiteral("Europe/Rome"), std::nullopt},
        {"the last listed zone", QStringLiteral("UTC"), std::nullopt},
        {"a known zone not listed", QStringLiteral("Asia/Kolkata"),
         CityTimeZone{"Asia/Kolkata", "Asia/Kolkata"}},
        {"a zone with a sign", QStringLiteral("Etc/GMT+5"), CityTimeZone{"Etc/GMT+5", "Etc/GMT+5"}},
        {"an unknown zone", QStringLiteral("Nowhere/Land"), std::nullopt},
        {"the empty text", QString(), std::nullopt},
        {"a path out of the zone database", QStringLiteral("../zoneinfo/UTC"), std::nullopt},
        {"an absolute path", QStringLiteral("/usr/share/zoneinfo/UTC"), std::nullopt},
        {"a dot part", QStringLiteral("Europe/./Paris"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<CityTimeZone> expected = listedCities();
        if (c.appended)
            expected.append(*c.appended);
        const QList<CityTimeZone> got = cityTimeZones(c.current);
        // The loop indexes both lists by one size, so a mismatch has to end the test here.
        ASSERT_EQ(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].id, expected[i].id) << i;
            EXPECT_EQ(got[i].label, expected[i].label) << i;
        }
    }
}

TEST(CityTimeZones, ComparesIdentifiersWithLetterCase)
{
    // Whether the database accepts another spelling is its own business; when
    // it does, the spelling is not the listed one and is appended.
    const QString other = QStringLiteral("europe/paris");
    // Validity depends on the zone data of the machine, so the test asks for it: 17 entries when
    // refused, 17 + 1 = 18 when accepted.
    const bool accepted = QTimeZone(other.toLatin1()).isValid();
    const QList<CityTimeZone> got = cityTimeZones(other);
    ASSERT_EQ(got.size(), accepted ? 18 : 17);
    if (accepted) {
        EXPECT_EQ(got.last(), (CityTimeZone{other, other}));
    }
}

} // namespace
} // namespace orvo
