/*
 * Builds a sheet's closing button row and ties the click handlers and key shortcuts to the
 * caller's two callbacks. The sheet owns the buttons and shortcuts, but the returned layout has no
 * parent until the caller adds it to the sheet's own layout.
 */
#include "overview/views/widgets/season/OverviewUtilitySheetFooter.h"

#include "design/controls/DeskButtonChrome.h"

#include <QHBoxLayout>
#include <QShortcut>

namespace orvo {

QHBoxLayout *overviewUtilitySheetFooter(QWidget *sheet, const QString &saveText, const QString &prefix,
                                        std::function<void()> onBack, std::function<void()> onSave)
{
    auto *buttons = new QHBoxLayout;
    auto *cancel = new OrvoCompactButton(QStringLiteral("[ CANCEL ]"), OrvoCompactButton::Kind::secondary, sheet);
    cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    QObject::connect(cancel, &QAbstractButton::clicked, sheet, [onBack = std::move(onBack)] { onBack(); });
    auto *save = new OrvoCompactButton(saveText, OrvoCompactButton::Kind::primary, sheet);
    save->setObjectName(prefix + QStringLiteral("Save"));
    QObject::connect(save, &QAbstractButton::clicked, sheet, onSave);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(save);
    // Qt reports the main Return key and the keypad's Enter as different keys, so each needs its
    // own shortcut.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, sheet);
        // The default context would fire for the whole window, even with the focus outside the
        // sheet.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, sheet, onSave);
    }
    return buttons;
}

} // namespace orvo
