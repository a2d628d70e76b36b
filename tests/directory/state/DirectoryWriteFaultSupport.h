#pragma once

// What the Directory's fault-matrix tables share: the workspace fixture as
// the matrix takes it, and small records and photos for their rows.

#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/state/PhotoHostStub.h"

#include "support/WriteFaultMatrix.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <algorithm>

namespace orvo::test {

class DirectoryWriteFaultBase : public DirectoryStateTest, public ::testing::WithParamInterface<WriteFaultCase>
{
protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    static localbackend::RequestMatch rpc(const char *procedure)
    {
        return StandIn::rpcMatch(QString::fromLatin1(procedure));
    }
    // The row must carry a UUID text under its id, because the parsed result is dereferenced
    // without a test.
    static QUuid idOf(const QJsonObject &row) { return *parseUuidText(row.value(QStringLiteral("id")).toString()); }
    static QByteArray photo() { return smallPhotoPng(); }

    // Other operators' changes, made straight on the stand-in as the write's
    // request arrives: another field of the same record, the book a version on.
    // A note on the contact.
    void colleagueNotesLegacy(const QUuid &id)
    {
        // The contact may be gone already when the write was a delete; then no note is added, and
        // the check below passes for the same reason.
        if (QJsonObject *kept = directory->legacyContact(uuidText(id)))
            kept->insert(QStringLiteral("notes"), QStringLiteral("Met at the fair (colleague)"));
        ++directory->version;
        // The check looks the contact up again by id rather than keeping the pointer, which the
        // operator's write could leave dangling.
        colleagueKept("the colleague's note on the contact", [this, id] {
            const QJsonObject *kept = directory->legacyContact(uuidText(id));
            return !kept || kept->value(QStringLiteral("notes")) == QStringLiteral("Met at the fair (colleague)");
        });
    }
    // Someone else put in the group, which is edited a moment later.
    void colleagueAddsToGroup(const QString &groupId)
    {
        // A fresh id on each call keeps the pick apart from the member whom the operator's own
        // write adds or removes.
        const QString pick = uuidText(QUuid::createUuid()).toLower();
        addGroupMember(groupId, pick, QStringLiteral("Colleague's pick"));
        // Exactly one row must remain: 0 means the pick was lost, 2 that it was put in twice. A
        // group without a member list passes.
        colleagueKept("the colleague's pick in the group", [this, groupId, pick] {
            return !directory->groupMembers.contains(groupId) || inGroup(groupId, pick) == 1;
        });
        for (QJsonObject &group : directory->groups)
            if (group.value(QStringLiteral("group_id")).toString() == groupId) {
                // The group's record carries its own count beside the member rows. A missing count
                // reads as 0 and so becomes 1.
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
        colleagueKept("the colleague's re-send of the invite", [this, inviteId] {
            for (const QJsonObject &invite : std::as_const(directory->invites))
                if (invite.value(QStringLiteral("invite_id")).toString() == inviteId)
                    return invite.contains(QStringLiteral("resent_at"));
            return true;
        });
    }
    QJsonObject addInvite(const QString &email)
    {
        QJsonObject invite{{QStringLiteral("invite_id"), uuidText(QUuid::createUuid())},
                           {QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
                           {QStringLiteral("expires_at"), QStringLiteral("2099-01-01T00:00:00Z")},
                           {QStringLiteral("delivery_status"), QStringLiteral("sent")},
                           {QStringLiteral("is_expired"), false}};
        directory->invites.append(invite);
        return invite;
    }

    void addNetworkMember(const QString &memberId, const QString &status = QStringLiteral("none"))
    {
        directory->network.append(QJsonObject{{QStringLiteral("member_id"), memberId},
                                              {QStringLiteral("display_name"), QStringLiteral("Net")},
                                              {QStringLiteral("is_vip"), false},
                                              {QStringLiteral("tenant_is_vip"), false},
                                              {QStringLiteral("connection_status"), status}});
    }

    // The member starred, wherever the book holds them.
    void colleagueStarsMember(const QString &memberId)
    {
        // The star is stored per list row, so a member found in both lists is marked in both.
        for (QList<QJsonObject> *rows : {&directory->connections, &directory->network})
            for (QJsonObject &row : *rows)
                if (row.value(QStringLiteral("member_id")).toString() == memberId)
                    row.insert(QStringLiteral("tenant_is_vip"), true);
        // Testing first matters: operator[] would add an empty details record for a member who has
        // none.
        if (directory->memberDetails.contains(memberId))
            directory->memberDetails[memberId].insert(QStringLiteral("tenant_is_vip"), true);
        ++directory->version;
        // A member not connected yet is starred in their details only (a connection made later starts unstarred).
        const bool connected = std::any_of(directory->connections.cbegin(), directory->connections.cend(), [&](const QJsonObject &row) {
            return row.value(QStringLiteral("member_id")).toString() == memberId;
        });
        // Whether the member was connected is fixed at the moment of the star, because the
        // operator's write may make or end the connection before this check runs. Judged
        // afterwards, a connection made by the write itself would be expected to carry a star it
        // never had.
        colleagueKept("the colleague's star on the member", [this, memberId, connected] {
            if (connected)
                return connectionHolds(memberId, "tenant_is_vip");
            return !directory->memberDetails.contains(memberId)
                || directory->memberDetails.value(memberId).value(QStringLiteral("tenant_is_vip")).toBool();
        });
    }
    // An upgrade of the member's connection asked for.
    void colleagueAsksUpgrade(const QString &memberId)
    {
        for (QJsonObject &row : directory->connections)
            if (row.value(QStringLiteral("member_id")).toString() == memberId)
                row.insert(QStringLiteral("pending_active_upgrade"), true);
        if (directory->memberDetails.contains(memberId))
            directory->memberDetails[memberId].insert(QStringLiteral("pending_active_upgrade"), true);
        ++directory->version;
        // Only the connection is checked, not the details; a connection ended by the write passes.
        colleagueKept("the colleague's upgrade asked for", [this, memberId] { return connectionHolds(memberId, "pending_active_upgrade"); });
    }
    // The listed invite of the row revoked.
    void colleagueRevokesInvite()
    {
        // With no listed invite set, nothing is changed and the check passes.
        for (QJsonObject &invite : directory->invites)
            if (m_listedInvite && invite.value(QStringLiteral("invite_id")).toString() == *m_listedInvite) {
                invite.insert(QStringLiteral("revoked_at"), QStringLiteral("2026-06-01T09:00:00Z"));
                invite.insert(QStringLiteral("delivery_status"), QStringLiteral("revoked"));
            }
        colleagueKept("the colleague's revocation of the invite", [this] {
            for (const QJsonObject &invite : directory->invites)
                if (m_listedInvite && invite.value(QStringLiteral("invite_id")).toString() == *m_listedInvite)
                    return invite.contains(QStringLiteral("revoked_at"));
            return true;
        });
    }
    // Read through the pointer when the edit and its check run, so the id may be filled in after
    // the row was built.
    std::shared_ptr<QString> m_listedInvite;
    // The member's connection, if any, still holds that mark.
    bool connectionHolds(const QString &memberId, const char *mark) const
    {
        // The first row of the member decides.
        for (const QJsonObject &row : directory->connections)
            if (row.value(QStringLiteral("member_id")).toString() == memberId)
                return row.value(QLatin1String(mark)).toBool();
        return true;
    }

    // What each colleague's change left on the stand-in is still there after
    // the operator's write settled (or its record is gone by that write).
    void colleagueKept(const char *what, std::function<bool()> kept) { m_colleagueKept.emplace_back(what, std::move(kept)); }
    void expectColleaguesKept() const
    {
        // EXPECT rather than ASSERT, so one lost edit does not hide the next. An empty queue
        // passes.
        for (const auto &[what, kept] : m_colleagueKept)
            EXPECT_TRUE(kept()) << what << " is written over";
    }
    // The names are bare pointers and must outlive the queue; string literals do.
    std::vector<std::pair<const char *, std::function<bool()>>> m_colleagueKept;

    // The rows of a group that hold this member or contact.
    int inGroup(const QString &groupId, const QString &id) const
    {
        // Both id columns of a row are compared, each match adding 1, so one id stored in two rows
        // gives 2. An unknown group has no rows and gives 0.
        int count = 0;
        for (const QJsonObject &row : directory->groupMembers.value(groupId))
            for (const char *key : {"member_id", "legacy_contact_id"})
                count += row.value(QLatin1String(key)).toString().compare(id, Qt::CaseInsensitive) == 0;
        return count;
    }
};

} // namespace orvo::test
