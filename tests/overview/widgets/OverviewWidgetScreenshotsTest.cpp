// Screenshots, dark and light, of the data widgets at s and m over the demo
// workspace, each on its widget plate.
#include "overview/widgets/OverviewWidgetFixture.h"

#include "app/session/WorkspaceSession.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "design/plate/OverviewWidgetPlateModifier.h"
#include "discovery/DiscoveryState.h"
#include "events/EventsState.h"
#include "events/service/EventsService.h"
#include "overview/OverviewState.h"
#include "localbackend/demo/DemoConstants.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "communications/NotificationsState.h"
#include "directory/DirectoryState.h"
#include "overview/edit/OverviewEditSession.h"
#include "overview/views/OverviewWidgetChrome.h"
#include "overview/views/widgets/OverviewCallSheetWidget.h"
#include "overview/views/widgets/OverviewDirectoryRelationshipWidget.h"
#include "overview/views/widgets/OverviewEventsActivityWidget.h"
#include "overview/views/widgets/OverviewEventsRsvpWidget.h"
#include "overview/views/widgets/OverviewIssueWidget.h"
#include "overview/views/widgets/OverviewLeadWidget.h"
#include "overview/views/widgets/OverviewLorWidget.h"
#include "overview/views/widgets/OverviewSamplesWidget.h"
#include "samples/SamplesOverviewState.h"
#include "samples/SamplesState.h"
#include "overview/views/widgets/OverviewNewestMembersWidget.h"
#include "support/ThemeScreenshots.h"

#include <QJsonArray>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

// Adds nothing to the base but a suite name of its own, so the screenshots can be run or filtered
// apart from the other widget tests.
class OverviewWidgetScreenshotsTest : public OverviewWidgetTest
{
};

TEST_F(OverviewWidgetScreenshotsTest, Screenshots)
{
    // Resolved against the working directory once, at the start, so the pictures land below
    // wherever the test is run from.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/overview-widgets"));
    const QUuid night = QUuid::createUuid();
    // The face asks for its counts when it is shown, so the answer must be in place before the
    // first shot. It is tied to the random id above, which the RSVP widget's configuration repeats
    // further down.
    standIn.answer(QString::fromLatin1(EventsService::kOverviewRsvpCountsProcedure),
                   QJsonArray{QJsonObject{{QStringLiteral("event_id"), uuidText(night)},
                                          {QStringLiteral("confirmed"), 48},
                                          {QStringLiteral("unanswered"), 7}}});
    // The document widgets follow the demo's live sheet and its first letter.
    {
        // These two faces are never photographed. They have no configuration and are shown only to
        // make the stores read their lists, which the lookups below need. The block destroys them
        // once that is done, while the lists stay in the session's stores.
        OverviewCallSheetWidget sheets(OverviewWidgetInstance{}, false, &session->appState(),
                                       &session->callSheetState(), nullptr, nullptr);
        OverviewLorWidget letters(OverviewWidgetInstance{}, false, &session->appState(), &session->publishingState(),
                                  nullptr, nullptr);
        sheets.show();
        letters.show();
        // Having loaded is not enough, loading must also be over, because the lists are walked
        // right after this block. Without them there would be no ids to configure the shots with,
        // so a time-out ends the test.
        ASSERT_TRUE(waitUntil([this] {
            return session->callSheetState().hasLoaded() && !session->callSheetState().loading
                   && session->publishingState().letters().hasLoaded && !session->publishingState().letters().loading;
        }, kStandInFinishes));
    }
    QString liveSheet;
    for (const CallSheetRead &sheet : session->callSheetState().sheets) {
        // The sheet is found by its title in the demo data, so renaming that production there
        // breaks the lookup. The loop does not stop at a match: if several sheets carried the
        // title, the last one would give the id.
        if (sheet.productionTitle == QLatin1String("Summer Linen Story"))
            liveSheet = uuidText(sheet.id);
    }
    QString letter;
    for (const VerifyCredential &credential : session->publishingState().letters().credentials) {
        // The letter is found by the same project title, and here too the last match would win.
        if (credential.projectTitle == QLatin1String("Summer Linen Story"))
            letter = uuidText(credential.id);
    }
    // An empty string means that no title matched. Either one missing ends the test here, instead
    // of leaving a widget configured with an empty id.
    ASSERT_FALSE(liveSheet.isEmpty() || letter.isEmpty());
    // The dates fit the counts: as of 29 December 2026, the shirts due on the 28th are the one
    // overdue return, and the coats due on 3 January fall within the range that ends on the 5th.
    // Three returns are counted and two of them listed. With fixed dates in the answer, its
    // contents do not change with the day of the run.
    standIn.answer(QStringLiteral("orvo_sample_get_overview"),
                   QJsonObject{{"as_of", "2026-12-29T10:00:00Z"}, {"returns_through", "2027-01-05"},
                               {"requests_count", 0}, {"dispatch_count", 0}, {"returns_count", 3}, {"overdue_count", 1},
                               {"items", QJsonArray{QJsonObject{{"kind", "returns"}, {"id", uuidText(QUuid::createUuid())},
                                                                {"title", "Linen shirts & scarves"}, {"due_on", "2026-12-28"}},
                                                    QJsonObject{{"kind", "returns"}, {"id", uuidText(QUuid::createUuid())},
                                                                {"title", "Wool coats"}, {"due_on", "2027-01-03"}}}}});
    // Asked for only after the answer is registered, so that the reload can be served by it. The
    // reload is handed off rather than awaited, hence the wait for a snapshot on the next line.
    session->appState().runDetached(session->samplesOverview().reload());
    ASSERT_TRUE(waitUntil([this] { return session->samplesOverview().snapshot().has_value(); }, kStandInFinishes));
    // The inbox and the contact book read before, so no shot catches them loading.
    await(session->notificationsState().loadList(), kStandInFinishes);
    await(session->directoryState().refreshContacts(false), kStandInFinishes);
    // The guest activity face is built over the events store as well as the inbox, and its shot
    // waits for both, so the events are read here along with the other two.
    await(session->eventsState().loadEvents(false), kStandInFinishes);
    // The lead widgets read for the operator's editorial access; the issue
    // widgets show the desk's spring Issue.
    PublishingState &publishing = session->publishingState();
    ASSERT_TRUE(waitUntil([&] { return publishing.editorialAccess().has_value(); }, kStandInFinishes));
    // The tenant comes first, then the refresh, which is awaited. The issue shots below have no
    // wait of their own and rely on the desk having read by then.
    publishing.editorialDesk().adoptTenant(localbackend::demo::tenantId());
    await(publishing.editorialDesk().refreshIfNeeded(false), kStandInFinishes);
    // The cells are the ones overviewWidgetCell gives for s and m. The large size is not shot.
    const struct
    {
        WidgetSize size;
        QSize cell;
    } sizes[] = {{WidgetSize::s, {176, 176}}, {WidgetSize::m, {364, 176}}};
    for (const auto &entry : sizes) {
        const WidgetSize size = entry.size;
        const QSize cell = entry.cell;
        // Gives "-s" or "-m", which makes names such as newest-members-s. The list at the end of
        // the test spells these names out, so the two must stay in step.
        const QString suffix = QStringLiteral("-") + rawValue(size);
        savePlatedScreenshots(dir, QStringLiteral("newest-members") + suffix, cell,
                   [this, size](QWidget *parent) {
                       // The parent handed in is the plate, which owns the face through Qt's
                       // parent relation; nothing here has to delete it.
                       return new OverviewNewestMembersWidget(size, false, &session->appState(),
                                                              &session->discoveryState(), nullptr, parent);
                   },
                   [this] {
                       // Runs once the window shows, because only then does the face read. The
                       // captured session store is polled, so no pointer to the face is needed.
                       EXPECT_TRUE(waitUntil([this] { return !session->discoveryState().newestMembers().isEmpty(); },
                                 kStandInFinishes));
                   });
        OverviewWidgetInstance instance;
        instance.typeID = QStringLiteral("events.rsvp");
        instance.size = size;
        instance.config.insert(QString::fromLatin1(overview_config::kEventID), uuidText(night));
        savePlatedScreenshots(dir, QStringLiteral("events-rsvp") + suffix, cell,
                   [this, instance](QWidget *parent) {
                       return new OverviewEventsRsvpWidget(instance, false, &session->appState(), overview,
                                                           &session->eventsState(), nullptr, parent);
                   },
                   [this, night] {
                       // The store keeps the counts by event, so the wait asks for this event's
                       // entry rather than for the end of loading.
                       EXPECT_TRUE(waitUntil([this, night] { return session->eventsState().overviewRsvpByEvent.contains(night); },
                                 kStandInFinishes));
                   });
        OverviewWidgetInstance sheetInstance;
        sheetInstance.typeID = QStringLiteral("publishing.callSheet");
        sheetInstance.size = size;
        sheetInstance.config.insert(QString::fromLatin1(overview_config::kCallSheetID), liveSheet);
        // The wait needs the very widget that the factory builds later. Both lambdas hold the same
        // shared slot, so what the one stores the other sees, even though the functions are copied
        // on their way. The QPointer inside turns null if the widget is deleted first.
        auto made = std::make_shared<QPointer<OverviewCallSheetWidget>>();
        savePlatedScreenshots(dir, QStringLiteral("call-sheet") + suffix, cell,
                   [this, sheetInstance, made](QWidget *parent) {
                       *made = new OverviewCallSheetWidget(sheetInstance, false, &session->appState(),
                                                           &session->callSheetState(), nullptr, parent);
                       return made->data();
                   },
                   [made] {
                       // A day view reads its crew; the small widget has none to wait for.
                       EXPECT_TRUE(waitUntil([made] {
                           // Three cases end the wait: the widget is gone, it has no day view, or
                           // its crew is no longer loading. The first two keep the pointers from
                           // being followed when null. The last accepts any outcome of the crew's
                           // read, not just a successful one.
                           return !*made || !(*made)->day()
                                  || (*made)->day()->team() != OverviewCallSheetDay::Team::loading;
                       }, kStandInFinishes));
                   });
        OverviewWidgetInstance letterInstance;
        letterInstance.typeID = QStringLiteral("publishing.lor");
        letterInstance.size = size;
        letterInstance.config.insert(QString::fromLatin1(overview_config::kCredentialID), letter);
        // Nothing to wait for: the letters were loaded at the start of the test, and the instance
        // names one of them.
        savePlatedScreenshots(dir, QStringLiteral("letter") + suffix, cell,
                                    [this, letterInstance](QWidget *parent) {
                                        return new OverviewLorWidget(letterInstance, false, &session->appState(),
                                                                     &session->publishingState(), nullptr, parent);
                                    },
                                    [] {});
        OverviewWidgetInstance samplesInstance;
        samplesInstance.typeID = QStringLiteral("samples.returns");
        samplesInstance.size = size;
        // The summary's snapshot was waited for before the loop, so the face has its data as soon
        // as it is built and the settle step is empty.
        savePlatedScreenshots(dir, QStringLiteral("samples-returns") + suffix, cell,
                                    [this, samplesInstance](QWidget *parent) {
                                        return new OverviewSamplesWidget(samplesInstance, false, &session->appState(),
                                                                         &session->samplesOverview(),
                                                                         &session->samplesState(), parent);
                                    },
                                    [] {});
        savePlatedScreenshots(dir, QStringLiteral("relationship") + suffix, cell,
                   [this, size](QWidget *parent) {
                       return new OverviewDirectoryRelationshipWidget(size, false, &session->appState(),
                                                                      &session->notificationsState(),
                                                                      &session->directoryState(), nullptr, parent);
                   },
                   [this] {
                       // The face is built over two stores, and both must be at rest. Before the
                       // loop only the contacts were read from the directory, so its connections
                       // are waited for here.
                       EXPECT_TRUE(waitUntil([this] {
                           return !session->notificationsState().isLoading()
                                  && !session->directoryState().connectionsLoading();
                       }, kStandInFinishes));
                   });
        // The demo's guest activity is of the runway show.
        OverviewWidgetInstance activityInstance;
        activityInstance.typeID = QStringLiteral("events.activity");
        activityInstance.size = size;
        activityInstance.config.insert(QString::fromLatin1(overview_config::kEventID),
                                       QStringLiteral("FB9B9C7A-AE9A-522B-8577-5A0E0BBC7298"));
        savePlatedScreenshots(dir, QStringLiteral("events-activity") + suffix, cell,
                   [this, activityInstance](QWidget *parent) {
                       return new OverviewEventsActivityWidget(activityInstance, false, &session->appState(), overview,
                                                               &session->eventsState(),
                                                               &session->notificationsState(), nullptr, parent);
                   },
                   [this] {
                       // Both stores count here: the inbox has to be at rest and the events
                       // loaded, since the face is handed the two of them.
                       EXPECT_TRUE(waitUntil([this] { return !session->notificationsState().isLoading() && session->eventsState().hasLoaded; },
                                 kStandInFinishes));
                   });
        // In edit mode: the toolbar with its settings label as the room allows.
        OverviewWidgetInstance editedInstance = sheetInstance;
        // The copy keeps the call sheet's type, size and configuration, so the body under the
        // toolbar is the same sheet as in the plain shot. Only the instance id is new; the
        // instances of the other shots are given none.
        editedInstance.instanceID = QUuid::createUuid();
        // Calls the screenshot helper directly, since the plated one would put the face on a plate
        // of its own making. Here the chrome itself takes that place, inside the same margin of
        // 24.
        saveThemeScreenshots(
            dir, QStringLiteral("edit-toolbar") + suffix,
            [this, cell, editedInstance](QWidget &window) -> QWidget * {
                auto *margin = new QWidget(&window);
                auto *column = new QVBoxLayout(margin);
                column->setContentsMargins(24, 24, 24, 24);
                auto *chrome = new OverviewWidgetChrome(editedInstance, true, overview->editSession(),
                                                        overview->widgetBodies(), [] { return 1200.0; }, margin);
                // Fixed to the cell, so the toolbar is laid out in the room it would have there:
                // 176 wide for the small size and 364 for the medium one.
                chrome->setFixedSize(cell);
                column->addWidget(chrome);
                return margin;
            },
            {},
            [](QWidget &window) -> QWidget * {
                // The body under the toolbar is the call sheet as it reads: a day view with its crew.
                EXPECT_TRUE(waitUntil(
                    [&window] {
                        // The chrome is given the registered bodies and makes the sheet's face
                        // from them, so no pointer to it is at hand and it is searched for in the
                        // window. As in the plain shot, a missing body or day view ends the wait
                        // at once.
                        auto *body = window.findChild<OverviewCallSheetWidget *>();
                        return !body || !body->day() || body->day()->team() != OverviewCallSheetDay::Team::loading;
                    },
                    kStandInFinishes));
                // The wait ends as soon as the crew's state changes. One more pass of the event
                // loop lets pending layout and paint events run before the picture is taken.
                QApplication::processEvents();
                return &window;
            });
        for (const OverviewLeadKind kind : {OverviewLeadKind::brand, OverviewLeadKind::talent}) {
            // The same shared slot as for the call sheet, made anew for each kind, so a wait looks
            // at its own widget and not at the one before.
            auto lead = std::make_shared<QPointer<OverviewLeadWidget>>();
            savePlatedScreenshots(dir, (kind == OverviewLeadKind::brand ? QStringLiteral("brand-leads") : QStringLiteral("talent-leads")) + suffix, cell,
                       [this, kind, size, lead](QWidget *parent) {
                           *lead = new OverviewLeadWidget(kind, size, false, &session->appState(),
                                                          &session->publishingState(), nullptr, parent);
                           return lead->data();
                       },
                       [lead] {
                           // Stricter than the call sheet's wait: only the listed state passes, so
                           // a face that stays in any other state is reported when the time is up.
                           // A widget already deleted ends the wait too.
                           EXPECT_TRUE(waitUntil([lead] { return !*lead || (*lead)->shown() == OverviewLeadWidget::Shown::listed; },
                                     kStandInFinishes));
                       });
        }
        // True gives the editorial plan and false the production face, in the file name as in the
        // constructor. Neither waits, because the desk was refreshed before the loop.
        for (const bool plan : {true, false}) {
            savePlatedScreenshots(dir, (plan ? QStringLiteral("editorial-plan") : QStringLiteral("production")) + suffix, cell,
                                        [this, plan, size](QWidget *parent) {
                                            return new OverviewIssueWidget(plan, size, false, &session->appState(),
                                                                           &session->publishingState(), parent);
                                        },
                                        [] {});
        }
    }
    // Twelve pictures at two sizes make the 24 names. The helper adds the theme to the file name,
    // and the dark file of each is looked for, such as letter-s-dark.png. A shot added to the loop
    // is checked only once its two names are listed here.
    for (const char *name : {"brand-leads-s", "brand-leads-m", "talent-leads-s", "talent-leads-m", "editorial-plan-s",
                             "editorial-plan-m", "production-s", "production-m", "relationship-s", "relationship-m", "events-activity-s", "events-activity-m",
                             "edit-toolbar-s", "edit-toolbar-m", "newest-members-s", "newest-members-m", "events-rsvp-s", "events-rsvp-m", "call-sheet-s",
                             "call-sheet-m", "letter-s", "letter-m", "samples-returns-s", "samples-returns-m"})
        EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/") + QLatin1String(name) + QStringLiteral("-dark.png")));
}

} // namespace
} // namespace orvo::test
