#pragma once

#include "design/theme/Palette.h"
#include "events/records/EventRow.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;

class QTimeZone;

namespace orvo {

struct EventSendFeedback;

// The events screens' colour roles as the design palette names them.
namespace events_colors {
inline DynamicColor background() { return palette::entry(palette::Name::canvas); }
inline DynamicColor headerBar() { return palette::entry(palette::Name::surface); }
inline DynamicColor surface() { return palette::entry(palette::Name::surfaceRaised); }
inline DynamicColor hairline() { return palette::entry(palette::Name::border); }
inline DynamicColor ink() { return palette::entry(palette::Name::textPrimary); }
inline DynamicColor secondary() { return palette::entry(palette::Name::textSecondary); }
inline DynamicColor tertiary() { return palette::entry(palette::Name::textSecondaryWarm); }
inline DynamicColor green() { return palette::entry(palette::Name::accent); }
inline DynamicColor greenTint() { return palette::entry(palette::Name::selectionFill); }
inline DynamicColor inkWash() { return palette::entry(palette::Name::hoverWash); }
inline DynamicColor alertRed() { return palette::entry(palette::Name::danger); }
inline DynamicColor amber() { return palette::entry(palette::Name::warning); }
inline DynamicColor accentBlue() { return palette::entry(palette::Name::info); }
inline DynamicColor mutedGrey() { return palette::entry(palette::Name::textSecondaryWarm); }
} // namespace events_colors

// What the row cells and the detail show of an event, as plain values so the
// rules can be checked without drawing.
namespace event_texts {

// The status as the screens read it: "planning" when the event has none.
QString status(const EventRow &event);
// "MM.dd.yyyy" in the event's zone (the computer's when unknown), or "—".
QString refDate(const EventRow &event);
// The first of venue, location and city that is present, else "—".
QString rowLocation(const EventRow &event);
QString guests(const std::optional<CheckinSummary> &summary);
// "h:mm a" in the computer's zone; "—" without a readable time.
// The last check-in's time of day in the event's zone, as its door shows it.
QString lastCheckIn(const std::optional<CheckinSummary> &summary, const EventRow &event);
QString badgeText(const EventRow &event, const QDateTime &now);
// The zone an event's times are shown in: its own when the system knows it,
// else this computer's.
QTimeZone timeZone(const EventRow &event);
// The zone's short name when its clock reads otherwise than this computer's
// at `at` (said once where the event's times are shown); empty when the same.
QString zoneNoteWhereItDiffers(const QTimeZone &zone, const QDateTime &at);
DynamicColor badgeColor(const EventRow &event, const QDateTime &now);

// The detail's start instant: none when startsAt cannot be read.
std::optional<QDateTime> startInstant(const EventRow &event);
// Past as the detail decides it: a readable start before now.
bool detailIsPast(const EventRow &event, const QDateTime &now);
QString statusLine(const EventRow &event, const QDateTime &now);
DynamicColor statusDot(const EventRow &event, const QDateTime &now);
DynamicColor statusBorder(const EventRow &event, const QDateTime &now);
QString reminderLabel(const EventRow &event);
DynamicColor reminderDot(const EventRow &event);
// DATE, TIME and LOCATION values; none when the fact is not shown.
std::optional<QString> dateFact(const EventRow &event);
std::optional<QString> timeFact(const EventRow &event);
std::optional<QString> locationFact(const EventRow &event);
// Red when the outcome text says something failed, green otherwise.
DynamicColor outcomeColor(const EventSendFeedback &feedback);

} // namespace event_texts

// A filled 8-point dot in a palette colour.
class EventsDot : public QWidget
{
public:
    EventsDot(DynamicColor color, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_color;
};

// A rounded panel of the events screens: a fill under a one-point rule,
// solid or dashed (4 on, 3 off).
class EventsPanel : public QWidget
{
public:
    struct Look
    {
        DynamicColor fill;
        DynamicColor rule;
        qreal radius = 4;
        bool dashed = false;
    };
    EventsPanel(Look look, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

// A confirmation of the events screens: 420 points wide, a title in
// capitals, the question over its explanation, an optional warning strip, and
// the backing-out button (Escape) beside the confirming one.
struct EventConfirmation
{
    QString title;
    DynamicColor titleColor;
    QString question;
    QString explanation;
    std::optional<QString> warning;
    QString backText = QStringLiteral("[ BACK ]");
    QString confirmText;
    bool destructive = false; // destructive buttons never answer Return
    int width = 420;
};
QWidget *eventConfirmation(QDialog &dialog, const EventConfirmation &confirmation, std::function<void()> back,
                           std::function<void()> confirm);
// The permanent deletion of an event, behind "THIS ACTION CANNOT BE UNDONE";
// no key confirms it.
EventConfirmation deleteEventConfirmation(const QString &title);

} // namespace orvo
