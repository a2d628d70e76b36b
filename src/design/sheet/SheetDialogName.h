#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace orvo {

// The title a sheet shows, as a screen reader should read its dialog: its
// header's title ("sheetTitle" or "title"), else the largest text it shows;
// a caption in capitals reads as words ("NEW EVENT" → "New event"), without
// the brackets or slashes it is drawn with. Empty when it shows no text.
QString shownSheetTitle(const QWidget &content);

// Marks `shown` as what shows the sheet's own title (a title drawn as a
// button one presses to edit it, say), read as the dialog's name whatever
// else the sheet shows.
void setSheetTitle(QWidget &shown, const QString &title);

// Reads `dialog` as a dialog named by its accessible name, else its window
// title, else its content's own title (setSheetTitle, else its header's
// "sheetTitle", asked each time so a title filled in after a read is the
// one heard). Only when it has none is it named by what it shows, taken
// once, so a page or heading shown later never renames it.
void nameSheetDialog(QDialog &dialog);

} // namespace orvo
