#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace orvo {

// The one way a UUID is printed: upper case, no braces
// ("0F8FAD5B-D9CB-469F-A165-70867728950E").
QString uuidText(const QUuid &uuid);
// The same after `prefix`, made as one text of exactly that length (a
// contact book names each of its rows so).
QString uuidText(const QUuid &uuid, QLatin1StringView prefix);
// The same in lower case, as PostgreSQL prints a uuid and editorial payloads,
// storage paths and the hosted functions carry it.
QString lowerUuidText(const QUuid &uuid);

// 8-4-4-4-12 hex digits in either case, without braces.
std::optional<QUuid> parseUuidText(QStringView text);
std::optional<QUuid> parseUuidText(QLatin1StringView text);

} // namespace orvo
