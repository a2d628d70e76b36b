#pragma once

#include "platform/async/TaskSlot.h"
#include "publishing/records/LetterRecords.h"

#include <QByteArray>
#include <QUuid>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QStackedLayout;

namespace orvo {

class LORPDFPreview;
class OrvoSecondaryButton;
class PublishingState;

// The server's rendering of the draft being composed: 400 ms after the last
// change of a field the preview sends, the draft is rendered again. Only the
// latest request applies; a failure shows only while there is no earlier
// preview, which otherwise stays at full strength.
class LetterLivePreview final : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPause{400};

    LetterLivePreview(PublishingState &state, int minHeight, QWidget *parent = nullptr);

    // The draft and the issue day to print; a changed key starts a request.
    void setDraft(const LORDraft &draft, const std::optional<QString> &issuedOn);
    QString key() const;
    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }
    bool hasPreview() const { return m_data.has_value(); }
    // The caption shown instead of a preview; empty while one shows.
    QString caption() const;
    LORPDFPreview *preview() const { return m_preview; }
    OrvoSecondaryButton *retryButton() const { return m_retry; }

private:
    void start();
    void showState();

    PublishingState &m_state;
    LORDraft m_draft;
    std::optional<QString> m_issuedOn;
    QString m_key;
    int m_attempt = 0;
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
