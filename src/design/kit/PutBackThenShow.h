#pragma once

#include <QBoxLayout>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace orvo {

// A box drawn again: its pieces, kept and new, go back into its column, and
// once every one is back they show together at once, one hidden before it
// went back too. Left to Qt's queued show, a layout pass in between counts
// the new ones hidden; one shown before the pieces under it are back lays
// the box out there and then. Either way the page is measured short and a
// scroll near its end clamps and stays there.
class PutBackThenShow
{
public:
    explicit PutBackThenShow(QBoxLayout &column)
        : m_column(column)
    {
    }

    // Puts `piece` at the column's end, to show with the others.
    void putBack(QWidget *piece, int stretch = 0)
    {
        m_column.addWidget(piece, stretch);
        m_pieces.append(piece);
    }

    // Shows every piece put back; call once the last is in.
    void show() const
    {
        for (const QPointer<QWidget> &piece : std::as_const(m_pieces)) {
            if (piece && !piece->isWindow())
                piece->show();
        }
    }

private:
    QBoxLayout &m_column;
    QList<QPointer<QWidget>> m_pieces;
};

} // namespace orvo
