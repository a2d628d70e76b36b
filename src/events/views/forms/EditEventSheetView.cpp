/*
 * Edits an existing event in a fixed-size sheet with a header, a scrolling form, a footer and a
 * hidden date-change notice laid over them. Data runs in a loop: controls write to the shared form
 * model, its changed signal calls refresh(), and refresh() copies the model back into the widgets
 * with signals blocked. Saving belongs to the model; the sheet asks for it, shows its progress and
 * closes when the model reports it finished. All widgets must be built before the first refresh(),
 * which uses them without null checks. While a save runs, the sheet's own ways of closing are
 * refused.
 */
#include "events/views/forms/EditEventSheetView.h"

#include "design/kit/ActionText.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/time/CityTimeZone.h"
#include "events/EventsState.h"
#include "events/forms/EditEventForm.h"
#include "events/views/EventsViewKit.h"
#include "events/views/forms/EventFormBindings.h"
#include "events/views/forms/EventFormWidgets.h"
#include "workspace/WorkspaceWrites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <memory>

namespace orvo {

namespace ew = event_form_widgets;
namespace ef = event_form;
namespace ec = events_colors;

namespace edit_sheet_detail {

// Black at 55 % over the whole sheet, the notice's card centred on it.
class EditNoticeBackdrop final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // An alpha of 140 out of 255 is about 0.55. The widget covers the whole sheet, so besides
    // dimming the form it also takes the clicks that would otherwise reach the controls
    // underneath.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 140));
    }
};

} // namespace edit_sheet_detail

// The form must not be null: the builders and the connections below use it at once. It is held as
// a shared pointer, so the model lives at least as long as the sheet.
EditEventSheetView::EditEventSheetView(std::shared_ptr<EditEventForm> form, QWidget *parent)
    : QWidget(parent)
    , m_form(std::move(form))
{
    setObjectName(QStringLiteral("editEventSheet"));
    setFixedSize(560, 680);
    setThemedBackground(this, ec::background());
    ew::themeFormControls(this);
    QVBoxLayout *layout = ew::column(this, 0);
    layout->addWidget(buildHeader());
    layout->addWidget(themedDivider(this));
    m_scroll = ew::formColumn(this, buildColumn());
    layout->addWidget(m_scroll, 1);
    layout->addWidget(themedDivider(this));
    layout->addWidget(buildFooter());
    // The notice is a child of the sheet but in no layout, which lets it lie over the other parts;
    // resizeEvent() sizes it by hand. That handler uses m_notice unchecked, which works because Qt
    // holds back resize events until a widget is first shown.
    m_notice = buildNotice();
    connect(m_form.get(), &EditEventForm::changed, this, &EditEventSheetView::refresh);
    // Goes straight to the signal instead of through requestClose(), which would swallow the close
    // if the form still counted as saving at that moment.
    connect(m_form.get(), &EditEventForm::finished, this, &EditEventSheetView::closeRequested);
    // The save buttons follow the workspace while the sheet is open.
    if (EventsState *state = m_form->state())
        followWorkspaceWrites(state->appState(), this, [this] { refresh(); });
    // The first fill. Until this call the controls are empty and the notes and hints have not been
    // shown or hidden to suit the event.
    refresh();
}

EditEventSheetView::~EditEventSheetView() = default;

QWidget *EditEventSheetView::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 24, 24, 24);
    auto *titles = new QWidget(header);
    QVBoxLayout *lines = ew::column(titles, 2);
    lines->addWidget(themedLabel(QStringLiteral("EDIT EVENT"), withTracking(monoFont(12, FontWeight::Bold), 0.2),
                                 ec::ink(), titles, QStringLiteral("sheetTitle")));
    lines->addWidget(themedLabel(QStringLiteral("// UPDATE_EVENT_DETAILS"), withTracking(monoFont(10), 0.2),
                                 ec::green(), titles));
    row->addWidget(titles);
    row->addStretch(1);
    // Uses requestClose(), as Cancel does, so both obey the same rule during a save.
    m_close = ew::closeButton(header, [this] { requestClose(); });
    row->addWidget(m_close);
    return header;
}

// Builds the content of the scroll area, top to bottom in the order of the calls. The body starts
// without a parent because formColumn receives it as the scrolled widget; showEvent() later
// measures positions against it.
QWidget *EditEventSheetView::buildColumn()
{
    auto *body = new QWidget();
    body->setObjectName(QStringLiteral("formBody"));
    setThemedBackground(body, ec::background());
    QVBoxLayout *layout = ew::column(body, 24);
    layout->setContentsMargins(32, 32, 32, 32);
    QVBoxLayout *rows = nullptr;

    auto *title = new QWidget(body);
    rows = ew::column(title, 4);
    rows->addWidget(ew::caption(QStringLiteral("TITLE"), title));
    m_title = ew::lineEdit(QStringLiteral("Event title"), title, QStringLiteral("title"));
    ew::bindText(m_title, m_form.get(), &EditEventForm::title);
    rows->addWidget(m_title);
    layout->addWidget(title);

    auto *type = new QWidget(body);
    rows = ew::column(type, 4);
    rows->addWidget(ew::caption(QStringLiteral("TYPE"), type));
    m_type = ew::choices(ef::eventTypeChoices(), type, QStringLiteral("type"));
    ew::bindChoice(m_type, m_form.get(), &EditEventForm::eventType);
    rows->addWidget(m_type);
    layout->addWidget(type);

    layout->addWidget(buildWhen(body));
    layout->addWidget(buildLocation(body));
    layout->addWidget(buildTexts(body));
    layout->addWidget(buildRsvp(body));
    // The error line closes the scrolling column, so it moves with the form rather than staying in
    // view above the footer.
    m_error = ew::coloured(QString(), withTracking(monoFont(10), 0.2), ec::amber(), body, QStringLiteral("errorLine"));
    layout->addWidget(m_error);
    layout->addStretch(1);
    return body;
}

// The button bar brings its own Cancel button; Save is added after it in the same row.
QWidget *EditEventSheetView::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("footer"));
    const SheetButtonRow buttons = sheetButtonBar(footer);
    buttons.row->setContentsMargins(24, 24, 24, 24);
    m_cancel = buttons.cancel;
    connect(m_cancel, &QAbstractButton::clicked, this, &EditEventSheetView::requestClose);
    m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVE CHANGES ]"), footer);
    m_save->setObjectName(QStringLiteral("saveChanges"));
    m_save->setFont(monoFont(11, FontWeight::Bold));
    // Asks for a save rather than starting one, which leaves the model free to raise the
    // date-change notice first. In this sheet save() itself is called from the notice's two
    // buttons.
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_form->requestSave(); });
    buttons.row->addWidget(m_save);
    return footer;
}

// Builds the notice once and leaves it hidden. Its start text, guest sentence and email button
// depend on the edit at hand, so refresh() sets them each time the notice is due.
QWidget *EditEventSheetView::buildNotice()
{
    auto *backdrop = new edit_sheet_detail::EditNoticeBackdrop(this);
    backdrop->setObjectName(QStringLiteral("dateChangeNotice"));
    auto *centre = new QVBoxLayout(backdrop);
    auto *card = new QWidget(backdrop);
    card->setObjectName(QStringLiteral("noticeCard"));
    card->setFixedWidth(500);
    card->setAutoFillBackground(true);
    setThemedBackground(card, ec::background());
    QVBoxLayout *blocks = ew::column(card, 24);
    blocks->setContentsMargins(32, 32, 32, 32);
    // Created without a parent; addLayout() below hands it to the card's column, which then owns
    // it. The same goes for the other two inner layouts.
    auto *heading = new QVBoxLayout();
    heading->setSpacing(4);
    heading->addWidget(themedLabel(QStringLiteral("DATE CHANGED"), withTracking(monoFont(12, FontWeight::Bold), 0.2),
                                   ec::ink(), card));
    heading->addWidget(themedLabel(QStringLiteral("// NOTIFY_INVITED_GUESTS"), withTracking(monoFont(10), 0.2),
                                   ec::green(), card));
    blocks->addLayout(heading);
    blocks->addWidget(ew::coloured(QStringLiteral("You changed the date of this live event. Invited members are "
                                                  "notified automatically and asked to re-confirm."),
                                   interFont(13), ec::ink(), card, {}));
    auto *told = new QVBoxLayout();
    told->setSpacing(2);
    told->addWidget(themedLabel(QStringLiteral("// GUESTS_WILL_BE_TOLD"), withTracking(monoFont(9), 0.2),
                                ec::tertiary(), card));
    m_noticeStart = themedLabel(QString(), monoFont(11, FontWeight::Bold), ec::ink(), card, QStringLiteral("newStart"));
    told->addWidget(m_noticeStart);
    blocks->addLayout(told);
    m_noticeGuests = ew::coloured(QString(), interFont(13), ec::secondary(), card, QStringLiteral("noticeGuests"));
    blocks->addWidget(m_noticeGuests);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    auto *back = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), card);
    back->setObjectName(QStringLiteral("noticeCancel"));
    // Goes back to the form with the edits kept. The flag is cleared in the model instead of
    // hiding the widget here, since refresh() shows or hides the notice from that flag and would
    // bring it back.
    connect(back, &QAbstractButton::clicked, this, [this] {
        m_form->showRescheduleConfirm = false;
        m_form->publish();
    });
    auto *saveOnly = new OrvoSecondaryButton(QStringLiteral("[ SAVE ONLY ]"), card);
    saveOnly->setObjectName(QStringLiteral("saveOnly"));
    m_saveOnly = saveOnly;
    // The argument says whether guests are emailed too: false here, true for the button below. The
    // callback is empty because the sheet learns the outcome from the form's changed and finished
    // signals, not from the task's result.
    connect(saveOnly, &QAbstractButton::clicked, this, [this] { QCoro::connect(m_form->save(false), this, [] {}); });
    // Qt reads a single & in a button's text as the mark of a keyboard shortcut, so this label
    // goes through plainActionText.
    m_saveAndEmail = new OrvoPrimaryButton(plainActionText(QStringLiteral("[ SAVE & EMAIL ]")), card);
    m_saveAndEmail->setObjectName(QStringLiteral("saveAndEmail"));
    connect(m_saveAndEmail, &QAbstractButton::clicked, this,
            [this] { QCoro::connect(m_form->save(true), this, [] {}); });
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(saveOnly);
    buttons->addWidget(m_saveAndEmail);
    blocks->addLayout(buttons);
    centre->addWidget(card, 0, Qt::AlignCenter);
    // Needed because a child that was not hidden explicitly appears together with its parent, and
    // the sheet would open with the notice up.
    backdrop->hide();
    return backdrop;
}

// Tests the same flag as requestClose(), so an outside request to close and the sheet's own
// buttons get the same answer.
bool EditEventSheetView::refusesClose() const
{
    return m_form->isSaving;
}

// The common way out for Cancel and the close button. During a save it does nothing; otherwise it
// emits the signal and leaves the closing to whoever listens.
void EditEventSheetView::requestClose()
{
    if (m_form->isSaving)
        return;
    emit closeRequested();
}

// Return and the keypad's Enter save from the form. A multi-line editor is left out because Return
// means a new line there, and so is the time while the notice is up, when the operator must pick
// one of its buttons.
void EditEventSheetView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !qobject_cast<QPlainTextEdit *>(focusWidget()) && !m_form->showRescheduleConfirm) {
        // Return does what the button would: nothing while it is off.
        if (m_save->isEnabled())
            m_form->requestSave();
        // The key counts as handled even when Save is off, so it does not travel on to a parent
        // widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

// No layout manages the notice, so its geometry has to follow the sheet here.
void EditEventSheetView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_notice->setGeometry(rect());
}

// Scrolls to the hero section on the first show if the form asks for it. The flag keeps later
// shows, such as after hiding and reopening the window, from moving the operator's place.
void EditEventSheetView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_scrolledToHero || !m_form->startsAtHero())
        return;
    m_scrolledToHero = true;
    // Waits one turn of the event loop so the column's layout can settle, since positions read
    // during the show may still be stale. With this as context, the call is dropped if the sheet
    // is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_scroll->verticalScrollBar()->setValue(m_heroSection->mapTo(m_scroll->widget(), QPoint(0, 0)).y());
    });
}

// Copies the whole model into the widgets and can run at any time, including while the operator is
// typing. It writes nothing to the model, so repeated calls are harmless to the data.
void EditEventSheetView::refresh()
{
    EditEventForm &f = *m_form;
    // Controls whose change signals would otherwise write back to the model during the update. The
    // single-line fields are missing because showText handles them; a new picker, box or list set
    // directly below belongs here.
    const QList<QWidget *> inputs{m_type, m_starts, m_hasEnd, m_ends, m_zone, m_texts.note.enabled,
                                  m_texts.note.editor, m_texts.about.enabled, m_texts.about.editor, m_texts.ground,
                                  m_hasDeadline, m_deadline, m_reminder,
                                  m_dietary, m_seating, m_hideOverlay, m_companions, m_companionRows.mode,
                                  m_companionRows.standard, m_companionRows.vip, m_closeAtCapacity};
    // QSignalBlocker cannot be copied, which a QList needs, hence the shared pointers. They go
    // when the function returns, and each control's signals work again.
    QList<std::shared_ptr<QSignalBlocker>> blocks;
    for (QWidget *input : inputs)
        blocks.append(std::make_shared<QSignalBlocker>(input));

    ew::showText(m_title, f.title);
    ew::selectValue(m_type, f.eventType);
    m_starts->setDateTime(f.startsAtReading());
    m_startUnreadable->setVisible(f.startUnreadable());
    m_hasEnd->setChecked(f.hasEndDate);
    // Hides the whole row, label included, because buildWhen() made the row the picker's parent.
    m_ends->parentWidget()->setVisible(f.hasEndDate);
    // The minimum must move before the value, as the picker clamps to its current range. If the
    // start goes from 10 May back to 3 May and the end is 4 May, setting the end first would turn
    // it into 10 May.
    m_ends->setMinimumDateTime(f.startsAtReading());
    m_ends->setDateTime(f.endsAtReading());
    m_endUnreadable->setVisible(f.hasEndDate && f.endUnreadable());
    m_localTime->setText(f.localTimeLine());
    // The list is rebuilt on each refresh, so the selection is lost here and has to be restored
    // once the entries are in.
    m_zone->clear();
    const QList<CityTimeZone> zones = cityTimeZones(f.timezone);
    for (const CityTimeZone &zone : zones)
        m_zone->addItem(zone.label, zone.id);
    // findData() gives -1 when no entry carries the zone's id. Without the extra entry there would
    // be nothing for selectValue to pick for such an event.
    if (m_zone->findData(f.timezone) < 0)
        m_zone->addItem(f.timezone, f.timezone); // a stored zone this machine does not know stays
    ew::selectValue(m_zone, f.timezone);
    ew::showText(m_location, f.location);
    ew::showText(m_venue, f.venueName);
    ew::showText(m_address, f.address);
    ew::showText(m_city, f.city);

    ew::showInvitationTexts(m_texts, f);

    m_hasDeadline->setChecked(f.hasRsvpDeadline);
    m_deadline->setVisible(f.hasRsvpDeadline);
    // A stored deadline outside the range still shows as stored.
    m_deadline->setDateTimeRange(std::min(f.deadlineMinimum(QDateTime::currentDateTime()), f.rsvpDeadlineReading()),
                                 std::max(f.startsAtReading(), f.rsvpDeadlineReading()));
    // Comes after the range, which would clamp it. With a start on 10 May at 18:00 and a stored
    // deadline of 12 May at 09:00, the upper bound above stretches to 12 May at 09:00; a deadline
    // of 8 May leaves it at the start.
    m_deadline->setDateTime(f.rsvpDeadlineReading());
    m_deadlineUnreadable->setVisible(f.hasRsvpDeadline && f.deadlineUnreadable());
    ew::selectValue(m_reminder, f.reminderMode);
    m_dietary->setChecked(f.collectDietary);
    m_seating->setChecked(f.collectSeatingPrefs);
    m_hideOverlay->setChecked(f.hideHeroOverlay);
    ew::showCompanions(m_companions, m_companionRows, m_companionLabels, f);
    ew::showText(m_capacity, f.seatedCapacity);
    // The text counts as a limit when it parses to a number. Otherwise the unlimited hint replaces
    // the closing option, whose stored value is kept while it is hidden.
    const bool hasCapacity = ef::capacity(f.seatedCapacity).has_value();
    m_closeAtCapacity->setVisible(hasCapacity);
    m_closeAtCapacity->setChecked(f.closeRsvpAtCapacity);
    m_closeHint->setVisible(hasCapacity);
    m_unlimitedHint->setVisible(!hasCapacity);

    m_save->setText(f.isSaving ? QStringLiteral("[ SAVING… ]") : QStringLiteral("[ SAVE CHANGES ]"));
    // The form's state may be gone, in which case the check is given null instead of an app state.
    // The resulting sentence is shared by all three save buttons.
    const std::optional<QString> refusal = workspaceWriteRefusalSentence(f.state() ? f.state()->appState() : nullptr);
    // The reason for a button that is off. Outside a save this is the missing title, which
    // concerns the main button alone: the notice's two buttons are off for no other cause here
    // than a running save.
    const QString whyNot = f.isSaving ? QStringLiteral("The changes are being saved.") : QStringLiteral("Give the event a title first.");
    ew::showSendingButton(*m_save, f.canSave(), whyNot, refusal);
    // The buttons have different classes, and a braced list needs one type, hence the casts to
    // their common base.
    for (QAbstractButton *send : {static_cast<QAbstractButton *>(m_saveOnly), static_cast<QAbstractButton *>(m_saveAndEmail)})
        ew::showSendingButton(*send, !f.isSaving, whyNot, refusal);
    ew::showSendState(*m_error, f.errorMessage, *m_cancel, *m_close, f.isSaving);

    if (f.showRescheduleConfirm) {
        // With 0 guests the sentence says there is nobody to email and the email button is hidden,
        // leaving Save Only. With 1 it reads "your 1 invited guest", with 3 "your 3 invited
        // guests".
        const int guests = f.emailableLegacyGuestCount();
        m_noticeStart->setText(f.newStartText());
        m_noticeGuests->setText(guests == 0
                                    ? QStringLiteral("No invited legacy guests to email — members will still be notified.")
                                    : QStringLiteral("Also email your %1 invited guest%2 about the new date?")
                                          .arg(guests)
                                          .arg(guests == 1 ? QString() : QStringLiteral("s")));
        m_saveAndEmail->setVisible(guests >= 1);
        m_notice->setGeometry(rect());
        // Header, form and footer are siblings of the notice, so it has to be lifted above them to
        // cover them.
        m_notice->raise();
    }
    // Runs last, so the notice appears with its text and size already set, and outside the block,
    // so a cleared flag hides it again.
    m_notice->setVisible(f.showRescheduleConfirm);
}

} // namespace orvo
