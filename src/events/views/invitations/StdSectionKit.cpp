/*
 * Builds the small widgets of the save-the-date band and joins them into a channel's block.
 * stdText() makes the labels that the dot line, progress row, counters and heading are composed
 * of, and stdBlock() arranges those around an empty action column. Nothing here keeps state: a
 * piece shows the values it was built with, so new values need a new widget. Each widget is
 * created under the given parent, or under a host that is, and so is destroyed with it.
 */
#include "events/views/invitations/StdSectionKit.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "events/preview/views/PreviewSpinner.h"
#include "events/views/EventsViewKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo::std_section_view {

namespace ec = events_colors;

// Why a control of the band is off: the workspace's block first, then its
// own reason; none while it may act.
std::optional<QString> stdOffFor(const std::optional<QString> &blocked, bool off, const char *why)
{
    // A block wins even when the control has no reason of its own: blocked set and off false still
    // returns the block. With no block, off true returns why, and off false returns nothing.
    if (blocked)
        return blocked;
    return off ? std::optional(QString::fromUtf8(why)) : std::nullopt;
}

DynamicColor blue()
{
    return ec::accentBlue();
}

QLabel *stdText(const QString &text, qreal size, bool bold, DynamicColor color, QWidget *parent,
                const QString &name, bool tracked)
{
    QFont font = monoFont(size, bold ? FontWeight::Bold : FontWeight::Regular);
    if (tracked)
        font = withTracking(font, 0.2);
    return themedLabel(text, font, std::move(color), parent, name);
}

QWidget *stdDotLine(DynamicColor dot, const QString &text, QWidget *parent, const QString &name)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new EventsDot(std::move(dot), line), 0, Qt::AlignVCenter);
    row->addWidget(stdText(text, 11, false, ec::ink(), line, name), 0, Qt::AlignVCenter);
    // The stretch takes the spare width, keeping the dot and its text together at the left.
    row->addStretch(1);
    return line;
}

QWidget *stdProgressRow(const QString &caption, QWidget *parent, const QString &name)
{
    auto *host = new QWidget(parent);
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new PreviewSpinner(host));
    row->addWidget(stdText(caption, 9, false, ec::secondary(), host, name));
    return host;
}

// "// SIGNALS" over three counters.
QWidget *stdSignals(qint64 issued, qint64 saved, qint64 dismissed, QWidget *parent, const QString &prefix)
{
    auto *host = new QWidget(parent);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(stdText(QStringLiteral("// SIGNALS"), 10, true, ec::secondary(), host));
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    // Captures by reference, which holds because the lambda is only called within this function.
    // The value's name is the prefix plus the lowercased label: prefix "std" and label "ISSUED"
    // give "stdissued". Changing a label therefore changes the name too.
    auto counter = [&](qint64 value, const QString &label, DynamicColor color) {
        auto *cell = new QHBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(stdText(QString::number(value), 11, true, std::move(color), host,
                                prefix + label.toLower(), false));
        cell->addWidget(stdText(label, 9, false, ec::tertiary(), host));
        row->addLayout(cell);
    };
    counter(issued, QStringLiteral("ISSUED"), blue());
    counter(saved, QStringLiteral("SAVED"), ec::green());
    counter(dismissed, QStringLiteral("DISMISSED"), ec::mutedGrey());
    row->addStretch(1);
    column->addLayout(row);
    return host;
}

// A heading: the symbol and the channel's caption.
QWidget *stdHeading(const QString &symbol, const QString &caption, QWidget *parent)
{
    auto *host = new QWidget(parent);
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(host);
    setTintedSymbol(icon, symbol, 11, blue());
    row->addWidget(icon);
    row->addWidget(stdText(caption, 10, true, blue(), host));
    row->addStretch(1);
    return host;
}

// The counters are read by position: issued, saved, dismissed. A caller that swaps them gets wrong
// numbers under the labels, with no error.
StdBlock stdBlock(QWidget *parent, const StdBlockHeading &heading, const std::array<qint64, 3> &counters)
{
    auto *block = new QWidget(parent);
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(32);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(stdHeading(heading.symbol, heading.caption, block));
    // The same flag picks the dot's colour here and decides below whether the counters are built,
    // so an unlit block never shows numbers. The time line depends only on being present.
    column->addWidget(stdDotLine(heading.lit ? blue() : ec::mutedGrey(), heading.status, block, heading.statusName));
    if (heading.timeLine)
        column->addWidget(stdText(*heading.timeLine, 9, false, ec::tertiary(), block, QStringLiteral("stdSentAt")));
    column->addStretch(1);
    row->addLayout(column);
    if (heading.lit)
        row->addWidget(stdSignals(counters[0], counters[1], counters[2], block, heading.counterPrefix), 0, Qt::AlignTop);
    // This stretch pushes the action column to the right edge, whatever stands to its left.
    row->addStretch(1);
    auto *actions = new QVBoxLayout;
    actions->setSpacing(8);
    row->addLayout(actions);
    // The action layout belongs to the block through its row, so the caller adds to it but must
    // not delete it or use it after the block is gone.
    return {block, actions};
}

} // namespace orvo::std_section_view
