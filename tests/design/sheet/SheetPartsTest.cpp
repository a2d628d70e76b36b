// The parts sheets build alike: the button row's placements, the hold on
// leaving while a change is out, and the row list rebuilt from a row's click.
#include "design/sheet/SheetParts.h"
#include "design/kit/WriteControl.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace orvo {
namespace {

TEST(SheetPartsTest, ButtonRowPlacesCancelBeforeOrBesideTheAction)
{
    struct Case
    {
        SheetButtonsPlacement placement;
        int cancelIndex;
        int stretchIndex;
    };
    for (const Case &c : {Case{SheetButtonsPlacement::apart, 0, 1}, Case{SheetButtonsPlacement::trailing, 1, 0}}) {
        QWidget sheet;
        const SheetButtonRow buttons = sheetButtonRow(&sheet, c.placement);
        auto *action = new OrvoPrimaryButton(QStringLiteral("[ SAVE ]"), &sheet);
        buttons.row->addWidget(action);
        auto *column = new QVBoxLayout(&sheet);
        column->addLayout(buttons.row);
        EXPECT_EQ(buttons.cancel->text(), QStringLiteral("[ CANCEL ]"));
        EXPECT_EQ(buttons.cancel->objectName(), QStringLiteral("cancel"));
        EXPECT_EQ(buttons.row->itemAt(c.cancelIndex)->widget(), buttons.cancel);
        EXPECT_NE(buttons.row->itemAt(c.stretchIndex)->spacerItem(), nullptr);
        EXPECT_EQ(buttons.row->itemAt(2)->widget(), action);
    }
    // A sheet whose cancel had no name keeps it nameless.
    QWidget bar;
    const SheetButtonRow unnamed = sheetButtonBar(&bar, SheetButtonsPlacement::apart, {});
    EXPECT_TRUE(unnamed.cancel->objectName().isEmpty());
    EXPECT_EQ(bar.layout(), unnamed.row);
    EXPECT_EQ(unnamed.row->contentsMargins(), QMargins());
}

// Held, a way out is off as a refused control is (its reason on itself);
// once the send ends it is on with the tooltip it had before.
TEST(SheetPartsTest, LeavingIsHeldWithItsReasonOnlyWhileSending)
{
    QWidget sheet;
    const SheetHeader header = sheetHeader(QStringLiteral("NEW GROUP"), QStringLiteral("CREATE GROUP"), &sheet);
    const SheetButtonRow buttons = sheetButtonRow(&sheet);
    EXPECT_EQ(header.close->accessibleName(), QStringLiteral("Close"));
    header.close->setToolTip(QStringLiteral("Close (Esc)"));
    const std::pair<QAbstractButton *, QString> leaving[] = {{buttons.cancel, QString()},
                                                             {header.close, QStringLiteral("Close (Esc)")}};

    holdSheetOpenWhileSending({buttons.cancel, header.close}, true);
    for (const auto &[leave, own] : leaving) {
        EXPECT_FALSE(leave->isEnabled());
        EXPECT_EQ(leave->toolTip(), QString::fromUtf8(SheetLock::kStillWorkingText));
        EXPECT_TRUE(writeControlRefused(*leave));
    }
    holdSheetOpenWhileSending({buttons.cancel, header.close}, false);
    for (const auto &[leave, own] : leaving) {
        EXPECT_TRUE(leave->isEnabled());
        EXPECT_EQ(leave->toolTip(), own);
        EXPECT_FALSE(writeControlRefused(*leave));
    }
}

TEST(SheetPartsTest, RowListRebuiltFromARowsClickKeepsItsRowsAboveTheStretch)
{
    QWidget sheet;
    const SheetRowList list = sheetRowList(&sheet);
    auto *column = new QVBoxLayout(&sheet);
    column->addWidget(list.scroll);
    sheet.resize(300, 400);
    EXPECT_EQ(list.scroll->widget(), list.host);
    EXPECT_EQ(list.scroll->frameShape(), QFrame::NoFrame);

    int rebuilt = 0;
    std::function<void()> rebuild;
    rebuild = [&] {
        ++rebuilt;
        clearSheetRows(list);
        for (int i = 0; i < 3; ++i) {
            auto *row = new QPushButton(QStringLiteral("Group %1").arg(i), list.host);
            QObject::connect(row, &QAbstractButton::clicked, list.host, [&] { rebuild(); });
            addSheetRow(list, row);
            addSheetRow(list, new QWidget(list.host)); // the rule under it
        }
    };
    rebuild();
    sheet.show();
    // The row clicked is one the rebuild takes out.
    QTest::mouseClick(sheetRowButtons(list).first(), Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rebuilt, 2);
    const QList<QAbstractButton *> rows = sheetRowButtons(list);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.first()->text(), QStringLiteral("Group 0"));
    EXPECT_EQ(list.rows->count(), 7);
    EXPECT_NE(list.rows->itemAt(6)->spacerItem(), nullptr);
    EXPECT_EQ(list.host->findChildren<QPushButton *>().size(), 3);
}

} // namespace
} // namespace orvo
