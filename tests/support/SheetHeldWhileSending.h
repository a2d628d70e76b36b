#pragma once

// A sheet whose change is out stays through every way out the operator has:
// Escape, the sheet's own close or cancel, and the window's close. Each says
// why it stays, and the held answer then lands in that same sheet, which
// closes or shows the refusal.

#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetHost.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace orvo::test {

struct SheetHeldWhileSendingRow
{
    const char *name;
    // The sheet shown with its send ready; null when it cannot be.
    std::function<SheetHost *()> open;
    // The procedure the send calls, held at the stand-in until every way out
    // has been tried.
    QString procedure;
    // Presses the sheet's send.
    std::function<void(SheetHost &)> send;
    // The sheet's own way out (its cancel or close symbol); null when the
    // sheet has none of its own.
    std::function<QAbstractButton *(SheetHost &)> ownClose;
    // After the answer: whether it ended as it should (closed on success, the
    // refusal said on the sheet), read until it holds.
    std::function<bool(SheetHost &)> ended;
    // The held call is refused (with this code) rather than answered. The
    // procedure then stays refused at the stand-in: a refused row comes after
    // the answered rows of its procedure.
    QString refusedWith;
};

inline void runSheetHeldWhileSendingRow(StandIn &standIn, QWidget &window, const SheetHeldWhileSendingRow &row)
{
    SCOPED_TRACE(row.name);
    QPointer<SheetHost> sheet = row.open();
    ASSERT_TRUE(sheet && sheet->isShown()) << "the sheet did not open";
    const QPointer<QDialog> dialog = sheet->dialog();
    if (!row.refusedWith.isEmpty())
        standIn.fail(row.procedure, row.refusedWith, QStringLiteral("refused while held"));
    const qsizetype before = standIn.callsOf(row.procedure).size();
    standIn.suspendNext(row.procedure);
    row.send(*sheet);
    ASSERT_TRUE(standIn.waitForSuspended()) << "the send did not go out";
    ASSERT_TRUE(waitUntil([&] { return sheet && sheet->refusesClose(); })) << "a sheet still sending may be closed";

    // The notice a refused close raises is answered before the next try.
    const auto saysWhyItStays = [&](const char *how) {
        SCOPED_TRACE(how);
        QCoreApplication::processEvents();
        ASSERT_FALSE(sheet.isNull());
        EXPECT_TRUE(sheet->isShown()) << "left while its change was out";
        EXPECT_EQ(sheet->dialog(), dialog.data()) << "the same sheet";
        EXPECT_TRUE(sheet->refusesClose());
        if (OrvoWindowConfirmation *notice = sheet->closeRefusedNotice())
            notice->setPresented(false);
    };
    QWidget *focus = dialog->focusWidget() ? dialog->focusWidget() : dialog.data();
    QTest::keyClick(focus, Qt::Key_Escape);
    saysWhyItStays("Escape");
    EXPECT_FALSE(dialog->close()) << "the dialog's own close took it";
    saysWhyItStays("the dialog's close");
    if (row.ownClose) {
        QAbstractButton *own = row.ownClose(*sheet);
        ASSERT_NE(own, nullptr);
        if (own->isEnabled())
            own->click();
        else
            EXPECT_FALSE(own->toolTip().isEmpty()) << "the sheet's own way out is off without saying why";
        saysWhyItStays("the sheet's own close");
    }
    EXPECT_FALSE(window.close()) << "the window closed over a sheet still sending";
    saysWhyItStays("the window's close");
    if (!window.isVisible())
        window.show();

    standIn.releaseSuspended();
    EXPECT_TRUE(waitUntil([&] { return !sheet || !sheet->refusesClose(); }, kStandInFinishes));
    EXPECT_TRUE(waitUntil([&] { return sheet && row.ended(*sheet); }, kStandInFinishes))
        << "the answer did not end the sheet as it should";
    EXPECT_EQ(standIn.callsOf(row.procedure).size(), before + 1) << "sent once, whatever was tried meanwhile";
    standIn.clearFaults();
}

} // namespace orvo::test
