#include "backend/ReadOnlyGuardURLProtocol.h"

#include "backend/SupabaseManager.h"
#include "backend/TovelSessionPausedError.h"
#include "backend/UserBearer.h"

#include <QLatin1String>
#include <QSet>
#include <QUrl>

#include <array>
#include <atomic>
#include <utility>

namespace orvo {

namespace {

std::atomic<TovelBackendSessionState> g_sessionState{TovelBackendSessionState::none};
std::atomic<bool> g_workspaceReadOnly{false};

// Procedures that only read (or touch the operator's own inbox and portrait)
// although their names do not say so.
const QSet<QString> &readProcedureAllowList()
{
    static const QSet<QString> names{
        QStringLiteral("orvo_tovel_needs_welcome_photo"),
        QStringLiteral("orvo_tovel_set_operator_portrait"),
        QStringLiteral("orvo_tovel_read_context"),
        QStringLiteral("orvo_tovel_context_destination"),
        QStringLiteral("orvo_tovel_mark_operational_notifications_read"),
        QStringLiteral("orvo_tovel_clear_operational_notifications"),
        QStringLiteral("orvo_tovel_notification_contexts"),
        QStringLiteral("orvo_tovel_context_inbox"),
        QStringLiteral("orvo_tovel_conversations"),
        QStringLiteral("orvo_tovel_prepare_private_reply"),
        QStringLiteral("orvo_tovel_context_operation"),
        QStringLiteral("orvo_tovel_mark_conversations_read"),
        QStringLiteral("orvo_tovel_context_attention"),
        QStringLiteral("orvo_tovel_person_representation"),
        QStringLiteral("orvo_tovel_sheet_agent_choices"),
        QStringLiteral("orvo_tovel_prepare_story_documents"),
        QStringLiteral("orvo_tovel_representation_agencies"),
        QStringLiteral("orvo_tovel_agent_agencies"),
        QStringLiteral("orvo_console_event_checkin_summary"),
        QStringLiteral("orvo_console_mark_notification_read"),
        QStringLiteral("orvo_console_mark_all_notifications_read"),
        QStringLiteral("orvo_console_delete_notification"),
        QStringLiteral("orvo_console_clear_all_notifications"),
        QStringLiteral("orvo_sample_list_stock"),
        QStringLiteral("orvo_sample_list_tenant_requests"),
        QStringLiteral("orvo_sample_read_request_progress"),
        QStringLiteral("orvo_sample_read_loan"),
        QStringLiteral("orvo_sample_read_unit"),
        QStringLiteral("orvo_sample_read_request"),
        QStringLiteral("orvo_sample_read_line"),
        QStringLiteral("orvo_sample_read_file"),
        QStringLiteral("orvo_sample_read_catalogue_image"),
        QStringLiteral("orvo_sample_list_stock_ordered"),
        QStringLiteral("orvo_sample_read_context"),
        QStringLiteral("orvo_sample_read_requester"),
        QStringLiteral("orvo_sample_get_overview"),
        QStringLiteral("orvo_verify_can_issue"),
        QStringLiteral("orvo_document_service_enabled"),
        QStringLiteral("orvo_tovel_editorial_directory_candidates"),
        QStringLiteral("orvo_verify_can_author_sheet"),
        QStringLiteral("orvo_verify_list_call_sheet_dietary"),
        QStringLiteral("orvo_verify_read_contact_dietary"),
        QStringLiteral("orvo_tovel_read_legacy_contact_dietary"),
        QStringLiteral("orvo_console_discovery_newest"),
        QStringLiteral("orvo_tovel_overview_event_rsvp_counts"),
        QStringLiteral("orvo_tovel_overview_leads"),
        QStringLiteral("orvo_tovel_focused_personal_note"),
        QStringLiteral("orvo_tovel_ledger_recipient_seed"),
    };
    return names;
}

// Removed once, the first that matches, before the read prefixes are tried.
constexpr std::array familyPrefixes{
    QLatin1String("orvo_console_"),
    QLatin1String("orvo_tovel_"),
    QLatin1String("orvo_"),
};

constexpr std::array readProcedurePrefixes{
    QLatin1String("get_"),     QLatin1String("list_"),    QLatin1String("search_"),  QLatin1String("find_"),
    QLatin1String("check_"),   QLatin1String("count_"),   QLatin1String("detect_"),  QLatin1String("resolve_"),
    QLatin1String("current_"), QLatin1String("directory_"), QLatin1String("unread_"), QLatin1String("load_"),
    QLatin1String("has_"),
};

constexpr QLatin1String kRpcPrefix("/rest/v1/rpc/");

template <std::size_t N>
bool startsWithAny(const QString &text, const std::array<QLatin1String, N> &prefixes)
{
    for (const QLatin1String prefix : prefixes) {
        if (text.startsWith(prefix))
            return true;
    }
    return false;
}

QByteArray methodOf(const QByteArray &verb)
{
    return verb.isEmpty() ? QByteArrayLiteral("GET") : verb;
}

std::optional<QString> authorizationOf(const GuardedRequest &request)
{
    if (!request.hasRawHeader("Authorization"))
        return std::nullopt;
    return QString::fromUtf8(request.rawHeader("Authorization"));
}

} // namespace

ReadOnlyGuardURLProtocol::ReadOnlyGuardURLProtocol(QString anonKey)
    : m_anonKey(std::move(anonKey))
{
}

std::optional<GuardRefusal> ReadOnlyGuardURLProtocol::check(const GuardedRequest &request,
                                                            const QByteArray &verb) const
{
    if (!shouldRefuse(request, verb))
        return std::nullopt;
    // Decided again now: either value may have changed since the first look.
    if (refusesForSession(request, verb))
        return TovelSessionPausedError::refusal();
    return readOnlyRefusal();
}

bool ReadOnlyGuardURLProtocol::shouldRefuse(const GuardedRequest &request, const QByteArray &verb) const
{
    return refusesForSession(request, verb) || refusesForReadOnly(request, verb);
}

bool ReadOnlyGuardURLProtocol::refusesForSession(const GuardedRequest &request, const QByteArray &verb) const
{
    const QUrl url = request.url();
    if (url.isEmpty())
        return false;
    const TovelBackendSessionState state = sessionState();
    const QString path = url.path(QUrl::FullyDecoded);

    // Signing in, and the eligibility check before it, need no session.
    if (path.startsWith(QLatin1String("/auth/v1")))
        return false;
    if (path.contains(QLatin1String("orvo_check_email_eligible_for_login")))
        return false;
    const bool dataCall = path.startsWith(QLatin1String("/rest/v1")) || path.startsWith(QLatin1String("/functions/v1"))
        || path.startsWith(QLatin1String("/storage/v1")) || path.startsWith(QLatin1String("/realtime"));
    if (!dataCall)
        return false;

    switch (state) {
    case TovelBackendSessionState::none:
        return true;
    case TovelBackendSessionState::welcomePhotoOnly:
        if (path != QLatin1String("/rest/v1/rpc/orvo_tovel_get_operator_portrait")
            && path != QLatin1String("/rest/v1/rpc/orvo_tovel_set_operator_portrait"))
            return true;
        break;
    case TovelBackendSessionState::active:
        break;
    }

    // The realtime socket opens with the anonymous key and sends the user's
    // token on its channels. Plain ws only to this machine.
    const QString scheme = url.scheme().toLower();
    const bool socketScheme = scheme == QLatin1String("wss")
        || (scheme == QLatin1String("ws") && isLoopbackHost(url.host().toLower()));
    if (socketScheme && methodOf(verb) == "GET" && path == QLatin1String("/realtime/v1/websocket"))
        return false;

    return !carriesUserBearer(authorizationOf(request), m_anonKey);
}

bool ReadOnlyGuardURLProtocol::refusesForReadOnly(const GuardedRequest &request, const QByteArray &verb) const
{
    if (!workspaceReadOnly())
        return false;
    const QUrl url = request.url();
    if (url.isEmpty())
        return false;
    const QByteArray method = methodOf(verb).toUpper();
    if (method == "GET" || method == "HEAD" || method == "OPTIONS")
        return false;

    const QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(QLatin1String("/auth/v1")))
        return false;
    if (path.startsWith(kRpcPrefix))
        return isWriteProcedure(path.mid(kRpcPrefix.size()));
    // Signing a download URL or listing a folder reads.
    if (path.startsWith(QLatin1String("/storage/v1/object/sign"))
        || path.startsWith(QLatin1String("/storage/v1/object/list")))
        return false;
    if (path.startsWith(QLatin1String("/storage/v1")))
        return true;
    // The mail preview renders without sending anything.
    if (path == QLatin1String("/functions/v1/orvo-preview-event-mail"))
        return false;
    if (path.startsWith(QLatin1String("/functions/v1")))
        return true;
    return path.startsWith(QLatin1String("/rest/v1/"));
}

bool ReadOnlyGuardURLProtocol::isWriteProcedure(const QString &name)
{
    if (readProcedureAllowList().contains(name))
        return false;
    QString rest = name;
    for (const QLatin1String family : familyPrefixes) {
        if (rest.startsWith(family)) {
            rest.remove(0, family.size());
            break;
        }
    }
    if (startsWithAny(rest, readProcedurePrefixes))
        return false;
    return !rest.endsWith(QLatin1String("_count"));
}

TovelBackendSessionState ReadOnlyGuardURLProtocol::sessionState()
{
    return g_sessionState.load();
}

void ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState state)
{
    g_sessionState.store(state);
}

bool ReadOnlyGuardURLProtocol::workspaceReadOnly()
{
    return g_workspaceReadOnly.load();
}

void ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(bool readOnly)
{
    g_workspaceReadOnly.store(readOnly);
}

GuardRefusal ReadOnlyGuardURLProtocol::readOnlyRefusal()
{
    return GuardRefusal{QStringLiteral("ZazaZidor.ReadOnly"), 423,
                        QStringLiteral("This workspace is in read-only mode. Contact Orvo to restore full access.")};
}

} // namespace orvo
