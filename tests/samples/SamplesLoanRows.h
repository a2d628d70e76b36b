#pragma once

// The loans area's unit rows, found as the operator sees them: one per unit
// of the open loan.

#include "platform/json/UuidText.h"
#include "samples/views/loans/SamplesLoanDetail.h"

#include <QUuid>
#include <QWidget>

namespace orvo::test {

inline SamplesLoanUnitRow *unitRow(const QWidget &area, const QUuid &unitId)
{
    for (SamplesLoanUnitRow *row : area.findChildren<SamplesLoanUnitRow *>(QStringLiteral("loanUnit"))) {
        if (row->unitId() == unitId && row->isVisibleTo(area.window()))
            return row;
    }
    return nullptr;
}

} // namespace orvo::test
