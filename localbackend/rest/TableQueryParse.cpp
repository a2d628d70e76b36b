// The query-string grammar of table reads: filters, logic trees, order,
// select, limit and offset.
#include "localbackend/rest/TableQuery.h"

#include <QStringView>

#include <algorithm>

namespace orvo::localbackend::table_query {

namespace {

const QString kBadQuery = QStringLiteral("PGRST100");

// A position in one query value; failures name it the way the hosted service
// does: "\"failed to parse filter (x)\" (line 1, column 4)".
class Cursor
{
public:
    Cursor(QString text, QString what)
        : m_text(std::move(text))
        , m_what(std::move(what))
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end this gives a null QChar instead of failing, so callers may look ahead without a
    // bounds check. A null character in the text looks the same, which is why the reading loops
    // also ask atEnd().
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar();
    }
    qsizetype pos() const { return m_pos; }
    void seek(qsizetype pos) { m_pos = pos; }
    // A view into the cursor's own text: it must not outlive the cursor, and it is measured from
    // the current position, so take it again after a seek.
    QStringView rest() const { return QStringView(m_text).mid(m_pos); }
    QStringView since(qsizetype start) const { return QStringView(m_text).mid(start, m_pos - start); }

    bool take(QChar c)
    {
        // The atEnd() test matters only for a null c, which peek() would otherwise seem to match
        // past the end.
        if (peek() != c || atEnd())
            return false;
        ++m_pos;
        return true;
    }
    // All or nothing: the position moves only when the whole word is there, so alternatives can be
    // tried one after another without rewinding.
    bool take(QStringView word, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        if (!rest().startsWith(word, cs))
            return false;
        m_pos += word.size();
        return true;
    }
    void skipBlanks()
    {
        while (peek() == QLatin1Char(' ') || peek() == QLatin1Char('\t'))
            ++m_pos;
    }
    void expect(QChar c)
    {
        if (!take(c))
            fail(QStringLiteral("expecting \"%1\"").arg(c));
    }
    void expectEnd()
    {
        if (!atEnd())
            fail(QStringLiteral("unexpected \"%1\" expecting end of input").arg(peek()));
    }

    // The column is the current position plus one, so where the cursor stands when this is called
    // is part of the message. Some callers seek first to make it point at the right place.
    [[noreturn]] void fail(const QString &details) const
    {
        throw RestFailure::withCode(kBadQuery,
                                    QStringLiteral("\"%1\" (line 1, column %2)").arg(m_what).arg(m_pos + 1),
                                    details);
    }

private:
    QString m_text;
    QString m_what;
    qsizetype m_pos = 0;
};

// Blanks count as part of a name, so "first name" needs no quotes; parseFieldName trims the ends.
// A dot does not count, which is what separates a column from its operator.
bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(' ') || c == QLatin1Char('$');
}

// "..." with backslash escapes.
QString parseQuoted(Cursor &in)
{
    in.expect(QLatin1Char('"'));
    QString value;
    while (!in.atEnd() && in.peek() != QLatin1Char('"')) {
        // The backslash is dropped and the character after it is taken as it is, so \" does not
        // close the string: "a\"b" gives a"b. A backslash at the very end leaves the loop and
        // fails on the missing closing quote.
        if (in.peek() == QLatin1Char('\\')) {
            in.take(QLatin1Char('\\'));
            if (in.atEnd())
                break;
        }
        value += in.peek();
        in.seek(in.pos() + 1);
    }
    in.expect(QLatin1Char('"'));
    return value;
}

// A quoted name, or identifiers joined by "-" (a "->" ends the name).
QString parseFieldName(Cursor &in)
{
    in.skipBlanks();
    if (in.peek() == QLatin1Char('"'))
        return parseQuoted(in);
    QString name;
    while (true) {
        const qsizetype start = in.pos();
        while (!in.atEnd() && isIdentifierChar(in.peek()))
            in.seek(in.pos() + 1);
        // Reached with nothing read for an empty name and also after a joining "-", so "a-" and
        // "a--b" both fail here.
        if (in.pos() == start)
            in.fail(QStringLiteral("expecting field name (* or [a..z0..9_$])"));
        name += in.since(start);
        // "a-b" goes round the loop twice and comes out as one name, while "a-b->c" stops before
        // the arrow and is refused below.
        if (in.peek() == QLatin1Char('-') && in.peek(1) != QLatin1Char('>')) {
            in.take(QLatin1Char('-'));
            name += QLatin1Char('-');
            continue;
        }
        break;
    }
    if (in.peek() == QLatin1Char('-') && in.peek(1) == QLatin1Char('>'))
        in.fail(QStringLiteral("JSON paths are not supported by the stand-in"));
    return name.trimmed();
}

// Matches exactly and in lower case only. "in" and "is" are absent because their values have a
// grammar of their own, which parseOperation handles before it asks here.
std::optional<Op> simpleOperator(QStringView name)
{
    static const QList<std::pair<QString, Op>> ops = {
        {"eq", Op::Eq}, {"neq", Op::Neq}, {"gt", Op::Gt},     {"gte", Op::Gte},
        {"lt", Op::Lt}, {"lte", Op::Lte}, {"like", Op::Like}, {"ilike", Op::Ilike},
    };
    for (const auto &[text, op] : ops) {
        if (name == text)
            return op;
    }
    return std::nullopt;
}

// Operators that are recognised but not run. Knowing them lets parseOperation give a more precise
// message, and makes hasOperator treat the parameter as a filter that fails instead of one that is
// skipped.
bool isUnsupportedOperator(QStringView name)
{
    static const QStringList others = {"cs",  "cd",    "ov",     "sl",  "sr",    "nxr",   "nxl",
                                       "adj", "match", "imatch", "fts", "plfts", "phfts", "wfts"};
    return others.contains(name.toString());
}

// Elements of "(a,"b,c",d)".
QStringList parseList(Cursor &in)
{
    in.skipBlanks();
    in.expect(QLatin1Char('('));
    in.skipBlanks();
    QStringList items;
    while (true) {
        const qsizetype start = in.pos();
        bool quoted = false;
        // A quoted element counts only if "," or ")" follows its closing quote. Otherwise, or if
        // the quote never closes, the cursor goes back and the element is read raw, quotes
        // included: ("a"b,c) gives "a"b and c.
        if (in.peek() == QLatin1Char('"')) {
            try {
                const QString value = parseQuoted(in);
                if (in.peek() == QLatin1Char(',') || in.peek() == QLatin1Char(')')) {
                    items.append(value);
                    quoted = true;
                }
            } catch (const RestFailure &) {
            }
            if (!quoted)
                in.seek(start);
        }
        // Raw text up to the next delimiter, blanks and backslashes kept. An empty element is
        // still an element, so "()" gives a list holding one empty string, not an empty list.
        if (!quoted) {
            QString value;
            while (!in.atEnd() && in.peek() != QLatin1Char(',') && in.peek() != QLatin1Char(')')) {
                value += in.peek();
                in.seek(in.pos() + 1);
            }
            items.append(value);
        }
        if (!in.take(QLatin1Char(',')))
            break;
    }
    in.expect(QLatin1Char(')'));
    in.skipBlanks();
    return items;
}

// The value of an operator inside or=(...): quoted, a {pg,array}, or up to
// the next "," or ")".
QString parseLogicValue(Cursor &in)
{
    const qsizetype start = in.pos();
    // As in parseList, quotes count only when the value ends right after them; otherwise the text
    // is read again from its start as plain characters.
    if (in.peek() == QLatin1Char('"')) {
        try {
            const QString value = parseQuoted(in);
            if (in.atEnd() || in.peek() == QLatin1Char(',') || in.peek() == QLatin1Char(')'))
                return value;
        } catch (const RestFailure &) {
        }
        in.seek(start);
    }
    if (in.peek() == QLatin1Char('{')) {
        const qsizetype close = in.rest().indexOf(QLatin1Char('}'));
        // The braces stay in the value and shield its commas, so {1,2} is one value. If a second
        // "{" comes before the first "}", the text is read as plain characters instead and ends at
        // its first comma.
        if (close >= 0 && !in.rest().left(close).mid(1).contains(QLatin1Char('{'))) {
            const QString value = in.rest().left(close + 1).toString();
            in.seek(in.pos() + close + 1);
            return value;
        }
    }
    QString value;
    while (!in.atEnd() && in.peek() != QLatin1Char(',') && in.peek() != QLatin1Char(')')) {
        value += in.peek();
        in.seek(in.pos() + 1);
    }
    return value;
}

// [not.]in.(..) | [not.]is.x | [not.]op.value
Condition parseOperation(Cursor &in, bool inLogic)
{
    // The column is left empty here; both callers fill it in afterwards.
    Condition condition;
    if (in.take(u"not."))
        condition.negated = true;
    if (in.take(u"in.")) {
        condition.op = Op::In;
        condition.list = parseList(in);
        return condition;
    }
    if (in.take(u"is.")) {
        condition.op = Op::Is;
        // Only the word itself is consumed. For "is.nullx" the "x" remains, and it is the caller's
        // check of what follows that rejects it.
        if (in.take(u"null", Qt::CaseInsensitive))
            condition.trilean = Trilean::Null;
        else if (in.take(u"unknown", Qt::CaseInsensitive))
            condition.trilean = Trilean::Unknown;
        else if (in.take(u"true", Qt::CaseInsensitive))
            condition.trilean = Trilean::True;
        else if (in.take(u"false", Qt::CaseInsensitive))
            condition.trilean = Trilean::False;
        else
            in.fail(QStringLiteral("expecting null or trilean value (unknown, true, false)"));
        return condition;
    }
    // The first dot ends the operator and later ones belong to the value: "eq.1.5" is Eq with the
    // value "1.5".
    const qsizetype dot = in.rest().indexOf(QLatin1Char('.'));
    if (dot < 0) {
        // Moves to the end so that the message points there: a bare "eq" is reported at column 3.
        in.seek(in.pos() + in.rest().size());
        in.fail(QStringLiteral("unexpected end of input expecting delimiter (.)"));
    }
    const QString name = in.rest().left(dot).toString();
    const std::optional<Op> op = simpleOperator(name);
    if (!op) {
        if (isUnsupportedOperator(name))
            in.fail(QStringLiteral("operator %1 is not supported by the stand-in").arg(name));
        in.fail(QStringLiteral("unknown single value operator %1").arg(name));
    }
    in.seek(in.pos() + dot + 1);
    condition.op = *op;
    // Inside a logic tree the value must stop at "," or ")" because siblings follow. At the top
    // level the rest of the parameter is the value, so commas, brackets and quotes are kept
    // literally.
    if (inLogic) {
        condition.value = parseLogicValue(in);
    } else {
        condition.value = in.rest().toString();
        in.seek(in.pos() + condition.value.size());
    }
    return condition;
}

LogicTree parseLogicTree(Cursor &in);

// A child of and(..)/or(..): a filter "column.op.value" or a nested tree.
LogicTree parseLogicChild(Cursor &in)
{
    const qsizetype start = in.pos();
    // The filter reading is tried first, so a column may be called "and": "and.eq.1" is a filter.
    // For "and(a.eq.1,b.eq.2)" it fails at the bracket, the cursor goes back to the start and the
    // text is read as a tree. When both readings fail, the error that reaches the caller is the
    // tree's.
    try {
        LogicTree leaf;
        in.skipBlanks();
        const QString column = parseFieldName(in);
        in.skipBlanks();
        in.expect(QLatin1Char('.'));
        Condition condition = parseOperation(in, true);
        condition.column = column;
        leaf.leaf = condition;
        in.skipBlanks();
        return leaf;
    } catch (const RestFailure &) {
        in.seek(start);
    }
    return parseLogicTree(in);
}

// [not.](and|or)(child,child,...)
LogicTree parseLogicTree(Cursor &in)
{
    LogicTree tree;
    in.skipBlanks();
    if (in.take(u"not."))
        tree.negated = true;
    if (in.take(u"and"))
        tree.isAnd = true;
    else if (in.take(u"or"))
        tree.isAnd = false;
    else
        in.fail(QStringLiteral("expecting logic operator (and, or)"));
    in.skipBlanks();
    in.expect(QLatin1Char('('));
    // At least one child is required, so "or()" fails. Each child may be a tree again, as
    // parseLogicChild calls back into this function.
    do {
        tree.children.append(parseLogicChild(in));
        in.skipBlanks();
    } while (in.take(QLatin1Char(',')));
    in.expect(QLatin1Char(')'));
    in.skipBlanks();
    return tree;
}

QList<OrderTerm> parseOrder(const QString &value)
{
    Cursor in(value, QStringLiteral("failed to parse order (%1)").arg(value));
    QList<OrderTerm> terms;
    do {
        OrderTerm term;
        term.column = parseFieldName(in);
        const qsizetype beforeDirection = in.pos();
        // Direction and null placement are each optional but come in this order: "a.nullsfirst"
        // and "a.desc.nullslast" are both accepted, "a.nullslast.desc" is not.
        if (in.take(u".asc")) {
            term.descending = false;
        } else if (in.take(u".desc")) {
            term.descending = true;
        }
        if (in.take(u".nullsfirst")) {
            term.nullsFirst = true;
        } else if (in.take(u".nullslast")) {
            term.nullsFirst = false;
        }
        in.skipBlanks();
        if (!in.atEnd() && in.peek() != QLatin1Char(',')) {
            // If nothing after the name was understood, the cursor steps over one character before
            // failing: "a.foo" is reported at column 3. After a direction that was read, as in
            // "a.descx", it stays put and column 7 is reported.
            if (in.pos() == beforeDirection)
                in.seek(in.pos() + 1);
            in.fail(QStringLiteral("expecting \"asc\", \"desc\", \"nullsfirst\" or \"nullslast\""));
        }
        terms.append(term);
    } while (in.take(QLatin1Char(',')));
    in.expectEnd();
    return terms;
}

QList<SelectItem> parseSelect(const QString &value)
{
    Cursor in(value, QStringLiteral("failed to parse select parameter (%1)").arg(value));
    QList<SelectItem> items;
    do {
        in.skipBlanks();
        SelectItem item;
        if (in.take(QLatin1Char('*'))) {
            item.column = QStringLiteral("*");
        } else {
            item.column = parseFieldName(in);
            // A single ":" means that the name just read was the alias, so "total:amount" selects
            // amount as total. A double one is a cast and falls through to the refusal below, as
            // does a cast after an alias.
            if (in.peek() == QLatin1Char(':') && in.peek(1) != QLatin1Char(':')) {
                in.take(QLatin1Char(':'));
                item.alias = item.column;
                item.column = parseFieldName(in);
            }
            if (in.peek() == QLatin1Char(':'))
                in.fail(QStringLiteral("casts are not supported by the stand-in"));
            if (in.peek() == QLatin1Char('(') || in.peek() == QLatin1Char('!'))
                in.fail(QStringLiteral("embedded resources are not supported by the stand-in"));
        }
        in.skipBlanks();
        items.append(item);
    } while (in.take(QLatin1Char(',')));
    in.expectEnd();
    return items;
}

// Whether the hosted service reads the value as a filter (else as an argument).
bool hasOperator(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char('.'));
    const QString &first = parts.first();
    // A lone "not" is an ordinary argument, but anything after its dot makes the value a filter,
    // which parseOperation then accepts or rejects.
    if (first == QLatin1String("not"))
        return parts.size() >= 2;
    if (first == QLatin1String("is") || first == QLatin1String("in"))
        return true;
    if (simpleOperator(first) || isUnsupportedOperator(first))
        return true;
    // Full-text operators with a language: "fts(english).x".
    const qsizetype paren = value.indexOf(QLatin1Char('('));
    return paren > 0 && isUnsupportedOperator(QStringView(value).left(paren));
}

// Text that is not a number, is negative or does not fit in 64 bits gives no value, and the caller
// then leaves the limit or offset as it was.
std::optional<qint64> parseCount(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

QList<QPair<QString, QString>> decodeQueryString(const QByteArray &rawQuery)
{
    QList<QPair<QString, QString>> pairs;
    for (QByteArray item : rawQuery.split('&')) {
        if (item.isEmpty())
            continue;
        // Pluses are replaced and the pair is split before percent-decoding, so an encoded %2B,
        // %3D or %26 survives as a plain character of the key or value.
        item.replace('+', ' ');
        // Only the first "=" separates: "a=b=c" has the value "b=c". An item without one becomes a
        // key with an empty value.
        const qsizetype eq = item.indexOf('=');
        const QByteArray key = eq < 0 ? item : item.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

TableRead parseTableRead(const QList<QPair<QString, QString>> &params)
{
    // Repeated parameters combine differently: the last select and the last valid offset win,
    // order terms are appended, the smallest limit holds (10 and 3 give 3), and filters and logic
    // trees add up.
    TableRead read;
    for (const auto &[key, value] : params) {
        // Applies to every key, so "limit=" changes nothing and the parsers below can count on
        // some text. A filter for the empty string is still possible, since its value is "eq.".
        if (value.isEmpty())
            continue;
        if (key == QLatin1String("select")) {
            read.select = parseSelect(value);
        } else if (key == QLatin1String("order")) {
            read.order += parseOrder(value);
        } else if (key == QLatin1String("limit")) {
            if (const auto n = parseCount(value))
                read.limit = read.limit ? std::min(*read.limit, *n) : *n;
        } else if (key == QLatin1String("offset")) {
            if (const auto n = parseCount(value))
                read.offset = *n;
        } else if (key == QLatin1String("or") || key == QLatin1String("and") || key == QLatin1String("not.or")
                   || key == QLatin1String("not.and")) {
            // Key and value are joined so that the tree grammar sees its own operator:
            // or=(a.eq.1,b.eq.2) is read as "or(a.eq.1,b.eq.2)". Reported columns therefore count
            // the key too. This branch must precede the test for a dot in the key, which "not.or"
            // would meet.
            Cursor in(key + value, QStringLiteral("failed to parse logic tree (%1)").arg(value));
            read.conditions.append(parseLogicTree(in));
            in.expectEnd();
        } else if (key == QLatin1String("columns") || key == QLatin1String("on_conflict")) {
            continue;
        } else if (key.contains(QLatin1Char('.'))) {
            Cursor in(key, QStringLiteral("failed to parse tree path (%1)").arg(key));
            in.fail(QStringLiteral("embedded resources are not supported by the stand-in"));
        } else if (hasOperator(value)) {
            // Key and value get a cursor each, so that a failure quotes the half it was found in.
            Cursor keyCursor(key, QStringLiteral("failed to parse tree path (%1)").arg(key));
            const QString column = parseFieldName(keyCursor);
            keyCursor.expectEnd();
            Cursor in(value, QStringLiteral("failed to parse filter (%1)").arg(value));
            Condition condition = parseOperation(in, false);
            // Matters for "in" and "is", which can stop early; a simple operator has already taken
            // everything.
            in.expectEnd();
            condition.column = column;
            LogicTree leaf;
            leaf.leaf = condition;
            read.conditions.append(leaf);
        }
    }
    return read;
}

} // namespace orvo::localbackend::table_query
