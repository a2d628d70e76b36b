#include "app/launch/LoginView.h"

#include "design/theme/Fonts.h"

#include <QLabel>

namespace orvo {

LoginView::LoginView(QWidget *parent)
    : PlaceholderScreen(parent)
{
    setObjectName(QStringLiteral("login"));
    addText(QStringLiteral("Sign in"), interFont(28, FontWeight::Black), palette::Name::textPrimary,
            QStringLiteral("title"));
    addText(QStringLiteral("Sign-in comes here."), interFont(13), palette::Name::textSecondary,
            QStringLiteral("detail"));
}

LoginView::~LoginView() = default;

} // namespace orvo
