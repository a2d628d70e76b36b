#pragma once

// What the Settings store's parts share: small text and slot helpers and the
// list read-back a check uses. Only the store's own files include this.

#include "backend/ErrorDescription.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"
#include "settings/SettingsRecords.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>

namespace orvo::settings_state {

inline bool isManagerRole(const QString &role)
{
    return role == QLatin1String("owner") || role == QLatin1String("admin");
}

// Spaces and tabs at both ends; line breaks stay.
inline QString trimSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

inline QString lowerOrEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString()).toLower();
}

// A console line of the brand area; never a path or address, only what failed.
inline void brandLine(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

inline QString managersOnlyText()
{
    return QStringLiteral("Only owners and admins can change the team and its devices.");
}

inline QString describe(const std::exception_ptr &failure)
{
    return errorDescription(failure);
}

// The request did not complete (no network, a dropped connection, a time-out).
inline bool isConnectionFailure(const std::exception_ptr &failure)
{
    return failedWith<TransportError>(failure).has_value();
}

inline QString brandMarkCacheKey(const TenantProfile &profile)
{
    const QString path = profile.logoUrl.value_or(QString());
    if (profile.logoUpdatedAt && !profile.logoUpdatedAt->isEmpty())
        return path + QLatin1Char('|') + *profile.logoUpdatedAt;
    return path;
}

inline int slotIndex(BrandSlot slot)
{
    switch (slot) {
    case BrandSlot::mark:
        return 0;
    case BrandSlot::wordmark:
        return 1;
    case BrandSlot::wordmarkDark:
        break;
    }
    return 2;
}

inline std::optional<QString> slotPath(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    if (!profile)
        return std::nullopt;
    switch (slot) {
    case BrandSlot::mark:
        return profile->logoUrl;
    case BrandSlot::wordmark:
        return profile->logoWordmarkUrl;
    case BrandSlot::wordmarkDark:
        break;
    }
    return profile->logoWordmarkDarkUrl;
}

// A check that reads a list back and asks whether the change is in it.
template <typename Row>
std::function<QCoro::Task<bool>(CancelToken)> listHolds(std::function<QCoro::Task<QList<Row>>(CancelToken)> read,
                                                        std::function<bool(const Row &)> shows, bool wanted)
{
    return [read, shows, wanted](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<QList<Row>> reading = read(std::move(token));
        const QList<Row> rows = co_await std::move(reading);
        co_return std::any_of(rows.begin(), rows.end(), shows) == wanted;
    };
}

} // namespace orvo::settings_state
