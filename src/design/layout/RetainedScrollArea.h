#pragma once

#include "design/theme/Palette.h"

#include <QScrollArea>
#include <QString>

#include <functional>
#include <optional>

namespace orvo {

// A scroll container whose position lives outside it (in a store that
// outlives the list), by row id: while the operator scrolls, the id of the
// row at the anchor is written; when the value changes from outside, or the
// container appears with a value set, that row is put at the anchor once it
// is among the rows. Rows are any widgets of the content marked with
// `setRowId`. With a canvas colour the content's own background gives way to
// it. The container keeps nothing of its own beyond the restore it awaits.
class RetainedScrollArea final : public QScrollArea
{
    Q_OBJECT

public:
    // Where the remembered row is placed and read: its top edge at the top
    // of the visible area, and with `topLeading` its leading edge at the left.
    enum class Anchor { top, topLeading };
    using Read = std::function<std::optional<QString>()>;
    using Write = std::function<void(std::optional<QString>)>;

    RetainedScrollArea(Qt::Orientations axes, Anchor anchor, std::optional<DynamicColor> canvas, Read read,
                       Write write, QWidget *parent = nullptr);

    // Takes the content (rows marked with setRowId); a previous one is deleted.
    void setContent(QWidget *content);
    static void setRowId(QWidget *row, const QString &id);
    static std::optional<QString> rowId(const QWidget *row);

    // The bound value may have changed from outside.
    void positionChanged();
    // The id of the row at the anchor now, if any.
    std::optional<QString> anchoredRowId() const;
    bool isRestoring() const noexcept { return m_pending.has_value(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *rowWithId(const QString &id) const;
    void tryRestore();
    void scrolled();

    Anchor m_anchor;
    Read m_read;
    Write m_write;
    std::optional<QString> m_pending;
    std::optional<QString> m_written;
};

} // namespace orvo
