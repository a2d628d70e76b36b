/*
 * Gives the event forms their shared rules as plain functions: counting and cutting text, parsing
 * numbers and clock times, composing instants and listing picker choices. Each function works on
 * its arguments alone and keeps no form state; the choice lists are local statics, built on first
 * use and returned by reference. The parsers answer bad input with an empty optional instead of an
 * error, so a caller must test the result before reading it. Text is counted and cut by grapheme,
 * so a limit checked with one function matches a cut made with the other.
 */
#include "events/forms/EventFormRules.h"
#include "platform/text/TextLength.h"

#include "design/time/GregorianCalendar.h"
#include "events/preview/InvitationMailDraft.h"
#include "events/records/EventRow.h"
#include "platform/json/IsoDateTime.h"

#include <QCryptographicHash>
#include <QTextBoundaryFinder>

#include <limits>

namespace orvo::event_form {

qsizetype characterCount(const QString &text)
{
    return graphemeCount(text);
}

QString firstCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // The finder gives -1 once no boundary is left, so a text with fewer than count characters
        // comes back whole.
        if (next == -1)
            return text;
        position = next;
        ++seen;
    }
    // position is a UTF-16 index at a grapheme boundary, so the cut never splits a surrogate pair
    // or parts a letter from its combining accent.
    return text.left(position);
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString withNameToken(const QString &text)
{
    static const QString token = QStringLiteral("{{name}}");
    // "Dear" becomes "Dear {{name}}", and "Dear " gives the same without a second space.
    if (text.isEmpty() || text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('\n')))
        return text + token;
    return text + QLatin1Char(' ') + token;
}

CounterTone noteCounterTone(qsizetype count)
{
    return count >= 500 ? CounterTone::warning : CounterTone::normal;
}

CounterTone aboutCounterTone(qsizetype count)
{
    // Tested first, because 4001 would also pass the warning test below; exactly 4000 is still a
    // warning.
    if (count > kAboutLimit)
        return CounterTone::over;
    return count >= 3600 ? CounterTone::warning : CounterTone::normal;
}

bool showsEmptySectionWarning(bool enabled, const QString &text)
{
    return enabled && isBlank(text);
}

QString hostedByPlaceholder(const std::optional<QString> &tenantName)
{
    // A missing name and one made of spaces both end up empty here, so both read "Hosted by you".
    const QString name = tenantName.value_or(QString()).trimmed();
    return QStringLiteral("Hosted by ") + (name.isEmpty() ? QStringLiteral("you") : name);
}

std::optional<qint64> wholeNumber(const QString &text)
{
    qsizetype start = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        start = 1;
    }
    // Catches the empty text and a lone sign, which the loop below would otherwise read as 0.
    if (start >= text.size())
        return std::nullopt;
    // Accumulate as a negative number so the smallest value fits too.
    qint64 value = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - '0';
        // Tests before multiplying, since signed overflow is undefined. With value at
        // -922337203685477580, digit 8 still fits and gives the 64-bit minimum, while digit 9
        // moves the bound to -922337203685477579 and is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart in 64 bits, so 9223372036854775808 is refused
        // although the same digits after "-" are accepted.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        return -value;
    }
    return value;
}

std::optional<qint64> capacity(const QString &text)
{
    const std::optional<qint64> number = wholeNumber(text);
    if (!number || *number < 1)
        return std::nullopt;
    return number;
}

std::optional<QTime> clockTime(const QString &text)
{
    QList<int> numbers;
    for (const QString &piece : text.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = piece.toInt(&ok, 10);
        if (ok)
            numbers.append(value);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    // QTime takes any two integers, so isValid does the range check: 24:00 and 12:60 are refused.
    const QTime time(numbers.at(0), numbers.at(1));
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDateTime> composeInstant(const QDate &day, const QTime &time, const QString &zone)
{
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const GregorianCalendar calendar = gregorianCalendar(zone);
    // Seconds are dropped, so 18:30:45 composes as 18:30:00.
    return calendar.date(WallClock{day, QTime(time.hour(), time.minute(), 0)});
}

QString isoText(const QDateTime &instant)
{
    return formatIsoDateTime(instant, IsoFraction::None);
}

const QList<Choice> &reminderChoices()
{
    static const QList<Choice> choices{{QStringLiteral("Off"), QStringLiteral("none")},
                                       {QStringLiteral("24 hours before"), QStringLiteral("t_minus_24h")},
                                       {QStringLiteral("6 hours before"), QStringLiteral("t_minus_6h")}};
    return choices;
}

const QList<Choice> &createCompanionModes()
{
    static const QList<Choice> choices{{QStringLiteral("GLOBAL (all guests)"), QStringLiteral("global")},
                                       {QStringLiteral("VIP_ONLY"), QStringLiteral("vip_only")},
                                       {QStringLiteral("HYBRID"), QStringLiteral("hybrid")}};
    return choices;
}

const QList<Choice> &editCompanionModes()
{
    // The values must stay equal to those of createCompanionModes, because showsStandardCompanions
    // and showsVipCompanions compare them exactly; only the labels differ.
    static const QList<Choice> choices{{QStringLiteral("Global (all guests)"), QStringLiteral("global")},
                                       {QStringLiteral("VIP only"), QStringLiteral("vip_only")},
                                       {QStringLiteral("Hybrid"), QStringLiteral("hybrid")}};
    return choices;
}

const QList<Choice> &letterGrounds()
{
    static const QList<Choice> choices{{QStringLiteral("Dark"), QStringLiteral("dark")},
                                       {QStringLiteral("Light"), QStringLiteral("light")}};
    return choices;
}

const QList<Choice> &eventTypeChoices()
{
    static const QList<Choice> choices = [] {
        QList<Choice> out;
        for (EventType type : allEventTypes())
            out.append({eventTypeLabel(type), eventTypeRawValue(type)});
        return out;
    }();
    return choices;
}

bool showsStandardCompanions(const QString &mode)
{
    return mode == QLatin1String("global") || mode == QLatin1String("hybrid");
}

bool showsVipCompanions(const QString &mode)
{
    return mode == QLatin1String("vip_only") || mode == QLatin1String("hybrid");
}

QString heroMimeType(const QString &extension)
{
    // Lowered first, so "PNG" matches too; "jpg", an empty extension and unknown ones fall through
    // to JPEG.
    const QString lower = extension.toLower();
    if (lower == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (lower == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    if (lower == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

QString heroToken(const QByteArray &bytes)
{
    return digestPrefixHex(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

} // namespace orvo::event_form
