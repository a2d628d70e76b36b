// The form column's sections of the create-event sheet.
#include "events/views/forms/CreateEventSheetView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/theme/Fonts.h"
#include "events/forms/CreateEventForm.h"
#include "events/views/EventsViewKit.h"
#include "events/views/forms/EventFormBindings.h"
#include "events/views/forms/EventFormWidgets.h"
#include "design/controls/AddressAutocompleteField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace ew = event_form_widgets;
namespace ef = event_form;
namespace ec = events_colors;

namespace create_sections_detail {

// A labelled field: the caption row over the control, 4 points apart.
QWidget *createLabelled(const QString &label, bool required, bool optional, QWidget *control, QWidget *parent)
{
    auto *host = new QWidget(parent);
    QVBoxLayout *layout = ew::column(host, 4);
    layout->addWidget(ew::fieldLabel(label, required, optional, host));
    // The callers create the control with the section or row as parent, so it is moved under this
    // host, which then owns it. Showing, hiding or deleting the host takes caption and control
    // together.
    control->setParent(host);
    // Left alignment keeps the control at its own preferred width instead of stretching it over
    // the column. That is why callers set a minimum width, such as 420, on the fields that should
    // be wide.
    layout->addWidget(control, 0, Qt::AlignLeft);
    return host;
}

// Makes a titled block and hands back two things: the widget, which the caller must place in its
// own layout, and through items the column for the rows. items is written without a check, so it
// must not be null. Callers reuse one pointer for several sections, and each call redirects it, so
// the rows of one section have to be added before the next section is created.
QWidget *createSection(const QString &heading, QWidget *parent, int spacing, QVBoxLayout **items)
{
    auto *section = new QWidget(parent);
    // The heading goes into the object name unchanged, so CAPACITY gives sectionBox_CAPACITY.
    // Rewording a heading therefore also changes the name by which the box can be looked up.
    section->setObjectName(QStringLiteral("sectionBox_") + heading);
    *items = ew::column(section, spacing);
    (*items)->addWidget(ew::sectionHeading(heading, section));
    return section;
}

// An option checkbox with its hint beside it.
QCheckBox *createOption(const QString &caption, const QString &hintText, QVBoxLayout *into, QWidget *parent,
                        const QString &objectName)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QCheckBox *box = ew::toggle(caption, row, objectName);
    box->setFont(monoFont(11));
    layout->addWidget(box);
    layout->addWidget(ew::hint(hintText, row));
    // The stretch takes the spare width, so the hint stays close to its checkbox.
    layout->addStretch(1);
    into->addWidget(row);
    return box;
}

// Leaves the date, its range and its signal to the caller. dateChanged also fires when code sets
// the date, so every editor made here needs its signals blocked while refresh() fills it.
QDateEdit *createDateEdit(QWidget *parent, const QString &objectName)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    edit->setFont(interFont(12));
    return edit;
}

// Shows hours and minutes on a 24-hour clock, so half past seven in the evening reads 19:30. As
// with the date editor, timeChanged fires for values set by code too, and the caller connects it.
QTimeEdit *createTimeEdit(QWidget *parent, const QString &objectName)
{
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setFont(interFont(12));
    return edit;
}

} // namespace create_sections_detail

using namespace create_sections_detail;

// Builds the controls for title, type, start and time zone and connects each to the form. No
// values are filled in here: the constructor's first refresh() does that, so every member assigned
// here must exist before refresh() runs.
QWidget *CreateEventSheetView::buildDetails(QWidget *parent)
{
    QVBoxLayout *items = nullptr;
    QWidget *section = createSection(QStringLiteral("EVENT_DETAILS"), parent, 16, &items);
    m_title = ew::lineEdit(QStringLiteral("Event title"), section, QStringLiteral("title"));
    m_title->setMinimumWidth(420);
    ew::bindText(m_title, m_form.get(), &CreateEventForm::title);
    items->addWidget(createLabelled(QStringLiteral("TITLE"), true, false, m_title, section));
    m_type = ew::choices(ef::eventTypeChoices(), section, QStringLiteral("type"));
    m_type->setMaximumWidth(200);
    ew::bindChoice(m_type, m_form.get(), &CreateEventForm::eventType);
    items->addWidget(createLabelled(QStringLiteral("TYPE"), true, false, m_type, section));
    auto *when = new QWidget(section);
    auto *whenRow = new QHBoxLayout(when);
    whenRow->setContentsMargins(0, 0, 0, 0);
    whenRow->setSpacing(16);
    m_startDate = createDateEdit(when, QStringLiteral("startDate"));
    m_startDate->setAccessibleName(QStringLiteral("Start date"));
    // The start day goes through a setter of the form, unlike the start time below, which is
    // written straight into its field. Keep using the setter, and keep the comparison, which drops
    // a signal that only repeats the day the form already holds.
    connect(m_startDate, &QDateEdit::dateChanged, this, [this](QDate day) {
        if (day != m_form->startsAtDate)
            m_form->setStartsAtDate(day);
    });
    m_startTime = createTimeEdit(when, QStringLiteral("startTime"));
    m_startTime->setAccessibleName(QStringLiteral("Start time"));
    connect(m_startTime, &QTimeEdit::timeChanged, this, [this](QTime time) {
        if (time == m_form->startsAtTime)
            return;
        // Assigning the field tells nobody by itself, so publish() has to follow the assignment.
        // In the other order, listeners would read the old time.
        m_form->startsAtTime = time;
        m_form->publish();
    });
    whenRow->addWidget(createLabelled(QStringLiteral("DATE"), true, false, m_startDate, when));
    whenRow->addWidget(createLabelled(QStringLiteral("TIME"), true, false, m_startTime, when));
    whenRow->addStretch(1);
    items->addWidget(when);
    // The box stays empty here. refreshTimeZones() fills it on every refresh() and selects the
    // form's zone, so items added at this point would be cleared again.
    m_zone = new QComboBox(section);
    m_zone->setObjectName(QStringLiteral("timezone"));
    m_zone->setFont(interFont(12));
    m_zone->setMinimumWidth(260);
    ew::bindChoice(m_zone, m_form.get(), &CreateEventForm::timezone);
    items->addWidget(createLabelled(QStringLiteral("TIMEZONE"), false, false, m_zone, section));
    return section;
}

// Builds the three optional place fields. Venue and city are bound to the form here, while the
// address field receives the form when it is created and so has no bindText call of its own.
QWidget *CreateEventSheetView::buildLocation(QWidget *parent)
{
    QVBoxLayout *items = nullptr;
    QWidget *section = createSection(QStringLiteral("LOCATION"), parent, 16, &items);
    m_venue = ew::lineEdit(QStringLiteral("e.g., Grand hotel ballroom"), section, QStringLiteral("venueName"));
    AddressAutocompleteField *address = ew::addressField(section, m_form.get());
    // Two objects are in play for the address: the whole autocomplete field goes into the layout,
    // and only its inner line edit is kept in m_address. refresh() writes the address text there,
    // and the loop below sets its width.
    m_address = address->lineEdit();
    m_city = ew::lineEdit(QStringLiteral("City"), section, QStringLiteral("city"));
    for (QLineEdit *edit : {m_venue, m_address, m_city})
        edit->setMinimumWidth(420);
    ew::bindText(m_venue, m_form.get(), &CreateEventForm::venueName);
    ew::bindText(m_city, m_form.get(), &CreateEventForm::city);
    items->addWidget(createLabelled(QStringLiteral("VENUE NAME"), false, true, m_venue, section));
    items->addWidget(createLabelled(QStringLiteral("ADDRESS"), false, true, address, section));
    items->addWidget(createLabelled(QStringLiteral("CITY"), false, true, m_city, section));
    return section;
}

// Builds the block shown in save-the-date mode: the hero image card with a note under it.
// refresh() shows or hides the block through m_dateHoldCard->parentWidget(), so the card must stay
// a direct child of host. With another widget in between, only that widget would be hidden and the
// note would stay on screen.
QWidget *CreateEventSheetView::buildDateHold(QWidget *parent)
{
    auto *host = new QWidget(parent);
    host->setObjectName(QStringLiteral("dateHoldBlock"));
    QVBoxLayout *layout = ew::column(host, 12);
    // The condition given to this card is fixed to true, because the whole block is only visible
    // in save-the-date mode. The mode card in buildForm() asks the form instead, since it stays
    // visible in both modes.
    m_dateHoldCard = ew::accentCard(host, QStringLiteral("dateHoldHeroCard"), [] { return true; }, 0.04, 0.3, false);
    QVBoxLayout *card = ew::column(m_dateHoldCard, 8);
    card->setContentsMargins(16, 16, 16, 16);
    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(6);
    // titleRow has no parent widget until addLayout() below, so the labels get the card as their
    // explicit parent. The content and buttons layouts follow the same pattern.
    titleRow->addWidget(ew::coloured(QStringLiteral("HERO_IMAGE"), withTracking(monoFont(9, FontWeight::Bold), 0.5),
                                     ec::mutedGrey(), m_dateHoldCard, QStringLiteral("heroImageTitle")));
    titleRow->addWidget(ew::hint(QStringLiteral("(optional)"), m_dateHoldCard));
    titleRow->addStretch(1);
    card->addLayout(titleRow);
    auto *content = new QHBoxLayout();
    content->setSpacing(16);
    m_dateHoldThumb = new QLabel(m_dateHoldCard);
    m_dateHoldThumb->setObjectName(QStringLiteral("dateHoldThumbnail"));
    // The size equals the 72 by 90 box that createThumbnail() crops to. Change both together, or
    // the picture will be cut off or leave a margin inside the label.
    m_dateHoldThumb->setFixedSize(72, 90);
    m_dateHoldThumb->setAlignment(Qt::AlignCenter);
    content->addWidget(m_dateHoldThumb);
    auto *buttons = new QVBoxLayout();
    buttons->setSpacing(6);
    m_chooseDateHold = new OrvoSecondaryButton(QStringLiteral("Choose Image…"), m_dateHoldCard);
    m_chooseDateHold->setObjectName(QStringLiteral("chooseDateHoldImage"));
    connect(m_chooseDateHold, &QAbstractButton::clicked, this, [this] {
        // The picker is a replaceable function, so it is tested before the call. A cancelled
        // dialog gives no path, and then the image chosen earlier stays as it is.
        if (m_pickFile) {
            if (const std::optional<QString> path = m_pickFile())
                chooseDateHoldFile(*path);
        }
    });
    m_removeDateHold = new QToolButton(m_dateHoldCard);
    m_removeDateHold->setObjectName(QStringLiteral("removeDateHoldImage"));
    m_removeDateHold->setText(QStringLiteral("Remove"));
    m_removeDateHold->setAutoRaise(true);
    connect(m_removeDateHold, &QToolButton::clicked, this, [this] { m_form->removeDateHoldHero(); });
    buttons->addWidget(m_chooseDateHold, 0, Qt::AlignLeft);
    buttons->addWidget(m_removeDateHold, 0, Qt::AlignLeft);
    // The 5 MB here is display text only. The amount read from disk follows
    // CreateEventForm::kDateHoldImageLimit, so a new limit has to be entered in both places.
    buttons->addWidget(ew::hint(QStringLiteral("JPEG / PNG / WebP · up to 5 MB"), m_dateHoldCard));
    buttons->addStretch(1);
    content->addLayout(buttons);
    content->addStretch(1);
    card->addLayout(content);
    layout->addWidget(m_dateHoldCard);
    layout->addWidget(ew::hint(
        QStringLiteral("Date-hold mode: only the essentials are required now. RSVP, seating and the rest of the "
                       "invitation can be added later from the event — the Save-the-Date section will be enabled "
                       "automatically. The hero image is optional and can be added or replaced later."),
        host, QStringLiteral("dateHoldNote")));
    return host;
}

// Builds everything behind the more-options button: end time, texts, RSVP and options. The panel
// is built once with the sheet and only shown or hidden later, so refresh() can fill its controls
// even while it is closed, and closing it loses no input.
QWidget *CreateEventSheetView::buildAdvanced(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("moreOptionsPanel"));
    QVBoxLayout *layout = ew::column(panel, 24);

    QVBoxLayout *items = nullptr;
    QWidget *end = createSection(QStringLiteral("END_TIME"), panel, 16, &items);
    auto *endRow = new QWidget(end);
    auto *endLayout = new QHBoxLayout(endRow);
    endLayout->setContentsMargins(0, 0, 0, 0);
    endLayout->setSpacing(16);
    m_endDate = createDateEdit(endRow, QStringLiteral("endDate"));
    m_endDate->setAccessibleName(QStringLiteral("End date"));
    // The end day and end time are plain fields of the form, each followed by publish(). The
    // comparison ends the round early when the editor reports the value the form already has.
    // refresh() keeps the day from falling before the start by setting the editor's minimum date.
    connect(m_endDate, &QDateEdit::dateChanged, this, [this](QDate day) {
        if (day == m_form->endsAtDate)
            return;
        m_form->endsAtDate = day;
        m_form->publish();
    });
    m_endTime = createTimeEdit(endRow, QStringLiteral("endTime"));
    m_endTime->setAccessibleName(QStringLiteral("End time"));
    connect(m_endTime, &QTimeEdit::timeChanged, this, [this](QTime time) {
        if (time == m_form->endsAtTime)
            return;
        m_form->endsAtTime = time;
        m_form->publish();
    });
    endLayout->addWidget(createLabelled(QStringLiteral("END DATE"), false, true, m_endDate, endRow));
    endLayout->addWidget(createLabelled(QStringLiteral("END TIME"), false, false, m_endTime, endRow));
    endLayout->addStretch(1);
    items->addWidget(endRow);
    m_hasEnd = ew::toggle(QStringLiteral("Include end date/time"), end, QStringLiteral("hasEndDate"));
    ew::bindFlag(m_hasEnd, m_form.get(), &CreateEventForm::hasEndDate);
    items->addWidget(m_hasEnd);
    layout->addWidget(end);
    layout->addWidget(buildTexts(panel));
    layout->addWidget(buildRsvp(panel));
    layout->addWidget(buildOptions(panel));
    return panel;
}

// Builds the note, about, presented-as and letter-ground sections and collects their controls in
// m_texts. refresh() passes that one struct to showInvitationTexts(), so each of its parts has to
// be filled here first.
QWidget *CreateEventSheetView::buildTexts(QWidget *parent)
{
    auto *host = new QWidget(parent);
    QVBoxLayout *layout = ew::column(host, 24);
    // The name serves as both the visible caption and the end of the object name, spaces included:
    // PERSONAL NOTE gives section_PERSONAL NOTE. host is captured by value and becomes the parent
    // of each row.
    auto captionRow = [host](const QString &name) {
        auto *row = new QWidget(host);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        line->addWidget(ew::coloured(name, monoFont(10, FontWeight::Bold), ec::secondary(), row,
                                     QStringLiteral("section_") + name));
        line->addWidget(ew::coloured(QStringLiteral("(OPTIONAL)"), monoFont(8), ec::tertiary(), row, {}));
        return row;
    };
    m_texts.note = ew::noteSection(host, captionRow(QStringLiteral("PERSONAL NOTE")), 80, m_form.get());
    m_texts.about = ew::aboutSection(host, captionRow(QStringLiteral("ABOUT THIS EVENT")), 100, m_form.get());
    layout->addWidget(m_texts.note.host);
    layout->addWidget(m_texts.about.host);

    QVBoxLayout *items = nullptr;
    QWidget *presented = createSection(QStringLiteral("PRESENTED_AS"), host, 16, &items);
    m_texts.presentedAs = ew::presentedAsRows(
        presented, items,
        ef::hostedByPlaceholder(m_form->context() ? m_form->context()->tenantName : std::nullopt), m_form.get());
    m_texts.presentedAs.edit->setMinimumWidth(420);
    layout->addWidget(presented);

    QWidget *ground = createSection(QStringLiteral("LETTER_GROUND"), host, 16, &items);
    m_texts.ground = ew::letterGroundRows(ground, items, m_form.get());
    layout->addWidget(ground);
    return host;
}

// Builds the capacity, deadline and reminder sections. Two parts depend on other input: the
// close-at-capacity controls need a usable capacity, and the deadline row needs its checkbox.
// refresh() decides both, so no visibility is set here.
QWidget *CreateEventSheetView::buildRsvp(QWidget *parent)
{
    auto *host = new QWidget(parent);
    QVBoxLayout *layout = ew::column(host, 24);
    QVBoxLayout *items = nullptr;
    QWidget *capacity = createSection(QStringLiteral("CAPACITY"), host, 16, &items);
    m_capacity = ew::lineEdit(QStringLiteral("Unlimited"), capacity, QStringLiteral("capacity"));
    m_capacity->setMaximumWidth(150);
    // The form keeps the capacity as the typed text. refresh() has ef::capacity() interpret it,
    // and when that gives no number the toggle and hint below are hidden, while the stored
    // closeRsvpAtCapacity flag is left alone.
    ew::bindText(m_capacity, m_form.get(), &CreateEventForm::seatedCapacity);
    items->addWidget(createLabelled(QStringLiteral("MAX CAPACITY"), false, true, m_capacity, capacity));
    items->addWidget(ew::hint(QStringLiteral("Leave empty for unlimited capacity."), capacity));
    m_closeAtCapacity =
        ew::toggle(QStringLiteral("Close RSVPs when capacity is reached"), capacity, QStringLiteral("closeAtCapacity"));
    m_closeAtCapacity->setFont(interFont(11));
    ew::bindFlag(m_closeAtCapacity, m_form.get(), &CreateEventForm::closeRsvpAtCapacity);
    items->addWidget(m_closeAtCapacity);
    m_closeHint = ew::hint(QStringLiteral("Once accepted guests (incl. companions) reach capacity, new accepts are "
                                          "blocked. Declines free seats and re-open RSVPs."),
                           capacity, QStringLiteral("closeAtCapacityHint"));
    items->addWidget(m_closeHint);
    layout->addWidget(capacity);

    QWidget *deadline = createSection(QStringLiteral("RSVP_DEADLINE"), host, 16, &items);
    m_hasDeadline = ew::toggle(QStringLiteral("Set RSVP deadline"), deadline, QStringLiteral("hasDeadline"));
    m_hasDeadline->setFont(interFont(11));
    // This checkbox calls a setter of the form, unlike the flags tied to a field with bindFlag().
    // Binding it straight to hasRsvpDeadline would skip whatever the setter does besides storing
    // the flag.
    connect(m_hasDeadline, &QCheckBox::toggled, this, [this](bool on) { m_form->setHasRsvpDeadline(on); });
    items->addWidget(m_hasDeadline);
    // The row is a member because refresh() hides it as a whole while no deadline is set. Both
    // editors must stay inside it to disappear along with their captions.
    m_deadlineRow = new QWidget(deadline);
    auto *row = new QHBoxLayout(m_deadlineRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_deadlineDate = createDateEdit(m_deadlineRow, QStringLiteral("deadlineDate"));
    m_deadlineDate->setAccessibleName(QStringLiteral("RSVP deadline date"));
    // The comparison is with the stored deadline day, whereas refresh() displays
    // deadlineDayShown() within a limited range. Because refresh() blocks this signal, a day that
    // is only displayed is not written back as if the user had picked it.
    connect(m_deadlineDate, &QDateEdit::dateChanged, this, [this](QDate day) {
        if (m_form->rsvpDeadlineDate == day)
            return;
        m_form->rsvpDeadlineDate = day;
        m_form->publish();
    });
    m_deadlineTime = createTimeEdit(m_deadlineRow, QStringLiteral("deadlineTime"));
    m_deadlineTime->setAccessibleName(QStringLiteral("RSVP deadline time"));
    connect(m_deadlineTime, &QTimeEdit::timeChanged, this, [this](QTime time) {
        if (time == m_form->rsvpDeadlineTime)
            return;
        m_form->rsvpDeadlineTime = time;
        m_form->publish();
    });
    row->addWidget(createLabelled(QStringLiteral("DEADLINE DATE"), false, true, m_deadlineDate, m_deadlineRow));
    row->addWidget(createLabelled(QStringLiteral("DEADLINE TIME"), false, false, m_deadlineTime, m_deadlineRow));
    row->addStretch(1);
    items->addWidget(m_deadlineRow);
    layout->addWidget(deadline);

    QWidget *reminder = createSection(QStringLiteral("REMINDER"), host, 16, &items);
    m_reminder = ew::choices(ef::reminderChoices(), reminder, QStringLiteral("reminder"));
    m_reminder->setMaximumWidth(200);
    ew::bindChoice(m_reminder, m_form.get(), &CreateEventForm::reminderMode);
    items->addWidget(createLabelled(QStringLiteral("AUTOMATIC REMINDER"), false, false, m_reminder, reminder));
    items->addWidget(
        ew::hint(QStringLiteral("If enabled, Orvo sends a single system reminder to accepted guests."), reminder));
    layout->addWidget(reminder);
    return host;
}

// Builds the option flags and the companion section. Each checkbox is made by createOption() and
// bound to one bool of the form, and refresh() sets it again from that bool, so the checkbox holds
// no state of its own.
QWidget *CreateEventSheetView::buildOptions(QWidget *parent)
{
    auto *host = new QWidget(parent);
    QVBoxLayout *layout = ew::column(host, 24);
    QVBoxLayout *items = nullptr;
    QWidget *options = createSection(QStringLiteral("EVENT_OPTIONS"), host, 8, &items);
    m_dietary = createOption(QStringLiteral("COLLECT_DIETARY_REQUIREMENTS"), QStringLiteral("(any event with food)"),
                             items, options, QStringLiteral("collectDietary"));
    m_seating = createOption(QStringLiteral("COLLECT_SEATING_PREFERENCES"), QStringLiteral("(for seated events)"), items,
                             options, QStringLiteral("collectSeating"));
    m_hideOverlay = createOption(QStringLiteral("HIDE_INVITATION_TEXT_OVERLAY"),
                                 QStringLiteral("(hides title & date on hero card)"), items, options,
                                 QStringLiteral("hideHeroOverlay"));
    ew::bindFlag(m_dietary, m_form.get(), &CreateEventForm::collectDietary);
    ew::bindFlag(m_seating, m_form.get(), &CreateEventForm::collectSeating);
    ew::bindFlag(m_hideOverlay, m_form.get(), &CreateEventForm::hideHeroOverlay);
    layout->addWidget(options);

    QWidget *companions = createSection(QStringLiteral("ACCOMPANYING_GUESTS"), host, 16, &items);
    m_companions = createOption(QStringLiteral("ALLOW_COMPANIONS (+1)"), QStringLiteral("(guests can bring +1 or more)"),
                                items, companions, QStringLiteral("companionsEnabled"));
    ew::bindFlag(m_companions, m_form.get(), &CreateEventForm::companionsEnabled);
    // The values are matched by position, so the texts have to keep the order of the struct's
    // fields. The labels must be set before companionRows() reads them, and they stay in a member
    // because refresh() passes them to showCompanions() again.
    m_companionLabels = {ef::createCompanionModes(),
                         QStringLiteral("MODE:"),
                         QStringLiteral("MAX PER GUEST:"),
                         QStringLiteral("STANDARD GUESTS:"),
                         QStringLiteral("VIP GUESTS:"),
                         monoFont(10),
                         ec::mutedGrey(),
                         26};
    m_companionRows = ew::companionRows(companions, m_companionLabels, m_form.get());
    items->addWidget(m_companionRows.host);
    layout->addWidget(companions);
    return host;
}

} // namespace orvo
