#pragma once

#include "samples/records/SamplesCatalogue.h"
#include "samples/records/SamplesRequests.h"
#include "samples/records/SamplesShare.h"

#include <QString>

#include <optional>

namespace orvo {

class SamplesState;

// The pieces of the request review that read the member's share: which
// stock unit a requested line stands for and a look's item line.
namespace samples_review {

// The stock unit a line's thumbnail is taken from: the unit a shared look
// names for the same piece, brand and size, else a loaded unit of that
// piece, brand and size.
std::optional<SamplesStockUnit> lineUnit(const SamplesRequestLine &line, const std::optional<SamplesShare> &share,
                                         const std::optional<QList<SamplesStockUnit>> &stock);

// "Brand · Piece · Size", each missing part named.
QString lookLine(const SamplesShareItem &item);

// An evidence item's label ("Letter of Responsibility · Verified").
QString evidenceText(const SamplesShareEvidence &evidence);

} // namespace samples_review
} // namespace orvo
