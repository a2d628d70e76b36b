#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace orvo {

// Header names and values as sent or received, in order.
using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

} // namespace orvo
