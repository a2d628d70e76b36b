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

// Reads `dialog` as a dialog named by its accessible name, else its window
// title, else the title its content shows now (asked each time, so a title
// filled in after a read is the one heard).
void nameSheetDialog(QDialog &dialog);

} // namespace orvo
