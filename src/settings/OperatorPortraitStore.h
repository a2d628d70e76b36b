#pragma once

#include "platform/async/KeyedSingleFlight.h"
#include "platform/backend/BackendHttp.h"
#include "workspace/OperatorPortraitSource.h"
#include "workspace/WorkspaceStore.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orvo {

// The operators' profile photos of one workspace and signed-in operator: the
// one source every area's portraits read. A photo is read once per operator
// and binding when a portrait first asks for it; refresh() reads the known
// ones again; save() sets or removes the signed-in operator's own photo.
class OperatorPortraitStore final : public WorkspaceStore, public OperatorPortraitSource
{
    Q_OBJECT

public:
    static constexpr char kReadProcedure[] = "orvo_tovel_get_operator_portrait";
    static constexpr char kWriteProcedure[] = "orvo_tovel_set_operator_portrait";
    // The longer side of a held photo, however large the stored one is.
    static constexpr int kHeldSide = 240;
    // The most base64 text read or sent for one photo (a prepared portrait
    // is a few tens of kilobytes): a longer answer is not decoded, a longer
    // photo not sent.
    static constexpr qsizetype kMaxBase64 = 4 * 1024 * 1024;

    // What is known of one operator's photo.
    struct Photo
    {
        enum class Kind { image, absent, failed };
        Kind kind = Kind::absent;
        QImage image;

        static Photo of(QImage image) { return {Kind::image, std::move(image)}; }
        static Photo none() { return {Kind::absent, {}}; }
        static Photo failure() { return {Kind::failed, {}}; }
    };

    // `http` replaces the client the store takes on its first call (the
    // attached workspace's, else the process-wide one); kept for its life.
    explicit OperatorPortraitStore(QObject *parent = nullptr, std::optional<BackendHttp> http = std::nullopt);
    ~OperatorPortraitStore() override;

    const QHash<QUuid, Photo> &photos() const noexcept { return m_photos; }
    const std::optional<QUuid> &tenant() const noexcept { return m_tenant; }
    const std::optional<QUuid> &actor() const noexcept { return m_actor; }
    qint64 generation() const noexcept { return m_generation; }
    bool isLoading(const QUuid &id) const { return m_loading.contains(id); }
    // Forgets one operator's entry, so the next load reads it again (the
    // photo editor's retry).
    void forget(const QUuid &id);

    // Binds to a workspace and operator; another pair than the current one
    // forgets every photo, and answers still out for the old pair are dropped.
    void bind(std::optional<QUuid> tenant, std::optional<QUuid> actor);
    // Reads one operator's photo: without `force`, only when nothing is known
    // of it yet. One read per operator at a time; never fails (a failure is
    // the entry `failed`).
    QCoro::Task<void> load(QUuid id, bool force = false);
    // Reads every known operator again, one after another, until the binding changes.
    QCoro::Task<void> refresh();

    // Sets (bytes) or removes (none) the photo of `actor`, the signed-in
    // operator, in `tenant`. Throws CancelledError, sending nothing, when the
    // store is not bound to that pair, and when the pair changed while the
    // call was out (the server may have stored it). Otherwise answers the
    // outcome, also published in saveSlot(): the entry changes only once it
    // is applied. An answer lost on the way is checked by reading the photo
    // back before anything is sent again.
    QCoro::Task<WriteOutcome> save(std::optional<QByteArray> photo, QUuid tenant, QUuid actor);
    const WriteSlot &saveSlot() const noexcept { return m_saveSlot; }

    // The holder's photo from the store's answer: the first row's base64
    // text, strictly read, decoded within the image decoder's bounds and
    // reduced to at most kHeldSide. Failed for anything unreadable.
    static Photo photoFromAnswer(const QJsonValue &answer);

    // --- OperatorPortraitSource ---
    QImage operatorPortrait(const QUuid &id) const override;
    void requestOperatorPortrait(const QUuid &id) override;
    qint64 operatorPortraitBinding() const override { return m_generation; }
    QMetaObject::Connection watchOperatorPortraits(QObject *receiver, std::function<void()> changed) override;
    QObject *operatorPortraitOwner() override { return this; }

private:
    BackendHttp http();
    QCoro::Task<WriteOutcome> saveOnce(std::optional<QByteArray> photo, QUuid tenant, QUuid actor);

    QHash<QUuid, Photo> m_photos;
    std::optional<QUuid> m_tenant;
    std::optional<QUuid> m_actor;
    qint64 m_generation = 0;
    QHash<QUuid, qint64> m_localEdits;
    QSet<QUuid> m_loading;
    std::optional<BackendHttp> m_http;
    WriteSlot m_saveSlot;
    KeyedSingleFlight<WriteOutcome> m_pressed;
};

} // namespace orvo
