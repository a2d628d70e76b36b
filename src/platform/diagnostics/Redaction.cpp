#include "platform/diagnostics/Redaction.h"

#include <QReadWriteLock>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <atomic>

namespace orvo {

namespace {

QString redactedMark()
{
    return QStringLiteral("[redacted]");
}

// Never destroyed: Qt may still log while static objects are torn down.
QReadWriteLock &secretsLock()
{
    static auto *lock = new QReadWriteLock;
    return *lock;
}

QStringList &secrets()
{
    static auto *list = new QStringList;
    return *list;
}

std::atomic<bool> g_haveSecrets{false};

QStringList registeredSecrets()
{
    if (!g_haveSecrets.load(std::memory_order_acquire))
        return {};
    QReadLocker locker(&secretsLock());
    return secrets();
}

char16_t lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

bool startsWithLower(QStringView text, qsizetype at, QStringView marker)
{
    if (at + marker.size() > text.size())
        return false;
    for (qsizetype i = 0; i < marker.size(); ++i) {
        if (lower(text[at + i].unicode()) != marker[i].unicode())
            return false;
    }
    return true;
}

// One pass that tells whether any pattern below could match; lines without a
// marker skip the regular expressions entirely.
bool mayHoldSecret(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (lower(text[i].unicode())) {
        case u'a':
            if (startsWithLower(text, i, u"api") || startsWithLower(text, i, u"authorization"))
                return true;
            break;
        case u'b':
            if (startsWithLower(text, i, u"bearer"))
                return true;
            break;
        case u'c':
            if (startsWithLower(text, i, u"code_verifier") || startsWithLower(text, i, u"cookie"))
                return true;
            break;
        case u'e':
            if (text.sliced(i).startsWith(u"eyJ"))
                return true;
            break;
        case u'p':
            if (startsWithLower(text, i, u"passw"))
                return true;
            break;
        case u's':
            if (startsWithLower(text, i, u"secret"))
                return true;
            break;
        case u't':
            if (startsWithLower(text, i, u"token"))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Compiled once per thread: matching a shared QRegularExpression from many
// threads (the message handler runs on any of them) is not documented as safe.
const QRegularExpression &jwtPattern()
{
    thread_local const QRegularExpression re(
        QStringLiteral(R"((?<![A-Za-z0-9_-])eyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*)"));
    return re;
}

const QRegularExpression &bearerPattern()
{
    thread_local const QRegularExpression re(QStringLiteral(R"(\b(Bearer\s+)[A-Za-z0-9\-._~+/]+=*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A whole name (letters, digits, '_' and '-') that is sensitive.
const QRegularExpression &namePattern()
{
    thread_local const QRegularExpression re(
        QStringLiteral(R"((?<![A-Za-z0-9_-])[A-Za-z0-9_-]*?)"
                       R"((?:token|password|passwd|secret|api[_-]?key|authorization|code_verifier|cookie))"
                       R"((?![A-Za-z0-9_-]))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The quote that opens at `at`: `"`, `'` or an escaped `\"` (JSON inside a
// JSON string). Empty when none.
QStringView quoteAt(QStringView text, qsizetype at)
{
    if (at >= text.size() || at < 0)
        return {};
    if (text[at] == u'"' || text[at] == u'\'')
        return text.sliced(at, 1);
    if (text[at] == u'\\' && at + 1 < text.size() && text[at + 1] == u'"')
        return text.sliced(at, 2);
    return {};
}

// The quote that closes just before `end`, for a name like `"token"` or `\"token\"`.
QStringView quoteBefore(QStringView text, qsizetype end)
{
    if (end >= 2 && text[end - 1] == u'"' && text[end - 2] == u'\\')
        return text.sliced(end - 2, 2);
    if (end >= 1 && (text[end - 1] == u'"' || text[end - 1] == u'\''))
        return text.sliced(end - 1, 1);
    return {};
}

struct Span
{
    qsizetype begin = -1;
    qsizetype end = -1;
};

// Finds the value that follows the sensitive name ending at `nameEnd`.
Span valueAfter(QStringView text, qsizetype nameBegin, qsizetype nameEnd)
{
    qsizetype i = nameEnd;
    // A name in quotes is a JSON key or a debug pair; `"token=abc"` is not.
    const QStringView openQuote = quoteBefore(text, nameBegin);
    const bool quotedName = !openQuote.isEmpty() && text.sliced(i).startsWith(openQuote);
    if (quotedName)
        i += openQuote.size();
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i >= text.size())
        return {};
    const QChar separator = text[i];
    const bool pair = quotedName && separator == u','; // Qt's debug form ("apikey", "value")
    if (separator != u'=' && separator != u':' && !pair)
        return {};
    ++i;
    while (i < text.size() && isSpace(text[i]))
        ++i;

    const QStringView valueQuote = quoteAt(text, i);
    if (!valueQuote.isEmpty()) {
        const qsizetype begin = i + valueQuote.size();
        qsizetype j = begin;
        while (j < text.size() && !text.sliced(j).startsWith(valueQuote)) {
            if (valueQuote.size() == 1 && valueQuote[0] == u'"' && text[j] == u'\\')
                ++j; // skip the escaped character
            ++j;
        }
        return {begin, qMin(j, text.size())};
    }
    if (pair)
        return {};

    const qsizetype begin = i;
    qsizetype j = begin;
    if (separator == u'=') {
        // Query string, form or cookie value.
        static constexpr QStringView stops = u"&#;, \t\r\n\"'<>)]}";
        while (j < text.size() && !stops.contains(text[j]))
            ++j;
    } else if (quotedName) {
        // A JSON value that is not a string.
        static constexpr QStringView stops = u",}] \t\r\n";
        while (j < text.size() && !stops.contains(text[j]))
            ++j;
    } else {
        // A header: the rest of the line.
        while (j < text.size() && text[j] != u'\r' && text[j] != u'\n')
            ++j;
    }
    return {begin, j};
}

QString redactNamedValues(const QString &text)
{
    const QString mark = redactedMark();
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = namePattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() < copied)
            continue; // inside a value already redacted
        const Span value = valueAfter(text, match.capturedStart(), match.capturedEnd());
        if (value.begin < 0 || value.end <= value.begin)
            continue;
        if (QStringView(text).sliced(value.begin).startsWith(mark))
            continue; // a token inside it was already removed
        out += QStringView(text).sliced(copied, value.begin - copied);
        out += mark;
        copied = value.end;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

} // namespace

QString redactSecrets(const QString &text)
{
    const QStringList known = registeredSecrets();
    bool hasKnown = false;
    for (const QString &secret : known) {
        if (text.contains(secret)) {
            hasKnown = true;
            break;
        }
    }
    if (!hasKnown && !mayHoldSecret(text))
        return text;

    const QString mark = redactedMark();
    QString out = text;
    for (const QString &secret : known)
        out.replace(secret, mark);
    out.replace(jwtPattern(), mark);
    out.replace(bearerPattern(), QStringLiteral("\\1") + mark);
    return redactNamedValues(out);
}

void registerSecret(const QString &secret)
{
    if (secret.isEmpty())
        return;
    QWriteLocker locker(&secretsLock());
    QStringList &list = secrets();
    if (list.contains(secret))
        return;
    // Longest first, so a secret that contains another is replaced whole.
    auto at = std::find_if(list.begin(), list.end(), [&](const QString &s) { return s.size() < secret.size(); });
    list.insert(at, secret);
    g_haveSecrets.store(true, std::memory_order_release);
}

} // namespace orvo
