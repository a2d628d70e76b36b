/*
 * Fills the actions part of the detail header: one main button, a menu with the other actions, a
 * line on what sending does, and status lines from the store. showActions works all of this out
 * from the held sheet, the write access and the store's progress flags on each run, and keeps
 * widgets in place where their kind or texts are the same. It reads the sheet unchecked, so it may
 * run only once a sheet is set, which refresh sees to. Both save methods meet in savePDF, which
 * downloads, asks for a path, writes the file and reports in the local notice.
 */
#include "publishing/callsheets/views/CallSheetDetailView.h"

#include "design/kit/ActionText.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentFiles.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetTexts.h"
#include "publishing/records/CallSheetRules.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

// Wraps, so a long store error grows downwards instead of widening the header. Text can be
// selected where the caller asks for it, as showActions does for the activate and send errors.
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
    // A reason that matches no known case gives no line, and showActions then falls back to its
    // general text for a draft or a live sheet.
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
    // A writable draft gets Edit. A sheet past draft gets Send when it is sendable, or when it is
    // cancelled, since Send then mails the cancellation. The rest get the PDF: a missing
    // isSendable counts as not sendable, so an active sheet without it offers the master PDF, as
    // does a sheet the user cannot write.
    const Main main = draft && canWrite && !cancelled                               ? Main::edit
                      : !draft && canWrite && (sheet.isSendable.value_or(false) || cancelled) ? Main::send
                                                                                   : Main::masterPdf;
    // The actions read the shown sheet when used, so a refresh that changes
    // nothing leaves the button and the menu (open or not) as they are.
    QPointer<CallSheetState> store(&m_state);
    // Used by both the Edit button and the menu's edit entry. The store is held weakly and m_sheet
    // is tested on use, because the click comes later, when either may be gone.
    auto beginEdit = [this, store] {
        if (store && m_sheet)
            QCoro::connect(store->beginEdit(*m_sheet), store.data(), [] {});
    };

    QString mainText;
    bool mainEnabled = true;
    switch (main) {
    case Main::edit:
        mainText = QStringLiteral("[ EDIT DRAFT ]");
        break;
    case Main::send:
        // Progress wins, then cancellation, then the delivery count: with deliveredCount missing
        // or 0 the button says SEND, with 3 it says SEND AGAIN.
        mainText = m_state.sending            ? QStringLiteral("[ SENDING\u2026 ]")
                   : cancelled                ? QStringLiteral("[ EMAIL CANCELLATION ]")
                   : sheet.deliveredCount.value_or(0) == 0 ? QStringLiteral("[ SEND ]")
                                                           : QStringLiteral("[ SEND AGAIN ]");
        // A send waits for an activation under way, just as the Activate entry below waits for a
        // send.
        mainEnabled = !m_state.sending && !m_state.activating;
        break;
    case Main::masterPdf:
        mainText = m_state.downloadingPDF ? QStringLiteral("[ BUILDING\u2026 ]") : QStringLiteral("[ MASTER PDF\u2026 ]");
        // A catering download disables this button too, though the text turns to BUILDING for the
        // master copy's own download alone.
        mainEnabled = !pdfBusy;
        break;
    }
    // The author refusal holds back editing and sending; a PDF can still be saved.
    const std::optional<QString> mainRefusal = main == Main::masterPdf ? std::nullopt : refusal;
    // A change of kind needs a new button, as the kinds differ in class or click handler;
    // otherwise the one in place just takes the new text and state below. The kind is stored as an
    // int because Main is local to this function.
    if (!m_main || m_mainKind != int(main)) {
        // The old button goes once the press that may have rebuilt it has ended.
        if (m_main) {
            // Hidden at once: deletion waits for the event loop, and until then both buttons would
            // stand side by side.
            m_main->hide();
            m_main->deleteLater();
        }
        m_mainKind = int(main);
        switch (main) {
        case Main::edit:
            m_main = new OrvoPrimaryButton(mainText, m_buttonRow);
            connect(m_main, &QAbstractButton::clicked, this, beginEdit);
            break;
        case Main::send:
            m_main = new OrvoPrimaryButton(mainText, m_buttonRow);
            connect(m_main, &QAbstractButton::clicked, this, [this, store] {
                if (store && m_sheet)
                    store->beginSend(*m_sheet);
            });
            break;
        case Main::masterPdf:
            m_main = new OrvoSecondaryButton(mainText, m_buttonRow);
            connect(m_main, &QAbstractButton::clicked, this, &CallSheetDetailView::saveMasterPDF);
            break;
        }
        m_main->setObjectName(QStringLiteral("mainAction"));
        // Index 0 puts it before the Actions button. The cast relies on buildHeader having given
        // this row a QHBoxLayout.
        static_cast<QHBoxLayout *>(m_buttonRow->layout())->insertWidget(0, m_main);
    }
    m_main->setText(mainText);
    // Set on every run, since progress and refusal can change while the kind stays the same.
    m_main->setEnabled(mainEnabled && !mainRefusal);
    m_main->setToolTip(mainRefusal ? plainToolTip(*mainRefusal) : QString());

    // One menu line as it should stand now. A refusal disables it whatever enabled says.
    struct Entry
    {
        QString text;
        bool enabled;
        std::function<void()> run;
        std::optional<QString> refusal;
    };
    QList<Entry> entries;
    if (canWrite && draft) {
        // Copied by value, as the closure stays in the menu after this call has returned.
        const QUuid tenant = m_context.tenantId;
        entries.append({m_state.activating ? QStringLiteral("Activating\u2026") : QStringLiteral("Activate"),
                        !m_state.activating && !m_state.sending,
                        [store, tenant] {
                            if (store)
                                QCoro::connect(store->activate(tenant), store.data(), [] {});
                        },
                        refusal});
    }
    // A writable draft that is not cancelled already has Edit as its main button, so this entry
    // appears for sheets past draft.
    if (canWrite && !cancelled && main != Main::edit)
        entries.append({QStringLiteral("Edit call sheet\u2026"), true, beginEdit, refusal});
    // The master PDF is offered in one place at a time: here or as the main button.
    if (main != Main::masterPdf)
        entries.append({QStringLiteral("Save master PDF\u2026"), !pdfBusy, [this] { saveMasterPDF(); }, std::nullopt});
    // "&" is the menu's mnemonic mark: doubled, it shows as typed.
    entries.append({QStringLiteral("Save production && catering PDF\u2026"), !pdfBusy, [this] { saveCateringPDF(); },
                    std::nullopt});
    QList<QAction *> actions = m_menu->actions();
    // Compares texts in order and nothing else. Going from Activate to Activating… therefore
    // rebuilds the menu, while a change of enabled state is applied to the existing actions below.
    // Kept actions run closures from an earlier call, which works because those read m_sheet and
    // the store when triggered.
    bool same = actions.size() == entries.size();
    for (qsizetype i = 0; same && i < entries.size(); ++i)
        same = actions.at(i)->text() == entries.at(i).text;
    if (!same) {
        m_menu->clear();
        // QMenu::clear deletes the actions the menu owns, so the pointers collected above must be
        // dropped before the list is filled again.
        actions.clear();
        for (const Entry &entry : entries) {
            QAction *action = m_menu->addAction(entry.text);
            connect(action, &QAction::triggered, this, entry.run);
            actions.append(action);
        }
    }
    // From here actions and entries match one to one, whether the menu was kept or rebuilt.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        actions.at(i)->setEnabled(entries.at(i).enabled && !entries.at(i).refusal);
        actions.at(i)->setToolTip(entries.at(i).refusal.value_or(QString()));
    }

    // The line that says what the main action does.
    const std::optional<QString> block = cancelled ? std::nullopt : sendBlockLine(sheet);
    // A cancelled sheet passes over its block reason and tells of the cancellation email instead.
    // Both cases use the caption font, the general texts the body font.
    const bool caption = block || cancelled;
    m_explanation->setFont(caption ? withTracking(monoFont(10), 0.08) : interFont(12));
    m_explanation->setText(block       ? *block
                           : cancelled ? QStringLiteral("Send emails the cancellation notice to everyone with an email.")
                           : draft     ? QStringLiteral("Activate makes the sheet live and delivers it into Orvo ID for "
                                                        "linked members. Send emails the personal live link only.")
                                       : QStringLiteral("Send emails the personal live link. Members who already have "
                                                        "the sheet in Orvo ID are notified there."));

    struct Status
    {
        QString text;
        bool caption;
        DynamicColor color;
        bool selectable;
    };
    const DynamicColor amber = palette::entry(palette::Name::warning);
    QList<Status> lines;
    const QString behind = callSheetBehindText(sheet.behindCount.value_or(0));
    if (!behind.isEmpty())
        lines.append({behind, true, amber, false});
    if (m_state.sentNotice)
        lines.append({*m_state.sentNotice, false, palette::entry(palette::Name::accent), false});
    if (m_state.activateError)
        lines.append({*m_state.activateError, false, amber, true});
    if (m_state.sendError)
        lines.append({*m_state.sendError, false, amber, true});
    if (m_state.pdfError)
        lines.append({*m_state.pdfError, false, amber, false});
    // Covers the style, colour and text of each line in order. While the key stays the same the
    // labels are kept, so text selected in an error survives a change signal from the store.
    QStringList key;
    for (const Status &line : lines)
        key.append(QString::number(line.caption) + line.color.dark.name() + line.text);
    if (key != m_statusKey) {
        m_statusKey = key;
        // Deleting a layout item leaves its widget alive, so the label is deleted on its own
        // first.
        while (QLayoutItem *item = m_statusColumn->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const Status &line : lines)
            m_statusColumn->addWidget(statusLine(line.text, line.caption ? withTracking(monoFont(10), 0.08) : interFont(11),
                                                 line.color, m_statusBlock, line.selectable));
    }
    // An empty block is hidden, so it takes no spacing in the actions column.
    m_statusBlock->setVisible(m_statusColumn->count() > 0);
}

QAction *CallSheetDetailView::menuAction(const QString &text) const
{
    for (QAction *action : m_menu->actions()) {
        // The menu holds ampersands doubled; they are folded here so the caller can ask for the
        // text as shown, such as "Save production & catering PDF…". Without a match the result is
        // null.
        if (QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) == text)
            return action;
    }
    return nullptr;
}

// Folds the ampersands as menuAction does, so a text from this list finds its action there.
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
    // An empty text hides the notice an earlier save left.
    setLocalNotice({});
    QPointer<CallSheetDetailView> self(this);
    // Copied, because another sheet may be selected while the download runs; the file is still
    // named after the sheet that was asked for.
    const CallSheetRead sheet = *m_sheet;
    auto fetch = catering ? m_state.downloadCateringPDF(sheet.id) : m_state.downloadPDF(sheet.id);
    QCoro::connect(std::move(fetch), this, [self, sheet, catering](const std::optional<QByteArray> &data) {
        // No bytes: the store says why (or the session went), nothing is asked.
        if (!self || !data)
            return;
        // A title "Night Shoot" gives "Night Shoot — Call Sheet.pdf". A missing title leaves the
        // part from the dash on, which then goes through suggestedDocumentFileName.
        const QString name = sheet.productionTitle.value_or(QString()) +
                             (catering ? QStringLiteral(" \u2014 Production and catering copy.pdf")
                                       : QStringLiteral(" \u2014 Call Sheet.pdf"));
        const QString suggested = suggestedDocumentFileName(name);
        // When chooseSavePath is set it takes the place of the file dialog. The dialog runs its
        // own event loop, during which this view can be destroyed.
        const QString path = self->chooseSavePath ? self->chooseSavePath(suggested)
                                                  : QFileDialog::getSaveFileName(self, QStringLiteral("Save PDF"),
                                                                                 suggested, QStringLiteral("PDF (*.pdf)"));
        // Tested again after the dialog and before self is used. An empty path means the operator
        // chose none, and nothing is written or reported.
        if (!self || path.isEmpty())
            return;
        // Saved, it says where: the operator chose the folder a moment ago,
        // and nothing else shows the file went there.
        if (const std::optional<QString> failure = writePdfFile(path, *data))
            self->setLocalNotice(*failure);
        else
            self->setLocalNotice(savedToFileText(path), false);
    });
}

} // namespace orvo
