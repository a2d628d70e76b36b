/*
 * Tests the confirmation that a view asks over its whole window, from setPresented to the signal
 * that reports the outcome. It takes one of two routes: inside a host the request goes through the
 * host's presenter, and the host shows card and scrim; without a host the card opens in a
 * window-modal sheet. The hosted tests share a fixture with two asking views and an observer that
 * logs signals with the state at that moment. The others build their own windows and cover host
 * lookup, destruction with a card up, placement, accessibility and the return of focus.
 */
#include "design/controls/DeskButtonChrome.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationHost.h"
#include "design/confirm/OrvoConfirmationPresenter.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"

#include "support/Await.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// Records every signal of a window confirmation, with the state seen when it
// came.
struct Observer
{
    // An entry joins asker, signal and state, for example "A:cancelled(presented=0,pending=0)".
    QStringList events;

    void watch(OrvoWindowConfirmation *confirmation, OrvoConfirmationPresenter *presenter, const QString &name)
    {
        // The arguments are captured by copy, since a reference to name would dangle once watch
        // returns. The observer itself is captured by pointer, so it must stay alive and in place
        // for as long as the confirmation can signal.
        QObject::connect(confirmation, &OrvoWindowConfirmation::confirmed, [=, this] {
            events << name + QStringLiteral(":confirmed") + state(confirmation, presenter);
        });
        QObject::connect(confirmation, &OrvoWindowConfirmation::cancelled, [=, this] {
            events << name + QStringLiteral(":cancelled") + state(confirmation, presenter);
        });
        QObject::connect(confirmation, &OrvoWindowConfirmation::dismissed, [=, this] {
            events << name + QStringLiteral(":dismissed") + state(confirmation, presenter);
        });
    }

    static QString state(OrvoWindowConfirmation *c, OrvoConfirmationPresenter *p)
    {
        // Pending is true only for a request of this very asker. When B has displaced A, A's entry
        // reads pending=0 although the slot is taken.
        const bool pending = p && p->request() && p->request()->owner == c->owner();
        return QStringLiteral("(presented=%1,pending=%2)").arg(c->isPresented()).arg(pending);
    }
};

// A window whose content sits in a confirmation host, with two views that ask.
class HostedWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(900, 600);
        host = new OrvoConfirmationHost(&window);
        auto *windowLayout = new QVBoxLayout(&window);
        // Without margins the host fills the window, so covering the host means covering the
        // window.
        windowLayout->setContentsMargins(0, 0, 0, 0);
        windowLayout->addWidget(host);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        viewA = new QLabel(QStringLiteral("contact A"));
        viewB = new QLabel(QStringLiteral("contact B"));
        field = new QWidget;
        field->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(viewA);
        layout->addWidget(viewB);
        layout->addWidget(field);
        // The content goes into the host before the askers are made, so their views already have a
        // host above them.
        host->setContent(content);
        askA = new OrvoWindowConfirmation(viewA, QStringLiteral("Delete contact"),
                                          QStringLiteral("The contact leaves every group."), QStringLiteral("Delete"),
                                          QStringLiteral("Keep"), true);
        // The empty message lets a test check that B's card has no message label.
        askB = new OrvoWindowConfirmation(viewB, QStringLiteral("Archive contact"), QString(),
                                          QStringLiteral("Archive"), QStringLiteral("Cancel"));
        observer.watch(askA, host->presenter(), QStringLiteral("A"));
        observer.watch(askB, host->presenter(), QStringLiteral("B"));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Puts the focus on a known widget, so that a test can check that it comes back there
        // after an answer.
        field->setFocus();
    }

    // The card the host shows, once its deferred deletions have run.
    OrvoConfirmationCard *card()
    {
        // The tests do not return to an event loop, and deferred deletions are not run by plain
        // event processing, so they are sent here by hand. A call may therefore destroy an earlier
        // card; do not keep using a pointer to one that is no longer shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return host->card();
    }

    // Members are destroyed in reverse order, so this has to stay declared before the window.
    Observer observer; // outlives the window, which may still signal as it closes
    QWidget window;
    OrvoConfirmationHost *host = nullptr;
    QLabel *viewA = nullptr;
    QLabel *viewB = nullptr;
    QWidget *field = nullptr;
    OrvoWindowConfirmation *askA = nullptr;
    OrvoWindowConfirmation *askB = nullptr;
};

TEST_F(HostedWindow, PresentingCoversTheWindowAndDisablesEverythingElse)
{
    askA->setPresented(true);
    OrvoConfirmationCard *shown = card();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->titleLabel()->text(), QStringLiteral("DELETE CONTACT"));
    EXPECT_EQ(shown->confirmButton()->text(), QStringLiteral("[ DELETE ]"));
    EXPECT_EQ(shown->cancelButton()->text(), QStringLiteral("[ KEEP ]"));
    EXPECT_TRUE(host->scrim()->isVisible());
    EXPECT_EQ(host->scrim()->geometry(), host->rect());
    EXPECT_FALSE(host->content()->isEnabled());
    // The field is never disabled itself; it reports disabled because the content above it is.
    EXPECT_FALSE(field->isEnabled());
    // Centred on the window.
    const QPoint centre = shown->mapTo(host, shown->rect().center());
    // One pixel of tolerance, since QRect::center() rounds down: a card 400 wide has its centre at
    // 199, not 200.
    EXPECT_NEAR(centre.x(), host->width() / 2, 1);
    EXPECT_NEAR(centre.y(), host->height() / 2, 1);
    // The focus starts on the cancel button, so opening the card does not put the keyboard on the
    // confirming one.
    EXPECT_TRUE(shown->cancelButton()->hasFocus());
    // Focus given on opening draws no ring; only the keyboard's does.
    auto *cancel = qobject_cast<DeskButtonChrome *>(shown->cancelButton());
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->showsFocusRings());

    // Clicking the dimmed area does nothing.
    QTest::mouseClick(host->scrim(), Qt::LeftButton, {}, QPoint(10, 10));
    // The click at 10,10 went to the scrim itself. The same card pointer and an empty log show
    // that the card was neither dismissed nor built anew.
    EXPECT_TRUE(askA->isPresented());
    EXPECT_EQ(card(), shown);
    EXPECT_TRUE(observer.events.isEmpty());
}

TEST_F(HostedWindow, EscapeCancelsOnceAfterPresentedIsFalse)
{
    askA->setPresented(true);
    QTest::keyClick(card()->cancelButton(), Qt::Key_Escape);
    // A list of exactly one entry proves a single signal. Both zeros mean that the handler already
    // finds the question closed and the slot free, so it could ask again straight away.
    EXPECT_EQ(observer.events, QStringList{"A:cancelled(presented=0,pending=0)"});
    EXPECT_FALSE(askA->isPresented());
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(host->scrim()->isVisible());
    EXPECT_TRUE(field->isEnabled());
    // A disabled widget cannot take the focus, so the content has to be enabled again before the
    // focus is handed back.
    EXPECT_TRUE(field->hasFocus()); // focus goes back where it was
}

TEST_F(HostedWindow, ConfirmRunsOnlyTheConfirmSignalAndReturnDoesNotConfirm)
{
    askA->setPresented(true);
    // Return and the keypad's Enter are separate key codes, so both are tried. Neither may answer,
    // even though the cancel button has the focus.
    QTest::keyClick(card()->cancelButton(), Qt::Key_Return);
    QTest::keyClick(card()->cancelButton(), Qt::Key_Enter);
    EXPECT_TRUE(askA->isPresented());
    EXPECT_TRUE(observer.events.isEmpty());

    QAbstractButton *confirm = card()->confirmButton();
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(observer.events, QStringList{"A:confirmed(presented=0,pending=0)"});
    EXPECT_EQ(card(), nullptr);
}

TEST_F(HostedWindow, WithdrawingOrLeavingRemovesTheCardWithoutAnAnswer)
{
    QSignalSpy presentedA(askA, &OrvoWindowConfirmation::presentedChanged);
    askA->setPresented(true);
    askA->setPresented(false);
    EXPECT_EQ(card(), nullptr);
    EXPECT_TRUE(observer.events.isEmpty());
    // One change for presenting and one for withdrawing. Withdrawing from code sends no dismissed
    // signal, unlike hiding the view below.
    EXPECT_EQ(presentedA.count(), 2);

    // The view goes away (hidden): the card goes, and the view may ask again.
    askA->setPresented(true);
    // Hiding ends the question from outside the asker's code, so the asker is told through
    // dismissed, with presented already false.
    viewA->hide();
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(askA->isPresented());
    EXPECT_EQ(observer.events, QStringList{"A:dismissed(presented=0,pending=0)"});
    EXPECT_TRUE(field->isEnabled());

    // The view is destroyed with its card up.
    askB->setPresented(true);
    ASSERT_NE(card(), nullptr);
    delete viewB;
    EXPECT_EQ(card(), nullptr);
    // The slot has to be emptied when the view dies, or the presenter would go on holding a
    // request that nobody can answer.
    EXPECT_FALSE(host->presenter()->request().has_value());
    EXPECT_TRUE(field->isEnabled());
}

TEST_F(HostedWindow, ANewerRequestReplacesAndTheFirstAskerCanAskAgain)
{
    askA->setPresented(true);
    askB->setPresented(true);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->titleLabel()->text(), QStringLiteral("ARCHIVE CONTACT"));
    EXPECT_EQ(card()->messageLabel(), nullptr);
    EXPECT_FALSE(askA->isPresented());
    // A hears of it only when B holds the slot, and B's request does not count as A's, hence
    // pending=0.
    EXPECT_EQ(observer.events, QStringList{"A:dismissed(presented=0,pending=0)"});

    // A's answer buttons are gone; A asks again and displaces B in turn.
    askA->setPresented(true);
    EXPECT_EQ(card()->titleLabel()->text(), QStringLiteral("DELETE CONTACT"));
    EXPECT_FALSE(askB->isPresented());
    QTest::mouseClick(card()->confirmButton(), Qt::LeftButton);
    // The parentheses around the list are needed: the preprocessor would otherwise take the commas
    // inside the braces as separators between macro arguments.
    EXPECT_EQ(observer.events, (QStringList{"A:dismissed(presented=0,pending=0)", "B:dismissed(presented=0,pending=0)",
                                            "A:confirmed(presented=0,pending=0)"}));
    EXPECT_EQ(card(), nullptr);
    EXPECT_TRUE(field->isEnabled());
}

TEST_F(HostedWindow, AViewPresentingBeforeItAppearsShowsItsCardWhenShown)
{
    auto *late = new QLabel(QStringLiteral("late"));
    auto *ask = new OrvoWindowConfirmation(late, QStringLiteral("Discard changes"), QString(),
                                           QStringLiteral("Discard"), QStringLiteral("Keep editing"), true);
    // The label has no parent yet, so there is no window to cover. The wish to be presented is
    // kept until there is one.
    ask->setPresented(true);
    EXPECT_EQ(card(), nullptr); // not in a window yet
    // Joining the layout gives the label its window and host. Showing it then brings up the card
    // with no second call to setPresented.
    host->content()->layout()->addWidget(late);
    late->show();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->titleLabel()->text(), QStringLiteral("DISCARD CHANGES"));
}

TEST(OrvoWindowConfirmationSheet, WithoutAHostTheCardIsAWindowModalSheet)
{
    QWidget window;
    window.resize(600, 400);
    auto *view = new QLabel(QStringLiteral("record"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No presenter is found for the view, which is the condition for the sheet route tested here.
    EXPECT_EQ(OrvoConfirmationHost::presenterFor(view), nullptr);

    OrvoWindowConfirmation ask(view, QStringLiteral("Remove member"), QStringLiteral("They lose access."),
                               QStringLiteral("Remove"), QStringLiteral("Cancel"), true);
    QSignalSpy confirmed(&ask, &OrvoWindowConfirmation::confirmed);
    QSignalSpy cancelled(&ask, &OrvoWindowConfirmation::cancelled);
    ask.setPresented(true);
    // A QPointer, so that the test can see when the sheet is really destroyed.
    QPointer<OrvoConfirmationSheet> sheet = ask.sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isWindow());
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->card()->titleLabel()->text(), QStringLiteral("REMOVE MEMBER"));

    // It cannot be closed from outside.
    EXPECT_FALSE(sheet->close());
    // QWidget::close() returns false when the close event is refused. An accepted one would take
    // the question away without an answer.
    EXPECT_TRUE(sheet->isVisible());

    QTest::mouseClick(sheet->card()->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(confirmed.count(), 1);
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_FALSE(ask.isPresented());
    // The asker lets go of the sheet at once, but the object lives until its deferred deletion
    // runs, as the next two lines show.
    EXPECT_EQ(ask.sheet(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());

    // Withdrawn from code: the sheet closes without an answer.
    ask.setPresented(true);
    sheet = ask.sheet();
    ASSERT_NE(sheet, nullptr);
    ask.setPresented(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    // Still the one answer from the click above; withdrawing added none.
    EXPECT_EQ(confirmed.count(), 1);
    EXPECT_EQ(cancelled.count(), 0);
}

TEST(OrvoWindowConfirmationSheet, ASheetAsksOverItselfNeverBehind)
{
    // The main window has a host; a sheet of it has its own host, another
    // sheet has none.
    QWidget mainWindow;
    auto *mainHost = new OrvoConfirmationHost(&mainWindow);
    mainHost->setContent(new QWidget);
    // This dialog and the next are stack objects with a stack parent. Declared after the main
    // window, they are destroyed first and leave its list of children, so it does not delete them
    // again.
    QWidget hostedSheet(&mainWindow, Qt::Dialog);
    auto *sheetHost = new OrvoConfirmationHost(&hostedSheet);
    auto *inHostedSheet = new QWidget;
    sheetHost->setContent(inHostedSheet);
    QWidget bareSheet(&mainWindow, Qt::Dialog);
    auto *inBareSheet = new QWidget(&bareSheet);

    EXPECT_EQ(OrvoConfirmationHost::presenterFor(mainHost->content()), mainHost->presenter());
    EXPECT_EQ(OrvoConfirmationHost::presenterFor(inHostedSheet), sheetHost->presenter());
    // The bare sheet is a child of the main window, so a search that climbed past the sheet's own
    // window would find the main host and put the card behind the sheet. The search has to stop at
    // the window and find nothing.
    EXPECT_EQ(OrvoConfirmationHost::presenterFor(inBareSheet), nullptr);
}

TEST(OrvoConfirmationHostLifetime, ClosingTheWindowWithACardUpIsQuiet)
{
    // The whole host goes while a view below it has its card up, and while
    // the content alone is replaced.
    auto *window = new QWidget;
    auto *host = new OrvoConfirmationHost(window);
    auto *content = new QWidget;
    auto *view = new QLabel(QStringLiteral("record"), content);
    host->setContent(content);
    auto *ask = new OrvoWindowConfirmation(view, QStringLiteral("Delete"), QString(), QStringLiteral("Delete"),
                                           QStringLiteral("Cancel"));
    QSignalSpy answers(ask, &OrvoWindowConfirmation::confirmed);
    window->resize(500, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ask->setPresented(true);
    ASSERT_NE(host->card(), nullptr);

    auto *replacement = new QWidget;
    host->setContent(replacement); // the asking view goes with the old content
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host->card(), nullptr);
    // The content is disabled while a card is up. Once the asking view is gone, the replacement
    // must not stay disabled for a question that no longer exists.
    EXPECT_TRUE(replacement->isEnabled());

    auto *view2 = new QLabel(QStringLiteral("other"), replacement);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    view2->show();
    auto *ask2 = new OrvoWindowConfirmation(view2, QStringLiteral("Archive"), QString(), QStringLiteral("Archive"),
                                            QStringLiteral("Cancel"));
    ask2->setPresented(true); // asked once the new content is shown
    // The card may appear only after some events have been processed, so this waits for it, for up
    // to ten seconds.
    ASSERT_TRUE(orvo::test::waitUntil([&] { return host->card() != nullptr; }, std::chrono::seconds(10)));
    // Deletes the window with the second card still up. No check follows: the test passes if this
    // and the deferred deletions sent next run without a crash.
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace orvo

namespace orvo {
namespace {

// A question asked over a window without a host (a sheet's dialog, placed
// away from the screen's corner) opens over that window, centred on it, not
// at the screen's corner; it follows the window when asked again after it
// moved.
TEST(OrvoWindowConfirmationSheetTest, TheQuestionOpensOverItsOwnWindow)
{
    QWidget window;
    window.resize(640, 480);
    window.move(300, 200);
    auto *layout = new QVBoxLayout(&window);
    auto *view = new QLabel(QStringLiteral("a form"), &window);
    layout->addWidget(view);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return window.isVisible(); }));
    OrvoWindowConfirmation question(view, QStringLiteral("Discard this input?"), QString(), QStringLiteral("Discard"),
                                    QStringLiteral("Keep editing"), true);
    // One question object is asked at two places in turn, so a position remembered from the first
    // time would fail the second.
    for (const QPoint at : {QPoint(300, 200), QPoint(120, 90)}) {
        window.move(at);
        question.setPresented(true);
        ASSERT_NE(question.sheet(), nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return question.sheet()->isVisible(); }));
        // Both are top-level windows, so the two frame rectangles are in screen coordinates and
        // can be compared directly.
        const QRect sheet = question.sheet()->frameGeometry();
        const QRect over = window.frameGeometry();
        EXPECT_TRUE(over.contains(sheet.center())) << "the question stands over its window";
        // Centring is checked across only, within two pixels; vertically it is enough that the
        // sheet's centre lies inside the window.
        EXPECT_LE(std::abs(sheet.center().x() - over.center().x()), 2);
        question.setPresented(false);
        // Waits until the asker has let go of the sheet, so that the next round gets a newly
        // opened one.
        ASSERT_TRUE(test::waitUntil([&] { return !question.sheet(); }));
    }
}

// The question over a sheet without a host: a screen reader hears a dialog
// named by what it asks; it stays inside its window when the window is
// placed again at another size (the main window shrank and the sheet with
// it); and after Escape the field it was asked from has the keys, so a
// typed letter lands there.
TEST(OrvoWindowConfirmationSheetTest, TheQuestionIsANamedDialogInsideItsWindowAndGivesTheKeysBack)
{
    QWidget window;
    window.resize(760, 560);
    window.move(400, 100);
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == &window; }));
    field->setFocus();
    // Text typed before the question shows at the end that the field kept its content: "Ana" must
    // become "Anax".
    QTest::keyClicks(field, QStringLiteral("Ana"));
    OrvoWindowConfirmation question(field, QStringLiteral("Discard this input?"), QString(), QStringLiteral("Discard"),
                                    QStringLiteral("Keep editing"), true);
    question.setPresented(true);
    ASSERT_NE(question.sheet(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return question.sheet()->isVisible(); }));

    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(question.sheet()->card());
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->role(), QAccessible::Dialog);
    // The name keeps the caller's spelling, while the visible title is in capitals.
    EXPECT_EQ(reading->text(QAccessible::Name), QStringLiteral("Discard this input?"));

    // The window was 760 wide at x 400, with its middle near x 780. It now spans x 180 to 620, so
    // a sheet left where it was would stand outside.
    window.setGeometry(180, 60, 440, 500);
    ASSERT_TRUE(test::waitUntil([&] { return window.geometry().width() == 440; }));
    EXPECT_TRUE(test::waitUntil([&] { return window.geometry().contains(question.sheet()->geometry()); }))
        << "the question stays inside its window";

    question.sheet()->activateWindow();
    // activateWindow only asks the window system, which may take its time; setActiveWindow changes
    // what Qt regards as active right away, so the Escape below does not depend on the desktop.
    QApplication::setActiveWindow(question.sheet());
    QTest::keyClick(question.sheet()->card(), Qt::Key_Escape);
    ASSERT_FALSE(question.isPresented());
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == field; }))
        << "the field the question came from has the keys again";
    // Without a target widget QTest sends the key to whichever widget has the focus, as real
    // typing would. Key_X without a modifier types a lower-case x.
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_X);
    EXPECT_EQ(field->text(), QStringLiteral("Anax"));
}

} // namespace
} // namespace orvo
