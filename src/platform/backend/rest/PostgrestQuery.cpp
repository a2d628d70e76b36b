#include "platform/backend/rest/PostgrestQuery.h"

#include "platform/backend/BackendError.h"
#include "platform/backend/rest/OffsetPages.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"

#include <algorithm>

namespace orvo {

namespace {

QString doubleQuoted(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Inside in.(...) and or=(...) these characters separate or group, so a value
// holding one travels in double quotes (as do empty and space-edged values).
QString listValue(const QString &value)
{
    static const QString reserved = QStringLiteral(",.:*()\"\\");
    const bool needsQuotes = value.isEmpty() || value.front().isSpace() || value.back().isSpace()
        || std::any_of(value.begin(), value.end(), [](QChar c) { return reserved.contains(c); });
    return needsQuotes ? doubleQuoted(value) : value;
}

// A column name as the service parses one: letters, digits, "_", "$", " "
// and single "-"; anything else is quoted.
QString columnName(const QString &column)
{
    const bool plain = !column.isEmpty() && !column.contains(QLatin1String("->"))
        && std::all_of(column.begin(), column.end(), [](QChar c) {
               return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char(' ')
                   || c == QLatin1Char('-');
           });
    return plain ? column : doubleQuoted(column);
}

QString withoutBlanksOutsideQuotes(const QString &columns)
{
    QString cleaned;
    bool inQuotes = false;
    for (QChar c : columns) {
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        if (c.isSpace() && !inQuotes)
            continue;
        cleaned += c;
    }
    return cleaned;
}

QCoro::Task<PostgrestResponse> decodeRead(QCoro::Task<BackendResponse> pending)
{
    const BackendResponse response = co_await std::move(pending);
    if (!response.isSuccess())
        PostgrestClient::throwFailure(response);
    PostgrestResponse result;
    result.status = response.status;
    result.headers = response.headers;
    result.count = contentRangeTotal(response.header("content-range"));
    result.data = parseJson(response.body);
    co_return result;
}

} // namespace

std::optional<qint64> contentRangeTotal(const QByteArray &contentRange)
{
    const qsizetype slash = contentRange.indexOf('/');
    if (slash < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 total = contentRange.mid(slash + 1).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(total) : std::nullopt;
}

PostgrestFilter::PostgrestFilter(QString column, QString op, QString value)
    : m_column(std::move(column))
    , m_operator(std::move(op))
    , m_value(std::move(value))
{
}

PostgrestFilter PostgrestFilter::eq(QString column, QString value)
{
    return PostgrestFilter(std::move(column), QStringLiteral("eq"), std::move(value));
}

PostgrestFilter PostgrestFilter::neq(QString column, QString value)
{
    return PostgrestFilter(std::move(column), QStringLiteral("neq"), std::move(value));
}

PostgrestFilter PostgrestFilter::gt(QString column, QString value)
{
    return PostgrestFilter(std::move(column), QStringLiteral("gt"), std::move(value));
}

PostgrestFilter PostgrestFilter::gte(QString column, QString value)
{
    return PostgrestFilter(std::move(column), QStringLiteral("gte"), std::move(value));
}

PostgrestFilter PostgrestFilter::lt(QString column, QString value)
{
    return PostgrestFilter(std::move(column), QStringLiteral("lt"), std::move(value));
}

PostgrestFilter PostgrestFilter::lte(QString column, QString value)
{
    return PostgrestFilter(std::move(column), QStringLiteral("lte"), std::move(value));
}

PostgrestFilter PostgrestFilter::like(QString column, QString pattern)
{
    return PostgrestFilter(std::move(column), QStringLiteral("like"), std::move(pattern));
}

PostgrestFilter PostgrestFilter::ilike(QString column, QString pattern)
{
    return PostgrestFilter(std::move(column), QStringLiteral("ilike"), std::move(pattern));
}

PostgrestFilter PostgrestFilter::is(QString column, Is value)
{
    static const char *const words[] = {"null", "true", "false", "unknown"};
    return PostgrestFilter(std::move(column), QStringLiteral("is"), QLatin1String(words[static_cast<int>(value)]));
}

PostgrestFilter PostgrestFilter::in(QString column, QStringList values)
{
    PostgrestFilter filter(std::move(column), QStringLiteral("in"), QString());
    filter.m_list = std::move(values);
    filter.m_isList = true;
    return filter;
}

PostgrestFilter PostgrestFilter::negated() const
{
    PostgrestFilter copy = *this;
    copy.m_negated = !m_negated;
    return copy;
}

QString PostgrestFilter::condition() const
{
    const QString prefix = m_negated ? QStringLiteral("not.") : QString();
    if (m_isList) {
        QStringList items;
        for (const QString &value : m_list)
            items.append(listValue(value));
        return prefix + QStringLiteral("in.(") + items.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // A top-level value is taken whole, reserved characters included.
    return prefix + m_operator + QLatin1Char('.') + m_value;
}

QString PostgrestFilter::term() const
{
    const QString prefix = m_negated ? QStringLiteral("not.") : QString();
    if (m_isList)
        return columnName(m_column) + QLatin1Char('.') + condition();
    const QString value = m_operator == QLatin1String("is") ? m_value : listValue(m_value);
    return columnName(m_column) + QLatin1Char('.') + prefix + m_operator + QLatin1Char('.') + value;
}

PostgrestQuery::PostgrestQuery(BackendHttp http, QString table)
    : m_http(std::move(http))
    , m_table(std::move(table))
{
}

PostgrestQuery &PostgrestQuery::select(const QString &columns)
{
    m_select = withoutBlanksOutsideQuotes(columns);
    return *this;
}

PostgrestQuery &PostgrestQuery::eq(QString column, QString value)
{
    return filter(PostgrestFilter::eq(std::move(column), std::move(value)));
}

PostgrestQuery &PostgrestQuery::neq(QString column, QString value)
{
    return filter(PostgrestFilter::neq(std::move(column), std::move(value)));
}

PostgrestQuery &PostgrestQuery::gt(QString column, QString value)
{
    return filter(PostgrestFilter::gt(std::move(column), std::move(value)));
}

PostgrestQuery &PostgrestQuery::gte(QString column, QString value)
{
    return filter(PostgrestFilter::gte(std::move(column), std::move(value)));
}

PostgrestQuery &PostgrestQuery::lt(QString column, QString value)
{
    return filter(PostgrestFilter::lt(std::move(column), std::move(value)));
}

PostgrestQuery &PostgrestQuery::lte(QString column, QString value)
{
    return filter(PostgrestFilter::lte(std::move(column), std::move(value)));
}

PostgrestQuery &PostgrestQuery::like(QString column, QString pattern)
{
    return filter(PostgrestFilter::like(std::move(column), std::move(pattern)));
}

PostgrestQuery &PostgrestQuery::ilike(QString column, QString pattern)
{
    return filter(PostgrestFilter::ilike(std::move(column), std::move(pattern)));
}

PostgrestQuery &PostgrestQuery::is(QString column, PostgrestFilter::Is value)
{
    return filter(PostgrestFilter::is(std::move(column), value));
}

PostgrestQuery &PostgrestQuery::in(QString column, QStringList values)
{
    return filter(PostgrestFilter::in(std::move(column), std::move(values)));
}

PostgrestQuery &PostgrestQuery::filter(PostgrestFilter filter)
{
    m_filters.append({columnName(filter.column()), filter.condition()});
    return *this;
}

PostgrestQuery &PostgrestQuery::not_(const PostgrestFilter &filter)
{
    return this->filter(filter.negated());
}

PostgrestQuery &PostgrestQuery::or_(const QList<PostgrestFilter> &alternatives)
{
    QStringList terms;
    for (const PostgrestFilter &f : alternatives)
        terms.append(f.term());
    m_filters.append({QStringLiteral("or"), QLatin1Char('(') + terms.join(QLatin1Char(',')) + QLatin1Char(')')});
    return *this;
}

PostgrestQuery &PostgrestQuery::order(const QString &column, bool ascending, Nulls nulls)
{
    QString term = columnName(column) + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    if (nulls == Nulls::First)
        term += QStringLiteral(".nullsfirst");
    else if (nulls == Nulls::Last)
        term += QStringLiteral(".nullslast");
    m_order.append(term);
    return *this;
}

PostgrestQuery &PostgrestQuery::limit(qint64 count)
{
    m_limit = count;
    return *this;
}

PostgrestQuery &PostgrestQuery::offset(qint64 count)
{
    m_offset = count;
    return *this;
}

PostgrestQuery &PostgrestQuery::range(qint64 from, qint64 to)
{
    m_offset = from;
    m_limit = to - from + 1;
    return *this;
}

PostgrestQuery &PostgrestQuery::single()
{
    m_single = true;
    return *this;
}

PostgrestQuery &PostgrestQuery::countExact()
{
    m_count = true;
    return *this;
}

BackendRequest PostgrestQuery::request() const
{
    BackendRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/rest/v1/") + m_table;
    if (m_select)
        request.query.append({QStringLiteral("select"), *m_select});
    request.query += m_filters;
    if (!m_order.isEmpty())
        request.query.append({QStringLiteral("order"), m_order.join(QLatin1Char(','))});
    if (m_limit)
        request.query.append({QStringLiteral("limit"), QString::number(*m_limit)});
    if (m_offset)
        request.query.append({QStringLiteral("offset"), QString::number(*m_offset)});
    request.headers.append(qMakePair(QByteArray("Accept"), m_single ? QByteArray("application/vnd.pgrst.object+json")
                                                                   : QByteArray("application/json")));
    if (m_count)
        request.headers.append(qMakePair(QByteArray("Prefer"), QByteArray("count=exact")));
    return request;
}

QCoro::Task<PostgrestResponse> PostgrestQuery::execute(CancelToken token) const
{
    return decodeRead(m_http.send(request(), std::move(token)));
}

namespace {

// One page of the read; past the end of the list (416) it has no rows.
QCoro::Task<QJsonArray> pageOfRows(PostgrestQuery page, bool first, CancelToken token)
{
    QJsonArray rows;
    try {
        QCoro::Task<PostgrestResponse> read = page.execute(std::move(token));
        const PostgrestResponse response = co_await std::move(read);
        if (!response.data.isArray())
            throw JsonError(QString(), QStringLiteral("expected an array of rows"));
        rows = response.data.toArray();
    } catch (const PostgrestError &e) {
        if (first || e.status() != 416)
            throw;
    } catch (const HttpError &e) {
        if (first || e.status() != 416)
            throw;
    }
    co_return rows;
}

} // namespace

QCoro::Task<QJsonArray> allRowsInPages(PostgrestQuery query, qint64 pageSize, CancelToken token)
{
    OffsetPageRead page = [query, token](qint64 offset, qint64 limit) {
        PostgrestQuery one = query;
        one.limit(limit).offset(offset);
        return pageOfRows(std::move(one), offset == 0, token);
    };
    QCoro::Task<QJsonArray> reading = allRowsByOffset(std::move(page), pageSize);
    QJsonArray all = co_await std::move(reading);
    co_return all;
}

} // namespace orvo
