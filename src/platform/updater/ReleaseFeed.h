#pragma once

#include "platform/updater/VersionNumber.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvo {

// One entry of the release feed.
struct Release
{
    QString version;          // as published; compared with parseVersion()
    qint64 build = 0;
    QUrl downloadUrl;         // https; empty for information-only releases
    QByteArray signature;     // 64 raw bytes; empty for information-only releases
    QUrl pageUrl;             // http or https
    bool informationOnly = false;
    QString notes;            // plain text

    ParsedVersion parsedVersion() const { return parseVersion(version); }
};

// The release feed, a JSON document served over https:
//
//   {"releases": [
//     {"version": "0.2.0",                 required string
//      "build": 12,                        required integer
//      "download_url": "https://…",        https URL; required unless information_only
//      "signature": "<base64>",            Ed25519 signature of the downloaded file
//                                          (64 bytes); required unless information_only
//      "page_url": "https://…",            required http(s) URL, opened instead of
//                                          installing when there is no key
//      "information_only": false,          optional, default false: nothing to install
//      "notes": "…"}                       optional plain text, default empty
//   ]}
//
// Unknown keys are ignored. A version that parseVersion() reads as (0, 0, 0)
// is kept but is never newer than anything.
struct ReleaseFeed
{
    QList<Release> releases;

    // Throws JsonError (naming the key path) for anything else.
    static ReleaseFeed decode(QByteArrayView body);

    // The newest release, by version then build, that is newer than the
    // running one; the earlier entry wins a tie.
    std::optional<Release> candidate(const ParsedVersion &running, qint64 runningBuild) const;
};

} // namespace orvo
