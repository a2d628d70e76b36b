// The widget catalogue, what an operator may place, and the readers of a
// widget's configuration.

#include "overview/records/OverviewWidgetCatalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace orvo {
namespace {

// Kept in upper case and without braces, so the rows below can derive the lower-case and the
// braced spelling from one value.
const QString kEvent = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// Casts each integer from 0 up to settings back to the enum, so the result is complete only while
// settings has the highest value and the values run without gaps. A module numbered after settings
// would be missing from the rows that claim every module.
QSet<TovelModule> everyModule()
{
    QSet<TovelModule> modules;
    for (int m = 0; m <= static_cast<int>(TovelModule::settings); ++m)
        modules.insert(static_cast<TovelModule>(m));
    return modules;
}

// Keeps order and duplicates, which the callers depend on: one compares whole lists to check
// order, another counts an id to prove that it occurs once.
QStringList typeIDs(const QList<OverviewWidgetDefinition> &definitions)
{
    QStringList ids;
    for (const OverviewWidgetDefinition &definition : definitions)
        ids.append(definition.typeID);
    return ids;
}

// The catalogue's entry of one type, found by its id, never by its place.
const OverviewWidgetDefinition &entry(const char *typeID)
{
    const OverviewWidgetDefinition *definition = overviewWidgetDefinition(QString::fromLatin1(typeID));
    // A missing id throws here instead of dereferencing null, so the calling test fails with the
    // id in the message and the rest of the run goes on.
    if (!definition)
        throw std::runtime_error(std::string("no catalogue entry ") + typeID);
    return *definition;
}

// The catalogue's ids less those that match.
QStringList catalogueWithout(const std::function<bool(const QString &)> &left)
{
    // The expected ids are derived from the catalogue itself, so a new entry is expected in the
    // offer unless the predicate names it. The predicate returns true for an id to drop; one that
    // returns false throughout yields the whole catalogue in order.
    QStringList ids;
    for (const QString &id : typeIDs(overviewWidgetCatalog())) {
        if (!left(id))
            ids.append(id);
    }
    return ids;
}

TEST(OverviewCatalogTest, HoldsItsTypesInOrderWithTheirDestinations)
{
    const QList<OverviewWidgetDefinition> &catalog = overviewWidgetCatalog();
    // The entries stand by their source, the sources in this order, and each
    // id once: an entry added beside its own source's fits without another
    // list to keep here.
    QList<WidgetSource> sources;
    for (const OverviewWidgetDefinition &definition : catalog) {
        // A new run starts when the source differs from the last one recorded. With utility,
        // events, utility the third entry starts a run although utility is already in the list,
        // and the check inside reports it. Entries that continue a run add nothing, so the list
        // ends up with one element per run.
        if (sources.isEmpty() || !(sources.last() == definition.source)) {
            EXPECT_FALSE(sources.contains(definition.source))
                << qPrintable(definition.typeID) << " stands apart from the other entries of its source";
            sources.append(definition.source);
        }
        EXPECT_EQ(typeIDs(catalog).count(definition.typeID), 1) << qPrintable(definition.typeID);
    }
    EXPECT_EQ(sources, (QList<WidgetSource>{WidgetSource::utility(), WidgetSource::fromModule(TovelModule::discovery),
                                            WidgetSource::fromModule(TovelModule::directory),
                                            WidgetSource::fromModule(TovelModule::events),
                                            WidgetSource::fromModule(TovelModule::publishing),
                                            WidgetSource::fromModule(TovelModule::samples)}));
    // No shipped entry comes in size l, asks for more than any operator or needs write access. The
    // role and write gates therefore can't be seen at work on the real catalogue, and a later test
    // feeds them definitions made by hand.
    for (const OverviewWidgetDefinition &definition : catalog) {
        EXPECT_FALSE(definition.supportedSizes.contains(WidgetSize::l)) << qPrintable(definition.typeID);
        EXPECT_EQ(definition.minimumRole, WidgetRole::anyOperator);
        EXPECT_FALSE(definition.requiresWriteAccess);
    }
    EXPECT_EQ(entry("utility.worldClocks").supportedSizes, QList<WidgetSize>{WidgetSize::m});
    EXPECT_EQ(entry("samples.dispatch").title, QStringLiteral("Samples \u00B7 Dispatches"));
    // Subpage names are compared as they are spelled, and the spelling differs by module: "Call
    // Sheets" here, "loans" in lower case for the returns.
    EXPECT_EQ(entry("publishing.callSheet").destination,
              TovelDestination::subpageOf(TovelModule::publishing, "Call Sheets"));
    EXPECT_EQ(entry("samples.returns").destination, TovelDestination::subpageOf(TovelModule::samples, "loans"));
    EXPECT_EQ(entry("utility.seasonCalendar").destination, TovelDestination::moduleOnly(TovelModule::overview));
    EXPECT_EQ(entry("discovery.newest").source.label(), QStringLiteral("Orvo Discovery"));
    EXPECT_EQ(entry("utility.seasonCalendar").source.label(), QStringLiteral("Utility"));
    // Compared as a set, so order is free, but a further samples type has to be added here.
    EXPECT_EQ(samplesWidgetTypes(), (QSet<QString>{"samples.requests", "samples.dispatch", "samples.returns"}));
}

TEST(OverviewCatalogTest, LookupIsExact)
{
    // Asserted rather than expected, because the next line dereferences the pointer and a null has
    // to end the test first.
    ASSERT_NE(overviewWidgetDefinition("samples.dispatch"), nullptr);
    EXPECT_EQ(overviewWidgetDefinition("samples.dispatch")->title, QStringLiteral("Samples \u00B7 Dispatches"));
    // A longer id that begins with a real one finds nothing, and neither does one with a capital
    // first letter: there is no prefix match and no case folding.
    EXPECT_EQ(overviewWidgetDefinition("samples.dispatches"), nullptr);
    EXPECT_EQ(overviewWidgetDefinition("Events.rsvp"), nullptr);
}

TEST(OverviewCatalogTest, CapabilitiesFollowModulesAndTheEditorialGrant)
{
    // These four need two things at once, the publishing module and the editorial grant. The rows
    // take away one at a time: without the grant just these four go, without the module every
    // publishing entry goes, grant or not.
    const QStringList editorial{"publishing.editorialPlan", "publishing.production", "publishing.brandLeads",
                                "publishing.talentLeads"};
    const auto isEditorial = [&](const QString &id) { return editorial.contains(id); };
    const auto none = [](const QString &) { return false; };
    struct Row
    {
        const char *name;
        QSet<TovelModule> modules;
        QSet<TenantCapability> capabilities;
        // Given in mixed case and with different ranks, yet without effect in these rows, since
        // each catalogue entry accepts any operator.
        QString role;
        // Removes only entries that need write access. The catalogue has none, so the read-only
        // owner is still offered everything.
        bool readOnly;
        QStringList offered;
    };
    const QList<Row> rows{
        {"settings alone", {TovelModule::settings}, {}, "member", false,
         QStringList{"utility.seasonCalendar", "utility.worldClocks"}},
        {"every module, no grant", everyModule(), {}, "member", false, catalogueWithout(isEditorial)},
        {"every module and the grant", everyModule(), {TenantCapability::editorialDeskRead}, "member", false,
         catalogueWithout(none)},
        {"grant without publishing", everyModule() - QSet<TovelModule>{TovelModule::publishing},
         {TenantCapability::editorialDeskRead}, "member", false,
         catalogueWithout([](const QString &id) { return id.startsWith(QLatin1String("publishing.")); })},
        {"read-only owner changes nothing", everyModule(), {TenantCapability::editorialDeskRead}, "OWNER", true,
         catalogueWithout(none)},
        {"another capability is not the editorial one", everyModule(), {TenantCapability::mailHealth}, "owner",
         false, catalogueWithout(isEditorial)},
    };
    for (const Row &row : rows) {
        const QList<OverviewWidgetDefinition> offered =
            overviewCapabilities(overviewWidgetCatalog(), row.role, row.readOnly, row.capabilities, row.modules);
        // Kept entries keep the catalogue's order.
        EXPECT_EQ(typeIDs(offered), row.offered) << row.name;
    }
}

TEST(OverviewCatalogTest, RoleWriteAccessAndClosedSourcesGateOtherEntries)
{
    // Each definition below differs in the one property that should close it; fields not set keep
    // their defaults.
    OverviewWidgetDefinition ownerOnly;
    ownerOnly.typeID = "x.owner";
    ownerOnly.source = WidgetSource::utility();
    ownerOnly.minimumRole = WidgetRole::owner;
    OverviewWidgetDefinition writer;
    writer.typeID = "x.writer";
    writer.source = WidgetSource::utility();
    writer.requiresWriteAccess = true;
    OverviewWidgetDefinition closed;
    closed.typeID = "x.outcomes";
    closed.source = WidgetSource::fromModule(TovelModule::outcomes);
    OverviewWidgetDefinition system;
    system.typeID = "x.system";
    system.source = WidgetSource::system();
    const QList<OverviewWidgetDefinition> definitions{ownerOnly, writer, closed, system};

    // The role is matched without regard to case, so "Owner" opens x.owner. The outcomes and
    // system entries stay out although the role is the highest used here, writing is allowed and
    // every module is passed: their sources are closed in themselves.
    EXPECT_EQ(typeIDs(overviewCapabilities(definitions, "Owner", false, {}, everyModule())),
              (QStringList{"x.owner", "x.writer"}));
    // Admin ranks below owner, which closes x.owner, and the read-only flag closes x.writer, so
    // nothing remains.
    EXPECT_EQ(typeIDs(overviewCapabilities(definitions, "admin", true, {}, everyModule())), QStringList{});
}

TEST(OverviewCatalogTest, EventBindingReadsThePinOrFollowsTheFocus)
{
    // Random, so it can't be mistaken for the pinned event when a row expects one or the other.
    const QUuid focus = QUuid::createUuid();
    struct Row
    {
        const char *name;
        std::optional<QString> eventID;
        // True only for a missing key or the exact text "focus". It is narrower than being bound
        // to the focus: "Focus" and "next" don't follow it, yet they hold no readable pin and so
        // still bind to it.
        bool follows;
        std::optional<QUuid> pinned;
        std::optional<QUuid> bound;
    };
    const QUuid event = QUuid::fromString(kEvent);
    const QList<Row> rows{
        {"no key", std::nullopt, true, std::nullopt, focus},
        {"focus", QStringLiteral("focus"), true, std::nullopt, focus},
        {"upper-case id", kEvent, false, event, event},
        {"lower-case id", kEvent.toLower(), false, event, event},
        {"focus in capitals", QStringLiteral("Focus"), false, std::nullopt, focus},
        {"braced id is not a uuid", "{" + kEvent + "}", false, std::nullopt, focus},
        {"other text", QStringLiteral("next"), false, std::nullopt, focus},
    };
    for (const Row &row : rows) {
        OverviewWidgetInstance instance;
        // An empty optional leaves the key out altogether, which is a different case from a key
        // with an unreadable text.
        if (row.eventID)
            instance.config.insert("event_id", *row.eventID);
        EXPECT_EQ(instance.followsFocus(), row.follows) << row.name;
        EXPECT_EQ(instance.pinnedEventID(), row.pinned) << row.name;
        EXPECT_EQ(widgetEventBinding(instance, focus), row.bound) << row.name;
        // Without a pin the focus is the only source of an event, so with no focus there is no
        // binding. Pinned rows are skipped because their event doesn't come from the focus.
        if (!row.pinned) {
            EXPECT_EQ(widgetEventBinding(instance, std::nullopt), std::nullopt) << row.name;
        }
    }
}

TEST(OverviewCatalogTest, ConfigUuidsAndInstanceEquality)
{
    OverviewWidgetInstance instance;
    instance.instanceID = QUuid::createUuid();
    instance.config.insert("call_sheet_id", "");
    instance.config.insert("credential_id", kEvent.toLower());
    EXPECT_EQ(instance.callSheetID(), std::nullopt);
    EXPECT_EQ(instance.credentialID(), QUuid::fromString(kEvent));

    OverviewWidgetInstance other = instance;
    EXPECT_EQ(other, instance);
    // The same uuid in the other letter case makes the instances unequal: config is compared as
    // text, not by the ids it reads as.
    other.config["credential_id"] = kEvent;
    EXPECT_NE(other, instance);
    EXPECT_EQ(overview_config::clockZoneKey(2), QStringLiteral("clock_2_zone"));
}

} // namespace
} // namespace orvo
