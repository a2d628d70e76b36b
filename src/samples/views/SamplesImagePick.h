#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace orvo {

// A catalogue image the operator picked: its bytes and the type its content
// shows, or the failure code that refuses it.
struct SamplesImagePick
{
    QByteArray bytes;
    QString contentType;
    QString failure;
};

// Reads at most `cap` bytes plus one, whatever size the file reports, so an
// oversized file is seen as such without being read whole; the type comes
// from the content (JPEG, PNG, WebP), never from the name.
SamplesImagePick readSamplesImagePick(QIODevice &file, qsizetype cap);

} // namespace orvo
