#pragma once

#include <QString>

namespace orvo {

// The colour a summary word is drawn in; the face maps it onto the palette.
enum class OverviewTone { muted, green, amber, red };

// The two lines shared by the document widgets: a title, then a status word
// and a detail.
struct OverviewDocumentSummaryText
{
    QString title;
    QString status;
    OverviewTone tone = OverviewTone::muted;
    QString detail;
    OverviewTone detailTone = OverviewTone::muted;
    bool operator==(const OverviewDocumentSummaryText &) const = default;
};

} // namespace orvo
