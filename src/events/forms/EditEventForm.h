#pragma once

#include "events/hero/InvitationMediaChange.h"
#include "events/records/EventParams.h"
#include "events/records/EventRow.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EventsState;

// The edit-event form without any widget: every field of an existing event,
// filled once from the record, and the save, which replaces a picked hero,
// sends one update and, when asked, mails the new date to invited guests.
//
// The date pickers edit wall-clock values in the machine's zone that stand
// for the same reading in the event's zone. A stored time that cannot be
// read (with or without fractional seconds) is never taken for now: its
// field says so and the save leaves its key out until the operator sets a
// new value. A stored zone the system does not know is kept unless another
// is picked. Optional texts, the end and the deadline that the operator
// emptied are sent as JSON null, which clears them. GUI thread.
class EditEventForm final : public QObject
{
    Q_OBJECT

public:
    static constexpr char kAboutTooLongText[] = "About This Event is limited to 4000 characters.";
    static constexpr char kUpdateFailedText[] = "Failed to update event.";
    static constexpr char kMediaUploadFailedText[] = "Failed to upload invitation media.";
    static constexpr char kUnreadableTimeText[] = "The stored time could not be read. Pick a new one to change it.";

    EditEventForm(EventsState *state, EventRow event, std::optional<QString> tenantName, bool startsAtHero,
                  QDateTime now, QObject *parent = nullptr);

    const EventRow &event() const noexcept { return m_event; }
    const std::optional<QString> &tenantName() const noexcept { return m_tenantName; }
    bool startsAtHero() const noexcept { return m_startsAtHero; }
    // The stored start, when it reads.
    const std::optional<QDateTime> &originalStartsAt() const noexcept { return m_originalStart; }

    QString title;
    QString eventType;
    // Day and time as the event's clock reads them, kept apart: a reading
    // the machine's own clock skips (its daylight-saving gap) stays as it is.
    QDate startsAtDate;
    QTime startsAtTime;
    QDate endsAtDate;
    QTime endsAtTime;
    bool hasEndDate = false;
    QString timezone;
    QString location;
    QString venueName;
    QString address;
    QString city;
    QString descriptionShort;
    QString aboutThisEvent;
    bool personalNoteEnabled = true;
    bool aboutThisEventEnabled = false;
    QString guestGround;
    QString presentedAs;
    QString seatedCapacity;
    bool closeRsvpAtCapacity = false;
    bool collectDietary = false;
    bool collectSeatingPrefs = false;
    bool companionsEnabled = false;
    int companionsMax = 2;
    QString companionsMode;
    int companionsMaxVip = 2;
    QString reminderMode;
    bool hideHeroOverlay = false;
    QDate rsvpDeadlineDate;
    QTime rsvpDeadlineTime;
    bool hasRsvpDeadline = false;
    InvitationMediaChange invitationMedia;
    bool isSaving = false;
    std::optional<QString> errorMessage;
    bool showRescheduleConfirm = false;

    // Stored times that could not be read, until the operator sets one.
    bool startUnreadable() const noexcept { return m_startUnreadable && !m_startEdited; }
    bool endUnreadable() const noexcept { return m_endUnreadable && !m_endEdited; }
    bool deadlineUnreadable() const noexcept { return m_deadlineUnreadable && !m_deadlineEdited; }

    void publish() { emit changed(); }

    // A reading as one value for a picker: UTC stands for "no zone", so every
    // reading exists and none repeats.
    static QDateTime reading(QDate day, QTime time);
    QDateTime startsAtReading() const { return reading(startsAtDate, startsAtTime); }
    QDateTime endsAtReading() const { return reading(endsAtDate, endsAtTime); }
    QDateTime rsvpDeadlineReading() const { return reading(rsvpDeadlineDate, rsvpDeadlineTime); }

    // Setters with the form's own reactions.
    void setStartsAt(QDate day, QTime time);
    void setEndsAt(QDate day, QTime time);
    // Switched on, the end is never before the start: the picker shows what is sent.
    void setHasEndDate(bool on);
    void setRsvpDeadline(QDate day, QTime time);
    void setPresentedAs(const QString &typed);
    void insertNameToken();

    // The instant a reading stands for in the event's zone.
    QDateTime composed(QDate day, QTime time) const;
    // The start as sent and shown: the stored instant while the fields still
    // read it (a wall clock that occurs twice keeps its stored offset).
    QDateTime composedStart() const { return composedKeeping(startsAtDate, startsAtTime, m_originalStart); }
    // The hint under the date pickers.
    QString localTimeLine() const;
    // A live event whose start moved by a minute or more.
    bool needsDateChangeNotice() const;
    // Legacy invitations of the event whose e-mail went out.
    int emailableLegacyGuestCount() const;
    // The new start as the date-change notice shows it.
    QString newStartText() const;
    // The earliest deadline the picker accepts, as a reading: now on the
    // event's clock, or the start when that is earlier.
    QDateTime deadlineMinimum(const QDateTime &now) const;

    bool canSave() const;
    std::optional<QString> validationError() const;
    // The update without the hero fields.
    UpdateEventParams params() const;

    // The footer's save: the date-change notice, or the save itself.
    void requestSave();
    QCoro::Task<void> save(bool sendNewDateEmail);

    // The store the form saves through (gone with the session).
    EventsState *state() const;

signals:
    void changed();
    // Saved: close the sheet.
    void finished();

private:
    QPointer<EventsState> m_state;
    EventRow m_event;
    std::optional<QString> m_tenantName;
    bool m_startsAtHero = false;
    // The stored instant while the fields read it in the zone it was opened
    // in, else the reading composed.
    QDateTime composedKeeping(QDate day, QTime time, const std::optional<QDateTime> &stored) const;

    std::optional<QDateTime> m_originalStart;
    std::optional<QDateTime> m_originalEnd;
    std::optional<QDateTime> m_originalDeadline;
    QString m_openedZone;
    bool m_startUnreadable = false;
    bool m_endUnreadable = false;
    bool m_deadlineUnreadable = false;
    bool m_startEdited = false;
    bool m_endEdited = false;
    bool m_deadlineEdited = false;
    // What an untouched form sends: a field still equal to it is no change
    // of the operator's, whatever the form's reading did to the stored value.
    UpdateEventParams m_opened;
};

} // namespace orvo
