#pragma once

// The inventory filter: a collection, a search text and a custody status.
// Each row's search text is folded (case and diacritics) once, when the row
// arrives, so a keystroke folds only the query.

#include "samples/records/SamplesCatalogue.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// Case and diacritics folded away: "Étoile" and "etoile" fold alike.
QString samplesFoldedText(const QString &text);

// The text a row is searched in: piece, brand, collection, agency reference
// and size joined by single spaces (an absent text is empty), folded.
QString samplesSearchText(const SamplesStockUnit &row);

// Whether the status filter admits a custody; "all" and unknown keys admit all.
bool samplesStatusAdmits(const QString &status, const QString &custody);
// Whether the status admits every custody ("all", or a key the filter does not know).
bool samplesStatusAdmitsAll(const QString &status);

class SamplesStockFilter
{
public:
    // The folded search texts follow the rows: a replacing list folds all,
    // an appended page only its own rows.
    void replaceRows(const QList<SamplesStockUnit> &rows);
    void appendRows(const QList<SamplesStockUnit> &rows, qsizetype kept);

    void setQuery(const QString &search);
    // The indexes of the rows (as last given) that pass.
    QList<qsizetype> passing(const QList<SamplesStockUnit> &rows, const std::optional<QUuid> &collection,
                             const QString &status) const;
    bool passes(const SamplesStockUnit &row, qsizetype index, const std::optional<QUuid> &collection,
                const QString &status) const;

private:
    bool passes(const SamplesStockUnit &row, qsizetype index, const std::optional<QUuid> &collection,
                const QString &status, bool statusNarrows) const;

    QList<QString> m_folded;
    QString m_query; // trimmed and folded
};

} // namespace orvo
