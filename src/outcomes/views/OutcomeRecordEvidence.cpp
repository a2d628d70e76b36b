// The outcome record's evidence: the list and each item's row and menu.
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
    m_rowActions.clear();
    m_shownEvidenceState = state;
    while (QLayoutItem *item = m_evidenceBody->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    QWidget *body = m_evidenceBody->parentWidget();
    if (busy) {
        auto *holder = new QWidget(body);
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(outcomesBusyBar(holder), 0, Qt::AlignHCenter);
        m_evidenceBody->addWidget(holder);
    } else if (!items.isEmpty()) {
        for (const EvidenceItem &item : items)
            m_evidenceBody->addWidget(evidenceRow(item, body));
    } else {
        m_evidenceBody->addWidget(emptyPanel(
            QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("No evidence items attached to this event yet."),
            QStringLiteral("Add screenshots, links, notes, or documents to build the event outcome record."), body));
    }
    showRowsNow(m_evidenceBody);
}

QWidget *OutcomeRecordView::evidenceRow(const EvidenceItem &item, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("evidenceRow"));
    setThemedPlate(line, {tone(Name::mutedSurface).atOpacity(0.3), std::nullopt, 0});
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(8);
    auto *icon = new QLabel(line);
    setTintedSymbol(icon, item.symbolName(), 13, tone(Name::textSecondary));
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    QVBoxLayout *textBox = nullptr;
    QWidget *texts = column(line, 2, &textBox);
    QHBoxLayout *first = row(4);
    first->addWidget(text(item.typeLabel(), outcomesTracked(monoFont(8, FontWeight::Bold), 0.3), tone(Name::textMuted), texts));
    if (item.title && !item.title->isEmpty()) {
        // Two lines at most, cut with "…", the whole title in the tooltip.
        auto *title = new WrappingLabel(*item.title, interFont(12, FontWeight::Medium), tone(Name::textPrimary), texts);
        title->setMaximumLines(2);
        title->setObjectName(QStringLiteral("evidenceTitle"));
        first->addWidget(title, 1);
    }
    first->addStretch(0);
    textBox->addLayout(first);
    QHBoxLayout *second = row(4);
    if (item.note && !item.note->isEmpty())
        second->addWidget(elided(*item.note, interFont(11), tone(Name::textSecondary), texts), 1);
    if (item.guestName) {
        auto *person = new QLabel(texts);
        setTintedSymbol(person, QStringLiteral("person.fill"), 8, tone(Name::textMuted));
        second->addWidget(person);
        second->addWidget(elided(*item.guestName, outcomesTracked(monoFont(9), 0.2), tone(Name::textMuted), texts));
    }
    second->addStretch(1);
    textBox->addLayout(second);
    layout->addWidget(texts, 1);

    // Every row has the same buttons: each says which evidence it acts on.
    QStringList whoseParts{item.typeLabel()};
    if (item.title && !item.title->isEmpty())
        whoseParts.append(*item.title);
    if (item.note && !item.note->isEmpty())
        whoseParts.append(*item.note);
    if (item.guestName && !item.guestName->isEmpty())
        whoseParts.append(*item.guestName);
    const QString whose = whoseParts.join(QStringLiteral(", "));
    QPointer<OutcomesState> state = m_state;
    if (item.evidenceType == QStringLiteral("link")) {
        // Only web addresses open: a stored text never starts another program.
        if (const std::optional<QUrl> link = outcomeWebLink(item.sourceUrl)) {
            const QUrl url = *link;
            auto *open = new QToolButton(line);
            open->setAutoRaise(true);
            open->setIcon(tintedSymbolIcon(QStringLiteral("arrow.up.right.square"), tone(Name::textSecondary)));
            open->setToolTip(plainToolTip(url.host()));
            open->setAccessibleName(QStringLiteral("Open ") + url.host());
            open->setAccessibleDescription(whose);
            connect(open, &QToolButton::clicked, open, [url] { QDesktopServices::openUrl(url); });
            layout->addWidget(open);
        }
    }
    if (item.storagePath && !item.storagePath->isEmpty()) {
        auto *download = new QToolButton(line);
        download->setObjectName(QStringLiteral("evidenceDownload"));
        download->setToolTip(QStringLiteral("Download file"));
        download->setAccessibleDescription(whose);
        download->setAutoRaise(true);
        download->setIcon(tintedSymbolIcon(QStringLiteral("arrow.down.circle"), tone(Name::textSecondary)));
        const QString path = *item.storagePath;
        connect(download, &QToolButton::clicked, this, [this, state, path] {
            if (!state)
                return;
            QPointer<OutcomeRecordView> self(this);
            const OutcomesService service = state->service();
            m_loads.start([service, path, self](CancelToken token) -> QCoro::Task<void> {
                const QUrl url = co_await service.signedEvidenceFileURL(path, token);
                if (self && outcomeWebLink(url.toString()))
                    QDesktopServices::openUrl(url);
            });
        });
        layout->addWidget(download);
    }
    auto *menuButton = new QToolButton(line);
    menuButton->setObjectName(QStringLiteral("evidenceMenu"));
    menuButton->setToolTip(QStringLiteral("Evidence actions"));
    menuButton->setAccessibleDescription(whose);
    menuButton->setAutoRaise(true);
    menuButton->setIcon(tintedSymbolIcon(QStringLiteral("ellipsis"), tone(Name::textMuted)));
    menuButton->setFixedSize(20, 20);
    auto *menu = new QMenu(menuButton);
    QAction *edit = menu->addAction(QStringLiteral("Edit"));
    connect(edit, &QAction::triggered, this, [this, item] { openSheet(SheetKind::edit, item); });
    QAction *remove = menu->addAction(QStringLiteral("Remove"));
    remove->setObjectName(QStringLiteral("evidenceRemove"));
    edit->setObjectName(QStringLiteral("evidenceEdit"));
    m_rowActions.append(edit);
    m_rowActions.append(remove);
    connect(remove, &QAction::triggered, this, [this, item] { openSheet(SheetKind::remove, item); });
    connect(menuButton, &QToolButton::clicked, menu,
            [menu, menuButton] { menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height()))); });
    layout->addWidget(menuButton);
    const std::optional<QDateTime> created = parseIsoDateTime(item.createdAt);
    QLabel *date = text(created ? QLocale().toString(created->toLocalTime(), QStringLiteral("d MMM")) : QString(),
                        outcomesTracked(monoFont(8), 0.2), tint(OutcomeTint::quaternary), line);
    date->setFixedWidth(60);
    date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(date);
    return line;
}

} // namespace orvo
