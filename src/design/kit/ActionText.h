#pragma once

#include <QString>

class QKeySequence;

namespace orvo {

// Actions, buttons and check boxes read "&" as a shortcut mark ("Food & Drink"
// would show as "Food  Drink" and answer Alt+D). Text that comes from data,
// the server's or the operator's, goes through this on its way into one, so
// it shows as typed and gives no shortcut.
QString plainActionText(QString text);

// A key as this platform writes it ("Ctrl+Return" here), for hints and tool
// tips that name a shortcut.
QString shortcutText(const QKeySequence &keys);

// What a save to a file the operator chose says once it is written: where it
// went ("Saved to /home/ana/Letter.pdf."), since nothing else shows it.
QString savedToFileText(const QString &path);

} // namespace orvo
