#pragma once

#include "samples/records/SamplesRequests.h"
#include "samples/records/SamplesShare.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace orvo {

class OrvoCompactButton;
class SamplesState;
class TovelMessageComposer;

// The reply thread of the open request: the replies as the server sends
// them, the line a reply is about, and the composer. The typed reply stays
// here until the desk confirms it; a thread that did not load offers its
// read again.
class SamplesFulfilmentReplies final : public QWidget
{
    Q_OBJECT

public:
    SamplesFulfilmentReplies(SamplesState &state, SamplesRequestProgress request, QWidget *parent = nullptr);
    // A reply typed here and gone with the thread is no work of the desk's.
    ~SamplesFulfilmentReplies() override;

    const QUuid &requestId() const noexcept { return m_request.requestId; }
    // The request's lines may change (a decision); the thread stays.
    void setRequest(SamplesRequestProgress request);
    TovelMessageComposer *composer() const noexcept { return m_composer; }
    QComboBox *itemPicker() const noexcept { return m_item; }
    // The reply drawn on the green wash (a reveal), or none.
    void setHighlightedMessage(std::optional<QUuid> message);
    const std::optional<QUuid> &highlightedMessage() const noexcept { return m_highlighted; }
    // Sends the typed reply (or resends the unconfirmed one).
    QCoro::Task<void> send();
    // Why the console refuses writes now (a paused session, a read-only
    // workspace): the composer and the retry are off, saying it.
    void setWriteRefusal(std::optional<QString> refusal);

private:
    void refresh();
    // The desk holds the request while the composer holds text.
    void publishDraft();
    void rebuildReplies(const SamplesContext *thread);

    QPointer<SamplesState> m_state;
    SamplesRequestProgress m_request;
    std::optional<SamplesContext> m_shownThread;
    std::optional<QUuid> m_highlighted;
    bool m_threadBuilt = false;
    std::optional<QString> m_refusal;

    QVBoxLayout *m_replies = nullptr;
    QLabel *m_notLoaded = nullptr;
    OrvoCompactButton *m_retryReplies = nullptr;
    QComboBox *m_item = nullptr;
    TovelMessageComposer *m_composer = nullptr;
    OrvoCompactButton *m_retryReply = nullptr;
};

} // namespace orvo
