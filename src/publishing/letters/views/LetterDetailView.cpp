/*
 * Builds the letter page once, then keeps it in step with the shown letter and the store. A new
 * letter or a store change ends in refresh, which makes one text key for each block out of the
 * values it reads, and redoes only the blocks whose key differs from the last one. The same pass
 * keeps the operator's scroll place, which rebuilt blocks would otherwise disturb. The widgets
 * must all exist before the first refresh, and refresh does nothing until a letter is set.
 */
#include "publishing/letters/views/LetterDetailView.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/theme/Fonts.h"
#include "design/time/DocumentDates.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterDocumentCanvas.h"
#include "publishing/letters/views/LetterTexts.h"
#include "workspace/WorkspaceWrites.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo {

namespace {

const QString kDetailDash = QStringLiteral("\u2014");

DynamicColor detailGround() { return palette::entry(palette::Name::canvas); }
DynamicColor detailInk() { return palette::entry(palette::Name::textPrimary); }
DynamicColor detailSecondary() { return palette::entry(palette::Name::textSecondary); }
DynamicColor detailTertiary() { return palette::entry(palette::Name::textMuted); }

// Lets a plain string fill the optional value of a fact. An empty string is wrapped as well and
// does not turn into an absent value.
std::optional<QString> detailPresent(const QString &text) { return text; }

// One row of a fact plate, as it is passed on to LORFactRow. The fallback is given where a missing
// value has words of its own, such as "No expiry" or "None on file".
struct FactSpec
{
    QString label;
    std::optional<QString> value;
    std::optional<QString> fallback;
};

QWidget *factColumn(const QList<FactSpec> &facts, QWidget *parent)
{
    auto *rows = new QWidget(parent);
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const FactSpec &fact : facts) {
        auto *row = new LORFactRow(fact.label, fact.value, fact.fallback, rows);
        // The label doubles as the object name, by which factRow finds the row again. Renaming a
        // label changes what callers must ask for.
        row->setObjectName(fact.label);
        column->addWidget(row);
    }
    return rows;
}

// A tenant name that is present but empty counts as missing, so the sentences built with it have
// no gap.
QString tenantNameOr(const TenantContext &context, const QString &fallback)
{
    return context.tenantName && !context.tenantName->isEmpty() ? *context.tenantName : fallback;
}

} // namespace

LetterDetailView::LetterDetailView(PublishingState &state, TenantContext context, AppState *app, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_context(std::move(context))
    , m_app(app)
{
    setObjectName(QStringLiteral("LetterDetailView"));
    setThemedBackground(this, detailGround());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader(column);
    column->addWidget(themedDivider(this));
    buildBody(column);
    // Connected after both build steps, since refresh writes to the widgets they make. With no
    // letter yet, an early signal returns at once.
    connect(&m_state, &PublishingState::changed, this, &LetterDetailView::refresh);
    followWorkspaceWrites(m_app, this, [this] {
        // The actions key holds whether writes are refused but not the wording of the refusal.
        // Clearing it makes the menu button and the tooltips take up a new sentence even when the
        // flag itself stays the same.
        m_shownActionsKey.clear();
        refresh();
    });
}

LetterDetailView::~LetterDetailView() = default;

bool LetterDetailView::readOnly() const
{
    // The workspace's flag as the session holds it now, not as it was when
    // the view was made.
    return workspaceWritesRefused(m_app, m_context);
}

// Empty while writes are allowed, so it can be set as a tooltip without a test and clears an old
// one. When refused, the workspace's own sentence comes first, and the general read-only text
// stands in if there is none.
QString LetterDetailView::refusalText() const
{
    if (!readOnly())
        return {};
    return workspaceWriteRefusalSentence(m_app, m_context)
        .value_or(workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly));
}

// Lays out the part above the scroll area: the titles with the badge beside them, then the action
// row, the status block and the local notice. The texts are empty until the first letter arrives.
void LetterDetailView::buildHeader(QVBoxLayout *column)
{
    auto *header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(24, 16, 24, 16);
    headerColumn->setSpacing(16);
    auto *top = new QHBoxLayout;
    top->setSpacing(24);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    m_eyebrow = themedLabel({}, withTracking(monoFont(9, FontWeight::Bold), 0.1), detailSecondary(), header);
    m_title = themedLabel({}, withTracking(interFont(22, FontWeight::Black), -0.4), detailInk(), header);
    m_title->setWordWrap(true);
    m_publication = themedLabel({}, withTracking(monoFont(10), 0.06), detailSecondary(), header);
    m_dates = themedLabel({}, withTracking(monoFont(10), 0.06), detailSecondary(), header);
    for (QLabel *label : {m_eyebrow, m_title, m_publication, m_dates})
        titles->addWidget(label);
    top->addLayout(titles, 1);
    // The state given here is only a start; refresh sets the real one on the first letter, because
    // m_shownNoticesKey does not match yet.
    m_badge = new LORStateBadge(QStringLiteral("VALID"), DocumentTone::green, header);
    top->addWidget(m_badge, 0, Qt::AlignTop);
    headerColumn->addLayout(top);

    auto *panel = new QVBoxLayout;
    panel->setSpacing(8);
    m_actionRow = new QWidget(header);
    auto *actionRow = new QHBoxLayout(m_actionRow);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    m_actionsButton = new OrvoSecondaryButton(QStringLiteral("Actions"), m_actionRow);
    m_menu = new QMenu(m_actionsButton);
    // The button's lower left corner is turned into screen coordinates, as popup expects, so the
    // menu opens right under it. popup returns at once rather than waiting for a choice.
    connect(m_actionsButton, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(m_actionsButton->mapToGlobal(m_actionsButton->rect().bottomLeft())); });
    actionRow->addWidget(m_actionsButton);
    // The stretch holds the buttons to the left. showActions later puts the primary button in at
    // index 0, ahead of both.
    actionRow->addStretch(1);
    panel->addWidget(m_actionRow);
    m_statusBlock = new QWidget(header);
    m_statusColumn = new QVBoxLayout(m_statusBlock);
    m_statusColumn->setContentsMargins(0, 0, 0, 0);
    m_statusColumn->setSpacing(4);
    panel->addWidget(m_statusBlock);
    // What an action from the menu did stands under the menu, in view
    // whatever the length of the letter below.
    m_localNotice = themedLabel({}, interFont(11), palette::entry(palette::Name::warning), header);
    m_localNotice->setObjectName(QStringLiteral("letterLocalNotice"));
    m_localNotice->setWordWrap(true);
    m_localNotice->hide();
    panel->addWidget(m_localNotice);
    headerColumn->addLayout(panel);
    column->addWidget(header);
}

// Lays out everything that scrolls: notices, document card, verification plate, facts, letter
// text, footer and the row of filing actions. It also ties the scroll bar to the place the
// operator left it at.
void LetterDetailView::buildBody(QVBoxLayout *column)
{
    const DocumentDetailBody made = documentDetailBody(this);
    m_scroll = made.scroll;
    // A block built again can lay the column (or the header over it) out
    // short for a moment, clamping the bar (a piece shown lays its column out
    // before it counts): as it lengthens again the bar goes back to the
    // operator's place, or to the end of a column still shorter than that
    // place, which stays the operator's. Any other move of the bar is a new
    // place.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Qt sends rangeChanged before it pulls the value into the new range, so a value above the
    // maximum means a clamp is about to follow. Say the bar and the held place are at 600 and the
    // maximum falls to 400: the flag is set, the bar goes to 400 and 600 stays held. If the
    // maximum grows to 500 the bar goes to 500, still short of 600, so the flag is set again; at
    // 900 it is back at 600.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (bar->value() > maximum) {
            m_scrollClamping = true;
            return;
        }
        const int place = std::min(m_scrollHeld, maximum);
        if (bar->value() != place) {
            m_scrollShown = place;
            m_scrollClamping = place < m_scrollHeld;
            bar->setValue(place);
        }
    });
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        // The flag is read and cleared in one step, so it excuses a single move. The next one,
        // such as the operator's own scrolling, is recorded as the new place.
        if (!std::exchange(m_scrollClamping, false)) {
            m_scrollHeld = value;
            m_scrollShown = value;
        }
    });
    QWidget *content = made.content;
    QVBoxLayout *body = made.body;
    m_notices = made.notices;
    m_noticeColumn = made.noticeColumn;

    // The document card: its status over the stored PDF.
    auto *card = new QWidget(content);
    setThemedPlate(card, ThemedPlate{palette::entry(palette::Name::surfaceRaised),
                                     palette::entry(palette::Name::border).atOpacity(0.55), 10});
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(1, 0, 1, 1);
    cardColumn->setSpacing(0);
    cardColumn->addWidget(new LORSpectrumHairline(card));
    auto *cardHeader = new QHBoxLayout;
    cardHeader->setContentsMargins(16, 16, 16, 8);
    cardHeader->addWidget(new LORSectionLabel(QStringLiteral("Document"), card));
    cardHeader->addStretch(1);
    m_documentStatus = themedLabel({}, withTracking(monoFont(10), 0.08), detailSecondary(), card);
    cardHeader->addWidget(m_documentStatus);
    cardColumn->addLayout(cardHeader);
    m_canvas = new LetterDocumentCanvas(m_state, 520, card);
    cardColumn->addWidget(m_canvas);
    body->addWidget(card);

    // The verification plate: the public link with copy and open.
    auto *verify = new QWidget(content);
    tactilePlate(verify, false, false, std::nullopt, 10);
    auto *verifyColumn = new QVBoxLayout(verify);
    verifyColumn->setContentsMargins(20, 16, 20, 20);
    verifyColumn->setSpacing(8);
    auto *verifyTop = new QHBoxLayout;
    verifyTop->addWidget(new LORSectionLabel(QStringLiteral("Verification"), verify));
    verifyTop->addStretch(1);
    m_verifyBadge = new LORStateBadge(QStringLiteral("VALID"), DocumentTone::green, verify);
    verifyTop->addWidget(m_verifyBadge);
    verifyColumn->addLayout(verifyTop);
    auto *linkRow = new QHBoxLayout;
    linkRow->setSpacing(8);
    m_link = themedLabel({}, monoFont(11), detailInk(), verify);
    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_link->setWordWrap(true);
    m_link->setContentsMargins(10, 10, 10, 10);
    setThemedPlate(m_link, ThemedPlate{palette::entry(palette::Name::surfaceInset), std::nullopt, 6});
    linkRow->addWidget(m_link, 1);
    m_copyLink = new OrvoSecondaryButton(QStringLiteral("[ COPY LINK ]"), verify);
    m_openPage = new OrvoSecondaryButton(QStringLiteral("[ OPEN PAGE ]"), verify);
    linkRow->addWidget(m_copyLink);
    linkRow->addWidget(m_openPage);
    verifyColumn->addLayout(linkRow);
    m_verifySentence = themedLabel({}, interFont(12), detailSecondary(), verify);
    m_verifySentence->setWordWrap(true);
    verifyColumn->addWidget(m_verifySentence);
    body->addWidget(verify);

    m_facts = new QWidget(content);
    m_factGrid = new QGridLayout(m_facts);
    m_factGrid->setContentsMargins(0, 0, 0, 0);
    m_factGrid->setSpacing(10);
    body->addWidget(m_facts);

    // The letter plate sits in a host of its own, so that showHeaderAndFacts can hide the plate as
    // a whole when the letter has no text.
    m_letterPlateHost = new QWidget(content);
    auto *letterHost = new QVBoxLayout(m_letterPlateHost);
    letterHost->setContentsMargins(0, 0, 0, 0);
    auto *bodyHolder = new QWidget;
    auto *bodyColumn = new QVBoxLayout(bodyHolder);
    bodyColumn->setContentsMargins(20, 0, 20, 20);
    m_body = themedLabel({}, interFont(14), detailInk(), bodyHolder);
    m_body->setWordWrap(true);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bodyColumn->addWidget(m_body);
    letterHost->addWidget(new LORFactPlate(QStringLiteral("Letter"), false, bodyHolder, m_letterPlateHost));
    body->addWidget(m_letterPlateHost);

    m_footer = themedLabel({}, withTracking(monoFont(10), 0.06), detailTertiary(), content);
    m_footer->setContentsMargins(0, 8, 0, 0);
    m_footer->setWordWrap(true);
    body->addWidget(m_footer);

    // Left without a layout here; showFootRow installs one when it first runs, and replaces it
    // whenever the set of actions changes.
    m_footRow = new QWidget(content);
    body->addWidget(m_footRow);
    body->addSpacing(32);
    body->addStretch(1);
    // The scroll area takes ownership of the content, which already has its layout and all its
    // blocks by now.
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);
    // The grid or the stack follows the width the column offers (the grid's
    // own minimum would otherwise keep the content wide).
    m_scroll->viewport()->installEventFilter(this);

    // The letter is looked up at the click, not when the button is wired, because this connection
    // is made once and serves each letter shown. With no share address the clipboard is left as it
    // was.
    connect(m_copyLink, &QAbstractButton::clicked, this, [this] {
        if (!m_letter)
            return;
        // Only the share address goes on the clipboard, whatever was there.
        if (const std::optional<QUrl> share = m_letter->shareURL(m_state.service().connection().settings.verificationBase))
            QGuiApplication::clipboard()->setText(share->toString(QUrl::FullyEncoded));
    });
    connect(m_openPage, &QAbstractButton::clicked, this, [this] {
        if (m_letter)
            openAddress(m_letter->verificationURL(m_state.service().connection().settings.verificationBase));
    });
}

// A local notice belongs to the letter it was raised on, so it goes when another id arrives. A
// reload of the same letter keeps it, otherwise "saved to" would vanish at the next store change.
void LetterDetailView::setLetter(const VerifyCredential &letter)
{
    if (!m_letter || m_letter->id != letter.id)
        setLocalNotice({});
    m_letter = letter;
    refresh();
}

// Runs on each store change and on each letter set, so it has to be cheap when nothing relevant
// moved. It settles the scroll place first, then compares the three keys and redoes the blocks
// behind those that differ.
void LetterDetailView::refresh()
{
    if (!m_letter)
        return;
    // The canvas is given the letter on each pass, outside the keys below.
    m_canvas->setLetter(*m_letter);
    const VerifyCredential &letter = *m_letter;
    const CredentialPublicState state = letter.publicState();
    // Everything below follows the letter and these store values only.
    const PublishingDelivery &delivery = m_state.delivery();
    const PublishingComposer &composer = m_state.composer();
    const PublishingFiling &filing = m_state.filing();
    // Each block is rebuilt only when what it reads changed: rebuilding the
    // fact plates re-lays out the whole column (every wrapped text in it), so
    // a flag of another write or a reload that leaves this letter as it was
    // must not touch them.
    const QString letterKey = QString::fromUtf8(QJsonDocument(letter.toJson()).toJson(QJsonDocument::Compact));
    // Part of the actions key because a status line names the sender, so a new address under
    // Letterhead changes that line with no change in the letter.
    const QString sender = m_state.stationery().stationery.senderAddress(m_state.service().connection().settings.defaultSender);
    // True only when the signature applies to this signatory and an image path is stored. The
    // status over the PDF says which it is, which is why it is in the notices key.
    const bool signature = m_state.signatureApplies(letter.signatoryName)
                           && m_state.stationery().stationery.signaturePath.has_value();
    // The separator keeps neighbouring values apart: an error in one field and nothing in the next
    // cannot read the same as the reverse. JSON text escapes control characters, so the letter's
    // part never contains it.
    const QString factsKey = QStringList{letterKey, m_context.tenantName.value_or(QString())}.join(QChar(0x1e));
    const QString noticesKey = QStringList{letterKey, m_state.pdfErrorFor(letter.id).value_or(QString()),
                                           m_state.letters().error.value_or(QString()), QString::number(signature)}
                                   .join(QChar(0x1e));
    // Covers both showActions and showFootRow. A store value that either of them starts to read
    // has to be added here, or its change alone would not bring the row up to date.
    const QString actionsKey = QStringList{
        letterKey, QString::number(readOnly()), QString::number(delivery.sending), QString::number(delivery.activating),
        delivery.sentNotice.value_or(QString()), delivery.sendError.value_or(QString()),
        delivery.activateError.value_or(QString()), QString::number(composer.rendering),
        QString::number(filing.filing), QString::number(filing.revoking), QString::number(m_state.letters().canIssue),
        sender}.join(QChar(0x1e));

    // With no list read out, the place shown is the operator's (a column
    // that has stayed shorter since moved it for good). While one is out the
    // column is laid out for the moment (what the last read said goes as the
    // read begins, an older read may land first): the operator's place stays
    // the one kept, and the answer's column goes back to it or to its own end.
    // A bar still clamped as the answer is shown may be a clamp of that
    // moment (a block the answer changed lays its column out again later):
    // the place stays kept until the next read begins, so the column laid out
    // longer goes back towards it, and the place shown then is the place (not
    // a clamp of the moment since: a column laid out short as the read begins).
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const bool loading = m_state.letters().loading;
    // True for the first refresh after a read has ended. While loading, the left side is false and
    // the flag is not touched, so it lasts until the answer comes.
    const bool answered = !loading && std::exchange(m_scrollWasLoading, false);
    if (!loading) {
        // At its end and short of the held place, the bar was stopped by the column and not by the
        // operator. With 600 held and the column ending at 400, an answer notes 400 as shown and
        // keeps 600, so a column that grows later can still return to it.
        if (bar->value() == bar->maximum() && bar->value() < m_scrollHeld) {
            // The end the answer shows is the place shown; a later clamp of
            // the moment is not.
            if (answered)
                m_scrollShown = bar->value();
            m_scrollClampStands = true;
        } else {
            // Anywhere else, the bar stands where the operator put it, and that becomes the place.
            m_scrollHeld = bar->value();
        }
    } else {
        m_scrollWasLoading = true;
        // A new read settles the open question: if the column never grew in the meantime, the held
        // place drops from 600 to the 400 that was shown. Clearing the flag means later refreshes
        // during the same read leave it alone.
        if (std::exchange(m_scrollClampStands, false))
            m_scrollHeld = m_scrollShown;
    }
    if (factsKey != m_shownFactsKey) {
        // The key is stored before the block is redone, so a refresh set off from inside it would
        // find the keys equal and not start the block over.
        m_shownFactsKey = factsKey;
        showHeaderAndFacts();
    }
    if (noticesKey != m_shownNoticesKey) {
        m_shownNoticesKey = noticesKey;
        // Both badges, in the header and on the verification plate, get the same state so they
        // cannot disagree.
        m_badge->setState(letterStateText(state), letterStateTone(state));
        m_verifyBadge->setState(letterStateText(state), letterStateTone(state));
        showNotices();
        m_documentStatus->setText((letter.pdfPath ? QStringLiteral("Ready") : QStringLiteral("Not built"))
                                  + QStringLiteral(" \u00b7 ")
                                  + (signature ? QStringLiteral("Signature on the letter") : QStringLiteral("Name only")));
    }
    if (actionsKey != m_shownActionsKey) {
        m_shownActionsKey = actionsKey;
        showActions(letterKey);
        showFootRow();
    }
}

// Fills in the texts that depend on the letter and the tenant name, then has the fact plates made
// again. It is the costly part of a refresh, hence its own key.
void LetterDetailView::showHeaderAndFacts()
{
    const VerifyCredential &letter = *m_letter;
    m_eyebrow->setText(letter.bearerFullName ? letter.bearerFullName->toUpper() : kDetailDash);
    m_title->setText(letter.projectTitle);
    QString publication = tenantNameOr(m_context, QStringLiteral("Publication"));
    // A label of nothing but spaces is dropped along with its dot, so the line reads as the
    // publication name alone.
    const QString issueLabel = letter.issueLabel.value_or(QString()).trimmed();
    if (!issueLabel.isEmpty())
        publication += QStringLiteral(" \u00b7 ") + issueLabel;
    m_publication->setText(publication);
    m_dates->setText(QStringLiteral("Issued ") + letterDayText(letter.issuedOn)
                     + (letter.validUntil ? QStringLiteral(" \u00b7 Valid until ") + letterDayText(letter.validUntil)
                                          : QStringLiteral(" \u00b7 No expiry")));
    const std::optional<QUrl> link = letter.verificationURL(m_state.service().connection().settings.verificationBase);
    m_link->setText(link ? link->toString(QUrl::FullyEncoded) : kDetailDash);
    // Without a link the field shows a dash and both buttons are off, so the dash cannot be copied
    // or opened.
    m_copyLink->setEnabled(link.has_value());
    m_openPage->setEnabled(link.has_value());
    m_verifySentence->setText(QStringLiteral("Public verification page for this letter. A showroom sees ")
                              + tenantNameOr(m_context, QStringLiteral("the publication")) + QStringLiteral("."));
    showFacts();
    m_body->setText(letter.bodyText);
    m_letterPlateHost->setVisible(!letter.bodyText.isEmpty());
    m_footer->setText(QStringLiteral("Issued ") + letterDayText(letter.issuedOn)
                      + (letter.deliveredAt ? QStringLiteral(" \u00b7 ") + letterDeliveryText(letter)
                                            : QStringLiteral(" \u00b7 Not sent")));
}

void LetterDetailView::showNotices()
{
    // Each notice is deleted along with its layout item, because deleting the item alone would
    // leave the widget standing in m_notices, where noticeTexts would still find it.
    while (QLayoutItem *item = m_noticeColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const VerifyCredential &letter = *m_letter;
    // Gathered first and built afterwards, in the order they will stand: stale letterhead,
    // withdrawal, the PDF error of this letter, then the error of the list.
    QList<std::pair<DocumentTone, QString>> notices;
    if (letter.documentIsStale)
        notices.append({DocumentTone::amber, QStringLiteral("This PDF was built with earlier letterhead. The letter text "
                                                            "is unchanged. Regenerate to use the current signature and "
                                                            "footer.")});
    if (letter.publicState() == CredentialPublicState::revoked) {
        QString text = QStringLiteral("Withdrawn");
        // The date is added only when there is one, so the sentence reads "Withdrawn. Anyone
        // checking…" without it. A date that yields no text is shown as a dash.
        if (letter.revokedAt)
            text += QStringLiteral(" on ") + longTimestampText(letter.revokedAt).value_or(kDetailDash);
        notices.append({DocumentTone::red, text + QStringLiteral(". Anyone checking the link is told it should not be "
                                                                 "relied upon.")});
    }
    if (const std::optional<QString> pdfError = m_state.pdfErrorFor(letter.id))
        notices.append({DocumentTone::amber, *pdfError});
    if (m_state.letters().error)
        notices.append({DocumentTone::amber, *m_state.letters().error});
    // Shown at once: a layout pass before the layout's own (queued) show
    // would lay the column out short and pull a scroll near its end up.
    for (const auto &[tone, text] : notices) {
        auto *notice = new LORNotice(tone, text, m_notices);
        m_noticeColumn->addWidget(notice);
        notice->show();
    }
    // With no notices the container is hidden, so it takes no room above the document card.
    m_notices->setVisible(!notices.isEmpty());
}

// Throws the plates away and makes them anew from the letter, then has arrangeFacts place them.
// Any row pointer taken earlier from factRow is no longer valid after this.
void LetterDetailView::showFacts()
{
    // Deleting a plate also takes it out of the grid, and its rows go with it as children.
    for (LORFactPlate *plate : std::as_const(m_plates))
        delete plate;
    m_plates.clear();
    const VerifyCredential &l = *m_letter;
    // Held wins over waiting for activation. When neither applies the text is empty, and the row
    // is given "Not held" as its fallback.
    const QString orvoId = l.heldInOrvoId ? QStringLiteral("Held")
                           : l.canActivate() ? QStringLiteral("Not yet delivered")
                                             : QString();
    const QList<std::pair<QString, QList<FactSpec>>> plates = {
        {QStringLiteral("Bearer"),
         {{QStringLiteral("Name"), detailPresent(l.bearerFullName.value_or(kDetailDash)), std::nullopt},
          {QStringLiteral("Email"), l.bearerEmail, QStringLiteral("None on file")},
          {QStringLiteral("Role"), l.bearerRole, std::nullopt},
          {QStringLiteral("Addressed"),
           detailPresent(l.addresseeMode == QLatin1String("named") ? QStringLiteral("Bearer")
                                                             : QStringLiteral("To Whom It May Concern")),
           std::nullopt}}},
        {QStringLiteral("Project"),
         {{QStringLiteral("Issue"), l.issueLabel, std::nullopt},
          {QStringLiteral("Season"), l.seasonLabel, std::nullopt},
          {QStringLiteral("Expected release"), l.expectedRelease, std::nullopt},
          {QStringLiteral("Page extent"), l.pageExtent, std::nullopt},
          {QStringLiteral("Photographer"), l.photographerName, std::nullopt},
          {QStringLiteral("Talent"), l.talentName, std::nullopt},
          {QStringLiteral("Shoot date"), shortDateFormatter(l.shootDate), std::nullopt},
          {QStringLiteral("Location"), l.shootLocation, std::nullopt}}},
        {QStringLiteral("Validity"),
         {{QStringLiteral("Issued"), shortDateFormatter(l.issuedOn), std::nullopt},
          {QStringLiteral("Valid until"), shortDateFormatter(l.validUntil), QStringLiteral("No expiry")},
          {QStringLiteral("City in the date line"), l.issuedPlace, std::nullopt},
          {QStringLiteral("Signatory"), detailPresent(l.signatoryName), std::nullopt},
          {QStringLiteral("Signatory title"), l.signatoryTitle, std::nullopt}}},
        {QStringLiteral("Delivery"),
         {{QStringLiteral("Sent"), longTimestampText(l.deliveredAt), QStringLiteral("Not sent")},
          {QStringLiteral("Sent to"), l.deliveredTo, std::nullopt},
          {QStringLiteral("Sent from"), l.deliveredFrom, std::nullopt},
          {QStringLiteral("Orvo ID"), detailPresent(orvoId), QStringLiteral("Not held")}}},
    };
    for (const auto &[title, facts] : plates) {
        auto *plate = new LORFactPlate(title, true, factColumn(facts, nullptr), m_facts);
        // The title serves as the object name, which factRow matches before it looks for a row
        // inside the plate.
        plate->setObjectName(title);
        m_plates.append(plate);
    }
    m_stacked = !m_stacked; // arrangeFacts places them afresh
    arrangeFacts();
    // Shown at once, as the notices are.
    for (LORFactPlate *plate : std::as_const(m_plates))
        plate->show();
}

// Places the plates in one column or two by the room the viewport offers. It is called on resizes
// as well as after new plates, so it returns early when nothing would move.
void LetterDetailView::arrangeFacts()
{
    // The scroll column's width less its padding.
    const bool stacked = m_scroll->viewport()->width() - 48 < kFactGridMinWidth;
    // The count catches plates that were just made: the grid holds none of them yet, so 0 differs
    // from 4 and they are placed whichever way m_stacked stands.
    if (stacked == m_stacked && m_factGrid->count() == m_plates.size())
        return;
    m_stacked = stacked;
    // removeWidget only takes a plate out of the grid and does not delete it. Without it a plate
    // would be left in its old cell as well as the new one.
    for (LORFactPlate *plate : std::as_const(m_plates))
        m_factGrid->removeWidget(plate);
    for (qsizetype i = 0; i < m_plates.size(); ++i) {
        LORFactPlate *plate = m_plates.at(i);
        plate->setFlexibleHeight(!stacked);
        // Stacked, the third plate (i = 2) goes to row 2. In the grid it goes to row 1, column 0,
        // and the fourth to row 1, column 1.
        if (stacked)
            m_factGrid->addWidget(plate, int(i), 0);
        else
            m_factGrid->addWidget(plate, int(i / 2), int(i % 2));
    }
}

// Before the first letter there are no plates to place, and showFacts arranges them once there
// are.
void LetterDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_letter)
        arrangeFacts();
}

// The viewport can change width while the view does not, for instance when the scroll bar appears,
// so its resizes are watched as well. The event is passed on to the base class and still reaches
// the viewport.
bool LetterDetailView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_letter)
        arrangeFacts();
    return QWidget::eventFilter(watched, event);
}

QString LetterDetailView::eyebrowText() const { return m_eyebrow->text(); }
QString LetterDetailView::titleText() const { return m_title->text(); }
QString LetterDetailView::publicationText() const { return m_publication->text(); }
QString LetterDetailView::datesText() const { return m_dates->text(); }
QString LetterDetailView::documentStatusText() const { return m_documentStatus->text(); }
QString LetterDetailView::linkText() const { return m_link->text(); }
QString LetterDetailView::footerText() const { return m_footer->text(); }
// isHidden asks about the host itself, so the answer is right even while the page around it is not
// on screen. localNotice relies on the same.
bool LetterDetailView::showsLetterPlate() const { return !m_letterPlateHost->isHidden(); }
QString LetterDetailView::localNotice() const { return m_localNotice->isHidden() ? QString() : m_localNotice->text(); }

// The colour is set with each text, so a plain message does not keep the warning colour of the one
// before. Empty text hides the label and its space.
void LetterDetailView::setLocalNotice(const QString &text, bool warning)
{
    setThemedLabelColor(m_localNotice, palette::entry(warning ? palette::Name::warning : palette::Name::textSecondary));
    m_localNotice->setText(text);
    m_localNotice->setVisible(!text.isEmpty());
}

// Reads the notices back in the order they were made, which is the order on the page. Direct
// children suffice, as showNotices parents each one to m_notices.
QStringList LetterDetailView::noticeTexts() const
{
    QStringList texts;
    for (const LORNotice *notice : m_notices->findChildren<LORNotice *>(QString(), Qt::FindDirectChildrenOnly))
        texts.append(notice->text());
    return texts;
}

// Finds the plate by title first and then the row by label within it, so the same label on two
// plates would not be mixed up. The row lies deeper than the plate's direct children, which
// findChild searches by default. Null means there is no such plate or row, as before the first
// letter.
LORFactRow *LetterDetailView::factRow(const QString &plate, const QString &label) const
{
    for (LORFactPlate *shown : m_plates) {
        if (shown->objectName() == plate)
            return shown->findChild<LORFactRow *>(label);
    }
    return nullptr;
}

} // namespace orvo
