// Discovery in the console's shell with the world's text in every field its
// screens show: the search results and the newest members' cards, and a
// member's page in the detail column. The shell is the row's screen, so its
// module host and bars are looked at with them.
#include "app/session/WorkspaceSession.h"
#include "app/shell/ShellHolders.h"
#include "app/shell/TovelShellView.h"
#include "discovery/DiscoveryState.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/HostileTextTable.h"
#include "support/StandIn.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

// The demo workspace whose member network and member records hold one
// set's texts, read by a shell of the row's window.
class HostileDiscovery
{
public:
    explicit HostileDiscovery(const HostileTextSet &set)
    {
        m_standIn.installDemo();
        HostileFields fields(set);
        auto &directory = *m_standIn.demoDirectory();
        for (QJsonObject &member : directory.network) {
            fields.fill(member, {"display_name", "artist_name", "primary_city", "role_title"});
            member.insert(QStringLiteral("talent_signals"), QJsonArray{fields.next(), fields.next()});
        }
        // The first of the newest members, with the record its page reads.
        QJsonObject first = directory.network.first();
        for (const QJsonObject &member : std::as_const(directory.network)) {
            if (member.value(QStringLiteral("member_since")).toString()
                > first.value(QStringLiteral("member_since")).toString())
                first = member;
        }
        m_memberId = first.value(QStringLiteral("member_id")).toString();
        QJsonObject detail{{QStringLiteral("member_id"), m_memberId},
                           {QStringLiteral("pending_active_upgrade"), false},
                           {QStringLiteral("tenant_is_vip"), false},
                           {QStringLiteral("social_consent"), false}};
        fields.fill(detail, {"display_name", "artist_name", "primary_city", "role_title", "pronouns",
                             "presence_city", "instagram_handle"});
        directory.memberDetails.insert(m_memberId, detail);
    }

    // The shell in `window` on Discovery once its lists answered and the
    // newest members' cards are built; with `memberPage`, the first newest
    // member's page open in the detail column.
    QWidget *open(QWidget &window, bool memberPage)
    {
        WorkspaceSession &session = m_workspace.open();
        auto *shell = new TovelShellView(session, &window);
        hostileFill(window, shell);
        // The lists are read once the screen shows.
        window.show();
        if (!shell->switchToModule(TovelModule::discovery))
            return nullptr;
        DiscoveryState &store = session.discoveryState();
        const auto columns = [shell] { return qobject_cast<DiscoveryColumns *>(shell->workspaceColumn()); };
        if (!waitUntil(
                [&] {
                    return store.hasLoaded() && !store.newestLoading() && !store.isLoading() && columns()
                           && columns()->findChild<QWidget *>(QStringLiteral("newestMemberCard"));
                },
                kStandInFinishes)) {
            ADD_FAILURE() << "loaded " << store.hasLoaded() << " newest loading " << store.newestLoading() << " loading "
                          << store.isLoading() << " columns " << (columns() != nullptr) << " newest "
                          << store.newestMembers().size();
            return nullptr;
        }
        if (memberPage) {
            store.setSelectedMemberId(m_memberId);
            if (!waitUntil(
                    [&] {
                        auto *page = columns()->findChild<QWidget *>(QStringLiteral("memberDetail"));
                        return page && page->isVisible() && !page->findChildren<QAbstractButton *>().isEmpty();
                    },
                    kStandInFinishes))
                return nullptr;
        }
        return shell;
    }

private:
    StandIn m_standIn;
    ConsoleRuns m_runs{m_standIn};
    ConsoleStates m_states{m_standIn, m_runs};
    ReadyWorkspace m_workspace{m_states};
    QString m_memberId;
};

class DiscoveryHostileTextTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(DiscoveryHostileTextTest, TheScreensHoldTheWorldsText)
{
    const bool memberPage = GetParam();
    std::unique_ptr<HostileDiscovery> discovery;
    const HostileTextRow row = hostileRow(memberPage ? "DiscoveryMemberPage" : "DiscoveryNewestMembers",
                                          QSize(960, 600), QSize(1280, 800),
                                          [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                                              discovery.reset();
                                              discovery = std::make_unique<HostileDiscovery>(set);
                                              return discovery->open(window, memberPage);
                                          });
    runHostileTextRow(row, hostileScreenshotDir());
}

INSTANTIATE_TEST_SUITE_P(Discovery, DiscoveryHostileTextTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "MemberPage" : "NewestMembers");
                         });

} // namespace
} // namespace orvo::test
