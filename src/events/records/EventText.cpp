/*
 * Stateless helpers that strip blanks from the ends of a text and word a count.
 */
#include "events/records/EventText.h"

#include <QChar>

namespace orvo {

namespace event_text_detail {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace event_text_detail

QString trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && event_text_detail::isBlank(text[begin]))
        ++begin;
    // Stops at begin, so an all-blank text gives an empty result.
    while (end > begin && event_text_detail::isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

QString countedText(qint64 count, QStringView noun)
{
    // The plural only appends "s", so pass a singular noun that takes it.
    return QString::number(count) + QLatin1Char(' ') + noun.toString() + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace orvo
