// The Directory's invites in the paging table (see support/PagingTable.h):
// the list reads every page of the invites page size, around and past it,
// with invites issued and removed between two pages.
#include "directory/state/DirectoryStateTestSupport.h"

#include "platform/json/UuidText.h"
#include "support/PagingTable.h"

#include <QJsonDocument>

namespace orvo::test {
namespace {

constexpr char kListInvites[] = "orvo_console_list_member_invites";

class DirectoryPagingTest : public DirectoryStateTest
{
protected:
    QJsonObject inviteRow(int n) const
    {
        return {{"invite_id", uuidText(QUuid::createUuid())},
                {"tenant_id", uuidText(directory->tenant())},
                {"email", QStringLiteral("invitee%1@x.test").arg(n)},
                {"created_at", QStringLiteral("2026-01-01T00:00:00Z")},
                {"expires_at", QStringLiteral("2099-01-01T00:00:00Z")},
                {"delivery_status", "sent"},
                {"is_expired", false}};
    }
};

TEST_F(DirectoryPagingTest, TheInvitesListReadsEachInviteOnce)
{
    int number = 0;
    const PagingTableRow row{
        "the workspace's invites", StandIn::rpcMatch(QString::fromLatin1(kListInvites)),
        [this, &number](int count) {
            QStringList made;
            for (int i = 0; i < count; ++i) {
                const QJsonObject invite = inviteRow(number++);
                made.append(invite.value(QStringLiteral("invite_id")).toString());
                directory->invites.append(invite);
            }
            return made;
        },
        [this]() -> QCoro::Task<QStringList> {
            QCoro::Task<void> loading = store->loadInvites();
            co_await std::move(loading);
            QStringList ids;
            for (const MemberInvite &invite : store->invites())
                ids.append(invite.inviteId);
            co_return ids;
        },
        [this, &number] {
            const QJsonObject invite = inviteRow(number++);
            directory->invites.prepend(invite);
            return invite.value(QStringLiteral("invite_id")).toString();
        },
        50,
        [this](const QString &id) {
            directory->invites.removeIf(
                [&id](const QJsonObject &invite) { return invite.value(QStringLiteral("invite_id")).toString() == id; });
        },
        // The page's offset travels in the call's arguments.
        [](const localbackend::HttpRequest &request) {
            return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("p_offset")).toInteger();
        }};
    runPagingTableRow(standIn, row);
}

} // namespace
} // namespace orvo::test
