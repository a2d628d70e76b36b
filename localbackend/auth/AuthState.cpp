// The auth service's users, sessions and refresh tokens as the stand-in
// keeps them across restarts.
#include "localbackend/auth/AuthService.h"

#include "platform/json/IsoDateTime.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace orvo::localbackend {

namespace auth_state {

// An invalid time is written as null just like an absent one. For a creation time that matters, as
// restoreState leaves out an entry whose "created_at" is null.
QJsonValue timeValue(const std::optional<QDateTime> &time)
{
    return time && time->isValid() ? QJsonValue(formatIsoDateTime(*time, IsoFraction::Milliseconds))
                                   : QJsonValue(QJsonValue::Null);
}

// Null, a missing key and any other non-string all become nullopt, which undoes what timeValue
// writes for an absent time.
std::optional<QDateTime> timeOf(const QJsonValue &value)
{
    return value.isString() ? parseIsoDateTime(value.toString()) : std::nullopt;
}

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace auth_state

QJsonObject AuthService::saveState() const
{
    using namespace auth_state;
    // A form built earlier is returned as it is, so changes to users, sessions or tokens show up
    // only after m_keptForm has been emptied. That is why the methods that change state call
    // keptFormMoved first.
    if (m_keptForm)
        return *m_keptForm;
    QJsonArray users;
    for (const auto &[email, user] : m_users) {
        users.append(QJsonObject{
            {QStringLiteral("id"), idText(user.id)},
            {QStringLiteral("email"), user.email},
            {QStringLiteral("created_at"), timeValue(user.createdAt)},
            {QStringLiteral("updated_at"), timeValue(user.updatedAt)},
            {QStringLiteral("email_confirmed_at"), timeValue(user.emailConfirmedAt)},
            {QStringLiteral("last_sign_in_at"), timeValue(user.lastSignInAt)},
            {QStringLiteral("banned"), user.banned},
        });
    }
    QJsonArray sessions;
    for (const auto &[id, session] : m_sessions) {
        sessions.append(QJsonObject{
            {QStringLiteral("id"), idText(session.id)},
            {QStringLiteral("user_id"), idText(session.userId)},
            {QStringLiteral("created_at"), timeValue(session.createdAt)},
            {QStringLiteral("timed_out"), session.timedOut},
            {QStringLiteral("method"), session.method},
        });
    }
    // Revoked tokens are saved too: without them and their parents, a replayed token would look
    // unknown after a restart, and refreshGrant could neither repeat a lost answer nor detect
    // reuse.
    QJsonArray tokens;
    for (const auto &[text, token] : m_refreshTokens) {
        tokens.append(QJsonObject{
            {QStringLiteral("token"), token.token},
            {QStringLiteral("session_id"), idText(token.sessionId)},
            {QStringLiteral("parent"), token.parent},
            {QStringLiteral("revoked"), token.revoked},
            {QStringLiteral("order"), token.order},
        });
    }
    m_keptForm = QJsonObject{{QStringLiteral("users"), users},
                             {QStringLiteral("sessions"), sessions},
                             {QStringLiteral("refresh_tokens"), tokens},
                             {QStringLiteral("token_order"), m_tokenOrder}};
    return *m_keptForm;
}

// Entries are merged into what the maps already hold, the incoming one winning when keys match;
// rollBack empties the maps first when it needs an exact replacement. The second parameter is not
// used.
void AuthService::restoreState(const QJsonObject &state, const QString &)
{
    using namespace auth_state;
    keptFormMoved();
    // Entries that do not read back whole are left out rather than half kept.
    for (const QJsonValue &value : state.value(QStringLiteral("users")).toArray()) {
        const QJsonObject o = value.toObject();
        User user;
        user.id = QUuid::fromString(o.value(QStringLiteral("id")).toString());
        // Lower-cased again because the address is the map key, as in createUser, and lookups
        // depend on that form.
        user.email = o.value(QStringLiteral("email")).toString().toLower();
        const std::optional<QDateTime> created = timeOf(o.value(QStringLiteral("created_at")));
        const std::optional<QDateTime> updated = timeOf(o.value(QStringLiteral("updated_at")));
        // Only the id, the address and the two bookkeeping times are required. A missing
        // confirmation or sign-in time stays unset, and a missing "banned" reads as false.
        if (user.id.isNull() || user.email.isEmpty() || !created || !updated)
            continue;
        user.createdAt = *created;
        user.updatedAt = *updated;
        user.emailConfirmedAt = timeOf(o.value(QStringLiteral("email_confirmed_at")));
        user.lastSignInAt = timeOf(o.value(QStringLiteral("last_sign_in_at")));
        user.banned = o.value(QStringLiteral("banned")).toBool();
        m_users.insert_or_assign(user.email, user);
    }
    for (const QJsonValue &value : state.value(QStringLiteral("sessions")).toArray()) {
        const QJsonObject o = value.toObject();
        Session session;
        session.id = QUuid::fromString(o.value(QStringLiteral("id")).toString());
        session.userId = QUuid::fromString(o.value(QStringLiteral("user_id")).toString());
        const std::optional<QDateTime> created = timeOf(o.value(QStringLiteral("created_at")));
        // Only the session's own fields are checked, not whether its user was restored;
        // refreshGrant and authenticate handle a session without a user when it is used.
        if (session.id.isNull() || session.userId.isNull() || !created)
            continue;
        session.createdAt = *created;
        session.timedOut = o.value(QStringLiteral("timed_out")).toBool();
        session.method = o.value(QStringLiteral("method")).toString();
        m_sessions.insert_or_assign(session.id, session);
    }
    for (const QJsonValue &value : state.value(QStringLiteral("refresh_tokens")).toArray()) {
        const QJsonObject o = value.toObject();
        RefreshToken token;
        token.token = o.value(QStringLiteral("token")).toString();
        token.sessionId = QUuid::fromString(o.value(QStringLiteral("session_id")).toString());
        if (token.token.isEmpty() || token.sessionId.isNull())
            continue;
        token.parent = o.value(QStringLiteral("parent")).toString();
        token.revoked = o.value(QStringLiteral("revoked")).toBool();
        // The order has to survive with the token, because activeToken ranks by it.
        token.order = o.value(QStringLiteral("order")).toInteger();
        m_refreshTokens.insert_or_assign(token.token, token);
    }
    // The counter never goes down here: with 7 in memory and 5 saved it stays 7, so new tokens
    // keep ranking above the existing ones. A missing value reads as 0 and changes nothing.
    m_tokenOrder = std::max(m_tokenOrder, state.value(QStringLiteral("token_order")).toInteger());
}

void AuthService::rollBack(const QJsonObject &kept, const QString &folder)
{
    // Codes and links in flight are not kept and stay as they are: a code
    // that a refused sign-in used up is asked for again.
    m_users.clear();
    m_sessions.clear();
    m_refreshTokens.clear();
    // Reset so that the maximum taken in restoreState yields the saved counter instead of the
    // higher one being rolled back.
    m_tokenOrder = 0;
    restoreState(kept, folder);
}

} // namespace orvo::localbackend
