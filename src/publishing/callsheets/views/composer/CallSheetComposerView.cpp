/*
 * Shows a call sheet draft as a form beside a live PDF preview and keeps both in step with a store
 * that owns the draft. Input handlers write their value into the store's draft and call edited(),
 * which makes the store emit draftEdited; that signal, like the store's changed, runs refresh(),
 * which carries the draft back to the widgets, the preview and the buttons. Because refresh() runs
 * after every edit, most writes to a widget are first compared or have their signals blocked, so
 * that they neither loop nor disturb typing. The constructor builds all widgets before it connects
 * the store, since refresh() uses most of them without a null check.
 */
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"

#include "appstate/AppState.h"
#include "design/sheet/SheetParts.h"
#include "design/controls/AddressAutocompleteField.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/ComposerFrame.h"
#include "design/document/DocumentKit.h"
#include "design/document/LivePDFPreview.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/time/CityTimeZone.h"
#include "maps/OrvoMapsRecords.h"
#include "publishing/callsheets/CallSheetBeatLabels.h"
#include "publishing/callsheets/views/composer/CallSheetBeatLabelField.h"
#include "publishing/callsheets/views/composer/CallSheetComposerParts.h"
#include "publishing/callsheets/views/composer/CallSheetTimeField.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"
#include "workspace/WorkspaceWrites.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

DynamicColor ground() { return palette::entry(palette::Name::canvas); }
DynamicColor tertiary() { return palette::entry(palette::Name::textMuted); }

// The team's shape the schedule's call times follow: keys, slots,
// departments and whether a name is there.
QString teamFingerprint(const QList<CallSheetTeamRow> &team)
{
    QStringList rows;
    // A row with key "a", slot 2, department "Hair" and a name gives "a:2:Hair:1". Going from "An"
    // to "Ann" leaves that as it is, while emptying the name turns the last mark to 0. The name is
    // not trimmed, so a single space counts as a name.
    for (const CallSheetTeamRow &row : team)
        rows.append(row.key + u':' + QString::number(row.slot) + u':' + row.department + u':'
                    + (row.name.isEmpty() ? u'0' : u'1'));
    return rows.join(u'|');
}

// A task that finishes at once without a PDF. The preview's plain lambda returns it when the store
// is gone, so the lambda need not be a coroutine itself.
QCoro::Task<std::optional<QByteArray>> noRendering() { co_return std::nullopt; }

} // namespace

// The view works on the caller's store and not on a copy, so the store has to outlive it. The
// fingerprint starts from the draft as given; a first edit that leaves the team's shape alone
// therefore adopts no call times.
CallSheetComposerView::CallSheetComposerView(CallSheetState &state, TenantContext context, AppState *app,
                                             QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_context(std::move(context))
    , m_app(app)
    , m_teamFingerprint(teamFingerprint(state.draft.team))
{
    setObjectName(QStringLiteral("CallSheetComposer"));
    QWidget *form = buildForm();
    QWidget *preview = buildPreview();
    m_frame = ComposerFrame::build(*this, contextual(), titleFor(editing()), form, preview, discardFor(editing()));
    m_title = m_frame.title;
    m_close = m_frame.close;
    m_status = m_frame.status;
    m_cancel = m_frame.cancel;
    m_primary = m_frame.primary;
    m_discard = m_frame.discard;
    m_discardMessage = m_frame.discardMessage;
    m_keepEditing = m_frame.keepEditing;
    m_discardButton = m_frame.discardButton;

    // Close and cancel only ask the store, while the discard button further down closes the
    // composer without asking again.
    connect(m_close, &QToolButton::clicked, this, [this] { m_state.requestClose(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_state.requestClose(); });
    connect(m_keepEditing, &QAbstractButton::clicked, this, [this] {
        // The flag is a plain member that announces nothing, so changed is emitted by hand. The
        // refresh() this causes is what takes the discard message away.
        m_state.showDiscardConfirm = false;
        emit m_state.changed();
    });
    connect(m_discardButton, &QAbstractButton::clicked, this, [this] { m_state.closeComposer(); });
    // Placed before CANCEL, shown only while the choice waits.
    m_keepMatching = new OrvoSecondaryButton(QStringLiteral("[ KEEP THAT SHEET ]"), this);
    m_keepMatching->setAccessibleName(QStringLiteral("Keep the matching call sheet as yours"));
    m_makeAnother = new OrvoSecondaryButton(QStringLiteral("[ MAKE ANOTHER ]"), this);
    m_makeAnother->setAccessibleName(QStringLiteral("Make another call sheet"));
    // Both buttons are inserted at the same index, so the one inserted second stands in front.
    // With CANCEL at 2, MAKE ANOTHER goes to 2 and KEEP THAT SHEET then takes 2, which gives KEEP
    // THAT SHEET, MAKE ANOTHER, CANCEL.
    const int cancelAt = m_frame.footer->indexOf(m_cancel);
    m_frame.footer->insertWidget(cancelAt, m_makeAnother);
    m_frame.footer->insertWidget(cancelAt, m_keepMatching);
    connect(m_keepMatching, &QAbstractButton::clicked, this, [this] {
        // The store is the context of the call, not this view, so the request is not tied to a
        // composer that may be closed before the answer comes. The callback is empty because the
        // view reads the outcome from the store when it refreshes.
        QPointer<CallSheetState> store(&m_state);
        QCoro::connect(m_state.keepMatchingSheet(m_context.tenantId), store.data(), [] {});
    });
    connect(m_makeAnother, &QAbstractButton::clicked, this, [this] {
        QPointer<CallSheetState> store(&m_state);
        QCoro::connect(m_state.makeAnotherSheet(m_context.tenantId), store.data(), [](bool) {});
    });
    connect(m_primary, &QAbstractButton::clicked, this, [this] {
        // The mode as the store holds it now: a sheet this composer created is updated, never made again.
        if (!m_state.sheetMode)
            return;
        QPointer<CallSheetState> store(&m_state);
        QCoro::connect(m_state.save(m_context.tenantId, *m_state.sheetMode), store.data(), [](bool) {});
    });
    connect(&m_state, &CallSheetState::changed, this, &CallSheetComposerView::refresh);
    connect(&m_state, &CallSheetState::draftEdited, this, &CallSheetComposerView::refresh);
    // The write button's refusal depends on the workspace and the session as well as on the draft,
    // so changes there have to run refresh() too. The app may be null, hence the check before the
    // next connection.
    followWorkspaceWrites(m_app, this, [this] { refresh(); });
    if (m_app)
        connect(m_app.data(), &AppState::sessionGateChanged, this, &CallSheetComposerView::refresh);
    // Brings in what the build steps leave open: the first preview request, the status line, the
    // button states and the date shown in a contextual composer.
    refresh();
}

// True when a host has supplied its own submit. The mode then changes the width of the form, the
// kind of date field, the timezone list and the preview's rules.
bool CallSheetComposerView::contextual() const { return static_cast<bool>(m_state.contextualSubmit); }

bool CallSheetComposerView::editing() const
{
    // A closed composer keeps the words it last had.
    if (m_state.sheetMode)
        m_editing = m_state.sheetMode->mode == CallSheetState::Mode::edit;
    return m_editing;
}

QString CallSheetComposerView::titleFor(bool editing)
{
    return editing ? QStringLiteral("EDIT CALL SHEET") : QStringLiteral("NEW CALL SHEET");
}

QString CallSheetComposerView::discardFor(bool editing)
{
    return editing ? QStringLiteral("These edits have not been saved. Closing leaves the stored sheet unchanged.")
                   : QStringLiteral("This sheet has not been saved. Closing discards the draft.");
}

// Ties a text box to one string member of the draft, in both directions. The handler writes
// through the member pointer, and the pair stored in m_fields lets refresh() write back the other
// way. A new text box made here therefore needs no code in refresh().
LORLabeledField *CallSheetComposerView::textField(const QString &label, const QString &placeholder,
                                                  QString CallSheetDraft::*member)
{
    auto *field = new LORLabeledField(label, placeholder, false);
    // field() finds a box by this name and returns the first match, so labels passed to
    // textField() have to differ from one another.
    field->setObjectName(label);
    field->setText(m_state.draft.*member);
    connect(field, &LORLabeledField::textEdited, this, [this, member](const QString &text) {
        m_state.draft.*member = text;
        edited();
    });
    m_fields.append({field, member});
    return field;
}

QWidget *CallSheetComposerView::buildForm()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the width left for the content the same, however tall the
    // form grows.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setMinimumWidth(contextual() ? 360 : 520);
    setThemedBackground(scroll->viewport(), ground());
    auto *content = new QWidget;
    setThemedBackground(content, ground());
    auto *blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(32, 24, 32, 24);
    blocks->setSpacing(32);
    // A composer opened on a stored sheet never makes the notice, so m_notice stays null there,
    // and refresh() and noticeText() check for that.
    if (!editing()) {
        m_notice = themedLabel(m_state.contextualSaveNote.value_or(
                                   QStringLiteral("Saved as a draft. The preview is the same PDF the sheet will print.")),
                               interFont(14), callsheet_composer::secondary(), content);
        m_notice->setWordWrap(true);
        blocks->addWidget(m_notice);
    }
    blocks->addWidget(new LORFormSection(QStringLiteral("Production"), production(content), content));
    // The team editor is given edited() as its callback, so its changes pass the fingerprint check
    // that decides whether call times are adopted.
    m_team = new CallSheetTeamEditor(m_state, [this] { edited(); }, content);
    blocks->addWidget(new LORFormSection(QStringLiteral("Team"), m_team, content));
    blocks->addWidget(new LORFormSection(QStringLiteral("Location"), location(content), content));
    blocks->addWidget(new LORFormSection(QStringLiteral("Day contacts"), dayContacts(content), content));
    blocks->addWidget(new LORFormSection(QStringLiteral("Schedule"), schedule(content), content));
    blocks->addWidget(new LORFormSection(QStringLiteral("Safety"), safety(content), content));
    blocks->addWidget(new LORFormSection(QStringLiteral("Notes"), notes(content), content));
    // Takes up the spare height, so that a short form keeps its blocks together at the top.
    blocks->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *CallSheetComposerView::production(QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *holder = callsheet_composer::stack(parent, 24, &column);
    column->addWidget(textField(QStringLiteral("Title"), QStringLiteral("Day 1 \u2014 studio"),
                                &CallSheetDraft::productionTitle));
    column->addLayout(
        ComposerFrame::fieldPair(textField(QStringLiteral("Unit"), QStringLiteral("Main unit"), &CallSheetDraft::unitLabel),
                                 textField(QStringLiteral("Client"), {}, &CallSheetDraft::clientName)));

    QVBoxLayout *dateColumn = nullptr;
    QWidget *date = callsheet_composer::stack(holder, 8, &dateColumn);
    dateColumn->addWidget(callsheet_composer::composerCaption(QStringLiteral("DATE"), date));
    if (contextual()) {
        // Starts empty even if the draft has a date; refresh() fills it once that date is
        // confirmed.
        m_contextualDate = new LORDateField({}, true, {}, date);
        m_contextualDate->setClearable(true);
        dateColumn->addWidget(m_contextualDate, 0, Qt::AlignLeft);
        connect(m_contextualDate, &LORDateField::dateChanged, this, [this](const std::optional<QDateTime> &chosen) {
            // Clearing leaves the stored date underneath, unconfirmed.
            m_state.contextualDateConfirmed = chosen.has_value();
            if (chosen)
                m_state.draft.productionDate = chosen->date();
            edited();
        });
    } else {
        m_datePicker = new QDateEdit(date);
        m_datePicker->setCalendarPopup(true);
        // Named as its caption reads: the caption is a separate label.
        m_datePicker->setAccessibleName(QStringLiteral("Date"));
        m_datePicker->setDisplayFormat(QStringLiteral("d MMM yyyy"));
        // Today is only what the picker shows for a draft without a date. It is set before the
        // handler is connected, so it is not written to the draft.
        m_datePicker->setDate(m_state.draft.productionDate.value_or(QDate::currentDate()));
        dateColumn->addWidget(m_datePicker, 0, Qt::AlignLeft);
        connect(m_datePicker, &QDateEdit::userDateChanged, this, [this](QDate chosen) {
            // A draft without a date compares unequal to every day, so the first date reported is
            // stored whichever day it is.
            if (m_state.draft.productionDate == chosen)
                return;
            m_state.draft.productionDate = chosen;
            edited();
        });
    }
    QVBoxLayout *zoneColumn = nullptr;
    QWidget *zone = callsheet_composer::stack(holder, 8, &zoneColumn);
    zoneColumn->addWidget(callsheet_composer::composerCaption(QStringLiteral("TIMEZONE"), zone));
    m_timezone = new QComboBox(zone);
    m_timezone->setAccessibleName(QStringLiteral("Timezone"));
    zoneColumn->addWidget(m_timezone, 0, Qt::AlignLeft);
    // Fills the list before the handler is connected; the combo box has to exist by then.
    syncTimezones();
    // activated comes from the operator's choice only, not from setCurrentIndex(), so
    // syncTimezones() cannot set off an edit here.
    connect(m_timezone, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_timezoneEntries.size())
            return;
        // The entries stand in the same order as the combo box rows, so the row number serves as
        // the index. In a contextual composer row 0 is "Choose timezone" and the first city is row
        // 1; otherwise the first city is row 0.
        const QString chosen = m_timezoneEntries.at(index).first;
        if (chosen == m_state.draft.timezone)
            return;
        m_state.draft.timezone = chosen;
        edited();
    });
    column->addLayout(ComposerFrame::fieldPair(date, zone));

    m_generalCall = new CallSheetTimeField(QStringLiteral("General call"), {}, holder);
    m_estimatedWrap = new CallSheetTimeField(
        QStringLiteral("Estimated wrap"),
        QStringLiteral("A wrap time earlier than the call time is treated as the following day."), holder);
    m_generalCall->setTime(m_state.draft.generalCall);
    m_estimatedWrap->setTime(m_state.draft.estimatedWrap);
    connect(m_generalCall, &CallSheetTimeField::timeChanged, this, [this](const std::optional<QTime> &time) {
        // A cleared time arrives as an empty optional and is stored as such, so the draft can tell
        // no time from midnight.
        m_state.draft.generalCall = time;
        edited();
    });
    connect(m_estimatedWrap, &CallSheetTimeField::timeChanged, this, [this](const std::optional<QTime> &time) {
        m_state.draft.estimatedWrap = time;
        edited();
    });
    column->addLayout(ComposerFrame::fieldPair(m_generalCall, m_estimatedWrap));
    return holder;
}

// The list of cities is asked for with the draft's own zone, so it may differ from one draft to
// the next. The combo box is filled again only if the entries differ, which keeps a keystroke
// elsewhere from resetting it.
void CallSheetComposerView::syncTimezones()
{
    QList<QPair<QString, QString>> entries;
    if (contextual())
        entries.append({QString(), QStringLiteral("Choose timezone")});
    for (const CityTimeZone &city : cityTimeZones(m_state.draft.timezone))
        entries.append({city.id, city.label});
    if (entries != m_timezoneEntries) {
        m_timezoneEntries = entries;
        // Clearing and refilling move the current row, and this blocker keeps that silent. It ends
        // with the block, so the selection below has one of its own.
        const QSignalBlocker quiet(m_timezone);
        m_timezone->clear();
        // The zone id is stored as the item's data, which is what findData() searches below. It
        // returns -1 for an id that is not in the list, and index -1 leaves the combo box without
        // a selection.
        for (const auto &entry : std::as_const(m_timezoneEntries))
            m_timezone->addItem(entry.second, entry.first);
    }
    // A stored zone text the database does not know shows no choice.
    const QSignalBlocker quiet(m_timezone);
    m_timezone->setCurrentIndex(m_timezone->findData(m_state.draft.timezone));
}

// All four boxes come from textField(), so their edits and their refresh need no handling here.
// The same holds for safety().
QWidget *CallSheetComposerView::dayContacts(QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *holder = callsheet_composer::stack(parent, 24, &column);
    column->addWidget(callsheet_composer::description(QStringLiteral("Main contacts for the day."), holder));
    column->addLayout(ComposerFrame::fieldPair(
        textField(QStringLiteral("Production contact"), QStringLiteral("Name"), &CallSheetDraft::productionContactName),
        textField(QStringLiteral("Production phone"), QStringLiteral("+33\u2026"), &CallSheetDraft::productionContactPhone)));
    column->addLayout(ComposerFrame::fieldPair(
        textField(QStringLiteral("Location contact"), QStringLiteral("Name"), &CallSheetDraft::locationContactName),
        textField(QStringLiteral("Location phone"), QStringLiteral("+33\u2026"), &CallSheetDraft::locationContactPhone)));
    return holder;
}

QWidget *CallSheetComposerView::safety(QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *holder = callsheet_composer::stack(parent, 24, &column);
    column->addWidget(textField(QStringLiteral("Hospital"), {}, &CallSheetDraft::hospitalName));
    column->addWidget(textField(QStringLiteral("Hospital address"), {}, &CallSheetDraft::hospitalAddress));
    column->addWidget(textField(QStringLiteral("Hospital phone"), {}, &CallSheetDraft::hospitalPhone));
    column->addWidget(textField(QStringLiteral("Weather note"), QStringLiteral("Bring rain covers"),
                                &CallSheetDraft::weatherNote));
    return holder;
}

QWidget *CallSheetComposerView::notes(QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *holder = callsheet_composer::stack(parent, 8, &column);
    column->addWidget(callsheet_composer::composerCaption(QStringLiteral("GENERAL NOTES"), holder));
    m_notes = new QPlainTextEdit(holder);
    m_notes->setFont(interFont(13));
    m_notes->setAccessibleName(QStringLiteral("General notes"));
    m_notes->setMinimumHeight(140);
    m_notes->setPlainText(m_state.draft.generalNotes);
    column->addWidget(m_notes);
    // textChanged also fires when code sets the text. The comparison stops the round trip in which
    // refresh() sets the notes, the handler reports an edit and that edit calls refresh() again.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_notes->toPlainText();
        if (text == m_state.draft.generalNotes)
            return;
        m_state.draft.generalNotes = text;
        edited();
    });
    return holder;
}

// The notice and the live preview share one area, and refresh() shows exactly one of them.
QWidget *CallSheetComposerView::buildPreview()
{
    m_previewArea = new QWidget;
    m_previewArea->setMinimumHeight(520);
    auto *areaColumn = new QVBoxLayout(m_previewArea);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    m_previewNotice = themedLabel(QStringLiteral("Set the production date to preview this Call Sheet."), interFont(14),
                                  tertiary(), m_previewArea);
    m_previewNotice->setAlignment(Qt::AlignCenter);
    m_previewNotice->setWordWrap(true);
    areaColumn->addWidget(m_previewNotice, 1);
    m_live = new LivePDFPreview(520, QStringLiteral("The call sheet will appear here."),
                                LivePDFPreview::Superseded::clearsLoading, m_previewArea);
    areaColumn->addWidget(m_live, 1);
    return ComposerFrame::previewColumn(contextual(), m_previewArea, QStringLiteral("Changes apply when you save."));
}

// Handlers call this after they have written to the draft, since both the fingerprint and the
// listeners read it from there. The first letter typed into an empty name turns that row's mark
// from 0 to 1 and adopts the call times; the second letter does not.
void CallSheetComposerView::edited()
{
    // The schedule's call times follow the team's shape, not its every keystroke.
    const QString fingerprint = teamFingerprint(m_state.draft.team);
    if (fingerprint != m_teamFingerprint) {
        m_teamFingerprint = fingerprint;
        m_state.draft.adoptScheduleCallTimesIfNeeded();
    }
    // Emitted on the store, so other listeners hear of the edit as well. This view's own refresh()
    // is connected directly and has finished when edited() returns.
    emit m_state.draftEdited();
}

// Can be run at any time and as often as needed: it reads the draft and the store's flags afresh
// and brings the widgets in line with them.
void CallSheetComposerView::refresh()
{
    // The store's draft may have been replaced (an opening, a host's restore).
    const CallSheetDraft &draft = m_state.draft;
    // Only notes the team's shape and adopts nothing, so a draft that has just been put in place
    // keeps its call times until an edit changes the team.
    m_teamFingerprint = teamFingerprint(draft.team);
    for (const auto &[field, member] : std::as_const(m_fields))
        callsheet_composer::setLineText(field->field(), draft.*member);
    if (m_datePicker && draft.productionDate && m_datePicker->date() != *draft.productionDate) {
        // QDateEdit reports dates set by code as well, so without the blocker this would come back
        // as an edit. A draft without a date never gets here, and the picker then keeps what it
        // shows.
        const QSignalBlocker quiet(m_datePicker);
        m_datePicker->setDate(*draft.productionDate);
    }
    if (m_contextualDate) {
        // A stored date that is not confirmed is shown as no date. With 12 May in the draft the
        // field stays empty and carries the hint; once confirmed, it shows the start of 12 May and
        // the hint goes.
        const std::optional<QDateTime> shown =
            m_state.contextualDateConfirmed && draft.productionDate
                ? std::optional<QDateTime>(draft.productionDate->startOfDay())
                : std::nullopt;
        if (m_contextualDate->date() != shown) {
            const QSignalBlocker quiet(m_contextualDate);
            m_contextualDate->setDate(shown);
        }
        m_contextualDate->setHint(m_state.contextualDateConfirmed ? QString()
                                                                  : QStringLiteral("Set the production date before saving."));
    }
    syncTimezones();
    m_generalCall->setTime(draft.generalCall);
    m_estimatedWrap->setTime(draft.estimatedWrap);
    // The draft already holds the text being set, so an addressEdited caused by it returns early
    // and the picked place is kept.
    if (m_mainAddress->address() != draft.locationAddress)
        m_mainAddress->setAddress(draft.locationAddress);
    syncLocations();
    syncSchedule();
    if (m_notes->toPlainText() != draft.generalNotes)
        m_notes->setPlainText(draft.generalNotes);
    // Only a contextual composer waits for a confirmed date; the others ask for a preview on each
    // refresh.
    const bool previewWaits = contextual() && !m_state.contextualDateConfirmed;
    m_previewNotice->setVisible(previewWaits);
    m_live->setVisible(!previewWaits);
    if (!previewWaits) {
        const QPair<QString, qint64> content = previewContent();
        const QString publicState = content.first;
        const qint64 revision = content.second;
        QPointer<CallSheetState> store(&m_state);
        // No coroutine lambda: its captures would have to outlive the request.
        m_live->request(draft.previewSignature(publicState, revision),
                        [store, draft, publicState, revision]() -> QCoro::Task<std::optional<QByteArray>> {
                            if (!store)
                                return noRendering();
                            return store->previewDraft(draft, publicState, revision);
                        });
    }

    // A save may have turned a new sheet into a stored one under this composer.
    const bool stored = editing();
    if (m_title->text() != titleFor(stored))
        m_title->setText(titleFor(stored));
    if (m_discardMessage->text() != discardFor(stored))
        m_discardMessage->setText(discardFor(stored));
    // Once a new sheet is stored, its notice no longer applies and is hidden, though the label
    // itself remains.
    if (m_notice)
        m_notice->setVisible(!stored);
    // The first problem the draft check reports is put to two uses: it goes to the status line
    // together with the last save error, and it keeps the save button off.
    const std::optional<QString> problem = callSheetDraftProblem(draft);
    m_frame.showStatus(m_state.saveError, problem);
    const bool saving = m_state.saving;
    m_primary->setText(saving ? (editing() ? QStringLiteral("[ SAVING\u2026 ]") : QStringLiteral("[ CREATING\u2026 ]"))
                              : (editing() ? QStringLiteral("[ SAVE SHEET ]") : QStringLiteral("[ CREATE DRAFT ]")));
    // Hosted in a Story too: a save pressed while the session is paused only
    // meets the request guard's refusal (the host's journal keeps the input
    // meanwhile), so the button waits for the session and says why.
    // The workspace's flag as the session holds it now, not as it was when
    // the composer was made.
    std::optional<QString> refusal = workspaceWriteRefusalSentence(m_app, m_context);
    // A host whose last save is unsettled takes no other: its own check is the way on.
    if (!refusal && !saving)
        refusal = m_state.contextualSaveHeld();
    // The authoring right read again without it while the composer is open.
    if (!refusal && m_state.authoring == CallSheetAuthoring::withheld)
        refusal = m_state.authorRefusal();
    // While a matching sheet is on offer, the operator has to settle that first: the two choices
    // appear and the primary button is off, even for a complete draft.
    const bool choosing = m_state.matchingSheetOffered();
    // The refusal is the first reason found above, in the order session or workspace, unsettled
    // host save, authoring right. The confirmed flag is read here for every composer, not only a
    // contextual one as with the preview, so it has to be true in the store before any save is
    // possible.
    setWriteControlState(*m_primary, !saving && !problem && m_state.contextualDateConfirmed && !choosing, refusal);
    m_keepMatching->setVisible(choosing);
    m_makeAnother->setVisible(choosing);
    setWriteControlState(*m_keepMatching, choosing && !saving, refusal);
    // Making another sheet uses this draft, so a problem in it blocks the button. Keeping the
    // matching sheet does not depend on the draft's problem.
    setWriteControlState(*m_makeAnother, choosing && !saving && !problem, refusal);
    holdSheetOpenWhileSending({m_cancel, m_close}, saving);
    m_frame.showDiscard(*this, m_state.showDiscardConfirm);
}

void CallSheetComposerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The discard layer is sized by hand to cover the whole view, so it has to follow each resize.
    m_discard->setGeometry(rect());
}

// Gives the public state and revision the preview is drawn with. A new sheet, or one the store
// cannot find as selected, counts as "draft" at revision 0.
QPair<QString, qint64> CallSheetComposerView::previewContent() const
{
    const std::optional<CallSheetRead> sheet = editing() ? m_state.selectedSheet() : std::nullopt;
    if (!sheet)
        return {QStringLiteral("draft"), 0};
    const qint64 revision = sheet->revision.value_or(0);
    // A state text that cannot be read falls back to Active. Active leaves the switch and meets
    // the return at the end, so that line covers both cases.
    switch (callSheetPublicStateFromRaw(sheet->publicState).value_or(CallSheetPublicState::Active)) {
    case CallSheetPublicState::Draft:
        return {QStringLiteral("draft"), revision};
    case CallSheetPublicState::Cancelled:
        return {QStringLiteral("cancelled"), revision};
    case CallSheetPublicState::Past:
        return {QStringLiteral("past"), revision};
    case CallSheetPublicState::Active:
        break;
    }
    return {QStringLiteral("active"), revision};
}

// Restored input counts even if the draft equals the opening one. Otherwise the whole drafts are
// compared by value, so a title changed from "Day 1" to "Day 2" and back holds no input. Without
// an opening draft the answer rests on the restored flag alone.
bool CallSheetComposerView::holdsInput() const
{
    return m_state.contextualRestoredInput || (m_state.openingDraft() && m_state.draft != *m_state.openingDraft());
}

// The same flag holds the cancel and close buttons in refresh(), so the host and the buttons agree
// while a save is under way.
bool CallSheetComposerView::refusesClose() const { return m_state.saving; }

QString CallSheetComposerView::titleText() const { return m_title->text(); }
// Returns the notice's words even while refresh() keeps it hidden; the result is empty only if no
// notice was made.
QString CallSheetComposerView::noticeText() const { return m_notice ? m_notice->text() : QString(); }
// isHidden() asks whether the label itself was hidden, not whether it is on screen, so the text
// can be read before the window is shown.
QString CallSheetComposerView::statusText() const { return m_status->isHidden() ? QString() : m_status->text(); }
QString CallSheetComposerView::discardText() const { return m_discardMessage->text(); }

// Searches only the boxes made by textField(), by the exact label. The "Name" field of a location
// card is not among them, and an unknown label gives null.
LORLabeledField *CallSheetComposerView::field(const QString &label) const
{
    for (const auto &[shown, member] : m_fields) {
        if (shown->objectName() == label)
            return shown;
    }
    return nullptr;
}

} // namespace orvo
