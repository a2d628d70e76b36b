#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvo {

class PaintedTable;

// Keeps a painted table's scroll position in a value that outlives the
// table (a store's), by row id: as the rows move, the id of the row at the
// top edge is written into it; a value found when the table first shows
// its rows, or set from outside later (another Issue's remembered row, say),
// puts that row at the top edge once it is among the rows. While such a
// restore waits for its row the table writes nothing, so a reload does not
// overwrite what it is about to show. Bind after the table has its model.
class RetainedTableScroll final : public QObject
{
    Q_OBJECT

public:
    using Read = std::function<std::optional<QString>()>;
    using Write = std::function<void(std::optional<QString>)>;

    RetainedTableScroll(PaintedTable &table, Read read, Write write);

    // The bound value may have changed from outside: a value the table did
    // not write is restored.
    void positionChanged();
    // A restore waits for its row.
    bool isRestoring() const noexcept { return m_pending.has_value(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Puts the pending row at the top; when it is not among the rows and
    // `dropWhenMissing`, the restore is given up.
    void tryRestore(bool dropWhenMissing);
    void topRowChanged(const QString &id);

    PaintedTable &m_table;
    Read m_read;
    Write m_write;
    std::optional<QString> m_pending;
    std::optional<QString> m_written;
};

} // namespace orvo
