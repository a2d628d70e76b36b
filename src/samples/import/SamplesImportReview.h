#pragma once

// The review of an inventory CSV against the showroom's whole inventory and
// the file's earlier rows: each row's outcome, and its catalogue draft with
// the destination's ids (an existing brand or collection matched by name, or
// one new id shared by every row naming the same new one). Pure.

#include "samples/import/SamplesCsv.h"
#include "samples/records/SamplesCatalogue.h"

#include <QList>
#include <QString>

namespace orvo {

struct SamplesImportRow
{
    // The row's place among the file's data rows, from 0.
    int id = 0;
    SamplesCreateDraft draft;
    // "ready", "retry", "imported", "invalid" or "duplicate".
    QString outcome;
    QString explanation;
};

// Trimmed, then case and diacritics folded (ICU), so names differing only
// in those compare equal.
QString samplesImportFoldKey(QStringView text);

QList<SamplesImportRow> samplesReviewImport(const QList<SamplesCsvRecord> &records,
                                            const QList<SamplesStockUnit> &stock);

} // namespace orvo
