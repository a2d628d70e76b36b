#include "app/launch/LaunchView.h"

#include "design/brand/ZazaZidorLockup.h"
#include "design/theme/Fonts.h"

#include <QLabel>

namespace orvo {

LaunchView::LaunchView(std::optional<QString> message, QWidget *parent)
    : PlaceholderScreen(parent)
    , m_message(std::move(message))
{
    setObjectName(QStringLiteral("launch"));
    m_lockup = new ZazaZidorLockup(44, ZazaZidorLockup::Mark::live);
    addWidget(m_lockup);
    if (m_message) {
        addSpacing(12);
        m_messageLabel = addText(*m_message, withTracking(monoFont(11, FontWeight::Bold), 0.66),
                                 palette::Name::textSecondary, QStringLiteral("message"));
    }
}

LaunchView::~LaunchView() = default;

QString LaunchView::authenticatingMessage()
{
    return QStringLiteral("// AUTHENTICATING...");
}

} // namespace orvo
