#pragma once

#include <QString>

namespace orvo {

// The first word of a name and everything after the one blank that ends it.
struct EditorialNameSplit
{
    QString first;
    QString rest;
};
EditorialNameSplit editorialSplitName(const QString &name);

} // namespace orvo
