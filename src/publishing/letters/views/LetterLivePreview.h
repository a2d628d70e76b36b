#pragma once

#include "design/document/LivePDFPreview.h"
#include "publishing/records/LetterRecords.h"

#include <QWidget>

#include <chrono>
#include <optional>

namespace orvo {

class LORPDFPreview;
class OrvoSecondaryButton;
class PublishingState;

// The server's rendering of the letter being composed (LivePDFPreview): only
// the fields it prints make a new request.
class LetterLivePreview final : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPause = LivePDFPreview::kPause;

    LetterLivePreview(PublishingState &state, int minHeight, QWidget *parent = nullptr);

    // The draft and the issue day to print; a changed key starts a request.
    void setDraft(const LORDraft &draft, const std::optional<QString> &issuedOn);
    QString key() const { return m_live->key(); }
    bool isLoading() const { return m_live->isLoading(); }
    bool hasFailed() const { return m_live->hasFailed(); }
    bool hasPreview() const { return m_live->hasPreview(); }
    QString caption() const { return m_live->caption(); }
    LORPDFPreview *preview() const { return m_live->preview(); }
    OrvoSecondaryButton *retryButton() const { return m_live->retryButton(); }

private:
    PublishingState &m_state;
    LivePDFPreview *m_live;
};

} // namespace orvo
