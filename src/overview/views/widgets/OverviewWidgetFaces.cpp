/*
 * Ties widget type ids to the functions that build their bodies and their small sample pictures.
 * The session's stores are first sorted into a bundle, which registration copies into one builder
 * per table entry; a body made later gets its stores from that copy. The picture lookup reads the
 * same table and needs no stores. The table is made on first use, and a new entry in it reaches
 * both registration and lookup.
 */
#include "overview/views/widgets/OverviewWidgetFaces.h"

#include "appstate/AppState.h"
#include "appstate/ConnectionMonitor.h"
#include "communications/NotificationsState.h"
#include "directory/DirectoryState.h"
#include "discovery/DiscoveryState.h"
#include "events/EventsState.h"
#include "overview/OverviewState.h"
#include "overview/bodies/OverviewWidgetBodies.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesOverviewState.h"
#include "samples/SamplesState.h"
#include "overview/views/widgets/OverviewCallSheetWidget.h"
#include "overview/views/widgets/OverviewDirectoryRelationshipWidget.h"
#include "overview/views/widgets/OverviewEventsActivityWidget.h"
#include "overview/views/widgets/OverviewEventsRsvpWidget.h"
#include "overview/views/widgets/OverviewIssueWidget.h"
#include "overview/views/widgets/OverviewLeadWidget.h"
#include "overview/views/widgets/OverviewLorWidget.h"
#include "overview/views/widgets/OverviewSamplesWidget.h"
#include "overview/views/widgets/OverviewNewestMembersWidget.h"
#include "overview/views/widgets/OverviewSeasonCalendarWidget.h"
#include "overview/views/widgets/season/OverviewWorldClocksWidget.h"
#include "design/kit/KitColors.h"
#include "design/theme/Fonts.h"
#include "overview/feeds/OverviewLeadFeed.h"
#include "overview/views/widgets/OverviewMiniatureDrawing.h"

#include <QDateTime>
#include <QLabel>

#include <functional>

namespace orvo {

// Sorts a mixed list of stores into named slots by their runtime type. A store of another type is
// skipped, a null entry matches nothing, and a type absent from the list leaves its slot as the
// bundle was created. The application state is kept as a pointer, so it has to outlive the
// bundle's use.
OverviewWidgetFaceStores overviewWidgetFaceStores(AppState &app, const QList<WorkspaceStore *> &allStores,
                                                  ConnectionMonitor *connection)
{
    OverviewWidgetFaceStores stores;
    stores.app = &app;
    stores.connection = connection;
    // The chain stops at the first cast that succeeds, so each store fills at most one slot. If
    // two stores have the same type, the later one in the list stays.
    for (WorkspaceStore *store : allStores) {
        if (auto *discovery = qobject_cast<DiscoveryState *>(store))
            stores.discovery = discovery;
        else if (auto *events = qobject_cast<EventsState *>(store))
            stores.events = events;
        else if (auto *overview = qobject_cast<OverviewState *>(store))
            stores.overview = overview;
        else if (auto *sheets = qobject_cast<CallSheetState *>(store))
            stores.callSheets = sheets;
        else if (auto *publishing = qobject_cast<PublishingState *>(store))
            stores.publishing = publishing;
        else if (auto *samples = qobject_cast<SamplesState *>(store))
            stores.samples = samples;
        else if (auto *summary = qobject_cast<SamplesOverviewState *>(store))
            stores.samplesOverview = summary;
        else if (auto *directory = qobject_cast<DirectoryState *>(store))
            stores.directory = directory;
        else if (auto *notifications = qobject_cast<NotificationsState *>(store))
            stores.notifications = notifications;
    }
    return stores;
}

namespace {

// One widget type's face: the body the field shows, made over the session's
// stores, and the add sheet's picture of it. Every catalogue type has one;
// a type registered here and not in the catalogue is refused by the bodies.
struct OverviewWidgetFace
{
    QString type;
    // The stores come in as an argument instead of being captured, because the table is static and
    // would otherwise hold on to the stores of whichever call built it.
    std::function<QWidget *(const OverviewWidgetFaceStores &, const OverviewWidgetBodyInputs &, QWidget *)> body;
    // Its item function gets a parent and a time but no stores, so the pictures show sample
    // content and not the session's data.
    OverviewMiniaturePicture miniature;
};

using Items = QList<QWidget *>;

// Builds the table on the first call and returns the same list afterwards. The list is static and
// const, so pointers into it stay valid after the call, which overviewWidgetMiniatureOf() relies
// on. The helpers below write the entries that differ only in a few values.
const QList<OverviewWidgetFace> &overviewWidgetFaces()
{
    using namespace overview_miniature;
    const auto samples = [](const char *type, QString symbol, QString count, DynamicColor color, QString label,
                            QString item) {
        // The three Samples types share one face, told apart by the type id.
        return OverviewWidgetFace{
            QString::fromLatin1(type),
            [](const OverviewWidgetFaceStores &stores, const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
                // The whole instance is passed on, since this function captures nothing that would
                // tell the three types apart.
                return new OverviewSamplesWidget(inputs.instance, inputs.isEditing, stores.app, stores.samplesOverview,
                                                 stores.samples, parent);
            },
            {QStringLiteral("SAMPLES"), std::move(symbol), [=](QWidget *parent, const QDateTime &) -> Items {
                 // Runs after the helper has returned, so the count, colour, label and item are
                 // captured by copy.
                 return {miniCount(count, 30, color, label, parent), miniSamplesItem(item, parent)};
             }}};
    };
    // One kind value goes into both functions, which keeps the body and the picture of an entry in
    // step.
    const auto leads = [](OverviewLeadKind kind, QString type, QString caption, QString symbol) {
        return OverviewWidgetFace{
            std::move(type),
            [kind](const OverviewWidgetFaceStores &stores, const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
                return new OverviewLeadWidget(kind, inputs.instance.size, inputs.isEditing, stores.app,
                                              stores.publishing, stores.connection, parent);
            },
            {std::move(caption), std::move(symbol), [kind](QWidget *parent, const QDateTime &) -> Items {
                 // The picture uses the OverviewLeadRow widget itself, filled with a sample lead
                 // of the same kind.
                 return {new OverviewLeadRow(sampleOverviewLead(kind), kind, parent)};
             }}};
    };
    // The picture arrives with a blank caption and symbol, and both are filled in here; without a
    // caption the lookup would return null for the type. The flag picks the type id and is passed
    // to the widget as well: true gives publishing.editorialPlan, false gives
    // publishing.production.
    const auto issue = [](bool plan, QString caption, QString symbol, OverviewMiniaturePicture picture) {
        picture.caption = std::move(caption);
        picture.symbol = std::move(symbol);
        return OverviewWidgetFace{
            plan ? QStringLiteral("publishing.editorialPlan") : QStringLiteral("publishing.production"),
            [plan](const OverviewWidgetFaceStores &stores, const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
                return new OverviewIssueWidget(plan, inputs.instance.size, inputs.isEditing, stores.app,
                                               stores.publishing, parent);
            },
            std::move(picture)};
    };
    // An entry reads as type id, body function, then picture with caption, symbol and items. Ids
    // have to be unique: the lookup stops at the first match, while registration hands on each
    // entry.
    static const QList<OverviewWidgetFace> faces = {
        {QStringLiteral("discovery.newest"),
         [](const OverviewWidgetFaceStores &stores, const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
             return new OverviewNewestMembersWidget(inputs.instance.size, inputs.isEditing, stores.app,
                                                    stores.discovery, stores.connection, parent);
         },
         {QStringLiteral("NEW TO ORVO"), QStringLiteral("sparkle"), [](QWidget *parent, const QDateTime &) -> Items {
              return {miniAvatarRow(QStringLiteral("Lena Sorel"), 4, QStringLiteral("PARIS"), monoFont(8),
                                    miniInkMuted(), parent),
                      miniText(QStringLiteral("A new perspective."), interFont(10), miniInkMuted(), parent)};
          }}},
        {QStringLiteral("directory.relationship"),
         [](const OverviewWidgetFaceStores &stores, const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
             return new OverviewDirectoryRelationshipWidget(inputs.instance.size, inputs.isEditing, stores.app,
                                                            stores.notifications, stores.directory,
                                                            stores.connection, parent);
         },
         {QStringLiteral("RELATIONSHIP"), QStringLiteral("link"), [](QWidget *parent, const QDateTime &) -> Items {
              return {miniAvatarRow(QStringLiteral("Theo Brandt"), 5, QStringLiteral("DIRECT \u00B7 JUST CONNECTED"),
                                    monoFont(8, FontWeight::Bold), miniPositive(), parent)};
          }}},
        {QStringLiteral("events.activity"),
         [](const OverviewWidgetFaceStores &stores, const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
             // The slots are passed on as they are, so one that the session's list did not fill
             // reaches the widget unfilled.
             return new OverviewEventsActivityWidget(inputs.instance, inputs.isEditing, stores.app, stores.overview,
                                                     stores.events, stores.notifications, stores.connection, parent);
         },
         {QStringLiteral("GUEST ACTIVITY"), QStringLiteral("person.2"), [](QWidget *parent, const QDateTime &) -> Items {
              return {miniActivityRow(QStringLiteral("Lena Sorel"), miniPositive(), parent),
                      miniActivityRow(QStringLiteral("Theo Brandt"), miniInkMuted(), parent)};
          }}},
        {QStringLiteral("events.rsvp"),
         [](const OverviewWidgetFaceStores &stores, const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
             return new OverviewEventsRsvpWidget(inputs.instance, inputs.isEditing, stores.app, stores.overview,
                                                 stores.events, stores.connection, parent);
         },
         {QStringLiteral("RSVP"), QStringLiteral("envelope.open"), [](QWidget *parent, const QDateTime &) -> Items {
              // The count is finished text and the bar takes no value, so changing the number
              // leaves the bar as it is.
              return {miniCount(QStringLiteral("42"), 34, miniPositive(), QStringLiteral("CONFIRMED"), parent),
                      miniRsvpBar(parent)};
          }}},
        {QStringLiteral("publishing.callSheet"),
         [](const OverviewWidgetFaceStores &stores, const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
             return new OverviewCallSheetWidget(inputs.instance, inputs.isEditing, stores.app, stores.callSheets,
                                                stores.connection, parent);
         },
         {QStringLiteral("CALL SHEET"), QStringLiteral("doc.text"), [](QWidget *parent, const QDateTime &) -> Items {
              // The call sheet and the letter of responsibility share one drawing and differ by
              // this flag: false here, true there.
              return {miniDocumentBlock(false, parent)};
          }}},
        {QStringLiteral("publishing.lor"),
         [](const OverviewWidgetFaceStores &stores, const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
             return new OverviewLorWidget(inputs.instance, inputs.isEditing, stores.app, stores.publishing,
                                          stores.connection, parent);
         },
         {QStringLiteral("LETTER OF RESPONSIBILITY"), QStringLiteral("doc.text"),
          [](QWidget *parent, const QDateTime &) -> Items { return {miniDocumentBlock(true, parent)}; }}},
        {QStringLiteral("utility.seasonCalendar"),
         [](const OverviewWidgetFaceStores &stores, const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
             // The calendar's store is asked for when a body is made, not at registration. Without
             // an Overview store a null goes through, and the widget then stays an empty area with
             // no timer.
             return new OverviewSeasonCalendarWidget(inputs.instance, inputs.isEditing, stores.app,
                                                     stores.overview ? stores.overview->seasonCalendar() : nullptr,
                                                     parent);
         },
         {QStringLiteral("SEASON CALENDAR"), QStringLiteral("calendar"), [](QWidget *parent, const QDateTime &) -> Items {
              return {miniSeasonRow(parent), miniHairline(parent),
                      miniText(QStringLiteral("The season, at a glance."), interFont(10), miniInkMuted(), parent)};
          }}},
        {QStringLiteral("utility.worldClocks"),
         [](const OverviewWidgetFaceStores &, const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
             // Needs no store, so the bundle parameter has no name. Its picture is the one that
             // uses the time passed in; the other entries ignore that argument.
             return new OverviewWorldClocksWidget(inputs.instance, inputs.isEditing, parent);
         },
         {QStringLiteral("WORLD CLOCKS"), QStringLiteral("globe"),
          [](QWidget *parent, const QDateTime &at) -> Items { return {miniClockColumns(at, parent)}; }}},
        leads(OverviewLeadKind::brand, QStringLiteral("publishing.brandLeads"), QStringLiteral("BRAND LEADS"),
              QStringLiteral("square")),
        leads(OverviewLeadKind::talent, QStringLiteral("publishing.talentLeads"), QStringLiteral("TALENT LEADS"),
              QStringLiteral("circle")),
        issue(true, QStringLiteral("EDITORIAL PLAN"), QStringLiteral("rectangle.3.group"),
              {{}, {}, [](QWidget *parent, const QDateTime &) -> Items {
                   return {miniText(QStringLiteral("Issue 12"), interFont(18, FontWeight::Bold), miniInk(), parent),
                           miniText(QStringLiteral("4 stories \u00B7 1 open slot"), monoFont(10), miniInk(), parent)};
               }}),
        issue(false, QStringLiteral("PRODUCTION"), QStringLiteral("camera"),
              {{}, {}, [](QWidget *parent, const QDateTime &) -> Items {
                   return {miniText(QStringLiteral("Portrait study"), interFont(14, FontWeight::Bold), miniInk(), parent),
                           miniText(QStringLiteral("Review contributor bookings"), interFont(12), miniInk(), parent)};
               }}),
        samples("samples.requests", QStringLiteral("tray"), QStringLiteral("4"), miniInk(), QStringLiteral("TO REVIEW"),
                QStringLiteral("Object Journal")),
        samples("samples.dispatch", QStringLiteral("arrow.up.right"), QStringLiteral("2"), miniInk(),
                QStringLiteral("TO PREPARE"), QStringLiteral("Studio collection")),
        samples("samples.returns", QStringLiteral("arrow.down.left"), QStringLiteral("3"), kit_colors::amber(),
                QStringLiteral("RETURNS DUE"), QStringLiteral("November editorial")),
    };
    return faces;
}

} // namespace

// Makes no widget itself: it hands over one function per entry, to be called when a body is
// wanted. The bundle has to be filled before this call, because a store put into the caller's
// bundle afterwards does not reach the copies.
void registerOverviewWidgetFaces(OverviewWidgetBodies &bodies, const OverviewWidgetFaceStores &stores)
{
    for (const OverviewWidgetFace &face : overviewWidgetFaces()) {
        // Both captures are copies, so the function depends neither on the caller's bundle nor on
        // the loop variable, and it turns the three-argument builder into the two-argument form
        // used here. The bundle's copy refers to the stores without owning them, so it does not
        // keep them alive.
        bodies.add(face.type, [stores, make = face.body](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
            return make(stores, inputs, parent);
        });
    }
}

// Returns null for an id without an entry. Otherwise the result points into the static table, so
// the caller may keep it but must not delete it.
const OverviewMiniaturePicture *overviewWidgetMiniatureOf(const QString &typeID)
{
    // An entry needs both an item function and a caption to count as having a picture; a blank
    // symbol is not tested. The first entry with the id settles the result, even when that is
    // null.
    for (const OverviewWidgetFace &face : overviewWidgetFaces()) {
        // A face registered without a picture has none: the add sheet's test
        // names it.
        if (face.type == typeID)
            return face.miniature.items && !face.miniature.caption.isEmpty() ? &face.miniature : nullptr;
    }
    return nullptr;
}

} // namespace orvo
