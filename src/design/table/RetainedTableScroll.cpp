#include "design/table/RetainedTableScroll.h"

#include "design/table/PaintedTable.h"

#include <QAbstractItemModel>
#include <QEvent>

#include <utility>

namespace orvo {

RetainedTableScroll::RetainedTableScroll(PaintedTable &table, Read read, Write write)
    : QObject(&table)
    , m_table(table)
    , m_read(std::move(read))
    , m_write(std::move(write))
{
    m_pending = m_read();
    connect(&table, &PaintedTable::topRowChanged, this, &RetainedTableScroll::topRowChanged);
    if (QAbstractItemModel *model = table.model()) {
        // After the table's own reset handling, which keeps its old top row.
        connect(model, &QAbstractItemModel::modelReset, this,
                [this, model] { tryRestore(model->rowCount() > 0); });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { tryRestore(false); });
    }
    // A table not laid out yet cannot scroll: the first sizes try again.
    table.listView()->viewport()->installEventFilter(this);
    tryRestore(false);
}

void RetainedTableScroll::positionChanged()
{
    const std::optional<QString> value = m_read();
    if (value == m_written && !m_pending)
        return;
    m_pending = value;
    tryRestore(false);
}

bool RetainedTableScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pending && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        tryRestore(false);
    return QObject::eventFilter(watched, event);
}

void RetainedTableScroll::tryRestore(bool dropWhenMissing)
{
    if (!m_pending)
        return;
    // Not laid out yet: nothing can be placed, nor be missing.
    if (m_table.listView()->viewport()->height() <= 0)
        return;
    const QString id = *m_pending;
    if (m_table.scrollRowToTop(id)) {
        m_pending.reset();
        m_written = id;
        return;
    }
    if (dropWhenMissing)
        m_pending.reset();
}

void RetainedTableScroll::topRowChanged(const QString &id)
{
    if (m_pending || m_read() == id)
        return;
    m_written = id;
    m_write(id);
}

} // namespace orvo
