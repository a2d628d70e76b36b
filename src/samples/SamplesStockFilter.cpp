/*
 * Narrows a list of stock rows to the positions that pass a collection, a search text and a
 * status. The folded texts in m_folded sit at the same positions as the rows, so list changes must
 * go through replaceRows or appendRows before the rows are filtered. setQuery folds the typed text
 * the same way, which leaves a plain substring test per row.
 */
#include "samples/SamplesStockFilter.h"

#include <QChar>

namespace orvo {

QString samplesFoldedText(const QString &text)
{
    // Decomposing first splits "É" into "E" and a combining accent, so the loop can drop the
    // accent and keep the letter.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    return out.toCaseFolded();
}

QString samplesSearchText(const SamplesStockUnit &row)
{
    const QString joined = row.pieceName + QLatin1Char(' ') + row.brandName + QLatin1Char(' ') + row.collectionName
        + QLatin1Char(' ') + row.agencyReference.value_or(QString()) + QLatin1Char(' ') + row.size.value_or(QString());
    return samplesFoldedText(joined);
}

bool samplesStatusAdmitsAll(const QString &status)
{
    // These keys must match the ones samplesStatusAdmits tests: a key added only there would count
    // as admitting all, and passes would skip its custody check.
    return status != u"stock" && status != u"away" && status != u"inspection" && status != u"exception";
}

bool samplesStatusAdmits(const QString &status, const QString &custody)
{
    if (status == u"stock")
        return custody == u"in_stock";
    if (status == u"away")
        return custody == u"out" || custody == u"member_received" || custody == u"return_handed";
    if (status == u"inspection")
        return custody == u"received_uninspected" || custody == u"agency_received";
    if (status == u"exception")
        return custody == u"exception";
    return true;
}

void SamplesStockFilter::replaceRows(const QList<SamplesStockUnit> &rows)
{
    m_folded.clear();
    m_folded.reserve(rows.size());
    appendRows(rows, 0);
}

void SamplesStockFilter::appendRows(const QList<SamplesStockUnit> &rows, qsizetype kept)
{
    // No reserve here: an exact one would move every folded text per page.
    m_folded.resize(std::min(kept, m_folded.size()));
    // With 250 rows, 200 texts held and kept at 200, only rows 200 to 249 are folded. The first
    // 200 texts are reused without a look at their rows, so those rows must be unchanged.
    for (qsizetype i = m_folded.size(); i < rows.size(); ++i)
        m_folded.append(samplesSearchText(rows.at(i)));
}

void SamplesStockFilter::setQuery(const QString &search)
{
    // A query of spaces alone becomes empty, which passes takes as no text condition.
    m_query = samplesFoldedText(search.trimmed());
}

bool SamplesStockFilter::passes(const SamplesStockUnit &row, qsizetype index, const std::optional<QUuid> &collection,
                                const QString &status) const
{
    return passes(row, index, collection, status, !samplesStatusAdmitsAll(status));
}

bool SamplesStockFilter::passes(const SamplesStockUnit &row, qsizetype index, const std::optional<QUuid> &collection,
                                const QString &status, bool statusNarrows) const
{
    if (collection && *collection != row.collectionId)
        return false;
    if (!m_query.isEmpty()) {
        // A row past the folded texts is folded on the spot, so it is still searched, only more
        // slowly.
        const QString text = index < m_folded.size() ? m_folded.at(index) : samplesSearchText(row);
        if (!text.contains(m_query))
            return false;
    }
    return !statusNarrows || samplesStatusAdmits(status, row.custody);
}

QList<qsizetype> SamplesStockFilter::passing(const QList<SamplesStockUnit> &rows,
                                             const std::optional<QUuid> &collection, const QString &status) const
{
    // Asked once, not four text comparisons per row of a keystroke over the whole stock.
    const bool statusNarrows = !samplesStatusAdmitsAll(status);
    QList<qsizetype> out;
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (passes(rows.at(i), i, collection, status, statusNarrows))
            out.append(i);
    }
    return out;
}

} // namespace orvo
