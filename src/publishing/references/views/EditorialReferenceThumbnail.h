#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace orvo {

// A version's bytes drawn as a thumbnail at most 640 pixels on the longer
// side: a PDF's first page on white, any other file as a bounded image. A
// null image when it cannot be drawn. Safe off the GUI thread.
QImage referenceThumbnail(const QByteArray &bytes, const QString &contentType);

} // namespace orvo
