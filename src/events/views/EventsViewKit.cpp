/*
 * Turns an EventRow into the texts and colours the event views show, and supplies two small
 * painted widgets and the content of a confirmation sheet. The text functions keep no state, and
 * those that judge whether an event is past take the current time as a parameter. Times are shown
 * in the event's own zone through knownZone(), or in the system's zone when that gives none. Two
 * tests for past are in use: the badge asks EventRow::isPast(), while the status line, dot and
 * border go by detailIsPast(), which looks at the start alone.
 */
#include "events/views/EventsViewKit.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventSendFeedback.h"
#include "events/records/EventTimestamp.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QTimeZone>

namespace orvo::event_texts {

namespace ec = events_colors;

namespace {

// Stands in a table cell for a value that is missing or cannot be parsed.
const QString kEventsDash = QStringLiteral("—");
const QString kEventsJoin = QStringLiteral(" — ");

// The event's own zone when it names one the system knows.
std::optional<QTimeZone> knownZone(const EventRow &event)
{
    if (!event.timezone || event.timezone->isEmpty())
        return std::nullopt;
    // An id the system does not know gives an invalid QTimeZone, not an error, so it is tested
    // here and treated like a missing zone.
    QTimeZone zone(event.timezone->toUtf8());
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

QDateTime inEventZone(const EventRow &event, const QDateTime &instant)
{
    const std::optional<QTimeZone> zone = knownZone(event);
    return zone ? instant.toTimeZone(*zone) : instant.toLocalTime();
}

bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

QString status(const EventRow &event)
{
    return event.status.value_or(QStringLiteral("planning"));
}

QString refDate(const EventRow &event)
{
    const std::optional<QDateTime> start = parseEventTimestamp(event.startsAt);
    if (!start)
        return kEventsDash;
    // The zone decides the day: 02:00 UTC on the first of a month is still the last day of the
    // month before in New York. The C locale keeps the pattern and digits the same for all users,
    // unlike dateFact(), which follows the user's locale.
    return QLocale::c().toString(inEventZone(event, *start), QStringLiteral("MM.dd.yyyy"));
}

QString rowLocation(const EventRow &event)
{
    // The first field that is set wins, in the order venue, location, city.
    for (const std::optional<QString> *field : {&event.venueName, &event.location, &event.city}) {
        if (*field)
            return **field;
    }
    return kEventsDash;
}

QString guests(const std::optional<CheckinSummary> &summary)
{
    // No summary gives the dash, which keeps it apart from a known count of nobody, such as 0/80.
    if (!summary)
        return kEventsDash;
    return QString::number(summary->checkedInCount) + QLatin1Char('/') + QString::number(summary->totalGuests);
}

QString lastCheckIn(const std::optional<CheckinSummary> &summary, const EventRow &event)
{
    if (!summary)
        return kEventsDash;
    const std::optional<QDateTime> at = parseEventTimestampWithoutFraction(summary->lastCheckedInAt);
    if (!at)
        return kEventsDash;
    // Shown in the event's zone: a check-in at 18:05 UTC reads 8:05 PM where the offset is two
    // hours ahead.
    return QLocale::c().toString(at->toTimeZone(timeZone(event)), QStringLiteral("h:mm AP"));
}

QTimeZone timeZone(const EventRow &event)
{
    return knownZone(event).value_or(QTimeZone::systemTimeZone());
}

QString zoneNoteWhereItDiffers(const QTimeZone &zone, const QDateTime &at)
{
    const QTimeZone here = QTimeZone::systemTimeZone();
    // Compares offsets at the given instant, not zone names. Paris and Berlin share an offset, so
    // neither gets a note for the other, while zones that differ for part of the year get one just
    // on the dates when they differ.
    if (!zone.isValid() || zone.offsetFromUtc(at) == here.offsetFromUtc(at))
        return {};
    const QString abbreviation = zone.abbreviation(at);
    // A zone without an abbreviation is named by its id, so a difference is not left unsaid.
    return abbreviation.isEmpty() ? QString::fromUtf8(zone.id()) : abbreviation;
}

QString badgeText(const EventRow &event, const QDateTime &now)
{
    // Past is tested before the status and hides it: even a cancelled event reads PAST here once
    // isPast() holds. badgeColor() tests in the same order, so word and colour agree.
    if (event.isPast(now))
        return QStringLiteral("PAST");
    return status(event).toUpper();
}

DynamicColor badgeColor(const EventRow &event, const QDateTime &now)
{
    if (event.isPast(now))
        return ec::mutedGrey();
    const QString value = status(event);
    if (value == QLatin1String("active"))
        return ec::green();
    if (value == QLatin1String("completed"))
        return ec::accentBlue();
    if (value == QLatin1String("cancelled"))
        return ec::amber();
    return ec::secondary();
}

std::optional<QDateTime> startInstant(const EventRow &event)
{
    return parseEventTimestamp(event.startsAt);
}

bool detailIsPast(const EventRow &event, const QDateTime &now)
{
    const std::optional<QDateTime> start = startInstant(event);
    // Strictly before now, so an event starting at this very instant is not past yet. Without a
    // readable start it never counts as past.
    return start && *start < now;
}

QString statusLine(const EventRow &event, const QDateTime &now)
{
    const QString value = status(event);
    // Past overrides each status except cancelled. A planning event that started yesterday gets
    // the PAST line, while a cancelled one keeps its own line with the reason, if there is one.
    if (detailIsPast(event, now) && value != QLatin1String("cancelled"))
        return QStringLiteral("PAST — Invitations are still visible in Orvo member inboxes");
    if (value == QLatin1String("planning"))
        return QStringLiteral("DRAFT — Invitations will not be visible until activated");
    if (value == QLatin1String("active"))
        return QStringLiteral("LIVE — Invitations are visible in Orvo member inboxes");
    if (value == QLatin1String("cancelled")) {
        QString line = QStringLiteral("CANCELLED — Event has been cancelled");
        if (event.cancellationReason)
            line += kEventsJoin + *event.cancellationReason;
        return line;
    }
    if (value == QLatin1String("completed"))
        return QStringLiteral("COMPLETED — Event has ended");
    // A status unknown to this function is shown in capitals as it came.
    return value.toUpper();
}

DynamicColor statusDot(const EventRow &event, const QDateTime &now)
{
    const QString value = status(event);
    // Cancelled is tested first, so it stays red after the start has gone by. Then past gives
    // grey, and of the remaining events only active ones are green. statusBorder() keeps the same
    // priority but draws both past and inactive as a hairline.
    if (value == QLatin1String("cancelled"))
        return ec::alertRed();
    if (detailIsPast(event, now))
        return ec::mutedGrey();
    if (value != QLatin1String("active"))
        return ec::ink();
    return ec::green();
}

DynamicColor statusBorder(const EventRow &event, const QDateTime &now)
{
    const QString value = status(event);
    if (value == QLatin1String("cancelled"))
        return ec::alertRed();
    if (detailIsPast(event, now) || value != QLatin1String("active"))
        return ec::hairline();
    return ec::green();
}

QString reminderLabel(const EventRow &event)
{
    const QString mode = event.reminderMode.value_or(QStringLiteral("none"));
    if (mode == QLatin1String("t_minus_24h"))
        return QStringLiteral("24 HOURS BEFORE");
    if (mode == QLatin1String("t_minus_6h"))
        return QStringLiteral("6 HOURS BEFORE");
    return QStringLiteral("OFF");
}

DynamicColor reminderDot(const EventRow &event)
{
    const QString mode = event.reminderMode.value_or(QStringLiteral("none"));
    return mode == QLatin1String("none") ? ec::mutedGrey() : ec::green();
}

std::optional<QString> dateFact(const EventRow &event)
{
    const std::optional<QDateTime> start = startInstant(event);
    if (!start)
        return std::nullopt;
    return QLocale().toString(inEventZone(event, *start).date(), QLocale::LongFormat);
}

std::optional<QString> timeFact(const EventRow &event)
{
    const std::optional<QDateTime> start = startInstant(event);
    if (!start)
        return std::nullopt;
    const QDateTime local = inEventZone(event, *start);
    // The short time style, without seconds even where the locale's has them.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // A locale format of HH:mm:ss becomes HH:mm; one without that piece stays as it is.
    format.remove(QStringLiteral(":ss"));
    QString text = QLocale().toString(local.time(), format);
    // The zone is named only when the event has a known one. A time that fell back to the system's
    // zone is shown bare, as the user's own local time.
    if (const std::optional<QTimeZone> zone = knownZone(event)) {
        const QString abbreviation = zone->abbreviation(*start);
        text += QLatin1Char(' ') + (abbreviation.isEmpty() ? *event.timezone : abbreviation);
    }
    return text;
}

std::optional<QString> locationFact(const EventRow &event)
{
    // The location is used only when the venue is unset. The city is added to a place but never
    // stands alone: with no venue or location there is no fact at all.
    const std::optional<QString> primary = event.venueName ? event.venueName : event.location;
    if (!present(primary))
        return std::nullopt;
    QString text = *primary;
    if (present(event.city))
        text += QStringLiteral(" · ") + *event.city;
    return text;
}

DynamicColor outcomeColor(const EventSendFeedback &feedback)
{
    switch (feedback.kind) {
    case EventSendFeedback::Kind::sent:
        return ec::green();
    case EventSendFeedback::Kind::unclear:
        return ec::amber();
    // Both kinds leave the switch for the red return after it. With no default branch, a compiler
    // can warn when a new kind is not handled.
    case EventSendFeedback::Kind::partlyFailed:
    case EventSendFeedback::Kind::refused:
        break;
    }
    return ec::alertRed();
}

} // namespace orvo::event_texts

namespace orvo {

EventsDot::EventsDot(DynamicColor color, QWidget *parent)
    : QWidget(parent)
    , m_color(std::move(color))
{
    setFixedSize(8, 8);
    // The colour is resolved in paintEvent(), so a repaint is enough to follow a theme change.
    repaintOnThemeChange(this);
}

void EventsDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.current());
    painter.drawEllipse(rect());
}

EventsPanel::EventsPanel(Look look, QWidget *parent)
    : QWidget(parent)
    , m_look(std::move(look))
{
    repaintOnThemeChange(this);
}

void EventsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The 1-wide pen is centred on the path, so the path is pulled in by half a pixel to keep the
    // whole line inside the widget. At a width of 100 it runs from 0.5 to 99.5, and the line
    // covers 0 to 1 and 99 to 100.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_look.radius, m_look.radius);
    painter.fillPath(path, m_look.fill.current());
    QPen pen(m_look.rule.current(), 1);
    if (m_look.dashed)
        pen.setDashPattern({4, 3});
    painter.setPen(pen);
    painter.drawPath(path);
}

// Builds the content as a child of the dialog and wires its two buttons. It does not close the
// dialog itself: that is up to the two callbacks, which are called without a test and so must not
// be empty.
QWidget *eventConfirmation(QDialog &dialog, const EventConfirmation &confirmation, std::function<void()> back,
                           std::function<void()> confirm)
{
    namespace ec = events_colors;
    auto *content = themedPane(ec::background(), &dialog);
    content->setObjectName(QStringLiteral("eventConfirmation"));
    content->setFixedWidth(confirmation.width);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    auto *title = themedLabel(confirmation.title, withTracking(monoFont(12, FontWeight::Bold), 0.2),
                              confirmation.titleColor, content, QStringLiteral("confirmTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto *question = themedLabel(confirmation.question, interFont(12, FontWeight::Semibold), ec::ink(), content,
                                 QStringLiteral("confirmQuestion"));
    auto *explanation = themedLabel(confirmation.explanation, interFont(12), ec::secondary(), content,
                                    QStringLiteral("confirmExplanation"));
    for (QLabel *label : {question, explanation}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    column->addLayout(texts);
    if (confirmation.warning) {
        auto *warning = themedLabel(*confirmation.warning, withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                    ec::alertRed(), content, QStringLiteral("confirmWarning"));
        warning->setAlignment(Qt::AlignCenter);
        warning->setContentsMargins(16, 16, 16, 16);
        setThemedPlate(warning, {ec::alertRed().atOpacity(20.0 / 255), ec::alertRed().atOpacity(0.4), 4});
        column->addWidget(warning);
    }
    auto *buttons = new QHBoxLayout;
    auto *backButton = new OrvoSecondaryButton(confirmation.backText, content);
    backButton->setObjectName(QStringLiteral("confirmBack"));
    backButton->setShortcut(QKeySequence(Qt::Key_Escape));
    DeskButtonChrome *confirmButton = nullptr;
    if (confirmation.destructive) {
        // A destructive action gets no Return shortcut, so that key does not trigger it as a
        // shortcut the way it does for the primary button. Escape goes back in both cases.
        confirmButton = new OrvoDestructiveButton(confirmation.confirmText, content);
    } else {
        confirmButton = new OrvoPrimaryButton(confirmation.confirmText, content);
        confirmButton->setShortcut(QKeySequence(Qt::Key_Return));
    }
    // EventsListView finds the button by this name to disable it while the event cannot be
    // changed. Under another name its lookup would find nothing and skip that step.
    confirmButton->setObjectName(QStringLiteral("confirmAction"));
    buttons->addWidget(backButton);
    buttons->addStretch(1);
    buttons->addWidget(confirmButton);
    column->addLayout(buttons);
    // The content is the context of both connections, so they end with it.
    QObject::connect(backButton, &QAbstractButton::clicked, content, [back = std::move(back)] { back(); });
    QObject::connect(confirmButton, &QAbstractButton::clicked, content, [confirm = std::move(confirm)] { confirm(); });
    return content;
}

EventConfirmation deleteEventConfirmation(const QString &title)
{
    // The width and the back button's text are not set here and keep what EventConfirmation starts
    // with.
    EventConfirmation confirm;
    confirm.title = QStringLiteral("DELETE EVENT");
    confirm.titleColor = events_colors::alertRed();
    confirm.question = QStringLiteral("Permanently delete “") + title + QStringLiteral("”?");
    confirm.explanation = QStringLiteral(
        "The event, its guest list, RSVPs, invitations, and seating are permanently deleted for everyone.");
    confirm.warning = QStringLiteral("THIS ACTION CANNOT BE UNDONE");
    confirm.confirmText = QStringLiteral("[ DELETE PERMANENTLY ]");
    confirm.destructive = true;
    return confirm;
}

} // namespace orvo
