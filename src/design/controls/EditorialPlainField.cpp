#include "design/controls/EditorialPlainField.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QLineEdit>

namespace orvo {

void applyEditorialPlainFieldStyle(QLineEdit *field)
{
    if (!field)
        return;
    field->setFont(interFont(13));
    field->setFrame(false);
    auto apply = [field] {
        field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                            " border-radius: 6px; padding: 9px; }")
                                 .arg(palette::surfaceInset().name(QColor::HexArgb),
                                      palette::textPrimary().name(QColor::HexArgb),
                                      palette::border().name(QColor::HexArgb)));
    };
    apply();
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, field, apply);
}

} // namespace orvo
