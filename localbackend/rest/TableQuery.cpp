// Table reads run against in-memory rows: conditions evaluated as the
// database casts and compares, the order, and the select list.
#include "localbackend/rest/TableQuery.h"

#include "localbackend/rest/ColumnType.h"

#include "platform/json/CodePointOrder.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace orvo::localbackend::table_query {

namespace {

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
