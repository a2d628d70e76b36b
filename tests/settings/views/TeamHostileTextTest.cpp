// The Team page, its invite form and its removal question with the world's
// text in every field they show: the members' names, addresses and roles,
// the invitations' addresses, a kept invite draft and the workspace's name.
// Each keeps to its pane, cuts with "…", starts right-to-left text at the
// leading edge and keeps its controls (remove, resend, revoke, invite) in view.
#include "settings/SettingsStateTestSupport.h"

#include "design/confirm/OrvoRemovalSheet.h"
#include "platform/async/SleepFor.h"
#include "settings/views/TeamInvites.h"
#include "settings/views/TeamInviteRows.h"
#include "settings/views/TeamView.h"
#include "support/HostileTextTable.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace orvo::test {
namespace {

class TeamHostileTextTest : public SettingsStateTest
{
protected:
    // An address that carries a sample: its first 60 characters before the domain.
    static QString hostileAddress(const HostileTextSet &set, int field)
    {
        return hostileText(set, field).left(60) + QStringLiteral("@studio.test");
    }

    // A member and an open invitation per sample, the set's texts in their fields.
    void putHostileTeam(const HostileTextSet &set)
    {
        const QString tenant = session->context().tenantId.toString(QUuid::WithoutBraces);
        QJsonArray members;
        QJsonArray invites;
        for (int field = 0; field < int(set.samples.size()); ++field) {
            members.append(QJsonObject{{"tenant_id", tenant},
                                       {"user_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                       {"email", hostileAddress(set, field + 1)},
                                       {"display_name", hostileText(set, field)},
                                       {"role", field == 0 ? QStringLiteral("owner") : QStringLiteral("operator")}});
            invites.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                       {"tenant_id", tenant},
                                       {"email", hostileAddress(set, field)},
                                       {"display_name", hostileText(set, field + 1)},
                                       {"role", "operator"},
                                       {"status", "pending"},
                                       {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                       {"expires_at", QDateTime::currentDateTimeUtc().addDays(7).toString(Qt::ISODateWithMs)},
                                       {"is_expired", false}});
        }
        rest().setTable(QStringLiteral("orvo_tenant_team_members"), members,
                        localbackend::RestService::TableSpec{{{QStringLiteral("user_id"), localbackend::ColumnType::Uuid}},
                                                             QStringLiteral("user_id")});
        rest().setTable(QStringLiteral("orvo_tenant_team_invites"), invites,
                        localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}},
                                                             QStringLiteral("id")});
    }

    TenantContext hostileContext(const HostileTextSet &set) const
    {
        TenantContext context = session->context();
        context.operatorRole = QStringLiteral("owner");
        context.tenantName = hostileText(set, 2);
        return context;
    }
};

TEST_F(TeamHostileTextTest, TheTeamPageAndItsSheetsHoldTheWorldsText)
{
    const HostileTextRow rows[] = {
        // The page in the settings pane beside its list of pages.
        hostileRow("SettingsTeam", QSize(560, 560), QSize(860, 760),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       putHostileTeam(set);
                       TeamInputs inputs;
                       inputs.state = &store();
                       inputs.appState = &session->appState();
                       inputs.context = [this, &set] { return hostileContext(set); };
                       inputs.sleep = [](std::chrono::milliseconds wait, CancelToken token) {
                           return sleepFor(wait, std::move(token));
                       };
                       auto *page = new TeamView(std::move(inputs), &window);
                       hostileFill(window, page);
                       window.show();
                       const bool loaded = waitUntil(
                           [&] {
                               return store().teamLoadState().kind == SettingsState::TeamLoadState::Kind::loaded
                                   && invitesListIn(*page) && invitesListIn(*page)->model()->rowCount()
                                          == int(set.samples.size());
                           },
                           kStandInFinishes);
                       return loaded ? page : nullptr;
                   }),
        // The invite form with a draft kept from an earlier opening.
        hostileRow("SettingsInviteForm", QSize(InviteForm::kWidth, 600), QSize(InviteForm::kWidth, 800),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       store().setInviteName(hostileText(set, 0));
                       store().setInviteEmail(hostileAddress(set, 1));
                       return hostileFill(window, new InviteForm(store(), &session->appState(),
                                                                 [this, &set] { return hostileContext(set); }, &window));
                   }),
        // The question before a member named by the set leaves the workspace.
        hostileRow("SettingsRemoveMember", QSize(OrvoRemovalSheet::sheetWidth, 600),
                   QSize(OrvoRemovalSheet::sheetWidth, 800),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       OrvoRemovalSheet::Texts texts;
                       texts.title = QStringLiteral("Remove member");
                       texts.question = QStringLiteral("Remove %1 from %2?").arg(hostileText(set, 0), hostileText(set, 2));
                       texts.consequence = hostileText(set, 1);
                       texts.confirmLabel = QStringLiteral("Remove");
                       return hostileFill(window, new OrvoRemovalSheet(texts, &window));
                   }),
    };
    for (const HostileTextRow &row : rows) {
        SCOPED_TRACE(row.name);
        runHostileTextRow(row, hostileScreenshotDir());
    }
}

} // namespace
} // namespace orvo::test
