#pragma once

#include <QString>

#include <functional>

class QHBoxLayout;
class QWidget;

namespace orvo {

// The settings sheets' last row: "[ CANCEL ]" (secondary, `onBack`), a
// space, the save button (primary, `onSave`); Return or Enter anywhere in
// the sheet saves too (the sheet host's Escape cancels). Buttons named
// `<prefix>Cancel` and `<prefix>Save`.
QHBoxLayout *overviewUtilitySheetFooter(QWidget *sheet, const QString &saveText, const QString &prefix,
                                        std::function<void()> onBack, std::function<void()> onSave);

} // namespace orvo
