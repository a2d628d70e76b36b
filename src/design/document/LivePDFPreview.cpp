/*
 * Builds a PDF from a draft in the background and picks which of four stacked pages to show.
 * `request` stores the rendering and, for a new key, calls `start`, whose coroutine waits, renders
 * and hands changed bytes to the preview. Each start takes a new run number, checked after every
 * wait, so an older run cannot overwrite a newer one. `showState` has to follow each change of the
 * data or the flags, as it alone switches the page.
 */
#include "design/document/LivePDFPreview.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/document/LORPDFPreview.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "platform/async/SleepFor.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvo {

namespace {

DynamicColor previewQuiet() { return palette::entry(palette::Name::textSecondary); }

QWidget *captionPage(QWidget *parent, const QString &text, QWidget *extra = nullptr)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    QLabel *label = themedLabel(text, interFont(13), previewQuiet(), page);
    label->setWordWrap(true);
    column->addWidget(label);
    if (extra) {
        // The page becomes the parent of `extra` and deletes it, so a button made without a parent
        // can be passed in.
        extra->setParent(page);
        column->addWidget(extra, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    return page;
}

} // namespace

LivePDFPreview::LivePDFPreview(int minHeight, QString idleCaption, Superseded superseded, QWidget *parent)
    : QWidget(parent)
    , m_idleCaption(std::move(idleCaption))
    , m_superseded(superseded)
    , m_stack(new QStackedLayout(this))
    , m_preview(new LORPDFPreview(this))
    , m_retry(new OrvoSecondaryButton(QStringLiteral("[ RETRY ]")))
{
    setMinimumHeight(minHeight);
    m_busy = lorBusyPage(QStringLiteral("Building preview\u2026"), this);
    m_failure = captionPage(this, QStringLiteral("The preview could not be built."), m_retry);
    m_idle = captionPage(this, m_idleCaption);
    m_stack->addWidget(m_preview);
    m_stack->addWidget(m_busy);
    m_stack->addWidget(m_failure);
    m_stack->addWidget(m_idle);
    showOnPaper(this);
    // Retry calls `start` directly, because `request` ignores an unchanged key. With the failure
    // cleared, the idle caption shows during the pause and the busy page after it.
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        m_failed = false;
        start();
        showState();
    });
    showState();
}

void LivePDFPreview::request(const QString &key, Render render)
{
    // Stored even when the key is unchanged, so a later retry uses the newest rendering; a run
    // already started keeps its own copy.
    m_render = std::move(render);
    if (key == m_key)
        return;
    m_key = key;
    start();
    showState();
}

void LivePDFPreview::start()
{
    // If run 3 is waiting when the key changes, `m_run` becomes 4, and run 3 ends at its next
    // check because 3 is not 4.
    const qint64 run = ++m_run;
    if (m_superseded == Superseded::clearsLoading)
        m_loading = false;
    // The widget may be destroyed while the coroutine is suspended, so `self` is tested first
    // after each wait, before any member is read.
    QPointer<LivePDFPreview> self(this);
    m_request.start([self, run, render = m_render](CancelToken token) -> QCoro::Task<void> {
        QCoro::Task<void> pausing = sleepFor(kPause, token);
        co_await std::move(pausing);
        if (!self || token.isCancelled() || run != self->m_run || !render)
            co_return;
        // The letters dim the shown document while it is rebuilt; the call
        // sheets keep it as it is, showing the building only before a first one.
        self->m_loading = self->m_superseded == Superseded::keepsLoading || !self->m_data;
        self->m_failed = false;
        self->showState();
        QCoro::Task<std::optional<QByteArray>> rendering = render();
        const std::optional<QByteArray> data = co_await std::move(rendering);
        // An answer for an older key is dropped; the newer request sets the flags.
        if (!self || token.isCancelled() || run != self->m_run)
            co_return;
        if (data) {
            // The same bytes again change nothing: the document keeps its zoom and scroll.
            if (self->m_data != data) {
                // A rebuild replaces the document where the operator reads
                // it; only the first one opens at its top.
                const bool rebuilt = self->m_data.has_value();
                QScrollBar *bar = self->m_preview->verticalScrollBar();
                // Read before `setDocument`, which scrolls to the top. The new pages are laid out
                // when it returns, so the position can be restored at once; the bar clamps it, so
                // 900 becomes 600 if the new maximum is 600.
                const int reading = bar->value();
                self->m_data = data;
                // The preview ignores a revision it already has, so new bytes need a new one.
                self->m_revision = QUuid::createUuid();
                self->m_preview->setDocument(*data, self->m_revision);
                if (rebuilt)
                    bar->setValue(reading);
            }
            self->m_failed = false;
        } else {
            // With an earlier document still held, a failed rebuild leaves the flag false and that
            // document on show.
            self->m_failed = !self->m_data;
        }
        self->m_loading = false;
        self->showState();
    });
}

// Tests in the same order as `showState`, so the text matches the page shown; keep the two in
// step.
QString LivePDFPreview::caption() const
{
    if (m_data)
        return {};
    if (m_loading)
        return QStringLiteral("Building preview\u2026");
    if (m_failed)
        return QStringLiteral("The preview could not be built.");
    return m_idleCaption;
}

void LivePDFPreview::showState()
{
    if (m_data) {
        m_stack->setCurrentWidget(m_preview);
        // The effect itself records whether the preview is dimmed, so repeated calls do not add
        // another. The preview owns it, and setting nullptr deletes it.
        auto *dim = qobject_cast<QGraphicsOpacityEffect *>(m_preview->graphicsEffect());
        if (m_loading && !dim) {
            dim = new QGraphicsOpacityEffect(m_preview);
            dim->setOpacity(0.6);
            m_preview->setGraphicsEffect(dim);
        } else if (!m_loading && dim) {
            m_preview->setGraphicsEffect(nullptr);
        }
    } else if (m_loading) {
        m_stack->setCurrentWidget(m_busy);
    } else if (m_failed) {
        m_stack->setCurrentWidget(m_failure);
    } else {
        m_stack->setCurrentWidget(m_idle);
    }
}

} // namespace orvo
