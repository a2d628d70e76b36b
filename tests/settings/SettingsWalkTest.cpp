// The Settings store in the seeded walk (see support/SeededWalk.h): the
// account's name, the organisation's e-mail sender, team invites (made and
// revoked) and devices (renamed and removed), each field drawn, under a
// colleague changing the same organisation row and devices straight into the
// stand-in, every network fault on the store's writes and reads, and the
// session's moves. The store keeps nothing in the keychain.
#include "settings/SettingsStateTestSupport.h"

#include "support/SeededWalk.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "settings/SettingsService.h"

#include <QSet>

#include <map>

namespace orvo::test {
namespace {

using K = SettingsState::WriteKind;

const QByteArray kSettingsRowSaysNo = R"([{"success":false,"message":"Refused for the walk."}])";

class SettingsWalkStore final : public WalkStore
{
public:
    SettingsWalkStore(SettingsState &store, localbackend::RestService &rest)
        : m_store(store)
        , m_rest(rest)
    {
    }

    QString name() const override { return QStringLiteral("settings"); }

    void open() override
    {
        await(m_store.loadProfile(true), std::chrono::seconds(30));
        await(m_store.loadTeam(), std::chrono::seconds(30));
        await(m_store.loadVarrowDevices(), std::chrono::seconds(30));
    }

    std::vector<WalkAction> operatorActions() override
    {
        return {
            {QStringLiteral("operator-name"), [this](WalkRandom &r) { return operatorName(r); },
             [this] { return !m_store.operatorNameSaving(); }},
            {QStringLiteral("email-sender"), [this](WalkRandom &r) { return emailSender(r); },
             [this] { return !m_store.emailSenderSaving() && m_store.profile().has_value(); }},
            {QStringLiteral("invite"), [this](WalkRandom &r) { return invite(r); }, [this] { return !m_store.inviteInProgress(); }},
            {QStringLiteral("revoke-invite"), [this](WalkRandom &r) { return revokeInvite(r); },
             [this] { return !m_store.actionInProgress() && !pendingInvites().isEmpty(); }},
            {QStringLiteral("rename-device"), [this](WalkRandom &r) { return renameDevice(r); },
             [this] { return !m_store.actionInProgress() && !m_store.varrowDevices().isEmpty(); }},
            {QStringLiteral("remove-device"), [this](WalkRandom &r) { return removeDevice(r); },
             [this] { return !m_store.actionInProgress() && !m_store.varrowDevices().isEmpty(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("contact-email"), [this](WalkRandom &r) { return colleagueContact(r); }, {}},
            {QStringLiteral("rename-device"), [this](WalkRandom &r) { return colleagueDevice(r); },
             [this] { return !rows("orvo_varrow_devices").isEmpty(); }},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("operator-name"), rpc("orvo_tovel_update_operator_name"), true, kSettingsRowSaysNo},
            {QStringLiteral("email-sender"), rpc("orvo_tovel_update_tenant_email_sender"), true, kSettingsRowSaysNo},
            {QStringLiteral("invite"), rpc("orvo_tovel_invite_team_member"), true, kSettingsRowSaysNo},
            {QStringLiteral("revoke-invite"), rpc("orvo_console_revoke_team_invite"), true, kSettingsRowSaysNo},
            {QStringLiteral("rename-device"), rpc(SettingsService::kRenameDevice), true, QByteArray("false")},
            {QStringLiteral("remove-device"), rpc(SettingsService::kRemoveDevice), true, QByteArray("false")},
            {QStringLiteral("tenant-read"), localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants"), QStringLiteral("GET")),
             false},
            {QStringLiteral("devices-read"),
             localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_varrow_devices"), QStringLiteral("GET")), false},
        };
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        // Once: one pending invite per address the operator invited.
        for (const QString &email : std::as_const(m_invited)) {
            int pending = 0;
            for (const QJsonObject &row : rows("orvo_tenant_team_invites"))
                pending += row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0
                    && row.value(QStringLiteral("status")).toString() == QLatin1String("pending");
            checks.expect(WalkRule::once, pending <= 1, QStringLiteral("%1 pending invites for %2").arg(pending).arg(email));
        }
        for (Outcome &outcome : m_landed) {
            if (outcome.checked)
                continue;
            outcome.checked = true;
            if (outcome.shown.kind == ShownOutcome::Kind::nothing)
                continue;
            const bool holds = outcome.held();
            const QString shown =
                QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
            if (outcome.shown.kind == ShownOutcome::Kind::success) {
                checks.expect(WalkRule::shownIsTrue, holds || outcome.colleagueSince(),
                              outcome.what + QStringLiteral(" shown saved, and the stand-in does not hold it"));
            } else if (outcome.shown.kind == ShownOutcome::Kind::failure) {
                checks.expect(WalkRule::shownIsTrue, !holds || outcome.heldBefore || outcome.colleagueSince(),
                              outcome.what + QStringLiteral(" shown not saved (") + shown + QStringLiteral("), and the stand-in holds it"));
            }
            if (outcome.shown.kind != ShownOutcome::Kind::success && outcome.typed && !holds) {
                checks.expect(WalkRule::inputKept, outcome.typed(),
                              outcome.what + QStringLiteral(" not saved (") + shown + QStringLiteral("), and what was typed is gone"));
            }
        }
    }

    QCoro::Task<void> settle() override
    {
        QCoro::Task<void> reading = reload();
        co_await std::move(reading);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (K kind : {K::operatorName, K::emailSender, K::invite, K::teamAction, K::deviceAction})
            checks.expect(WalkRule::settles, !m_store.slot(kind).busy(), QStringLiteral("a write is busy after the settle"));
        // The devices listed are the stand-in's, by name.
        QSet<QString> listed, stored;
        for (const VarrowDevice &device : m_store.varrowDevices())
            listed.insert(device.deviceId.toLower() + u' ' + device.displayName.value_or(QString()));
        for (const QJsonObject &row : rows("orvo_varrow_devices"))
            stored.insert(row.value(QStringLiteral("device_id")).toString().toLower() + u' '
                          + row.value(QStringLiteral("display_name")).toString());
        checks.expect(WalkRule::settles, m_store.varrowError().has_value() || listed == stored,
                      QStringLiteral("the devices listed differ from the stand-in's after the settle"));
    }

private:
    struct Outcome
    {
        QString what;
        ShownOutcome shown;
        std::function<bool()> held;
        std::function<bool()> typed;
        std::function<bool()> colleagueSince = [] { return false; };
        bool heldBefore = false;
        bool checked = false;
    };

    QList<QJsonObject> rows(const char *table) const
    {
        QList<QJsonObject> out;
        for (const QJsonValue &row : m_rest.tableRows(QLatin1String(table)))
            out.append(row.toObject());
        return out;
    }

    QJsonObject tenantRow() const
    {
        const QList<QJsonObject> all = rows("orvo_tenants");
        return all.isEmpty() ? QJsonObject() : all.first();
    }

    QList<TeamInvite> pendingInvites() const
    {
        QList<TeamInvite> out;
        for (const TeamInvite &invite : m_store.teamInvites()) {
            if (invite.status.value_or(QString()) == QLatin1String("pending"))
                out.append(invite);
        }
        return out;
    }

    // A stored text holds what was typed: as typed, trimmed, or blank for blank.
    static bool holdsText(const QJsonValue &stored, const QString &typed)
    {
        const QString text = stored.isString() ? stored.toString() : QString();
        if (typed.trimmed().isEmpty())
            return text.trimmed().isEmpty();
        return text == typed || text == typed.trimmed();
    }

    // The press's own answer says whether it saved; the slot says how it failed,
    // unless a later press of the kind wrote it since.
    void land(Outcome outcome, K kind, bool saved, int press)
    {
        outcome.shown = saved ? ShownOutcome::success()
            : press == m_presses[kind] ? shownFromOutcome(m_store.slot(kind).outcome())
                                       : ShownOutcome{};
        if (!saved && outcome.shown.kind == ShownOutcome::Kind::success)
            outcome.shown = {};
        m_landed.push_back(std::move(outcome));
    }

    QCoro::Task<void> operatorName(WalkRandom &r)
    {
        const QString name = walk_values::name(r, 80) + QStringLiteral(" %1").arg(++m_serial);
        m_store.setEditingOperatorName(true);
        m_store.setEditedOperatorName(name);
        const std::size_t from = ledger().answered.size();
        Outcome outcome;
        outcome.what = QStringLiteral("operator name");
        // Held: a call the stand-in answered with success carried the name.
        outcome.held = [this, from, name] {
            for (std::size_t i = from; i < ledger().answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                if (a.path.endsWith(u"orvo_tovel_update_operator_name") && a.status >= 200 && a.status < 300
                    && holdsText(a.body.value(QStringLiteral("p_display_name")), name))
                    return true;
            }
            return false;
        };
        outcome.typed = [this, name] { return m_store.editedOperatorName() == name; };
        const int press = ++m_presses[K::operatorName];
        QCoro::Task<bool> saving = m_store.saveOperatorName();
        const bool saved = co_await std::move(saving);
        land(std::move(outcome), K::operatorName, saved, press);
    }

    QCoro::Task<void> emailSender(WalkRandom &r)
    {
        static const QStringList handles{QStringLiteral("press"), QStringLiteral("  news  "), QStringLiteral("hello")};
        const QString handle = handles.at(r.below(int(handles.size())));
        QString contact = walk_values::email(r);
        if (!contact.trimmed().isEmpty())
            contact.replace(u'@', QStringLiteral("+%1@").arg(++m_serial));
        m_store.setEditingEmailSender(true);
        m_store.setEditedEmailHandle(handle);
        m_store.setEditedContactEmail(contact);
        const int colleague = m_colleagueChanges;
        Outcome outcome;
        outcome.what = QStringLiteral("e-mail sender");
        outcome.held = [this, contact] { return holdsText(tenantRow().value(QStringLiteral("contact_email")), contact); };
        outcome.heldBefore = holdsText(tenantRow().value(QStringLiteral("contact_email")), contact);
        outcome.typed = [this, contact] { return m_store.editedContactEmail() == contact; };
        outcome.colleagueSince = [this, colleague] { return m_colleagueChanges != colleague; };
        const int press = ++m_presses[K::emailSender];
        QCoro::Task<bool> saving = m_store.saveEmailSender();
        const bool saved = co_await std::move(saving);
        land(std::move(outcome), K::emailSender, saved, press);
    }

    QCoro::Task<void> invite(WalkRandom &r)
    {
        const QString email = QStringLiteral("walk.%1@orvo-tovel.test").arg(++m_serial);
        const QString typed = r.chance(30) ? QStringLiteral("  ") + email + QStringLiteral("\t") : email;
        const QString name = walk_values::text(r, 80, true);
        static const QStringList roles{QStringLiteral("member"), QStringLiteral("admin")};
        m_store.setShowInviteSheet(true);
        m_store.setInviteEmail(typed);
        m_store.setInviteName(name);
        m_store.setInviteRole(roles.at(r.below(int(roles.size()))));
        m_invited.append(email);
        Outcome outcome;
        outcome.what = QStringLiteral("invite");
        outcome.held = [this, email] {
            for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
                if (row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        };
        outcome.typed = [this, typed] { return m_store.inviteEmail() == typed; };
        const int press = ++m_presses[K::invite];
        QCoro::Task<bool> inviting = m_store.inviteTeamMember();
        const bool saved = co_await std::move(inviting);
        land(std::move(outcome), K::invite, saved, press);
    }

    QCoro::Task<void> revokeInvite(WalkRandom &r)
    {
        const QList<TeamInvite> pending = pendingInvites();
        const QString id = pending.at(r.below(int(pending.size()))).id;
        Outcome outcome;
        outcome.what = QStringLiteral("invite revoke");
        outcome.held = [this, id] {
            for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
                if (row.value(QStringLiteral("id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                    return row.value(QStringLiteral("status")).toString() != QLatin1String("pending");
            }
            return true;
        };
        const int press = ++m_presses[K::teamAction];
        QCoro::Task<bool> revoking = m_store.revokeTeamInvite(id);
        const bool saved = co_await std::move(revoking);
        land(std::move(outcome), K::teamAction, saved, press);
    }

    QCoro::Task<void> renameDevice(WalkRandom &r)
    {
        const QList<VarrowDevice> devices = m_store.varrowDevices();
        const QString id = devices.at(r.below(int(devices.size()))).deviceId;
        const QString name = walk_values::name(r, 60) + QStringLiteral(" %1").arg(++m_serial);
        const int colleague = m_colleagueChanges;
        Outcome outcome;
        outcome.what = QStringLiteral("device rename");
        outcome.held = [this, id, name] {
            for (const QJsonObject &row : rows("orvo_varrow_devices")) {
                if (row.value(QStringLiteral("device_id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                    return holdsText(row.value(QStringLiteral("display_name")), name);
            }
            return false;
        };
        outcome.colleagueSince = [this, colleague] { return m_colleagueChanges != colleague; };
        const int press = ++m_presses[K::deviceAction];
        QCoro::Task<bool> renaming = m_store.renameVarrowDevice(id, name);
        const bool saved = co_await std::move(renaming);
        land(std::move(outcome), K::deviceAction, saved, press);
    }

    QCoro::Task<void> removeDevice(WalkRandom &r)
    {
        const QList<VarrowDevice> devices = m_store.varrowDevices();
        const QString id = devices.at(r.below(int(devices.size()))).deviceId;
        Outcome outcome;
        outcome.what = QStringLiteral("device removal");
        const auto gone = [this, id] {
            for (const QJsonObject &row : rows("orvo_varrow_devices")) {
                if (row.value(QStringLiteral("device_id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                    return false;
            }
            return true;
        };
        outcome.held = gone;
        outcome.heldBefore = gone();
        const int press = ++m_presses[K::deviceAction];
        QCoro::Task<bool> removing = m_store.removeVarrowDevice(id);
        const bool saved = co_await std::move(removing);
        land(std::move(outcome), K::deviceAction, saved, press);
    }

    QCoro::Task<void> reload()
    {
        QCoro::Task<void> profile = m_store.loadProfile(true);
        co_await std::move(profile);
        QCoro::Task<void> team = m_store.loadTeam();
        co_await std::move(team);
        QCoro::Task<void> devices = m_store.loadVarrowDevices();
        co_await std::move(devices);
    }

    QCoro::Task<void> colleagueContact(WalkRandom &r)
    {
        QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenants"));
        if (!all.isEmpty()) {
            QJsonObject row = all.first().toObject();
            row.insert(QStringLiteral("contact_email"), QStringLiteral("colleague+%1@orvo-tovel.test").arg(r.below(1000)));
            all.replace(0, row);
            m_rest.setTable(QStringLiteral("orvo_tenants"), all,
                            localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}},
                                                                 QStringLiteral("id")});
            ++m_colleagueChanges;
        }
        co_return;
    }

    QCoro::Task<void> colleagueDevice(WalkRandom &r)
    {
        QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_varrow_devices"));
        const qsizetype at = r.below(int(all.size()));
        QJsonObject row = all.at(at).toObject();
        row.insert(QStringLiteral("display_name"), QStringLiteral("A colleague's device %1").arg(++m_serial));
        all.replace(at, row);
        using localbackend::ColumnType;
        m_rest.setTable(QStringLiteral("orvo_varrow_devices"), all,
                        localbackend::RestService::TableSpec{{{QStringLiteral("device_id"), ColumnType::Uuid},
                                                              {QStringLiteral("tenant_id"), ColumnType::Uuid}},
                                                             QStringLiteral("tenant_id")});
        ++m_colleagueChanges;
        co_return;
    }

    SettingsState &m_store;
    localbackend::RestService &m_rest;
    QStringList m_invited;
    std::vector<Outcome> m_landed;
    std::map<K, int> m_presses;
    int m_colleagueChanges = 0;
    int m_serial = 0;
};

class SettingsWalkTest : public SettingsStateTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.settings";
        SettingsStateTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), nullptr}; }
    SettingsWalkStore walkStore() { return SettingsWalkStore(store(), rest()); }
};

TEST_P(SettingsWalkTest, HoldsTheSixRules)
{
    SettingsWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsWalkTest, ::testing::ValuesIn(walkSeeds()));

// The faults the walk found, each replayed by its trace. A device's removal
// answered `false` was shown done, the device still there.
TEST_F(SettingsWalkTest, ADeviceActionsNoIsARefusal)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6: colleague:rename-device; op:reload; session:readOnly; op:remove-device; "
                                "op:email-sender; colleague:contact-email; op:invite; net:ErrorWithoutSuccess@remove-device; "
                                "session:back; op:operator-name; op:invite; op:invite; op:operator-name; net:release; "
                                "op:email-sender; op:email-sender; net:SaysNo@remove-device; colleague:contact-email; "
                                "op:remove-device"));
}


// Signing in again while the workspace's row is held back: the sign-in reads
// the row's logo too and waits for that answer; it ends once the answer comes.
TEST_F(SettingsWalkTest, SigningInAgainWaitsForAHeldRead)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 58: op:rename-device; op:operator-name; session:signInRequired; op:invite; "
                                "op:operator-name; op:invite; net:release; colleague:contact-email; "
                                "net:LostThenCheckFails@invite; net:Late@tenant-read; op:invite; op:revoke-invite; "
                                "inside:contact-email@rename-device; colleague:rename-device; op:rename-device; "
                                "colleague:rename-device; colleague:contact-email; net:release; "
                                "net:ErrorWithoutSuccess@email-sender; colleague:contact-email; session:back"));
}

} // namespace
} // namespace orvo::test
