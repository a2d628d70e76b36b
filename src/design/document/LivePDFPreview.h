#pragma once

#include "platform/async/TaskSlot.h"

#include <QByteArray>
#include <QUuid>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QStackedLayout;

namespace orvo {

class LORPDFPreview;
class OrvoSecondaryButton;

// A server rendering that follows a draft: 400 ms after the last change of
// the request's key the document is rendered again. Only the latest key's
// answer applies, and bytes equal to those shown change nothing; other bytes
// replace the document where it was scrolled to (only the first opens at its
// top); a failure shows only while there is no earlier document, which
// otherwise stays (the letters dim it while a rebuild runs, the call sheets
// do not).
class LivePDFPreview final : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPause{400};
    // The rendering; none when it failed or was no document.
    using Render = std::function<QCoro::Task<std::optional<QByteArray>>()>;
    // What a rebuild superseded during its wait leaves: the letters keep
    // "building" up through the next wait, the call sheets clear it.
    enum class Superseded { keepsLoading, clearsLoading };

    LivePDFPreview(int minHeight, QString idleCaption, Superseded superseded, QWidget *parent = nullptr);

    // A changed key starts a request after the pause; the same key does nothing.
    void request(const QString &key, Render render);
    const QString &key() const { return m_key; }
    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }
    bool hasPreview() const { return m_data.has_value(); }
    // The caption shown instead of a document; empty while one shows.
    QString caption() const;
    LORPDFPreview *preview() const { return m_preview; }
    OrvoSecondaryButton *retryButton() const { return m_retry; }

private:
    void start();
    void showState();

    QString m_idleCaption;
    Superseded m_superseded;
    QString m_key;
    Render m_render;
    qint64 m_run = 0;
    std::optional<QByteArray> m_data;
    QUuid m_revision = QUuid::createUuid();
    bool m_loading = false;
    bool m_failed = false;
    QStackedLayout *m_stack;
    LORPDFPreview *m_preview;
    QWidget *m_busy;
    QWidget *m_failure;
    OrvoSecondaryButton *m_retry;
    QWidget *m_idle;
    TaskSlot m_request;
};

} // namespace orvo
