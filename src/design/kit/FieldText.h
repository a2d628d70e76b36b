#pragma once

#include <QLineEdit>
#include <QString>

namespace orvo {

// Puts a text into a field from outside (a record read, a pick, the store's
// draft): a text longer than the field reads from its start, not its end;
// a field being typed in keeps its cursor where the operator has it.
inline void showFieldText(QLineEdit &field, const QString &text)
{
    field.setText(text);
    if (!field.hasFocus())
        field.setCursorPosition(0);
}

} // namespace orvo
