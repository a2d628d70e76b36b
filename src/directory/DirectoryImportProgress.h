#pragma once

#include "directory/DirectoryStateTypes.h"
#include "directory/records/ImportRecords.h"

#include <QChar>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace orvo {

// What the Directory's CSV import holds between its steps (the rows read,
// their previews, the run out and its summary), kept by the store and
// touched only by the import's own code.
struct DirectoryImportProgress
{
    QList<CSVImportRow> parsedRows;
    QList<ImportRowPreview> previews;
    bool classifying = false;
    bool executing = false;
    // A bulk call in flight; a reset leaves it standing so no second import starts under it.
    bool bulkOut = false;
    std::optional<ImportSummary> summary;
    std::optional<QString> error;
    QList<ImportedAvatar> importedAvatars;
    qint64 run = 0;
    qsizetype includedCount = 0;
    int fileColumns = 0;
    QChar fileDelimiter;
    // The guard's sentence when the console refused the last check before sending.
    std::optional<QString> checkRefusal;
    // The last run stopped at the console's own guard, its unsent rows still ticked.
    bool stoppedByGuard = false;
    // Rows without an e-mail sent in an import whose answer was lost: no
    // duplicate check finds them, so the book is asked before they are offered again.
    QSet<QString> unsettledRows;
};

} // namespace orvo
