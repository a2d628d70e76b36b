// The guest-list sharing sheet in the seeded walk, pressed on screen in the
// console's shell: [ SHARE LIST ] on the guest list opens it, the
// collaborator's name, e-mail and password are typed key by key, CREATE LINK
// is pressed once or twice, a link is revoked through its confirmation or
// e-mailed, the sheet is closed and the event opened again (its detail built
// anew, also while the workspace is read-only); while a colleague revokes and
// makes links, every network fault and the session's moves.
#pragma once

#include "events/walk/EventsScreenWalk.h"

#include "events/service/EventsService.h"
#include "events/views/sharing/CollabLinks.h"
#include "events/views/sharing/CollabLinksList.h"
#include "events/views/sharing/GuestListCollabSheet.h"

#include <QCryptographicHash>
#include <QLineEdit>

namespace orvo::test {

inline QString sharingRpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

// A link row's painted action clicked where the operator's pointer goes;
// refused as any click is (hidden, behind a sheet). Whether it was clicked.
inline bool clickLinkAction(CollabLinksList &list, int row, CollabLinkAction action)
{
    const QRect at = list.actionRect(row, action);
    if (at.isEmpty())
        return false;
    return screen_walk::click(list.viewport(), at.center());
}

class SharingScreenWalkTest;

class SharingScreenWalkStore final : public WalkStore
{
public:
    explicit SharingScreenWalkStore(SharingScreenWalkTest &t)
        : m_t(t)
    {
    }

    QString name() const override { return QStringLiteral("event-sharing"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // Its one read (the links) is few among its requests: seeds aim the
    // colleague inside it. A changed retry waits for a create's unclear end
    // on the open sheet first: seeds aim at it twice as often.
    QStringList aimsAlso() const override { return {QStringLiteral("inside:read"), QStringLiteral("changed")}; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput});
        for (WalkMoveLeftOut &move :
             walkMovesLeftOut({QStringLiteral("op:refresh"), QStringLiteral("stale"), QStringLiteral("stale:newer")},
                              QStringLiteral("the sharing sheet has no refresh of its own: its links are read as it "
                                             "opens, and opening it again lets what was typed go")))
            out.push_back(std::move(move));
        return out;
    }
    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkRequest> requests() override
    {
        using S = EventsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("create-share"), rpc(S::kCreateGuestListShareProcedure), true},
            {QStringLiteral("revoke-share"), rpc(S::kRevokeGuestListShareProcedure), true},
            {QStringLiteral("share-mail"),
             localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/") + QString::fromLatin1(S::kGuestListShareMailFunction)),
             true, QByteArray(R"({"success":false,"error":"Refused for the walk."})")},
            {QStringLiteral("shares"), rpc(S::kListGuestListSharesProcedure), false},
        };
    }
    // A link's create left unclear, pressed again from the same sheet with
    // its password typed anew: the link made holds the password of the press
    // shown made, never an earlier one (nor none).
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("create-edited"), [this](WalkRandom &r) { return createEdited(r); },
                 [this] { return retryOffered(); }, false, WalkColleagueRole::change, QStringLiteral("create-link"),
                 QStringLiteral("create-share")}};
    }
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("create-link"), QStringLiteral("create-share")}};
    }
    std::vector<WalkControl> controls() override;
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    struct CreatePress
    {
        int step = 0;
        QString name; // as sent (trimmed)
        QString password; // as typed; empty: none sent
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        bool ended = false;
        ShownOutcome shown;
        // Pressed as the operator's answer to "it may be a colleague's".
        FoundRecordChoice choice = FoundRecordChoice::ask;
    };

    GuestListCollabSheet *sheet() const;
    QList<QJsonObject> sharesHeld() const;
    QCoro::Task<void> openEvent();
    QCoro::Task<void> openShare();
    void closeSheet();
    QCoro::Task<void> typeLink(WalkRandom &r);
    QCoro::Task<void> createLink(bool twice, FoundRecordChoice choice = FoundRecordChoice::ask);
    bool foundChoiceOffered() const;
    // A link offering the action pressed, its painted button or (now and
    // then) its row's menu opened from the keys.
    bool pressLink(CollabLinksList *list, WalkRandom &r, CollabLinkAction action);
    QCoro::Task<void> revoke(WalkRandom &r);
    QCoro::Task<void> emailLink(WalkRandom &r);
    bool retryOffered() const;
    QCoro::Task<void> createEdited(WalkRandom &r);
    // Whether the stand-in's link holds this password (none: no password).
    bool holdsPassword(const QJsonObject &share, const QString &password) const;

    SharingScreenWalkTest &m_t;
    QUuid m_eventId;
    std::vector<CreatePress> m_creates;
    QHash<QString, QString> m_typed;
    QSet<QString> m_colleagueShares;
    // The event's links filled past the service's cap by the colleague.
    bool m_sharesFilled = false;
    // Names the operator asked another link of, beside an equal one, each
    // time: a link more each is theirs by choice.
    QHash<QString, int> m_anotherAsked;
    // The sheet whose last create ended unclear, its fields kept.
    QPointer<GuestListCollabSheet> m_unclearSheet;
    // Moves with every press whose outcome the sheet's one line says
    // (create, revoke, e-mail).
    int m_linePresses = 0;
};

class SharingScreenWalkTest : public EventsScreenWalkTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    friend class SharingScreenWalkStore;

    void SetUp() override
    {
        EventsScreenWalkTest::SetUp();
        if (IsSkipped())
            return;
        m_hadBase = qEnvironmentVariableIsSet(collab_links::kBaseSettingKey);
        m_previousBase = qgetenv(collab_links::kBaseSettingKey);
        qputenv(collab_links::kBaseSettingKey, "https://rsvp.orvo-tovel.test");
    }

    void TearDown() override
    {
        if (m_hadBase)
            qputenv(collab_links::kBaseSettingKey, m_previousBase);
        else
            qunsetenv(collab_links::kBaseSettingKey);
        EventsScreenWalkTest::TearDown();
    }

    QUuid scene()
    {
        const QUuid eventId = addEvent(QStringLiteral("Press Preview"), QStringLiteral("reception"));
        addLegacyGuest(eventId, QStringLiteral("Cleo Laine"));
        return eventId;
    }

private:
    bool m_hadBase = false;
    QByteArray m_previousBase;
};

} // namespace orvo::test
