/*
 * Builds a centred error block whose message is fixed at construction and whose button runs a
 * callback given by the page. The view keeps no state of its own and does not track the reload, so
 * replacing or removing it after a retry is up to the page.
 */
#include "directory/views/groups/DirectoryErrorView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

DirectoryErrorView::DirectoryErrorView(const QString &message, std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("directoryErrorView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addStretch(1);
    auto *symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("errorSymbol"));
    symbol->setPixmap(tintedSymbolIcon(QStringLiteral("exclamationmark.triangle"), kit_colors::amber()).pixmap(28, 28));
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    QLabel *text = themedLabel(message, withTracking(monoFont(11), 0.2), kit_colors::textSecondary(), this,
                               QStringLiteral("errorMessage"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
    auto *button = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), this);
    button->setObjectName(QStringLiteral("retry"));
    // The callback moves into the connection and lives as long as the button. An empty
    // std::function would throw when called, so without a callback the click does nothing.
    connect(button, &QAbstractButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

} // namespace orvo
