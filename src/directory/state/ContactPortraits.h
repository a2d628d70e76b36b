#pragma once

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendError.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace orvo {

// Why a portrait download failed; description() is the text a caller shows.
class PortraitDownloadError : public BackendError
{
public:
    enum class Case {
        badURL,                   // not an http(s) address with a host, or it carries credentials
        badServerResponse,        // "HTTP <status>" (0 when no HTTP status came back)
        zeroByteResource,         // 100 bytes or fewer
        dataLengthExceedsMaximum, // more than 10,000,000 bytes
        cannotDecodeContentData,  // "Not a valid image"
        transport,                // no answer: connection, TLS, time-out, refused redirect
    };
    PortraitDownloadError(Case value, int status = 0);
    Case value() const noexcept { return m_case; }
    int status() const noexcept { return m_status; }

private:
    Case m_case;
    int m_status;
};

// True when the bytes begin with the signature of a JPEG, PNG, GIF or RIFF
// (WebP) image; fewer than 4 bytes never do.
bool looksLikeImage(const QByteArray &bytes);
// The image redrawn so that its longer side is `longestSide` pixels, as a
// JPEG of quality 0.85; the bytes unchanged when both sides already fit.
// None when the bytes cannot be decoded or declare a size beyond
// kLargestDecodedPixels (checked before any pixel is decoded).
std::optional<QByteArray> downscaledJPEG(const QByteArray &bytes, double longestSide);
// "jpg", "png", "gif" or "webp" by the bytes' signature, else by the
// address's text (".png", ".webp"), else "jpg".
QString imageFileExtension(const QByteArray &bytes, const QString &address);

// Downloads contact portraits named by imported files. Each try is a plain
// GET on a network manager of its own: no session token, no anonymous key,
// no cookies, no stored credentials; http and https only, every redirect hop
// checked the same way (and never from https down to http); a body past the
// limit is aborted while it arrives.
class PortraitDownloader : public QObject
{
public:
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancelToken)>;

    static constexpr qint64 kSmallestImageBytes = 101;
    static constexpr qint64 kLargestImageBytes = 10'000'000;
    static constexpr qint64 kDownscaleThresholdBytes = 2'000'000;
    static constexpr double kLongestSide = 800;
    static constexpr qint64 kLargestDecodedPixels = 100'000'000;
    static constexpr std::chrono::seconds kRequestTimeout{15};
    static constexpr std::chrono::seconds kResourceTimeout{30};
    static constexpr int kMaxRedirects = 5;

    explicit PortraitDownloader(QObject *parent = nullptr);
    ~PortraitDownloader() override;

    // The pause between tries; sleepFor by default.
    void setSleep(Sleep sleep);

    // `retries` + 1 tries, pausing (try + 1) x 0.5 s after each failed one
    // but the last; the error of the last try is thrown. A body over 2 MB
    // comes back as a JPEG of at most 800 pixels a side when it decodes.
    QCoro::Task<QByteArray> download(QString address, int retries, CancelToken token = CancelToken());

private:
    QCoro::Task<QByteArray> fetchOnce(QUrl url, CancelToken token);

    QNetworkAccessManager *m_network;
    Sleep m_sleep;
};

} // namespace orvo
