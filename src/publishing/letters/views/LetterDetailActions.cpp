/*
 * Fills in the parts of the letter page that act on a letter: the primary button, the menu, the
 * status lines and the row at the foot. The show methods work out what should stand there from the
 * letter and the store's flags, and rebuild a piece when it differs from what stands there
 * already. Clicks go to the store or the open and save methods, and their outcome comes back as
 * store values on a later refresh or as the local notice. The show methods need a letter; the open
 * and save methods return early without one.
 */
#include "publishing/letters/views/LetterDetailView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentFiles.h"
#include "design/document/DocumentKit.h"
#include "design/kit/ActionText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "publishing/letters/PublishingState.h"
#include "workspace/WorkspaceWrites.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {


// Makes one wrapping label for the status column. The caller asks for selectable text on the two
// error lines, so their wording can be copied out. The parent owns the label, and the caller still
// has to lay it out and show it.
QLabel *statusLine(const QString &text, const QFont &font, DynamicColor color, QWidget *parent, bool selectable = false)
{
    QLabel *label = themedLabel(text, font, std::move(color), parent);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Runs when refresh finds its actions key changed, and reads m_letter without a check, so a letter
// must be set. letterKey is the letter's compact JSON: any change in the letter's data changes it,
// which is what makes the primary button below be built again.
void LetterDetailView::showActions(const QString &letterKey)
{
    const VerifyCredential &letter = *m_letter;
    const bool ro = readOnly();
    const bool hasPdf = letter.pdfPath.has_value();
    const bool delivered = letter.deliveredAt.has_value();
    const bool canActivate = letter.canActivate();
    const CredentialPublicState state = letter.publicState();
    const bool archived = letter.archivedAt.has_value();
    // Sending leads only for a first delivery that activation does not take over. Once deliveredAt
    // is set, sending moves to the menu as "Send again".
    const bool sendPrimary = !ro && letter.isSendable && !canActivate && !delivered;
    const bool buildPrimary = !hasPdf && !ro && !canActivate && !sendPrimary;
    const PublishingDelivery &delivery = m_state.delivery();
    const bool rendering = m_state.composer().rendering;
    const bool busySending = delivery.sending || delivery.activating;

    enum class Primary { none, activate, send, open, build };
    // The first match wins: activate, send, open, build. A writable, sendable letter with a PDF
    // that was never delivered gets send, and opening goes to the menu; once it is delivered
    // sendPrimary is false and open takes the place. In a read-only workspace the three writes
    // drop out, so a letter with a PDF gets open and one without gets no primary button.
    const Primary kind = canActivate && !ro ? Primary::activate
                         : sendPrimary      ? Primary::send
                         : hasPdf           ? Primary::open
                         : buildPrimary     ? Primary::build
                                            : Primary::none;
    QString primaryText;
    bool primaryOn = true;
    // Caption and enabled state are worked out apart from the button itself, so that a button
    // already standing can take them. Sending and activating block each other through busySending,
    // while the caption names just the one that is running.
    switch (kind) {
    case Primary::activate:
        primaryText = delivery.activating ? QStringLiteral("[ ACTIVATING\u2026 ]") : QStringLiteral("[ ACTIVATE ]");
        primaryOn = !busySending;
        break;
    case Primary::send:
        primaryText = delivery.sending ? QStringLiteral("[ SENDING\u2026 ]") : QStringLiteral("[ SEND TO BEARER ]");
        primaryOn = !busySending;
        break;
    case Primary::open: primaryText = QStringLiteral("[ OPEN PDF ]"); break;
    case Primary::build:
        primaryText = rendering ? QStringLiteral("[ BUILDING\u2026 ]") : QStringLiteral("[ BUILD PDF ]");
        primaryOn = !rendering;
        break;
    case Primary::none: break;
    }
    const bool openIsPrimary = kind == Primary::open;
    // The same button for the same letter only takes its new caption and
    // state: a new one would lay the header out again at every flag.
    const QString primaryFor = letterKey + QChar(0x1e) + QString::number(int(kind));
    // The key joins the letter's JSON and the kind of button. A flag such as delivery.sending is
    // not part of it, so pressing send changes the caption in place, while a letter that comes
    // back with a delivery date gets a new button.
    if (m_primary && primaryFor == m_primaryFor) {
        m_primary->setText(primaryText);
        m_primary->setEnabled(primaryOn);
    } else {
        // The old button goes first, and the pointer is cleared because the none case below leaves
        // it unset. Deleting a null pointer, as on the first pass, does nothing.
        delete m_primary;
        m_primary = nullptr;
        m_primaryFor = primaryFor;
        // The click handlers outlive this call, so they hold a guarded pointer to the store, and
        // copies of the context and, where needed, the letter.
        const QPointer<PublishingState> store(&m_state);
        const TenantContext context = m_context;
        switch (kind) {
        case Primary::activate:
            m_primary = new OrvoPrimaryButton(primaryText, m_actionRow);
            m_primary->setToolTip(QStringLiteral("Delivers this letter into their Orvo ID."));
            // The handler may keep its own copy of the letter because a changed letter changes
            // primaryFor, and the button is then replaced together with its handler. The task's
            // end needs no work here: progress and refusals are read from the store's delivery
            // values.
            connect(m_primary, &QAbstractButton::clicked, this, [store, letter, context] {
                if (store)
                    QCoro::connect(store->activate(letter, context), store.data(), [] {});
            });
            break;
        case Primary::send:
            m_primary = new OrvoPrimaryButton(primaryText, m_actionRow);
            connect(m_primary, &QAbstractButton::clicked, this, [store, letter, context] {
                if (store)
                    QCoro::connect(store->send(letter, context), store.data(), [] {});
            });
            break;
        case Primary::open:
            // Opening changes nothing on the letter, so it wears the secondary style, and it stays
            // enabled in a read-only workspace too.
            m_primary = new OrvoSecondaryButton(primaryText, m_actionRow);
            connect(m_primary, &QAbstractButton::clicked, this, &LetterDetailView::openDocument);
            break;
        case Primary::build:
            m_primary = new OrvoPrimaryButton(primaryText, m_actionRow);
            connect(m_primary, &QAbstractButton::clicked, this, [store, letter, context] {
                if (store)
                    QCoro::connect(store->renderDocument(letter.id, context), store.data(), [] {});
            });
            break;
        case Primary::none: break;
        }
        if (m_primary) {
            m_primary->setEnabled(primaryOn);
            // Index 0 puts the button ahead of the Actions button and the stretch that buildHeader
            // laid in this row. The cast holds as long as buildHeader gives m_actionRow a
            // QHBoxLayout.
            static_cast<QHBoxLayout *>(m_actionRow->layout())->insertWidget(0, m_primary);
            m_primary->show();
        }
    }
    QPointer<PublishingState> store(&m_state);
    const TenantContext context = m_context;

    // The menu's items, each acting on the letter shown when it is chosen. The
    // same items keep their actions, so a refresh never closes the open menu
    // nor moves the operator off the item they are on.
    struct Item
    {
        QString text;
        bool enabled = true;
        std::function<void()> run;
        bool separatorAfter = false;
    };
    QList<Item> items;
    // Returns a copy of whatever letter is set when it is called. A menu action can outlive
    // several letters, as long as the captions stay the same, so a letter captured when the menu
    // was built could be the wrong one.
    const auto shownLetter = [this]() -> std::optional<VerifyCredential> { return m_letter; };
    // Sending stands in the menu when it is allowed but not the primary action: after a delivery,
    // or beside activation. The last field puts a separator under it.
    if (!ro && letter.isSendable && !sendPrimary)
        items.append({delivered ? QStringLiteral("Send again") : QStringLiteral("Send to bearer"), !busySending,
                      [store, context, shownLetter] {
                          if (store && shownLetter())
                              QCoro::connect(store->send(*shownLetter(), context), store.data(), [] {});
                      },
                      true});
    // Opening and saving only read the stored PDF, so neither asks about read-only. Opening is
    // left out while the primary button already does it, whereas saving has no other button.
    if (hasPdf && !openIsPrimary)
        items.append({QStringLiteral("Open PDF"), true, [this] { openDocument(); }});
    if (hasPdf)
        items.append({QStringLiteral("Save PDF\u2026"), true, [this] { saveDocument(); }});
    // The caption follows hasPdf, and the item is left out when the primary button is the one that
    // builds. With activate or send in front and no PDF yet, "Build PDF" is therefore found here.
    if (!ro && !buildPrimary)
        items.append({hasPdf ? QStringLiteral("Regenerate PDF") : QStringLiteral("Build PDF"), !rendering,
                      [store, context, shownLetter] {
                          if (store && shownLetter())
                              QCoro::connect(store->renderDocument(shownLetter()->id, context), store.data(), [] {});
                      }});
    // Not while the letter is being delivered: the composer would cover the
    // page, and the delivery's refusal with it.
    if (!ro && state != CredentialPublicState::revoked && !archived)
        items.append({QStringLiteral("Amend letter\u2026"), m_state.letters().canIssue && !busySending, [store, shownLetter] {
                          if (store && shownLetter())
                              store->beginAmend(*shownLetter());
                      }});
    // The wanted menu is written as a list of captions, with "|-" marking a separator after one. A
    // delivered, sendable letter with a PDF in a writable workspace, with open as its primary,
    // gives "Send again|-", "Save PDF…", "Regenerate PDF", "Amend letter…".
    QStringList layout;
    for (const Item &item : items)
        layout.append(item.text + (item.separatorAfter ? QStringLiteral("|-") : QString()));
    QStringList shown;
    // The same form is read back from the menu as it stands. shown.last() has an entry to work on
    // because a separator is added only after an item, so none comes first.
    for (QAction *action : m_menu->actions()) {
        if (action->isSeparator())
            shown.last() += QStringLiteral("|-");
        else
            shown.append(action->text());
    }
    if (layout != shown) {
        // Clearing deletes the actions the menu owns, and their connections go with them, so no
        // handler of the old items can run twice.
        m_menu->clear();
        for (const Item &item : items) {
            QAction *action = m_menu->addAction(item.text);
            connect(action, &QAction::triggered, this, [run = item.run] { run(); });
            if (item.separatorAfter)
                m_menu->addSeparator();
        }
    }
    // Whether the menu was kept or built again, its actions now match items one for one once
    // separators are skipped, which keeps the index in range. Enabled states are set on each pass
    // because the comparison above looks at captions alone.
    qsizetype next = 0;
    for (QAction *action : m_menu->actions()) {
        if (action->isSeparator())
            continue;
        action->setEnabled(items.at(next).enabled);
        ++next;
    }
    // Refused by the workspace with no PDF to open or save, the menu offers
    // nothing: off, it says why on itself.
    setWriteControlState(*m_actionsButton, true,
                         ro && !hasPdf ? std::optional<QString>(refusalText()) : std::nullopt);

    // The status lines, laid out again only when what they say changed.
    struct StatusLine
    {
        StatusLine(QString text, QFont font, DynamicColor color, bool selectable = false)
            : text(std::move(text)), font(std::move(font)), color(std::move(color)), selectable(selectable)
        {
        }
        QString text;
        QFont font;
        DynamicColor color;
        bool selectable;
    };
    // The order of the appends is the order on the page: why it cannot be sent, where it last
    // went, Orvo ID, the sender, then the notice and errors of the latest delivery.
    QList<StatusLine> lines;
    const DynamicColor secondary = palette::entry(palette::Name::textSecondary);
    const DynamicColor tertiary = palette::entry(palette::Name::textMuted);
    const DynamicColor amber = palette::entry(palette::Name::warning);
    const QFont caption = withTracking(monoFont(10), 0.08);
    const QString reason = letter.sendBlockReason.value_or(QString());
    // A revoked letter that was never sent gets no line about sending. One that had been delivered
    // still does.
    const bool quietRefusal = state == CredentialPublicState::revoked && !delivered;
    if (!quietRefusal) {
        // A letter past its last valid day is expired, whatever word the
        // service's refusal uses for it: the line says what the letter is.
        if (reason == QLatin1String("withdrawn") && state == CredentialPublicState::expired)
            lines.append(StatusLine(QStringLiteral("An expired letter cannot be sent."), caption, secondary));
        else if (reason == QLatin1String("withdrawn"))
            lines.append(StatusLine(QStringLiteral("A withdrawn letter cannot be sent."), caption, secondary));
        else if (reason == QLatin1String("no_document"))
            lines.append(StatusLine(QStringLiteral("Build the PDF before sending."), caption, secondary));
        else if (reason == QLatin1String("no_bearer_email"))
            lines.append(StatusLine(QStringLiteral("No email on file."), caption, secondary));
    }
    // An address made of spaces counts as none, so the line never ends after "Last sent to".
    const QString email = letter.bearerEmail.value_or(QString()).trimmed();
    if (delivered && !email.isEmpty())
        lines.append(StatusLine(QStringLiteral("Last sent to ") + email, caption, tertiary));
    if (letter.heldInOrvoId)
        lines.append(StatusLine(QStringLiteral("This letter is in their Orvo ID."), interFont(12), secondary));
    else if (canActivate)
        lines.append(StatusLine(QStringLiteral("Activate delivers this letter into their Orvo ID. Send still "
                                                            "emails the PDF."), interFont(12), secondary));
    // The sender matters before the first delivery, so the line goes away once there is one. A
    // sender address that differs from the default gives "Sending as" with that address; otherwise
    // the default is named, along with the hint about Letterhead.
    if (!delivered && letter.isSendable) {
        const QString defaultSender = m_state.service().connection().settings.defaultSender;
        const QString sender = m_state.stationery().stationery.senderAddress(defaultSender);
        // A build without the setting does not know the address: said so
        // rather than leaving a gap in the sentence.
        const QString named = defaultSender.isEmpty()
                                  ? QStringLiteral("the default sending address (not set in this build)")
                                  : defaultSender;
        const QString line = sender != defaultSender
                                 ? QStringLiteral("Sending as ") + sender + QStringLiteral(".")
                                 : QStringLiteral("Sending from ") + named
                                       + QStringLiteral(", displayed as your publication. To send from your own "
                                                        "domain, set an address under Letterhead.");
        lines.append(StatusLine(line, interFont(11), tertiary));
    }
    if (delivery.sentNotice)
        lines.append(StatusLine(*delivery.sentNotice, interFont(11), palette::entry(palette::Name::accent)));
    if (delivery.activateError)
        lines.append(StatusLine(*delivery.activateError, interFont(11), amber, true));
    if (delivery.sendError)
        lines.append(StatusLine(*delivery.sendError, interFont(11), amber, true));
    // Only the wording is compared, not the fonts or colours. A refresh that leaves every sentence
    // as it was keeps the labels, and with them any text the operator has selected.
    QStringList said;
    for (const StatusLine &line : lines)
        said.append(line.text);
    if (said != m_statusSaid) {
        m_statusSaid = said;
        // takeAt hands over the layout item, and deleting that item does not delete its widget, so
        // both are deleted. Hence the widget goes first, while the item can still name it.
        while (QLayoutItem *item = m_statusColumn->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // Shown at once: a layout pass before the layout's own (queued) show
        // would make the header short, and the column under it taller.
        for (const StatusLine &line : lines) {
            QLabel *shown = statusLine(line.text, line.font, line.color, m_statusBlock, line.selectable);
            m_statusColumn->addWidget(shown);
            shown->show();
        }
    }
    // An empty block is hidden so the header keeps no gap for it. This is done on each pass,
    // whether or not the labels were replaced.
    m_statusBlock->setVisible(m_statusColumn->count() > 0);
}

// Builds the row of filing actions, or just updates it when the captions already fit the letter.
// An active letter can only be withdrawn; any other can be archived or restored, and deleted. It
// shares the actions key with showActions and likewise needs a letter to be set.
void LetterDetailView::showFootRow()
{
    const VerifyCredential &shown = *m_letter;
    const bool live = shown.publicState() == CredentialPublicState::active;
    const QStringList titles = live ? QStringList{QStringLiteral("WITHDRAW LETTER")}
                                    : QStringList{shown.archivedAt ? QStringLiteral("RESTORE LETTER")
                                                                   : QStringLiteral("ARCHIVE LETTER"),
                                                  QStringLiteral("DELETE LETTER")};
    QStringList shownTitles;
    for (const LORQuietAction *action : std::as_const(m_footActions))
        shownTitles.append(action->text());
    // The same actions only turn on or off (a new row would lay the column out again).
    if (titles == shownTitles) {
        const bool ro = readOnly();
        const QString refusal = refusalText();
        for (LORQuietAction *action : std::as_const(m_footActions)) {
            // Withdrawing waits on the revoking flag, and the other two on the filing flag. The
            // tooltip is set with it, and becomes empty again when writes are allowed.
            action->setEnabled(!ro && !(live ? m_state.filing().revoking : m_state.filing().filing));
            action->setToolTip(refusal);
        }
        return;
    }
    // A widget keeps the layout it has, so the old one must go before a new one can be installed.
    // Deleting it leaves the widgets in place, and they are removed next.
    delete m_footRow->layout();
    // Each action takes the layer of its focus ring (a child of the row
    // too) with it; what is left after them is the rule.
    qDeleteAll(m_footActions);
    // qDeleteAll frees the actions but leaves their pointers in the list, which must not be read
    // again.
    m_footActions.clear();
    qDeleteAll(m_footRow->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    auto *column = new QVBoxLayout(m_footRow);
    column->setContentsMargins(0, 28, 0, 0);
    column->setSpacing(16);
    auto *rule = new QWidget(m_footRow);
    rule->setFixedHeight(1);
    setThemedBackground(rule, palette::entry(palette::Name::border).atOpacity(0.5));
    column->addWidget(rule);
    auto *row = new QHBoxLayout;
    row->setSpacing(28);
    row->addStretch(1);
    const VerifyCredential &letter = *m_letter;
    const bool ro = readOnly();
    // A refused action says why in its own tooltip.
    const QString refusal = refusalText();
    QPointer<PublishingState> store(&m_state);
    const TenantContext context = m_context;
    if (letter.publicState() == CredentialPublicState::active) {
        auto *withdraw = new LORQuietAction(QStringLiteral("WITHDRAW LETTER"), true, m_footRow);
        withdraw->setEnabled(!ro && !m_state.filing().revoking);
        connect(withdraw, &QAbstractButton::clicked, this, [store] {
            if (!store)
                return;
            // The reason is emptied before the question is put, so text typed for an earlier
            // withdrawal does not come back.
            store->setRevokeReason({});
            store->askToRevoke();
        });
        m_footActions.append(withdraw);
    } else {
        const bool archived = letter.archivedAt.has_value();
        auto *file = new LORQuietAction(archived ? QStringLiteral("RESTORE LETTER") : QStringLiteral("ARCHIVE LETTER"),
                                        false, m_footRow);
        connect(file, &QAbstractButton::clicked, this, [store, archived, context] {
            if (!store)
                return;
            // Restoring goes ahead at once, while archiving asks first. The captured flag stays
            // true to the letter because a change of archivedAt changes the caption, and the row
            // is then built again.
            if (archived)
                QCoro::connect(store->setSelectedArchived(false, context), store.data(), [] {});
            else
                store->askToArchive();
        });
        auto *remove = new LORQuietAction(QStringLiteral("DELETE LETTER"), true, m_footRow);
        connect(remove, &QAbstractButton::clicked, this, [store] {
            if (store)
                store->askToDelete();
        });
        for (LORQuietAction *action : {file, remove}) {
            action->setEnabled(!ro && !m_state.filing().filing);
            m_footActions.append(action);
        }
    }
    for (LORQuietAction *action : std::as_const(m_footActions)) {
        action->setToolTip(refusal);
        row->addWidget(action);
    }
    row->addStretch(1);
    column->addLayout(row);
    // Shown at once, as the detail's notices are: a layout pass before the
    // layout's own (queued) show would lay the column out short.
    rule->show();
    for (LORQuietAction *action : std::as_const(m_footActions))
        action->show();
}

// Looks an action up by its exact caption, and gives null when the current row does not offer it.
// The pointer lasts until the row is next rebuilt.
LORQuietAction *LetterDetailView::footAction(const QString &title) const
{
    for (LORQuietAction *action : m_footActions) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// The caption must match to the character, including the single ellipsis sign in "Save PDF…". Null
// means the menu does not offer the item now; one that is merely off is still returned.
QAction *LetterDetailView::menuAction(const QString &text) const
{
    for (QAction *action : m_menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Children come back in the order they were made, which is also the order they were laid out in.
QStringList LetterDetailView::statusLines() const
{
    QStringList lines;
    for (const QLabel *label : m_statusBlock->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        lines.append(label->text());
    return lines;
}

void LetterDetailView::openAddress(const std::optional<QUrl> &address)
{
    // Only a web page with a host is handed to the browser.
    if (!address || !address->isValid() || address->host().isEmpty()
        || (address->scheme() != QLatin1String("https") && address->scheme() != QLatin1String("http"))) {
        setLocalNotice(QString::fromUtf8(kDocumentNotOpenedText));
        return;
    }
    if (!QDesktopServices::openUrl(*address))
        setLocalNotice(QString::fromUtf8(kDocumentNotOpenedText));
}

void LetterDetailView::openDocument()
{
    if (!m_letter)
        return;
    // The address arrives later, and the view may be gone by then, so the callback goes through a
    // guarded pointer.
    QPointer<LetterDetailView> self(this);
    QCoro::connect(m_state.documentURL(*m_letter), this, [self](const std::optional<QUrl> &address) {
        if (!self)
            return;
        // An address that could not be signed is a document that did not open.
        if (!address) {
            self->setLocalNotice(QString::fromUtf8(kDocumentNotOpenedText));
            return;
        }
        // Nothing on this computer opens it (no browser): say so, and offer
        // the file itself.
        const bool opened = self->openExternally ? self->openExternally(*address) : QDesktopServices::openUrl(*address);
        if (!opened) {
            // Saving can bring up a dialog that runs its own event loop, and the view may be
            // deleted meanwhile, so the pointer is tested again before the notice.
            self->saveDocument();
            if (self)
                self->setLocalNotice(QString::fromUtf8(kNoAppOpensPdfText));
        }
    });
}

void LetterDetailView::saveDocument()
{
    if (!m_letter)
        return;
    QPointer<LetterDetailView> self(this);
    // The copy keeps the file name and the data on the same letter, even if another is selected
    // while the bytes are fetched.
    const VerifyCredential letter = *m_letter;
    QCoro::connect(m_state.documentData(letter), this, [self, letter](const std::optional<QByteArray> &data) {
        if (!self)
            return;
        if (!data) {
            self->setLocalNotice(QString::fromUtf8(kPdfNotSavedText));
            return;
        }
        const QString suggested =
            suggestedDocumentFileName(letter.projectTitle + QStringLiteral(" \u2014 Letter of Responsibility.pdf"));
        const QString path = self->chooseSavePath
                                 ? self->chooseSavePath(suggested)
                                 : QFileDialog::getSaveFileName(self, QStringLiteral("Save PDF"), suggested,
                                                                QStringLiteral("PDF (*.pdf)"));
        // The file dialog runs an event loop too, so the view is tested once more. An empty path
        // means the operator cancelled, which needs no notice.
        if (!self || path.isEmpty())
            return;
        // Saved, it says where, as every save to a file does.
        if (const std::optional<QString> failure = writePdfFile(path, *data))
            self->setLocalNotice(*failure);
        else
            self->setLocalNotice(savedToFileText(path), false);
    });
}

} // namespace orvo
