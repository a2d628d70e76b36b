#include "editorial/EditorialNameSplit.h"

namespace orvo {

EditorialNameSplit editorialSplitName(const QString &name)
{
    qsizetype start = 0;
    while (start < name.size() && name.at(start).isSpace())
        ++start;
    if (start == name.size())
        return {name, QString()};
    qsizetype end = start;
    while (end < name.size() && !name.at(end).isSpace())
        ++end;
    // Only the one blank that ends the first word goes; the rest stays as typed.
    return {name.mid(start, end - start), end < name.size() ? name.mid(end + 1) : QString()};
}

} // namespace orvo
