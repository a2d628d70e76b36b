/*
 * Makes the common parts of overview cards and holds the shared steps by which a card opens a
 * module. The widgets are created under the parent passed in, which owns them. Button callbacks
 * are copied into connections tied to the card body, so they end with it.
 */
#include "overview/views/widgets/OverviewCardKit.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ActionText.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

// Becomes the layout of `widget`, which must not have one yet, as Qt keeps a single layout per
// widget.
QVBoxLayout *cardColumn(QWidget *widget, int padding, int spacing)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    return column;
}

QLabel *cardMutedLabel(const QString &text, const QFont &font, QWidget *parent)
{
    return themedLabel(text, font, kc::textSecondary(), parent);
}

QLabel *cardLine(const QString &text, const QFont &font, DynamicColor color, QWidget *parent, const QString &name)
{
    return new ElidedLabel(text, font, std::move(color), Qt::ElideRight, parent, name);
}

QLabel *cardLines(const QString &text, const QFont &font, DynamicColor color, int lines, QWidget *parent,
                  const QString &name)
{
    auto *label = new WrappingLabel(text, font, std::move(color), parent, name);
    label->setMaximumLines(lines);
    return label;
}

QWidget *cardMessage(const QString &text, std::function<void()> retry, QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("cardMessage"));
    auto *column = cardColumn(body, 20, 12);
    auto *label = cardMutedLabel(text, interFont(13), body);
    label->setObjectName(QStringLiteral("message"));
    label->setWordWrap(true);
    column->addWidget(label);
    // An empty function means there is nothing to try again, so the button is left out.
    if (retry) {
        auto *button = new OrvoCompactButton(QStringLiteral("RETRY"), OrvoCompactButton::Kind::secondary, body);
        button->setObjectName(QStringLiteral("retry"));
        // Heard with what failed, so one Retry tells from another.
        button->setAccessibleDescription(text);
        QObject::connect(button, &QAbstractButton::clicked, body, [retry] { retry(); });
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    // Holds the text and button at the top when the card is taller than they are.
    column->addStretch(1);
    return body;
}

// The button is made in every case, unlike in cardMessage(), so `action` must be callable: calling
// an empty std::function throws.
QWidget *cardEmptyState(const QString &text, const QString &title, std::function<void()> action, QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("cardEmptyState"));
    auto *column = cardColumn(body, 20, 12);
    auto *label = cardMutedLabel(text, interFont(14), body);
    label->setObjectName(QStringLiteral("message"));
    label->setWordWrap(true);
    column->addWidget(label);
    // A title "Open" is passed on as "OPEN ↗".
    auto *button = new OrvoCompactButton(plainActionText(title.toUpper() + QStringLiteral(" ↗")),
                                         OrvoCompactButton::Kind::secondary, body);
    button->setObjectName(QStringLiteral("emptyAction"));
    QObject::connect(button, &QAbstractButton::clicked, body, [action] { action(); });
    column->addWidget(button, 0, Qt::AlignLeft);
    column->addStretch(1);
    return body;
}

bool openFromOverview(AppState &app, const TovelDestination &destination, const std::function<void()> &prepare)
{
    if (!app.canOpen(destination))
        return false;
    // Without hooks there is nobody to veto, and the route goes ahead.
    if (WorkspaceHooks *hooks = app.workspaceHooks(); hooks && !hooks->allowsRoute(destination, app.selectedModule()))
        return false;
    // Runs after both checks, so a refusal leaves the other store as it was, and before the module
    // is selected, so the page finds its selection already made.
    if (prepare)
        prepare();
    // The result is that of the selection itself, so false can also be returned after `prepare`
    // has run.
    return app.selectModule(destination);
}

} // namespace orvo
