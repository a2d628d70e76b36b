/*
 * Builds a document's summary once, in the constructor: a title over one line that holds a status
 * word and a detail. The size picks between two layouts, a compact one for s and a wrapping one
 * for the other sizes. Status and detail take their colours from separate tones, each passed
 * through overviewToneColor. No method updates the labels afterwards, so new text needs a new
 * widget.
 */
#include "overview/views/widgets/OverviewDocumentSummary.h"

#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/kit/ElidedLabel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

DynamicColor overviewToneColor(OverviewTone tone)
{
    switch (tone) {
    case OverviewTone::green:
        return kc::green();
    case OverviewTone::amber:
        return kc::amber();
    case OverviewTone::red:
        return palette::entry(palette::Name::danger);
    case OverviewTone::muted:
        // Muted leaves the switch for the return below, which also gives a value outside the
        // enumeration a colour.
        break;
    }
    return kc::textSecondary();
}

OverviewDocumentSummary::OverviewDocumentSummary(WidgetSize size, const OverviewDocumentSummaryText &text,
                                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("documentSummary"));
    const bool small = size == WidgetSize::s;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Only the small summary takes the whole height, its lines centred in it.
    if (small)
        column->addStretch(1);
    // One line at s, cut with "…"; two wrapped lines otherwise.
    const QFont titleFace = interFont(small ? 13 : 17, FontWeight::Semibold);
    QLabel *title = small ? new ElidedLabel(text.title, titleFace, kc::textPrimary(), Qt::ElideRight, this,
                                            QStringLiteral("summaryTitle"))
                          : themedLabel(text.title, titleFace, kc::textPrimary(), this, QStringLiteral("summaryTitle"));
    title->setMinimumWidth(0);
    if (!small) {
        title->setWordWrap(true);
        // The cap is two line spacings of the title's own font, so a spacing of 20 gives 40. A
        // third wrapped line is clipped by the height, without "…".
        title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2);
    }
    column->addWidget(title);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    const QFont face = monoFont(10, FontWeight::Bold);
    QLabel *status = themedLabel(text.status, face, overviewToneColor(text.tone), this, QStringLiteral("summaryStatus"));
    // The fixed width keeps the status word whole; the detail, with the line's only stretch, takes
    // what is left.
    status->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // At s the line has no room to spare: what does not fit ends with "…".
    QLabel *detail = small ? new ElidedLabel(text.detail, face, overviewToneColor(text.detailTone), Qt::ElideRight,
                                             this, QStringLiteral("summaryDetail"))
                           : themedLabel(text.detail, face, overviewToneColor(text.detailTone), this,
                                         QStringLiteral("summaryDetail"));
    detail->setMinimumWidth(0);
    line->addWidget(status, 0, Qt::AlignVCenter);
    line->addWidget(detail, 1, Qt::AlignVCenter);
    column->addLayout(line);
    if (small)
        column->addStretch(1);
    // The stretches above and below the lines can only centre them if the small widget is given
    // spare height.
    setSizePolicy(QSizePolicy::Expanding, small ? QSizePolicy::Expanding : QSizePolicy::Preferred);
}

} // namespace orvo
