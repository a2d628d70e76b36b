#include "design/sheet/SheetHost.h"

#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "support/Await.h"
#include "support/DiscardQuestion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

namespace orvo {
namespace {

using test::expectTheOneDiscardWording;

enum class SheetHostTestGateState { open, closed };

// A gate source as the application state is one: its gate and the signal
// that announces a change.
class SheetHostTestGate final : public QObject
{
    Q_OBJECT

public:
    SheetHostTestGateState sessionGate() const { return m_state; }
    void setSessionGate(SheetHostTestGateState state)
    {
        m_state = state;
        emit sessionGateChanged();
    }

signals:
    void sessionGateChanged();

private:
    SheetHostTestGateState m_state = SheetHostTestGateState::open;
};

SheetHost::Content sheetHostTestContent(int *made)
{
    return [made](QDialog &dialog) {
        ++*made;
        return new QLabel(QStringLiteral("Sheet"), &dialog);
    };
}

TEST(SheetHostTest, AClosedGateHidesTheSheetAndTheSameSheetReturnsUntilTheOperatorCloses)
{
    QWidget host;
    host.show();
    SheetHostTestGate gate;
    int made = 0;
    int dismissed = 0;
    SheetHost sheet(&host, &gate, sheetHostTestContent(&made), [&] { ++dismissed; });

    sheet.setRequested(true);
    ASSERT_TRUE(sheet.isShown());
    EXPECT_EQ(sheet.dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(qobject_cast<QLabel *>(sheet.content())->text(), QStringLiteral("Sheet"));

    QDialog *const dialog = sheet.dialog();
    QWidget *const content = sheet.content();
    gate.setSessionGate(SheetHostTestGateState::closed);
    EXPECT_FALSE(sheet.isShown());
    EXPECT_TRUE(sheet.isRequested()) << "hiding the sheet for the gate is not the operator's answer";
    EXPECT_EQ(dismissed, 0);

    gate.setSessionGate(SheetHostTestGateState::open);
    ASSERT_TRUE(sheet.isShown());
    EXPECT_EQ(made, 1) << "the sheet returns with the content it had, and what was typed in it";
    EXPECT_EQ(sheet.dialog(), dialog);
    EXPECT_EQ(sheet.content(), content);

    sheet.dialog()->reject();
    EXPECT_FALSE(sheet.isRequested());
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(sheet.isShown());
}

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
// operator's); a move the operator made meanwhile stands.
TEST(SheetHostTest, TheControlTheOperatorWasInHasTheKeysOnceItIsBack)
{
    enum class Meanwhile { turnedOnLater, builtAnew, parkedTurnedOff, parkedPushedOn, operatorMoved };
    for (const Meanwhile meanwhile : {Meanwhile::turnedOnLater, Meanwhile::builtAnew, Meanwhile::parkedTurnedOff,
                                      Meanwhile::parkedPushedOn, Meanwhile::operatorMoved}) {
        SCOPED_TRACE(meanwhile == Meanwhile::turnedOnLater     ? "turned on a moment later"
                     : meanwhile == Meanwhile::builtAnew       ? "built anew in its place"
                     : meanwhile == Meanwhile::parkedTurnedOff ? "the control the keys were parked on turned off first"
                     : meanwhile == Meanwhile::parkedPushedOn  ? "the keys pushed on from where they were parked"
                                                               : "the operator moved first");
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
        case Meanwhile::operatorMoved:
            expected = QApplication::focusWidget() == first ? third : first;
            expected->setFocus(Qt::TabFocusReason);
            break;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == expected; }));
        if (meanwhile == Meanwhile::operatorMoved) {
            second->setEnabled(true);
            EXPECT_FALSE(QTest::qWaitFor([&] { return QApplication::focusWidget() != expected; }, 500))
                << "the operator's move stands";
        }
    }
}

// A sheet stays over its window whatever the window's size: the window made
// smaller, then larger, its sheet centred in it, whole inside it; the same
// once a closed gate gave it back.
TEST(SheetHostTest, TheSheetStaysCentredOverItsWindowAsTheWindowIsResized)
{
    QWidget host;
    host.resize(1600, 1000);
    host.show();
    SheetHostTestGate gate;
    SheetHost sheet(&host, &gate, [](QDialog &dialog) {
        auto *content = new QLabel(QStringLiteral("Create opportunity"), &dialog);
        content->setFixedSize(560, 501);
        return content;
    }, {});
    sheet.setRequested(true);
    ASSERT_TRUE(sheet.isShown());
    const auto expectOver = [&](const char *when) {
        SCOPED_TRACE(when);
        const QRect over = host.geometry();
        const QRect frame = sheet.dialog()->frameGeometry();
        EXPECT_TRUE(over.contains(frame)) << "the sheet stands off its window";
        EXPECT_LE(std::abs(frame.center().x() - over.center().x()), 1);
        EXPECT_LE(std::abs(frame.center().y() - over.center().y()), 1);
    };
    for (const QSize size : {QSize(960, 600), QSize(1280, 800)}) {
        host.resize(size);
        QApplication::processEvents();
        expectOver(size.width() == 960 ? "at 960x600" : "at 1280x800");
    }
    gate.setSessionGate(SheetHostTestGateState::closed);
    host.resize(960, 600);
    QApplication::processEvents();
    gate.setSessionGate(SheetHostTestGateState::open);
    ASSERT_TRUE(sheet.isShown());
    expectOver("shown again after the gate");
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

struct SheetHostTestInputCase
{
    const char *name;
    // Puts something into the sheet's line edit and text box.
    std::function<void(QLineEdit &line, QPlainTextEdit &text)> fill;
    bool asks;
};

// What the operator typed, and only that, holds the window's close behind
// "Discard this input?": "Keep editing" keeps the sheet and the window,
// "Discard" ends the sheet and lets the window go.
TEST(SheetHostTest, TypedInputHoldsTheWindowsCloseBehindADiscardQuestion)
{
    const SheetHostTestInputCase cases[] = {
        {"nothing typed", [](QLineEdit &, QPlainTextEdit &) {}, false},
        {"filled in by the form", [](QLineEdit &line, QPlainTextEdit &) { line.setText(QStringLiteral("Prefill")); },
         false},
        {"typed into a field", [](QLineEdit &line, QPlainTextEdit &) { QTest::keyClicks(&line, QStringLiteral("Ada")); },
         true},
        {"typed and erased",
         [](QLineEdit &line, QPlainTextEdit &) {
             QTest::keyClicks(&line, QStringLiteral("A"));
             QTest::keyClick(&line, Qt::Key_Backspace);
         },
         false},
        {"typed into a text box",
         [](QLineEdit &, QPlainTextEdit &text) { QTest::keyClicks(&text, QStringLiteral("Notes")); }, true},
        {"a read-only field", [](QLineEdit &line, QPlainTextEdit &) {
             line.setReadOnly(true);
             line.insert(QStringLiteral("Shown"));
         },
         false},
    };
    for (const SheetHostTestInputCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.show();
        int dismissed = 0;
        QLineEdit *line = nullptr;
        QPlainTextEdit *text = nullptr;
        SheetHost sheet(
            &window, nullptr,
            [&](QDialog &dialog) {
                auto *form = new QWidget(&dialog);
                auto *column = new QVBoxLayout(form);
                column->addWidget(line = new QLineEdit(form));
                column->addWidget(text = new QPlainTextEdit(form));
                return form;
            },
            [&] { ++dismissed; });
        sheet.setRequested(true);
        ASSERT_NE(line, nullptr);
        c.fill(*line, *text);
        EXPECT_EQ(sheet.holdsInput(), c.asks);
        if (!c.asks) {
            EXPECT_TRUE(window.close());
            EXPECT_EQ(dismissed, 1);
            continue;
        }
        EXPECT_FALSE(window.close());
        ASSERT_NE(sheet.discardQuestion(), nullptr);
        OrvoConfirmationCard *card = sheet.discardQuestion()->sheet()->card();
        expectTheOneDiscardWording(*card);
        card->cancelButton()->click();
        EXPECT_EQ(sheet.discardQuestion(), nullptr);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(sheet.isShown());
        EXPECT_EQ(dismissed, 0);

        EXPECT_FALSE(window.close());
        ASSERT_NE(sheet.discardQuestion(), nullptr);
        sheet.discardQuestion()->sheet()->card()->confirmButton()->click();
        EXPECT_FALSE(sheet.isRequested());
        EXPECT_EQ(dismissed, 1);
        EXPECT_TRUE(test::waitUntil([&] { return !window.isVisible(); }, std::chrono::seconds(5)));
    }
}

// Escape in a sheet the operator typed into asks before the input goes, as
// the window's close does; the window itself stays either way.
TEST(SheetHostTest, EscapeInASheetWithTypedInputAsksFirst)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "nothing typed");
        QWidget window;
        window.show();
        int dismissed = 0;
        QLineEdit *line = nullptr;
        SheetHost sheet(
            &window, nullptr, [&](QDialog &dialog) { return line = new QLineEdit(&dialog); }, [&] { ++dismissed; });
        sheet.setRequested(true);
        ASSERT_NE(line, nullptr);
        line->setFocus();
        if (typed)
            QTest::keyClicks(line, QStringLiteral("Ada"));
        QTest::keyClick(line, Qt::Key_Escape);
        if (!typed) {
            EXPECT_EQ(dismissed, 1);
            EXPECT_FALSE(sheet.isRequested());
            continue;
        }
        ASSERT_NE(sheet.discardQuestion(), nullptr);
        EXPECT_TRUE(sheet.isShown());
        expectTheOneDiscardWording(*sheet.discardQuestion()->sheet()->card());
        sheet.discardQuestion()->sheet()->card()->cancelButton()->click();
        EXPECT_TRUE(sheet.isShown());
        EXPECT_EQ(line->text(), QStringLiteral("Ada"));
        EXPECT_EQ(dismissed, 0);

        QTest::keyClick(line, Qt::Key_Escape);
        ASSERT_NE(sheet.discardQuestion(), nullptr);
        sheet.discardQuestion()->sheet()->card()->confirmButton()->click();
        EXPECT_EQ(dismissed, 1);
        EXPECT_FALSE(sheet.isRequested());
        QApplication::processEvents();
        EXPECT_TRUE(window.isVisible()) << "only the sheet goes";
    }
}

// One Escape asks, whichever control of the sheet holds the keys: a list or
// a closed picker that takes the key for itself made the operator press twice.
TEST(SheetHostTest, OneEscapeAsksFromAnyControlOfTheSheet)
{
    const std::pair<const char *, std::function<QWidget *(QWidget *)>> controls[] = {
        {"line", [](QWidget *parent) { return new QLineEdit(parent); }},
        {"closed picker", [](QWidget *parent) {
             auto *picker = new QComboBox(parent);
             picker->addItems({QStringLiteral("Knit top 5"), QStringLiteral("Knit top 6")});
             return picker;
         }},
        {"list", [](QWidget *parent) {
             auto *list = new QListWidget(parent);
             list->addItems({QStringLiteral("Knit top 5"), QStringLiteral("Knit top 6")});
             list->setCurrentRow(0);
             return list;
         }},
        {"table", [](QWidget *parent) {
             auto *table = new QTableWidget(2, 2, parent);
             table->setCurrentCell(0, 0);
             return table;
         }},
        {"text", [](QWidget *parent) { return new QPlainTextEdit(parent); }},
        {"button", [](QWidget *parent) { return new QPushButton(QStringLiteral("Choose"), parent); }},
    };
    for (const auto &[what, makeControl] : controls) {
        SCOPED_TRACE(what);
        const std::function<QWidget *(QWidget *)> make = makeControl;
        QWidget window;
        window.show();
        QLineEdit *typed = nullptr;
        QWidget *control = nullptr;
        SheetHost sheet(
            &window, nullptr,
            [&](QDialog &dialog) {
                auto *content = new QWidget(&dialog);
                auto *column = new QVBoxLayout(content);
                column->addWidget(typed = new QLineEdit(content));
                column->addWidget(control = make(content));
                return content;
            },
            {});
        sheet.setRequested(true);
        ASSERT_NE(control, nullptr);
        QTest::keyClicks(typed, QStringLiteral("Ada"));
        control->setFocus();
        ASSERT_TRUE(test::waitUntil([&] { return control->hasFocus(); }, std::chrono::seconds(5)));
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_NE(sheet.discardQuestion(), nullptr) << "the first Escape asks";
        EXPECT_TRUE(sheet.isShown());
        if (sheet.discardQuestion())
            sheet.discardQuestion()->sheet()->card()->cancelButton()->click();
    }
}

// A sheet held back hides like one behind a closed gate and comes back the
// same; the window's close first brings its view forward to ask there.
TEST(SheetHostTest, AHeldBackSheetHidesAndTheWindowsCloseBringsItForward)
{
    QWidget window;
    window.show();
    int made = 0;
    SheetHost sheet(&window, nullptr, sheetHostTestContent(&made), {});
    sheet.setRequested(true);
    QDialog *dialog = sheet.dialog();
    int broughtForward = 0;
    sheet.setHeldBack(true, [&] {
        ++broughtForward;
        sheet.setHeldBack(false);
    });
    EXPECT_FALSE(sheet.isShown());
    EXPECT_TRUE(sheet.isRequested());
    sheet.setHeldBack(false);
    ASSERT_TRUE(sheet.isShown());
    EXPECT_EQ(sheet.dialog(), dialog);
    EXPECT_EQ(made, 1);

    sheet.setHeldBack(true, [&] {
        ++broughtForward;
        sheet.setHeldBack(false);
    });
    EXPECT_TRUE(window.close()) << "nothing typed: the sheet closes with the window";
    EXPECT_EQ(broughtForward, 1);
    EXPECT_FALSE(sheet.isRequested());
}

// Refuses its dialog's close, as a form holding typed input does while it asks
// whether to discard it.
class SheetHostTestRefusingForm final : public QLabel
{
public:
    explicit SheetHostTestRefusingForm(QDialog &dialog)
        : QLabel(QStringLiteral("Typed"), &dialog)
    {
        dialog.installEventFilter(this);
    }
    bool refuses = true;
    int asked = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || !refuses)
            return QLabel::eventFilter(watched, event);
        ++asked;
        event->ignore();
        return true;
    }
};

// Closing the window closes its sheet first: a sheet that refuses keeps the
// window, also when it was hidden for the gate (it shows to be answered).
TEST(SheetHostTest, ClosingTheWindowAsksTheSheetFirst)
{
    QWidget host;
    host.show();
    SheetHostTestGate gate;
    int dismissed = 0;
    SheetHostTestRefusingForm *form = nullptr;
    SheetHost sheet(
        &host, &gate,
        [&form](QDialog &dialog) {
            form = new SheetHostTestRefusingForm(dialog);
            return form;
        },
        [&] { ++dismissed; });
    sheet.setRequested(true);
    ASSERT_NE(form, nullptr);

    EXPECT_FALSE(host.close());
    EXPECT_EQ(form->asked, 1);
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(sheet.isShown());

    gate.setSessionGate(SheetHostTestGateState::closed);
    EXPECT_FALSE(host.close());
    EXPECT_EQ(form->asked, 2);
    EXPECT_TRUE(sheet.isShown()) << "the question is asked where the operator sees it";

    form->refuses = false;
    EXPECT_TRUE(host.close());
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(sheet.isRequested());
}

// A request withdrawn while the gate is closed drops the hidden sheet; the
// next request makes it afresh.
TEST(SheetHostTest, AWithdrawnRequestDropsTheHiddenSheet)
{
    QWidget host;
    host.show();
    SheetHostTestGate gate;
    int made = 0;
    SheetHost sheet(&host, &gate, sheetHostTestContent(&made), {});
    sheet.setRequested(true);
    gate.setSessionGate(SheetHostTestGateState::closed);
    sheet.setRequested(false);
    EXPECT_EQ(sheet.dialog(), nullptr);
    EXPECT_EQ(sheet.content(), nullptr);
    gate.setSessionGate(SheetHostTestGateState::open);
    EXPECT_FALSE(sheet.isShown());
    sheet.setRequested(true);
    EXPECT_TRUE(sheet.isShown());
    EXPECT_EQ(made, 2);
}

TEST(SheetHostTest, WithoutAGateOrOnceItIsGoneTheGateCountsAsOpen)
{
    QWidget host;
    host.show();
    int made = 0;
    SheetHost ungated(&host, nullptr, sheetHostTestContent(&made), {});
    ungated.setRequested(true);
    EXPECT_TRUE(ungated.isShown());

    auto gate = std::make_unique<SheetHostTestGate>();
    gate->setSessionGate(SheetHostTestGateState::closed);
    SheetHost gated(&host, gate.get(), sheetHostTestContent(&made), {});
    gated.setRequested(true);
    EXPECT_FALSE(gated.isShown());
    gate.reset();
    gated.setRequested(false);
    gated.setRequested(true);
    EXPECT_TRUE(gated.isShown());
}

// A locked form holding typed input: while it refuses, no way of closing
// (Escape, the dialog's own close button, the window's close) ends the sheet
// or asks to discard; once unlocked the usual rules hold again.
class SheetHostTestLockedForm final : public QLineEdit, public SheetLock
{
public:
    explicit SheetHostTestLockedForm(QWidget *parent)
        : QLineEdit(parent)
    {
    }
    bool refusesClose() const override { return locked; }
    bool locked = true;
};

TEST(SheetHostTest, ALockedSheetRefusesEveryClose)
{
    QWidget window;
    window.show();
    int dismissed = 0;
    SheetHostTestLockedForm *form = nullptr;
    SheetHost sheet(
        &window, nullptr, [&](QDialog &dialog) { return form = new SheetHostTestLockedForm(&dialog); },
        [&] { ++dismissed; });
    sheet.setRequested(true);
    ASSERT_NE(form, nullptr);
    form->setFocus();
    QTest::keyClicks(form, QStringLiteral("Ada"));
    ASSERT_TRUE(sheet.dialog()->windowHandle());

    const std::pair<const char *, std::function<void()>> closes[] = {
        {"escape", [&] { QTest::keyClick(form, Qt::Key_Escape); }},
        // The dialog's own window closing, as its title bar's close does.
        {"dialog window", [&] { sheet.dialog()->windowHandle()->close(); }},
        {"window", [&] { EXPECT_FALSE(window.close()); }},
        // The content's own cancel or close symbol, which asks the host first.
        {"content's cancel", [&] {
             SheetHost *host = SheetHost::of(*sheet.dialog());
             EXPECT_EQ(host, &sheet);
             if (!host || !host->refuseCloseIfLocked())
                 sheet.dialog()->reject();
             EXPECT_NE(sheet.closeRefusedNotice(), nullptr) << "it says why it stays";
         }},
    };
    for (const auto &[what, close] : closes) {
        SCOPED_TRACE(what);
        close();
        QApplication::processEvents();
        EXPECT_TRUE(sheet.isShown());
        EXPECT_EQ(sheet.discardQuestion(), nullptr);
        EXPECT_EQ(dismissed, 0);
        EXPECT_EQ(form->text(), QStringLiteral("Ada"));
    }
    EXPECT_TRUE(window.isVisible());

    form->locked = false;
    QPointer<QDialog> closed = sheet.dialog();
    QTest::keyClick(form, Qt::Key_Escape);
    ASSERT_NE(sheet.discardQuestion(), nullptr) << "unlocked, typed input asks again";
    sheet.discardQuestion()->sheet()->card()->confirmButton()->click();
    EXPECT_EQ(dismissed, 1);
    ASSERT_TRUE(closed);
    EXPECT_EQ(SheetHost::of(*closed), nullptr) << "a closed dialog is no longer the sheet's";
}

// The window's close shows a sheet the closed gate hides, so its question can
// be answered; once answered ("Keep editing", or the locked sheet's "Not
// closed yet"), the sheet goes back into hiding while the gate stays closed
// (the window behind it, a sign-in screen, must stay reachable) and the same
// sheet, with what was typed, is back when the gate opens.
TEST(SheetHostTest, AnAnsweredCloseLeavesTheClosedGatesSheetHidden)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "a sheet that sends" : "a sheet holding typed input");
        QWidget window;
        window.show();
        SheetHostTestGate gate;
        SheetHostTestLockedForm *form = nullptr;
        SheetHost sheet(&window, &gate, [&](QDialog &dialog) { return form = new SheetHostTestLockedForm(&dialog); },
                        [] {});
        sheet.setRequested(true);
        ASSERT_NE(form, nullptr);
        form->locked = locked;
        form->setFocus();
        QTest::keyClicks(form, QStringLiteral("Ada"));
        QDialog *dialog = sheet.dialog();
        gate.setSessionGate(SheetHostTestGateState::closed);
        ASSERT_FALSE(sheet.isShown());

        EXPECT_FALSE(window.close());
        ASSERT_TRUE(sheet.isShown()) << "shown to ask";
        OrvoWindowConfirmation *asked = locked ? sheet.closeRefusedNotice() : sheet.discardQuestion();
        ASSERT_NE(asked, nullptr);
        OrvoConfirmationCard *card = asked->sheet()->card();
        (locked ? card->confirmButton() : card->cancelButton())->click();
        EXPECT_TRUE(test::waitUntil([&] { return !sheet.isShown(); }, std::chrono::seconds(5)))
            << "the gate is still closed";
        EXPECT_TRUE(sheet.isRequested());
        EXPECT_TRUE(window.isVisible());

        gate.setSessionGate(SheetHostTestGateState::open);
        EXPECT_TRUE(sheet.isShown());
        EXPECT_EQ(sheet.dialog(), dialog) << "the same sheet";
        EXPECT_EQ(form->text(), QStringLiteral("Ada"));
        form->locked = false;
    }
}

} // namespace
} // namespace orvo

#include "SheetHostTest.moc"
