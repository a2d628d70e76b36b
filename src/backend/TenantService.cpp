#include "backend/TenantService.h"

#include "backend/OperatorNameUpdateError.h"
#include "backend/TovelAccessError.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "platform/json/WireRecord.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/backend/storage/StorageClient.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QUrl>

#include <chrono>
#include <exception>

namespace orvo {

namespace {

// The answer as a list of rows (the document itself must be an array).
using wire::decodeRows;

QString errorDescription(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &e) {
        return e.description();
    } catch (const JsonError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

QString claimFailed(std::exception_ptr error)
{
    return QStringLiteral("Claim failed: ") + errorDescription(error);
}

const QString kNoResponse = QStringLiteral("No response from claim. Please try again.");

// Procedure names, kept out of co_await expressions (GCC 12 mis-compiles
// string literals inside them).
const QString kResolveAccess = QString::fromLatin1(TenantService::kResolveAccessProcedure);
const QString kNeedsWelcomePhoto = QString::fromLatin1(TenantService::kNeedsWelcomePhotoProcedure);
const QString kWorkspaceModules = QString::fromLatin1(TenantService::kWorkspaceModulesProcedure);
const QString kClaimTenantInvite = QString::fromLatin1(TenantService::kClaimTenantInviteProcedure);
const QString kValidateTeamInvite = QString::fromLatin1(TenantService::kValidateTeamInviteProcedure);
const QString kClaimTeamInvite = QString::fromLatin1(TenantService::kClaimTeamInviteProcedure);
const QString kCompleteOnboarding = QString::fromLatin1(TenantService::kCompleteOnboardingProcedure);
const QString kUpdateOperatorName = QString::fromLatin1(TenantService::kUpdateOperatorNameProcedure);

// Only an https address is used as a logo.
std::optional<QString> httpsOnly(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return std::nullopt;
    return address;
}

QCoro::Task<TovelAccessContext> resolveAccessWith(BackendHttp http, TenantService::ResolveParams params)
{
    PostgrestClient rest(http);
    const QJsonObject body = params.toJson();
    const QJsonValue answer = co_await rest.rpc(kResolveAccess, body);
    const QList<TovelAccessContext> rows = decodeRows<TovelAccessContext>(answer);
    if (rows.isEmpty())
        throw TovelAccessError(TovelAccessError::Kind::noWorkspaceMembership);
    co_return rows.first();
}

QCoro::Task<bool> needsWelcomePhotoWith(BackendHttp http, QUuid tenantId)
{
    const QJsonObject params{{QLatin1String("p_tenant_id"), uuidText(tenantId)}};
    PostgrestClient rest(http);
    const QJsonValue answer = co_await rest.rpc(kNeedsWelcomePhoto, params);
    co_return JsonNode(answer, QString()).toBool();
}

QCoro::Task<TovelModuleAvailability> workspaceModulesWith(BackendHttp http)
{
    PostgrestClient rest(http);
    const QJsonValue answer = co_await rest.rpc(kWorkspaceModules);
    const QList<TovelModuleAvailability> rows = decodeRows<TovelModuleAvailability>(answer);
    if (rows.size() != 1)
        throw TovelAccessError(TovelAccessError::Kind::moduleAvailabilityUnavailable);
    co_return rows.first();
}

QCoro::Task<TenantService::InviteRedemption> claimTenantInvite(BackendHttp http, QString code)
{
    QList<TenantService::Row> rows;
    try {
        const QJsonObject params{{QLatin1String("p_invite_token"), code}};
        PostgrestClient rest(http);
        const QJsonValue answer = co_await rest.rpc(kClaimTenantInvite, params);
        rows = decodeRows<TenantService::Row>(answer);
    } catch (...) {
        co_return TenantService::InviteRedemption{false, claimFailed(std::current_exception())};
    }
    if (rows.isEmpty())
        co_return TenantService::InviteRedemption{false, kNoResponse};
    const TenantService::Row &row = rows.first();
    if (row.success)
        co_return TenantService::InviteRedemption{true, row.message.value_or(QStringLiteral("Claimed"))};
    co_return TenantService::InviteRedemption{false, tenantInviteMessage(row.message)};
}

QCoro::Task<TenantService::InviteRedemption> claimTeamInvite(BackendHttp http, QString code, QString email)
{
    const PostgrestClient rest(http);
    try {
        const QJsonObject params{{QLatin1String("p_token"), code}, {QLatin1String("p_email"), email}};
        const QJsonValue answer = co_await rest.rpc(kValidateTeamInvite, params);
        const QList<TenantService::ValidateRow> validation = decodeRows<TenantService::ValidateRow>(answer);
        // No row says nothing against the code, so it is still claimed.
        if (!validation.isEmpty() && !validation.first().valid)
            co_return TenantService::InviteRedemption{false, teamInviteMessage(validation.first().reason)};
    } catch (...) {
        co_return TenantService::InviteRedemption{false, claimFailed(std::current_exception())};
    }

    QList<TenantService::ClaimRow> rows;
    try {
        const QJsonObject params{{QLatin1String("p_token"), code}};
        const QJsonValue answer = co_await rest.rpc(kClaimTeamInvite, params);
        rows = decodeRows<TenantService::ClaimRow>(answer);
    } catch (...) {
        co_return TenantService::InviteRedemption{false, claimFailed(std::current_exception())};
    }
    if (rows.isEmpty())
        co_return TenantService::InviteRedemption{false, kNoResponse};
    const TenantService::ClaimRow &row = rows.first();
    if (row.success)
        co_return TenantService::InviteRedemption{true, row.message.value_or(QStringLiteral("Joined"))};
    co_return TenantService::InviteRedemption{false, teamInviteMessage(row.message)};
}

QCoro::Task<void> completeOnboardingWith(BackendHttp http, QJsonObject params)
{
    PostgrestClient rest(http);
    co_await rest.rpc(kCompleteOnboarding, params);
}

QCoro::Task<void> updateOperatorNameWith(BackendHttp http, QString name)
{
    const QJsonObject params{{QLatin1String("p_display_name"), name}};
    PostgrestClient rest(http);
    const QJsonValue answer = co_await rest.rpc(kUpdateOperatorName, params);
    const QList<TenantService::RPCResult> rows = decodeRows<TenantService::RPCResult>(answer);
    if (rows.isEmpty() || rows.first().success)
        co_return;
    throw OperatorNameUpdateError(rows.first().message.value_or(OperatorNameUpdateError::defaultDescription()));
}

QCoro::Task<std::optional<QString>> tenantLogoURLWith(BackendHttp http, QUuid tenantId)
{
    PostgrestQuery query = PostgrestClient(http).from(QLatin1String("orvo_tenants"));
    query.select(QLatin1String("logo_url")).eq(QLatin1String("id"), uuidText(tenantId));
    const PostgrestResponse response = co_await query.execute();
    const QList<TenantService::LogoRow> rows = decodeRows<TenantService::LogoRow>(response.data);
    if (rows.isEmpty() || !rows.first().logoUrl || rows.first().logoUrl->isEmpty())
        co_return std::nullopt;
    const QString stored = *rows.first().logoUrl;
    if (stored.startsWith(QLatin1String("http")))
        co_return httpsOnly(stored);
    // Anything else is an object path in the logo bucket.
    const QString bucket = QString::fromLatin1(TenantService::kLogoBucket);
    const std::chrono::seconds lifetime(TenantService::kLogoUrlLifetimeSeconds);
    StorageClient storage(http);
    const QUrl signedUrl = co_await storage.createSignedUrl(bucket, stored, lifetime);
    co_return httpsOnly(signedUrl.toString(QUrl::FullyEncoded));
}

} // namespace

ORVO_WIRE_DEFINE_ENCODING(TenantService::ResolveParams)
ORVO_WIRE_DEFINE_ENCODING(TenantService::OnboardingParams)
ORVO_WIRE_DEFINE_DECODING(TenantService::Outcome)
ORVO_WIRE_DEFINE_DECODING(TenantService::ValidateRow)
ORVO_WIRE_DEFINE_DECODING(TenantService::LogoRow)

TenantService::TenantService(BackendHttp supabase)
    : m_supabase(std::move(supabase))
{
}

QCoro::Task<TovelAccessContext> TenantService::resolveAccess(QString clientVersion, qint64 clientBuild) const
{
    return resolveAccessWith(m_supabase, ResolveParams{clientBuild, std::move(clientVersion)});
}

QCoro::Task<bool> TenantService::needsWelcomePhoto(QUuid tenantId) const
{
    return needsWelcomePhotoWith(m_supabase, tenantId);
}

QCoro::Task<TovelModuleAvailability> TenantService::workspaceModules() const
{
    return workspaceModulesWith(m_supabase);
}

QCoro::Task<TenantService::InviteRedemption> TenantService::redeemInvite(QString code,
                                                                         std::optional<QString> email) const
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        return []() -> QCoro::Task<InviteRedemption> {
            co_return InviteRedemption{false, QStringLiteral("Enter your invite code.")};
        }();
    }
    // The prefix test ignores case; the code is sent as typed.
    if (trimmed.toLower().startsWith(QLatin1String("ten_")))
        return claimTenantInvite(m_supabase, trimmed);
    return claimTeamInvite(m_supabase, trimmed, email.value_or(QString()));
}

QCoro::Task<void> TenantService::completeOnboarding(QString displayName, std::optional<QString> operatorName,
                                                    std::optional<QString> logoUrl) const
{
    OnboardingParams params{std::move(displayName), std::nullopt, std::nullopt};
    if (operatorName && !operatorName->isEmpty())
        params.operatorName = std::move(operatorName);
    if (logoUrl && !logoUrl->isEmpty())
        params.logoUrl = std::move(logoUrl);
    return completeOnboardingWith(m_supabase, params.toJson());
}

QCoro::Task<void> TenantService::updateOperatorName(QString name) const
{
    return updateOperatorNameWith(m_supabase, std::move(name));
}

QCoro::Task<std::optional<QString>> TenantService::tenantLogoURL(QUuid tenantId) const
{
    return tenantLogoURLWith(m_supabase, tenantId);
}

QString tenantInviteMessage(const std::optional<QString> &message)
{
    if (!message)
        return QStringLiteral("Unable to claim this invitation.");
    static const QHash<QString, QString> texts{
        {QStringLiteral("Invite not found"),
         QStringLiteral("This invite code was not recognized. Check for missing characters.")},
        {QStringLiteral("Invite already claimed"), QStringLiteral("This invitation has already been claimed.")},
        {QStringLiteral("Invite revoked"), QStringLiteral("This invitation has been revoked. Contact Orvo.")},
        {QStringLiteral("Invite expired"),
         QStringLiteral("This invitation has expired. Contact Orvo for a new one.")},
        {QStringLiteral("User already has an active tenant"),
         QStringLiteral("This account already belongs to an organization.")},
    };
    return texts.value(*message, *message);
}

QString teamInviteMessage(const std::optional<QString> &code)
{
    if (!code)
        return QStringLiteral("Unable to claim this invitation.");
    static const QHash<QString, QString> texts{
        {QStringLiteral("invite_not_found"),
         QStringLiteral("This invite code was not recognized. Check for missing characters.")},
        {QStringLiteral("invalid_token"),
         QStringLiteral("This invite code was not recognized. Check for missing characters.")},
        {QStringLiteral("already_claimed"), QStringLiteral("This invitation has already been claimed.")},
        {QStringLiteral("invite_already_used"), QStringLiteral("This invitation has already been claimed.")},
        {QStringLiteral("invite_revoked"),
         QStringLiteral("This invitation has been revoked. Contact your organization owner.")},
        {QStringLiteral("invite_expired"),
         QStringLiteral("This invitation has expired. Ask your organization owner for a new one.")},
        {QStringLiteral("email_mismatch"),
         QStringLiteral("This invitation was issued to a different email address. Sign in with the invited address.")},
        {QStringLiteral("already_member_of_this_tenant"),
         QStringLiteral("You are already a member of this organization.")},
        {QStringLiteral("already_member_of_another_tenant"),
         QStringLiteral("This account already belongs to another organization.")},
        {QStringLiteral("no_seats_available"),
         QStringLiteral("No seats are available. Ask your organization owner to free one.")},
    };
    return texts.value(*code, *code);
}

} // namespace orvo
