// Catalogue images: the unit's image and the stock's thumbnails, each read
// applied only by its latest read, and a picked image held until its upload
// is confirmed.

#include "samples/SamplesState.h"

#include "design/images/BoundedImageDecoder.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesDeskCall.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/transport/SamplesTransport.h"

#include <QPointer>
#include <QSet>

namespace orvo {

namespace {

// Asks which file holds the piece's catalogue image; the bytes need a separate downloadFile with
// the head's fileId. Errors leave through co_await as exceptions, so callers keep this call inside
// their try. The transport is taken by value, so the coroutine holds its own share of it while it
// waits.
QCoro::Task<SamplesFileHead> readImageHead(std::shared_ptr<SamplesTransport> transport, QUuid pieceId)
{
    const QByteArray body = samplesRequestBody({{QStringLiteral("p_piece"), lowerUuidText(pieceId)}});
    QCoro::Task<QByteArray> read = transport->rpc(QStringLiteral("orvo_sample_read_catalogue_image"), body);
    const QByteArray answer = co_await std::move(read);
    co_return decodeSamplesFileHead(answer);
}

// The bytes checked by decoding them; the picture made is kept for the views.
struct Decoded
{
    SamplesImageState state;
    QImage picture;
};

// Decoding is the check: bytes that give a null picture become a failed state, so a picture is
// returned only along with ready. The ready state keeps the undecoded bytes.
Decoded imageOf(const QByteArray &bytes)
{
    QImage picture = BoundedImageDecoder::decode(bytes);
    if (picture.isNull())
        return {SamplesImageState::failed(QStringLiteral("response_unreadable")), {}};
    return {SamplesImageState::ready(bytes), std::move(picture)};
}

// A piece without an image is a normal state, not an error, so that one code becomes missing;
// other codes are kept as failed.
SamplesImageState failedImage(const SamplesFailure &failure)
{
    if (failure.code() == u"catalogue_image_missing")
        return SamplesImageState::missing();
    return SamplesImageState::failed(failure.code());
}

} // namespace

// Runs head, download and decode, then stores the outcome only if the epoch given by the caller is
// still the current one. Failures end up in the image state and are not thrown on.
QCoro::Task<void> SamplesState::readDetailImage(QUuid pieceId, quint64 epoch)
{
    QPointer<SamplesState> self(this);
    std::shared_ptr<SamplesTransport> transport = m_transport;
    std::optional<SamplesImageState> image;
    QImage picture;
    try {
        const SamplesFileHead head = co_await readImageHead(transport, pieceId);
        const QByteArray bytes = co_await transport->downloadFile(head.fileId);
        Decoded decoded = imageOf(bytes);
        image = decoded.state;
        picture = std::move(decoded.picture);
    } catch (...) {
        image = failedImage(samplesFailureOf(std::current_exception()));
    }
    // The object may have been destroyed during the waits, so self is tested before any member is
    // read. A different epoch means this result belongs to an earlier detail; it is dropped
    // without a signal.
    if (!self || m_detailEpoch != epoch)
        co_return;
    m_detailImage = *image;
    m_detailPicture = std::move(picture);
    emit changed();
}

QCoro::Task<void> SamplesState::loadReference(QUuid fileId)
{
    QPointer<SamplesState> self(this);
    const std::optional<QUuid> request = m_selectedRequest;
    const qint64 requestEpoch = m_requestEpoch;
    // Raised before the check for a selected request, so even a call that only resets the image to
    // idle makes reads still under way stale.
    const qint64 token = ++m_referenceEpoch;
    if (!request) {
        m_referenceImage = SamplesImageState::idle();
        emit changed();
        co_return;
    }
    m_referenceImage = SamplesImageState::loading();
    emit changed();
    // A result counts only while this is the latest reference read and the same request is
    // selected in the same epoch. For example, if a read with token 4 is waiting when a second
    // call takes token 5, the first finds 5 in m_referenceEpoch and stops.
    const auto counts = [&] {
        return self && m_referenceEpoch == token && m_selectedRequest == request && m_requestEpoch == requestEpoch;
    };
    std::shared_ptr<SamplesTransport> transport = m_transport;
    std::optional<SamplesImageState> image;
    QImage picture;
    try {
        QCoro::Task<QByteArray> read = transport->rpc(
            QStringLiteral("orvo_sample_read_file"), samplesRequestBody({{QStringLiteral("p_file"), lowerUuidText(fileId)}}));
        auto readAnswer = co_await std::move(read);
        const SamplesFileHead head = decodeSamplesFileHead(readAnswer);
        // Checked between the two calls so that a stale read does not start a download.
        if (!counts())
            co_return;
        // A PDF is not downloaded or decoded as a picture; the state carries "pdf" in place of a
        // failure code.
        if (head.contentType && *head.contentType == u"application/pdf") {
            image = SamplesImageState::failed(QStringLiteral("pdf"));
        } else {
            const QByteArray bytes = co_await transport->downloadFile(head.fileId);
            Decoded decoded = imageOf(bytes);
            image = decoded.state;
            picture = std::move(decoded.picture);
        }
    } catch (...) {
        // The failure code is kept as it is; failedImage's special case for a missing catalogue
        // image is not applied to references.
        image = SamplesImageState::failed(samplesFailureOf(std::current_exception()).code());
    }
    if (!counts())
        co_return;
    m_referenceImage = *image;
    m_referencePicture = std::move(picture);
    emit changed();
}

QCoro::Task<void> SamplesState::retryDetailImage()
{
    if (m_busy || !m_detail.value())
        co_return;
    // Reuses the current epoch and does not raise it, so the retry is dropped like the first read
    // if the detail changes meanwhile.
    co_await readDetailImage(m_detail.value()->pieceId, m_detailEpoch);
}

QCoro::Task<void> SamplesState::loadThumbnails(QList<SamplesStockUnit> rows)
{
    QPointer<SamplesState> self(this);
    QList<QUuid> pieces;
    QSet<QUuid> seen;
    // Several units can share one piece, so rows for pieces A, B, A give the list A, B: one read
    // per piece, in the order of first appearance.
    for (const SamplesStockUnit &row : std::as_const(rows)) {
        if (!seen.contains(row.pieceId)) {
            seen.insert(row.pieceId);
            pieces.append(row.pieceId);
        }
    }
    co_await loadPieceThumbnails(std::move(pieces));
}

QCoro::Task<void> SamplesState::loadPieceThumbnails(QList<QUuid> pieces)
{
    QPointer<SamplesState> self(this);
    for (const QUuid &piece : std::as_const(pieces)) {
        // One piece at a time. A failed read is stored as that piece's state and not thrown, so
        // the remaining pieces are still read.
        co_await loadThumbnail(piece);
        if (!self)
            co_return;
    }
}

QCoro::Task<void> SamplesState::loadThumbnail(QUuid pieceId)
{
    QPointer<SamplesState> self(this);
    // Tokens are counted per piece, so a new read replaces only earlier reads of the same piece. A
    // piece not seen before starts from zero and gets token 1.
    const quint64 token = ++m_thumbTokens[pieceId];
    const auto owns = [&] { return self && m_thumbTokens.value(pieceId) == token; };
    std::shared_ptr<SamplesTransport> transport = m_transport;
    std::optional<SamplesImageState> image;
    QImage picture;
    std::optional<QUuid> file;
    try {
        const SamplesFileHead head = co_await readImageHead(transport, pieceId);
        if (!owns())
            co_return;
        // The bytes shown are the current file's: nothing to download.
        if (m_thumbnailFiles.value(pieceId) == head.fileId
            && m_thumbnails.value(pieceId).kind == SamplesImageState::Case::ready)
            co_return;
        // Only an idle piece switches to loading; one that already has a result keeps showing it
        // while the new read runs.
        if (m_thumbnails.value(pieceId).kind == SamplesImageState::Case::idle) {
            m_thumbnails.insert(pieceId, SamplesImageState::loading());
            emit changed();
        }
        const QByteArray bytes = co_await transport->downloadFile(head.fileId);
        Decoded decoded = imageOf(bytes);
        image = decoded.state;
        picture = std::move(decoded.picture);
        // The file id is noted only for bytes that decoded, because the shortcut above relies on
        // it to skip a download.
        if (image->kind == SamplesImageState::Case::ready)
            file = head.fileId;
    } catch (...) {
        image = failedImage(samplesFailureOf(std::current_exception()));
    }
    if (!owns())
        co_return;
    // Done before the equality check below: a new file with identical bytes changes nothing on
    // screen, but its id must be remembered or each later read would download it again.
    if (file)
        m_thumbnailFiles.insert(pieceId, *file);
    else if (image->kind == SamplesImageState::Case::missing)
        m_thumbnailFiles.remove(pieceId);
    // The states compare by kind, bytes and code, so an unchanged result sends no signal and the
    // stored picture stays.
    if (m_thumbnails.value(pieceId) == *image)
        co_return;
    m_thumbnails.insert(pieceId, *image);
    // Keeps the pictures in step with the states: a failed or missing result also drops the old
    // picture.
    if (picture.isNull())
        m_thumbnailPictures.remove(pieceId);
    else
        m_thumbnailPictures.insert(pieceId, std::move(picture));
    emit changed();
}

// Returns a null image unless the piece's state is ready.
QImage SamplesState::thumbnailPicture(const QUuid &pieceId) const
{
    const auto state = m_thumbnails.constFind(pieceId);
    if (state == m_thumbnails.cend() || state->kind != SamplesImageState::Case::ready)
        return {};
    return m_thumbnailPictures.value(pieceId);
}

std::optional<SamplesFailure> SamplesState::imagePickRefusal(const QUuid &pieceId, const QByteArray &bytes,
                                                             const QString &contentType) const
{
    // An image already held, or a prepare still pending, comes first whatever the new bytes are.
    // This is the one refusal that keeps the operation, so the caller offers a retry of the held
    // image; the later refusals concern only the new pick.
    if (m_imageFreezes.contains(pieceId) || isOperationPending(samplesOperationKey(samples_key::prepareImage, pieceId)))
        return SamplesFailure(QStringLiteral("operation_in_progress"), true);
    if (bytes.isEmpty())
        return SamplesFailure(QStringLiteral("file_empty"), false);
    // A file of exactly kMaxImageBytes is accepted.
    if (bytes.size() > kMaxImageBytes)
        return SamplesFailure(QStringLiteral("file_too_large"), false);
    static const QStringList accepted{QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
                                      QStringLiteral("image/webp")};
    // The bytes say what they are; a name that says otherwise is refused.
    if (!accepted.contains(contentType) || samplesImageTypeOf(bytes) != contentType)
        return SamplesFailure(QStringLiteral("content_type_rejected"), false);
    return std::nullopt;
}

QCoro::Task<void> SamplesState::chooseCatalogueImage(QUuid pieceId, QByteArray bytes, QString contentType)
{
    if (!canEditStock())
        co_return;
    if (const std::optional<SamplesFailure> refusal = imagePickRefusal(pieceId, bytes, contentType)) {
        applyFailure(*refusal, refusal->keepsOperation() ? std::optional(SamplesRetry::image) : std::nullopt);
        co_return;
    }
    // Held before anything is sent, so that a retry can send the same bytes again without another
    // pick. The refusal check has made sure that no held image of this piece is overwritten.
    m_imageFreezes.insert(pieceId, SamplesImageFreeze{std::move(bytes), std::move(contentType), std::nullopt});
    setBusy(true);
    co_await sendHeldImage();
}

QCoro::Task<void> SamplesState::uploadCatalogueImage()
{
    // A second press while an upload runs would send the same file twice at once.
    if (m_busy)
        co_return;
    co_await sendHeldImage();
}

// Sends a held image in two steps: prepare, which yields a file id, then upload. The id is stored
// with the held image, so a retry after a failed upload skips the prepare and goes straight to the
// upload.
QCoro::Task<void> SamplesState::sendHeldImage()
{
    if (m_imageFreezes.isEmpty())
        co_return;
    QPointer<SamplesState> self(this);
    const QUuid piece = m_imageFreezes.cbegin().key();
    // A copy, because the map may change during the waits below and a reference into it could
    // dangle.
    SamplesImageFreeze freeze = m_imageFreezes.cbegin().value();
    // A prepared file may have been uploaded by an attempt whose answer was lost.
    const bool uploadOpen = freeze.fileId.has_value();
    setBusy(true);
    std::optional<SamplesFailure> failure;
    if (!freeze.fileId) {
        const QJsonObject parameters{{QStringLiteral("p_piece"), lowerUuidText(piece)},
                                     {QStringLiteral("p_content_type"), freeze.contentType},
                                     {QStringLiteral("p_byte_size"), qint64(freeze.bytes.size())}};
        QCoro::Task<DeskWriteEnd> preparing
            = sendWrite(&m_imageSlot, samplesOperationKey(samples_key::prepareImage, piece),
                           QStringLiteral("orvo_sample_prepare_catalogue_image"), parameters, {});
        const DeskWriteEnd end = co_await std::move(preparing);
        if (!self)
            co_return;
        failure = end.failure;
        // A prepare that reports success without a file id leaves nothing to upload to. It is
        // treated as an unreadable answer that keeps the operation, so the image stays held for a
        // retry.
        if (!failure && !end.fileId)
            failure = SamplesFailure(QStringLiteral("response_unreadable"), true);
        if (!failure) {
            freeze.fileId = end.fileId;
            m_imageFreezes.insert(piece, freeze);
        }
    }
    // Skipped when the prepare failed; both steps share the failure handling below.
    if (!failure) {
        const DeskWriteEnd end = co_await runUpload(piece, freeze);
        if (!self)
            co_return;
        failure = end.failure;
    }
    if (failure) {
        // The console's guard kept the upload back: nothing was sent, and
        // the earlier attempt is as open as before.
        if (uploadOpen && !failure->keepsOperation() && !failure->consoleText().isEmpty())
            failure = SamplesFailure(failure->code(), true).withConsoleText(failure->consoleText());
        // A final refusal releases the held bytes, which allows a new pick for this piece; an
        // unconfirmed outcome keeps them and offers the image retry.
        if (!failure->keepsOperation())
            m_imageFreezes.remove(piece);
        applyFailure(*failure, failure->keepsOperation() ? std::optional(SamplesRetry::image) : std::nullopt);
        setBusy(false);
        co_return;
    }
    // Reached only after a confirmed upload, so the bytes are no longer needed for a retry.
    m_imageFreezes.remove(piece);
    // A thumbnail read still out would put the old image back.
    ++m_thumbTokens[piece];
    emit changed();
    const QString title = QStringLiteral("Catalogue image recorded");
    // With a unit selected, the reload and its notice are left to reloadAfterWrite; otherwise the
    // stock is reloaded and the notice is set here.
    if (m_selectedUnit) {
        co_await reloadAfterWrite(title, *m_selectedUnit, true);
    } else {
        co_await loadStock(true, true);
        if (!self)
            co_return;
        // The upload is already recorded at this point, so a failed reload is reported as exactly
        // that, and its retry reads the stock again instead of sending the image a second time.
        if (m_stock.isCurrent())
            m_notice = SamplesNotice{title, QStringLiteral("The server recorded it and the desk reloaded."),
                                     QStringLiteral("recorded"), std::nullopt};
        else
            m_notice = SamplesNotice{QStringLiteral("Recorded, then the reload failed"),
                                     QStringLiteral("The desk does not show a current read. Reload before relying on it."),
                                     m_stock.failureCode().isEmpty() ? QStringLiteral("unreachable")
                                                                     : m_stock.failureCode(),
                                     SamplesRetry::stock};
        emit changed();
    }
    // Tested again because the reloadAfterWrite branch arrives here straight from a wait.
    if (self)
        setBusy(false);
}

} // namespace orvo
