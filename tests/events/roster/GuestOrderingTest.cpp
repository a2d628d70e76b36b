#include "events/roster/GuestOrdering.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace orvo {
namespace {

const QLocale kOrderingLocale(QLocale::English, QLocale::UnitedStates);

UnifiedGuestRow guestRow(const char *name, GuestChannel channel = GuestChannel::orvo, std::optional<QString> rsvp = std::nullopt,
                    bool vip = false)
{
    UnifiedGuestRow result;
    result.id = QUuid::createUuid();
    result.displayName = QString::fromUtf8(name);
    result.channel = channel;
    result.rsvpStatus = std::move(rsvp);
    result.isVip = vip;
    return result;
}

QStringList orderedNames(const QList<UnifiedGuestRow> &rows)
{
    QStringList result;
    for (const UnifiedGuestRow &r : rows)
        result << r.displayName;
    return result;
}

TEST(GuestSortState, HeaderClicksAndNameToggle)
{
    using C = GuestSortColumn;
    using M = GuestNameMode;
    struct Case
    {
        const char *what;
        GuestSort start;
        void (*action)(GuestSort &);
        GuestSort expected;
    };
    const Case cases[] = {
        {"same column flips", {C::name, true, M::first}, [](GuestSort &s) { s.setColumn(C::name); },
         {C::name, false, M::first}},
        {"same column twice returns", {C::rsvp, true, M::first},
         [](GuestSort &s) {
             s.setColumn(C::rsvp);
             s.setColumn(C::rsvp);
         },
         {C::rsvp, true, M::first}},
        {"other column starts ascending", {C::name, false, M::last}, [](GuestSort &s) { s.setColumn(C::vip); },
         {C::vip, true, M::last}},
        {"toggle while by rsvp sorts by name ascending", {C::rsvp, false, M::first},
         [](GuestSort &s) { s.toggleNameMode(); }, {C::name, true, M::last}},
        {"toggle while by name keeps direction", {C::name, false, M::first}, [](GuestSort &s) { s.toggleNameMode(); },
         {C::name, false, M::last}},
        {"toggle back to first names", {C::name, true, M::last}, [](GuestSort &s) { s.toggleNameMode(); },
         {C::name, true, M::first}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GuestSort sort = c.start;
        c.action(sort);
        EXPECT_EQ(sort, c.expected);
    }
    EXPECT_EQ(GuestSort{}, (GuestSort{C::name, true, M::first}));
}

TEST(GuestRowOrder, RsvpRanks)
{
    const std::pair<std::optional<QString>, int> cases[] = {
        {QStringLiteral("accepted"), 0}, {QStringLiteral("pending"), 1},  {QStringLiteral("invited"), 1},
        {QStringLiteral("unavailable"), 2}, {QStringLiteral("declined"), 3}, {std::nullopt, 4},
        {QStringLiteral("Accepted"), 4},  {QStringLiteral("maybe"), 4},   {QString(), 4},
    };
    for (const auto &[rsvp, rank] : cases) {
        SCOPED_TRACE(rsvp.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(rsvpSortRank(rsvp), rank);
    }
}

// One roster, every column in both directions and both name forms.
TEST(GuestRowOrder, EveryColumnAndDirection)
{
    const auto legacy = GuestChannel::legacy;
    const QList<UnifiedGuestRow> built = {
        guestRow("Noor Haddad", GuestChannel::orvo, QStringLiteral("accepted"), true),
        guestRow("Ada Stone", GuestChannel::orvo, QStringLiteral("declined")),
        guestRow("Zoe Abel", GuestChannel::orvo, std::nullopt),
        guestRow("Erased member", GuestChannel::orvo, QStringLiteral("pending")),
        guestRow("Kai Brandt", legacy, QStringLiteral("invited"), true),
        guestRow("Bea Young", legacy, QStringLiteral("unavailable")),
        guestRow("Cleo", legacy, QStringLiteral("maybe")),
        guestRow("Ines Vauclair Roy", legacy, QStringLiteral("pending")),
    };
    using C = GuestSortColumn;
    using M = GuestNameMode;
    struct Case
    {
        GuestSort sort;
        QStringList expected;
    };
    const Case cases[] = {
        {{C::name, true, M::first},
         {"Ada Stone", "Bea Young", "Cleo", "Erased member", "Ines Vauclair Roy", "Kai Brandt", "Noor Haddad", "Zoe Abel"}},
        {{C::name, false, M::first},
         {"Zoe Abel", "Noor Haddad", "Kai Brandt", "Ines Vauclair Roy", "Erased member", "Cleo", "Bea Young", "Ada Stone"}},
        // Last name first: "Abel Zoe", "Brandt Kai", "Cleo", "Haddad Noor",
        // "member Erased", "Stone Ada", "Vauclair Roy Ines", "Young Bea".
        {{C::name, true, M::last},
         {"Zoe Abel", "Kai Brandt", "Cleo", "Noor Haddad", "Erased member", "Ada Stone", "Ines Vauclair Roy", "Bea Young"}},
        {{C::type, true, M::first},
         {"Ada Stone", "Erased member", "Noor Haddad", "Zoe Abel", "Bea Young", "Cleo", "Ines Vauclair Roy", "Kai Brandt"}},
        // Descending puts legacy first; names stay ascending within a type.
        {{C::type, false, M::first},
         {"Bea Young", "Cleo", "Ines Vauclair Roy", "Kai Brandt", "Ada Stone", "Erased member", "Noor Haddad", "Zoe Abel"}},
        // Accepted; pending and invited mixed by name; unavailable; declined; the rest.
        {{C::rsvp, true, M::first},
         {"Noor Haddad", "Erased member", "Ines Vauclair Roy", "Kai Brandt", "Bea Young", "Ada Stone", "Cleo", "Zoe Abel"}},
        {{C::rsvp, false, M::first},
         {"Cleo", "Zoe Abel", "Ada Stone", "Bea Young", "Erased member", "Ines Vauclair Roy", "Kai Brandt", "Noor Haddad"}},
        {{C::rsvp, true, M::last},
         {"Noor Haddad", "Kai Brandt", "Erased member", "Ines Vauclair Roy", "Bea Young", "Ada Stone", "Zoe Abel", "Cleo"}},
        {{C::vip, true, M::first},
         {"Kai Brandt", "Noor Haddad", "Ada Stone", "Bea Young", "Cleo", "Erased member", "Ines Vauclair Roy", "Zoe Abel"}},
        {{C::vip, false, M::first},
         {"Ada Stone", "Bea Young", "Cleo", "Erased member", "Ines Vauclair Roy", "Zoe Abel", "Kai Brandt", "Noor Haddad"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.sort.column) << (c.sort.ascending ? " asc " : " desc ")
                                        << int(c.sort.nameMode));
        const GuestRowOrder order(c.sort, kOrderingLocale);
        QList<UnifiedGuestRow> rows = built;
        order.sortRows(rows);
        EXPECT_EQ(orderedNames(rows), c.expected);

        // The keyed sort agrees with the predicate the table exposes.
        QList<UnifiedGuestRow> byPredicate = built;
        std::stable_sort(byPredicate.begin(), byPredicate.end(),
                         [&](const UnifiedGuestRow &a, const UnifiedGuestRow &b) { return order.rowPrecedes(a, b); });
        EXPECT_EQ(rows, byPredicate);
    }
}

TEST(GuestRowOrder, RowsTheOrderDoesNotSeparateKeepTheirBuiltOrder)
{
    // Same name but for letter case; same name in both channels.
    UnifiedGuestRow first = guestRow("noor haddad");
    UnifiedGuestRow second = guestRow("Noor Haddad");
    UnifiedGuestRow third = guestRow("NOOR HADDAD", GuestChannel::legacy);
    UnifiedGuestRow fourth = guestRow("Noor Haddad", GuestChannel::legacy);
    const QList<UnifiedGuestRow> built = {first, second, third, fourth};
    using C = GuestSortColumn;
    struct Case
    {
        GuestSort sort;
        QList<QUuid> expected;
    };
    const Case cases[] = {
        {{C::name, true, GuestNameMode::first}, {first.id, second.id, third.id, fourth.id}},
        {{C::name, false, GuestNameMode::first}, {first.id, second.id, third.id, fourth.id}},
        {{C::name, true, GuestNameMode::last}, {first.id, second.id, third.id, fourth.id}},
        {{C::type, true, GuestNameMode::first}, {first.id, second.id, third.id, fourth.id}},
        {{C::type, false, GuestNameMode::first}, {third.id, fourth.id, first.id, second.id}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.sort.column) << c.sort.ascending << int(c.sort.nameMode));
        QList<UnifiedGuestRow> rows = built;
        GuestRowOrder(c.sort, kOrderingLocale).sortRows(rows);
        QList<QUuid> ids;
        for (const UnifiedGuestRow &r : rows)
            ids << r.id;
        EXPECT_EQ(ids, c.expected);
    }
    const GuestRowOrder byName({}, kOrderingLocale);
    EXPECT_FALSE(byName.namePrecedes(first, second));
    EXPECT_FALSE(byName.namePrecedes(second, first));
}

TEST(GuestRowOrder, NamesCollateUnderTheLocaleNotByCodePoint)
{
    // By code point "Zoe" < "ada" < "Émile"; a reader expects ada, Émile, Zoe.
    QList<UnifiedGuestRow> rows = {guestRow("Zoe"), guestRow("Émile"), guestRow("ada")};
    GuestRowOrder({}, kOrderingLocale).sortRows(rows);
    EXPECT_EQ(orderedNames(rows), (QStringList{"ada", "Émile", "Zoe"}));

    // A machine without LANG orders as the console's English, not by code point.
    QList<UnifiedGuestRow> shouted = {guestRow("NOÉMIE"), guestRow("ÉLODIE"), guestRow("zed"), guestRow("Anna")};
    GuestRowOrder({}, QLocale::c()).sortRows(shouted);
    EXPECT_EQ(orderedNames(shouted), (QStringList{"Anna", "ÉLODIE", "NOÉMIE", "zed"}));
}

TEST(GuestRowOrder, KeyedSortMatchesThePredicateOnALargeMixedRoster)
{
    const char *firstNames[] = {"Ada", "ada", "Émile", "Noor", "Kai", "Bea", "Zoe", "Ines", ""};
    const char *lastNames[] = {"", "Stone", "Haddad", "Brandt Roy", "young", "Abel"};
    const std::optional<QString> answers[] = {std::nullopt, QStringLiteral("accepted"), QStringLiteral("pending"),
                                              QStringLiteral("invited"), QStringLiteral("declined"),
                                              QStringLiteral("unavailable"), QStringLiteral("maybe")};
    std::mt19937 random(7);
    QList<UnifiedGuestRow> built;
    for (int i = 0; i < 400; ++i) {
        QString name = QString::fromUtf8(firstNames[random() % std::size(firstNames)]);
        const QString last = QString::fromUtf8(lastNames[random() % std::size(lastNames)]);
        if (!last.isEmpty())
            name += u' ' + last;
        UnifiedGuestRow r = guestRow("", random() % 2 ? GuestChannel::orvo : GuestChannel::legacy,
                                answers[random() % std::size(answers)], random() % 3 == 0);
        r.displayName = name;
        built << r;
    }
    for (const GuestSortColumn column :
         {GuestSortColumn::name, GuestSortColumn::type, GuestSortColumn::rsvp, GuestSortColumn::vip}) {
        for (const bool ascending : {true, false}) {
            for (const GuestNameMode mode : {GuestNameMode::first, GuestNameMode::last}) {
                SCOPED_TRACE(testing::Message() << int(column) << ascending << int(mode));
                const GuestRowOrder order({column, ascending, mode}, kOrderingLocale);
                QList<UnifiedGuestRow> keyed = built;
                order.sortRows(keyed);
                QList<UnifiedGuestRow> byPredicate = built;
                std::stable_sort(byPredicate.begin(), byPredicate.end(),
                                 [&](const UnifiedGuestRow &a, const UnifiedGuestRow &b) { return order.rowPrecedes(a, b); });
                EXPECT_EQ(keyed, byPredicate);
            }
        }
    }
}

} // namespace
} // namespace orvo
