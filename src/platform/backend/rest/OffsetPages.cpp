/*
 * Reads a whole list through overlapping pages and starts over when the overlap is lost, for a
 * fixed number of passes. Rows gathered in a broken pass are discarded.
 */
#include "platform/backend/rest/OffsetPages.h"

#include "platform/backend/BackendError.h"

#include <QJsonValue>

#include <stdexcept>

namespace orvo {

namespace {

constexpr int kPasses = 4;

} // namespace

QCoro::Task<QJsonArray> allRowsByOffset(OffsetPageRead page, qint64 pageSize)
{
    // A page of one row would start where the previous one did.
    if (pageSize < 2)
        throw std::invalid_argument("pages of at least two rows");
    for (int pass = 0; pass < kPasses; ++pass) {
        QJsonArray all;
        bool shifted = false;
        for (qint64 next = 0;;) {
            // After the first page one row more is asked for: the edge row read last.
            const bool overlaps = next > 0;
            // With pages of 3, the first read covers rows 0 to 2 and the second starts at 2,
            // giving row 2 again plus two new ones.
            const qint64 offset = overlaps ? next - 1 : 0;
            QCoro::Task<QJsonArray> reading = page(offset, pageSize);
            const QJsonArray rows = co_await std::move(reading);
            qsizetype from = 0;
            if (overlaps) {
                const QJsonValue edge = all.last();
                from = -1;
                for (qsizetype i = 0; i < rows.size(); ++i) {
                    if (rows.at(i) == edge) {
                        // If a row was inserted earlier, the edge comes back at index 1 instead of
                        // 0, and copying starts at 2.
                        from = i + 1;
                        break;
                    }
                }
                if (from < 0) {
                    shifted = true;
                    break;
                }
            }
            for (qsizetype i = from; i < rows.size(); ++i)
                all.append(rows.at(i));
            next = offset + rows.size();
            // A short page marks the end; an empty list therefore returns after one read.
            if (rows.size() < pageSize)
                break;
        }
        if (!shifted)
            co_return all;
    }
    throw BackendError(QStringLiteral("The list kept changing while it was read."));
}

} // namespace orvo
