// The Settings store's team page: members and invitations.
#include "settings/SettingsState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "appstate/ClientVersion.h"
#include "backend/AuthService.h"
#include "backend/ErrorDescription.h"
#include "backend/OnboardingBrandService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "backend/TovelRequestFacts.h"
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "platform/json/WireRecord.h"
#include "settings/DnsInstructions.h"
#include "settings/state/SettingsStateHelpers.h"
#include "workspace/WriteOutcome.h"
#include "workspace/WriteUnlessRefused.h"

#include <QPointer>
#include <QRegularExpression>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cstdio>

namespace orvo {

using namespace settings_state;

// --- team ---

bool SettingsState::isTeamReplyCurrent(qint64 request, const QUuid &user) const
{
    // A later loadTeam or a resetTeam has moved the number on, so this reply is out of date.
    if (request != m_teamRequest)
        return false;
    if (ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active)
        return false;
    AppState *app = appState();
    // Without an AppState there is no session to compare, and loadTeam passed a null user id, so
    // the request number and the session state decide alone.
    if (!app)
        return true;
    const std::optional<AuthSession> &session = app->auth().currentSession();
    // The same user must still be signed in: a reply asked for by one user is not shown to the
    // next.
    return session && session->user.id == user;
}

// Reads members and invitations as one unit: both lists are replaced when both reads succeed,
// otherwise the state becomes failed. Nothing is read without the manager right, a workspace or,
// where there is an AppState, a session. A reply that is no longer current is dropped without
// touching the state.
QCoro::Task<void> SettingsState::loadTeam()
{
    if (!m_canManageSettings || !m_tenantId)
        co_return;
    AppState *app = appState();
    QUuid user;
    if (app) {
        const std::optional<AuthSession> &session = app->auth().currentSession();
        if (!session)
            co_return;
        user = session->user.id;
    }
    // The store can be destroyed while the reads are awaited, so self is tested before any member
    // is used again.
    QPointer<SettingsState> self(this);
    const qint64 request = ++m_teamRequest;
    const std::optional<QUuid> tenant = m_tenantId;
    CacheStore *cache = cacheFor(tenant);
    // Only a failed state is reset before reading. After a success the page keeps its loaded state
    // and lists while the refresh runs.
    if (m_teamLoadState.kind == TeamLoadState::Kind::failed) {
        m_teamLoadState = TeamLoadState{};
        emit changed();
    }
    // A copy held in the coroutine frame, so the reads do not lean on the store's own service
    // object across the waits.
    SettingsService settings = service();
    QCoro::Task<QList<TeamMember>> members = settings.listTeamMembers(CancelToken());
    // QCoro tasks start when created, so both reads are under way before the first is awaited.
    QCoro::Task<QList<TeamInvite>> invites = settings.listTeamInvites(CancelToken());
    QList<TeamMember> gotMembers;
    QList<TeamInvite> gotInvites;
    std::exception_ptr failure;
    try {
        gotMembers = co_await std::move(members);
    } catch (...) {
        failure = std::current_exception();
    }
    // The second read is awaited even after the first failed, so it does not outlive this call
    // unobserved. The first failure is the one kept and described.
    try {
        QList<TeamInvite> read = co_await std::move(invites);
        if (!failure)
            gotInvites = std::move(read);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (!self || !isTeamReplyCurrent(request, user))
        co_return;
    // The cache pointer was taken before the waits and may be stale by now. It is only compared
    // here, and used further down if the provider still gives the same store for the same tenant.
    const bool cacheStill = cache && cacheFor(tenant) == cache;
    if (!failure) {
        m_teamMembers = gotMembers;
        m_teamInvites = gotInvites;
        m_teamLoadState = TeamLoadState{TeamLoadState::Kind::loaded, {}};
        // The lists show the unclear action made: nothing is left to check, and
        // its row (the line to retry from) is gone.
        if (m_unclearTeamActionDone && m_unclearTeamActionDone()) {
            m_unclearTeamActionDone = {};
            setActionError(std::nullopt);
        }
        emit changed();
        if (cacheStill) {
            QList<QJsonObject> rows;
            for (const TeamMember &member : gotMembers)
                rows.append(wire::encode(member));
            // One timestamp serves both the rows and the replacement, so they cannot differ by the
            // time spent between two clock reads.
            const QDateTime now = QDateTime::currentDateTimeUtc();
            cache->replaceTeamMembers(CacheStore::teamMemberRows(rows, now), now);
        }
        co_return;
    }
    // A lost connection says nothing against the members already shown, so they stay, and the
    // cache fills in only when there are none. Any other failure empties the list.
    if (isConnectionFailure(failure)) {
        if (m_teamMembers.isEmpty() && cacheStill) {
            for (const QJsonObject &row : cache->cachedTeamMembers()) {
                // A cached row that cannot be decoded is skipped, and the remaining rows are still
                // shown.
                try {
                    m_teamMembers.append(readSettingsRecord<TeamMember>(row));
                } catch (const std::exception &) {
                }
            }
        }
    } else {
        m_teamMembers.clear();
    }
    // Invitations are not written to the cache here, so after any failure there is nothing to show
    // in their place.
    m_teamInvites.clear();
    m_teamLoadState = TeamLoadState{TeamLoadState::Kind::failed, describe(failure)};
    emit changed();
}

QString SettingsState::trimmedInviteText(const QString &text)
{
    return trimSpacesAndTabs(text);
}

// A rough shape check made before sending, not proof that the address exists. It wants exactly one
// @ with text before it, no inner whitespace, and a domain with a dot inside it. Spaces and tabs
// at the ends are forgiven.
bool SettingsState::inviteEmailLooksValid(const QString &text)
{
    const QString email = trimSpacesAndTabs(text);
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at <= 0 || email.count(QLatin1Char('@')) != 1)
        return false;
    for (const QChar c : email) {
        if (c.isSpace())
            return false;
    }
    const QString domain = email.mid(at + 1);
    const qsizetype dot = domain.lastIndexOf(QLatin1Char('.'));
    // The last dot needs text on both sides. For the domain "b.c" dot is 1 and the size 3, so 1 <
    // 2 passes; for "b." the size is 2 and 1 < 1 fails. A leading dot or two dots in a row fail as
    // well.
    return dot > 0 && dot < domain.size() - 1 && !domain.startsWith(QLatin1Char('.'))
           && !domain.contains(QStringLiteral(".."));
}

// Sends one invitation and returns true only when the write counts as applied. A busy slot or an
// empty name or address ends the press silently, while a malformed address or a missing right
// leaves an error text. Form values are copied into locals first, since the user can edit the
// fields while the write is awaited.
QCoro::Task<bool> SettingsState::inviteTeamMember()
{
    // Lower case here lets the address match the lowerOrEmpty comparisons, the write key and the
    // entries of m_invitesOpenBeforeUnclear, however it was typed.
    const QString email = trimSpacesAndTabs(m_inviteEmail).toLower();
    const QString name = trimSpacesAndTabs(m_inviteName);
    if (inviteInProgress() || email.isEmpty() || name.isEmpty())
        co_return false;
    // Never sent: the form says what is wrong with the address.
    if (!inviteEmailLooksValid(email)) {
        setActionError(QString::fromLatin1(kInviteEmailInvalidText));
        emit changed();
        co_return false;
    }
    if (!m_canManageSettings) {
        setActionError(managersOnlyText());
        emit changed();
        co_return false;
    }
    QPointer<SettingsState> self(this);
    setActionError(std::nullopt);
    const QString role = m_inviteRole;
    QStringList modules;
    // An admin invitation goes out with an empty module list, even if modules were ticked in the
    // form. For other roles sorting makes the order independent of how the container iterates.
    if (role != QLatin1String("admin")) {
        modules = QStringList(m_inviteModules.begin(), m_inviteModules.end());
        std::sort(modules.begin(), modules.end());
    }
    SettingsService settings = service();
    Write<QUuid> write;
    write.call = [settings, email, name, role, modules](CancelToken token) {
        return settings.inviteTeamMember(email, name, role, modules, std::move(token));
    };
    // The list names no invitee's name or role: an open invitation of the
    // address may be a colleague's, so it is no receipt. The service keeps one
    // open invitation per address, so one open before the press is not this
    // send's; none other open means it was not made. A retry of an unclear
    // press compares with what was open before its first press.
    const std::optional<QUuid> tenant = m_tenantId;
    const auto held = m_invitesOpenBeforeUnclear.constFind(email);
    // Suppose nothing was open at the first press and its answer was lost. A reload may then list
    // invitation X. The retry still uses the held empty set, so X counts as new; a fresh snapshot
    // would have taken X for an older one.
    const QSet<QString> openBefore = held != m_invitesOpenBeforeUnclear.cend() ? *held : openInvitationsOf(email);
    write.confirm = [settings, email, openBefore](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<QList<TeamInvite>> reading = settings.listTeamInvites(std::move(token));
        const QList<TeamInvite> rows = co_await std::move(reading);
        for (const TeamInvite &row : rows) {
            // Throwing keeps the outcome open, where returning true would claim an invitation that
            // a colleague may have made. Ids are lowered on both sides because openInvitationsOf
            // stores them that way.
            if (lowerOrEmpty(row.email) == email && row.isOpen() && !openBefore.contains(row.id.toLower()))
                throw WriteCheckCannotTell();
        }
        co_return false;
    };
    write.key = QStringLiteral("invite:") + email;
    // The form is emptied and the success text shown before the reload, so the user does not wait
    // for the lists to see the result. It holds a QPointer because the store may be gone when this
    // runs.
    write.after = [self, email](std::optional<QUuid>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        self->m_inviteEmail.clear();
        self->m_inviteName.clear();
        self->m_showInviteSheet = false;
        self->m_actionSuccess = QStringLiteral("Invitation created for ") + email;
        emit self->changed();
        QCoro::Task<void> reloading = self->loadTeam();
        co_await std::move(reloading);
    };
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<QUuid>> running = runWrite(writable(WriteKind::invite), std::move(write));
    const WriteResult<QUuid> result = co_await std::move(running);
    // self is tested first, because m_tenantId belongs to a store that may no longer exist. After
    // a workspace change the snapshot is not kept, since it describes the other workspace's
    // invitations.
    if (self && m_tenantId == tenant) {
        // A receipt that did not land showed nothing: the next press checks
        // it as after a lost answer.
        if (result.outcome.isUnsettled() || (result.outcome.isApplied() && !result.landed))
            m_invitesOpenBeforeUnclear.insert(email, openBefore);
        else
            m_invitesOpenBeforeUnclear.remove(email);
    }
    // A result that did not land leaves the page's error text alone. The return value below still
    // reports it, and reads only the local result, so it works without the store.
    if (self && result.landed && !result.outcome.isApplied()) {
        setActionError(result.outcome.message(), WriteKind::invite);
        emit changed();
    }
    co_return result.outcome.isApplied();
}

// The caller passes the address already in lower case, as only the row's side is lowered here. It
// looks at the list last loaded and makes no request, so an empty list gives an empty set.
QSet<QString> SettingsState::openInvitationsOf(const QString &email) const
{
    QSet<QString> ids;
    for (const TeamInvite &row : m_teamInvites) {
        if (lowerOrEmpty(row.email) == email && row.isOpen())
            ids.insert(row.id.toLower());
    }
    return ids;
}

QCoro::Task<bool> SettingsState::listAction(WriteKind kind, QString key,
                                             std::function<QCoro::Task<void>(CancelToken)> call,
                                             std::function<QCoro::Task<bool>(CancelToken)> confirm, bool clearsError,
                                             std::function<bool()> shownDone)
{
    // The kind is part of the pressed key, so equal keys under two different kinds stay separate
    // presses. The write itself is given the plain key.
    const QString pressed = QString::number(int(kind)) + QLatin1Char(':') + key;
    // Everything but the store is captured by value, since the caller's arguments end with this
    // call while the action goes on.
    return joined(pressed, [this, kind, key, call, confirm, clearsError, shownDone] {
        return listActionOnce(kind, key, call, confirm, clearsError, shownDone);
    });
}

// Runs one list action from the role check to the reload: the write gets its call, its check for a
// lost answer and the reload as its last step. Afterwards an error is recorded if it was not
// applied, and shownDone is kept for loadTeam if the outcome stayed unsettled.
QCoro::Task<bool> SettingsState::listActionOnce(WriteKind kind, QString key,
                                                 std::function<QCoro::Task<void>(CancelToken)> call,
                                                 std::function<QCoro::Task<bool>(CancelToken)> confirm, bool clearsError,
                                                 std::function<bool()> shownDone)
{
    // The console's own refusal, as definite as the server's.
    if (!m_canManageSettings) {
        setActionError(managersOnlyText());
        emit changed();
        co_return false;
    }
    QPointer<SettingsState> self(this);
    // With clearsError false, an earlier error text remains on the page while the action runs.
    if (clearsError)
        setActionError(std::nullopt);
    Write<void> write;
    write.call = std::move(call);
    write.confirm = std::move(confirm);
    write.key = std::move(key);
    // The list is read again before the action ends.
    write.after = [self, kind](std::optional<std::monostate>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // Device actions reload the device list, and every other kind reloads the team.
        QCoro::Task<void> reloading = kind == WriteKind::deviceAction ? self->loadVarrowDevices() : self->loadTeam();
        co_await std::move(reloading);
    };
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<void>> running = runWrite(writable(kind), std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (self && result.landed) {
        if (!result.outcome.isApplied())
            setActionError(result.outcome.message(), kind);
        // An unsettled action leaves its predicate for the next successful loadTeam, which can
        // then withdraw the error. A settled one clears whatever predicate an earlier action left,
        // so only the latest action's question stays open.
        m_unclearTeamActionDone = result.outcome.isUnsettled() ? shownDone : std::function<bool()>();
        emit changed();
    }
    co_return result.outcome.isApplied();
}

// A revoked invitation may remain in the list without being open, so both tests look for a row
// that has this id and is still open. The confirm check reads the service again, while the last
// predicate looks at the list loadTeam has just stored.
QCoro::Task<bool> SettingsState::revokeTeamInvite(QString inviteId)
{
    SettingsService settings = service();
    return listAction(WriteKind::teamAction,
        QStringLiteral("revoke:") + inviteId,
        [settings, inviteId](CancelToken token) { return settings.revokeTeamInvite(inviteId, std::move(token)); },
        listHolds<TeamInvite>([settings](CancelToken token) { return settings.listTeamInvites(std::move(token)); },
                                  [inviteId](const TeamInvite &row) { return row.id == inviteId && row.isOpen(); }, false),
        false, [this, inviteId] {
            return std::none_of(m_teamInvites.cbegin(), m_teamInvites.cend(),
                                [&](const TeamInvite &row) { return row.id == inviteId && row.isOpen(); });
        });
}

// Unlike revoking, deletion is done only when no row carries the id: a row that is merely closed
// still counts as present.
QCoro::Task<bool> SettingsState::deleteTeamInvite(QString inviteId)
{
    SettingsService settings = service();
    return listAction(WriteKind::teamAction,
        QStringLiteral("delete:") + inviteId,
        [settings, inviteId](CancelToken token) { return settings.deleteTeamInvite(inviteId, std::move(token)); },
        listHolds<TeamInvite>([settings](CancelToken token) { return settings.listTeamInvites(std::move(token)); },
                                  [inviteId](const TeamInvite &row) { return row.id == inviteId; }, false),
        false, [this, inviteId] {
            return std::none_of(m_teamInvites.cbegin(), m_teamInvites.cend(),
                                [&](const TeamInvite &row) { return row.id == inviteId; });
        });
}

// Passes true for clearsError, so the previous error goes as soon as the press starts, and gives
// no predicate by which a reload could show the mail as sent.
QCoro::Task<bool> SettingsState::resendTeamInvite(QString inviteId)
{
    // No read tells whether the mail went: a lost answer stays unclear.
    SettingsService settings = service();
    return listAction(WriteKind::teamAction,
        QStringLiteral("resend:") + inviteId,
        [settings, inviteId](CancelToken token) { return settings.resendTeamInvite(inviteId, std::move(token)); },
        [](CancelToken) -> QCoro::Task<bool> {
            throw SettingsServiceError(QStringLiteral("Whether the invitation was sent cannot be checked."));
            // Never reached, but co_return is what makes this lambda a coroutine. Without it the
            // exception would leave at the call itself instead of when the task is awaited.
            co_return false;
        },
        true);
}

// Works like deletion, but on the member list and by user id: the removal shows as done once no
// member row carries that id.
QCoro::Task<bool> SettingsState::removeTeamMember(QString userId)
{
    SettingsService settings = service();
    return listAction(WriteKind::teamAction,
        QStringLiteral("remove-member:") + userId,
        [settings, userId](CancelToken token) { return settings.removeTeamMember(userId, std::move(token)); },
        listHolds<TeamMember>([settings](CancelToken token) { return settings.listTeamMembers(std::move(token)); },
                                  [userId](const TeamMember &row) { return row.userId == userId; }, false),
        false, [this, userId] {
            // An empty member list also counts as done. loadTeam asks only after a successful
            // read, so the emptiness left by a failed load or a reset is not mistaken for a
            // removal.
            return std::none_of(m_teamMembers.cbegin(), m_teamMembers.cend(),
                                [&](const TeamMember &row) { return row.userId == userId; });
        });
}

} // namespace orvo
