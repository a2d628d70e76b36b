#include "publishing/callsheets/views/CallSheetDetailView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentFiles.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetTexts.h"
#include "publishing/records/CallSheetRules.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

QLabel *statusLine(const QString &text, const QFont &font, DynamicColor color, QWidget *parent, bool selectable = false)
{
    QLabel *label = themedLabel(text, font, std::move(color), parent);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

std::optional<QString> sendBlockLine(const CallSheetRead &sheet)
{
    const std::optional<CallSheetSendBlock> block = callSheetSendBlockReasonCase(sheet.sendBlockReason.value_or(QString()));
    if (!block)
        return std::nullopt;
    switch (*block) {
    case CallSheetSendBlock::Draft:
        return QStringLiteral("Activate the sheet before sending.");
    case CallSheetSendBlock::Cancelled:
        return QStringLiteral("A cancelled sheet cannot be sent.");
    case CallSheetSendBlock::Past:
        return QStringLiteral("This production day has passed.");
    case CallSheetSendBlock::NoRecipients:
        return QStringLiteral("Add someone with an email before sending.");
    case CallSheetSendBlock::NoEmailableRecipient:
        break;
    }
    return QStringLiteral("Nobody on the sheet has an email.");
}

// A write the operator may not make now stays off, its tooltip saying why.
void refuseWith(QWidget *control, const std::optional<QString> &refusal)
{
    if (!refusal)
        return;
    control->setEnabled(false);
    control->setToolTip(plainToolTip(*refusal));
}

void refuseWith(QAction *action, const std::optional<QString> &refusal)
{
    if (!refusal)
        return;
    action->setEnabled(false);
    action->setToolTip(*refusal);
}

} // namespace

void CallSheetDetailView::showActions()
{
    const CallSheetRead &sheet = *m_sheet;
    const bool draft = sheet.status == QLatin1String("draft");
    const bool cancelled = sheet.isCancelled();
    const bool canWrite = writable();
    const bool pdfBusy = m_state.downloadingPDF || m_state.downloadingCateringPDF;
    const std::optional<QString> refusal = m_state.authorRefusal();

    enum class Main { edit, send, masterPdf };
    const Main main = draft && canWrite && !cancelled                               ? Main::edit
                      : !draft && canWrite && (sheet.isSendable.value_or(false) || cancelled) ? Main::send
                                                                                   : Main::masterPdf;
    QPointer<CallSheetState> store(&m_state);
    auto beginEdit = [store, sheet] {
        if (store)
            QCoro::connect(store->beginEdit(sheet), store.data(), [] {});
    };

    // The old button goes once the press that may have rebuilt it has ended.
    if (m_main) {
        m_main->hide();
        m_main->deleteLater();
        m_main = nullptr;
    }
    switch (main) {
    case Main::edit:
        m_main = new OrvoPrimaryButton(QStringLiteral("[ EDIT DRAFT ]"), m_buttonRow);
        connect(m_main, &QAbstractButton::clicked, this, beginEdit);
        refuseWith(m_main, refusal);
        break;
    case Main::send: {
        const QString text = m_state.sending            ? QStringLiteral("[ SENDING\u2026 ]")
                             : cancelled                ? QStringLiteral("[ EMAIL CANCELLATION ]")
                             : sheet.deliveredCount.value_or(0) == 0 ? QStringLiteral("[ SEND ]")
                                                                     : QStringLiteral("[ SEND AGAIN ]");
        m_main = new OrvoPrimaryButton(text, m_buttonRow);
        m_main->setEnabled(!m_state.sending && !m_state.activating);
        connect(m_main, &QAbstractButton::clicked, this, [store, sheet] {
            if (store)
                store->beginSend(sheet);
        });
        refuseWith(m_main, refusal);
        break;
    }
    case Main::masterPdf:
        m_main = new OrvoSecondaryButton(m_state.downloadingPDF ? QStringLiteral("[ BUILDING\u2026 ]")
                                                                : QStringLiteral("[ MASTER PDF\u2026 ]"),
                                         m_buttonRow);
        m_main->setEnabled(!pdfBusy);
        connect(m_main, &QAbstractButton::clicked, this, &CallSheetDetailView::saveMasterPDF);
        break;
    }
    m_main->setObjectName(QStringLiteral("mainAction"));
    static_cast<QHBoxLayout *>(m_buttonRow->layout())->insertWidget(0, m_main);

    m_menu->clear();
    if (canWrite && draft) {
        QAction *activate = m_menu->addAction(m_state.activating ? QStringLiteral("Activating\u2026")
                                                                 : QStringLiteral("Activate"));
        activate->setEnabled(!m_state.activating && !m_state.sending);
        const QUuid tenant = m_context.tenantId;
        connect(activate, &QAction::triggered, this, [store, tenant] {
            if (store)
                QCoro::connect(store->activate(tenant), store.data(), [] {});
        });
        refuseWith(activate, refusal);
    }
    if (canWrite && !cancelled && main != Main::edit) {
        QAction *edit = m_menu->addAction(QStringLiteral("Edit call sheet\u2026"));
        connect(edit, &QAction::triggered, this, beginEdit);
        refuseWith(edit, refusal);
    }
    if (main != Main::masterPdf) {
        QAction *master = m_menu->addAction(QStringLiteral("Save master PDF\u2026"));
        master->setEnabled(!pdfBusy);
        connect(master, &QAction::triggered, this, &CallSheetDetailView::saveMasterPDF);
    }
    // "&" is the menu's mnemonic mark: doubled, it shows as typed.
    QAction *catering = m_menu->addAction(QStringLiteral("Save production && catering PDF\u2026"));
    catering->setEnabled(!pdfBusy);
    connect(catering, &QAction::triggered, this, &CallSheetDetailView::saveCateringPDF);

    // The line that says what the main action does.
    const std::optional<QString> block = cancelled ? std::nullopt : sendBlockLine(sheet);
    const bool caption = block || cancelled;
    m_explanation->setFont(caption ? withTracking(monoFont(10), 0.08) : interFont(12));
    m_explanation->setText(block       ? *block
                           : cancelled ? QStringLiteral("Send emails the cancellation notice to everyone with an email.")
                           : draft     ? QStringLiteral("Activate makes the sheet live and delivers it into Orvo ID for "
                                                        "linked members. Send emails the personal live link only.")
                                       : QStringLiteral("Send emails the personal live link. Members who already have "
                                                        "the sheet in Orvo ID are notified there."));

    while (QLayoutItem *item = m_statusColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const DynamicColor amber = palette::entry(palette::Name::warning);
    const QString behind = callSheetBehindText(sheet.behindCount.value_or(0));
    if (!behind.isEmpty())
        m_statusColumn->addWidget(statusLine(behind, withTracking(monoFont(10), 0.08), amber, m_statusBlock));
    if (m_state.sentNotice)
        m_statusColumn->addWidget(
            statusLine(*m_state.sentNotice, interFont(11), palette::entry(palette::Name::accent), m_statusBlock));
    if (m_state.activateError)
        m_statusColumn->addWidget(statusLine(*m_state.activateError, interFont(11), amber, m_statusBlock, true));
    if (m_state.sendError)
        m_statusColumn->addWidget(statusLine(*m_state.sendError, interFont(11), amber, m_statusBlock, true));
    if (m_state.pdfError)
        m_statusColumn->addWidget(statusLine(*m_state.pdfError, interFont(11), amber, m_statusBlock));
    m_statusBlock->setVisible(m_statusColumn->count() > 0);
}

QAction *CallSheetDetailView::menuAction(const QString &text) const
{
    for (QAction *action : m_menu->actions()) {
        if (QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) == text)
            return action;
    }
    return nullptr;
}

QStringList CallSheetDetailView::menuTexts() const
{
    QStringList texts;
    for (QAction *action : m_menu->actions())
        texts.append(QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&")));
    return texts;
}

void CallSheetDetailView::saveMasterPDF()
{
    savePDF(false);
}

void CallSheetDetailView::saveCateringPDF()
{
    savePDF(true);
}

void CallSheetDetailView::savePDF(bool catering)
{
    if (!m_sheet)
        return;
    setLocalNotice({});
    QPointer<CallSheetDetailView> self(this);
    const CallSheetRead sheet = *m_sheet;
    auto fetch = catering ? m_state.downloadCateringPDF(sheet.id) : m_state.downloadPDF(sheet.id);
    QCoro::connect(std::move(fetch), this, [self, sheet, catering](const std::optional<QByteArray> &data) {
        // No bytes: the store says why (or the session went), nothing is asked.
        if (!self || !data)
            return;
        const QString name = sheet.productionTitle.value_or(QString()) +
                             (catering ? QStringLiteral(" \u2014 Production and catering copy.pdf")
                                       : QStringLiteral(" \u2014 Call Sheet.pdf"));
        const QString suggested = suggestedDocumentFileName(name);
        const QString path = self->chooseSavePath ? self->chooseSavePath(suggested)
                                                  : QFileDialog::getSaveFileName(self, QStringLiteral("Save PDF"),
                                                                                 suggested, QStringLiteral("PDF (*.pdf)"));
        if (!self || path.isEmpty())
            return;
        self->setLocalNotice(writePdfFile(path, *data).value_or(QString()));
    });
}

} // namespace orvo
