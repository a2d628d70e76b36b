// The form column's sections of the edit-event sheet.
#include "events/views/forms/EditEventSheetView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/theme/Fonts.h"
#include "events/forms/EditEventForm.h"
#include "events/views/EventsViewKit.h"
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

QWidget *editSection(const QString &captionText, QWidget *parent, QVBoxLayout **rows)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("sectionBox_") + captionText);
    *rows = ew::column(section, 4);
    (*rows)->addWidget(ew::caption(captionText, section));
    return section;
}

QDateTimeEdit *editDateTime(QWidget *parent, const QString &objectName)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("d MMM yyyy  HH:mm"));
    edit->setFont(interFont(12));
    // The form's readings carry no zone (UTC stands for none): a time the
    // machine's clock skips can still be shown and kept.
    edit->setTimeSpec(Qt::UTC);
    return edit;
}

QLabel *unreadableNote(QWidget *parent, const QString &objectName)
{
    return ew::coloured(QString::fromLatin1(EditEventForm::kUnreadableTimeText), monoFont(9), ec::amber(), parent,
                        objectName);
}

} // namespace edit_sections_detail

using namespace edit_sections_detail;

QWidget *EditEventSheetView::buildWhen(QWidget *parent)
{
    auto *host = new QWidget(parent);
    QVBoxLayout *layout = ew::column(host, 24);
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
        picker->setParent(row);
        line->addWidget(picker);
        line->addStretch(1);
        return row;
    };
    m_starts = editDateTime(when, QStringLiteral("starts"));
    m_starts->setAccessibleName(QStringLiteral("Starts"));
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
    connect(m_ends, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &value) {
        if (value != m_form->endsAtReading())
            m_form->setEndsAt(value.date(), value.time());
    });
    QWidget *endsRow = labelled(QStringLiteral("Ends"), m_ends);
    endsRow->setObjectName(QStringLiteral("endsRow"));
    rows->addWidget(endsRow);
    m_endUnreadable = unreadableNote(when, QStringLiteral("endUnreadable"));
    rows->addWidget(m_endUnreadable);
    m_localTime = ew::coloured(QString(), monoFont(10), ec::tertiary(), when, QStringLiteral("localTimeLine"));
    rows->addWidget(m_localTime);
    layout->addWidget(when);

    QWidget *zone = editSection(QStringLiteral("TIMEZONE"), host, &rows);
    m_zone = new QComboBox(zone);
    m_zone->setObjectName(QStringLiteral("timezone"));
    m_zone->setFont(interFont(12));
    connect(m_zone, &QComboBox::activated, this, [this](int index) {
        m_form->timezone = m_zone->itemData(index).toString();
        m_form->publish();
    });
    rows->addWidget(m_zone, 0, Qt::AlignLeft);
    layout->addWidget(zone);
    return host;
}

QWidget *EditEventSheetView::buildLocation(QWidget *parent)
{
    QVBoxLayout *rows = nullptr;
    QWidget *section = editSection(QStringLiteral("LOCATION"), parent, &rows);
    auto bind = [this](QLineEdit *edit, QString EditEventForm::*field) {
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            (*m_form).*field = text;
            m_form->publish();
        });
    };
    m_location = ew::lineEdit(QStringLiteral("Location"), section, QStringLiteral("location"));
    m_venue = ew::lineEdit(QStringLiteral("Venue name"), section, QStringLiteral("venueName"));
    AddressAutocompleteField *address = ew::addressField(
        section,
        [this](const QString &text) {
            if (m_form->address == text)
                return;
            m_form->address = text;
            m_form->publish();
        },
        [this](const QString &text) {
            m_form->city = text;
            m_form->publish();
        });
    m_address = address->lineEdit();
    m_city = ew::lineEdit(QStringLiteral("City"), section, QStringLiteral("city"));
    bind(m_location, &EditEventForm::location);
    bind(m_venue, &EditEventForm::venueName);
    bind(m_city, &EditEventForm::city);
    rows->addWidget(m_location);
    rows->addWidget(m_venue);
    rows->addWidget(address);
    rows->addWidget(m_city);
    return section;
}

QWidget *EditEventSheetView::buildTexts(QWidget *parent)
{
    auto *host = new QWidget(parent);
    QVBoxLayout *layout = ew::column(host, 24);
    m_note = ew::textSection(host, ew::caption(QStringLiteral("PERSONAL NOTE"), host), QStringLiteral("note"),
                             [this] { m_form->insertNameToken(); }, 60,
                             QStringLiteral("Use {{name}} to address each member by first name. Recommended 150–300."),
                             [this](bool on) {
                                 m_form->personalNoteEnabled = on;
                                 m_form->publish();
                             },
                             [this](const QString &text) {
                                 if (text == m_form->descriptionShort)
                                     return;
                                 m_form->descriptionShort = text;
                                 m_form->publish();
                             });
    m_about = ew::textSection(host, ew::caption(QStringLiteral("ABOUT THIS EVENT"), host), QStringLiteral("about"), {},
                              90,
                              QStringLiteral("Time, venue, seating and access belong in the event details — not in "
                                             "either of these fields."),
                              [this](bool on) {
                                  m_form->aboutThisEventEnabled = on;
                                  m_form->publish();
                              },
                              [this](const QString &text) {
                                  if (text == m_form->aboutThisEvent)
                                      return;
                                  m_form->aboutThisEvent = text;
                                  m_form->publish();
                              });
    m_note.editor->setFixedHeight(60);
    m_about.editor->setFixedHeight(90);
    layout->addWidget(m_note.host);
    layout->addWidget(m_about.host);

    QVBoxLayout *rows = nullptr;
    QWidget *presented = editSection(QStringLiteral("PRESENTED AS"), host, &rows);
    m_presentedAs = ew::lineEdit(ef::hostedByPlaceholder(m_form->tenantName()), presented, QStringLiteral("presentedAs"));
    connect(m_presentedAs, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form->setPresentedAs(text);
        ew::showText(m_presentedAs, m_form->presentedAs);
    });
    rows->addWidget(m_presentedAs);
    auto *footer = new QHBoxLayout();
    footer->addWidget(ew::hint(QStringLiteral("The name on the invitation. Orvo still shows you as the organisation. "
                                              "Manifests stay grouped by you. Mail already sent does not change."),
                               presented),
                      1);
    m_presentedCounter = ew::coloured(QString(), monoFont(9), ec::secondary(), presented, QStringLiteral("presentedCounter"));
    m_presentedCounter->setWordWrap(false);
    footer->addWidget(m_presentedCounter, 0, Qt::AlignTop);
    rows->addLayout(footer);
    layout->addWidget(presented);

    QWidget *ground = editSection(QStringLiteral("LETTER GROUND"), host, &rows);
    m_ground = ew::letterGroundSwitch(ground, [this](const QString &value) {
        m_form->guestGround = value;
        m_form->publish();
    });
    rows->addWidget(m_ground, 0, Qt::AlignLeft);
    rows->addWidget(ew::hint(
        QStringLiteral("The invitation email and the RSVP page. Orvo ID stays dark. Mail already sent does not change."),
        ground));
    layout->addWidget(ground);

    m_heroSection = editSection(QStringLiteral("INVITATION HERO"), host, &rows);
    m_heroSection->setObjectName(QStringLiteral("invitation-hero"));
    rows->addWidget(ew::heroField(
        m_heroSection, m_form->state() ? m_form->state()->heroMediaURL : std::nullopt, m_form->event().invitationMediaKind,
        m_form->state() ? m_form->state()->imageCache() : nullptr,
        [this](const InvitationMediaChange &change) {
            m_form->invitationMedia = change;
            m_form->publish();
        },
        [this](const std::optional<QString> &message) {
            m_form->errorMessage = message;
            m_form->publish();
        }));
    layout->addWidget(m_heroSection);
    return host;
}

QWidget *EditEventSheetView::buildRsvp(QWidget *parent)
{
    auto *host = new QWidget(parent);
    QVBoxLayout *layout = ew::column(host, 24);
    QVBoxLayout *rows = nullptr;
    QWidget *deadline = editSection(QStringLiteral("RSVP DEADLINE"), host, &rows);
    m_hasDeadline = ew::toggle(QStringLiteral("Set RSVP deadline"), deadline, QStringLiteral("hasDeadline"));
    connect(m_hasDeadline, &QCheckBox::toggled, this, [this](bool on) {
        m_form->hasRsvpDeadline = on;
        m_form->publish();
    });
    rows->addWidget(m_hasDeadline);
    m_deadline = editDateTime(deadline, QStringLiteral("deadline"));
    m_deadline->setAccessibleName(QStringLiteral("RSVP deadline"));
    connect(m_deadline, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &value) {
        if (value != m_form->rsvpDeadlineReading())
            m_form->setRsvpDeadline(value.date(), value.time());
    });
    rows->addWidget(m_deadline, 0, Qt::AlignLeft);
    m_deadlineUnreadable = unreadableNote(deadline, QStringLiteral("deadlineUnreadable"));
    rows->addWidget(m_deadlineUnreadable);
    layout->addWidget(deadline);

    QWidget *reminder = editSection(QStringLiteral("REMINDER"), host, &rows);
    m_reminder = ew::choices(ef::reminderChoices(), reminder, QStringLiteral("reminder"));
    m_reminder->setMaximumWidth(220);
    connect(m_reminder, &QComboBox::activated, this, [this](int index) {
        m_form->reminderMode = m_reminder->itemData(index).toString();
        m_form->publish();
    });
    rows->addWidget(m_reminder, 0, Qt::AlignLeft);
    layout->addWidget(reminder);

    QWidget *settings = editSection(QStringLiteral("SETTINGS"), host, &rows);
    auto flag = [this, settings, &rows](const QString &text, const QString &name, bool EditEventForm::*field) {
        QCheckBox *box = ew::toggle(text, settings, name);
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            (*m_form).*field = on;
            m_form->publish();
        });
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
    connect(m_companions, &QCheckBox::toggled, this, [this](bool on) {
        m_form->companionsEnabled = on;
        m_form->publish();
    });
    rows->addWidget(m_companions);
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
    m_capacity = ew::lineEdit(QStringLiteral("Unlimited"), capacity, QStringLiteral("capacity"));
    m_capacity->setFont(monoFont(11));
    m_capacity->setFixedWidth(100);
    connect(m_capacity, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form->seatedCapacity = text;
        m_form->publish();
    });
    rows->addWidget(m_capacity);
    layout->addWidget(capacity);
    m_closeAtCapacity =
        ew::toggle(QStringLiteral("Close RSVPs when capacity is reached"), host, QStringLiteral("closeAtCapacity"));
    connect(m_closeAtCapacity, &QCheckBox::toggled, this, [this](bool on) {
        m_form->closeRsvpAtCapacity = on;
        m_form->publish();
    });
    layout->addWidget(m_closeAtCapacity);
    m_closeHint = ew::hint(QStringLiteral("Once accepted guests (incl. companions) reach capacity, new accepts are "
                                          "blocked. Declines free seats and re-open RSVPs."),
                           host, QStringLiteral("closeAtCapacityHint"));
    layout->addWidget(m_closeHint);
    m_unlimitedHint = ew::hint(QStringLiteral("Leave empty for unlimited capacity."), host, QStringLiteral("unlimitedHint"));
    layout->addWidget(m_unlimitedHint);
    return host;
}

} // namespace orvo
