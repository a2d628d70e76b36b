// Where the keys are as a sheet opens, while it is shown, as it returns from
// a closed gate and once it closes.
#include "design/sheet/SheetHost.h"
#include "SheetHostTestGate.h"
#include "design/sheet/FocusMark.h"

#include <QApplication>
#include <QPushButton>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvo {
namespace {

using namespace sheet_host_test;

// A sheet that asks for input opens with the keys in its first field, not
// on the close button before it in the Tab order, unless its content chose
// a control itself; a sheet without a field keeps Qt's first stop.
TEST(SheetHostTest, ASheetOpensWithTheKeysInItsFirstField)
{
    struct Case
    {
        const char *name;
        bool withField;
        bool contentChooses;
    };
    for (const Case c : {Case{"a field after the close button", true, false},
                         Case{"the content chose its button", true, true},
                         Case{"no field", false, false}}) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.show();
        SheetHostTestGate gate;
        QPushButton *close = nullptr;
        QPushButton *chosen = nullptr;
        QLineEdit *field = nullptr;
        SheetHost sheet(&host, &gate, [&](QDialog &dialog) {
            auto *content = new QWidget(&dialog);
            auto *layout = new QVBoxLayout(content);
            close = new QPushButton(QStringLiteral("Close"), content);
            layout->addWidget(close);
            if (c.withField) {
                auto *read = new QLineEdit(content);
                read->setReadOnly(true);
                layout->addWidget(read);
                field = new QLineEdit(content);
                layout->addWidget(field);
            }
            chosen = new QPushButton(QStringLiteral("Choose"), content);
            layout->addWidget(chosen);
            if (c.contentChooses)
                chosen->setFocus();
            return content;
        }, {});
        sheet.setRequested(true);
        ASSERT_TRUE(sheet.isShown());
        sheet.dialog()->activateWindow();
        QWidget *expected = c.contentChooses ? static_cast<QWidget *>(chosen)
            : c.withField                    ? static_cast<QWidget *>(field)
                                             : static_cast<QWidget *>(close);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == expected; }))
            << "focus on " << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName() + QApplication::focusWidget()->metaObject()->className()) : "nothing");
    }
}

// Back from a closed gate the field the operator was typing in has the
// keyboard with its caret where it was, its text not selected (the next key
// would replace it): whether another window was active meanwhile or none.
TEST(SheetHostTest, TheFieldThatHadTheKeyboardHasItWhenTheSheetReturns)
{
    for (const bool hostActiveMeanwhile : {false, true}) {
        SCOPED_TRACE(hostActiveMeanwhile ? "the host active meanwhile" : "no window active meanwhile");
        QWidget host;
        host.show();
        SheetHostTestGate gate;
        QLineEdit *second = nullptr;
        SheetHost sheet(&host, &gate, [&second](QDialog &dialog) {
            auto *content = new QWidget(&dialog);
            auto *layout = new QVBoxLayout(content);
            layout->addWidget(new QLineEdit(content));
            second = new QLineEdit(content);
            layout->addWidget(second);
            return content;
        }, {});
        sheet.setRequested(true);
        ASSERT_TRUE(sheet.isShown());
        sheet.dialog()->activateWindow();
        second->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == second; }));
        second->setText(QStringLiteral("half"));
        second->setCursorPosition(2);

        gate.setSessionGate(SheetHostTestGateState::closed);
        if (hostActiveMeanwhile) {
            host.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &host; }));
        }
        gate.setSessionGate(SheetHostTestGateState::open);

        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == second; }))
            << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        EXPECT_EQ(second->cursorPosition(), 2);
        EXPECT_FALSE(second->hasSelectedText());
    }
}

// Back from a closed gate, the field the operator was in holds its caret as
// it was left, also when the page put the same text into it from outside
// meanwhile (a read again: a field without the keys reads from its start)
// or built it anew in its place.
TEST(SheetHostTest, TheFieldBackFromTheGateHoldsItsCaretAsItWasLeft)
{
    enum class Meanwhile { textPutBack, builtAnew };
    for (const Meanwhile meanwhile : {Meanwhile::textPutBack, Meanwhile::builtAnew}) {
        SCOPED_TRACE(meanwhile == Meanwhile::textPutBack ? "its text put back" : "built anew in its place");
        QWidget host;
        host.show();
        SheetHostTestGate gate;
        QPointer<QLineEdit> field;
        QWidget *content = nullptr;
        SheetHost sheet(&host, &gate, [&](QDialog &dialog) {
            content = new QWidget(&dialog);
            auto *layout = new QVBoxLayout(content);
            layout->addWidget(new QLineEdit(content));
            field = new QLineEdit(content);
            field->setObjectName(QStringLiteral("signatory"));
            layout->addWidget(field);
            return content;
        }, {});
        sheet.setRequested(true);
        ASSERT_TRUE(sheet.isShown());
        sheet.dialog()->activateWindow();
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }));
        QTest::keyClicks(field, QStringLiteral("Ed Marsh"));
        ASSERT_EQ(field->cursorPosition(), 8);

        gate.setSessionGate(SheetHostTestGateState::closed);
        QPointer<QLineEdit> expected = field;
        if (meanwhile == Meanwhile::builtAnew) {
            delete field;
            expected = new QLineEdit(content);
            expected->setObjectName(QStringLiteral("signatory"));
            content->layout()->addWidget(expected);
            expected->show();
        } else {
            field->clear();
        }
        // As a page puts a text into a field without the keys.
        expected->setText(QStringLiteral("Ed Marsh"));
        expected->setCursorPosition(0);
        gate.setSessionGate(SheetHostTestGateState::open);

        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == expected; }));
        EXPECT_EQ(expected->cursorPosition(), 8) << "the caret where the operator left it";
        EXPECT_FALSE(expected->hasSelectedText());
    }
}

// The keys handed back to the control noted before anything else took them
// (a window given the activation hands them to its focus field, which may
// come before the gate's own return): the caret is where the operator left
// it, though the page put the same text in from outside meanwhile, in that
// field or in one built anew in its place. Once another control had the
// keys, the field's caret is its own again.
TEST(SheetHostTest, KeysHandedBackToTheNotedFieldKeepTheCaretItWasLeftWith)
{
    struct Row
    {
        const char *name;
        bool builtAnew;
        bool anotherTookTheKeys;
        int caret;
    };
    for (const Row &row : {Row{"the same field", false, false, 8}, Row{"built anew in its place", true, false, 8},
                           Row{"after another control had the keys", false, true, 0}}) {
        SCOPED_TRACE(row.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit(&window);
        layout->addWidget(other);
        QPointer<QLineEdit> field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("signatory"));
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        FocusMark mark;
        field->setFocus();
        mark.note(field);
        QTest::keyClicks(field, QStringLiteral("Ed Marsh"));
        ASSERT_EQ(field->cursorPosition(), 8);
        if (row.anotherTookTheKeys) {
            other->setFocus();
            mark.note(other);
        }
        // The keys gone (a closed gate), the text put in again from outside.
        window.setFocus();
        QPointer<QLineEdit> back = field;
        if (row.builtAnew) {
            delete field;
            back = new QLineEdit(&window);
            back->setObjectName(QStringLiteral("signatory"));
            layout->addWidget(back);
            back->show();
        } else {
            back->clear();
        }
        back->setText(QStringLiteral("Ed Marsh"));
        back->setCursorPosition(0);
        back->setFocus();
        mark.note(back);
        EXPECT_EQ(back->cursorPosition(), row.caret);
        EXPECT_FALSE(back->hasSelectedText());
    }
}

// While a sheet is shown, the window under it taking the activation (a
// click beside the sheet) does not take the keys: the sheet has them back,
// in the field they were in, and what is typed next lands there.
TEST(SheetHostTest, TheKeysStayInsideASheetWhenTheWindowUnderItIsActivated)
{
    QWidget host;
    auto *behind = new QLineEdit(&host);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &host; }));
    behind->setFocus();
    QLineEdit *field = nullptr;
    SheetHost sheet(&host, nullptr, [&field](QDialog &dialog) {
        auto *content = new QWidget(&dialog);
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(new QLineEdit(content));
        field = new QLineEdit(content);
        layout->addWidget(field);
        return content;
    }, {});
    sheet.setRequested(true);
    ASSERT_TRUE(sheet.isShown());
    sheet.dialog()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet.dialog(); }));
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }));

    host.activateWindow();
    QApplication::setActiveWindow(&host);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet.dialog(); }))
        << "the sheet has the activation back";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }));
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_X);
    EXPECT_EQ(field->text(), QStringLiteral("x"));
    EXPECT_TRUE(behind->text().isEmpty()) << "nothing reaches the window under the sheet";
}

// Back from a closed gate, the control the operator was in takes the keys
// once its screen turns it on again, or once the screen built one in its place
// (same class and names), also when the control the window's activation put
// the keys on turns off meanwhile (the keys on none is no move of the
// operator's), and again when the screen's own reload turns it off and on
// after it had them back (a slow machine answers late); a move the operator
// made meanwhile stands, as do keys typed where the console pushed them.
TEST(SheetHostTest, TheControlTheOperatorWasInHasTheKeysOnceItIsBack)
{
    enum class Meanwhile {
        turnedOnLater,
        builtAnew,
        parkedTurnedOff,
        parkedPushedOn,
        offAgainAfterGivenBack,
        operatorMoved,
        typedWherePushed
    };
    for (const Meanwhile meanwhile :
         {Meanwhile::turnedOnLater, Meanwhile::builtAnew, Meanwhile::parkedTurnedOff, Meanwhile::parkedPushedOn,
          Meanwhile::offAgainAfterGivenBack, Meanwhile::operatorMoved, Meanwhile::typedWherePushed}) {
        SCOPED_TRACE(meanwhile == Meanwhile::turnedOnLater            ? "turned on a moment later"
                     : meanwhile == Meanwhile::builtAnew              ? "built anew in its place"
                     : meanwhile == Meanwhile::parkedTurnedOff        ? "the control the keys were parked on turned off first"
                     : meanwhile == Meanwhile::parkedPushedOn         ? "the keys pushed on from where they were parked"
                     : meanwhile == Meanwhile::offAgainAfterGivenBack ? "turned off and on again once given back"
                     : meanwhile == Meanwhile::operatorMoved          ? "the operator moved first"
                                                                      : "the operator typed where the keys were pushed");
        QWidget host;
        host.show();
        SheetHostTestGate gate;
        QLineEdit *first = nullptr;
        QPointer<QLineEdit> second;
        QLineEdit *third = nullptr;
        QWidget *content = nullptr;
        SheetHost sheet(&host, &gate, [&](QDialog &dialog) {
            content = new QWidget(&dialog);
            auto *layout = new QVBoxLayout(content);
            first = new QLineEdit(content);
            layout->addWidget(first);
            second = new QLineEdit(content);
            second->setObjectName(QStringLiteral("second"));
            layout->addWidget(second);
            third = new QLineEdit(content);
            layout->addWidget(third);
            return content;
        }, {});
        sheet.setRequested(true);
        ASSERT_TRUE(sheet.isShown());
        sheet.dialog()->activateWindow();
        second->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == second; }));

        // The gate turns the sheet's controls off before it hides it.
        first->setEnabled(false);
        second->setEnabled(false);
        gate.setSessionGate(SheetHostTestGateState::closed);
        gate.setSessionGate(SheetHostTestGateState::open);
        first->setEnabled(true);
        // The window's activation puts the keys on a control still on.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return QApplication::focusWidget() == first || QApplication::focusWidget() == third;
        }));
        QPointer<QLineEdit> expected = second;
        switch (meanwhile) {
        case Meanwhile::turnedOnLater:
            second->setEnabled(true);
            break;
        case Meanwhile::builtAnew:
            delete second;
            expected = new QLineEdit(content);
            expected->setObjectName(QStringLiteral("second"));
            content->layout()->addWidget(expected);
            expected->show();
            break;
        case Meanwhile::parkedTurnedOff:
            first->setEnabled(false);
            third->setEnabled(false);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::focusWidget(); }));
            second->setEnabled(true);
            break;
        case Meanwhile::parkedPushedOn: {
            QWidget *parked = QApplication::focusWidget();
            parked->setEnabled(false);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget() != parked; }));
            second->setEnabled(true);
            break;
        }
        case Meanwhile::offAgainAfterGivenBack:
            second->setEnabled(true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == second; }));
            second->setEnabled(false);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget() != second; }));
            second->setEnabled(true);
            break;
        case Meanwhile::operatorMoved:
            expected = QApplication::focusWidget() == first ? third : first;
            expected->setFocus(Qt::TabFocusReason);
            break;
        case Meanwhile::typedWherePushed:
            second->setEnabled(true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == second; }));
            second->setEnabled(false);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget() != second; }));
            expected = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_TRUE(expected);
            QTest::keyClick(expected, Qt::Key_Y);
            break;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == expected; }));
        if (meanwhile == Meanwhile::operatorMoved || meanwhile == Meanwhile::typedWherePushed) {
            second->setEnabled(true);
            EXPECT_FALSE(QTest::qWaitFor([&] { return QApplication::focusWidget() != expected; }, 500))
                << "the operator's move stands";
        }
    }
}

// A sheet over a field the operator was in, closed by the operator or its
// request withdrawn: the window has the keys again in that field, its text,
// caret and selection as they were.
TEST(SheetHostTest, TheFieldUnderTheSheetHasTheKeysBackAsItWasLeft)
{
    for (const bool withdrawn : {false, true}) {
        SCOPED_TRACE(withdrawn ? "the request withdrawn" : "closed by the operator");
        QWidget host;
        auto *field = new QLineEdit(QStringLiteral("linen coat"), &host);
        host.show();
        host.activateWindow();
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }));
        field->setSelection(10, -4); // "coat" held, the caret before it
        SheetHost sheet(&host, nullptr, [](QDialog &dialog) { return new QLineEdit(&dialog); }, {});
        sheet.setRequested(true);
        ASSERT_TRUE(sheet.isShown());
        sheet.dialog()->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet.dialog(); }));
        // What Qt may do to a field of a window that is not active.
        field->deselect();
        if (withdrawn)
            sheet.setRequested(false);
        else
            sheet.dialog()->reject();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }))
            << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        EXPECT_EQ(field->text(), QStringLiteral("linen coat"));
        EXPECT_EQ(field->selectedText(), QStringLiteral("coat"));
        EXPECT_EQ(field->cursorPosition(), 6);
    }
}

} // namespace
} // namespace orvo
