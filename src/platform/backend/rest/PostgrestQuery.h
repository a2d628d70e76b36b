#pragma once

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

// One condition of a table read: a column, an operator and its value(s).
// Values are given as plain text; quoting and encoding are done here.
class PostgrestFilter
{
public:
    enum class Is { Null, True, False, Unknown };

    static PostgrestFilter eq(QString column, QString value);
    static PostgrestFilter neq(QString column, QString value);
    static PostgrestFilter gt(QString column, QString value);
    static PostgrestFilter gte(QString column, QString value);
    static PostgrestFilter lt(QString column, QString value);
    static PostgrestFilter lte(QString column, QString value);
    // Patterns: "*" or "%" for any run, "_" for one character.
    static PostgrestFilter like(QString column, QString pattern);
    static PostgrestFilter ilike(QString column, QString pattern);
    static PostgrestFilter is(QString column, Is value);
    static PostgrestFilter in(QString column, QStringList values);

    PostgrestFilter negated() const;

    const QString &column() const noexcept { return m_column; }
    // The value of a top-level query item: "eq.a,b", "not.in.(1,\"a,b\")".
    QString condition() const;
    // A term inside or=(...): "column.eq.\"a,b\"".
    QString term() const;

private:
    PostgrestFilter(QString column, QString op, QString value);

    QString m_column;
    QString m_operator;
    QString m_value;
    QStringList m_list;
    bool m_isList = false;
    bool m_negated = false;
};

// The total of a Content-Range "0-24/3573" or "*/0"; none for "*" or none at all.
std::optional<qint64> contentRangeTotal(const QByteArray &contentRange);

// A page of a table read.
struct PostgrestResponse
{
    int status = 0;
    QJsonValue data;             // an array of rows; one object after single()
    std::optional<qint64> count; // the total row count, after countExact()
    RawHeaders headers;
};

// A read of one table, built step by step and sent by execute():
//   client.from("events").select("id,title").eq("tenant_id", id).order("starts_at", false).limit(50).execute()
class PostgrestQuery
{
public:
    enum class Nulls { Default, First, Last };

    PostgrestQuery(BackendHttp http, QString table);

    // Column list as PostgREST takes it ("id,title,venue:venue_name"); white
    // space outside double quotes is dropped.
    PostgrestQuery &select(const QString &columns);

    PostgrestQuery &eq(QString column, QString value);
    PostgrestQuery &neq(QString column, QString value);
    PostgrestQuery &gt(QString column, QString value);
    PostgrestQuery &gte(QString column, QString value);
    PostgrestQuery &lt(QString column, QString value);
    PostgrestQuery &lte(QString column, QString value);
    PostgrestQuery &like(QString column, QString pattern);
    PostgrestQuery &ilike(QString column, QString pattern);
    PostgrestQuery &is(QString column, PostgrestFilter::Is value);
    PostgrestQuery &in(QString column, QStringList values);
    PostgrestQuery &filter(PostgrestFilter filter);
    PostgrestQuery &not_(const PostgrestFilter &filter);
    // Rows matching at least one of the filters.
    PostgrestQuery &or_(const QList<PostgrestFilter> &alternatives);

    // Later calls order within earlier ones.
    PostgrestQuery &order(const QString &column, bool ascending = true, Nulls nulls = Nulls::Default);
    PostgrestQuery &limit(qint64 count);
    PostgrestQuery &offset(qint64 count);
    // Rows from..to, both included, counted from 0.
    PostgrestQuery &range(qint64 from, qint64 to);
    // Exactly one row, answered as an object; none or several fail with
    // PostgrestError PGRST116 (status 406).
    PostgrestQuery &single();
    // Asks for the total count (PostgrestResponse::count).
    PostgrestQuery &countExact();

    BackendRequest request() const;

    // Throws PostgrestError for the service's error body, HttpError for any
    // other non-2xx answer, JsonError when a 2xx body does not decode, and
    // whatever BackendHttp throws.
    QCoro::Task<PostgrestResponse> execute(CancelToken token = CancelToken()) const;

private:
    BackendHttp m_http;
    QString m_table;
    std::optional<QString> m_select;
    QList<QPair<QString, QString>> m_filters;
    QStringList m_order;
    std::optional<qint64> m_limit;
    std::optional<qint64> m_offset;
    bool m_single = false;
    bool m_count = false;
};

// Every row of the read, in pages of `pageSize` rows (the most one answer of
// the backend carries): a list longer than one answer loses nothing, and a
// record made or removed between two pages neither repeats nor drops a row
// (allRowsByOffset). The query must be ordered down to a unique column, or
// pages may overlap and miss rows. A page past the end of the list (416)
// has no rows.
QCoro::Task<QJsonArray> allRowsInPages(PostgrestQuery query, qint64 pageSize, CancelToken token = CancelToken());

} // namespace orvo
