#include "localbackend/rest/TableQuery.h"

#include "localbackend/rest/ColumnType.h"

#include "platform/json/CodePointOrder.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <vector>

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
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar();
    }
    qsizetype pos() const { return m_pos; }
    void seek(qsizetype pos) { m_pos = pos; }
    QStringView rest() const { return QStringView(m_text).mid(m_pos); }
    QStringView since(qsizetype start) const { return QStringView(m_text).mid(start, m_pos - start); }

    bool take(QChar c)
    {
        if (peek() != c || atEnd())
            return false;
        ++m_pos;
        return true;
    }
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
        if (in.pos() == start)
            in.fail(QStringLiteral("expecting field name (* or [a..z0..9_$])"));
        name += in.since(start);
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
    const qsizetype dot = in.rest().indexOf(QLatin1Char('.'));
    if (dot < 0) {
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

std::optional<qint64> parseCount(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

// ---- evaluation ----

QString pgType(const QJsonValue &value, bool uuid = false)
{
    if (uuid)
        return QStringLiteral("uuid");
    switch (value.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("boolean");
    case QJsonValue::Double:
        return QStringLiteral("numeric");
    case QJsonValue::String:
        return QStringLiteral("text");
    default:
        return QStringLiteral("jsonb");
    }
}

[[noreturn]] void failInput(const QString &type, const QString &text)
{
    throw RestFailure::withCode(QStringLiteral("22P02"),
                                QStringLiteral("invalid input syntax for type %1: \"%2\"").arg(type, text));
}

[[noreturn]] void failInput(const QJsonValue &cell, const QString &text)
{
    failInput(pgType(cell), text);
}

QString uuidInput(const QString &text)
{
    const std::optional<QString> uuid = canonicalUuid(text);
    if (!uuid)
        failInput(QStringLiteral("uuid"), text);
    return *uuid;
}

[[noreturn]] void failLikeOperator(const QString &type, bool caseInsensitive)
{
    throw RestFailure::withCode(QStringLiteral("42883"),
                                QStringLiteral("operator does not exist: %1 %2 unknown")
                                    .arg(type, caseInsensitive ? "~~*" : "~~"),
                                QJsonValue::Null,
                                QStringLiteral("No operator matches the given name and argument types. "
                                               "You might need to add explicit type casts."));
}

std::optional<bool> parseBoolean(const QString &text)
{
    const QString t = text.trimmed().toLower();
    for (const char *yes : {"t", "true", "yes", "y", "on", "1"}) {
        if (t == QLatin1String(yes))
            return true;
    }
    for (const char *no : {"f", "false", "no", "n", "off", "0"}) {
        if (t == QLatin1String(no))
            return false;
    }
    return std::nullopt;
}

QByteArray compactJson(const QJsonValue &value)
{
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

int sign(double d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// The cell compared with a filter's text, converted to the cell's type as
// the database would; nullopt when the cell is NULL.
std::optional<int> compareWithText(const QJsonValue &cell, const QString &text, bool uuid)
{
    if (uuid && cell.isString()) {
        // Canonical text orders as the uuid's bytes do.
        const QString input = uuidInput(text);
        const QString own = cell.toString();
        return sign(compareCodePoints(isCanonicalUuid(own) ? own : canonicalUuid(own).value_or(own), input));
    }
    switch (cell.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    case QJsonValue::Double: {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (!ok)
            failInput(cell, text);
        return sign(cell.toDouble() - number);
    }
    case QJsonValue::Bool: {
        const std::optional<bool> b = parseBoolean(text);
        if (!b)
            failInput(cell, text);
        return int(cell.toBool()) - int(*b);
    }
    case QJsonValue::String:
        return sign(compareCodePoints(cell.toString(), text));
    case QJsonValue::Array:
    case QJsonValue::Object: {
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
        if (error.error != QJsonParseError::NoError || parsed.array().size() != 1)
            failInput(cell, text);
        return compactJson(cell) == compactJson(parsed.array().first()) ? 0 : 1;
    }
    }
    return std::nullopt;
}

QRegularExpression likePattern(const QString &pattern, bool caseInsensitive)
{
    QString regex = QStringLiteral("\\A");
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\\') && i + 1 < pattern.size())
            regex += QRegularExpression::escape(QString(pattern.at(++i)));
        else if (c == QLatin1Char('*') || c == QLatin1Char('%'))
            regex += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            regex += QLatin1Char('.');
        else
            regex += QRegularExpression::escape(QString(c));
    }
    regex += QStringLiteral("\\z");
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(regex, options);
}

std::optional<bool> evaluateCondition(const Condition &c, const QJsonObject &row, const Columns &columns)
{
    const bool uuid = columns.uuids.contains(c.column);
    const QJsonValue cell = row.value(c.column);
    const bool isNull = cell.isNull() || cell.isUndefined();
    std::optional<bool> result;
    switch (c.op) {
    case Op::Eq:
    case Op::Neq:
    case Op::Gt:
    case Op::Gte:
    case Op::Lt:
    case Op::Lte: {
        const std::optional<int> cmp = compareWithText(cell, c.value, uuid);
        if (cmp) {
            switch (c.op) {
            case Op::Eq: result = *cmp == 0; break;
            case Op::Neq: result = *cmp != 0; break;
            case Op::Gt: result = *cmp > 0; break;
            case Op::Gte: result = *cmp >= 0; break;
            case Op::Lt: result = *cmp < 0; break;
            default: result = *cmp <= 0; break;
            }
        }
        break;
    }
    case Op::Like:
    case Op::Ilike:
        if (!isNull) {
            if (!cell.isString() || uuid)
                failLikeOperator(pgType(cell, uuid), c.op == Op::Ilike);
            result = likePattern(c.value, c.op == Op::Ilike).match(cell.toString()).hasMatch();
        }
        break;
    case Op::In:
        if (!isNull) {
            result = false;
            for (const QString &item : c.list) {
                if (compareWithText(cell, item, uuid) == 0)
                    result = true;
            }
        }
        break;
    case Op::Is:
        if (c.trilean != Trilean::Null && !isNull && !cell.isBool()) {
            const char *word = c.trilean == Trilean::True ? "TRUE" : (c.trilean == Trilean::False ? "FALSE" : "UNKNOWN");
            throw RestFailure::withCode(QStringLiteral("42804"),
                                        QStringLiteral("argument of IS %1 must be type boolean, not type %2")
                                            .arg(QLatin1String(word), pgType(cell, uuid)));
        }
        if (c.trilean == Trilean::Null || c.trilean == Trilean::Unknown)
            result = isNull;
        else
            result = !isNull && cell.toBool() == (c.trilean == Trilean::True);
        break;
    }
    if (result && c.negated)
        result = !*result;
    return result;
}

std::optional<bool> evaluate(const LogicTree &tree, const QJsonObject &row, const Columns &columns)
{
    std::optional<bool> result;
    if (tree.leaf) {
        result = evaluateCondition(*tree.leaf, row, columns);
    } else {
        // Three-valued logic: NULL unless a child decides.
        bool sawNull = false;
        bool decided = false;
        for (const LogicTree &child : tree.children) {
            const std::optional<bool> value = evaluate(child, row, columns);
            if (!value)
                sawNull = true;
            else if (*value != tree.isAnd)
                decided = true;
        }
        if (decided)
            result = !tree.isAnd;
        else if (!sawNull)
            result = tree.isAnd;
    }
    if (result && tree.negated)
        result = !*result;
    return result;
}

// The database casts a value compared with a uuid column before it reads a
// row, so a value that is no uuid fails even on an empty table.
void checkUuidInputs(const LogicTree &tree, const Columns &columns)
{
    for (const LogicTree &child : tree.children)
        checkUuidInputs(child, columns);
    if (!tree.leaf || !columns.uuids.contains(tree.leaf->column))
        return;
    const Condition &c = *tree.leaf;
    switch (c.op) {
    case Op::Like:
    case Op::Ilike:
        failLikeOperator(QStringLiteral("uuid"), c.op == Op::Ilike);
    case Op::In:
        for (const QString &item : c.list)
            uuidInput(item);
        break;
    case Op::Is:
        break;
    default:
        uuidInput(c.value);
        break;
    }
}

void collectColumns(const LogicTree &tree, QStringList &columns)
{
    if (tree.leaf)
        columns.append(tree.leaf->column);
    for (const LogicTree &child : tree.children)
        collectColumns(child, columns);
}

void requireColumns(const QStringList &wanted, const QString &table, const QStringList &columns)
{
    for (const QString &column : wanted) {
        if (column != QLatin1String("*") && !columns.contains(column)) {
            throw RestFailure::withCode(QStringLiteral("42703"),
                                        QStringLiteral("column %1.%2 does not exist").arg(table, column));
        }
    }
}

int typeRank(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool: return 0;
    case QJsonValue::Double: return 1;
    case QJsonValue::String: return 2;
    case QJsonValue::Array: return 3;
    default: return 4;
    }
}

// A cell as the order compares it, taken from its row once rather than at
// every comparison of a sort.
struct TableQuerySortCell {
    bool null = false;
    int rank = 0;
    double number = 0; // Booleans as 0 and 1
    QString text;
    QByteArray json; // arrays and objects, compact
};

TableQuerySortCell tableQuerySortCell(const QJsonValue &v)
{
    TableQuerySortCell cell;
    cell.null = v.isNull() || v.isUndefined();
    if (cell.null)
        return cell;
    cell.rank = typeRank(v);
    switch (v.type()) {
    case QJsonValue::Bool: cell.number = v.toBool() ? 1 : 0; break;
    case QJsonValue::Double: cell.number = v.toDouble(); break;
    case QJsonValue::String: cell.text = v.toString(); break;
    default: cell.json = compactJson(v); break;
    }
    return cell;
}

int compareCells(const TableQuerySortCell &a, const TableQuerySortCell &b)
{
    if (a.rank != b.rank)
        return a.rank - b.rank;
    switch (a.rank) {
    case 0:
    case 1: return sign(a.number - b.number);
    case 2: return sign(compareCodePoints(a.text, b.text));
    default: return sign(a.json.compare(b.json));
    }
}

struct TableQueryKeptRow {
    QJsonObject row;
    std::vector<TableQuerySortCell> keys; // one per order term
};

} // namespace

QList<QPair<QString, QString>> decodeQueryString(const QByteArray &rawQuery)
{
    QList<QPair<QString, QString>> pairs;
    for (QByteArray item : rawQuery.split('&')) {
        if (item.isEmpty())
            continue;
        item.replace('+', ' ');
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
    TableRead read;
    for (const auto &[key, value] : params) {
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
            Cursor in(key + value, QStringLiteral("failed to parse logic tree (%1)").arg(value));
            read.conditions.append(parseLogicTree(in));
            in.expectEnd();
        } else if (key == QLatin1String("columns") || key == QLatin1String("on_conflict")) {
            continue;
        } else if (key.contains(QLatin1Char('.'))) {
            Cursor in(key, QStringLiteral("failed to parse tree path (%1)").arg(key));
            in.fail(QStringLiteral("embedded resources are not supported by the stand-in"));
        } else if (hasOperator(value)) {
            Cursor keyCursor(key, QStringLiteral("failed to parse tree path (%1)").arg(key));
            const QString column = parseFieldName(keyCursor);
            keyCursor.expectEnd();
            Cursor in(value, QStringLiteral("failed to parse filter (%1)").arg(value));
            Condition condition = parseOperation(in, false);
            in.expectEnd();
            condition.column = column;
            LogicTree leaf;
            leaf.leaf = condition;
            read.conditions.append(leaf);
        }
    }
    return read;
}

QList<QJsonObject> filterAndOrder(const TableRead &read, const QString &table, const Columns &columns,
                                  const QJsonArray &rows)
{
    QStringList referenced;
    for (const LogicTree &tree : read.conditions)
        collectColumns(tree, referenced);
    for (const OrderTerm &term : read.order)
        referenced.append(term.column);
    requireColumns(referenced, table, columns.names);
    for (const LogicTree &tree : read.conditions)
        checkUuidInputs(tree, columns);

    std::vector<TableQueryKeptRow> kept;
    for (const QJsonValue &value : rows) {
        QJsonObject row = value.toObject();
        const bool passes = std::all_of(read.conditions.begin(), read.conditions.end(),
                                        [&row, &columns](const LogicTree &tree) {
                                            return evaluate(tree, row, columns) == true;
                                        });
        if (!passes)
            continue;
        TableQueryKeptRow entry{std::move(row), {}};
        entry.keys.reserve(read.order.size());
        for (const OrderTerm &term : read.order)
            entry.keys.push_back(tableQuerySortCell(entry.row.value(term.column)));
        kept.push_back(std::move(entry));
    }

    std::stable_sort(kept.begin(), kept.end(), [&read](const TableQueryKeptRow &a, const TableQueryKeptRow &b) {
        for (qsizetype i = 0; i < read.order.size(); ++i) {
            const OrderTerm &term = read.order.at(i);
            const TableQuerySortCell &x = a.keys[size_t(i)];
            const TableQuerySortCell &y = b.keys[size_t(i)];
            if (x.null || y.null) {
                if (x.null && y.null)
                    continue;
                const bool nullsFirst = term.nullsFirst.value_or(term.descending);
                return x.null ? nullsFirst : !nullsFirst;
            }
            const int cmp = compareCells(x, y);
            if (cmp != 0)
                return term.descending ? cmp > 0 : cmp < 0;
        }
        return false;
    });
    QList<QJsonObject> ordered;
    ordered.reserve(qsizetype(kept.size()));
    for (TableQueryKeptRow &entry : kept)
        ordered.append(std::move(entry.row));
    return ordered;
}

Projection::Projection(const TableRead &read, const QString &table, const Columns &columns)
{
    const QList<SelectItem> select = read.select.isEmpty() ? QList<SelectItem>{SelectItem{QStringLiteral("*"), {}}}
                                                           : read.select;
    QList<Cell> cells;
    for (const SelectItem &item : select) {
        if (item.column == QLatin1String("*")) {
            for (const QString &column : columns.names)
                cells.append({column, column});
            continue;
        }
        requireColumns({item.column}, table, columns.names);
        cells.append({item.alias.isEmpty() ? item.column : item.alias, item.column});
    }
    // A key named twice takes its last column, as inserting in order would.
    QSet<QString> named;
    for (auto it = cells.crbegin(); it != cells.crend(); ++it) {
        if (named.contains(it->name))
            continue;
        named.insert(it->name);
        m_cells.prepend(*it);
        m_plain = m_plain && it->name == it->column;
    }
    m_wholeTable = m_plain && m_cells.size() == columns.names.size();
}

bool Projection::keepsWhole(const QJsonObject &row) const
{
    if (!m_plain || row.size() != m_cells.size())
        return false;
    // Every key of a row is one of the table's columns: selecting them all
    // takes a row that has as many keys as it is.
    if (m_wholeTable)
        return true;
    for (const Cell &cell : m_cells) {
        if (!row.contains(cell.column))
            return false;
    }
    return true;
}

QJsonObject Projection::apply(const QJsonObject &row) const
{
    // A row holding just the selected columns is its own answer: shared, not rebuilt.
    if (keepsWhole(row))
        return row;
    QJsonObject shaped;
    for (const Cell &cell : m_cells) {
        const auto found = row.constFind(cell.column);
        shaped.insert(cell.name, found == row.constEnd() ? QJsonValue(QJsonValue::Null) : found.value());
    }
    return shaped;
}

} // namespace orvo::localbackend::table_query
