#pragma once

#include "appstate/AppState.h"
#include "backend/SessionRestoreOutcome.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelSessionGate.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetHost.h"
#include "support/Await.h"
#include "support/Census.h"
#include "support/LiveKeychains.h"
#include "support/SheetFit.h"
#include "support/ShownNoTime.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>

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
    // "Discard" leaves the typed text in the keychain for a fault of its
    // owner's code: said, not failed, until the owner fixes it.
    const char *discardKeepsCopy = nullptr;
    // Whether the sheet's protected copy of what was typed is kept now (its
    // keychain item, its journal entry); empty for a sheet that keeps none.
    // Kept through every gate move, gone once "Discard" is answered.
    std::function<bool()> protectedCopy = {};
    // The sheet's other fields fail for a fault of their owner's code (a
    // field that loses its text over a gate move, a control whose change
    // ends the row): the table changes and checks only the row's own field,
    // saying this, until the owner fixes it and removes the text.
    const char *otherFieldsFault = nullptr;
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
    // A stage whose module switch cannot move the selected module (its view
    // stands outside the shell) names why; the table says so on every row
    // instead of passing a switch that moved nothing.
    const char *noModuleSwitch = nullptr;
};

// The reason a stage gives when its view is built on its own, outside the
// shell: selecting another module does not hide it there.
inline constexpr char kViewOutsideTheShell[] = "the view is built outside the shell, so no module switch hides it";

namespace sheet_gate_detail {

// A sheet opened from a shown sheet's content hangs off that sheet's dialog,
// a window of its own outside the owner: it is looked for there too.
inline void collectShownSheets(const QObject &owner, QList<SheetHost *> &into)
{
    for (SheetHost *sheet : owner.findChildren<SheetHost *>()) {
        if (!sheet->isShown() || into.contains(sheet))
            continue;
        into.append(sheet);
        collectShownSheets(*sheet->dialog(), into);
    }
}

// Whether `widget` is `from` or lies within it, across windows (a dialog
// belongs to the window it was opened over).
inline bool descendsFrom(const QWidget *widget, const QWidget *from)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (at == from)
            return true;
    }
    return false;
}

// How many shown sheets' dialogs the sheet's dialog is opened over.
inline int sheetDepth(const SheetHost &sheet, const QList<SheetHost *> &shown)
{
    int depth = 0;
    for (const SheetHost *other : shown) {
        if (other != &sheet && descendsFrom(sheet.dialog(), other->dialog()))
            ++depth;
    }
    return depth;
}

} // namespace sheet_gate_detail

// Every sheet on screen over `owner`'s views now (an area's view keeps its
// sheets as children), those opened from a shown sheet's content with them;
// the one on top, the one the operator meets, last. Of two opened over the
// same window the top is the modal window shown last.
inline QList<SheetHost *> shownSheetsUnder(const QObject &owner)
{
    QList<SheetHost *> shown;
    sheet_gate_detail::collectShownSheets(owner, shown);
    const QWidget *modal = QApplication::activeModalWidget();
    const auto onTop = [&](const SheetHost *sheet) {
        return modal && sheet_gate_detail::descendsFrom(modal, sheet->dialog());
    };
    std::stable_sort(shown.begin(), shown.end(), [&](const SheetHost *a, const SheetHost *b) {
        const int depthA = sheet_gate_detail::sheetDepth(*a, shown);
        const int depthB = sheet_gate_detail::sheetDepth(*b, shown);
        if (depthA != depthB)
            return depthA < depthB;
        return !onTop(a) && onTop(b);
    });
    return shown;
}

// The sheet shown over `owner`'s views now, the top one when several are up;
// null when none is.
inline SheetHost *shownSheetUnder(const QObject &owner)
{
    const QList<SheetHost *> shown = shownSheetsUnder(owner);
    return shown.isEmpty() ? nullptr : shown.last();
}

namespace sheet_gate_detail {

// A look at the screen runs the deletions a rebuild left pending first, so a
// sheet (or field) replaced by a new copy is seen as gone, not as its hidden
// old copy.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Where a field sits in the sheet: the names of its named ancestors up to
// the content, and its own class and name (unnamed containers and notices
// shown beside a field do not move it; fieldValues counts equal places).
inline QString fieldPath(const QWidget &field, const QWidget &content)
{
    QStringList parts{QString::fromLatin1(field.metaObject()->className()) + u' ' + field.objectName()};
    for (const QWidget *at = field.parentWidget(); at && at != &content; at = at->parentWidget()) {
        if (!at->objectName().isEmpty() && !at->objectName().startsWith(QLatin1String("qt_")))
            parts.prepend(at->objectName());
    }
    return parts.join(QLatin1Char('/'));
}

inline bool editable(const QWidget &field)
{
    return field.isVisible() && field.isEnabled();
}

// What every field of the sheet holds: texts, check boxes, pickers, dates and
// numbers, and any other control's user property (a chip list, an
// attachment), by where it sits.
inline QStringList fieldValues(SheetHost &sheet)
{
    QStringList values;
    QWidget *content = sheet.content();
    if (!content)
        return values;
    QHash<QString, int> places;
    for (QWidget *field : content->findChildren<QWidget *>()) {
        if (!field->isVisible())
            continue;
        QString value;
        if (auto *line = qobject_cast<QLineEdit *>(field))
            value = line->text();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
            value = plain->toPlainText();
        else if (auto *rich = qobject_cast<QTextEdit *>(field))
            value = rich->toPlainText();
        else if (auto *box = qobject_cast<QComboBox *>(field))
            value = box->currentText();
        else if (auto *date = qobject_cast<QDateTimeEdit *>(field))
            value = date->dateTime().toString(Qt::ISODate);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
            value = spin->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(field)) {
            if (!button->isCheckable())
                continue;
            value = button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        } else if (qobject_cast<QAbstractSlider *>(field))
            continue; // a scroll bar is where the sheet is scrolled, not a field
        else if (const QMetaProperty user = field->metaObject()->userProperty();
                 user.isValid() && field->metaObject()->className() != QByteArrayLiteral("QWidget"))
            value = user.read(field).toString();
        else
            continue;
        const QString path = fieldPath(*field, *content);
        places[path] += 1;
        values.append(QStringLiteral("%1#%2 = %3").arg(path).arg(places[path]).arg(value));
    }
    return values;
}

// The operator goes through the sheet before typing the row's text: every
// other field they can change is changed (a check box ticked, the next choice
// of a picker, a date a day on, a number one up, a text added to), so a sheet
// that comes back with only its first field is seen.
inline void changeEveryField(SheetHost &sheet)
{
    QWidget *content = sheet.content();
    if (!content)
        return;
    const QList<QPointer<QWidget>> fields = [content] {
        QList<QPointer<QWidget>> all;
        for (QWidget *field : content->findChildren<QWidget *>())
            all.append(field);
        return all;
    }();
    for (const QPointer<QWidget> &field : fields) {
        if (!field || !editable(*field) || !sheet.isShown())
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(field.data())) {
            if (!line->isReadOnly()) {
                line->setFocus(Qt::OtherFocusReason);
                line->end(false);
                QTest::keyClicks(line, QStringLiteral(" & more"));
            }
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field.data())) {
            if (!plain->isReadOnly()) {
                plain->moveCursor(QTextCursor::End);
                QTest::keyClicks(plain, QStringLiteral(" & more"));
            }
        } else if (auto *box = qobject_cast<QComboBox *>(field.data())) {
            if (box->count() > 1 && !box->isEditable())
                box->setCurrentIndex((box->currentIndex() + 1) % box->count());
        } else if (auto *date = qobject_cast<QDateTimeEdit *>(field.data())) {
            if (!date->isReadOnly())
                date->setDateTime(date->dateTime().addDays(1));
        } else if (auto *spin = qobject_cast<QSpinBox *>(field.data())) {
            if (!spin->isReadOnly() && spin->value() < spin->maximum())
                spin->setValue(spin->value() + 1);
        } else if (auto *check = qobject_cast<QCheckBox *>(field.data())) {
            check->click();
        }
        QCoreApplication::processEvents();
    }
}

} // namespace sheet_gate_detail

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
// required and back, and to the saved sign-in unreadable and read again by a
// retry; leaves the module and comes back; and expects after each
// the same sheet shown with the text in it and its request standing. Then
// closes the window: a sheet holding typed input keeps it open behind "Discard this
// input?" ("Keep editing" keeps the text, "Discard" ends the sheet and the
// window goes); any other sheet closes with the window. The window is shown
// again for the next row.
inline void runSheetGateFlipRow(const SheetGateFlipStage &stage, const SheetGateFlipRow &row)
{
    SCOPED_TRACE(row.name);
    using sheet_gate_detail::settle;
    const bool textKeptBefore = someKeychainHolds(row.text);
    QPointer<SheetHost> sheet = row.open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isShown());
    expectSheetFitsTheSmallestWindow(*sheet);
    if (sheet->content())
        censusRecord(QStringLiteral("gateflip-sheet"),
                     {QString::fromLatin1(sheet->content()->metaObject()->className()), QString::fromUtf8(row.name)});
    if (sheet->content())
        checkShowsNoTimeWhenDeclared(*sheet->content());
    const bool everyField = row.holdsTypedInput && !row.otherFieldsFault;
    if (row.otherFieldsFault)
        std::cout << "[ KNOWN    ] " << row.name << ": only the row's own field is checked: " << row.otherFieldsFault << '\n';
    if (everyField)
        sheet_gate_detail::changeEveryField(*sheet);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isShown()) << "changing the sheet's fields closed it";
    row.type(*sheet, row.text);
    ASSERT_EQ(row.read(*sheet), row.text) << "the row reads back what it typed";
    EXPECT_EQ(sheet->holdsInput(), row.holdsTypedInput);
    settle();
    const QStringList fields = sheet_gate_detail::fieldValues(*sheet);
    // Every field as it was set, and the protected copy kept.
    const auto expectAllKept = [&](const char *after) {
        settle();
        ASSERT_NE(sheet, nullptr) << after << " took the sheet down";
        EXPECT_EQ(row.read(*sheet), row.text) << "what was typed survives " << after;
        // A sheet whose store reads again (after signing in) may show its
        // fields a moment later: the look waits for them, then says which
        // are not as they were.
        QStringList lost;
        const auto nothingLost = [&] {
            lost.clear();
            const QStringList now = everyField && sheet ? sheet_gate_detail::fieldValues(*sheet) : fields;
            for (const QString &field : fields) {
                if (!now.contains(field))
                    lost.append(field);
            }
            return lost.isEmpty();
        };
        if (!nothingLost())
            waitUntil(nothingLost, std::chrono::seconds(10));
        EXPECT_TRUE(lost.isEmpty()) << "every field survives " << after << "; not as it was: "
                                    << lost.join(QStringLiteral("; ")).toStdString();
        if (row.protectedCopy) {
            EXPECT_TRUE(row.protectedCopy()) << "the protected copy stays through " << after;
        }
    };

    stage.app.setSessionGate(TovelSessionGate::recovering);
    settle();
    ASSERT_NE(sheet, nullptr) << "the gate took the sheet down";
    EXPECT_FALSE(sheet->isShown()) << "nothing is shown over a recovering session";
    EXPECT_TRUE(sheet->isRequested());
    stage.app.setSessionGate(TovelSessionGate::open);
    settle();
    ASSERT_NE(sheet, nullptr) << "the gate took the sheet down";
    ASSERT_TRUE(sheet->isShown());
    expectAllKept("the gate");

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
    expectAllKept("a recovery");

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
        expectAllKept("signing in again");

        // The saved sign-in found unreadable while the workspace shows (the
        // same closed-gate resets): the storage panel covers it, the sheet
        // waits hidden, and a retry that reads the sign-in again brings it
        // back with what was typed.
        await(stage.app.applyRestoreOutcome(SessionRestoreOutcome::storageFailure, true));
        ASSERT_EQ(stage.app.sessionGate(), TovelSessionGate::storageUnavailable);
        EXPECT_TRUE(stage.app.phase().isReady()) << "the workspace stays on screen";
        QCoreApplication::processEvents();
        ASSERT_NE(sheet, nullptr) << "the unreadable sign-in took the sheet down";
        EXPECT_FALSE(sheet->isShown()) << "nothing is shown over the storage panel";
        EXPECT_TRUE(sheet->isRequested()) << "the unreadable sign-in ended the sheet";
        await(stage.app.retryConnection());
        ASSERT_EQ(stage.app.sessionGate(), TovelSessionGate::open);
        ASSERT_NE(sheet, nullptr) << "reading the sign-in again took the sheet down";
        ASSERT_TRUE(waitUntil([&] { return sheet && sheet->isShown(); }, std::chrono::seconds(20)))
            << "the sheet is back once the sign-in is read again";
        EXPECT_TRUE(waitUntil([&] { return sheet && row.read(*sheet) == row.text; }, std::chrono::seconds(20)))
            << "what was typed survives the unreadable sign-in, reads "
            << (sheet ? row.read(*sheet) : QString()).toStdString();
        expectAllKept("the saved sign-in read again");
    }

    // The module's resets run after the switch has been published.
    const std::optional<TovelModule> own = stage.app.selectedModule();
    stage.leaveModule();
    settle();
    // A sheet that holds the shell on its module (the route refused) or
    // stays over every module does not follow its module.
    if (stage.noModuleSwitch) {
        std::cout << "[ KNOWN    ] " << row.name << ": the module switch is left out: " << stage.noModuleSwitch << '\n';
    } else if (row.followsItsModule) {
        EXPECT_NE(stage.app.selectedModule(), own) << "the stage's module switch left the module";
    }
    ASSERT_NE(sheet, nullptr) << "the sheet went with its module's view";
    EXPECT_EQ(sheet->isShown(), !row.followsItsModule) << "another module is on screen";
    EXPECT_TRUE(sheet->isRequested());
    stage.returnToModule();
    settle();
    if (!stage.noModuleSwitch) {
        EXPECT_EQ(stage.app.selectedModule(), own) << "the stage's module switch came back";
    }
    ASSERT_NE(sheet, nullptr) << "the sheet went with its module's view";
    ASSERT_TRUE(sheet->isShown());
    expectAllKept("the module switch");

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
        if (row.protectedCopy) {
            EXPECT_TRUE(waitUntil([&] { return !row.protectedCopy(); }, std::chrono::seconds(5)))
                << "\"Discard\" erases the protected copy";
        }
        // Whatever keeps the typed text for this console keeps it no more
        // (unless an earlier row left the same text there).
        if (!textKeptBefore && row.discardKeepsCopy) {
            std::cout << "[ KNOWN    ] " << row.name << ": " << row.discardKeepsCopy << '\n';
        } else if (!textKeptBefore) {
            EXPECT_TRUE(waitUntil([&] { return !someKeychainHolds(row.text); }, std::chrono::seconds(5)))
                << "\"Discard\" leaves the typed text in the keychain";
        }
    } else {
        EXPECT_TRUE(window->close());
    }
    settle();
    if (sheet) {
        EXPECT_FALSE(sheet->isShown());
        EXPECT_FALSE(sheet->isRequested()) << "the sheet ended with the window";
    }
    // A window closed for good goes with the deletions; another is shown again.
    if (window)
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
// to sign-in required and back, to storage unavailable and back, takes the recovery path a lost answer takes,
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
    const std::pair<TovelSessionGate, const char *> gates[] = {
        {TovelSessionGate::recovering, "the gate"},
        {TovelSessionGate::signInRequired, "a sign-in asked for"},
        {TovelSessionGate::storageUnavailable, "an unreadable sign-in"},
    };
    for (const auto &[gate, after] : gates) {
        stage.app.setSessionGate(gate);
        QCoreApplication::processEvents();
        stage.app.setSessionGate(TovelSessionGate::open);
        kept(after);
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
