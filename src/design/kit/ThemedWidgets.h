#pragma once

#include "design/theme/Palette.h"

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QProgressBar;
class QWidget;

namespace orvo {

// A label of plain text (server text is never markup) in a palette colour
// that follows the theme.
QLabel *themedLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                    const QString &objectName = {});
// Recolours a label made by themedLabel (or any label) and keeps it themed.
void setThemedLabelColor(QLabel *label, DynamicColor color);
// The ink (text, button text, icon-less captions) of any widget, a stock
// control included, in a palette colour that follows the theme. The one
// palette change a view makes to a stock control.
void setThemedInk(QWidget *widget, DynamicColor color);
// A widget whose background is a palette colour, repainted with the theme.
QWidget *themedPane(DynamicColor fill, QWidget *parent);
// Fills a widget (a scroll area's viewport, say) with a palette colour that
// follows the theme.
void setThemedBackground(QWidget *widget, DynamicColor fill);
// A plate behind a widget's own content (a badge's capsule, a notice's box):
// a fill, an optional one-point outline and a corner radius, in palette
// colours resolved at paint time. The widget's contents margins pad it.
struct ThemedPlate
{
    DynamicColor fill;
    std::optional<DynamicColor> outline;
    qreal radius = 4;
};
// Paints `plate` under the widget (a label, a pane) from now on, replacing a
// plate set before; it follows the theme.
void setThemedPlate(QWidget *widget, ThemedPlate plate);
// A one-point horizontal rule in the palette's rule colour.
QWidget *themedDivider(QWidget *parent);
// A panel that centres its items, one above the other, in the space it is given.
QWidget *centredStack(QWidget *parent, const QList<QWidget *> &items, int spacing);
// The waiting bar: busy (range 0 to 0), without its text; its width is the
// caller's.
QProgressBar *busyBar(QWidget *parent);
// A waiting page: the busy bar above its caption, centred in the space it is
// given (a negative spacing is the style's).
QWidget *busyPage(QProgressBar *bar, QLabel *caption, QWidget *parent, int spacing = -1);
// Hover help showing the text as typed: a tooltip that merely looks like
// markup would otherwise be drawn as markup. Empty for an empty text.
QString plainToolTip(const QString &text);

} // namespace orvo
