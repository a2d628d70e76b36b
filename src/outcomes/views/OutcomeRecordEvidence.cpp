// The outcome record's evidence: its painted list, the busy bar or the
// empty panel in its place, and what the rows' presses open.
#include "outcomes/views/OutcomeRecordView.h"

#include "appstate/AppState.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesAddEvidenceSheet.h"
#include "outcomes/views/OutcomesChrome.h"
#include "outcomes/views/OutcomesClientReportView.h"
#include "outcomes/views/OutcomesCreateCaptureJobSheet.h"
#include "outcomes/views/OutcomesEditEvidenceSheet.h"
#include "outcomes/views/OutcomesEvidenceList.h"
#include "outcomes/views/OutcomeRecordParts.h"
#include "platform/json/IsoDateTime.h"
#include "workspace/WorkspaceWrites.h"

#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

using namespace outcome_record;

void OutcomeRecordView::buildEvidenceList(QWidget *parent)
{
    m_evidenceList = new OutcomesEvidenceList(parent);
    m_evidenceList->hide();
    m_evidenceBody->addWidget(m_evidenceList);
    connect(m_evidenceList, &OutcomesEvidenceList::openRequested, this, [](const EvidenceItem &item) {
        // Only web addresses open: a stored text never starts another program.
        if (item.evidenceType == QLatin1String("link")) {
            if (const std::optional<QUrl> link = outcomeWebLink(item.sourceUrl))
                QDesktopServices::openUrl(*link);
        }
    });
    connect(m_evidenceList, &OutcomesEvidenceList::downloadRequested, this, [this](const EvidenceItem &item) {
        if (item.storagePath && !item.storagePath->isEmpty())
            downloadEvidence(*item.storagePath);
    });
    connect(m_evidenceList, &OutcomesEvidenceList::editRequested, this,
            [this](const EvidenceItem &item) { openSheet(SheetKind::edit, item); });
    connect(m_evidenceList, &OutcomesEvidenceList::removeRequested, this,
            [this](const EvidenceItem &item) { openSheet(SheetKind::remove, item); });
    // The row the keys went to comes into the page's view.
    connect(m_evidenceList, &OutcomesEvidenceList::keyedRow, this, [this](const QRect &rect) {
        if (!widget())
            return;
        const QPoint centre = m_evidenceList->viewport()->mapTo(widget(), rect.center());
        ensureVisible(centre.x(), centre.y(), 0, rect.height() / 2 + 8);
    });
}

void OutcomeRecordView::downloadEvidence(const QString &path)
{
    if (!m_state)
        return;
    QPointer<OutcomeRecordView> self(this);
    const OutcomesService service = m_state->service();
    m_loads.start([service, path, self](CancelToken token) -> QCoro::Task<void> {
        const QUrl url = co_await service.signedEvidenceFileURL(path, token);
        if (self && outcomeWebLink(url.toString()))
            QDesktopServices::openUrl(url);
    });
}

void OutcomeRecordView::syncEvidence()
{
    const OutcomesState &s = *m_state;
    const bool ours = s.evidenceEventId() == m_summary.event.id;
    const QList<EvidenceItem> items = ours ? s.evidenceItems() : QList<EvidenceItem>();
    showOutcome(m_evidenceMessage, s.writeOutcome(OutcomesWrite::evidenceDelete));
    m_evidenceCounts->setVisible(!items.isEmpty());
    if (!items.isEmpty()) {
        QString counts = evidenceCountText(items.size());
        if (const qint64 linked = s.guestLinkedEvidenceCount(); linked >= 1)
            counts += QStringLiteral("   ") + evidenceGuestLinkedText(linked);
        m_evidenceCounts->setText(counts);
    }
    // A reload keeps the rows (or the empty panel) it had on screen; the bar
    // shows only until the first read ends.
    if (ours && s.isLoadingEvidence())
        m_evidenceReading = true;
    else if (ours && m_evidenceReading)
        m_evidenceRead = true;
    const bool busy = s.isLoadingEvidence() && items.isEmpty() && !m_evidenceRead;
    const int state = busy ? 1 : 0;
    if (items == m_shownEvidence && state == m_shownEvidenceState)
        return;
    m_shownEvidence = items;
    m_shownEvidenceState = state;
    m_evidenceList->setItems(busy ? QList<EvidenceItem>() : items);
    m_evidenceList->setVisible(!busy && !items.isEmpty());
    // The busy bar or the empty panel, made again only when the other shows.
    const int placeholder = busy ? 1 : items.isEmpty() ? 2 : 0;
    if (placeholder == m_evidencePlaceholderKind)
        return;
    m_evidencePlaceholderKind = placeholder;
    if (m_evidencePlaceholder) {
        m_evidencePlaceholder->hide();
        m_evidencePlaceholder->deleteLater();
    }
    QWidget *body = m_evidenceBody->parentWidget();
    if (placeholder == 1) {
        auto *holder = new QWidget(body);
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(outcomesBusyBar(holder), 0, Qt::AlignHCenter);
        m_evidencePlaceholder = holder;
    } else if (placeholder == 2) {
        m_evidencePlaceholder = emptyPanel(
            QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("No evidence items attached to this event yet."),
            QStringLiteral("Add screenshots, links, notes, or documents to build the event outcome record."), body);
    }
    if (m_evidencePlaceholder) {
        m_evidenceBody->addWidget(m_evidencePlaceholder);
        // Shown at once: left to the layout's later show, the page is first
        // laid out without it and a scroll near its end is pulled up.
        m_evidencePlaceholder->show();
    }
}

} // namespace orvo
