#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

class QAbstractButton;
class QHBoxLayout;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace orvo {

class OrvoSecondaryButton;

// The close symbol at a sheet's trailing edge: an auto-raised tool button
// named "Close" (object name "close").
QToolButton *sheetCloseButton(QWidget *parent);

// A sheet's header: its small caption (object name "caption") above the title
// ("sheetTitle"), and the close symbol at the top of the trailing edge. It
// lays out what it is given; the sheet connects `close`.
struct SheetHeader
{
    QWidget *widget = nullptr;
    QToolButton *close = nullptr;
};
SheetHeader sheetHeader(const QString &caption, const QString &title, QWidget *parent);

// Where a sheet's two buttons stand: cancel at the leading edge and the
// action at the trailing one, or both together at the trailing edge.
enum class SheetButtonsPlacement { apart, trailing };

// A sheet's button row: "[ CANCEL ]" (named `cancelName` when one is given),
// then the sheet adds its own action (a primary or a destructive button,
// made after the cancel so Tab reaches the cancel first) at the row's end.
struct SheetButtonRow
{
    QHBoxLayout *row = nullptr;
    OrvoSecondaryButton *cancel = nullptr;
};
SheetButtonRow sheetButtonRow(QWidget *parent, SheetButtonsPlacement placement = SheetButtonsPlacement::apart,
                              const QString &cancelName = QStringLiteral("cancel"));
// The same row as the whole layout of `bar` (a part the sheet shows or hides),
// without margins.
SheetButtonRow sheetButtonBar(QWidget *bar, SheetButtonsPlacement placement = SheetButtonsPlacement::apart,
                              const QString &cancelName = QStringLiteral("cancel"));

// While a sheet's change is out, the buttons that would leave it are off and
// say why (the sheet refuses to close until the change has ended).
void holdSheetOpenWhileSending(std::initializer_list<QAbstractButton *> leaving, bool sending);

// A scrolling column of rows on the sheet's ground, without a frame: rows go
// into `rows` before its closing stretch (`addSheetRow`), and
// `clearSheetRows` takes them out again, keeping the stretch.
struct SheetRowList
{
    QScrollArea *scroll = nullptr;
    QWidget *host = nullptr;
    QVBoxLayout *rows = nullptr;
};
SheetRowList sheetRowList(QWidget *parent);
void addSheetRow(const SheetRowList &list, QWidget *row);
// The rows that are buttons, in order (the rules between them are not).
QList<QAbstractButton *> sheetRowButtons(const SheetRowList &list);
void clearSheetRows(const SheetRowList &list);

} // namespace orvo
