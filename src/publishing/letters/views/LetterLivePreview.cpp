/*
 * Feeds a LivePDFPreview from a letter draft. Each draft becomes a key made of its printed fields,
 * and the key goes down with a callable that asks the state for the rendering when the preview
 * runs it.
 */
#include "publishing/letters/views/LetterLivePreview.h"

#include "publishing/letters/PublishingState.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orvo {

namespace {

QCoro::Task<std::optional<QByteArray>> noRendering() { co_return std::nullopt; }

} // namespace

LetterLivePreview::LetterLivePreview(PublishingState &state, int minHeight, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_live(new LivePDFPreview(minHeight, QStringLiteral("The letter will appear here."),
                                LivePDFPreview::Superseded::keepsLoading, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_live);
}

// U+001E divides the fields, so text moved between neighbours, as from "ab", "c" to "a", "bc",
// still changes the key. No issue day and an empty one give the same key.
void LetterLivePreview::setDraft(const LORDraft &draft, const std::optional<QString> &issuedOn)
{
    // Only the fields the preview sends: other edits cost nothing.
    const QString key = QStringList{draft.addresseeMode, draft.bearerName, draft.projectTitle, draft.issueLabel,
                                    draft.issuedPlace, draft.bodyText, draft.signatoryName, draft.signatoryTitle,
                                    issuedOn.value_or(QString())}
                            .join(QChar(0x1e));
    // The callable may run after the state is gone, so it holds a guarded pointer and its own
    // copies.
    QPointer<PublishingState> state(&m_state);
    // No coroutine lambda: its captures would have to outlive the request.
    m_live->request(key, [state, draft, issuedOn]() -> QCoro::Task<std::optional<QByteArray>> {
        if (!state)
            return noRendering();
        return state->previewLetter(draft, issuedOn);
    });
}

} // namespace orvo
