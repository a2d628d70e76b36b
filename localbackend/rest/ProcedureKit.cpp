/*
 * Builds the answers, row edits and stored forms that area procedures share. Refusals pass through
 * conflict(), which pairs a code with a message, while lists leave as JSON arrays through rows(),
 * cut to the asked page beforehand by answerPage(). The kept() overloads turn records into JSON
 * and the takeBack() overloads read it back, so the two sides must agree on shape for each record
 * type. RowIndex remembers where rows stood at its last look and checks each remembered position
 * against the list it is handed, since the caller may have changed that list in between.
 */
#include "localbackend/rest/ProcedureKit.h"

#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUuid>

namespace orvo::localbackend::procedure_kit {

RpcResult refused(const QString &what)
{
    return conflict(QStringLiteral("42501"), QStringLiteral("permission denied for ") + what);
}

RpcResult notFound(const QString &what)
{
    return conflict(QStringLiteral("PT404"), what + QStringLiteral(" not found"));
}

RpcResult invalid(const QString &message)
{
    return conflict(QStringLiteral("22023"), message);
}

RpcResult conflict(const QString &code, const QString &message)
{
    return RpcResult::failure(RestFailure::withCode(code, message));
}

RpcResult staleRevision()
{
    return conflict(QStringLiteral("PT409"), QStringLiteral("stale_revision"));
}

RpcResult rows(const QList<QJsonObject> &objects, TenantColumn tenant)
{
    QJsonArray array;
    // Taken by value on purpose: dropping the column changes this copy, and the caller's record
    // keeps its tenant_id.
    for (QJsonObject object : objects) {
        if (tenant == TenantColumn::Drop)
            object.remove(QStringLiteral("tenant_id"));
        array.append(object);
    }
    return RpcResult::value(array);
}

namespace {

// Text that is no number reads as 0, so a bad offset starts at the first row but a bad limit gives
// an empty page. Negative values are raised to 0 as well: offset=-5 with no limit yields {0,
// kAnswerRowCap}.
std::pair<qsizetype, qsizetype> answerWindow(const RpcCall &call)
{
    const QString offsetText = call.request.queryItem(QStringLiteral("offset"));
    const QString limitText = call.request.queryItem(QStringLiteral("limit"));
    const qsizetype offset = offsetText.isEmpty() ? 0 : qMax<qsizetype>(0, offsetText.toLongLong());
    const qsizetype limit = limitText.isEmpty() ? kAnswerRowCap : qMax<qsizetype>(0, limitText.toLongLong());
    return {offset, qMin(limit, kAnswerRowCap)};
}

} // namespace

QList<QJsonObject> answerPage(const RpcCall &call, const QList<QJsonObject> &all)
{
    const auto [offset, limit] = answerWindow(call);
    return all.mid(offset, limit);
}

QJsonArray answerPage(const RpcCall &call, const QJsonArray &all)
{
    const auto [offset, limit] = answerWindow(call);
    QJsonArray page;
    // An offset past the end fails the size test at once, so the page is empty rather than an
    // error.
    for (qsizetype i = offset; i < all.size() && i < offset + limit; ++i)
        page.append(all.at(i));
    return page;
}

RpcResult one(const QJsonObject &object)
{
    return RpcResult::value(QJsonArray{object});
}

QString now()
{
    return formatIsoDateTime(QDateTime::currentDateTimeUtc(), IsoFraction::Milliseconds);
}

QString newId()
{
    return lowerUuid(QUuid::createUuid());
}

// QUuid prints its hex digits in lower case, so removing the braces is all that is left to do.
QString lowerUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

// A missing argument and one that is not a JSON string both read as empty text; the number 5 does
// not become "5".
QString param(const RpcCall &call, const char *key)
{
    return call.params.value(QLatin1String(key)).toString();
}

// Only a JSON true counts: the text "true" or the number 1 reads as false.
bool boolParam(const RpcCall &call, const char *key)
{
    return call.params.value(QLatin1String(key)).toBool();
}

QString rowText(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

bool sameId(const QString &a, const QString &b)
{
    // Testing one side is enough, because an empty b cannot equal a non-empty a.
    return !a.isEmpty() && sameText(a, b);
}

// Walks from the front and returns the first match. The pointer leads into the caller's list, so
// it must not be used after rows are added to or removed from that list.
QJsonObject *rowWithId(QList<QJsonObject> &rows, const QString &id)
{
    for (QJsonObject &row : rows) {
        if (sameId(rowText(row, "id"), id))
            return &row;
    }
    return nullptr;
}

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QJsonArray kept(const QList<QJsonObject> &records)
{
    QJsonArray array;
    for (const QJsonObject &record : records)
        array.append(record);
    return array;
}

// QJsonObject orders its keys itself, so the hash's changing iteration order does not show in the
// result.
template <typename Value, typename Convert>
QJsonObject keptByKey(const QHash<QString, Value> &records, Convert convert)
{
    QJsonObject object;
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        object.insert(it.key(), convert(it.value()));
    return object;
}

QJsonObject kept(const QHash<QString, QList<QJsonObject>> &records)
{
    return keptByKey(records, [](const QList<QJsonObject> &list) { return kept(list); });
}

QJsonObject kept(const QHash<QString, QJsonObject> &records)
{
    return keptByKey(records, [](const QJsonObject &object) { return object; });
}

QJsonObject kept(const RecordsByKey &records)
{
    return kept(records.all());
}

QJsonObject kept(const QHash<QString, QJsonArray> &records)
{
    return keptByKey(records, [](const QJsonArray &array) { return array; });
}

QJsonObject kept(const QHash<QString, QString> &records)
{
    return keptByKey(records, [](const QString &text) { return text; });
}

QJsonObject kept(const QHash<QString, bool> &records)
{
    return keptByKey(records, [](bool flag) { return flag; });
}

void takeBack(const QJsonValue &kept, QList<QJsonObject> &records)
{
    // Whole, or in chunks (KeptListCache).
    records = keptRecords(kept);
}

// The old records go first, so a value that is not an object leaves the map empty instead of half
// replaced.
template <typename Value, typename Convert>
void takeBackByKey(const QJsonValue &kept, QHash<QString, Value> &records, Convert convert)
{
    records.clear();
    const QJsonObject object = kept.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        records.insert(it.key(), convert(it.value()));
}

void takeBack(const QJsonValue &kept, QHash<QString, QList<QJsonObject>> &records)
{
    // Each entry is read through the list overload, so a list under a key may be whole or in
    // chunks too.
    takeBackByKey(kept, records, [](const QJsonValue &value) {
        QList<QJsonObject> list;
        takeBack(value, list);
        return list;
    });
}

void takeBack(const QJsonValue &kept, QHash<QString, QJsonObject> &records)
{
    // Whole, or in buckets (KeptListCache).
    takeBackByKey(keptRecordsByKey(kept), records, [](const QJsonValue &value) { return value.toObject(); });
}

void takeBack(const QJsonValue &kept, RecordsByKey &records)
{
    QHash<QString, QJsonObject> taken;
    takeBack(kept, taken);
    records = std::move(taken);
}

void takeBack(const QJsonValue &kept, QHash<QString, QJsonArray> &records)
{
    takeBackByKey(kept, records, [](const QJsonValue &value) { return value.toArray(); });
}

void takeBack(const QJsonValue &kept, QHash<QString, QString> &records)
{
    takeBackByKey(kept, records, [](const QJsonValue &value) { return value.toString(); });
}

void takeBack(const QJsonValue &kept, QHash<QString, bool> &records)
{
    takeBackByKey(kept, records, [](const QJsonValue &value) { return value.toBool(); });
}

// Example: a row {a:1, b:2} given {b:3, c:4} becomes {a:1, b:3, c:4}. A field given as null is
// stored as null, not removed.
void setFields(QJsonObject &row, const QJsonObject &fields)
{
    QJsonObject rebuilt;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        const auto set = fields.constFind(it.key());
        rebuilt.insert(it.key(), set != fields.constEnd() ? set.value() : it.value());
    }
    // The first pass covered only keys the row already had; this one adds the new ones. The row
    // stays untouched until the end, so contains() still tells the two apart.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (!row.contains(it.key()))
            rebuilt.insert(it.key(), it.value());
    }
    row = rebuilt;
}

RowIndex::RowIndex(const char *key)
    : m_key(QLatin1String(key))
{
}

// Indexing a non-const list detaches it if it is shared, so the pointer leads into the caller's
// own copy and edits stay there. It holds only until the list changes size.
QJsonObject *RowIndex::find(QList<QJsonObject> &rows, const QString &value)
{
    const std::optional<qsizetype> found = position(rows, value);
    return found ? &rows[*found] : nullptr;
}

const QJsonObject *RowIndex::find(const QList<QJsonObject> &rows, const QString &value) const
{
    const std::optional<qsizetype> found = position(rows, value);
    return found ? &rows.at(*found) : nullptr;
}

// Tries the cheapest way first: the remembered position, then the rows added since, then a full
// rebuild. A const call may therefore still update the index.
std::optional<qsizetype> RowIndex::position(const QList<QJsonObject> &rows, const QString &value) const
{
    if (value.isEmpty())
        return std::nullopt;
    if (const std::optional<qsizetype> found = at(rows, value))
        return found;
    // Rows added at the end since, else rows that moved.
    if (m_indexed < rows.size()) {
        // With 3 rows indexed and 5 now present, only positions 3 and 4 are read.
        index(rows, m_indexed);
        if (const std::optional<qsizetype> found = at(rows, value))
            return found;
    }
    // Reached when rows were removed or reordered, and also when the value is simply absent, so
    // each miss costs a walk over the whole list. Clearing drops the positions of rows that are
    // gone.
    m_positions.clear();
    index(rows, 0);
    return at(rows, value);
}

std::optional<qsizetype> RowIndex::at(const QList<QJsonObject> &rows, const QString &value) const
{
    const auto it = m_positions.constFind(value.toLower());
    // A remembered position is only a hint: it may lie past the end of a shortened list, or now
    // hold another row. The bounds test must come before the row is read.
    if (it == m_positions.cend() || it.value() >= rows.size()
        || !sameText(rows.at(it.value()).value(m_key).toString(), value))
        return std::nullopt;
    return it.value();
}

void RowIndex::index(const QList<QJsonObject> &rows, qsizetype from) const
{
    // When two rows share a value the later insert replaces the earlier one, so the last row read
    // wins, unlike rowWithId().
    for (qsizetype i = from; i < rows.size(); ++i)
        m_positions.insert(rows.at(i).value(m_key).toString().toLower(), i);
    m_indexed = rows.size();
}

bool hasKeptArea(RestService &rest, const QString &name)
{
    // An empty object counts as nothing kept, the same test keepArea() uses to decide whether to
    // restore.
    return !rest.keptArea(name).isEmpty();
}

} // namespace orvo::localbackend::procedure_kit
