#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// The small rules the create and edit forms of an event share: reading a
// capacity, counting and cutting text as the operator sees it, composing an
// instant from wall-clock pickers in the event's zone, the name token, and
// the fixed choices of the pickers.
namespace orvo::event_form {

// --- text ---
// User-perceived characters (an emoji or an accented letter is one).
qsizetype characterCount(const QString &text);
// The first `count` user-perceived characters.
QString firstCharacters(const QString &text, qsizetype count);
// True when nothing but white space (line breaks included) is left.
bool isBlank(const QString &text);
// Appends "{{name}}" to a text, after one space unless the text is empty or
// ends with a space or a line feed.
QString withNameToken(const QString &text);

// How a counter warns.
enum class CounterTone { normal, warning, over };
// The personal note: amber from 500 characters on; it has no limit.
CounterTone noteCounterTone(qsizetype count);
// The about text: amber from 3,600, red past 4,000 (refused on save).
CounterTone aboutCounterTone(qsizetype count);
constexpr qsizetype kAboutLimit = 4000;
constexpr qsizetype kPresentedAsLimit = 40;
// The warning of a section switched on whose text is blank.
bool showsEmptySectionWarning(bool enabled, const QString &text);
// "Hosted by " and the workspace's name trimmed, else "Hosted by you".
QString hostedByPlaceholder(const std::optional<QString> &tenantName);

// --- numbers ---
// An optional "+" or "-", then digits only, within 64 bits; none otherwise
// (spaces, separators and fractions included).
std::optional<qint64> wholeNumber(const QString &text);
// The capacity a text gives: a whole number of 1 or more; none otherwise.
std::optional<qint64> capacity(const QString &text);

// --- dates ---
// "HH:mm" read on a day: that day at that hour and minute; none for any
// other text.
std::optional<QTime> clockTime(const QString &text);
// The instant a wall-clock day and time stand for in a zone (the machine's
// when the identifier is unknown); none when no instant has that reading.
std::optional<QDateTime> composeInstant(const QDate &day, const QTime &time, const QString &zone);
// Internet date-time in UTC, whole seconds, trailing "Z".
QString isoText(const QDateTime &instant);

// --- choices ---
struct Choice
{
    QString label;
    QString value;
};
// "Off" / "none", "24 hours before" / "t_minus_24h", "6 hours before" / "t_minus_6h".
const QList<Choice> &reminderChoices();
// The companion modes as the create form labels them ("GLOBAL (all guests)",
// "VIP_ONLY", "HYBRID") and as the edit form does ("Global (all guests)",
// "VIP only", "Hybrid").
const QList<Choice> &createCompanionModes();
const QList<Choice> &editCompanionModes();
// "Dark" / "dark", "Light" / "light".
const QList<Choice> &letterGrounds();
// The event types, dinner first and other last, with their labels.
const QList<Choice> &eventTypeChoices();
constexpr int kMinCompanions = 1;
constexpr int kMaxCompanions = 5;
// Which companion rows a mode shows (exact comparisons).
bool showsStandardCompanions(const QString &mode);
bool showsVipCompanions(const QString &mode);

// --- media ---
// The picture type of an image extension ("png", "gif", "webp", else JPEG).
QString heroMimeType(const QString &extension);
// The first 16 bytes of the SHA-256 of the bytes as 32 lower-case hex digits.
QString heroToken(const QByteArray &bytes);

// A create or a save begins: the form shows itself sending, its old error
// gone; when its own checks refuse, the send ends at once with their reason.
// True when the send may go on.
template <class Form>
bool beginSend(Form &form)
{
    form.isSaving = true;
    form.errorMessage.reset();
    form.publish();
    if (const std::optional<QString> refusal = form.validationError()) {
        form.isSaving = false;
        form.errorMessage = refusal;
        form.publish();
        return false;
    }
    return true;
}

} // namespace orvo::event_form
