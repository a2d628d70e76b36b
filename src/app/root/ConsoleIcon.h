#pragma once

#include <QList>

class QIcon;
class QImage;

namespace orvo {

// The console's icon, the windows' own: the copies of the installed icon
// (packaging/icons, hicolor) built into the binary, so a build run in place
// shows it too and no icon theme is read at start.
QIcon consoleIcon();

// Its images, one a size, read as PNG by Qt's own reader: a reader left to
// find the format loads every image-format plugin and their libraries first.
// Any thread may read them.
QList<QImage> consoleIconImages();

// The icon of those images (the GUI thread's: it makes pixmaps).
QIcon consoleIconOf(const QList<QImage> &images);

} // namespace orvo
