#pragma once

#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"

#include "workspace/WriteOutcome.h"

#include <QFont>
#include <functional>
#include <QString>

#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QImage;
class QPainter;
class QRectF;
class QLabel;
class QLayout;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace orvo {

class AppState;

// The small pieces every Outcomes page shares.

// The font with extra letter spacing, in points.
QFont outcomesTracked(QFont font, qreal tracking);
// The image over the frame, its aspect kept, centred; what overflows is for
// the caller's clip to cut.
void outcomesPaintImageFilling(QPainter &painter, const QRectF &frame, const QImage &image);
// A typed text as sent: none when empty, else exactly as typed.
std::optional<QString> outcomesUnlessEmpty(const QString &text);
// The frame the Outcomes sheets share, laid into `sheet`: a header (the
// titles, a flexible space, the close button), a divider, the scrolling body
// whose form the sheet fills, and a divider; the sheet adds its footer to
// `frame` after.
struct OutcomesSheetFrame
{
    QVBoxLayout *frame = nullptr;
    QHBoxLayout *header = nullptr;
    QAbstractButton *close = nullptr;
    QWidget *body = nullptr;
    QVBoxLayout *form = nullptr;
};
OutcomesSheetFrame outcomesSheetFrame(QWidget &sheet, QLayout *titles, const QString &closeName, DynamicColor closeInk,
                                      int formMargin);

// The line under a sheet's form that says why its write was not made; hidden.
QLabel *outcomesSheetFailure(QWidget *body, const QString &name);
// The sheet's footer with its one primary button at the right, added to `frame`.
QAbstractButton *outcomesSheetSaveFooter(QWidget &sheet, QVBoxLayout *frame, const QString &caption,
                                         const QString &name);
// A sheet's write ended: made closes the sheet, else `failure` says why (and
// everything typed stays for another try).
void outcomesSheetWriteEnded(bool made, const std::optional<WriteOutcome> &outcome, const std::function<void()> &close,
                             QLabel &failure);

// Why the Outcomes pages' writes are off: the access decision's read-only
// context or a paused session, as the application state says them
// (followWorkspaceWrites rechecks on a change of either). The request guard
// still refuses whatever is sent anyway.
std::optional<QString> outcomesWriteRefusal(const AppState *app);
// The same as the application state alone says it (a read-only context, the
// session's gate), for a sheet that reads it again at every keystroke: a
// press the request guard refuses meanwhile ends with that refusal, said.
std::optional<QString> outcomesSheetWriteRefusal(const AppState *app);
// A write control on or off by its own state and the refusal, the refusal
// as its tooltip.
void outcomesApplyWriteRefusal(QAbstractButton *button, bool own, const std::optional<QString> &refusal);

// The palette colour of a text tint.
DynamicColor outcomesTint(OutcomeTint tint);
// The indeterminate bar that stands for a load in progress.
QProgressBar *outcomesBusyBar(QWidget *parent);

} // namespace orvo
