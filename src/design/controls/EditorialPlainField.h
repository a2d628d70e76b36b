#pragma once

class QLineEdit;

namespace orvo {

// The one text-field look of the record forms: Inter 13, 10 points of inset,
// the fill surface in a rounded (radius 6) box with a one-point outline. It
// follows the theme.
void applyEditorialPlainFieldStyle(QLineEdit *field);

} // namespace orvo
