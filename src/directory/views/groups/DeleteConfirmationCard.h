#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace orvo {

// What a permanent delete asks before it runs.
struct DeleteConfirmationTexts
{
    QString windowTitle;  // "Delete group"
    QString caption;      // "DELETE GROUP"
    QString question;     // names what goes
    QString note;         // what stays and what cannot be undone
    QString confirm;      // "[ DELETE GROUP ]"
    QString objectName;
};

// The card of a delete confirmation inside `dialog`: BACK rejects it, the
// destructive button accepts it.
QWidget *deleteConfirmationCard(const DeleteConfirmationTexts &texts, QDialog &dialog);

} // namespace orvo
