/*
 * Pins down the value types and pure functions behind the application state, without a backend or
 * an event loop. Most tests run a table of inputs through one function and name the failing row in
 * the message. They cover display names, phase equality, the version gate, module availability,
 * settings access and calendar routes. Much of their worth lies in the boundary rows, such as
 * unreadable text, tied versions and modules that are listed but still refused.
 */
#include "appstate/AppPhase.h"
#include "appstate/ClientVersion.h"
#include "appstate/SettingsSubarea.h"
#include "appstate/TenantContext.h"
#include "appstate/TovelCalendarRoute.h"
#include "backend/TovelModule.h"
#include "backend/TovelModuleAvailability.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(OperatorDisplayName, FollowsNameThenAddressThenFallback)
{
    struct Case
    {
        const char *name;
        std::optional<QString> email;
        const char *expected;
    };
    // The name wins if anything is left after trimming, otherwise the address is used up to its @.
    // "JANE.DOE" becomes "Jane.doe" because a dot does not start a new word, while the space in
    // "mary ann" does. With nothing before the @, the part after it is used, and a bare "@" leaves
    // the fallback.
    const Case cases[] = {
        {"  Ada Lovelace \t", std::nullopt, "Ada Lovelace"},
        {"\u00a0Ada\u2003", std::nullopt, "Ada"}, // any Unicode space separator
        {"   ", QStringLiteral("JANE.DOE@example.com"), "Jane.doe"},
        {"", QStringLiteral("mary ann@example.com"), "Mary Ann"},
        {"", std::nullopt, "Operator"},
        {"", QStringLiteral("@example.com"), "Example.com"},
        {"", QStringLiteral("@"), "Operator"},
        {"", QStringLiteral(""), "Operator"},
        {"\n", QStringLiteral("x@example.com"), "\n"}, // only spaces and tabs are trimmed
    };
    for (const Case &c : cases)
        EXPECT_EQ(operatorDisplayName(QString::fromUtf8(c.name), c.email), QString::fromUtf8(c.expected))
            << "name " << c.name;
}

TEST(AppPhaseValues, EqualityComparesPayloads)
{
    TenantContext a;
    a.tenantId = QUuid::createUuid();
    // The copy shares the tenant id, so the logo address alone makes the two phases differ.
    // Equality by id would hide such a change from whoever compares phases.
    TenantContext b = a;
    b.tenantLogoUrl = QStringLiteral("https://logo");
    EXPECT_NE(AppPhase::ready(a), AppPhase::ready(b));
    EXPECT_EQ(AppPhase::ready(a), AppPhase::ready(a));
    // Version and build are varied one at a time, so an equality that forgets either of them fails
    // here.
    EXPECT_EQ(AppPhase::upgradeRequired(QStringLiteral("2.0"), 3), AppPhase::upgradeRequired(QStringLiteral("2.0"), 3));
    EXPECT_NE(AppPhase::upgradeRequired(QStringLiteral("2.0"), 3), AppPhase::upgradeRequired(QStringLiteral("2.0"), 4));
    EXPECT_NE(AppPhase::upgradeRequired(QStringLiteral("2.0"), 3), AppPhase::upgradeRequired(QStringLiteral("2.1"), 3));
    EXPECT_NE(AppPhase::of(AppPhase::Kind::launching), AppPhase::of(AppPhase::Kind::signingOut));
}

TEST(ClientVersionGate, BuildNumbers)
{
    struct Case
    {
        std::optional<QString> text;
        qint64 expected;
    };
    // The whole text has to be a number, with an optional sign and ASCII digits; otherwise the
    // result is 0. Nothing is trimmed, so " 240" gives 0. The 20-digit row exceeds the qint64
    // maximum of 9223372036854775807 and also gives 0 instead of a wrapped or clamped number.
    const Case cases[] = {
        {QStringLiteral("240"), 240},
        {QStringLiteral("+240"), 240},
        {QStringLiteral("-3"), -3},
        {QStringLiteral(" 240"), 0},
        {QStringLiteral("24a0"), 0},
        {QStringLiteral(""), 0},
        {QStringLiteral("+"), 0},
        {QStringLiteral("12345678901234567890"), 0},
        {QStringLiteral("\u0662\u0664"), 0}, // digits of another script
        {std::nullopt, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseBuildNumber(c.text), c.expected) << c.text.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(ClientVersionGate, ClientOlderThan)
{
    struct Case
    {
        const char *version;
        qint64 build;
        bool older;
    };
    // A client at 2.4.1 build 240.
    const Case cases[] = {
        {"2.5", 0, true},        {"2.4.1", 241, true}, {"2.4.1", 240, false}, {"2.4", 999, false},
        {"3", 0, true},          {" 2.4.10 ", 0, true}, {"2.4.1.0", 0, false}, {"2.4.1-rc", 0, false},
        {"2..1", 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isClientOlderThan(QStringLiteral("2.4.1"), 240, QString::fromLatin1(c.version), c.build), c.older)
            << c.version << " build " << c.build;

    // An unknown client version is (0, 0, 0): the builds decide against 0.
    EXPECT_TRUE(isClientOlderThan(QStringLiteral("unknown"), 5, QStringLiteral("0.1"), 0));
    // The versions tie at 0.0.0, so 5 < 6 makes the client older. In the next check the builds are
    // equal, and an equal build is new enough.
    EXPECT_TRUE(isClientOlderThan(QStringLiteral("unknown"), 5, QStringLiteral("0.0.0"), 6));
    EXPECT_FALSE(isClientOlderThan(QStringLiteral("unknown"), 5, QStringLiteral("x"), 5));
    // The running client measured against itself sits exactly on the boundary: its own build
    // passes, and one build more does not.
    EXPECT_FALSE(clientIsOlderThan(clientVersion(), clientBuild()));
    EXPECT_TRUE(clientIsOlderThan(clientVersion(), clientBuild() + 1));
}

TEST(ClientVersionGate, UpgradeDates)
{
    const QString withFraction = QStringLiteral("2027-01-15T09:30:00.250Z");
    const QString without = QStringLiteral("2027-01-15T09:30:00+00:00");
    // The expected text comes from the formatter itself, so the test fixes no wording. It asks
    // that the text differs from the input, that the fraction and the two ways of writing UTC make
    // no difference, and that the year shows.
    const QString expected = formatUpgradeDate(without);
    EXPECT_NE(expected, without);
    EXPECT_EQ(formatUpgradeDate(withFraction), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("2027"))) << expected.toStdString();
    // Text that is not a full date and time comes back as it was, so a bare date stays readable
    // instead of turning empty.
    for (const char *unchanged : {"2027-01-15", "soon", ""})
        EXPECT_EQ(formatUpgradeDate(QString::fromLatin1(unchanged)), QString::fromLatin1(unchanged));
}

TEST(TovelModules, NamesAndLists)
{
    EXPECT_EQ(rawValue(TovelModule::communications), QStringLiteral("communications"));
    EXPECT_EQ(title(TovelModule::discovery), QStringLiteral("Orvo Discovery"));
    EXPECT_EQ(moduleFromRawValue(QStringLiteral("samples")), TovelModule::samples);
    // Raw names are matched with their case, so a capital letter already makes the name unknown.
    EXPECT_EQ(moduleFromRawValue(QStringLiteral("Samples")), std::nullopt);
    EXPECT_EQ(primaryModules().size(), 7);
    EXPECT_FALSE(sidebarModules().contains(TovelModule::settings));
    // The positions count from zero and are part of the check: moving a subarea within its module
    // breaks this test even if its id stays the same.
    EXPECT_EQ(subareas(TovelModule::settings).at(3).id, QStringLiteral("Sending & domains"));
    EXPECT_EQ(subareas(TovelModule::samples).at(2).id, QStringLiteral("loans"));
    EXPECT_TRUE(subareas(TovelModule::events).isEmpty());
}

TEST(TovelModules, AvailabilityAllows)
{
    // This operator has every module used below in the list, so a refusal in the table comes from
    // another rule. Assets, communications and outcomes are refused even so.
    TovelModuleAvailability all;
    all.eventsEffective = true;
    all.samplesEnabled = true;
    all.operatorModules = {QStringLiteral("overview"),   QStringLiteral("directory"), QStringLiteral("discovery"),
                           QStringLiteral("events"),     QStringLiteral("assets"),    QStringLiteral("communications"),
                           QStringLiteral("outcomes"),   QStringLiteral("publishing"), QStringLiteral("samples")};
    TovelModuleAvailability none;
    TovelModuleAvailability eventsOff = all;
    eventsOff.eventsEffective = false;
    // With samples switched off but completion still required, the module stays open for its loans
    // page alone. samplesOff differs just in not requiring completion, and there the whole module
    // is closed.
    TovelModuleAvailability loansOnly = all;
    loansOnly.samplesEnabled = false;
    loansOnly.samplesCompletionRequired = true;
    TovelModuleAvailability samplesOff = all;
    samplesOff.samplesEnabled = false;

    const auto module = TovelDestination::moduleOnly;
    const auto page = [](TovelModule m, const char *id) { return TovelDestination::subpageOf(m, QString::fromLatin1(id)); };
    struct Case
    {
        const TovelModuleAvailability *availability;
        TovelDestination destination;
        bool allowed;
    };
    // Settings opens even for the empty availability, as a module and as a subpage, so an operator
    // without modules can still reach it.
    const Case cases[] = {
        {&none, module(TovelModule::settings), true},
        {&none, page(TovelModule::settings, "Team"), true},
        {&none, module(TovelModule::overview), false},
        {&all, module(TovelModule::overview), true},
        {&all, module(TovelModule::publishing), true},
        {&all, module(TovelModule::assets), false},
        {&all, module(TovelModule::communications), false},
        {&all, module(TovelModule::outcomes), false},
        {&all, module(TovelModule::events), true},
        {&eventsOff, module(TovelModule::events), false},
        {&all, page(TovelModule::samples, "requests"), true},
        {&samplesOff, module(TovelModule::samples), false},
        {&loansOnly, module(TovelModule::samples), true},
        {&loansOnly, page(TovelModule::samples, "loans"), true},
        {&loansOnly, page(TovelModule::samples, "inventory"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.availability->allows(c.destination), c.allowed)
            << rawValue(c.destination.module).toStdString() << " " << c.destination.subpage.value_or(QString()).toStdString();
}

TEST(SettingsPages, RoleCheck)
{
    TenantContext context;
    for (const char *role : {"owner", "admin"}) {
        context.operatorRole = QString::fromLatin1(role);
        EXPECT_TRUE(canOpenSettings(context, SettingsSubarea::team));
    }
    context.operatorRole = QStringLiteral("Owner"); // exact names only
    EXPECT_FALSE(canOpenSettings(context, SettingsSubarea::team));
    // The context still holds the role "Owner" that was just refused for the team page, which
    // shows that these pages do not depend on a recognised role.
    for (const SettingsSubarea page : {SettingsSubarea::account, SettingsSubarea::about, SettingsSubarea::varrow})
        EXPECT_TRUE(canOpenSettings(context, page));
    EXPECT_EQ(settingsSubareaFromRawValue(QStringLiteral("Sending & domains")), SettingsSubarea::sendingAndDomains);
    EXPECT_EQ(settingsSubareaFromRawValue(QStringLiteral("Profile")), std::nullopt);
}

TEST(CalendarRoutes, RoundTripAndRejectGarbage)
{
    const TovelCalendarRoute route{QUuid::createUuid(), QUuid::createUuid()};
    EXPECT_EQ(TovelCalendarRoute::fromJson(route.toJson()), route);
    // JSON that does not describe a route gives no value at all, rather than a route with null ids
    // that a caller could follow.
    EXPECT_EQ(TovelCalendarRoute::fromJson(QJsonObject{{QStringLiteral("tenant"), QStringLiteral("x")}}), std::nullopt);
}

} // namespace
} // namespace orvo
