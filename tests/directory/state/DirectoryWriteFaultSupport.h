#pragma once

// What the Directory's fault-matrix tables share: the workspace fixture as
// the matrix takes it, and small records and photos for their rows.

#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/state/PhotoHostStub.h"

#include "support/WriteFaultMatrix.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

namespace orvo::test {

class DirectoryWriteFaultBase : public DirectoryStateTest, public ::testing::WithParamInterface<WriteFaultCase>
{
protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    static localbackend::RequestMatch rpc(const char *procedure)
    {
        return StandIn::rpcMatch(QString::fromLatin1(procedure));
    }
    static QUuid idOf(const QJsonObject &row) { return *parseUuidText(row.value(QStringLiteral("id")).toString()); }
    static QByteArray photo() { return smallPhotoPng(); }

    // Other operators' changes, made straight on the stand-in as the write's
    // request arrives: another field of the same record, the book a version on.
    // A note on the contact.
    void colleagueNotesLegacy(const QUuid &id)
    {
        if (QJsonObject *kept = directory->legacyContact(uuidText(id)))
            kept->insert(QStringLiteral("notes"), QStringLiteral("Met at the fair (colleague)"));
        ++directory->version;
    }
    // Someone else put in the group, which is edited a moment later.
    void colleagueAddsToGroup(const QString &groupId)
    {
        addGroupMember(groupId, uuidText(QUuid::createUuid()).toLower(), QStringLiteral("Colleague's pick"));
        for (QJsonObject &group : directory->groups)
            if (group.value(QStringLiteral("group_id")).toString() == groupId) {
                group.insert(QStringLiteral("member_count"), group.value(QStringLiteral("member_count")).toInt() + 1);
                group.insert(QStringLiteral("updated_at"), QStringLiteral("2026-06-01T09:00:00Z"));
            }
        ++directory->version;
    }
    // The invite's e-mail sent again.
    void colleagueResendsInvite(const QString &inviteId)
    {
        for (QJsonObject &invite : directory->invites)
            if (invite.value(QStringLiteral("invite_id")).toString() == inviteId)
                invite.insert(QStringLiteral("resent_at"), QStringLiteral("2026-06-01T09:00:00Z"));
    }
    // The rows of a group that hold this member or contact.
    int inGroup(const QString &groupId, const QString &id) const
    {
        int count = 0;
        for (const QJsonObject &row : directory->groupMembers.value(groupId))
            for (const char *key : {"member_id", "legacy_contact_id"})
                count += row.value(QLatin1String(key)).toString().compare(id, Qt::CaseInsensitive) == 0;
        return count;
    }
};

} // namespace orvo::test
