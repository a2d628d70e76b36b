#include "directory/DirectoryServiceTestSupport.h"
#include "directory/LegacyContactsService.h"

#include "localbackend/DemoWorkspace.h"
#include "localbackend/demo/DemoConstants.h"

#include <algorithm>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QCoro/QCoroNetworkReply>

namespace orvo::test {
namespace {

// The demo workspace's Directory read through the console's own services.
class DemoDirectoryTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        BackendClientTest::SetUp();
        standIn.installDemo();
        const AuthSession session = standIn.signedIn();
        signIn(session.accessToken);
        operatorId = session.user.id;
    }

    DirectoryService service() const { return DirectoryService(*http, [] { return []() -> QCoro::Task<QUuid> { co_return QUuid(); }(); }); }
    DirectoryAccess access() const { return {operatorId, localbackend::demo::tenantId(), 1}; }

    QUuid operatorId;
};

TEST_F(DemoDirectoryTest, HoldsAFewHundredPeopleGroupsAndInvitesOfTheDemoWorkspace)
{
    const DirectoryService s = service();
    const QList<DirectoryMember> members = run(s.walkScope<DirectoryMember>(access(), QStringLiteral("connections")));
    const QList<LegacyContact> contacts = run(s.walkScope<LegacyContact>(access(), QStringLiteral("legacy")));
    const QList<LivePresence> presence = run(s.walkScope<LivePresence>(access(), QStringLiteral("presence")));
    // Two in five of 300 people, the requests already sent to members of the
    // network, and the six members on the events' guest lists (they live here too).
    EXPECT_EQ(members.size(), 120 + localbackend::demo::kNetworkRequestsSent + 6);
    EXPECT_GT(contacts.size(), 160); // 180 less the archived ones
    EXPECT_FALSE(presence.isEmpty());
    for (const LegacyContact &contact : contacts)
        ASSERT_EQ(contact.tenantId, localbackend::demo::tenantId());
    const QList<GroupRow> groups = run(s.fetchGroups());
    EXPECT_EQ(groups.size(), 14); // twelve of its own and the two the events area seeds
    const std::optional<QList<GroupMemberRow>> entries = run(s.readGroupMembers(access(), groups[0].groupId, std::nullopt));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->size(), groups[0].memberCount);
    // Forty invitations, and four sent to the workspace's own contacts.
    EXPECT_EQ(run(s.listMemberInvites(ListInvitesParams{std::nullopt, std::nullopt, 50, 0})).size(), 44);
    // A connection already made (the requests just sent carry new ids, so
    // where they sort changes from run to run).
    const auto made = std::find_if(members.begin(), members.end(),
                                   [](const DirectoryMember &m) { return m.relationshipStatus != QLatin1String("pending"); });
    ASSERT_NE(made, members.end());
    EXPECT_TRUE(run(s.getMemberDetail(made->memberId)).has_value());
}

// Every connection made opens its page: the people other demo areas add to the
// Directory (the events' guests) carry a whole record too.
TEST_F(DemoDirectoryTest, EveryConnectionMadeReadsItsRecord)
{
    const DirectoryService s = service();
    const QList<DirectoryMember> members = run(s.walkScope<DirectoryMember>(access(), QStringLiteral("connections")));
    ASSERT_FALSE(members.isEmpty());
    for (const DirectoryMember &member : members) {
        if (member.relationshipStatus != QLatin1String("pending")) {
            EXPECT_TRUE(run(s.getMemberDetail(member.memberId)).has_value()) << member.displayName.toStdString();
        }
    }
}

TEST_F(DemoDirectoryTest, PortraitsAreLocallyMadePngImages)
{
    const QList<DirectoryMember> members = run(service().walkScope<DirectoryMember>(access(), QStringLiteral("connections")));
    const auto withPortrait = std::find_if(members.begin(), members.end(), [](const DirectoryMember &m) { return m.avatarUrl.has_value(); });
    ASSERT_NE(withPortrait, members.end());
    const QUrl address(*withPortrait->avatarUrl);
    EXPECT_EQ(address.scheme(), QStringLiteral("https"));
    EXPECT_EQ(address.host(), standIn.baseUrl().host());

    const QList<LegacyContact> contacts = run(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy")));
    const auto contact = std::find_if(contacts.begin(), contacts.end(), [](const LegacyContact &c) { return c.avatarUrl.has_value(); });
    ASSERT_NE(contact, contacts.end());
    const LegacyContactsService legacy(localbackend::demo::tenantId(), *http);
    const std::optional<QString> signedUrl = run(legacy.avatarURL(*contact->avatarUrl));
    ASSERT_TRUE(signedUrl.has_value());
    QNetworkAccessManager plain;
    QNetworkRequest request{QUrl(*signedUrl)};
    request.setSslConfiguration(standIn.trustingConfiguration());
    QNetworkReply *reply = plain.get(request); // fetched without the session token
    const QByteArray bytes = run([](QNetworkReply *r) -> QCoro::Task<QByteArray> {
        co_await qCoro(r).waitForFinished();
        const QByteArray body = r->readAll();
        r->deleteLater();
        co_return body;
    }(reply));
    EXPECT_EQ(detectContactPhotoType(bytes), ContactPhotoType::png);
}

} // namespace
} // namespace orvo::test
