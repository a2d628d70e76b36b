#include "design/plate/Initials.h"

#include "platform/text/TextLength.h"

#include <QStringList>

namespace orvo {

QString firstAndLastInitials(const QString &name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QString letters = graphemeLeft(words.first(), 1);
    if (words.size() > 1)
        letters += graphemeLeft(words.last(), 1);
    return letters.toUpper();
}

QString leadingInitials(const QString &name, int words)
{
    const QStringList parts = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype count = words < 0 ? parts.size() : std::min<qsizetype>(words, parts.size());
    QString letters;
    for (qsizetype i = 0; i < count; ++i)
        letters += graphemeLeft(parts.at(i), 1);
    return letters.toUpper();
}

} // namespace orvo
