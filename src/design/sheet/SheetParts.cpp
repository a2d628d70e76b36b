/*
 * Builds the shared pieces of a sheet (header, close symbol, button row, scrolling row list) and
 * hands them back as plain pointers, while Qt parents own the widgets. The builders connect no
 * signals, so the sheet wires the returned buttons itself. The row functions share one rule: the
 * last layout item is a stretch, which addSheetRow inserts before and clearSheetRows leaves in
 * place, so a list must come from sheetRowList before they touch it.
 */
#include "design/sheet/SheetParts.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

QToolButton *sheetCloseButton(QWidget *parent)
{
    auto *close = new QToolButton(parent);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoRaise(true);
    close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), kc::textSecondary()));
    close->setAccessibleName(QStringLiteral("Close"));
    return close;
}

SheetHeader sheetHeader(const QString &caption, const QString &title, QWidget *parent)
{
    SheetHeader made;
    made.widget = new QWidget(parent);
    auto *row = new QHBoxLayout(made.widget);
    row->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(themedLabel(caption, monoFont(10), kc::textSecondary(), made.widget, QStringLiteral("caption")));
    titles->addWidget(themedLabel(title, withTracking(interFont(15, FontWeight::Black), -0.3), kc::textPrimary(),
                                  made.widget, QStringLiteral("sheetTitle")));
    row->addLayout(titles);
    // The stretch takes the spare width and pushes the symbol to the trailing edge; the top
    // alignment keeps it from being centred against the two labels.
    row->addStretch(1);
    made.close = sheetCloseButton(made.widget);
    row->addWidget(made.close, 0, Qt::AlignTop);
    return made;
}

// The row comes back uninstalled: the caller puts it in a layout and appends its action last. With
// `apart` the order becomes cancel, stretch, action; with `trailing` it is stretch, cancel,
// action.
SheetButtonRow sheetButtonRow(QWidget *parent, SheetButtonsPlacement placement, const QString &cancelName)
{
    SheetButtonRow made;
    made.row = new QHBoxLayout;
    made.cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), parent);
    if (!cancelName.isEmpty())
        made.cancel->setObjectName(cancelName);
    if (placement == SheetButtonsPlacement::trailing)
        made.row->addStretch(1);
    made.row->addWidget(made.cancel);
    if (placement == SheetButtonsPlacement::apart)
        made.row->addStretch(1);
    return made;
}

SheetButtonRow sheetButtonBar(QWidget *bar, SheetButtonsPlacement placement, const QString &cancelName)
{
    const SheetButtonRow made = sheetButtonRow(bar, placement, cancelName);
    // `bar` must not have a layout yet, since Qt does not replace an existing one here.
    bar->setLayout(made.row);
    made.row->setContentsMargins(0, 0, 0, 0);
    return made;
}

void holdSheetOpenWhileSending(std::initializer_list<QAbstractButton *> leaving, bool sending)
{
    // Off with its reason as every refused control is (its own tooltip kept
    // for when the send ends), so it reads as off for a reason it says.
    const std::optional<QString> stays =
        sending ? std::optional<QString>(QString::fromUtf8(SheetLock::kStillWorkingText)) : std::nullopt;
    // The buttons are dereferenced unchecked, so none may be null, and a second call with
    // `sending` false is what turns them on again.
    for (QAbstractButton *leave : leaving)
        setWriteControlState(*leave, !sending, stays);
}

SheetRowList sheetRowList(QWidget *parent)
{
    SheetRowList made;
    made.scroll = new QScrollArea(parent);
    made.scroll->setWidgetResizable(true);
    made.scroll->setFrameShape(QFrame::NoFrame);
    made.host = new QWidget(made.scroll);
    setThemedBackground(made.host, kc::ground());
    setThemedBackground(made.scroll->viewport(), kc::ground());
    made.rows = new QVBoxLayout(made.host);
    made.rows->setContentsMargins(0, 0, 0, 0);
    made.rows->setSpacing(0);
    made.rows->addStretch(1);
    made.scroll->setWidget(made.host);
    return made;
}

void addSheetRow(const SheetRowList &list, QWidget *row)
{
    // With three rows the count is 4 and the stretch sits at index 3, so inserting at 3 lands
    // after the rows and before the stretch; an empty list inserts at 0.
    list.rows->insertWidget(list.rows->count() - 1, row);
}

QList<QAbstractButton *> sheetRowButtons(const SheetRowList &list)
{
    QList<QAbstractButton *> rows;
    for (int i = 0; i < list.rows->count(); ++i) {
        // The closing stretch has no widget, and the cast of null gives null, so it is skipped
        // like a rule.
        if (auto *row = qobject_cast<QAbstractButton *>(list.rows->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void clearSheetRows(const SheetRowList &list)
{
    // A row may be the sender of the click that cleared the list: it goes
    // once that click has returned.
    while (list.rows->count() > 1) {
        QLayoutItem *item = list.rows->takeAt(0);
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        // Deleting the layout item leaves its widget alive, still a child of the host until the
        // deferred deletion runs.
        delete item;
    }
}

} // namespace orvo
