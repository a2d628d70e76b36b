// What reaches a window behind a sheet as the sheet goes or while it stands:
// the second click of a double click that closed it, and the application's
// Quit.
#include "design/sheet/SheetHost.h"

#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "support/Await.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace orvo {
namespace {

// A window with a list behind its sheet (a button standing in for a row)
// and a sheet whose save button ends it, as a form's does.
class SheetHostCloseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The row fills the window, so the second click lands on it.
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        row = new QPushButton(QStringLiteral("Another contact"), &window);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(row);
        window.resize(480, 360);
        window.show();
        sheet = std::make_unique<SheetHost>(
            &window, nullptr,
            [this](QDialog &dialog) {
                auto *content = new QWidget(&dialog);
                auto *column = new QVBoxLayout(content);
                field = new QLineEdit(content);
                save = new QPushButton(QStringLiteral("[ SAVE CONTACT ]"), content);
                column->addWidget(field);
                column->addWidget(save);
                QObject::connect(save, &QAbstractButton::clicked, content, [this] { sheet->setRequested(false); });
                return content;
            },
            [] {});
    }

    QWidget window;
    QPushButton *row = nullptr;
    QLineEdit *field = nullptr;
    QPushButton *save = nullptr;
    std::unique_ptr<SheetHost> sheet;

    // Where a press on the window behind lands when it falls where the save
    // button was: the second click of a double click on it.
    QPoint underSave() const
    {
        return row->mapFromGlobal(save->mapToGlobal(save->rect().center()));
    }
};

// Save pressed twice in quick succession: the first press ends the sheet,
// the second lands on the window behind it and does nothing there; a click
// after the double-click interval works.
TEST_F(SheetHostCloseTest, TheSecondClickOfADoubleClickThatClosedTheSheetIsSwallowed)
{
    QSignalSpy rowPressed(row, &QAbstractButton::clicked);
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double click" : "a second click");
        sheet->setRequested(true);
        ASSERT_TRUE(sheet->isShown());
        const QPoint second = underSave();
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_FALSE(sheet->isRequested());
        QCoreApplication::processEvents();
        if (doubleClick)
            QTest::mouseDClick(row, Qt::LeftButton, {}, second);
        else
            QTest::mouseClick(row, Qt::LeftButton, {}, second);
        EXPECT_EQ(rowPressed.size(), 0) << "nothing behind the sheet acts on it";
        ASSERT_TRUE(test::waitUntil([&] { return !sheet->swallowsNextClick(); }));
        QTest::mouseClick(row, Qt::LeftButton, {}, second);
        EXPECT_EQ(rowPressed.size(), 1) << "a click after the interval acts";
        rowPressed.clear();
    }
}

// One click is swallowed, not every click in the interval; and only the
// second click of a double click: one elsewhere on the window, or on
// another window, acts.
TEST_F(SheetHostCloseTest, OnlyTheSecondClickOfTheDoubleClickIsSwallowed)
{
    QWidget other;
    auto *otherButton = new QPushButton(QStringLiteral("Elsewhere"), &other);
    other.show();
    QSignalSpy rowPressed(row, &QAbstractButton::clicked);
    QSignalSpy otherPressed(otherButton, &QAbstractButton::clicked);

    sheet->setRequested(true);
    QPoint second = underSave();
    QTest::mouseClick(save, Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseClick(otherButton, Qt::LeftButton);
    EXPECT_EQ(otherPressed.size(), 1);
    QTest::mouseClick(row, Qt::LeftButton, {}, second);
    QTest::mouseClick(row, Qt::LeftButton, {}, second);
    EXPECT_EQ(rowPressed.size(), 1) << "once";

    sheet->setRequested(true);
    second = underSave();
    QTest::mouseClick(save, Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseClick(row, Qt::LeftButton, {}, second + QPoint(40, 40));
    EXPECT_EQ(rowPressed.size(), 2) << "a click away from the first is no double click";
}

// The application's Quit (Ctrl+Q) reaches its window while a sheet stands
// over it: the window's close asks the sheet, which holds what was typed
// behind its question ("Discard this input?", saying what would be lost).
TEST_F(SheetHostCloseTest, QuitReachesTheWindowBehindASheetAndAsks)
{
    auto *bar = new QMenuBar(&window);
    QMenu *menu = bar->addMenu(QStringLiteral("Orvo Tovel"));
    QAction *quit = menu->addAction(QStringLiteral("Quit Orvo Tovel"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::ApplicationShortcut);
    quit->setMenuRole(QAction::QuitRole);
    QObject::connect(quit, &QAction::triggered, &window, [this] { window.close(); });
    QSignalSpy quits(quit, &QAction::triggered);

    sheet->setRequested(true);
    ASSERT_TRUE(sheet->isShown());
    QApplication::setActiveWindow(sheet->dialog());
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == sheet->dialog(); }));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Ana"));
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits.size(), 1) << "Ctrl+Q is heard with the sheet up";
    OrvoWindowConfirmation *question = sheet->discardQuestion();
    ASSERT_NE(question, nullptr) << "the typed input holds the window open behind a question";
    EXPECT_EQ(question->title(), QStringLiteral("Discard this input?")) << "the console's one question";
    EXPECT_TRUE(question->message().isEmpty()) << "asked in one wording, whichever way the sheet is left";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("Ana"));
}

} // namespace
} // namespace orvo
