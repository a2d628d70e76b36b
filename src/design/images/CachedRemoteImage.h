#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/TaskSlot.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class TovelImageCache;

// One remote picture through the image cache: a flat muted fill while nothing
// is shown, then the image at its own aspect ratio, fitted inside the frame or
// filling it (cropped). A new address or identity starts a new load and the
// picture shown stays until that load answers; a superseded load's answer is
// dropped.
class CachedRemoteImage : public QWidget
{
    Q_OBJECT

public:
    enum class ContentMode { fit, fill };

    CachedRemoteImage(TovelImageCache *cache, std::optional<QUrl> url, std::optional<QString> identity,
                      ContentMode contentMode, QWidget *parent = nullptr);
    ~CachedRemoteImage() override;

    // Restarts the load when the identity or the address differs.
    void setSource(std::optional<QUrl> url, std::optional<QString> identity);

    const std::optional<QUrl> &url() const noexcept { return m_url; }
    const std::optional<QString> &identity() const noexcept { return m_identity; }
    ContentMode contentMode() const noexcept { return m_contentMode; }
    // The picture shown; null while the placeholder shows.
    const QImage &image() const noexcept { return m_image; }
    bool isLoading() const { return m_load.isRunning(); }

signals:
    // After each load has answered (also with no image).
    void loadFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString sourceText() const;
    void startLoad();
    QCoro::Task<void> load(std::optional<QString> address, std::optional<QString> identity, CancelToken token);

    QPointer<TovelImageCache> m_cache;
    std::optional<QUrl> m_url;
    std::optional<QString> m_identity;
    ContentMode m_contentMode;
    QImage m_image;
    // Last: a running load is cancelled before the members it touches go.
    TaskSlot m_load;
};

} // namespace orvo
