/*
 * Lets the user set up a capture job for one event and sends it to OutcomesState. The constructor
 * builds the form, and two kinds of updates keep it current: the day steppers lead to syncWindow,
 * and the state's change signal leads to syncScope and syncCreate. Each time the sheet is shown it
 * asks the state to load the handle quality and the recipient preview, whose results come back
 * through that same signal. Pressing the create button snapshots the form, awaits the state's
 * write, and then either closes the sheet or shows the failure. While its own write is out, the
 * sheet's close and cancel buttons do nothing.
 */
#include "outcomes/views/OutcomesCreateCaptureJobSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/CaptureJobForm.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesChrome.h"
#include "workspace/WorkspaceWrites.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

using palette::Name;

QLabel *sheetCaption(const QString &title, QWidget *parent)
{
    return themedLabel(title, outcomesTracked(monoFont(9, FontWeight::Bold), 1), palette::entry(Name::textSecondary),
                       parent);
}

// Word wrap lets a long sentence follow the width of the form instead of widening it.
QLabel *explanation(const QString &value, QWidget *parent)
{
    QLabel *label = themedLabel(value, interFont(11), palette::entry(Name::textMuted), parent);
    label->setWordWrap(true);
    return label;
}

// A small label over its value; the value label is answered.
QLabel *labelledValue(const QString &label, const QString &value, QWidget *parent, QHBoxLayout *row,
                      const QString &name = {})
{
    auto *box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(themedLabel(label, outcomesTracked(monoFont(8), 0.3), palette::entry(Name::textMuted), parent));
    QLabel *shown = themedLabel(value, monoFont(10, FontWeight::Bold), palette::entry(Name::textPrimary), parent, name);
    box->addWidget(shown);
    row->addLayout(box);
    return shown;
}

// Builds a caption over a spin box, adds both to `row` and returns the spin box so the sheet can
// read it later. The caption is a separate label, so the box is also given that text as its
// accessible name.
QSpinBox *daysStepper(const QString &label, int from, int to, int value, QWidget *parent, QHBoxLayout *row,
                      const QString &name)
{
    auto *box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(themedLabel(label, monoFont(9), palette::entry(Name::textMuted), parent));
    auto *stepper = new QSpinBox(parent);
    stepper->setObjectName(name);
    stepper->setAccessibleName(label);
    // The range is set before the value, because QSpinBox clamps a value to the range in force
    // when it is set.
    stepper->setRange(from, to);
    stepper->setValue(value);
    stepper->setSuffix(QStringLiteral("d"));
    stepper->setFont(monoFont(11, FontWeight::Bold));
    stepper->setFixedWidth(120);
    box->addWidget(stepper);
    row->addLayout(box);
    return stepper;
}

// The caption is shown in capitals whatever the case of `label`. The placeholder is only a hint:
// while it shows, the field's text is still empty, and that is what create() reads.
QLineEdit *termField(const QString &label, const QString &placeholder, const QString &name, QWidget *parent,
                     QVBoxLayout *column)
{
    column->addWidget(themedLabel(label.toUpper(), outcomesTracked(monoFont(8, FontWeight::Bold), 0.5),
                                  palette::entry(Name::textMuted), parent));
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setFont(monoFont(11));
    column->addWidget(field);
    return field;
}

// Empties a layout so that syncScope can fill it again.
void clear(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater leaves the widget alive until control is back in the event loop. Hiding
            // it at once keeps the old lines from showing among the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout *inner = item->layout())
            delete inner;
        delete item;
    }
}

// A message line as plain data, so syncScope can work out what to show and compare it with what is
// already there before it makes any label.
struct Line
{
    QString text;
    OutcomeTint tint;
    QFont font;
};

} // namespace

OutcomesCreateCaptureJobSheet::OutcomesCreateCaptureJobSheet(OutcomesState &state, EventRow event,
                                                             std::function<void()> close, QWidget *parent,
                                                             QTimeZone zone)
    : QWidget(parent)
    , m_state(&state)
    , m_event(std::move(event))
    , m_close(std::move(close))
    , m_zone(std::move(zone))
{
    setObjectName(QStringLiteral("createCaptureJobSheet"));
    setFixedSize(520, 720);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(themedLabel(QStringLiteral("CREATE CAPTURE JOB"), outcomesTracked(monoFont(10, FontWeight::Bold), 0.5),
                                  palette::entry(Name::textSecondary), this));
    titles->addWidget(themedLabel(m_event.title, interFont(14, FontWeight::Bold), palette::entry(Name::textPrimary), this));
    const OutcomesSheetFrame parts =
        outcomesSheetFrame(*this, titles, QStringLiteral("createCaptureJobClose"), palette::entry(Name::textMuted), 32);
    // The button is not turned off while the job is being created; the press is ignored instead,
    // so the sheet stays until the result is known.
    connect(parts.close, &QAbstractButton::clicked, this, [this] {
        if (!m_creating && m_close)
            m_close();
    });
    QVBoxLayout *frame = parts.frame;
    QWidget *body = parts.body;
    QVBoxLayout *form = parts.form;

    form->addWidget(sheetCaption(QStringLiteral("TRIGGER"), body));
    auto *trigger = new QHBoxLayout;
    trigger->setSpacing(16);
    labelledValue(QStringLiteral("Type"), QStringLiteral("EVENT"), body, trigger);
    labelledValue(QStringLiteral("Scope"), QStringLiteral("EVENT ATTENDEES"), body, trigger);
    trigger->addStretch(1);
    form->addLayout(trigger);

    form->addWidget(sheetCaption(QStringLiteral("CAPTURE WINDOW"), body));
    form->addWidget(explanation(QStringLiteral("Define the bounded time window for capture. Items outside this window "
                                               "will not be collected."),
                                body));
    auto *steppers = new QHBoxLayout;
    steppers->setSpacing(24);
    // The window starts out as one day before the event and seven days after it. The days before
    // may go down to 0, while the days after have a minimum of their own.
    m_before = daysStepper(QStringLiteral("Days before event"), 0, kCaptureDaysBeforeMax, 1, body, steppers,
                           QStringLiteral("captureDaysBefore"));
    m_after = daysStepper(QStringLiteral("Days after event"), kCaptureDaysAfterMin, kCaptureDaysAfterMax, 7, body,
                          steppers, QStringLiteral("captureDaysAfter"));
    steppers->addStretch(1);
    form->addLayout(steppers);
    // The two window dates sit in a widget of their own so that syncWindow can hide them together.
    // The layout's margins are set to zero, or the row would be indented against the rest of the
    // form.
    m_windowRow = new QWidget(body);
    auto *window = new QHBoxLayout(m_windowRow);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(16);
    m_windowStart = labelledValue(QStringLiteral("Window Start"), QString(), m_windowRow, window,
                                  QStringLiteral("captureWindowStart"));
    m_windowEnd = labelledValue(QStringLiteral("Window End"), QString(), m_windowRow, window,
                                QStringLiteral("captureWindowEnd"));
    window->addStretch(1);
    form->addWidget(m_windowRow);
    // The steppers are connected after their first values are set, so no update runs while the
    // sheet is half built. The calls at the end of the constructor do the first one.
    connect(m_before, &QSpinBox::valueChanged, this, &OutcomesCreateCaptureJobSheet::syncWindow);
    connect(m_after, &QSpinBox::valueChanged, this, &OutcomesCreateCaptureJobSheet::syncWindow);

    form->addWidget(sheetCaption(QStringLiteral("MATCH TERMS"), body));
    form->addWidget(explanation(QStringLiteral("Define explicit match terms. Posts containing these will be captured. "
                                               "If left empty, terms are derived from the tenant name and event title."),
                                body));
    auto *terms = new QVBoxLayout;
    terms->setSpacing(2);
    m_hashtags = termField(QStringLiteral("Hashtags"), QStringLiteral("#event #brand #venue"),
                           QStringLiteral("captureHashtags"), body, terms);
    terms->addSpacing(6);
    m_mentions = termField(QStringLiteral("Mentions"), QStringLiteral("@brand @venue"), QStringLiteral("captureMentions"),
                           body, terms);
    terms->addSpacing(6);
    m_keywords = termField(QStringLiteral("Keywords"), QStringLiteral("event name, brand name"),
                           QStringLiteral("captureKeywords"), body, terms);
    form->addLayout(terms);

    form->addWidget(sheetCaption(QStringLiteral("RECIPIENT SCOPE"), body));
    // This layout and m_attendees hold only lines that syncScope writes, because it clears them
    // completely before each rebuild.
    m_scope = new QVBoxLayout;
    m_scope->setSpacing(4);
    form->addLayout(m_scope);
    m_attendees = new QVBoxLayout;
    m_attendees->setSpacing(4);
    form->addLayout(m_attendees);
    m_attendeeScroll = new QScrollArea(body);
    m_attendeeScroll->setObjectName(QStringLiteral("captureAttendeeList"));
    m_attendeeScroll->setFrameShape(QFrame::NoFrame);
    m_attendeeScroll->setWidgetResizable(true);
    // Beyond this height the attendee list scrolls by itself and does not push the options far
    // down the form.
    m_attendeeScroll->setMaximumHeight(160);
    auto *rows = new QWidget(m_attendeeScroll);
    setThemedPlate(rows, {palette::entry(Name::surface), std::nullopt, 6});
    m_attendeeRows = new QVBoxLayout(rows);
    m_attendeeRows->setContentsMargins(0, 4, 0, 4);
    m_attendeeRows->setSpacing(4);
    m_attendeeScroll->setWidget(rows);
    // Shown by syncScope only when there are attendees to list; the loading, error and empty
    // messages go to m_attendees instead.
    m_attendeeScroll->hide();
    form->addWidget(m_attendeeScroll);

    form->addWidget(sheetCaption(QStringLiteral("OPTIONS"), body));
    m_autoActivate = new QCheckBox(QStringLiteral("Auto-activate on creation"), body);
    m_autoActivate->setObjectName(QStringLiteral("captureAutoActivate"));
    m_autoActivate->setFont(interFont(12, FontWeight::Medium));
    m_autoActivate->setChecked(true);
    form->addWidget(m_autoActivate);
    form->addWidget(themedLabel(QStringLiteral("Job will immediately begin accepting candidates"), monoFont(9),
                                palette::entry(Name::textMuted), body));
    m_failure = outcomesSheetFailure(body, QStringLiteral("createCaptureJobFailure"));
    form->addWidget(m_failure);
    form->addStretch(1);

    // The footer is laid out here and not by outcomesSheetSaveFooter, since it also has a Cancel
    // button at the left.
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    auto *cancel = new OrvoSecondaryButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("createCaptureJobCancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (!m_creating && m_close)
            m_close();
    });
    footer->addWidget(cancel);
    footer->addStretch(1);
    auto *create = new OrvoPrimaryButton(QStringLiteral("[ CREATE JOB ]"), this);
    create->setObjectName(QStringLiteral("createCaptureJob"));
    connect(create, &QAbstractButton::clicked, this, &OutcomesCreateCaptureJobSheet::create);
    m_create = create;
    footer->addWidget(create);
    frame->addLayout(footer);

    // The sheet is the context of the connection, so the slot is dropped when the sheet is
    // destroyed. The signal is not specific to this event, which is why syncScope compares before
    // it rebuilds.
    connect(&state, &OutcomesState::changed, this, [this] {
        syncScope();
        syncCreate();
    });
    // A workspace turned read-only or a paused session turns [ CREATE JOB ] off with its reason.
    followWorkspaceWrites(state.appState(), this, [this] { syncCreate(); });
    // These two come last because they use widgets made throughout the constructor: syncWindow
    // ends in syncCreate, which needs the create button.
    syncWindow();
    syncScope();
}

OutcomesCreateCaptureJobSheet::~OutcomesCreateCaptureJobSheet() = default;

// The texts now on screen, as syncScope last kept them.
QStringList OutcomesCreateCaptureJobSheet::scopeLines() const
{
    return m_shownScope;
}

// An attendee's entry is the name and the handle with a tab between them, with a dash for a
// missing name and "no handle" for a missing handle. While there is no list, the entries are the
// message lines.
QStringList OutcomesCreateCaptureJobSheet::attendeeLines() const
{
    return m_shownAttendees;
}

void OutcomesCreateCaptureJobSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hiding and showing the sheet again during a load does not start a second one.
    if (!m_state || m_loads.isRunning())
        return;
    // Measured, then listed, on every appearance.
    QPointer<OutcomesState> state = m_state;
    const QUuid eventId = m_event.id;
    // The task works with the state and the event's id and leaves the sheet's members alone. The
    // state is checked again between the loads, because it may have gone during the first; the
    // second runs whatever the first one came to.
    m_loads.start([state, eventId](CancelToken) -> QCoro::Task<void> {
        if (!state)
            co_return;
        co_await state->loadHandleQuality(eventId);
        if (state)
            co_await state->loadRecipientPreview(eventId);
    });
}

// Runs when either stepper changes. If no window can be worked out, the dates are hidden, and
// syncCreate turns the button off for the same reason.
void OutcomesCreateCaptureJobSheet::syncWindow()
{
    const std::optional<CaptureWindow> window = captureWindow(m_event.startsAt, m_before->value(), m_after->value(), m_zone);
    m_windowRow->setVisible(window.has_value());
    if (window) {
        m_windowStart->setText(captureWindowText(window->start, m_zone));
        m_windowEnd->setText(captureWindowText(window->end, m_zone));
    }
    syncCreate();
}

// Works in two stages: it first gathers the texts for the scope and the attendees from the state,
// then rebuilds only the part whose texts differ from those on screen. A change elsewhere in the
// state therefore leaves the labels and the list's scroll position alone.
void OutcomesCreateCaptureJobSheet::syncScope()
{
    if (!m_state)
        return;
    const OutcomesState &s = *m_state;
    const QUuid id = m_event.id;
    QList<Line> scope;
    // A measured quality is shown whenever there is one. Without it, the loaded flag tells a
    // measurement that ended with nothing from one still to come, and an event the state has no
    // flag for reads as not loaded.
    if (const auto quality = s.handleQualityByEvent().constFind(id); quality != s.handleQualityByEvent().constEnd()) {
        scope.append({quality->summaryText(), OutcomeTint::primary, monoFont(11, FontWeight::Bold)});
        for (const OutcomeBadge &note : captureScopeNotes(*quality))
            scope.append({note.text, note.tint, outcomesTracked(monoFont(9), 0.2)});
    } else if (s.handleQualityLoadedByEvent().value(id)) {
        scope.append({QStringLiteral("Scope unavailable \u2014 could not measure recipient handles"), OutcomeTint::warning,
                      monoFont(10)});
        if (s.handleQualityErrorByEvent().contains(id))
            scope.append({s.handleQualityErrorByEvent().value(id), OutcomeTint::tertiary, monoFont(9)});
    } else {
        scope.append({QStringLiteral("Measuring scope\u2026"), OutcomeTint::tertiary, monoFont(10)});
    }
    QList<Line> attendees;
    const QList<CaptureRecipientPreview> preview = s.recipientPreviewByEvent().value(id);
    bool listed = false;
    // The order matters: an empty preview means no attendees only once the load has ended without
    // an error. With an error, the rows are not listed even if the state holds some.
    if (!s.recipientPreviewLoadedByEvent().value(id)) {
        attendees.append({QStringLiteral("Loading attendees\u2026"), OutcomeTint::tertiary, monoFont(10)});
    } else if (s.recipientPreviewErrorByEvent().contains(id)) {
        attendees.append({QStringLiteral("Could not load attendee list"), OutcomeTint::warning, monoFont(10)});
        attendees.append({s.recipientPreviewErrorByEvent().value(id), OutcomeTint::tertiary, monoFont(9)});
    } else if (preview.isEmpty()) {
        attendees.append({QStringLiteral("No attendees on this event yet \u2014 add guests in the event detail before "
                                         "running a capture."),
                          OutcomeTint::tertiary, monoFont(10)});
    } else {
        listed = true;
    }
    QStringList scopeTexts;
    for (const Line &line : scope)
        scopeTexts.append(line.text);
    QStringList attendeeTexts;
    for (const Line &line : attendees)
        attendeeTexts.append(line.text);
    for (const CaptureRecipientPreview &row : preview) {
        if (!listed)
            break;
        // The rows take part in the comparison too, so a changed name or handle rebuilds the list.
        // A row with neither reads as a dash, a tab and "no handle".
        attendeeTexts.append(row.displayName.value_or(QStringLiteral("\u2014")) + QLatin1Char('\t')
                             + captureAttendeeHandle(row.instagramHandle).value_or(QStringLiteral("no handle")));
    }
    // At least one scope line is gathered in every case, so the first call finds a difference from
    // the empty list and builds the labels.
    if (scopeTexts != m_shownScope) {
        m_shownScope = scopeTexts;
        clear(m_scope);
        for (const Line &line : scope) {
            // The label starts as a child of the sheet; adding it to the layout moves it to the
            // widget that layout belongs to.
            QLabel *label = themedLabel(line.text, line.font, outcomesTint(line.tint), this);
            label->setWordWrap(true);
            m_scope->addWidget(label);
        }
    }
    // With equal texts the list is already as it should be, its visibility included, so nothing
    // below needs to run.
    if (attendeeTexts == m_shownAttendees)
        return;
    m_shownAttendees = attendeeTexts;
    clear(m_attendees);
    // Cleared even when no list follows, so rows of an earlier list do not linger in the hidden
    // scroll area.
    clear(m_attendeeRows);
    for (const Line &line : attendees) {
        QLabel *label = themedLabel(line.text, line.font, outcomesTint(line.tint), this);
        label->setWordWrap(true);
        m_attendees->addWidget(label);
    }
    m_attendeeScroll->setVisible(listed);
    if (!listed)
        return;
    QWidget *rows = m_attendeeScroll->widget();
    for (const CaptureRecipientPreview &attendee : preview) {
        auto *row = new QWidget(rows);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 2, 8, 2);
        layout->setSpacing(8);
        layout->addWidget(themedLabel(attendee.displayName.value_or(QStringLiteral("\u2014")), monoFont(10),
                                      palette::entry(Name::textPrimary), row));
        layout->addStretch(1);
        const std::optional<QString> handle = captureAttendeeHandle(attendee.instagramHandle);
        layout->addWidget(handle ? themedLabel(*handle, monoFont(10, FontWeight::Bold), palette::entry(Name::accent), row)
                                 : themedLabel(QStringLiteral("no handle"), outcomesTracked(monoFont(9), 0.3),
                                               palette::entry(Name::textMuted), row));
        m_attendeeRows->addWidget(row);
    }
    // The stretch holds a short list at the top. It is an item of the layout like the rows, so the
    // next clear() takes it out as well.
    m_attendeeRows->addStretch(1);
}

// The button needs three things: no job being created by this sheet or through the state, a valid
// window, and no write refusal. A creation under way in the state also changes the caption, even
// if another sheet began it.
void OutcomesCreateCaptureJobSheet::syncCreate()
{
    const bool creating = m_state && m_state->isCreatingJob();
    const bool window = captureWindow(m_event.startsAt, m_before->value(), m_after->value(), m_zone).has_value();
    outcomesApplyWriteRefusal(m_create, !creating && !m_creating && window,
                              outcomesSheetWriteRefusal(m_state ? m_state->appState() : nullptr));
    m_create->setText(creating || m_creating ? QStringLiteral("[ CREATING... ]") : QStringLiteral("[ CREATE JOB ]"));
}

// The conditions are tested again here and not left to the button, which shows them only as they
// were at the last sync.
void OutcomesCreateCaptureJobSheet::create()
{
    if (m_creating || !m_state || m_state->isCreatingJob())
        return;
    const std::optional<CaptureWindow> window = captureWindow(m_event.startsAt, m_before->value(), m_after->value(), m_zone);
    if (!window)
        return;
    // The terms, the window and the checkbox are read before the task starts, so edits made while
    // the write is out do not alter the job being created.
    const CaptureKeywords terms = captureMatchTermsTyped(m_hashtags->text(), m_mentions->text(), m_keywords->text());
    const bool activate = m_autoActivate->isChecked();
    // Set before syncCreate, which turns the button off and changes its caption on the strength of
    // this flag.
    m_creating = true;
    m_failure->hide();
    syncCreate();
    QPointer<OutcomesState> state = m_state;
    QPointer<OutcomesCreateCaptureJobSheet> self(this);
    const QUuid eventId = m_event.id;
    m_createTask.start([state, self, eventId, window = *window, activate, terms](CancelToken) -> QCoro::Task<void> {
        if (!state)
            co_return;
        const bool created = co_await state->createCaptureJob(eventId, window.start, window.end, activate, terms.hashtags,
                                                              terms.mentions, terms.keywords, false);
        // The sheet may have been destroyed while the write was out; the state's own record of the
        // job does not depend on it.
        if (!self)
            co_return;
        // The flag is cleared before the result is handled, so after a failure the sheet can be
        // closed or the job tried again.
        self->m_creating = false;
        self->syncCreate();
        // This is the last step because a job that was created runs m_close, which may take the
        // sheet away. If the state has gone meanwhile, there is no outcome to quote and a failure
        // shows the general text.
        outcomesSheetWriteEnded(created, state ? state->writeOutcome(OutcomesWrite::createJob) : std::nullopt,
                                self->m_close, *self->m_failure);
    });
}

} // namespace orvo
