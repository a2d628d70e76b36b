/*
 * Builds the letter sheet once from the store's draft, then keeps it in step with the store. An
 * input passes its edit to the store through editDraft, and each change the store reports runs
 * refresh, which derives the inputs, notices, footer buttons and preview again from the draft. The
 * footer buttons write nothing themselves: each one calls the store, and the outcome is read back
 * from the store's state. The mode is settled before the form and preview are built, because both
 * read it, and refresh replaces it if the store moves on to another.
 */
#include "publishing/letters/views/LetterComposer.h"

#include "design/sheet/SheetParts.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/ComposerFrame.h"
#include "design/document/DocumentKit.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterLivePreview.h"
#include "workspace/WorkspaceWrites.h"

#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

DynamicColor composerGround() { return palette::entry(palette::Name::canvas); }
DynamicColor composerSecondary() { return palette::entry(palette::Name::textSecondary); }
DynamicColor composerAmber() { return palette::entry(palette::Name::warning); }

// One row of the table behind the plain text inputs. The pointer to member lets the same code read
// and write a different string of the draft for each row.
struct TextField
{
    // Becomes the input's object name in buildForm. refresh and field() find the input by it, so
    // keys must be unique and spelled as in the f(...) calls that place them.
    const char *key;
    QString label;
    QString placeholder;
    QString LORDraft::*member;
    // Read by a screen reader where the caption repeats another's ("TITLE").
    QString spoken = {};
};

// Drives both the making of the inputs and their refresh. A row added here must also be placed in
// buildForm, since the loop there makes the input without a parent or a layout.
const QList<TextField> &textFields()
{
    // Made on the first call and kept, so the returned reference stays valid and refresh does not
    // build the table again on each run.
    static const QList<TextField> fields = {
        {"projectTitle", QStringLiteral("TITLE"), {}, &LORDraft::projectTitle, QStringLiteral("Project title")},
        {"issueLabel", QStringLiteral("ISSUE"), {}, &LORDraft::issueLabel},
        {"seasonLabel", QStringLiteral("SEASON"), {}, &LORDraft::seasonLabel},
        {"expectedRelease", QStringLiteral("EXPECTED RELEASE"), QStringLiteral("e.g. October 2026"), &LORDraft::expectedRelease},
        {"pageExtent", QStringLiteral("PAGE EXTENT"), QStringLiteral("e.g. minimum of 12+ pages"), &LORDraft::pageExtent},
        {"photographerName", QStringLiteral("PHOTOGRAPHER"), {}, &LORDraft::photographerName},
        {"talentName", QStringLiteral("TALENT"), {}, &LORDraft::talentName},
        {"shootLocation", QStringLiteral("LOCATION"), {}, &LORDraft::shootLocation},
        {"issuedPlace", QStringLiteral("ISSUED FROM"), QStringLiteral("e.g. Paris"), &LORDraft::issuedPlace},
        {"signatoryName", QStringLiteral("SIGNATORY"), {}, &LORDraft::signatoryName},
        {"signatoryTitle", QStringLiteral("TITLE"), {}, &LORDraft::signatoryTitle, QStringLiteral("Signatory's title")},
    };
    return fields;
}

// The box is laid out by a QHBoxLayout, which buildForm relies on when it casts the layout to add
// a button. The text is set in a QLabel inside the box, where noticeTexts finds it again.
QWidget *noticeBox(const QString &text, DynamicColor ink, QWidget *parent, QLabel **label = nullptr)
{
    auto *box = new QWidget(parent);
    setThemedPlate(box, ThemedPlate{palette::entry(palette::Name::surfaceInset), std::nullopt, 6});
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(8);
    QLabel *shown = themedLabel(text, interFont(12), std::move(ink), box);
    shown->setWordWrap(true);
    // The stretch gives the wrapping text the spare width, so a button added after it keeps its
    // own size at the right.
    row->addWidget(shown, 1);
    if (label)
        *label = shown;
    return box;
}

// The layout is a QVBoxLayout, and callers depend on that: QWidget::layout() returns a plain
// QLayout, which has no addLayout, so they cast it back before adding a pair of fields.
QWidget *column(QWidget *parent, int spacing)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return holder;
}

} // namespace

LetterComposer::LetterComposer(PublishingState &state, TenantContext context, AppState *app,
                               KeepInDirectoryMaker keepInDirectory, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_context(std::move(context))
    , m_app(app)
    , m_keepMaker(std::move(keepInDirectory))
    , m_mode(state.sheetMode.value_or(LORSheetMode::issue()))
{
    setObjectName(QStringLiteral("LetterComposer"));
    const bool amend = std::holds_alternative<LORSheetMode::Amend>(m_mode.mode);
    QWidget *form = buildForm();
    QWidget *preview = buildPreview();
    m_frame = ComposerFrame::build(*this, contextual(),
                                   amend ? QStringLiteral("AMEND LETTER OF RESPONSIBILITY")
                                         : QStringLiteral("ISSUE LETTER OF RESPONSIBILITY"),
                                   form, preview,
                                   QStringLiteral("This letter has not been saved. Closing discards the draft."));
    m_title = m_frame.title;
    m_close = m_frame.close;
    m_status = m_frame.status;
    m_cancel = m_frame.cancel;
    m_primary = m_frame.primary;
    m_discard = m_frame.discard;
    m_keepEditing = m_frame.keepEditing;
    m_discardButton = m_frame.discardButton;

    // Close and CANCEL only ask to close, and the store decides what follows. The discard question
    // appears when refresh finds showDiscardConfirm set, and only the discard button there closes
    // the sheet outright.
    connect(m_close, &QToolButton::clicked, this, [this] { m_state.requestCloseSheet(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_state.requestCloseSheet(); });
    connect(m_keepEditing, &QAbstractButton::clicked, this, [this] { m_state.keepEditingSheet(); });
    connect(m_discardButton, &QAbstractButton::clicked, this, [this] { m_state.closeSheet(); });
    connect(m_primary, &QAbstractButton::clicked, this, [this] {
        // The store, not the composer, is the context of the running task, so the sheet may be
        // destroyed while the letter is being sent. The callback ignores the result because
        // refresh reads the outcome from the store.
        QPointer<PublishingState> store(&m_state);
        // The store's mode, not the one this composer opened with: a letter
        // it kept or found made since is amended by the press, never issued
        // a second time.
        QCoro::connect(m_state.submit(m_context, m_state.sheetMode.value_or(m_mode)), store.data(), [](bool) {});
    });
    // Placed before CANCEL, shown only while the choice waits.
    m_keepMatching = new OrvoSecondaryButton(QStringLiteral("[ KEEP THAT LETTER ]"), this);
    m_keepMatching->setAccessibleName(QStringLiteral("Keep the matching letter as yours"));
    m_issueAnother = new OrvoSecondaryButton(QStringLiteral("[ ISSUE ANOTHER ]"), this);
    m_issueAnother->setAccessibleName(QStringLiteral("Issue another letter"));
    // Both buttons go in at the same index, so the second pushes the first to the right. With
    // CANCEL at 2, ISSUE ANOTHER takes 2, then KEEP THAT LETTER takes 2, leaving the order keep,
    // issue another, cancel at 2, 3 and 4.
    const int cancelAt = m_frame.footer->indexOf(m_cancel);
    m_frame.footer->insertWidget(cancelAt, m_issueAnother);
    m_frame.footer->insertWidget(cancelAt, m_keepMatching);
    connect(m_keepMatching, &QAbstractButton::clicked, this, [this] {
        QPointer<PublishingState> store(&m_state);
        QCoro::connect(m_state.keepMatchingLetter(m_context), store.data(), [] {});
    });
    connect(m_issueAnother, &QAbstractButton::clicked, this, [this] {
        QPointer<PublishingState> store(&m_state);
        QCoro::connect(m_state.issueAnotherLetter(m_context), store.data(), [](bool) {});
    });
    connect(&m_state, &PublishingState::changed, this, &LetterComposer::refresh);
    // Whether the buttons may write depends on the workspace as well as on the store, so the
    // store's signal alone would not be enough to keep them right.
    followWorkspaceWrites(m_app, this, [this] { refresh(); });
    // A composer no view shows holds no open editor.
    m_heldState = &m_state;
    m_state.composerShown = true;
    // Completes what building left open: the hint, the button captions and states, the status line
    // and the preview's draft.
    refresh();
}

LetterComposer::~LetterComposer()
{
    // Null once the store is gone, in which case there is no flag left to clear. The plain
    // reference m_state could not tell.
    if (m_heldState)
        m_heldState->composerShown = false;
}

bool LetterComposer::contextual() const
{
    return static_cast<bool>(m_state.contextualSubmit);
}

bool LetterComposer::readOnly() const
{
    // The workspace's flag as the session holds it now: the context the
    // composer was made with may be one read while it was read-only.
    return workspaceWritesRefused(m_app, m_context);
}

// Each text, date and body input is filled before its change signal is connected, so building the
// form does not write back into the draft.
QWidget *LetterComposer::buildForm()
{
    auto *scroll = new QScrollArea;
    // The content takes the width of the viewport. With the horizontal scroll bar off, anything
    // wider would be out of reach.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(contextual() ? 360 : 520);
    setThemedBackground(scroll->viewport(), composerGround());
    auto *content = new QWidget;
    setThemedBackground(content, composerGround());
    auto *blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(32, 24, 32, 24);
    blocks->setSpacing(32);

    // Built whether or not a signature is on file; refresh shows it only while there is none.
    m_signatureNotice = noticeBox(QStringLiteral("No signature on file \u2014 this letter will print the signatory's name "
                                                 "without one."), composerAmber(), content);
    auto *letterhead = new OrvoSecondaryButton(QStringLiteral("[ LETTERHEAD ]"), m_signatureNotice);
    letterhead->setObjectName(QStringLiteral("composerLetterhead"));
    static_cast<QHBoxLayout *>(m_signatureNotice->layout())->addWidget(letterhead, 0, Qt::AlignTop);
    connect(letterhead, &QAbstractButton::clicked, this, [this] {
        // The store and context are copied out before the call because it may destroy this
        // composer, and with it m_context and the captured this. Nothing after the call may touch
        // a member.
        QPointer<PublishingState> state(&m_state);
        const TenantContext context = m_context;
        // Outside a Story the composer's sheet gives way to the letterhead's,
        // keeping the letter as typed for when the letterhead closes; closing
        // may take this composer's view with it.
        if (!contextual())
            state->openLetterheadOverComposer(context);
        else
            state->openLetterhead(context);
    });
    blocks->addWidget(m_signatureNotice);
    m_circulationNotice = noticeBox(QStringLiteral("This letter is already in circulation. Saving rewrites what its "
                                                   "verification page shows \u2014 the link and QR code stay the same."),
                                    composerSecondary(), content);
    // Needed for the opening mode: refresh sets this visibility only when the mode changes, so
    // without this line a new letter would keep the notice meant for an issued one.
    m_circulationNotice->setVisible(std::holds_alternative<LORSheetMode::Amend>(m_mode.mode));
    blocks->addWidget(m_circulationNotice);

    // The section is given the store and writes the bearer's part of the draft itself, so the form
    // connects nothing for it and refresh does not fill it.
    m_bearer = new LetterBearerSection(m_state, m_keepMaker);
    blocks->addWidget(new LORFormSection(QStringLiteral("Bearer"), m_bearer, content));

    const LORDraft &draft = m_state.composer().draft;
    for (const TextField &spec : textFields()) {
        auto *field = new LORLabeledField(spec.label, spec.placeholder, false);
        field->setObjectName(QString::fromLatin1(spec.key));
        if (!spec.spoken.isEmpty())
            field->field()->setAccessibleName(spec.spoken);
        field->setText(draft.*(spec.member));
        // Captured by value, so one lambda body serves every row: typing in the input keyed
        // "issueLabel" assigns edited.issueLabel and leaves the rest of the draft alone.
        QString LORDraft::*member = spec.member;
        connect(field, &LORLabeledField::textEdited, this, [this, member](const QString &text) {
            m_state.editDraft([member, text](LORDraft &edited) { edited.*member = text; });
        });
        m_fields.append(field);
    }
    // The key must be one from the table, as field() returns nullptr for any other and that null
    // would go straight into a layout.
    const auto f = [this](const char *key) { return field(QString::fromLatin1(key)); };

    QWidget *project = column(nullptr, 24);
    project->layout()->addWidget(f("projectTitle"));
    static_cast<QVBoxLayout *>(project->layout())
        ->addLayout(ComposerFrame::fieldPair(f("issueLabel"), f("seasonLabel")));
    static_cast<QVBoxLayout *>(project->layout())
        ->addLayout(ComposerFrame::fieldPair(f("expectedRelease"), f("pageExtent")));
    blocks->addWidget(new LORFormSection(QStringLiteral("Project"), project, content));

    QWidget *team = column(nullptr, 24);
    static_cast<QVBoxLayout *>(team->layout())
        ->addLayout(ComposerFrame::fieldPair(f("photographerName"), f("talentName")));
    m_shootDate = new LORDateField(QStringLiteral("SHOOT DATE"), false,
                                   QStringLiteral("Leave unset while the date is still moving."));
    m_shootDate->setDate(draft.shootDate);
    static_cast<QVBoxLayout *>(team->layout())
        ->addLayout(ComposerFrame::fieldPair(m_shootDate, f("shootLocation")));
    blocks->addWidget(new LORFormSection(QStringLiteral("Team"), team, content));

    QWidget *letter = column(nullptr, 24);
    letter->layout()->addWidget(f("issuedPlace"));
    m_validUntil = new LORDateField(QStringLiteral("VALID UNTIL"), true, {});
    m_validUntil->setDate(draft.validUntil);
    letter->layout()->addWidget(m_validUntil);
    QWidget *bodyBlock = column(letter, 8);
    bodyBlock->layout()->addWidget(themedLabel(QStringLiteral("BODY"), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                               composerSecondary(), bodyBlock));
    m_body = new QPlainTextEdit(bodyBlock);
    m_body->setAccessibleName(QStringLiteral("Body"));
    m_body->setFont(interFont(13));
    m_body->setMinimumHeight(180);
    m_body->setPlainText(draft.bodyText);
    bodyBlock->layout()->addWidget(m_body);
    letter->layout()->addWidget(bodyBlock);
    static_cast<QVBoxLayout *>(letter->layout())
        ->addLayout(ComposerFrame::fieldPair(f("signatoryName"), f("signatoryTitle")));
    m_mismatch = themedLabel({}, interFont(11), composerAmber(), letter);
    m_mismatch->setWordWrap(true);
    letter->layout()->addWidget(m_mismatch);
    blocks->addWidget(new LORFormSection(QStringLiteral("Letter"), letter, content));
    blocks->addStretch(1);

    // The optional is stored as it comes, so an emptied date reaches the draft as no date.
    connect(m_shootDate, &LORDateField::dateChanged, this, [this](const std::optional<QDateTime> &date) {
        m_state.editDraft([date](LORDraft &edited) { edited.shootDate = date; });
    });
    connect(m_validUntil, &LORDateField::dateChanged, this, [this](const std::optional<QDateTime> &date) {
        m_state.editDraft([date](LORDraft &edited) { edited.validUntil = date; });
    });
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_body->toPlainText();
        // QPlainTextEdit also emits textChanged when refresh calls setPlainText. If refresh puts
        // "ab" into the body because the draft says "ab", the texts are equal here and no edit is
        // sent; without the test, showing the draft would count as editing it.
        if (text != m_state.composer().draft.bodyText)
            m_state.editDraft([text](LORDraft &edited) { edited.bodyText = text; });
    });
    scroll->setWidget(content);
    return scroll;
}

// Only makes the preview and its caption. The draft and the day of issue reach it at the end of
// refresh.
QWidget *LetterComposer::buildPreview()
{
    m_preview = new LetterLivePreview(m_state, 520);
    const bool amend = std::holds_alternative<LORSheetMode::Amend>(m_mode.mode);
    return ComposerFrame::previewColumn(
        contextual(), m_preview,
        amend ? QStringLiteral("The stored letter is not replaced until you save. The QR is a placeholder of the same size.")
              : QStringLiteral("The verification code is created when the letter is issued. The QR on this preview is a "
                               "placeholder of the same size."));
}

// Empty for a new letter, and also for an amended one whose id is not in the store's list of
// letters.
std::optional<QString> LetterComposer::issuedOn() const
{
    const auto *amend = std::get_if<LORSheetMode::Amend>(&m_mode.mode);
    if (!amend)
        return std::nullopt;
    for (const VerifyCredential &letter : m_state.letters().credentials) {
        if (letter.id == amend->id)
            return letter.issuedOnDay();
    }
    return std::nullopt;
}

// May run at any time while the sheet is open, so it takes everything from the store and carries
// nothing from one run to the next but m_mode. The mode comes first, since the captions, the
// matching choice and the day of issue depend on it.
void LetterComposer::refresh()
{
    const PublishingComposer &composer = m_state.composer();
    const LORDraft &draft = composer.draft;
    // An empty sheetMode leaves the last mode in place, so the sheet does not change its wording
    // when the store has no mode set.
    if (m_state.sheetMode && *m_state.sheetMode != m_mode) {
        // Kept as the matching letter's amendment: this composer says so.
        m_mode = *m_state.sheetMode;
        const bool amending = std::holds_alternative<LORSheetMode::Amend>(m_mode.mode);
        m_title->setText(amending ? QStringLiteral("AMEND LETTER OF RESPONSIBILITY")
                                  : QStringLiteral("ISSUE LETTER OF RESPONSIBILITY"));
        m_circulationNotice->setVisible(amending);
    }
    const bool amend = std::holds_alternative<LORSheetMode::Amend>(m_mode.mode);
    // Matched by object name rather than position, so the order of m_fields does not matter.
    for (LORLabeledField *field : std::as_const(m_fields)) {
        for (const TextField &spec : textFields()) {
            if (field->objectName() == QLatin1String(spec.key))
                field->setText(draft.*(spec.member));
        }
    }
    m_shootDate->setDate(draft.shootDate);
    m_validUntil->setDate(draft.validUntil);
    // setPlainText moves the cursor to the start and clears the undo history, so it is called only
    // when the text really differs; otherwise a refresh during typing would throw the cursor back.
    if (m_body->toPlainText() != draft.bodyText)
        m_body->setPlainText(draft.bodyText);
    // Compared with the start of today in local time, so a letter valid until today has not
    // passed. On 10 June, 9 June at 23:59 is past and 10 June at 00:00 is not. No date is never
    // past.
    const bool past = draft.validUntil && *draft.validUntil < QDate::currentDate().startOfDay(Qt::LocalTime);
    m_validUntil->setHint(past ? QStringLiteral("This date has passed \u2014 the letter will read as expired.")
                               : QStringLiteral("How long the publication stands behind this pull."));
    const LORStationery &stationery = m_state.stationery().stationery;
    m_signatureNotice->setVisible(!stationery.signaturePath);
    // Needs a signature on file, so it cannot show together with the notice above, which needs
    // none. Testing signatoryName here also makes it sound to dereference it in the text below.
    const bool mismatch = stationery.signaturePath && stationery.signatoryName
                          && !m_state.signatureApplies(draft.signatoryName);
    m_mismatch->setText(mismatch ? QStringLiteral("The uploaded signature belongs to ") + *stationery.signatoryName
                                       + QStringLiteral(". This letter will print the typed name without it.")
                                 : QString());
    m_mismatch->setVisible(mismatch);

    const std::optional<QString> invalid = draft.validationMessage();
    // A complete letter whose validity has already ended is said by the button, in amber, before it goes out.
    const std::optional<QString> warning =
        composer.issueError ? composer.issueError
        : !invalid && past  ? std::optional<QString>(QString::fromLatin1(kExpiredOnIssueText))
                            : std::nullopt;
    // An error from the last attempt outranks the expiry warning, which appears only when the
    // draft is otherwise valid. The expiry does not enter the button's state below, so an expired
    // letter can still be issued.
    m_frame.showStatus(warning, invalid);
    const bool issuing = composer.issuing;
    m_primary->setText(issuing ? (amend ? QStringLiteral("[ SAVING\u2026 ]") : QStringLiteral("[ ISSUING\u2026 ]"))
                               : (amend ? QStringLiteral("[ SAVE CHANGES ]") : QStringLiteral("[ ISSUE LETTER ]")));
    // Refused by the workspace, the button says why on itself.
    std::optional<QString> refusal;
    // The first refusal found is the one shown: the workspace's, then an unsettled save, then a
    // missing issuing right. The general read-only text stands in when the workspace gives no
    // sentence of its own.
    if (readOnly()) {
        const QString readOnlyText = workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly);
        refusal = workspaceWriteRefusalSentence(m_app, m_context).value_or(readOnlyText);
    }
    // A host whose last save is unsettled takes no other: its own check is the way on.
    if (!refusal && !issuing)
        refusal = m_state.contextualSaveHeld();
    // The issuing right read again without it while the composer is open
    // (a check that failed is no answer: the press reads it again).
    const PublishingLetters &letters = m_state.letters();
    // canIssue counts as an answer only once the letters have loaded and the access check did not
    // fail; until then the button is not refused on this ground.
    if (!refusal && !issuing && letters.hasLoaded && !letters.canIssue && !letters.letterAccessFailed)
        refusal = QString::fromUtf8(PublishingState::kNoIssueRightText);
    // While the choice waits, the primary button is off and the two answers take its place. An
    // amendment has no such choice.
    const bool choosing = m_state.matchingLetterOffered() && !amend;
    setWriteControlState(*m_primary, !issuing && !invalid && !choosing, refusal);
    m_keepMatching->setVisible(choosing);
    m_issueAnother->setVisible(choosing);
    setWriteControlState(*m_keepMatching, choosing && !issuing, refusal);
    // Issuing another sends the draft, so it must be valid; keeping the matching letter is offered
    // even when the draft is incomplete.
    setWriteControlState(*m_issueAnother, choosing && !issuing && !invalid, refusal);
    // Follows the same flag that refusesClose reports, so the sheet's own buttons and its answer
    // to the host agree during a send.
    holdSheetOpenWhileSending({m_cancel, m_close}, issuing);
    m_frame.showDiscard(*this, composer.showDiscardConfirm);
    // The day of issue is looked up on each run, so it appears even if the list of letters arrives
    // after the sheet was opened.
    m_preview->setDraft(draft, issuedOn());
}

void LetterComposer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The discard layer is fitted by hand to the whole composer, so it has to follow every resize.
    m_discard->setGeometry(rect());
}

bool LetterComposer::holdsInput() const
{
    const PublishingComposer &composer = m_state.composer();
    // Compares with the draft the sheet opened on, so a title changed from "A" to "AB" and back to
    // "A" holds no input. Restored input counts even when the two are equal; without an opening
    // draft, only that flag counts.
    return m_state.contextualRestoredInput || (composer.sheetOpeningDraft && composer.draft != *composer.sheetOpeningDraft);
}

bool LetterComposer::refusesClose() const
{
    return m_state.composer().issuing;
}

QString LetterComposer::titleText() const { return m_title->text(); }
// isHidden reads the label's own state, not its ancestors', so the text is reported even while the
// composer itself is not on screen.
QString LetterComposer::statusText() const { return m_status->isHidden() ? QString() : m_status->text(); }

// Looks up by the table's key, not by the caption: two inputs are captioned "TITLE". Returns
// nullptr when no input has the key.
LORLabeledField *LetterComposer::field(const QString &key) const
{
    for (LORLabeledField *shown : m_fields) {
        if (shown->objectName() == key)
            return shown;
    }
    return nullptr;
}

QStringList LetterComposer::noticeTexts() const
{
    QStringList texts;
    for (QWidget *box : {m_signatureNotice, m_circulationNotice, static_cast<QWidget *>(m_mismatch)}) {
        if (box->isHidden())
            continue;
        // The mismatch line is itself a label, while the other two notices are boxes with their
        // label inside, so the text is read in two ways.
        if (auto *label = qobject_cast<QLabel *>(box))
            texts.append(label->text());
        else if (QLabel *inner = box->findChild<QLabel *>())
            texts.append(inner->text());
    }
    return texts;
}

} // namespace orvo
