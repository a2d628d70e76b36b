// The Settings lists read in pages in the paging table (see
// support/PagingTable.h): the team's members and its open invitations, around
// and past the answer cap, with people added and removed between two pages.
#include "settings/SettingsStateTestSupport.h"

#include "support/PagingTable.h"

#include <QDateTime>
#include <QUuid>

namespace orvo::test {
namespace {

class SettingsPagingTest : public SettingsStateTest
{
protected:
    // The demo workspace's id, as its team rows carry it.
    QString workspaceId()
    {
        // An empty member table gives an empty id, so the row builders need at least one member in
        // place before they run.
        const QJsonArray rows = rest().tableRows(QString::fromLatin1(kMembers));
        return rows.isEmpty() ? QString() : rows.first().toObject().value(QStringLiteral("tenant_id")).toString();
    }

    static QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // One second per number keeps the times distinct and in order: stamp(75) is
    // 2030-01-01T00:01:15.000Z.
    static QString stamp(int n)
    {
        return QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC).addSecs(n).toString(Qt::ISODateWithMs);
    }

    // The table with `row` first (the list's order is the table's) or last.
    void insertRow(const char *table, const char *key, const QJsonObject &row, bool first)
    {
        QJsonArray rows = rest().tableRows(QString::fromLatin1(table));
        if (first)
            rows.prepend(row);
        else
            rows.append(row);
        setRows(table, key, rows);
    }

    // The comparison is case-sensitive, which suits ids from newId since QUuid writes lower case.
    // An id that is not there leaves the rows as they were.
    void removeRow(const char *table, const char *key, const QString &id)
    {
        QJsonArray kept;
        for (const QJsonValue &row : rest().tableRows(QString::fromLatin1(table))) {
            if (row.toObject().value(QLatin1String(key)).toString() != id)
                kept.append(row);
        }
        setRows(table, key, kept);
    }

    // The rows replace the table's whole content, so callers must pass the ones they want to keep
    // as well.
    void setRows(const char *table, const char *key, const QJsonArray &rows)
    {
        rest().setTable(QString::fromLatin1(table), rows,
                        localbackend::RestService::TableSpec{{{QLatin1String(key), localbackend::ColumnType::Uuid},
                                                              {QStringLiteral("tenant_id"), localbackend::ColumnType::Uuid}},
                                                             QStringLiteral("tenant_id")});
    }

    QJsonObject memberRow(int n)
    {
        const QString id = newId();
        return {{"user_id", id},
                {"tenant_id", workspaceId()},
                {"email", QStringLiteral("member%1@orvo-tovel.test").arg(n)},
                {"display_name", QStringLiteral("Member %1").arg(n)},
                {"role", "operator"},
                {"created_at", stamp(n)},
                {"last_sign_in_at", stamp(n)}};
    }

    // The workspace id comes from the member table here too, so invitations also depend on a
    // member row. With n = 0 the expiry is 2030-01-08T00:00:00.000Z, seven days after creation.
    QJsonObject inviteRow(int n)
    {
        return {{"id", newId()},
                {"tenant_id", workspaceId()},
                {"email", QStringLiteral("invitee%1@orvo-tovel.test").arg(n)},
                {"display_name", QStringLiteral("Invitee %1").arg(n)},
                {"role", "operator"},
                {"status", "pending"},
                {"created_at", stamp(n)},
                {"expires_at", stamp(n + 86400 * 7)},
                {"is_expired", false}};
    }

    static constexpr char kMembers[] = "orvo_tenant_team_members";
    static constexpr char kInvites[] = "orvo_tenant_team_invites";
};

TEST_F(SettingsPagingTest, EveryTeamListReadsEachPersonOnce)
{
    int memberNumber = 0;
    int inviteNumber = 0;
    // Calling seed writes nothing yet; it returns the function that adds `count` rows to those
    // already there and gives back their ids. The counter is held by reference and shared with the
    // insert function below, so numbers go on across calls: after three seeded members the next
    // one inserted is member3.
    const auto seed = [this](int &number, const char *table, const char *key, std::function<QJsonObject(int)> make) {
        return [this, &number, table, key, make](int count) {
            QJsonArray rows = rest().tableRows(QString::fromLatin1(table));
            QStringList made;
            for (int i = 0; i < count; ++i) {
                const QJsonObject row = make(number++);
                made.append(row.value(QLatin1String(key)).toString());
                rows.append(row);
            }
            setRows(table, key, rows);
            return made;
        };
    };
    const QList<PagingTableRow> rows{
        {"the team's members", StandIn::rpcMatch(QString::fromLatin1(SettingsService::kListTeamMembers)),
         seed(memberNumber, kMembers, "user_id", [this](int n) { return memberRow(n); }),
         [this]() -> QCoro::Task<QStringList> {
             // A coroutine lambda reads its captures from the closure, not from the coroutine's
             // frame, so the closure in `rows` must outlive the task.
             const QList<TeamMember> members = co_await store().service().listTeamMembers({});
             QStringList ids;
             for (const TeamMember &member : members)
                 ids.append(member.userId);
             co_return ids;
         },
         [this, &memberNumber] {
             // Going in first pushes the existing rows down one place, so a reader that merely
             // counted rows would meet the last row of its previous page again.
             const QJsonObject row = memberRow(memberNumber++);
             insertRow(kMembers, "user_id", row, true);
             return row.value(QStringLiteral("user_id")).toString();
         },
         1000, [this](const QString &id) { removeRow(kMembers, "user_id", id); }},
        {"the team's open invitations", StandIn::rpcMatch(QString::fromLatin1(SettingsService::kListTeamInvites)),
         seed(inviteNumber, kInvites, "id", [this](int n) { return inviteRow(n); }),
         [this]() -> QCoro::Task<QStringList> {
             const QList<TeamInvite> invites = co_await store().service().listTeamInvites({});
             QStringList ids;
             for (const TeamInvite &invite : invites)
                 ids.append(invite.id);
             co_return ids;
         },
         [this, &inviteNumber] {
             const QJsonObject row = inviteRow(inviteNumber++);
             insertRow(kInvites, "id", row, true);
             return row.value(QStringLiteral("id")).toString();
         },
         1000, [this](const QString &id) { removeRow(kInvites, "id", id); }},
    };
    for (const PagingTableRow &row : rows)
        runPagingTableRow(standIn, row);
}

} // namespace
} // namespace orvo::test
