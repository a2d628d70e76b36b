#pragma once

#include <QList>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QVBoxLayout>

namespace orvo {

// The rows of a Directory list page under its scroll area, kept in step with
// the records shown. The same records in the same order change their rows in
// place (`show` of a row whose record differs); records that came, went or
// moved make the rows again (`make`), shown at once, and the list stays where
// the operator had scrolled it. `listed` is what the rows last showed; the
// answer is the rows now shown. A row's layout slot is before the layout's
// closing stretch.
template <typename RowView, typename Record, typename Make>
QList<RowView *> keepListRows(QList<RowView *> existing, const QList<Record> &records, QList<Record> &listed,
                              QString Record::*id, const Record &(RowView::*shown)() const,
                              void (RowView::*show)(Record), Make make, QVBoxLayout &layout, QScrollArea &scroll)
{
    bool sameRecords = existing.size() == records.size();
    for (qsizetype i = 0; sameRecords && i < records.size(); ++i)
        sameRecords = (existing.at(i)->*shown)().*id == records.at(i).*id;
    if (sameRecords && records != listed) {
        for (qsizetype i = 0; i < records.size(); ++i) {
            if ((existing.at(i)->*shown)() != records.at(i))
                (existing.at(i)->*show)(records.at(i));
        }
        listed = records;
    } else if (!sameRecords) {
        const int offset = scroll.verticalScrollBar()->value();
        for (RowView *row : existing) {
            layout.removeWidget(row);
            row->hide();
            row->deleteLater();
        }
        existing.clear();
        for (const Record &record : records) {
            RowView *row = make(record);
            layout.insertWidget(layout.count() - 1, row);
            row->show();
            existing.append(row);
        }
        listed = records;
        layout.activate();
        if (QWidget *host = scroll.widget())
            host->adjustSize();
        scroll.verticalScrollBar()->setValue(offset);
    }
    return existing;
}

} // namespace orvo
