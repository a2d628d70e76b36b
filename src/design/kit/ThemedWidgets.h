#pragma once

#include "design/theme/Palette.h"

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace orvo {

// A label of plain text (server text is never markup) in a palette colour
// that follows the theme.
QLabel *themedLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                    const QString &objectName = {});
// Recolours a label made by themedLabel (or any label) and keeps it themed.
void setThemedLabelColor(QLabel *label, DynamicColor color);
// A widget whose background is a palette colour, repainted with the theme.
QWidget *themedPane(DynamicColor fill, QWidget *parent);
// Fills a widget (a scroll area's viewport, say) with a palette colour that
// follows the theme.
void setThemedBackground(QWidget *widget, DynamicColor fill);
// A one-point horizontal rule in the palette's rule colour.
QWidget *themedDivider(QWidget *parent);

} // namespace orvo
