/*
 * Shows one of three stacked pages: the PDF preview, a busy page or a "Not built" page, chosen
 * from the bytes held, the loading flag and the store's rendering flag. A refresh builds a key
 * from the letter and the composer, and starts a read only when that key differs from the last
 * one. The answer comes back through apply, which keeps the bytes, picks the page and emits
 * documentChanged. Nothing here listens to the store, so a render starting or ending is noticed
 * only at the next refresh.
 */
#include "publishing/letters/views/LetterDocumentCanvas.h"

#include "design/document/DocumentKit.h"
#include "design/document/LORPDFPreview.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/letters/PublishingState.h"

#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvo {

namespace {
DynamicColor canvasQuiet() { return palette::entry(palette::Name::textSecondary); }
} // namespace

LetterDocumentCanvas::LetterDocumentCanvas(PublishingState &state, int minHeight, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_stack(new QStackedLayout(this))
    , m_preview(new LORPDFPreview(this))
{
    setMinimumHeight(minHeight);
    m_busy = lorBusyPage({}, this, &m_busyCaption);

    m_empty = new QWidget(this);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(24, 24, 24, 24);
    emptyColumn->setSpacing(8);
    emptyColumn->addWidget(themedLabel(QStringLiteral("Not built"), withTracking(monoFont(10, FontWeight::Bold), 0.6),
                                       canvasQuiet(), m_empty));
    QLabel *explanation = themedLabel(
        QStringLiteral("The letter exists and verifies, but there is nothing to hand to a showroom."), interFont(13),
        canvasQuiet(), m_empty);
    explanation->setWordWrap(true);
    emptyColumn->addWidget(explanation);
    emptyColumn->addStretch(1);

    m_stack->addWidget(m_preview);
    m_stack->addWidget(m_busy);
    m_stack->addWidget(m_empty);
    showOnPaper(this);
    // With no letter yet there is nothing to load, so the first page is "Not built" unless a
    // render is already running.
    showState();
}

void LetterDocumentCanvas::setLetter(const VerifyCredential &letter)
{
    m_letter = letter;
    refresh();
}

QString LetterDocumentCanvas::key() const
{
    if (!m_letter)
        return {};
    // Five fields, such as "ID|path|time|3|0"; a missing path or time leaves its field empty. The
    // last one flips to 1 as a render starts and back to 0 as it ends, so both moments count as a
    // change.
    return QStringList{m_letter->id.toString(QUuid::WithoutBraces).toUpper(), m_letter->pdfPath.value_or(QString()),
                       m_letter->updatedAt.value_or(QString()), QString::number(m_state.composer().pdfEpoch),
                       m_state.composer().rendering ? QStringLiteral("1") : QStringLiteral("0")}
        .join(QLatin1Char('|'));
}

void LetterDocumentCanvas::refresh()
{
    const QString next = key();
    if (next != m_key) {
        m_key = next;
        fetch();
    }
    showState();
}

void LetterDocumentCanvas::fetch()
{
    if (!m_letter)
        return;
    // Counted up before the early returns below, so a read still under way becomes stale even when
    // no new one follows it.
    const qint64 run = ++m_run;
    if (!m_letter->pdfPath) {
        m_fetch.cancel();
        apply(std::nullopt);
        return;
    }
    // The document already shown stays up during a render. The key changes again when rendering
    // ends, and the read happens then.
    if (m_state.composer().rendering && m_data)
        return;
    // The busy page is only for a canvas with nothing to show; a repeat read leaves the preview in
    // place.
    m_loading = !m_data;
    QPointer<LetterDocumentCanvas> self(this);
    QPointer<PublishingState> state(&m_state);
    // The letter is copied in because m_letter may be replaced while the read waits. The canvas
    // and the store are held by guarded pointers and tested again after the wait, since either may
    // be gone by then.
    m_fetch.start([self, state, run, letter = *m_letter](CancelToken) -> QCoro::Task<void> {
        if (!state)
            co_return;
        QCoro::Task<std::optional<QByteArray>> reading = state->documentData(letter);
        const std::optional<QByteArray> data = co_await std::move(reading);
        if (!self || !state || run != self->m_run)
            co_return;
        const std::optional<QUuid> selected = state->selectedCredentialId;
        const bool amending = state->sheetMode == LORSheetMode::amend(letter.id);
        // An answer for a letter the operator left is dropped.
        if (selected != letter.id && !amending)
            co_return;
        self->apply(data);
    });
}

void LetterDocumentCanvas::apply(const std::optional<QByteArray> &data)
{
    m_data = data;
    // A new revision for each answer, even when the bytes equal the previous ones.
    m_revision = QUuid::createUuid();
    m_loading = false;
    if (m_data)
        m_preview->setDocument(*m_data, m_revision);
    showState();
    emit documentChanged();
}

QString LetterDocumentCanvas::caption() const
{
    if (m_data)
        return {};
    if (m_loading || m_state.composer().rendering)
        return m_busyCaption->text();
    return QStringLiteral("Not built");
}

void LetterDocumentCanvas::showState()
{
    const bool rendering = m_state.composer().rendering;
    // Set even when the busy page is hidden, because caption() reads its text from this label.
    m_busyCaption->setText(rendering ? QStringLiteral("Rendering the document\u2026") : QStringLiteral("Loading\u2026"));
    // Bytes are tested first, so neither a render nor a new read hides a document already held.
    if (m_data)
        m_stack->setCurrentWidget(m_preview);
    else if (m_loading || rendering)
        m_stack->setCurrentWidget(m_busy);
    else
        m_stack->setCurrentWidget(m_empty);
}

} // namespace orvo
