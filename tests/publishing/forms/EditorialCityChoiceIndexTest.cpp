// The city filter's choices made off the GUI thread: the same list the
// direct call makes, and only the latest lists' choices ever shown.
#include "publishing/records/EditorialCityChoices.h"
#include "publishing/forms/EditorialCityChoiceIndex.h"
#include "support/Await.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <chrono>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

EditorialCity cityIndexCity(const char *slug, const char *name, const char *code)
{
    return {QString::fromUtf8(slug), QString::fromUtf8(name), QString::fromLatin1(code)};
}

// A person with a typed city (and country), or one picked from the list.
EditorialEntry cityIndexEntry(const char *typed, const char *country = nullptr, const char *slug = nullptr)
{
    EditorialEntry entry;
    entry.id = QUuid::createUuid();
    entry.identity.state = QStringLiteral("available");
    entry.identity.name = QStringLiteral("Someone");
    entry.identity.city = QString::fromUtf8(typed);
    if (country)
        entry.identity.country = QString::fromUtf8(country);
    if (slug)
        entry.identity.citySlug = QString::fromLatin1(slug);
    return entry;
}

QList<EditorialCityChoice> cityIndexDirect(const QList<EditorialCity> &cities, const QList<EditorialEntry> &entries,
                                           const QLocale &locale)
{
    QList<EditorialIdentity> identities;
    for (const EditorialEntry &entry : entries)
        identities.append(entry.identity);
    return editorialCityChoices(cities, identities, locale);
}

bool cityIndexLanded(const EditorialCityChoiceIndex &index)
{
    return waitUntil([&] { return index.isCurrent(); }, std::chrono::seconds(20));
}

// Holds the thread pool's only thread while it lives: the builds started
// meanwhile wait, so none can land before the next line runs.
class CityIndexPoolHold
{
public:
    CityIndexPoolHold() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([this] {
            m_holding.release();
            m_release.acquire();
        });
        m_holding.acquire();
    }
    ~CityIndexPoolHold()
    {
        m_release.release();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }
    CityIndexPoolHold(const CityIndexPoolHold &) = delete;
    CityIndexPoolHold &operator=(const CityIndexPoolHold &) = delete;

private:
    int m_threads;
    QSemaphore m_holding;
    QSemaphore m_release;
};

QStringList cityIndexLabels(const QList<EditorialCityChoice> &choices)
{
    QStringList out;
    for (const EditorialCityChoice &choice : choices)
        out.append(choice.label);
    return out;
}

TEST(EditorialCityChoiceIndex, MakesTheDirectListOffTheGuiThread)
{
    struct Case
    {
        const char *what;
        QList<EditorialCity> cities;
        QList<EditorialEntry> entries;
        QLocale locale;
    };
    const QList<EditorialCity> nordic{cityIndexCity("orebro", "Örebro", "SE"), cityIndexCity("are", "Åre", "SE"),
                                      cityIndexCity("oslo", "Oslo", "NO"), cityIndexCity("zurich", "Zürich", "CH"),
                                      cityIndexCity("arhus", "Aarhus", "DK")};
    const std::vector<Case> cases{
        {"accents and case fold to one city",
         {cityIndexCity("zurich-b", "zürich", "CH"), cityIndexCity("zurich", "Zürich", "CH"),
          cityIndexCity("evora", "Évora", "PT"), cityIndexCity("evian", "évian", "FR")},
         {cityIndexEntry(" ZURICH "), cityIndexEntry("Evora"), cityIndexEntry("Reykjavík"), cityIndexEntry("REYKJAVIK")},
         QLocale(QStringLiteral("en_US"))},
        {"digit runs by value",
         {cityIndexCity("d10", "District 10", "FR"), cityIndexCity("d9", "District 9", "FR"),
          cityIndexCity("d2", "district 2", "FR"), cityIndexCity("d100", "District 100", "FR")},
         {cityIndexEntry("Block 12"), cityIndexEntry("block 3"), cityIndexEntry("District 9", nullptr, "d9")},
         QLocale(QStringLiteral("en_US"))},
        {"the same names under two countries",
         {cityIndexCity("paris", "Paris", "FR"), cityIndexCity("paris-tx", "Paris", "US")},
         {cityIndexEntry("Paris"), cityIndexEntry("paris", "Frankreich"), cityIndexEntry("Paris", "Spain")},
         QLocale(QStringLiteral("de_DE"))},
        // Swedish puts Å and Ö after Z; English sorts them with A and O.
        {"the locale's order, Swedish", nordic, {cityIndexEntry("Ängelholm")}, QLocale(QStringLiteral("sv_SE"))},
        {"the locale's order, English", nordic, {cityIndexEntry("Ängelholm")}, QLocale(QStringLiteral("en_US"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EditorialCityChoiceIndex index(c.locale);
        EXPECT_FALSE(index.isCurrent());
        index.update(c.cities, c.entries);
        ASSERT_TRUE(cityIndexLanded(index));
        const QList<EditorialCityChoice> direct = cityIndexDirect(c.cities, c.entries, c.locale);
        ASSERT_FALSE(direct.isEmpty());
        EXPECT_EQ(cityIndexLabels(index.choices()), cityIndexLabels(direct));
        EXPECT_EQ(index.choices(), direct);
    }
    // The two orders differ, so the worker must have sorted in the given locale.
    const QLocale swedish(QStringLiteral("sv_SE"));
    EXPECT_EQ(cityIndexLabels(cityIndexDirect(nordic, {}, swedish)).last(), QStringLiteral("Örebro · Sverige"));
}

TEST(EditorialCityChoiceIndex, OnlyTheLatestListsLand)
{
    const QLocale english(QStringLiteral("en_US"));
    const QList<EditorialCity> first{cityIndexCity("oslo", "Oslo", "NO")};
    const QList<EditorialCity> second{cityIndexCity("lyon", "Lyon", "FR"), cityIndexCity("nice", "Nice", "FR")};
    const QList<EditorialEntry> people{cityIndexEntry("Bergen")};
    EditorialCityChoiceIndex index(english);
    QSignalSpy built(&index, &EditorialCityChoiceIndex::built);

    // Two reads in a row: the first one's build is overtaken before it lands.
    {
        CityIndexPoolHold hold;
        index.update(first, people);
        index.update(second, people);
        EXPECT_FALSE(index.isCurrent());
        EXPECT_TRUE(index.choices().isEmpty()) << "nothing is made yet";
    }
    ASSERT_TRUE(cityIndexLanded(index));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(built.size(), 1) << "the overtaken build never lands";
    EXPECT_EQ(index.choices(), cityIndexDirect(second, people, english));

    // The same lists again: nothing to make.
    index.update(second, people);
    EXPECT_TRUE(index.isCurrent());
    // New lists (a read makes new ones): the previous choices stay listed
    // until the new ones land.
    const QList<EditorialEntry> reread{cityIndexEntry("Bergen"), cityIndexEntry("Tromsø")};
    {
        CityIndexPoolHold hold;
        index.update(second, reread);
        EXPECT_FALSE(index.isCurrent());
        EXPECT_EQ(index.choices(), cityIndexDirect(second, people, english));
    }
    ASSERT_TRUE(cityIndexLanded(index));
    EXPECT_EQ(built.size(), 2);
    EXPECT_EQ(index.choices(), cityIndexDirect(second, reread, english));
}

// An index gone before its build lands: the build ends without touching it.
TEST(EditorialCityChoiceIndex, GoneBeforeTheBuildLands)
{
    {
        EditorialCityChoiceIndex index;
        index.update({cityIndexCity("oslo", "Oslo", "NO")}, {cityIndexEntry("Bergen")});
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace orvo::test
