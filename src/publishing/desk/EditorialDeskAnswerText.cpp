#include "publishing/desk/EditorialDeskAnswerText.h"

#include "editorial/EditorialReader.h"

#include <QList>

namespace orvo {

namespace {

// How the keys inside one object or array are taken.
enum class AnswerTextMode : quint8 {
    convert,  // a record's keys, and those of the records below it
    topOnly,  // an object's own keys; everything below kept
    keep,     // nothing converted
};

bool answerTextSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The index just past the string that starts at `start` (a quote).
qsizetype answerTextStringEnd(QByteArrayView text, qsizetype start)
{
    qsizetype i = start + 1;
    while (i < text.size()) {
        if (text[i] == '\\')
            i += 2;
        else if (text[i] == '"')
            return i + 1;
        else
            ++i;
    }
    return text.size();
}

// What the value of a key holds, in an object whose keys are converted.
AnswerTextMode answerTextValueMode(QByteArrayView convertedKey)
{
    if (convertedKey == QByteArrayView("detail"))
        return AnswerTextMode::keep;
    if (convertedKey == QByteArrayView("representation") || convertedKey == QByteArrayView("shoots"))
        return AnswerTextMode::topOnly;
    return AnswerTextMode::convert;
}

} // namespace

QByteArray editorialDeskCamelText(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    // One entry per open object or array: how its keys (or its elements'
    // keys) are taken. A topOnly array's objects are topOnly themselves.
    QList<AnswerTextMode> open;
    QList<bool> isObject;
    AnswerTextMode next = AnswerTextMode::convert; // for the value about to start
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            const AnswerTextMode parent = open.isEmpty() ? AnswerTextMode::convert : open.last();
            AnswerTextMode mode = next;
            if (parent == AnswerTextMode::keep)
                mode = AnswerTextMode::keep;
            else if (!isObject.isEmpty() && !isObject.last())
                mode = parent; // an array's element takes the array's mode
            open.append(mode);
            isObject.append(c == '{');
            next = AnswerTextMode::convert;
            out.append(c);
            ++i;
            continue;
        }
        if (c == '}' || c == ']') {
            if (!open.isEmpty()) {
                open.removeLast();
                isObject.removeLast();
            }
            out.append(c);
            ++i;
            continue;
        }
        if (c != '"') {
            out.append(c);
            ++i;
            continue;
        }
        const qsizetype end = answerTextStringEnd(text, i);
        qsizetype after = end;
        while (after < text.size() && answerTextSpace(text[after]))
            ++after;
        const bool key = after < text.size() && text[after] == ':' && !isObject.isEmpty() && isObject.last();
        if (!key) {
            out.append(text.sliced(i, end - i));
            i = end;
            continue;
        }
        const AnswerTextMode mode = open.last();
        const QByteArrayView raw = text.sliced(i + 1, std::max<qsizetype>(0, end - i - 2));
        out.append('"');
        const qsizetype keyStart = out.size();
        if (mode == AnswerTextMode::keep || raw.contains('\\'))
            out.append(raw); // an escaped key is left to the reader's own conversion
        else
            appendEditorialCamelKey(raw, out);
        const QByteArrayView converted = QByteArrayView(out).sliced(keyStart);
        next = mode == AnswerTextMode::convert ? answerTextValueMode(converted) : AnswerTextMode::keep;
        out.append('"');
        out.append(text.sliced(end, after + 1 - end));
        i = after + 1;
    }
    return out;
}

} // namespace orvo
