#include "directory/state/ContactPortraits.h"

#include "platform/async/CancelledError.h"
#include "platform/async/SleepFor.h"
#include "platform/net/ReplyAwait.h"
#include "platform/net/TrustingNetworkAccessManager.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace orvo {

namespace contact_portraits_detail {

QString downloadText(PortraitDownloadError::Case value, int status)
{
    switch (value) {
    case PortraitDownloadError::Case::badURL:
        return QStringLiteral("The photo address is not a web address.");
    case PortraitDownloadError::Case::badServerResponse:
        return QStringLiteral("HTTP ") + QString::number(status);
    case PortraitDownloadError::Case::zeroByteResource:
        return QStringLiteral("The photo is empty.");
    case PortraitDownloadError::Case::dataLengthExceedsMaximum:
        return QStringLiteral("The photo is larger than 10 MB.");
    case PortraitDownloadError::Case::cannotDecodeContentData:
        return QStringLiteral("Not a valid image");
    case PortraitDownloadError::Case::transport:
        return QStringLiteral("The photo could not be downloaded.");
    }
    return {};
}

// An address a portrait may be fetched from: http or https with a host and
// without user name or password.
bool isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty() && url.userInfo().isEmpty();
}

struct Transfer
{
    QByteArray body;
    bool tooLarge = false;
    bool refusedRedirect = false;
};

// Stops a body that has grown past the limit.
void refuseOversize(QNetworkReply *reply, Transfer &transfer)
{
    transfer.tooLarge = true;
    transfer.body.clear();
    reply->abort();
}

QCoro::Task<void> defaultSleep(std::chrono::milliseconds wait, CancelToken token)
{
    QCoro::Task<void> sleeping = sleepFor(wait, std::move(token));
    co_await std::move(sleeping);
}

} // namespace contact_portraits_detail

using namespace contact_portraits_detail;

PortraitDownloadError::PortraitDownloadError(Case value, int status)
    : BackendError(downloadText(value, status))
    , m_case(value)
    , m_status(status)
{
}

bool looksLikeImage(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return false;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    return (first == 0xFF && second == 0xD8) || (first == 0x89 && second == 0x50) || (first == 0x47 && second == 0x49)
        || (first == 0x52 && second == 0x49);
}

std::optional<QByteArray> downscaledJPEG(const QByteArray &bytes, double longestSide)
{
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    // The declared size is checked before a single pixel is decoded.
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty()
        || qint64(declared.width()) * qint64(declared.height()) > PortraitDownloader::kLargestDecodedPixels)
        return std::nullopt;
    if (declared.width() <= longestSide && declared.height() <= longestSide)
        return bytes;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    const double scale = longestSide / double(std::max(image.width(), image.height()));
    const int width = std::max(1, int(image.width() * scale));
    const int height = std::max(1, int(image.height() * scale));
    const QImage drawn = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB888);
    QByteArray out;
    QBuffer output(&out);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(85);
    if (drawn.isNull() || !writer.write(drawn))
        return std::nullopt;
    return out;
}

QString imageFileExtension(const QByteArray &bytes, const QString &address)
{
    if (bytes.size() >= 2) {
        const auto first = static_cast<unsigned char>(bytes[0]);
        const auto second = static_cast<unsigned char>(bytes[1]);
        if (first == 0xFF && second == 0xD8)
            return QStringLiteral("jpg");
        if (first == 0x89 && second == 0x50)
            return QStringLiteral("png");
        if (first == 0x47 && second == 0x49)
            return QStringLiteral("gif");
        if (first == 0x52 && second == 0x49)
            return QStringLiteral("webp");
    }
    const QString lower = address.toLower();
    if (lower.contains(QLatin1String(".png")))
        return QStringLiteral("png");
    if (lower.contains(QLatin1String(".webp")))
        return QStringLiteral("webp");
    return QStringLiteral("jpg");
}

PortraitDownloader::PortraitDownloader(QObject *parent)
    : QObject(parent)
    , m_network(new TrustingNetworkAccessManager(this))
    , m_sleep(&defaultSleep)
{
    // No cookies of anyone's reach the hosts a file names.
    m_network->setCookieJar(nullptr);
}

PortraitDownloader::~PortraitDownloader() = default;

void PortraitDownloader::setSleep(Sleep sleep)
{
    m_sleep = sleep ? std::move(sleep) : Sleep(&defaultSleep);
}

QCoro::Task<QByteArray> PortraitDownloader::download(QString address, int retries, CancelToken token)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!isFetchable(url))
        throw PortraitDownloadError(PortraitDownloadError::Case::badURL);
    QPointer<PortraitDownloader> self(this);
    std::exception_ptr last;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        try {
            QCoro::Task<QByteArray> fetching = fetchOnce(url, token);
            QByteArray body = co_await std::move(fetching);
            if (body.size() > kDownscaleThresholdBytes) {
                if (std::optional<QByteArray> smaller = downscaledJPEG(body, kLongestSide))
                    body = std::move(*smaller);
            }
            co_return body;
        } catch (const CancelledError &) {
            throw;
        } catch (...) {
            last = std::current_exception();
        }
        if (!self || token.isCancelled())
            throw CancelledError();
        if (attempt < retries) {
            QCoro::Task<void> pausing = m_sleep(std::chrono::milliseconds(500 * (attempt + 1)), token);
            co_await std::move(pausing);
            if (!self)
                throw CancelledError();
        }
    }
    std::rethrow_exception(last);
}

QCoro::Task<QByteArray> PortraitDownloader::fetchOnce(QUrl url, CancelToken token)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(int(std::chrono::milliseconds(kRequestTimeout).count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = m_network->get(request);
    const ReplyOwner owner{reply};
    auto transfer = std::make_shared<Transfer>();
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, transfer, from = url](const QUrl &to) {
        const QUrl target = from.resolved(to);
        const bool downgrade = from.scheme().toLower() == QLatin1String("https")
            && target.scheme().toLower() != QLatin1String("https");
        if (!isFetchable(target) || downgrade) {
            transfer->refusedRedirect = true;
            reply->abort();
            return;
        }
        emit reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > kLargestImageBytes)
            refuseOversize(reply, *transfer);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer] {
        if (transfer->tooLarge)
            return;
        transfer->body += reply->readAll();
        if (transfer->body.size() > kLargestImageBytes)
            refuseOversize(reply, *transfer);
    });
    abortOnCancel(token, reply);
    // The whole transfer of one try has its own limit.
    auto resourceTimer = std::make_unique<QTimer>();
    resourceTimer->setSingleShot(true);
    QObject::connect(resourceTimer.get(), &QTimer::timeout, reply, [reply] { reply->abort(); });
    resourceTimer->start(kResourceTimeout);

    co_await ReplyDone(reply);
    resourceTimer->stop();
    if (token.isCancelled())
        throw CancelledError();
    if (!owner.reply)
        throw PortraitDownloadError(PortraitDownloadError::Case::transport);
    if (transfer->tooLarge)
        throw PortraitDownloadError(PortraitDownloadError::Case::dataLengthExceedsMaximum);
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (transfer->refusedRedirect || (!statusValue.isValid() && reply->error() != QNetworkReply::NoError))
        throw PortraitDownloadError(PortraitDownloadError::Case::transport);
    const int status = statusValue.isValid() ? statusValue.toInt() : 0;
    if (status >= 300 && status <= 399)
        throw PortraitDownloadError(PortraitDownloadError::Case::transport); // a redirect not followed
    if (status < 200 || status > 299)
        throw PortraitDownloadError(PortraitDownloadError::Case::badServerResponse, status);
    if (reply->error() != QNetworkReply::NoError)
        throw PortraitDownloadError(PortraitDownloadError::Case::transport);
    transfer->body += reply->readAll();
    if (transfer->body.size() < kSmallestImageBytes)
        throw PortraitDownloadError(PortraitDownloadError::Case::zeroByteResource);
    if (transfer->body.size() > kLargestImageBytes)
        throw PortraitDownloadError(PortraitDownloadError::Case::dataLengthExceedsMaximum);
    if (!looksLikeImage(transfer->body))
        throw PortraitDownloadError(PortraitDownloadError::Case::cannotDecodeContentData);
    co_return std::move(transfer->body);
}

} // namespace orvo
