/*
 * Builds the sheet that issues invites, to one typed address or to a batch of picked contacts, and
 * puts it into its dialog. The two forms and the batch summary are pages of one stack; sync()
 * picks the page and sets texts, buttons and progress from the store and the sheet's flags. A send
 * goes through sendAs(), straight to the store for one address and through runBatch() for several,
 * with m_sending held until the answer arrives. A batch with nothing left to report emits
 * finished; otherwise the summary opens, from which matching invites can be kept in a further run.
 */
#include "directory/views/groups/IssueInviteSheet.h"

#include "design/surfaces/FocusRing.h"
#include "design/access/ConsoleKeys.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/groups/InviteRules.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/WriteControl.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace orvo {

namespace kc = kit_colors;

namespace {

// The same red is given twice, so error texts keep their colour in either theme.
DynamicColor issueFixedRed()
{
    return dynamicColor(QColor(0xFF, 0x33, 0x33), QColor(0xFF, 0x33, 0x33));
}

QLabel *issueCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.2), kc::textSecondary(), parent);
}

QLabel *issueErrorLine(QWidget *parent)
{
    QLabel *line = themedLabel(QString(), withTracking(monoFont(11), 0.2), issueFixedRed(), parent,
                               QStringLiteral("errorLine"));
    line->setWordWrap(true);
    return line;
}

// One legacy contact of the batch picker; a click toggles it.
class IssueCandidateRow final : public QAbstractButton
{
public:
    // The row copies what it paints and does not need the contact afterwards. A contact without an
    // address gets an empty second line. The name is upper-cased for painting only; the accessible
    // name keeps its own case.
    IssueCandidateRow(const LegacyContact &contact, bool selected, QWidget *parent)
        : QAbstractButton(parent)
        , m_name(contact.displayName.toUpper())
        , m_email(contact.primaryEmail.value_or(QString()))
        , m_selected(selected)
    {
        setObjectName(QStringLiteral("candidateRow"));
        setAccessibleName(contact.displayName);
        // Namesakes are told apart by the address the row shows.
        setAccessibleDescription(m_email);
        // The row does not flip its own state. A click reaches toggleContact(), which changes the
        // sheet's set and rebuilds the rows, so m_selected stays as given for the life of a row.
        setCheckable(false);
        attachFocusRing(this, {4, -2});
        setFixedHeight(42);
        // As wide as the list gives it (the name and address are cut to fit),
        // whether or not its scroll bar shows.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        repaintOnThemeChange(this);
    }
    bool isChosen() const { return m_selected; }
    QSize sizeHint() const override { return {400, 42}; }
    QSize minimumSizeHint() const override { return {160, 42}; }

protected:
    // Lays the row out from both ends: the mark on the left, the badge measured from the right
    // edge, and the two text lines in what remains between them.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_selected)
            p.fillRect(rect().adjusted(0, 0, 0, -1), kc::green().atOpacity(0.08).current());
        p.fillRect(0, height() - 1, width(), 1, kc::strokeStrong().current());
        const QIcon icon = m_selected ? tintedSymbolIcon(QStringLiteral("checkmark.circle.fill"), kc::green())
                                      : tintedSymbolIcon(QStringLiteral("circle"), kc::textSecondary().atOpacity(0.5));
        icon.paint(&p, QRect(8, (height() - 14) / 2, 14, 14));
        const QFont badgeFont = withTracking(monoFont(8, FontWeight::Bold), 0.5);
        const QFontMetrics badgeMetrics(badgeFont);
        const QString badge = QStringLiteral("LEGACY");
        // Ten pixels of the capsule's width and four of its height are padding. In a row 400 wide
        // with a caption 40 wide, the capsule starts at 400 - 8 - 40 - 10 = 342.
        const QRectF badgeRect(width() - 8 - badgeMetrics.horizontalAdvance(badge) - 10,
                               (height() - badgeMetrics.height() - 4) / 2.0, badgeMetrics.horizontalAdvance(badge) + 10,
                               badgeMetrics.height() + 4);
        QPainterPath capsule;
        capsule.addRoundedRect(badgeRect, badgeRect.height() / 2, badgeRect.height() / 2);
        p.fillPath(capsule, kc::surfaceRaised().current());
        p.setFont(badgeFont);
        p.setPen(kc::textSecondary().current());
        p.drawText(badgeRect, Qt::AlignCenter, badge);
        // Margin, mark and gap put the text at 30. With a capsule starting at 342 the text may be
        // 342 - 8 - 30 = 304 wide; a very narrow row would give a negative width, hence the floor
        // of 0.
        const int x = 8 + 14 + 8;
        const int textWidth = std::max(0, int(badgeRect.left()) - 8 - x);
        const QFont nameFont = interFont(12, FontWeight::Medium);
        const QFont emailFont = withTracking(monoFont(10), 0.2);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics emailMetrics(emailFont);
        // Centres both lines and the pixel between them: with heights of 15 and 13 in a row of 42,
        // y is 13 / 2 = 6 after integer division.
        int y = (height() - nameMetrics.height() - 1 - emailMetrics.height()) / 2;
        p.setFont(nameFont);
        p.setPen(kc::textPrimary().current());
        p.drawText(QRect(x, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   nameMetrics.elidedText(m_name, Qt::ElideRight, textWidth));
        y += nameMetrics.height() + 1;
        p.setFont(emailFont);
        p.setPen(kc::textSecondary().current());
        p.drawText(QRect(x, y, textWidth, emailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   emailMetrics.elidedText(m_email, Qt::ElideRight, textWidth));
    }

private:
    QString m_name;
    QString m_email;
    bool m_selected;
};

} // namespace

// The order matters: the stack exists before the pages that take it as parent, and the store is
// connected after the widgets are built, because sync() touches both forms and the progress row
// without null checks.
IssueInviteSheet::IssueInviteSheet(DirectoryState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("issueInviteSheet"));
    setFixedWidth(480);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    auto *header = new QVBoxLayout;
    header->setSpacing(4);
    header->addWidget(themedLabel(QStringLiteral("MEMBERSHIP INVITATION"), monoFont(9), kc::textMuted(), this,
                                  QStringLiteral("caption")));
    header->addWidget(themedLabel(QStringLiteral("INVITE TO ORVO"), interFont(18, FontWeight::Bold),
                                  kc::textPrimary(), this, QStringLiteral("sheetTitle")));
    column->addLayout(header);

    m_modes = new OrvoSegmentedControl(this);
    m_modes->setObjectName(QStringLiteral("inviteMode"));
    m_modes->setItems({{QVariant::fromValue(int(InviteMode::manual)), QStringLiteral("Enter Email"), {}},
                       {QVariant::fromValue(int(InviteMode::legacy)), QStringLiteral("From Directory"), {}}});
    m_modes->setFillsWidth(true);
    // Selected before the signal is connected, so setMode() and its sync() cannot run while the
    // pages are still unbuilt.
    m_modes->setSelection(QVariant::fromValue(int(InviteMode::manual)));
    connect(m_modes, &OrvoSegmentedControl::selectionChanged, this,
            [this](const QVariant &value) { setMode(InviteMode(value.toInt())); });
    column->addWidget(m_modes);

    m_body = new QStackedWidget(this);
    m_manual = makeManual();
    m_legacy = makeLegacy();
    m_summary = new QWidget(m_body);
    m_summary->setObjectName(QStringLiteral("batchSummary"));
    m_summaryLayout = new QVBoxLayout(m_summary);
    m_summaryLayout->setContentsMargins(0, 0, 0, 0);
    m_summaryLayout->setSpacing(16);
    m_body->addWidget(m_manual);
    m_body->addWidget(m_legacy);
    m_body->addWidget(m_summary);
    column->addWidget(m_body, 1);

    // The progress row replaces the buttons of the form shown while a send runs.
    m_progress = new QWidget(this);
    auto *progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 8, 0, 8);
    progressRow->setSpacing(8);
    progressRow->addStretch(1);
    QProgressBar *spinner = busyBar(m_progress);
    spinner->setFixedWidth(60);
    progressRow->addWidget(spinner);
    m_progressText = themedLabel(QString(), withTracking(monoFont(11, FontWeight::Bold), 0.3), kc::textSecondary(),
                                 m_progress, QStringLiteral("progressText"));
    progressRow->addWidget(m_progressText);
    progressRow->addStretch(1);
    column->addWidget(m_progress);

    connect(&state, &DirectoryState::changed, this, &IssueInviteSheet::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    rebuildCandidates();
    sync();
}

QWidget *IssueInviteSheet::makeManual()
{
    auto *page = new QWidget(m_body);
    page->setObjectName(QStringLiteral("manualForm"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *fields = new QVBoxLayout;
    fields->setSpacing(8);
    fields->addWidget(issueCaption(QStringLiteral("EMAIL ADDRESS"), page));
    m_email = new QLineEdit(page);
    m_email->setObjectName(QStringLiteral("inviteEmail"));
    m_email->setPlaceholderText(QStringLiteral("name@example.com"));
    applyEditorialPlainFieldStyle(m_email);
    fields->addWidget(m_email);
    fields->addSpacing(4);
    fields->addWidget(issueCaption(QStringLiteral("FULL NAME"), page));
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("inviteName"));
    m_name->setPlaceholderText(QStringLiteral("Full name"));
    applyEditorialPlainFieldStyle(m_name);
    fields->addWidget(m_name);
    column->addLayout(fields);
    QLabel *note = themedLabel(QStringLiteral("The recipient will receive a Orvo invitation email. Once they join, "
                                              "they will appear in your Directory as a confirmed connection."),
                               interFont(12), kc::textSecondary(), page, QStringLiteral("note"));
    note->setWordWrap(true);
    column->addWidget(note);
    m_manualError = issueErrorLine(page);
    column->addWidget(m_manualError);
    column->addStretch(1);
    m_manualButtons = new QWidget(page);
    const SheetButtonRow buttons = sheetButtonBar(m_manualButtons);
    // Cancel only announces the wish to leave; the handler in issueInviteSheetContent() decides
    // whether the dialog closes.
    connect(buttons.cancel, &QAbstractButton::clicked, this, &IssueInviteSheet::finished);
    // After a lost issue, beside an invite as sent that may be a colleague's:
    // the operator may keep it as theirs (it is then mailed).
    m_keepFound = new OrvoSecondaryButton(QStringLiteral("[ KEEP THAT INVITE ]"), m_manualButtons);
    m_keepFound->setObjectName(QStringLiteral("keepFound"));
    m_keepFound->setAccessibleName(QStringLiteral("Keep the matching invite as yours and send its e-mail"));
    // The same send as the main button's, but with the other choice. sync() shows this button only
    // while the store reports an unowned match for the typed address.
    connect(m_keepFound, &QAbstractButton::clicked, this, [this] { sendAs(FoundRecordChoice::keepFound); });
    buttons.row->addWidget(m_keepFound);
    m_sendManual = new OrvoPrimaryButton(QStringLiteral("[ SEND INVITATION ]"), m_manualButtons);
    m_sendManual->setObjectName(QStringLiteral("send"));
    connect(m_sendManual, &QAbstractButton::clicked, this, &IssueInviteSheet::send);
    buttons.row->addWidget(m_sendManual);
    column->addWidget(m_manualButtons);
    connect(m_email, &QLineEdit::textChanged, this, [this] {
        // Another address is another invite.
        m_manualIssued = false;
        sync();
    });
    // A changed name leaves m_manualIssued as it is, since the made invite belongs to the address.
    connect(m_name, &QLineEdit::textChanged, this, &IssueInviteSheet::sync);
    connect(m_email, &QLineEdit::returnPressed, this, &IssueInviteSheet::send);
    connect(m_name, &QLineEdit::returnPressed, this, &IssueInviteSheet::send);
    return page;
}

QWidget *IssueInviteSheet::makeLegacy()
{
    auto *page = new QWidget(m_body);
    page->setObjectName(QStringLiteral("legacyPicker"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *searchRow = new QWidget(page);
    setThemedBackground(searchRow, kc::surfaceRaised());
    auto *search = new QHBoxLayout(searchRow);
    search->setContentsMargins(8, 6, 8, 6);
    search->setSpacing(8);
    auto *glass = new QLabel(searchRow);
    glass->setPixmap(tintedSymbolIcon(QStringLiteral("magnifyingglass"), kc::halfTone()).pixmap(12, 12));
    search->addWidget(glass);
    m_search = new QLineEdit(searchRow);
    m_search->setObjectName(QStringLiteral("legacySearch"));
    m_search->setPlaceholderText(QStringLiteral("Search legacy contacts..."));
    m_search->setFrame(false);
    m_search->setFont(interFont(12));
    search->addWidget(m_search, 1);
    column->addWidget(searchRow);
    // A new search changes which rows are listed, not what is picked: m_selected keeps the
    // contacts it hides, and they are still counted and sent.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        rebuildCandidates();
        sync();
    });

    m_selectionBar = new QWidget(page);
    auto *bar = new QHBoxLayout(m_selectionBar);
    bar->setContentsMargins(0, 0, 0, 0);
    m_selectionCount = themedLabel(QString(), withTracking(monoFont(10, FontWeight::Bold), 0.2), kc::textSecondary(),
                                   m_selectionBar, QStringLiteral("selectionCount"));
    auto *clear = new QPushButton(QStringLiteral("Clear"), m_selectionBar);
    clear->setObjectName(QStringLiteral("clearSelection"));
    // As the console's buttons: no keys from a click (the bar hides once
    // nothing is selected, and would pass them on down the Tab chain).
    takeKeysFromTabOnly(*clear);
    clear->setFlat(true);
    clear->setFont(monoFont(10));
    connect(clear, &QPushButton::clicked, this, &IssueInviteSheet::clearSelection);
    bar->addWidget(m_selectionCount);
    bar->addStretch(1);
    bar->addWidget(clear);
    column->addWidget(m_selectionBar);

    m_candidates = sheetRowList(page);
    m_candidates.scroll->setObjectName(QStringLiteral("candidates"));
    m_candidates.scroll->setMaximumHeight(280);
    m_candidates.scroll->setFrameShape(QFrame::Box);
    // The bar's room is kept: a list that grows past its height does not
    // leave its rows wider than their view for a layout pass.
    m_candidates.scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(m_candidates.scroll, 1);

    m_noCandidates = themedLabel(QStringLiteral("No eligible legacy contacts without email or already linked"),
                                 withTracking(monoFont(10), 0.2), kc::halfTone(), page, QStringLiteral("noCandidates"));
    m_noCandidates->setContentsMargins(0, 8, 0, 8);
    m_noCandidates->setWordWrap(true);
    column->addWidget(m_noCandidates);
    m_legacyError = issueErrorLine(page);
    column->addWidget(m_legacyError);

    m_legacyButtons = new QWidget(page);
    const SheetButtonRow buttons = sheetButtonBar(m_legacyButtons);
    connect(buttons.cancel, &QAbstractButton::clicked, this, &IssueInviteSheet::finished);
    m_sendBatch = new OrvoPrimaryButton(inviteBatchSendCaption(0), m_legacyButtons);
    m_sendBatch->setObjectName(QStringLiteral("sendBatch"));
    connect(m_sendBatch, &QAbstractButton::clicked, this, &IssueInviteSheet::send);
    buttons.row->addWidget(m_sendBatch);
    column->addWidget(m_legacyButtons);
    return page;
}

void IssueInviteSheet::setMode(InviteMode mode)
{
    // Ends the round trip: setSelection() below may signal selectionChanged, which calls back here
    // with the mode already stored. For that, m_mode has to be set before the control is.
    if (m_mode == mode)
        return;
    m_mode = mode;
    m_modes->setSelection(QVariant::fromValue(int(mode)));
    sync();
}

// Runs inside the clicked signal of a row that rebuildCandidates() then takes down, so
// clearSheetRows() must not destroy that row before the signal has returned.
void IssueInviteSheet::toggleContact(const QUuid &id)
{
    if (m_selected.contains(id))
        m_selected.remove(id);
    else
        m_selected.insert(id);
    rebuildCandidates();
    sync();
}

// Empties the whole set, picks hidden by the search included.
void IssueInviteSheet::clearSelection()
{
    m_selected.clear();
    rebuildCandidates();
    sync();
}

QLabel *IssueInviteSheet::errorLine() const
{
    return m_mode == InviteMode::manual ? m_manualError : m_legacyError;
}

QList<QAbstractButton *> IssueInviteSheet::candidateRows() const
{
    return sheetRowButtons(m_candidates);
}

QStringList IssueInviteSheet::summaryLines() const
{
    return m_batchResult ? inviteBatchSummary(*m_batchResult) : QStringList();
}

// Takes the rows down and builds them again from the store, the search text and m_selected. sync()
// leaves the rows alone, so code that changes the search or the selection has to call this as
// well.
void IssueInviteSheet::rebuildCandidates()
{
    if (!m_state)
        return;
    clearSheetRows(m_candidates);
    const QList<LegacyContact> candidates = inviteCandidates(m_state->legacyContacts(), m_search->text());
    for (const LegacyContact &contact : candidates) {
        auto *row = new IssueCandidateRow(contact, m_selected.contains(contact.id), m_candidates.host);
        const QUuid id = contact.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { toggleContact(id); });
        addSheetRow(m_candidates, row);
    }
    m_noCandidates->setVisible(candidates.isEmpty());
}

// Derives what the sheet shows from the store, the fields and the flags m_sending, m_manualIssued
// and m_batchResult. Code that changes one of those flags has to call this afterwards, or the
// pages and buttons keep their old state.
void IssueInviteSheet::sync()
{
    if (!m_state)
        return;
    // A batch result outranks the mode, so the summary stays up until the result is reset.
    if (m_batchResult)
        m_body->setCurrentWidget(m_summary);
    else
        m_body->setCurrentWidget(m_mode == InviteMode::manual ? m_manual : m_legacy);
    // Only the picker is pinned to a height of 500. setFixedHeight() sets minimum and maximum
    // together, so leaving the picker has to undo both, or the other pages would keep that height.
    if (m_mode == InviteMode::legacy && !m_batchResult)
        setFixedHeight(500);
    else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }

    const std::optional<QString> &error = m_state->actionError();
    // Both forms get the message, so a switch of mode does not lose it. It is hidden while a send
    // is out, when it may still belong to an earlier try.
    for (QLabel *line : {m_manualError, m_legacyError}) {
        line->setText(error.value_or(QString()));
        line->setVisible(error.has_value() && !m_sending);
    }
    // Each says why it cannot send: the workspace's refusal first, else what is missing.
    const std::optional<QString> refusal = workspaceWriteRefusalSentence(m_state->appState());
    const bool allowed = inviteSendAllowed(m_email->text(), m_name->text());
    setWriteControlState(*m_sendManual, !m_manualIssued && allowed, refusal);
    // Trimmed as in sendAs(), so the store is asked about the same address it was given. Once the
    // invite is made, the question is closed and the button goes.
    const bool asked = !m_manualIssued && m_state->inviteIssueFoundUnowned(m_email->text().trimmed());
    m_keepFound->setVisible(asked);
    setWriteControlState(*m_keepFound, asked && allowed, refusal);
    // These hints are set only without a refusal, so they do not take the place of its sentence.
    // The created case is tested first: after a made but unmailed invite the fields are still
    // filled, and the allowed case would give no hint.
    if (!refusal)
        m_sendManual->setToolTip(m_manualIssued ? QStringLiteral("This invite was created. Resend it from the Invites list.")
                                 : allowed      ? QString()
                                                : QStringLiteral("Enter an e-mail address and a full name."));
    // Counts hidden picks too: with 3 picked and a search that shows 1 of them, the caption and
    // the bar speak of 3.
    const qsizetype count = m_selected.size();
    m_sendBatch->setText(inviteBatchSendCaption(count));
    setWriteControlState(*m_sendBatch, count > 0, refusal);
    if (!refusal)
        m_sendBatch->setToolTip(count > 0 ? QString() : QStringLiteral("Select the contacts to invite."));
    m_selectionBar->setVisible(count > 0);
    m_selectionCount->setText(QString::number(count) + QStringLiteral(" selected"));

    m_manualButtons->setVisible(!m_sending);
    m_legacyButtons->setVisible(!m_sending);
    // In a run started from the summary m_batchResult is still set, so the summary stays up and
    // this row stays hidden.
    m_progress->setVisible(m_sending && !m_batchResult);
    m_progressText->setText(m_mode == InviteMode::manual ? QStringLiteral("SENDING INVITATION...")
                                                         : inviteBatchProgressCaption(count));
}

// The plain send of both forms; only the keep buttons pass the other choice.
void IssueInviteSheet::send()
{
    sendAs(FoundRecordChoice::ask);
}

void IssueInviteSheet::sendAs(FoundRecordChoice choice)
{
    // Tested at the moment of sending, whatever the buttons show: one send at a time, none from
    // the forms once a summary is up, and none while workspace writes are refused.
    if (!m_state || m_sending || m_batchResult || workspaceWritesRefused(m_state->appState()))
        return;
    // The continuation has the store as its context, so the sheet can be deleted before the answer
    // comes. The pointer then reads null and the answer is dropped.
    QPointer<IssueInviteSheet> self(this);
    if (m_mode == InviteMode::manual) {
        if (!inviteSendAllowed(m_email->text(), m_name->text()))
            return;
        m_sending = true;
        sync();
        QCoro::connect(m_state->issueInvite(m_email->text().trimmed(), m_name->text().trimmed(), choice), m_state.data(),
                       [self](bool ok) {
                           if (!self)
                               return;
                           // Cleared before finished is emitted, since its handler does not close
                           // the dialog while a send is out.
                           self->m_sending = false;
                           // Made but not mailed: the store's message stays in view,
                           // and the made invite is not offered again.
                           self->m_manualIssued = ok;
                           self->sync();
                           // Three outcomes: created without an action error closes the sheet;
                           // created with one keeps it open beside the message; not created leaves
                           // m_manualIssued false, so the address can be sent again.
                           if (ok && !self->m_state->actionError())
                               emit self->finished();
                       });
        return;
    }
    if (m_selected.isEmpty())
        return;
    // The picked contacts in the store's order, whatever the search hides now.
    QList<LegacyContact> contacts;
    for (const LegacyContact &contact : m_state->legacyContacts()) {
        if (m_selected.contains(contact.id))
            contacts.append(contact);
    }
    runBatch(std::move(contacts), choice);
}

// Shared by the first batch and by the keep run from the summary. The callers do the guarding;
// m_state is used here without a check.
void IssueInviteSheet::runBatch(QList<LegacyContact> contacts, FoundRecordChoice choice)
{
    QPointer<IssueInviteSheet> self(this);
    m_sending = true;
    sync();
    QCoro::connect(m_state->issueBatchInvites(std::move(contacts), choice), m_state.data(), [self](BatchInviteResult result) {
        if (!self)
            return;
        self->m_sending = false;
        // One contact short is enough for the summary: 5 sent and 1 skipped stays open, 6 sent and
        // nothing else closes. The result is stored before showSummary(), which reads it, and
        // before sync(), which turns to the page.
        if (result.failed > 0 || result.skipped > 0 || result.unclear > 0) {
            self->m_batchResult = result;
            self->showSummary();
            self->sync();
            return;
        }
        // After a keep run this still holds the result of the batch before it.
        self->m_batchResult.reset();
        self->sync();
        emit self->finished();
    });
}

// The summary's contacts whose invite as sent may be a colleague's, kept as
// the operator's: settled (and mailed) without a new issue.
void IssueInviteSheet::keepFoundInvites()
{
    // Unlike sendAs() this needs a batch result to work from; m_sending stops a second click while
    // the first run is out.
    if (!m_state || m_sending || !m_batchResult || workspaceWritesRefused(m_state->appState()))
        return;
    QList<LegacyContact> contacts;
    for (const LegacyContact &contact : m_state->legacyContacts()) {
        // Only ids come from the result; the contacts are read from the store again. Those not
        // listed in foundUnowned are not sent a second time.
        if (m_batchResult->foundUnowned.contains(contact.id))
            contacts.append(contact);
    }
    // The next result replaces the old one when it arrives, so a summary shown after this
    // describes the keep run alone.
    runBatch(std::move(contacts), FoundRecordChoice::keepFound);
}

// Needs m_batchResult to be set, as it is read without a check.
void IssueInviteSheet::showSummary()
{
    // A second run finds the lines and buttons of the first; left in place, they would stand above
    // the new ones.
    while (QLayoutItem *item = m_summaryLayout->takeAt(0)) {
        deleteLayoutItem(item);
    }
    const BatchInviteResult &result = *m_batchResult;
    if (result.sent >= 1) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        auto *check = new QLabel(m_summary);
        check->setPixmap(tintedSymbolIcon(QStringLiteral("checkmark.circle.fill"), kc::green()).pixmap(13, 13));
        row->addWidget(check);
        // Relies on inviteBatchSummary() putting the sent line first when at least one invite was
        // sent.
        row->addWidget(themedLabel(inviteBatchSummary(result).first(), interFont(13, FontWeight::Medium),
                                   kc::textPrimary(), m_summary, QStringLiteral("sentLine")));
        row->addStretch(1);
        m_summaryLayout->addLayout(row);
    }
    // A count of zero gets no line: 3 sent, 0 skipped, 1 failed and 0 unclear shows the sent line
    // and "1 failed".
    if (result.skipped >= 1)
        m_summaryLayout->addWidget(themedLabel(QStringLiteral("%1 skipped").arg(result.skipped),
                                               withTracking(monoFont(11), 0.2), kc::amber(), m_summary,
                                               QStringLiteral("skippedLine")));
    if (result.failed >= 1)
        m_summaryLayout->addWidget(themedLabel(QStringLiteral("%1 failed").arg(result.failed),
                                               withTracking(monoFont(11), 0.2), issueFixedRed(), m_summary,
                                               QStringLiteral("failedLine")));
    if (result.unclear >= 1)
        m_summaryLayout->addWidget(themedLabel(QStringLiteral("%1 unconfirmed").arg(result.unclear),
                                               withTracking(monoFont(11), 0.2), kc::amber(), m_summary,
                                               QStringLiteral("unclearLine")));
    if (!result.errors.isEmpty()) {
        auto *scroll = new QScrollArea(m_summary);
        // Lets the lines take the viewport's width, which their word wrap needs. Past 120 pixels
        // of height they scroll, so a long list of errors does not push the buttons down.
        scroll->setWidgetResizable(true);
        scroll->setMaximumHeight(120);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *lines = new QWidget(scroll);
        setThemedBackground(lines, kc::surface());
        setThemedBackground(scroll->viewport(), kc::surface());
        auto *linesLayout = new QVBoxLayout(lines);
        linesLayout->setContentsMargins(0, 0, 0, 0);
        linesLayout->setSpacing(4);
        for (const QString &error : result.errors) {
            QLabel *line = themedLabel(QStringLiteral("\u00b7 ") + error, withTracking(monoFont(10), 0.2),
                                       kc::textSecondary(), lines, QStringLiteral("errorEntry"));
            line->setWordWrap(true);
            linesLayout->addWidget(line);
        }
        linesLayout->addStretch(1);
        scroll->setWidget(lines);
        m_summaryLayout->addWidget(scroll);
    }
    m_summaryLayout->addStretch(1);
    if (!result.foundUnowned.isEmpty()) {
        auto *keep = new OrvoSecondaryButton(QStringLiteral("[ KEEP MATCHING INVITES ]"), m_summary);
        keep->setObjectName(QStringLiteral("keepFoundInvites"));
        keep->setAccessibleName(QStringLiteral("Keep the matching invites as yours and send their e-mails"));
        // Set once, as the button is built; keepFoundInvites() asks about the refusal again on the
        // click.
        setWriteControlState(*keep, true, workspaceWriteRefusalSentence(m_state->appState()));
        connect(keep, &QAbstractButton::clicked, this, &IssueInviteSheet::keepFoundInvites);
        m_summaryLayout->addWidget(keep, 0, Qt::AlignHCenter);
    }
    auto *done = new OrvoSecondaryButton(QStringLiteral("[ DONE ]"), m_summary);
    done->setObjectName(QStringLiteral("done"));
    connect(done, &QAbstractButton::clicked, this, &IssueInviteSheet::finished);
    m_summaryLayout->addWidget(done, 0, Qt::AlignHCenter);
}

// takeAt() hands the item to the caller, so it has to be deleted here. The sent line sits in a
// nested row layout, whose items are taken first; deleting that layout alone would leave its mark
// and text widgets on the page.
void IssueInviteSheet::deleteLayoutItem(QLayoutItem *item)
{
    if (QLayout *inner = item->layout()) {
        while (QLayoutItem *child = inner->takeAt(0))
            deleteLayoutItem(child);
    }
    // Deferred because the keep button can be among these widgets, and its clicked signal may
    // still be running if the batch ends at once.
    if (QWidget *widget = item->widget())
        widget->deleteLater();
    delete item;
}

void IssueInviteSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kc::surface().current());
}

IssueInviteSheet *issueInviteSheetContent(DirectoryState &state, QDialog &dialog)
{
    dialog.setWindowTitle(QStringLiteral("Invite to Orvo"));
    auto *sheet = new IssueInviteSheet(state, &dialog);
    // Cancel leaves as Escape does: never while the send is out, or its
    // outcome goes unseen; the sheet then says why it stays.
    QObject::connect(sheet, &IssueInviteSheet::finished, &dialog, [sheet, dialog = &dialog] {
        // A dialog run by a SheetHost leaves the decision to the host; without one the sheet
        // itself is asked.
        SheetHost *host = SheetHost::of(*dialog);
        if (host ? host->refuseCloseIfLocked() : sheet->refusesClose())
            return;
        // Cancel, Done and a completed send all end in accept, so the dialog's result does not
        // tell whether an invite went out.
        dialog->accept();
    });
    return sheet;
}

} // namespace orvo
