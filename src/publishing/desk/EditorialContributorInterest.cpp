/*
 * Splits the interested people into the portraits shown and a counted, named remainder.
 */
#include "publishing/desk/EditorialContributorInterest.h"

#include <QStringList>

namespace orvo {

EditorialContributorInterest EditorialContributorInterest::of(const QList<EditorialInterest> &people)
{
    EditorialContributorInterest stack;
    stack.empty = people.isEmpty();
    stack.shown = people.mid(0, kShownPortraits);
    // Clamped at zero for short lists. Five people give three portraits, more = 2 and "+2", with
    // the fourth and fifth names as help.
    stack.more = int(qMax<qsizetype>(0, people.size() - kShownPortraits));
    if (stack.more > 0) {
        stack.moreText = QLatin1Char('+') + QString::number(stack.more);
        QStringList rest;
        for (qsizetype i = kShownPortraits; i < people.size(); ++i)
            rest.append(people.at(i).displayName());
        stack.moreHelp = rest.join(QStringLiteral(", "));
    }
    return stack;
}

} // namespace orvo
