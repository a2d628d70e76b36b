#pragma once

#include "design/theme/Palette.h"

#include <QDateTime>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace orvo {

// The Directory's colour roles as the design palette names them.
namespace directory_colors {
inline DynamicColor ground() { return palette::entry(palette::Name::canvas); }
inline DynamicColor surface() { return palette::entry(palette::Name::surface); }
inline DynamicColor surfaceRaised() { return palette::entry(palette::Name::surfaceRaised); }
inline DynamicColor fill() { return palette::entry(palette::Name::surfaceInset); }
inline DynamicColor strokeStrong() { return palette::entry(palette::Name::border); }
inline DynamicColor textPrimary() { return palette::entry(palette::Name::textPrimary); }
inline DynamicColor textPrimaryWash() { return palette::entry(palette::Name::hoverWash); }
inline DynamicColor textSecondary() { return palette::entry(palette::Name::textSecondary); }
inline DynamicColor textMuted() { return palette::entry(palette::Name::textSecondaryWarm); }
inline DynamicColor green() { return palette::entry(palette::Name::accent); }
inline DynamicColor greenWashStrong() { return palette::entry(palette::Name::selectionFill); }
inline DynamicColor amber() { return palette::entry(palette::Name::warning); }
inline DynamicColor halfTone() { return palette::entry(palette::Name::focusRing); }
inline DynamicColor blue() { return palette::entry(palette::Name::info); }
inline DynamicColor fixedGreen() { return palette::entry(palette::Name::accentFill); }
inline DynamicColor fixedAmber() { return palette::entry(palette::Name::amberFixed); }
inline DynamicColor fixedBlack() { return palette::entry(palette::Name::onAccent); }
} // namespace directory_colors

// A label of plain text (server text is never markup) in a palette colour
// that follows the theme.
QLabel *directoryLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                       const QString &objectName = {});
// Recolours a label made by directoryLabel (or any label) and keeps it themed.
void setDirectoryLabelColor(QLabel *label, DynamicColor color);
// A widget whose background is a palette colour, repainted with the theme.
QWidget *directoryPane(DynamicColor fill, QWidget *parent);
// Fills a widget (a scroll area's viewport, say) with a palette colour that
// follows the theme.
void setDirectoryBackground(QWidget *widget, DynamicColor fill);
// A one-point horizontal rule in the palette's rule colour.
QWidget *directoryDivider(QWidget *parent);

// An ISO 8601 date-time (full date, "T", time, a zone; with or without
// fractional seconds); none for an absent, empty, date-only or unreadable text.
std::optional<QDateTime> parseRecordDate(const std::optional<QString> &text);
// The local short date of a record date (day, abbreviated month, year in the
// user's locale), or an em dash when there is none.
QString formattedRecordDate(const std::optional<QString> &text);
QString formattedRecordDate(const std::optional<QDateTime> &date);

// The row an arrow key lands on: with no current row the first (down) or the
// last (up) row; otherwise the neighbour, never wrapping. None when nothing moves.
std::optional<int> directoryNeighbourRow(int rowCount, std::optional<int> current, int step);

} // namespace orvo
