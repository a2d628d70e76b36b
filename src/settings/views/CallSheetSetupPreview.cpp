/*
 * Shows a sample call sheet with the footer being edited, as one of four stacked pages: the PDF, a
 * busy note, a failure with a retry, or a placeholder. Control runs in two halves that meet in the
 * publishing store. Showing the widget, a new footer or a retry goes through render(), which asks
 * the store for a preview; the store's change signal goes through sync(), which picks the page
 * from what the store holds. A key of tenant, footer and attempt keeps the same render from being
 * asked for twice while the widget is shown.
 */
#include "settings/views/CallSheetSetupPreview.h"

#include "design/document/PdfPlugin.h"
#include "design/document/PdfPlugins.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/document/LORPDFPreview.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/UuidText.h"
#include "publishing/letters/PublishingState.h"
#include "settings/views/SettingsLayout.h"

#include <QBuffer>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

namespace {

// Whether the bytes open as a PDF of at least one page.
bool opensAsPdf(const QByteArray &bytes)
{
    // Without an installed plugin nothing opens, so PDF bytes that arrive are shown as a failure.
    PdfPlugin *pdf = pdf_plugin::installed();
    const std::unique_ptr<PdfPages> document = pdf ? pdf->open(bytes) : nullptr;
    return document && document->pageCount() >= 1;
}

// Takes the items over as children of the new page, so they may be passed in without a parent. The
// closing stretch keeps them at the top.
QWidget *topLeading(QWidget *parent, const QList<QWidget *> &items)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    for (QWidget *item : items) {
        item->setParent(page);
        column->addWidget(item, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    return page;
}

} // namespace

CallSheetSetupPreview::CallSheetSetupPreview(PublishingState &state, std::function<TenantContext()> context,
                                             QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_context(std::move(context))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new SettingsGroup(QStringLiteral("CALL SHEET"), this);
    group->setTrailing(themedLabel(QStringLiteral("SAMPLE \u00B7 NOT SAVED"),
                                   withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                   palette::entry(palette::Name::textSecondary), group,
                                   QStringLiteral("setupPreviewCaption")));
    layout->addWidget(group);

    // Paper: white in both appearances.
    auto *frame = new QWidget(group);
    frame->setObjectName(QStringLiteral("setupPreviewPaper"));
    setThemedPlate(frame, ThemedPlate{dynamicColor(Qt::white, Qt::white),
                                      palette::entry(palette::Name::border).atOpacity(0.5), 10});
    frame->setContentsMargins(1, 1, 1, 1);
    m_pages = new QStackedLayout(frame);
    m_pdf = new LORPDFPreview(frame);
    m_pages->addWidget(m_pdf);
    m_building = lorBusyPage(QStringLiteral("Building preview\u2026"), frame);
    m_pages->addWidget(m_building);
    auto *retry = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"));
    retry->setObjectName(QStringLiteral("setupPreviewRetry"));
    connect(retry, &QAbstractButton::clicked, this, [this] {
        // Tenant and footer are unchanged on a retry, so without a new attempt number the key
        // would match and render() would return at once.
        ++m_attempt;
        render();
    });
    m_failed = topLeading(frame, {themedLabel(QStringLiteral("The preview could not be built."), interFont(13),
                                              palette::entry(palette::Name::textSecondary), nullptr),
                                  retry});
    m_pages->addWidget(m_failed);
    m_nothing = topLeading(frame, {themedLabel(QStringLiteral("The call sheet will appear here."), interFont(13),
                                               palette::entry(palette::Name::textSecondary), nullptr)});
    m_pages->addWidget(m_nothing);
    group->body()->addWidget(frame, 1);

    connect(m_state, &PublishingState::changed, this, &CallSheetSetupPreview::sync);
    // Picks up a preview the store may already hold. No render is asked for here; that waits for
    // the show event.
    sync();
}

void CallSheetSetupPreview::setFooter(const QString &footer)
{
    // While hidden the footer is just kept, and the next show event renders with it.
    m_footer = footer;
    if (isVisible())
        render();
}

void CallSheetSetupPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every appearance renders anew.
    m_renderedKey.clear();
    render();
}

void CallSheetSetupPreview::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_renderedKey.clear();
}

void CallSheetSetupPreview::render()
{
    if (!m_state || !m_context)
        return;
    const TenantContext context = m_context();
    // The separator keeps the parts apart: without it, footer "a1" at attempt 2 and footer "a" at
    // attempt 12 would both end in "a12".
    const QString key = uuidText(context.tenantId) + QChar(0x1E) + m_footer + QChar(0x1E) + QString::number(m_attempt);
    if (key == m_renderedKey)
        return;
    // The store announces the render's start before it runs it: a footer
    // that arrives in that announcement is asked for once it has.
    if (m_asking) {
        // One flag is enough for several footers arriving meanwhile, since the repeat reads the
        // latest from m_footer. The key is left alone, so the repeat isn't taken for a duplicate.
        m_askAgain = true;
        return;
    }
    // Set before the call, so a render() reached from inside it with the same key returns early
    // instead of queuing a repeat.
    m_renderedKey = key;
    m_asking = true;
    m_state->refreshSetupCallSheet(context, m_footer, true);
    m_asking = false;
    // The flag is cleared before the repeat runs, so that the repeat can queue another of its own.
    if (std::exchange(m_askAgain, false))
        render();
}

void CallSheetSetupPreview::sync()
{
    if (!m_state)
        return;
    const PublishingSetupPreview &preview = m_state->setupPreview();
    // The bytes are opened once per revision.
    if (preview.pdf && m_checkedRevision != preview.revision) {
        // Later changes with the same revision reuse the stored answer, even when it was that the
        // bytes don't open.
        m_checkedRevision = preview.revision;
        m_checkedOpens = opensAsPdf(*preview.pdf);
    }
    Shown next = Shown::nothing;
    // The order matters: a PDF that opens goes before loading, so the last sheet stays up while
    // the next is built. Bytes that don't open count as a failure once nothing is loading.
    if (preview.pdf && m_checkedOpens)
        next = Shown::pdf;
    else if (preview.loading)
        next = Shown::building;
    else if (preview.failed || preview.pdf)
        next = Shown::failed;
    // The store also signals changes that bring no new bytes; the revision check keeps those from
    // loading the same document again.
    if (next == Shown::pdf && m_pdf->revision() != preview.revision)
        m_pdf->setDocument(*preview.pdf, preview.revision);
    m_shown = next;
    switch (next) {
    case Shown::pdf: m_pages->setCurrentWidget(m_pdf); break;
    case Shown::building: m_pages->setCurrentWidget(m_building); break;
    case Shown::failed: m_pages->setCurrentWidget(m_failed); break;
    case Shown::nothing: m_pages->setCurrentWidget(m_nothing); break;
    }
}

} // namespace orvo
