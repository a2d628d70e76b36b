#pragma once

#include "publishing/records/EditorialDeskRecords.h"

#include <QList>
#include <QString>

namespace orvo {

// The compact stack of colleagues interested in a contributor, as the
// shortlist rows and the inspector show it: at most three portraits, then
// "+N" for the rest with their display names as its help.
struct EditorialContributorInterest
{
    static constexpr int kShownPortraits = 3;

    QList<EditorialInterest> shown;
    int more = 0;         // people beyond the portraits
    QString moreText;     // "+N"; empty when none are left over
    QString moreHelp;     // the rest, from the fourth on, by display name, joined with ", "
    bool empty = true;    // no interest at all: the cell shows "—"

    static EditorialContributorInterest of(const QList<EditorialInterest> &people);
    friend bool operator==(const EditorialContributorInterest &, const EditorialContributorInterest &) = default;
};

} // namespace orvo
