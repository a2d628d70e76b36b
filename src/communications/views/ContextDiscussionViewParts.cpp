#include "communications/views/ContextDiscussionViewParts.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ActionText.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace orvo::discussion_view {

namespace kc = kit_colors;

QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(plainActionText(text), parent);
    button->setFlat(true);
    button->setFont(interFont(11));
    button->setCursor(Qt::PointingHandCursor);
    setThemedInk(button, kc::textPrimary());
    return button;
}

QLabel *mutedLabel(const QString &text, const QFont &font, QWidget *parent)
{
    QLabel *label = themedLabel(text, font, kc::textSecondary(), parent);
    label->setWordWrap(true);
    return label;
}

void start(QCoro::Task<void> task, QObject *context)
{
    QCoro::connect(std::move(task), context, [] {});
}

void submit(ContextDiscussionState &store, const QString &action, ContextValue::Object payload, QObject *context)
{
    QCoro::connect(store.submit(action, std::move(payload)), context, [](std::optional<QUuid>) {});
}

QToolButton *symbolButton(const QString &symbol, QSize frame, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(tintedSymbolIcon(symbol, kc::textSecondary()));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(frame);
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace orvo::discussion_view
