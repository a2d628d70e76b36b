#pragma once

#include <QString>

#include <optional>

namespace orvo {

// The running client's version text ("unknown" when the build names none).
const QString &clientVersion();
// The running client's build number (0 when absent or not a decimal number).
qint64 clientBuild();

// A build-number text read as a decimal integer: an optional sign, then the
// digits 0-9 only, within 64 bits; 0 for anything else.
qint64 parseBuildNumber(const std::optional<QString> &text);

// True when a client of that version and build is older than the given ones.
bool isClientOlderThan(const QString &mineVersion, qint64 mineBuild, const QString &version, qint64 build);
// The same for the running client.
bool clientIsOlderThan(const QString &version, qint64 build);

// An ISO 8601 instant as a readable local date and time (long date, short
// time); any other text unchanged.
QString formatUpgradeDate(const QString &text);

} // namespace orvo
