/*
 * Carries a save-the-date image from a picked file to the events store, with no widget involved.
 * choose() fills the pick only after size, type and decoding have passed, save() hands its bytes
 * to the store, and remove() asks the store to drop the stored image. changed() fires for local
 * changes and is also passed on from the store, so one signal is enough to read the getters again.
 * The store and the image cache are held by QPointer and tested before use, since either may go
 * first.
 */
#include "events/views/invitations/StdHeroEditorModel.h"

#include "appstate/AppState.h"
#include "cache/images/ImageCacheKeys.h"
#include "design/images/BoundedImageDecoder.h"
#include "design/images/TovelImageCache.h"
#include "events/EventsState.h"
#include "events/service/EventMedia.h"
#include "platform/json/UuidText.h"

#include <QFile>
#include <QFileInfo>

namespace orvo {

StdHeroEditorModel::StdHeroEditorModel(EventsState &state, EventRow event, TovelImageCache *images, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_event(std::move(event))
    , m_images(images)
{
    connect(&state, &WorkspaceStore::changed, this, &StdHeroEditorModel::changed);
    // A change the session cut off is told once it is back (also to a sheet
    // opened again after it).
    if (AppState *app = state.appState()) {
        // The gate signal only tells of later changes, so a gate that is already open is handled
        // separately below. Without that check a sheet opened after the session came back would
        // not ask until the next change.
        connect(app, &AppState::sessionGateChanged, this, [this, app] {
            if (app->sessionGate() == TovelSessionGate::open)
                settleCutOff();
        });
        if (app->sessionGate() == TovelSessionGate::open)
            settleCutOff();
    }
}

void StdHeroEditorModel::settleCutOff()
{
    if (!m_state)
        return;
    // The answer may arrive after the sheet has closed, so the callback tests this pointer before
    // it emits.
    QPointer<StdHeroEditorModel> self(this);
    QCoro::connect(m_state->settleStdHeroCutOff(m_event.id), this, [self](bool made) {
        if (self && made)
            emit self->savedMeanwhile();
    });
}

QString StdHeroEditorModel::identity() const
{
    return QStringLiteral("event_std_") + uuidText(m_event.id);
}

void StdHeroEditorModel::choose(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (!info.exists() || !info.isFile())
        return;
    // Checked before reading: a huge file is never loaded.
    if (info.size() > kMaxBytes) {
        m_localError = QStringLiteral("Hero image must be 5 MB or smaller.");
        emit changed();
        return;
    }
    QFile file(filePath);
    // A file that can't be opened, like a read error further down, leaves the pick and the error
    // line as they were.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A file that grew since it was measured is still refused.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return;
    // The read asks for one byte past the limit, which is 5 * 1024 * 1024 = 5242880: a result of
    // 5242881 bytes proves the file too large, while exactly 5242880 still passes.
    if (bytes.size() > kMaxBytes) {
        m_localError = QStringLiteral("Hero image must be 5 MB or smaller.");
        emit changed();
        return;
    }
    // The type comes from the bytes, never from the file's name.
    const std::optional<event_media::MediaType> type = event_media::detectHeroImageType(bytes);
    if (!type) {
        m_localError = event_media::HeroImageTypeError().description();
        emit changed();
        return;
    }
    // Decoded before anything is kept or sent: a truncated or broken file
    // that only starts like an image is refused, and the earlier pick stays.
    QImage decoded = BoundedImageDecoder::decode(bytes);
    if (decoded.isNull()) {
        m_localError = QString::fromLatin1(kUnreadableText);
        emit changed();
        return;
    }
    // All checks have passed and nothing returns early from here on, so the extension, bytes and
    // image always describe the same file.
    m_localError.reset();
    m_extension = type->extension;
    m_data = bytes;
    m_image = std::move(decoded);
    emit changed();
}

void StdHeroEditorModel::discard()
{
    m_image = QImage();
    m_data.reset();
    emit changed();
}

std::optional<QString> StdHeroEditorModel::errorText() const
{
    // The local message stays until a later choose() succeeds, and hides a store failure until
    // then.
    if (m_localError)
        return m_localError;
    return m_state ? m_state->errorMessage : std::nullopt;
}

bool StdHeroEditorModel::hasCurrentImage() const
{
    if (m_state && m_state->stdHeroMediaURL)
        return true;
    if (!m_images)
        return false;
    // No address is passed, so both look-ups find the picture by identity() alone, memory before
    // disk.
    if (!m_images->memoryImage(std::nullopt, identity()).isNull())
        return true;
    return m_images->diskFile(imageCacheKeys(std::nullopt, identity())).has_value();
}

std::optional<QUrl> StdHeroEditorModel::storedImageURL() const
{
    return m_state ? m_state->stdHeroMediaURL : std::nullopt;
}

bool StdHeroEditorModel::isSaving() const
{
    return m_state && m_state->isSavingStdHero();
}

QCoro::Task<bool> StdHeroEditorModel::save()
{
    // The model may be destroyed during the wait; after it only this pointer is read, and a
    // vanished model gives false.
    auto self = QPointer<StdHeroEditorModel>(this);
    if (!m_data || !m_state)
        co_return false;
    QCoro::Task<bool> saving = m_state->saveStdHero(m_event.id, *m_data);
    const bool saved = co_await std::move(saving);
    co_return saved && self;
}

QCoro::Task<bool> StdHeroEditorModel::remove()
{
    auto self = QPointer<StdHeroEditorModel>(this);
    if (!m_state)
        co_return false;
    QCoro::Task<bool> removing = m_state->removeStdHero(m_event.id);
    const bool removed = co_await std::move(removing);
    co_return removed && self;
}

} // namespace orvo
