#pragma once

#include "localbackend/demo/DemoConstants.h"
#include "localbackend/rest/RestService.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace orvo::localbackend {

class CommunicationsStandIn;
class DirectoryStandIn;
class DocumentsStandIn;
class LocalBackend;
class EditorialDeskStandIn;
class EventsStandIn;
class OverviewStandIn;
class SeasonCalendarStandIn;
class RelationshipsStandIn;
class SharedShootsStandIn;
class WorkCalendarStandIn;

namespace demo {

// One installer per console area; DemoWorkspace::install() calls each.
void installSignIn(LocalBackend &backend); // DemoSignIn.cpp
// DemoSignIn.cpp, called last: who may sign up and which workspace each caller is in.
void installWorkspaceMembership(LocalBackend &backend);
void installTenant(LocalBackend &backend); // DemoTenant.cpp
// DemoTenant.cpp: the operator's membership of the workspace made read-only
// (or writable again); the access procedure answers it from the next call.
void setOperatorReadOnly(RestService &rest, const QUuid &workspace, const QUuid &user, bool readOnly);
// DemoSettings.cpp, after installTenant: the organisation row's settings, the
// sending domain, the team, the paired devices and the release manifest.
void installSettings(LocalBackend &backend);
// DemoPortraits.cpp, after installSettings: the operators' profile photos
// and their two procedures.
void installOperatorPortraits(LocalBackend &backend);
void installEditorial(LocalBackend &backend); // DemoEditorial.cpp
// DemoEditorialDesk.cpp, called by installEditorial: Issues, shortlists, Stories and people.
void installEditorialDesk(LocalBackend &backend);
// The desk installEditorialDesk made, while it lives (a lead's Story is made there).
std::shared_ptr<EditorialDeskStandIn> demoEditorialDeskStandIn();
// DemoEditorialBoard.cpp, called by installEditorialDesk: the spring Issue's board.
void seedDemoEditorialBoard(EditorialDeskStandIn &s);
// DemoStorySheet.cpp, called by installEditorialDesk: the first Story's concept, format, output and history.
void seedDemoStorySheet(EditorialDeskStandIn &s);
// DemoStoryDocuments.cpp: the documents of the desk's Stories, their letters
// held by `letters` (installDocuments' letters service) as well.
void installStoryDocuments(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &letters);
// DemoShoots.cpp: the desk's Stories' shared shoots; a day may follow one of
// `documents`' current call sheets.
void installShoots(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &documents);
// The shoots installShoots made, while they live.
std::shared_ptr<SharedShootsStandIn> demoSharedShootsStandIn();
// DemoRelationships.cpp: brands, agencies, relationships, leads and their
// history; a talent saved in the Directory becomes a contact of `directory`,
// and a person linked by id is named from it.
void installRelationships(LocalBackend &backend, const std::shared_ptr<DirectoryStandIn> &directory);
// The relationships installRelationships made, while they live.
std::shared_ptr<RelationshipsStandIn> demoRelationshipsStandIn();
// DemoWorkCalendar.cpp, after the events, documents, shoots and
// relationships: the work calendar's reads over them as they stand.
void installWorkCalendar(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &documents);
// The work calendar installWorkCalendar made, while it lives.
std::shared_ptr<WorkCalendarStandIn> demoWorkCalendarStandIn();
// The desk's network members as the Directory reads them, each with a photo
// in the demo portraits bucket (called by installDirectory, after the bucket).
void addEditorialDeskMembers(LocalBackend &backend, DirectoryStandIn &directory); // DemoEditorialDesk.cpp
// Notes the Directory's people that the relationship links name (called by
// installDirectory, which runs first).
void noteDirectoryPeopleForRelationships(const DirectoryStandIn &directory);
// DemoDirectory.cpp: `contacts` people in all, two in five of them members;
// answers the Directory it installed.
std::shared_ptr<DirectoryStandIn> installDirectory(LocalBackend &backend, int contacts);
// DemoDiscovery.cpp: the member network beside the Directory (called by
// installDirectory before the Directory's procedures are installed).
void installDiscovery(LocalBackend &backend, DirectoryStandIn &directory);
// DemoRepresentation.cpp: who represents some of the Directory's people
// (called by installDirectory before the Directory's procedures are installed).
void installRepresentations(DirectoryStandIn &directory);
// DemoDocuments.cpp: letters in every segment, the letterhead and two call sheets.
std::shared_ptr<DocumentsStandIn> installDocuments(LocalBackend &backend);
// DemoEvents.cpp: a season of events around today, served by the events stand-in.
void installEvents(LocalBackend &backend);
// DemoEventMail.cpp, called by installEvents: event mails, legacy invitations,
// the save-the-date and the event media buckets, seeded from each event's
// recorded answers (by upper-case event id).
void installEventMail(LocalBackend &backend, const QHash<QString, QJsonObject> &answersByEvent);
// The events installEvents made, while they live.
std::shared_ptr<EventsStandIn> demoEventsStandIn();
// DemoOutcomes.cpp, after installEvents: the past events' outcomes (evidence,
// a capture job, a filled review queue and ledger) and the capture function.
void installOutcomes(LocalBackend &backend);
// DemoOverview.cpp: the layout procedures with the starter layout, and the
// count of `directory`'s contacts linked to a member.
void installOverview(LocalBackend &backend, const std::shared_ptr<DirectoryStandIn> &directory);
// The Overview stand-in installOverview made, while it lives.
std::shared_ptr<OverviewStandIn> demoOverviewStandIn();
// DemoSeasonCalendar.cpp: the season calendar, dated around today.
void installSeasonCalendar(LocalBackend &backend);
// The calendar installSeasonCalendar made last (tests change its events).
std::shared_ptr<SeasonCalendarStandIn> &demoSeasonCalendar();
// DemoSamples.cpp: the supplier's Samples desk (catalogue, requests, loans,
// catalogue images in the files bucket).
void installSamples(LocalBackend &backend);
// DemoMaps.cpp: the address search with a few invented addresses.
void installMaps(LocalBackend &backend);
// DemoCacheSync.cpp: the tables behind the console's cache-sync channels, and
// pushes of their changes (answering how many channels got each).
void installCacheSync(LocalBackend &backend);
// DemoCommunications.cpp: discussions on the desk's Stories and a lead, and
// the notification inbox.
void installCommunications(LocalBackend &backend, const std::shared_ptr<DirectoryStandIn> &directory = {});
// The discussions and inbox installCommunications made, while they live.
std::shared_ptr<CommunicationsStandIn> demoCommunicationsStandIn();
// Makes a lead's row (of the relationships stand-in) a record with a
// discussion; one already known stays as it is.
void addDemoLeadDiscussion(CommunicationsStandIn &communications, const QJsonObject &lead);
// Adds a pushed notification's row to the inbox relation (without pushing it
// again); answers 0 before installCommunications ran.
int addInboxNotification(const QJsonObject &row, bool push = true);
int pushNotification(LocalBackend &backend, const QString &notificationType, const QUuid &tenant = tenantId());
int pushMemberNudge(LocalBackend &backend, bool update, const QUuid &tenant = tenantId());

// DemoRelationshipPage.cpp, called by the relationship seed: the history and
// leads the relationship page shows for one talent and one brand.
void seedDemoRelationshipPage(RelationshipsStandIn &s);

// Shared by the Directory, the network and the events: stable ids and drawn
// pictures (PNG bytes; `pixel` writes the red, green and blue of one pixel).
namespace demo_directory_detail {
QUuid stableId(const QString &what);
QByteArray pngImage(int width, int height, const std::function<void(int x, int y, quint8 *rgb)> &pixel);
QByteArray portrait(quint32 seed);
// The picture drawn for `key` (a kind of picture and its seed), drawn on the
// first call of the process and shared after: every demo install puts the
// same few hundred pictures, and drawing them cost more than the rest.
QByteArray drawnOnce(const QString &key, const std::function<QByteArray()> &draw);
} // namespace demo_directory_detail

// DemoReferences.cpp: the asset-files function with the creative references
// of the desk's first two Stories (pictures, a PDF, a folder, one recently
// deleted), their files in storage; kept across restarts.
void installReferences(LocalBackend &backend);
// A one-page PDF showing `line` (the demo's references and the tests).
QByteArray demoReferencePdfBytes(const QByteArray &line);

// A signed-in caller is the demo workspace's owner; anyone else is refused as
// the hosted service refuses the anonymous role.
inline bool signedIn(const RpcCall &call)
{
    return call.claims.has_value();
}

inline RpcResult notSignedIn(const QString &procedure)
{
    return RpcResult::failure(
        RestFailure::withCode(QStringLiteral("42501"), QStringLiteral("permission denied for function ") + procedure));
}

} // namespace demo
} // namespace orvo::localbackend
