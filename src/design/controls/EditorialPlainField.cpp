#include "design/controls/EditorialPlainField.h"

#include "design/theme/Fonts.h"

#include <QLineEdit>

namespace orvo {

void applyEditorialPlainFieldStyle(QLineEdit *field)
{
    if (!field)
        return;
    field->setFont(interFont(13));
    // The style's framed field; the margins give the forms' roomier rows.
    field->setFrame(true);
    field->setTextMargins(8, 8, 8, 8);
}

} // namespace orvo
