#pragma once

#include "appstate/AppState.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelSessionGate.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetHost.h"
#include "support/Await.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>

namespace orvo::test {

// One sheet that holds typed input, as the gate-flip table runs it: how the
// operator opens it (answering its host once it shows), how they type into it
// and how what they typed reads back from the sheet shown now. A sheet with
// nothing to type (the text is what it shows) says so: closing the window then
// simply closes it.
struct SheetGateFlipRow
{
    const char *name;
    std::function<SheetHost *()> open;
    std::function<void(SheetHost &sheet, const QString &text)> type;
    std::function<QString(SheetHost &sheet)> read;
    bool holdsTypedInput = true;
    QString text = QStringLiteral("Typed before the gate flipped");
    // A module's sheet hides while another module is shown; the shell's own
    // stay over any module.
    bool followsItsModule = true;
    // The gate also goes to sign-in required and back for the same operator:
    // the sheet waits hidden with what was typed. (On for every row where the
    // stage has signInAgain; a row may ask for it alone.)
    bool signInRequiredToo = false;
    // The sign-in leg fails for a fault of another area's code: the leg is
    // left out, saying this, until the owner fixes it and removes the text.
    const char *signInFault = nullptr;
};

// Where a table runs: the application state whose gate flips, and the
// operator's way to another module and back to the sheet's own (the shell's
// sidebar, in the shell the console shows).
struct SheetGateFlipStage
{
    AppState &app;
    std::function<void()> leaveModule;
    std::function<void()> returnToModule;
    // The gate also goes to sign-in required and back, as when the operator
    // signs in again after a lost sign-in (a table turns it on once its rows
    // hold it; every table should).
    bool signInAgain = false;
};

// The one sheet under `owner` that is on screen now (an area's view keeps its
// sheets as children); null unless exactly one is.
inline SheetHost *shownSheetUnder(const QObject &owner)
{
    SheetHost *shown = nullptr;
    for (SheetHost *sheet : owner.findChildren<SheetHost *>()) {
        if (!sheet->isShown())
            continue;
        if (shown)
            return nullptr;
        shown = sheet;
    }
    return shown;
}

// Types into a line edit key by key, as the operator does (its textEdited is
// what forms listen to, and the edit counts as typed into).
inline void typeIntoLineEdit(QLineEdit &edit, const QString &text)
{
    edit.clear();
    QTest::keyClicks(&edit, text);
}

inline QLineEdit *sheetLineEdit(SheetHost &sheet, const QString &name)
{
    return sheet.content() ? sheet.content()->findChild<QLineEdit *>(name) : nullptr;
}

inline std::function<void(SheetHost &, const QString &)> typeIntoSheetLineEdit(const QString &name)
{
    return [name](SheetHost &sheet, const QString &text) {
        QLineEdit *edit = sheetLineEdit(sheet, name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        typeIntoLineEdit(*edit, text);
    };
}

inline std::function<QString(SheetHost &)> readSheetLineEdit(const QString &name)
{
    return [name](SheetHost &sheet) {
        QLineEdit *edit = sheetLineEdit(sheet, name);
        return edit ? edit->text() : QString();
    };
}

// Answers the sheet's "Discard this input?" question with its confirm or its
// cancel button.
inline void answerDiscardQuestion(SheetHost &sheet, bool discard)
{
    OrvoWindowConfirmation *question = sheet.discardQuestion();
    ASSERT_NE(question, nullptr) << "the window's close asks \"Discard this input?\"";
    ASSERT_NE(question->sheet(), nullptr);
    OrvoConfirmationCard *card = question->sheet()->card();
    (discard ? card->confirmButton() : card->cancelButton())->click();
}

// Opens the row's sheet and types; flips the session gate to recovering and
// back; takes the recovery path a lost answer takes (the gate to recovering
// with the backend session paused, the stores' recovery reset the session
// runs on it, a turn of the event loop for what was in flight, and the gate
// opened again as the probe's first answer opens it); takes it to sign-in
// required and back; leaves the module and comes back; and expects after each
// the same sheet shown with the text in it and its request standing. Then
// closes the window: a sheet holding typed input keeps it open behind "Discard this
// input?" ("Keep editing" keeps the text, "Discard" ends the sheet and the
// window goes); any other sheet closes with the window. The window is shown
// again for the next row.
inline void runSheetGateFlipRow(const SheetGateFlipStage &stage, const SheetGateFlipRow &row)
{
    SCOPED_TRACE(row.name);
    QPointer<SheetHost> sheet = row.open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isShown());
    row.type(*sheet, row.text);
    ASSERT_EQ(row.read(*sheet), row.text) << "the row reads back what it typed";
    EXPECT_EQ(sheet->holdsInput(), row.holdsTypedInput);

    stage.app.setSessionGate(TovelSessionGate::recovering);
    EXPECT_FALSE(sheet->isShown()) << "nothing is shown over a recovering session";
    EXPECT_TRUE(sheet->isRequested());
    stage.app.setSessionGate(TovelSessionGate::open);
    ASSERT_TRUE(sheet->isShown());
    EXPECT_EQ(row.read(*sheet), row.text) << "what was typed survives the gate";

    await(stage.app.handle(TovelRequestDisposition::retryWhenConnected()));
    ASSERT_EQ(stage.app.sessionGate(), TovelSessionGate::recovering);
    ASSERT_NE(sheet, nullptr) << "the recovery took the sheet down";
    EXPECT_FALSE(sheet->isShown()) << "nothing is shown over a recovering session";
    EXPECT_TRUE(sheet->isRequested()) << "the recovery ended the sheet";
    QCoreApplication::processEvents();
    await(stage.app.handleRecovered());
    ASSERT_EQ(stage.app.sessionGate(), TovelSessionGate::open);
    ASSERT_NE(sheet, nullptr) << "the recovery took the sheet down";
    ASSERT_TRUE(sheet->isShown()) << "the sheet is back once the session recovered";
    EXPECT_EQ(row.read(*sheet), row.text) << "what was typed survives a recovery";

    // The sign-in lost (the session's own way: live work stopped, the gate at
    // sign-in required, the stores' resets for a closed gate): nothing shows
    // while the operator signs in again, and once they have (the access
    // resolved again for the same workspace) the sheet is back with what was
    // typed.
    const bool signInLeg = stage.signInAgain || row.signInRequiredToo;
    if (signInLeg && row.signInFault) {
        std::cout << "[ KNOWN    ] " << row.name << ": the sign-in leg is left out: " << row.signInFault << '\n';
    } else if (signInLeg) {
        await(stage.app.handleTerminalLoss());
        ASSERT_EQ(stage.app.sessionGate(), TovelSessionGate::signInRequired);
        QCoreApplication::processEvents();
        ASSERT_NE(sheet, nullptr) << "the lost sign-in took the sheet down";
        EXPECT_FALSE(sheet->isShown()) << "nothing is shown while signing in again";
        EXPECT_TRUE(sheet->isRequested()) << "the lost sign-in ended the sheet";
        await(stage.app.completeSignIn());
        ASSERT_EQ(stage.app.sessionGate(), TovelSessionGate::open);
        ASSERT_NE(sheet, nullptr) << "signing in again took the sheet down";
        ASSERT_TRUE(waitUntil([&] { return sheet && sheet->isShown(); }, std::chrono::seconds(20)))
            << "the sheet is back once signed in again";
        EXPECT_TRUE(waitUntil([&] { return sheet && row.read(*sheet) == row.text; }, std::chrono::seconds(20)))
            << "what was typed survives signing in again, reads " << (sheet ? row.read(*sheet) : QString()).toStdString();
    }

    // The module's resets run after the switch has been published.
    stage.leaveModule();
    QCoreApplication::processEvents();
    ASSERT_NE(sheet, nullptr) << "the sheet went with its module's view";
    EXPECT_EQ(sheet->isShown(), !row.followsItsModule) << "another module is on screen";
    EXPECT_TRUE(sheet->isRequested());
    stage.returnToModule();
    QCoreApplication::processEvents();
    ASSERT_NE(sheet, nullptr) << "the sheet went with its module's view";
    ASSERT_TRUE(sheet->isShown());
    EXPECT_EQ(row.read(*sheet), row.text) << "what was typed survives the module switch";

    QPointer<QWidget> window = sheet->dialog()->parentWidget();
    ASSERT_NE(window, nullptr);
    if (row.holdsTypedInput) {
        EXPECT_FALSE(window->close()) << "the sheet's question holds the window";
        EXPECT_TRUE(window->isVisible());
        ASSERT_TRUE(sheet->isShown());
        EXPECT_EQ(row.read(*sheet), row.text);
        answerDiscardQuestion(*sheet, false);
        EXPECT_EQ(sheet->discardQuestion(), nullptr);
        ASSERT_TRUE(sheet->isShown());
        EXPECT_EQ(row.read(*sheet), row.text) << "\"Keep editing\" keeps the text";

        EXPECT_FALSE(window->close());
        answerDiscardQuestion(*sheet, true);
        EXPECT_TRUE(waitUntil([&] { return window && !window->isVisible(); }, std::chrono::seconds(5)))
            << "once the input is discarded the window goes";
    } else {
        EXPECT_TRUE(window->close());
    }
    ASSERT_NE(window, nullptr);
    if (sheet) {
        EXPECT_FALSE(sheet->isShown());
        EXPECT_FALSE(sheet->isRequested()) << "the sheet ended with the window";
    }
    window->show();
    QCoreApplication::processEvents();
}

// A screen's own input that is no sheet's (a composer in a pane, a review
// in an area): its gate moves as a sheet's, and the input stays through each.
struct ScreenGateFlipRow
{
    const char *name;
    // The screen shown with the input's widget, in the shell.
    std::function<QWidget *()> open;
    std::function<void(QWidget &screen, const QString &text)> type;
    std::function<QString(QWidget &screen)> read;
    QString text = QStringLiteral("Typed before the gate flipped");
};

// Opens the row's screen and types; flips the gate to recovering and back,
// to sign-in required and back, takes the recovery path a lost answer takes,
// and leaves the module and comes back (the stage's leaving says whether the
// input holds the shell there); after each the screen reads what was typed.
inline void runScreenGateFlipRow(const SheetGateFlipStage &stage, const ScreenGateFlipRow &row)
{
    SCOPED_TRACE(row.name);
    QPointer<QWidget> screen = row.open();
    ASSERT_NE(screen, nullptr);
    row.type(*screen, row.text);
    ASSERT_EQ(row.read(*screen), row.text) << "the row reads back what it typed";
    const auto kept = [&](const char *after) {
        QCoreApplication::processEvents();
        ASSERT_NE(screen, nullptr) << after << " took the screen down";
        EXPECT_EQ(row.read(*screen), row.text) << "what was typed survives " << after;
    };
    for (const TovelSessionGate gate : {TovelSessionGate::recovering, TovelSessionGate::signInRequired}) {
        stage.app.setSessionGate(gate);
        QCoreApplication::processEvents();
        stage.app.setSessionGate(TovelSessionGate::open);
        kept(gate == TovelSessionGate::recovering ? "the gate" : "a sign-in asked for");
    }
    await(stage.app.handle(TovelRequestDisposition::retryWhenConnected()));
    ASSERT_EQ(stage.app.sessionGate(), TovelSessionGate::recovering);
    QCoreApplication::processEvents();
    await(stage.app.handleRecovered());
    ASSERT_EQ(stage.app.sessionGate(), TovelSessionGate::open);
    kept("a recovery");
    stage.leaveModule();
    QCoreApplication::processEvents();
    stage.returnToModule();
    kept("the module switch");
}

} // namespace orvo::test
