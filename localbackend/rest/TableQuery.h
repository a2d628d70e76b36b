#pragma once

#include "localbackend/rest/RestFailure.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo::localbackend {

// The REST service's query-string grammar for table reads, parsed and then
// run against in-memory rows. Everything that fails throws RestFailure with
// the hosted service's code (PGRST100 for grammar, SQLSTATEs for values).
namespace table_query {

enum class Op { Eq, Neq, Gt, Gte, Lt, Lte, Like, Ilike, In, Is };
enum class Trilean { Null, Unknown, True, False };

struct Condition {
    QString column;
    bool negated = false;
    Op op = Op::Eq;
    QString value;    // simple operators
    QStringList list; // in
    Trilean trilean = Trilean::Null; // is
};

// A leaf condition or an and/or of sub-trees.
struct LogicTree {
    bool negated = false;
    bool isAnd = true;
    std::optional<Condition> leaf;
    QList<LogicTree> children;
};

struct OrderTerm {
    QString column;
    bool descending = false;
    std::optional<bool> nullsFirst; // unset: nulls last ascending, first descending
};

struct SelectItem {
    QString column; // "*" for all
    QString alias;  // empty: the column's name
};

struct TableRead {
    QList<SelectItem> select;     // empty: "*"
    QList<LogicTree> conditions;  // all must hold
    QList<OrderTerm> order;
    std::optional<qint64> limit;
    qint64 offset = 0;
};

// A table's columns as a read checks them: their names, and which of them are
// of type uuid (compared as uuids; every other column keeps its JSON type).
struct Columns {
    QStringList names;
    QSet<QString> uuids;
};

// The query as the hosted service splits it: "&" and "=" separate, "+" is a
// space, then UTF-8 percent-decoding.
QList<QPair<QString, QString>> decodeQueryString(const QByteArray &rawQuery);

// Parameters that are neither reserved nor filters (the hosted service treats
// them as procedure arguments and ignores them on table reads) are skipped.
TableRead parseTableRead(const QList<QPair<QString, QString>> &params);

// The rows that pass every condition, in the requested order. Every column a
// condition or the order names must be one of `columns`; a value compared
// with a uuid column must be a uuid, even when no row is compared.
QList<QJsonObject> filterAndOrder(const TableRead &read, const QString &table, const Columns &columns,
                                  const QJsonArray &rows);

// The select list, checked against the table's columns when made (even
// for a read that matches no row), then shaping each row of the answer (a
// row of the table: each of its keys is one of the columns).
class Projection
{
public:
    Projection(const TableRead &read, const QString &table, const Columns &columns);
    QJsonObject apply(const QJsonObject &row) const;
    // Whether the row is its own answer (every key selected, none renamed).
    bool keepsWhole(const QJsonObject &row) const;

private:
    struct Cell {
        QString name;
        QString column;
    };
    QList<Cell> m_cells; // one per answer key, in select order
    bool m_plain = true; // every key names its own column
    bool m_wholeTable = false; // and every column of the table is selected
};

} // namespace table_query
} // namespace orvo::localbackend
