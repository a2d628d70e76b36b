#pragma once

#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Helpers the Directory's stand-in procedure files share.
namespace orvo::localbackend::directory_procedures_detail {

using namespace procedure_kit;

QList<QJsonObject> legacyOfWorkspace(const DirectoryStandIn &directory);
QJsonObject *connectionOf(DirectoryStandIn &directory, const QString &memberId);
// Marks the connected member as the workspace's VIP or not, on the member's record too.
void markMemberVip(DirectoryStandIn &dir, QJsonObject &connection, bool vip);
const QStringList &editableColumns();
// The columns with the procedures' "p_" prefix, those in `except` left out.
QStringList prefixed(const QStringList &columns, const QStringList &except = {});
// A row's name, e-mail, organisation or city holds the query (letter case
// ignored); an empty query holds.
bool matchesQuery(const QJsonObject &row, const QString &query);
QJsonObject *groupOf(DirectoryStandIn &directory, const QString &groupId);
QJsonObject *inviteOf(DirectoryStandIn &directory, const QString &inviteId);
QJsonObject newContact(const DirectoryStandIn &directory, const QJsonObject &values, const QString &prefix,
                       const QString &creator);
QJsonObject createdRow(const QJsonObject &contact);
std::optional<RpcResult> refuseForeignContact(DirectoryStandIn &directory, const QString &id);
// The address belongs to a member connected to the workspace (confirmed or direct).
bool memberAddressLocked(DirectoryStandIn &directory, const QString &email);

// A person's representation with nothing on file, writable.
QJsonObject emptyRepresentationAnswer();

void installWalkAndMembers(RestService &rest, const std::shared_ptr<DirectoryStandIn> &directory);
void installGroupsAndInvites(RestService &rest, const std::shared_ptr<DirectoryStandIn> &directory);
void installLegacyContacts(RestService &rest, const std::shared_ptr<DirectoryStandIn> &directory);
void installMatching(RestService &rest, const std::shared_ptr<DirectoryStandIn> &directory);
void installRelationships(RestService &rest, const std::shared_ptr<DirectoryStandIn> &directory);
void installDiscovery(RestService &rest, const std::shared_ptr<DirectoryStandIn> &directory);
// A connection request to a member of the network: a cooldown answer while
// one runs, else a new pending connection. None for anyone else.
std::optional<RpcResult> requestNetworkConnection(DirectoryStandIn &directory, const QString &memberId);
// A network member's record as this workspace may read it: the public
// profile, with its connection's status when there is one, else the running
// cooldown. None for anyone outside the network.
std::optional<QJsonObject> networkMemberDetail(DirectoryStandIn &directory, const QString &memberId);

} // namespace orvo::localbackend::directory_procedures_detail
