#pragma once

// The screens (by class, as the census counts them) declared to show no
// time, and the documents (by the document table's name) declared to print
// none; ShownNoTime.h reads each whenever a table opens or prints it.

#include <QSet>
#include <QString>

namespace orvo::test {

const QSet<QString> &screensShowingNoTime();
const QSet<QString> &documentsShowingNoTime();

} // namespace orvo::test
