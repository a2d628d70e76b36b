#include "samples/views/requests/SamplesReviewParts.h"

#include "samples/records/SamplesLabels.h"

namespace orvo::samples_review {

std::optional<SamplesStockUnit> lineUnit(const SamplesRequestLine &line, const std::optional<SamplesShare> &share,
                                         const std::optional<QList<SamplesStockUnit>> &stock)
{
    if (!stock)
        return std::nullopt;
    std::optional<QUuid> candidate;
    bool named = false;
    if (share) {
        for (const SamplesShareLook &look : share->looks) {
            for (const SamplesShareItem &item : look.items) {
                if (item.pieceName == line.requestedPieceName && item.brandName == line.requestedBrandName
                    && item.size == line.requestedSize) {
                    candidate = item.unitId;
                    named = true;
                    break;
                }
            }
            if (named)
                break;
        }
    }
    if (candidate) {
        for (const SamplesStockUnit &unit : *stock) {
            if (unit.unitId == *candidate)
                return unit;
        }
    }
    if (!line.requestedPieceName || !line.requestedBrandName)
        return std::nullopt;
    for (const SamplesStockUnit &unit : *stock) {
        if (unit.pieceName == *line.requestedPieceName && unit.brandName == *line.requestedBrandName
            && unit.size == line.requestedSize)
            return unit;
    }
    return std::nullopt;
}

QString lookLine(const SamplesShareItem &item)
{
    return item.brandName.value_or(QStringLiteral("Brand")) + QStringLiteral(" · ")
        + item.pieceName.value_or(QStringLiteral("Piece")) + QStringLiteral(" · ")
        + item.size.value_or(QStringLiteral("No size"));
}

QString evidenceText(const SamplesShareEvidence &evidence)
{
    const QString kind = evidence.kind == QLatin1String("orvo_lor") ? QStringLiteral("Letter of Responsibility")
                                                                    : samplesStatusLabel(evidence.kind);
    return kind + QStringLiteral(" · ") + samplesStatusLabel(evidence.trust.value_or(QString()));
}

} // namespace orvo::samples_review
