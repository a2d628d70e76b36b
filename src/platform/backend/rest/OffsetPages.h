#pragma once

#include <QJsonArray>

#include <QCoro/QCoroTask>

#include <functional>

namespace orvo {

// One page of a list read by offset: the rows [offset, offset + limit), in
// the list's order. An empty array when the offset is past the end.
using OffsetPageRead = std::function<QCoro::Task<QJsonArray>(qint64 offset, qint64 limit)>;

// Every row of a list answered in pages of at most `pageSize` rows (the most
// one answer of the backend carries), each row once. A list read by offset
// shifts under the read when a record is made or removed between two pages:
// a record made before the edge brings a row back twice, one removed makes a
// row slip past unread. So each page after the first starts on the previous
// page's last row: when that row comes back, the rows up to it are known and
// are skipped; when it does not (rows before it went), the list is read again
// from its start. A list that keeps moving through several passes throws
// BackendError rather than answer with rows missing.
QCoro::Task<QJsonArray> allRowsByOffset(OffsetPageRead page, qint64 pageSize);

} // namespace orvo
