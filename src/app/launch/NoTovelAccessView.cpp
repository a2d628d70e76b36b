#include "app/launch/NoTovelAccessView.h"

#include "design/theme/Fonts.h"

#include <QLabel>

namespace orvo {

NoTovelAccessView::NoTovelAccessView(QString reason, QWidget *parent)
    : PlaceholderScreen(parent)
    , m_reason(std::move(reason))
{
    setObjectName(QStringLiteral("noTovelAccess"));
    addText(QStringLiteral("// NO TOVEL ACCESS"), withTracking(monoFont(11, FontWeight::Bold), 0.66),
            palette::Name::textSecondary, QStringLiteral("caption"));
    addText(m_reason, interFont(15), palette::Name::textPrimary, QStringLiteral("reason"));
}

NoTovelAccessView::~NoTovelAccessView() = default;

} // namespace orvo
