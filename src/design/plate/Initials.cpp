#include "design/plate/Initials.h"

#include "platform/text/TextLength.h"

#include <QStringList>

#include <algorithm>

namespace orvo {

namespace {

// Words apart by any space (a full-width one between Japanese names, a
// no-break one, a tab), each without the invisible direction marks pasted
// before it, so no word's letter is an invisible one.
QStringList nameWords(const QString &name)
{
    QStringList words;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty())
            words.append(word);
        word.clear();
    };
    for (const QChar c : name) {
        if (c.isSpace())
            flush();
        else if (!(word.isEmpty() && c.category() == QChar::Other_Format))
            word.append(c);
    }
    flush();
    return words;
}

} // namespace

QString firstAndLastInitials(const QString &name)
{
    const QStringList words = nameWords(name);
    if (words.isEmpty())
        return {};
    QString letters = graphemeLeft(words.first(), 1);
    if (words.size() > 1)
        letters += graphemeLeft(words.last(), 1);
    return letters.toUpper();
}

QString leadingInitials(const QString &name, int words)
{
    const QStringList parts = nameWords(name);
    const qsizetype count = words < 0 ? parts.size() : std::min<qsizetype>(words, parts.size());
    QString letters;
    for (qsizetype i = 0; i < count; ++i)
        letters += graphemeLeft(parts.at(i), 1);
    return letters.toUpper();
}

} // namespace orvo
