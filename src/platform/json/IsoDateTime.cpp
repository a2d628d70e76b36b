/*
 * Converts between ISO 8601 date-time text and QDateTime, in UTC on both sides. Parsing runs one
 * cursor from left to right over the text: each step either consumes its field or ends the parse
 * with nullopt, so there is no backtracking and no partial result. The fields are range-checked
 * only after the whole text has matched, and the offset is applied last. Formatting goes the other
 * way, shifting to UTC before it writes the fields.
 */
#include "platform/json/IsoDateTime.h"

#include <QDate>
#include <QTime>

namespace orvo {

namespace {

// A cursor over the text that reads fixed-width ASCII fields.
class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    bool peek(char16_t c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }
    bool peekDigit() const { return m_pos < m_text.size() && isDigit(m_text[m_pos]); }

    bool take(char16_t c)
    {
        if (!peek(c))
            return false;
        ++m_pos;
        return true;
    }

    // Exactly `count` digits.
    std::optional<int> digits(int count)
    {
        // The whole width is checked before any character is indexed, and the position moves only
        // after the last digit is accepted, so a failed read consumes nothing.
        if (m_pos + count > m_text.size())
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = m_text[m_pos + i];
            if (!isDigit(c))
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        m_pos += count;
        return value;
    }

    // One or more digits as a fraction of a second, in whole milliseconds
    // (truncated), and whether every digit was zero.
    std::optional<std::pair<int, bool>> fractionMilliseconds()
    {
        int millis = 0;
        int count = 0;
        bool allZero = true;
        while (peekDigit()) {
            const int digit = m_text[m_pos].unicode() - u'0';
            // Digits past the third are consumed but not added, so a long fraction cannot overflow
            // the int: "1239" gives 123.
            if (count < 3)
                millis = millis * 10 + digit;
            // Looks at the dropped digits too: "0001" gives 0 milliseconds but is not all zero,
            // which the 24:00:00 check relies on.
            allZero = allZero && digit == 0;
            ++count;
            ++m_pos;
        }
        if (count == 0)
            return std::nullopt;
        // Scales short fractions up to milliseconds: "5" becomes 500 and "25" becomes 250.
        for (int i = count; i < 3; ++i)
            millis *= 10;
        return std::make_pair(millis, allZero);
    }

private:
    static bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

    QStringView m_text;
    qsizetype m_pos = 0;
};

// Offset east of UTC in seconds: "Z", "±hh", "±hhmm" or "±hh:mm".
std::optional<int> readOffset(Scanner &in)
{
    if (in.take(u'Z'))
        return 0;
    int sign = 0;
    if (in.take(u'+'))
        sign = 1;
    else if (in.take(u'-'))
        sign = -1;
    else
        return std::nullopt;
    const auto hours = in.digits(2);
    if (!hours || *hours > 23)
        return std::nullopt;
    int minutes = 0;
    // After a colon two digits are required; without one, minutes are read only if a digit
    // follows, so "+05" is complete while "+05:" and "+053" fail.
    if (in.take(u':')) {
        const auto m = in.digits(2);
        if (!m)
            return std::nullopt;
        minutes = *m;
    } else if (in.peekDigit()) {
        const auto m = in.digits(2);
        if (!m)
            return std::nullopt;
        minutes = *m;
    }
    if (minutes > 59)
        return std::nullopt;
    // "+05:30" gives 19800 and "-05:30" gives -19800.
    return sign * (*hours * 3600 + minutes * 60);
}

} // namespace

std::optional<QDateTime> parseIsoDateTime(QStringView text)
{
    Scanner in(text);
    const auto year = in.digits(4);
    if (!year || !in.take(u'-'))
        return std::nullopt;
    const auto month = in.digits(2);
    if (!month || !in.take(u'-'))
        return std::nullopt;
    const auto day = in.digits(2);
    if (!day || !in.take(u'T'))
        return std::nullopt;
    const auto hour = in.digits(2);
    if (!hour || !in.take(u':'))
        return std::nullopt;
    const auto minute = in.digits(2);
    if (!minute || !in.take(u':'))
        return std::nullopt;
    const auto second = in.digits(2);
    if (!second)
        return std::nullopt;
    int millis = 0;
    bool fractionZero = true;
    if (in.take(u'.')) {
        const auto fraction = in.fractionMilliseconds();
        if (!fraction)
            return std::nullopt;
        millis = fraction->first;
        fractionZero = fraction->second;
    }
    // The offset is mandatory, and text left over after it fails the parse.
    const auto offset = readOffset(in);
    if (!offset || !in.atEnd())
        return std::nullopt;

    // Rejects days the calendar lacks, such as 30 February.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;

    QDateTime utc;
    if (*hour == 24) {
        // ISO 8601's end of day; only exactly 24:00:00 is a time.
        if (*minute != 0 || *second != 0 || !fractionZero)
            return std::nullopt;
        // 2024-12-31T24:00:00Z becomes 2025-01-01T00:00:00Z; QTime has no hour 24.
        utc = QDateTime(date.addDays(1), QTime(0, 0), Qt::UTC);
    } else {
        // QTime accepts seconds only up to 59, so a leap second written as :60 fails.
        const QTime time(*hour, *minute, *second, millis);
        if (!time.isValid())
            return std::nullopt;
        utc = QDateTime(date, time, Qt::UTC);
    }
    // The fields were stored as if they were UTC, so an offset east is subtracted: 12:00+02:00
    // becomes 10:00Z.
    return utc.addSecs(-*offset);
}

// An invalid date-time gives a null string. Without IsoFraction::Milliseconds the milliseconds are
// dropped, not rounded.
QString formatIsoDateTime(const QDateTime &dateTime, IsoFraction fraction)
{
    if (!dateTime.isValid())
        return QString();
    const QDateTime utc = dateTime.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                                     t.minute(), t.second());
    if (fraction == IsoFraction::Milliseconds)
        text += QString::asprintf(".%03d", t.msec());
    text += u'Z';
    return text;
}

} // namespace orvo
