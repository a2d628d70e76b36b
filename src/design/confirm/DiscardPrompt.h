#pragma once

#include <QString>

class QWidget;

namespace orvo {

class OrvoWindowConfirmation;

// What a discard question says: the console's one wording, "Discard this
// input?" with "Discard" and "Keep editing", unless a form names what it
// would drop ("Discard this opportunity?", "Discard edit").
struct DiscardWording
{
    QString title = QStringLiteral("Discard this input?");
    QString confirm = QStringLiteral("Discard");
};

// The one question asked before typed input goes, whichever way the
// operator leaves (the window's close, a sheet's [ CANCEL ], its close
// symbol or Escape): a destructive confirmation of the view's window with
// the wording's title, no message, its confirm label and "Keep editing".
OrvoWindowConfirmation *discardPrompt(QWidget *view, const DiscardWording &wording = {});

} // namespace orvo
