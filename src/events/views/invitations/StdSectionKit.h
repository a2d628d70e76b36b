#pragma once

// The drawing kit of the save-the-date band: its texts, dot lines, progress
// rows, counters and a channel's block.

#include "design/theme/Palette.h"

#include <QString>

#include <array>
#include <optional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace orvo::std_section_view {

// Why a control of the band is off: the workspace's block first, then its
// own reason; none while it may act.
std::optional<QString> stdOffFor(const std::optional<QString> &blocked, bool off, const char *why);
DynamicColor blue();
QLabel *stdText(const QString &text, qreal size, bool bold, DynamicColor color, QWidget *parent,
                const QString &name = {}, bool tracked = true);
QWidget *stdDotLine(DynamicColor dot, const QString &text, QWidget *parent, const QString &name);
QWidget *stdProgressRow(const QString &caption, QWidget *parent, const QString &name);
// "// SIGNALS" over three counters.
QWidget *stdSignals(qint64 issued, qint64 saved, qint64 dismissed, QWidget *parent, const QString &prefix);
// A heading: the symbol and the channel's caption.
QWidget *stdHeading(const QString &symbol, const QString &caption, QWidget *parent);

// A channel's block: its heading column (symbol and caption, the status
// line, an optional time line), its counters while lit, and an action column
// the caller fills.
struct StdBlock
{
    QWidget *block;
    QVBoxLayout *actions;
};

struct StdBlockHeading
{
    QString symbol;
    QString caption;
    bool lit;
    QString status;
    QString statusName;
    std::optional<QString> timeLine;
    QString counterPrefix;
};

StdBlock stdBlock(QWidget *parent, const StdBlockHeading &heading, const std::array<qint64, 3> &counters);

} // namespace orvo::std_section_view
