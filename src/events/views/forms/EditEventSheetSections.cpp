// The form column's sections of the edit-event sheet.
#include "events/views/forms/EditEventSheetView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/theme/Fonts.h"
#include "events/forms/EditEventForm.h"
#include "events/views/EventsViewKit.h"
#include "events/views/forms/EventFormBindings.h"
#include "events/views/forms/EventFormWidgets.h"
#include "events/EventsState.h"
#include "events/views/hero/InvitationHeroMediaField.h"
#include "design/controls/AddressAutocompleteField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orvo {

namespace ew = event_form_widgets;
namespace ef = event_form;
namespace ec = events_colors;

namespace edit_sections_detail {

// Makes the captioned box the form's sections sit in and hands its column back through rows, so
// the caller can append controls under the caption. The box has a parent but is in no layout yet,
// so the caller must add it to one. rows is written without a check and must not be null.
QWidget *editSection(const QString &captionText, QWidget *parent, QVBoxLayout **rows)
{
    auto *section = new QWidget(parent);
    // The object name is built from the caption, so "LOCATION" gives sectionBox_LOCATION.
    // Rewording a caption therefore also renames the box for anything that looks it up.
    section->setObjectName(QStringLiteral("sectionBox_") + captionText);
    *rows = ew::column(section, 4);
    (*rows)->addWidget(ew::caption(captionText, section));
    return section;
}

// Shared by the start, end and deadline pickers, so the three show and read times alike. It sets
// no value or range and connects nothing; each builder adds its own handler, and refresh()
// supplies the values.
QDateTimeEdit *editDateTime(QWidget *parent, const QString &objectName)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    // Day first and a 24-hour clock without seconds: half past seven in the evening of 5 March
    // 2025 shows as "5 Mar 2025  19:30".
    edit->setDisplayFormat(QStringLiteral("d MMM yyyy  HH:mm"));
    edit->setFont(interFont(12));
    // The form's readings carry no zone (UTC stands for none): a time the
    // machine's clock skips can still be shown and kept.
    edit->setTimeSpec(Qt::UTC);
    return edit;
}

// Makes the amber line that sits under a picker. The wording comes from the form model, so the
// three pickers share one text; refresh() decides when each line is visible.
QLabel *unreadableNote(QWidget *parent, const QString &objectName)
{
    return ew::coloured(QString::fromLatin1(EditEventForm::kUnreadableTimeText), monoFont(9), ec::amber(), parent,
                        objectName);
}

} // namespace edit_sections_detail

using namespace edit_sections_detail;

// Builds the date and timezone sections and wires their controls to the model. The controls hold
// no event data when this returns: the constructor's later refresh() fills them, and does so again
// on each change.
QWidget *EditEventSheetView::buildWhen(QWidget *parent)
{
    auto *host = new QWidget(parent);
    QVBoxLayout *layout = ew::column(host, 24);
    // One pointer serves both sections: each editSection call points it at the new section's
    // column. Rows for a section must be added before the next section is made, or they land in
    // the wrong box.
    QVBoxLayout *rows = nullptr;
    QWidget *when = editSection(QStringLiteral("DATE & TIME"), host, &rows);
    auto labelled = [when](const QString &label, QWidget *picker) {
        auto *row = new QWidget(when);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *text = new QLabel(label, row);
        text->setFont(interFont(12));
        text->setTextFormat(Qt::PlainText);
        line->addWidget(text);
        // The picker moves from the section into its row, so its parentWidget() is the row.
        // refresh() relies on this to hide the word "Ends" together with its picker; wrapping the
        // picker in another widget would leave the label behind.
        picker->setParent(row);
        line->addWidget(picker);
        line->addStretch(1);
        return row;
    };
    m_starts = editDateTime(when, QStringLiteral("starts"));
    m_starts->setAccessibleName(QStringLiteral("Starts"));
    // A value equal to the form's reading is the model's own value coming back, so it is dropped
    // rather than stored as an edit. A real change is passed on as a plain date and time, leaving
    // out the picker's UTC marker, which is not the event's zone.
    connect(m_starts, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &value) {
        if (value != m_form->startsAtReading())
            m_form->setStartsAt(value.date(), value.time());
    });
    rows->addWidget(labelled(QStringLiteral("Starts"), m_starts));
    m_startUnreadable = unreadableNote(when, QStringLiteral("startUnreadable"));
    rows->addWidget(m_startUnreadable);
    m_hasEnd = ew::toggle(QStringLiteral("End date"), when, QStringLiteral("hasEndDate"));
    connect(m_hasEnd, &QCheckBox::toggled, this, [this](bool on) { m_form->setHasEndDate(on); });
    rows->addWidget(m_hasEnd);
    m_ends = editDateTime(when, QStringLiteral("ends"));
    m_ends->setAccessibleName(QStringLiteral("Ends"));
    // Works like the start handler: the comparison stops the end from being written back when the
    // picker merely shows what the model already holds.
    connect(m_ends, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &value) {
        if (value != m_form->endsAtReading())
            m_form->setEndsAt(value.date(), value.time());
    });
    QWidget *endsRow = labelled(QStringLiteral("Ends"), m_ends);
    endsRow->setObjectName(QStringLiteral("endsRow"));
    rows->addWidget(endsRow);
    // This note is a row of its own, outside endsRow, so hiding that row does not hide it.
    // refresh() has to test the end-date flag for it separately.
    m_endUnreadable = unreadableNote(when, QStringLiteral("endUnreadable"));
    rows->addWidget(m_endUnreadable);
    // Starts empty; refresh() asks the model for the sentence, so it follows changes to the times
    // and the zone.
    m_localTime = ew::coloured(QString(), monoFont(10), ec::tertiary(), when, QStringLiteral("localTimeLine"));
    rows->addWidget(m_localTime);
    layout->addWidget(when);

    QWidget *zone = editSection(QStringLiteral("TIMEZONE"), host, &rows);
    // The list is left empty here because its entries depend on the event's current zone.
    // refresh() clears and refills it with signals blocked, so the rebuild is not taken for a
    // choice by the operator.
    m_zone = new QComboBox(zone);
    m_zone->setObjectName(QStringLiteral("timezone"));
    m_zone->setFont(interFont(12));
    ew::bindChoice(m_zone, m_form.get(), &EditEventForm::timezone);
    rows->addWidget(m_zone, 0, Qt::AlignLeft);
    layout->addWidget(zone);
    return host;
}

// One section needs no host around it, so the section itself is returned. Three of the fields are
// bound here with bindText; the address field is handed the form when it is made.
QWidget *EditEventSheetView::buildLocation(QWidget *parent)
{
    QVBoxLayout *rows = nullptr;
    QWidget *section = editSection(QStringLiteral("LOCATION"), parent, &rows);
    m_location = ew::lineEdit(QStringLiteral("Location"), section, QStringLiteral("location"));
    m_venue = ew::lineEdit(QStringLiteral("Venue name"), section, QStringLiteral("venueName"));
    AddressAutocompleteField *address = ew::addressField(section, m_form.get());
    // The address control is a compound widget. The whole field goes into the layout, while the
    // inner line edit is kept because refresh() writes the stored address into that.
    m_address = address->lineEdit();
    m_city = ew::lineEdit(QStringLiteral("City"), section, QStringLiteral("city"));
    ew::bindText(m_location, m_form.get(), &EditEventForm::location);
    ew::bindText(m_venue, m_form.get(), &EditEventForm::venueName);
    ew::bindText(m_city, m_form.get(), &EditEventForm::city);
    rows->addWidget(m_location);
    rows->addWidget(m_venue);
    rows->addWidget(address);
    rows->addWidget(m_city);
    return section;
}

// Builds the invitation's wording, letter ground and hero sections. The controls are gathered in
// m_texts, which refresh() passes as a whole to showInvitationTexts; the hero field is not part of
// it and gets its starting values here.
QWidget *EditEventSheetView::buildTexts(QWidget *parent)
{
    auto *host = new QWidget(parent);
    QVBoxLayout *layout = ew::column(host, 24);
    m_texts.note = ew::noteSection(host, ew::caption(QStringLiteral("PERSONAL NOTE"), host), 60, m_form.get());
    m_texts.about = ew::aboutSection(host, ew::caption(QStringLiteral("ABOUT THIS EVENT"), host), 90, m_form.get());
    // With fixed heights a long text scrolls inside its editor instead of stretching the column
    // and pushing the later sections down.
    m_texts.note.editor->setFixedHeight(60);
    m_texts.about.editor->setFixedHeight(90);
    layout->addWidget(m_texts.note.host);
    layout->addWidget(m_texts.about.host);

    QVBoxLayout *rows = nullptr;
    QWidget *presented = editSection(QStringLiteral("PRESENTED AS"), host, &rows);
    // The placeholder is worked out from the tenant name once, while building; refresh() does not
    // renew it.
    m_texts.presentedAs = ew::presentedAsRows(presented, rows, ef::hostedByPlaceholder(m_form->tenantName()), m_form.get());
    layout->addWidget(presented);

    QWidget *ground = editSection(QStringLiteral("LETTER GROUND"), host, &rows);
    m_texts.ground = ew::letterGroundRows(ground, rows, m_form.get());
    layout->addWidget(ground);

    // Kept as a member because showEvent() scrolls to this section when the form asks to start at
    // the hero.
    m_heroSection = editSection(QStringLiteral("INVITATION HERO"), host, &rows);
    // Replaces the name editSection derived from the caption.
    m_heroSection->setObjectName(QStringLiteral("invitation-hero"));
    // The form's state can be null, so the picture address and the image cache each fall back to
    // an empty value. They are read once, at build time; later picks come back through the first
    // callback below.
    rows->addWidget(ew::heroField(
        m_heroSection, m_form->state() ? m_form->state()->heroMediaURL : std::nullopt, m_form->event().invitationMediaKind,
        m_form->state() ? m_form->state()->imageCache() : nullptr,
        [this](const InvitationMediaChange &change) {
            // The field is set before publish(), so whatever publishing sets off finds the new
            // choice in the model.
            m_form->invitationMedia = change;
            m_form->publish();
        },
        [this](const std::optional<QString> &message) {
            // Picture errors share errorMessage with the rest of the form and so appear in the
            // sheet's one error line. An empty optional removes the message.
            m_form->errorMessage = message;
            m_form->publish();
        }));
    layout->addWidget(m_heroSection);
    return host;
}

// Builds the reply rules: deadline, reminder, settings, companions and capacity. Controls that
// depend on another one are all created here, and refresh() shows or hides them, so switching an
// option on or off does not rebuild the form.
QWidget *EditEventSheetView::buildRsvp(QWidget *parent)
{
    auto *host = new QWidget(parent);
    QVBoxLayout *layout = ew::column(host, 24);
    QVBoxLayout *rows = nullptr;
    QWidget *deadline = editSection(QStringLiteral("RSVP DEADLINE"), host, &rows);
    m_hasDeadline = ew::toggle(QStringLiteral("Set RSVP deadline"), deadline, QStringLiteral("hasDeadline"));
    ew::bindFlag(m_hasDeadline, m_form.get(), &EditEventForm::hasRsvpDeadline);
    rows->addWidget(m_hasDeadline);
    m_deadline = editDateTime(deadline, QStringLiteral("deadline"));
    m_deadline->setAccessibleName(QStringLiteral("RSVP deadline"));
    // Uses the same echo check as the start and end pickers, this time against the deadline's
    // reading.
    connect(m_deadline, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &value) {
        if (value != m_form->rsvpDeadlineReading())
            m_form->setRsvpDeadline(value.date(), value.time());
    });
    // The deadline has no labelled row, so refresh() hides the picker itself rather than its
    // parent.
    rows->addWidget(m_deadline, 0, Qt::AlignLeft);
    m_deadlineUnreadable = unreadableNote(deadline, QStringLiteral("deadlineUnreadable"));
    rows->addWidget(m_deadlineUnreadable);
    layout->addWidget(deadline);

    QWidget *reminder = editSection(QStringLiteral("REMINDER"), host, &rows);
    m_reminder = ew::choices(ef::reminderChoices(), reminder, QStringLiteral("reminder"));
    m_reminder->setMaximumWidth(220);
    ew::bindChoice(m_reminder, m_form.get(), &EditEventForm::reminderMode);
    rows->addWidget(m_reminder, 0, Qt::AlignLeft);
    layout->addWidget(reminder);

    QWidget *settings = editSection(QStringLiteral("SETTINGS"), host, &rows);
    // Makes one settings box bound to a bool of the form. rows is captured by reference, so this
    // must be called before the next editSection call; afterwards the box would still belong to
    // the settings section but be laid out under the companions caption.
    auto flag = [this, settings, &rows](const QString &text, const QString &name, bool EditEventForm::*field) {
        QCheckBox *box = ew::toggle(text, settings, name);
        ew::bindFlag(box, m_form.get(), field);
        rows->addWidget(box);
        return box;
    };
    m_dietary = flag(QStringLiteral("Collect dietary requirements"), QStringLiteral("collectDietary"),
                     &EditEventForm::collectDietary);
    m_seating = flag(QStringLiteral("Collect seating preferences"), QStringLiteral("collectSeating"),
                     &EditEventForm::collectSeatingPrefs);
    m_hideOverlay = flag(QStringLiteral("Hide invitation text overlay"), QStringLiteral("hideHeroOverlay"),
                         &EditEventForm::hideHeroOverlay);
    layout->addWidget(settings);

    QWidget *companions = editSection(QStringLiteral("ACCOMPANYING GUESTS"), host, &rows);
    m_companions = ew::toggle(QStringLiteral("Allow companions (+1)"), companions, QStringLiteral("companionsEnabled"));
    ew::bindFlag(m_companions, m_form.get(), &EditEventForm::companionsEnabled);
    rows->addWidget(m_companions);
    // Filled by position, so the order of the values must match the struct's fields. It stays a
    // member because refresh() needs the same labels again for showCompanions.
    m_companionLabels = {ef::editCompanionModes(),
                         QStringLiteral("Mode:"),
                         QStringLiteral("Max per guest:"),
                         QStringLiteral("Standard guests:"),
                         QStringLiteral("VIP guests:"),
                         interFont(12),
                         ec::ink(),
                         0};
    m_companionRows = ew::companionRows(companions, m_companionLabels, m_form.get());
    rows->addWidget(m_companionRows.host);
    layout->addWidget(companions);

    QWidget *capacity = editSection(QStringLiteral("MAX CAPACITY"), host, &rows);
    // Capacity is edited as text, which lets an empty field stand for no limit. refresh() parses
    // that text to decide which of the widgets below are visible.
    m_capacity = ew::lineEdit(QStringLiteral("Unlimited"), capacity, QStringLiteral("capacity"));
    m_capacity->setFont(monoFont(11));
    m_capacity->setFixedWidth(100);
    ew::bindText(m_capacity, m_form.get(), &EditEventForm::seatedCapacity);
    rows->addWidget(m_capacity);
    layout->addWidget(capacity);
    // This box and the hints below it belong to the host, not to the capacity section, so they
    // stand the host's 24 pixels apart instead of the section's 4.
    m_closeAtCapacity =
        ew::toggle(QStringLiteral("Close RSVPs when capacity is reached"), host, QStringLiteral("closeAtCapacity"));
    ew::bindFlag(m_closeAtCapacity, m_form.get(), &EditEventForm::closeRsvpAtCapacity);
    layout->addWidget(m_closeAtCapacity);
    m_closeHint = ew::hint(QStringLiteral("Once accepted guests (incl. companions) reach capacity, new accepts are "
                                          "blocked. Declines free seats and re-open RSVPs."),
                           host, QStringLiteral("closeAtCapacityHint"));
    layout->addWidget(m_closeHint);
    // The counterpart of the box and hint above: refresh() shows this line when the capacity text
    // gives no number, and those two when it does.
    m_unlimitedHint = ew::hint(QStringLiteral("Leave empty for unlimited capacity."), host, QStringLiteral("unlimitedHint"));
    layout->addWidget(m_unlimitedHint);
    return host;
}

} // namespace orvo
