// Where a sheet stands over its window: inside it under its menu bar, no
// taller than it, over the window dimmed while it shows.
#include "design/sheet/SheetHost.h"

#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "support/ScreenshotGuard.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo {
namespace {

enum class SheetFitGateState { open, closed };

// A gate source as the application state is one.
class SheetFitGate final : public QObject
{
    Q_OBJECT

public:
    SheetFitGateState sessionGate() const { return m_state; }
    void setSessionGate(SheetFitGateState state)
    {
        m_state = state;
        emit sessionGateChanged();
    }

signals:
    void sessionGateChanged();

private:
    SheetFitGateState m_state = SheetFitGateState::open;
};

// A sheet taller than its window (a long form: its body scrolls, its buttons
// under it) stands inside the window under the window's menu bar, its
// buttons in view, at the smallest window and as the window grows and
// shrinks; one that fits keeps its own height.
TEST(SheetFitTest, ASheetTallerThanItsWindowFitsUnderTheMenuBarWithItsButtonsInView)
{
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Orvo Tovel"));
    window.setCentralWidget(new QWidget);
    window.resize(960, 600);
    window.show();
    // Made to its own height (as a long form is), its fields in a scrolling body.
    const auto form = [](int height) {
        return [height](QDialog &dialog) {
            auto *content = new QWidget(&dialog);
            content->setFixedSize(600, height);
            auto *layout = new QVBoxLayout(content);
            auto *body = new QScrollArea(content);
            auto *fields = new QWidget;
            fields->setFixedSize(520, 1200);
            body->setWidget(fields);
            layout->addWidget(body, 1);
            auto *create = new QPushButton(QStringLiteral("CREATE CONTACT"), content);
            create->setObjectName(QStringLiteral("create"));
            layout->addWidget(create);
            return content;
        };
    };
    SheetFitGate gate;
    SheetHost tall(window.centralWidget(), &gate, form(824), {});
    tall.setRequested(true);
    ASSERT_TRUE(tall.isShown());
    const auto expectFits = [&](SheetHost &sheet, const QString &when) {
        SCOPED_TRACE(when.toStdString());
        QApplication::processEvents();
        ASSERT_NE(sheet.dialog(), nullptr);
        QRect area = window.geometry();
        area.setTop(area.top() + window.menuBar()->height());
        const QRect frame = sheet.dialog()->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << "the sheet stands past its window or over the menu bar";
        auto *create = sheet.dialog()->findChild<QPushButton *>(QStringLiteral("create"));
        ASSERT_NE(create, nullptr);
        const QRect button(create->mapTo(sheet.dialog(), QPoint()), create->size());
        EXPECT_TRUE(sheet.dialog()->rect().contains(button)) << "the sheet's button is cut";
    };
    expectFits(tall, QStringLiteral("opened at 960x600"));
    for (const QSize size : {QSize(1280, 800), QSize(960, 600), QSize(1600, 1000)}) {
        window.resize(size);
        expectFits(tall, QStringLiteral("at %1x%2").arg(size.width()).arg(size.height()));
    }
    EXPECT_EQ(tall.dialog()->height(), 824) << "a window with room gives the sheet its whole height back";
    tall.setRequested(false);

    window.resize(960, 600);
    SheetHost small(window.centralWidget(), &gate, form(400), {});
    small.setRequested(true);
    ASSERT_TRUE(small.isShown());
    expectFits(small, QStringLiteral("a short sheet"));
    EXPECT_EQ(small.dialog()->height(), 400);
}

// The window under a shown sheet is dimmed, so a light sheet stands apart
// from a light page; hidden for the gate, closed or withdrawn, the window
// is as it was.
TEST(SheetFitTest, TheWindowUnderAShownSheetIsDimmedOnlyWhileItShows)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette page = window.palette();
    page.setColor(QPalette::Window, QColor(0xF1, 0xEF, 0xEA));
    window.setPalette(page);
    window.resize(960, 600);
    window.show();
    const auto corner = [&] { return window.grab().toImage().pixelColor(4, 4).lightness(); };
    const int bare = corner();
    SheetFitGate gate;
    SheetHost sheet(&window, &gate, [](QDialog &dialog) {
        auto *content = new QLabel(QStringLiteral("Story"), &dialog);
        content->setFixedSize(400, 300);
        return content;
    }, {});
    const auto expectDimmed = [&](bool dimmed, const char *when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        if (dimmed)
            EXPECT_LT(corner(), bare - 40) << "the window under the sheet is not dimmed";
        else
            EXPECT_EQ(corner(), bare) << "the window stays dimmed";
    };
    sheet.setRequested(true);
    ASSERT_TRUE(sheet.isShown());
    expectDimmed(true, "shown");
    window.resize(1280, 800);
    const auto *backdrop = window.findChild<QWidget *>(QStringLiteral("sheetBackdrop"));
    ASSERT_NE(backdrop, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(backdrop->size(), window.size());
    gate.setSessionGate(SheetFitGateState::closed);
    expectDimmed(false, "hidden for the gate");
    gate.setSessionGate(SheetFitGateState::open);
    expectDimmed(true, "back after the gate");
    sheet.dialog()->reject();
    expectDimmed(false, "closed by the operator");
    sheet.setRequested(true);
    expectDimmed(true, "opened again");
    sheet.setRequested(false);
    expectDimmed(false, "withdrawn");
}

// Pictures for people to look at: a long sheet over the smallest window, in
// both looks, the window dimmed under it (the sheet drawn where it stands).
TEST(SheetFitTest, ASheetOverTheSmallestWindowInBothLooks)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/sheet"));
    QDir().mkpath(dir);
    const QString previous = ThemeManager::shared().mode();
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        ThemeManager::shared().setMode(mode);
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("Orvo Tovel"));
        window.menuBar()->addMenu(QStringLiteral("Go"));
        auto *page = new QWidget;
        setThemedBackground(page, palette::entry(palette::Name::canvas));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(new QLabel(QStringLiteral("The page under the sheet")));
        window.setCentralWidget(page);
        window.resize(960, 600);
        window.show();
        SheetFitGate gate;
        SheetHost sheet(page, &gate, [](QDialog &dialog) {
            auto *content = new QWidget(&dialog);
            content->setFixedSize(600, 824);
            setThemedBackground(content, palette::entry(palette::Name::surface));
            auto *layout = new QVBoxLayout(content);
            layout->addWidget(sheetHeader(QStringLiteral("NEW CONTACT"), QStringLiteral("Add contact"), content).widget);
            auto *body = new QScrollArea(content);
            auto *fields = new QWidget;
            auto *column = new QVBoxLayout(fields);
            for (int i = 1; i <= 14; ++i)
                column->addWidget(new QLineEdit(QStringLiteral("Field %1").arg(i)));
            body->setWidget(fields);
            body->setWidgetResizable(true);
            layout->addWidget(body, 1);
            const SheetButtonRow buttons = sheetButtonRow(content);
            buttons.row->addWidget(new QPushButton(QStringLiteral("[ CREATE CONTACT ]")));
            layout->addLayout(buttons.row);
            return content;
        }, {});
        sheet.setRequested(true);
        ASSERT_TRUE(sheet.isShown());
        QApplication::processEvents();
        QPixmap picture = window.grab();
        QPainter painter(&picture);
        painter.drawPixmap(sheet.dialog()->geometry().topLeft() - window.geometry().topLeft(), sheet.dialog()->grab());
        painter.end();
        EXPECT_TRUE(test::saveScreenshot(picture, QDir(dir).filePath(QStringLiteral("long-sheet-960x600-%1.png").arg(mode))));
    }
    ThemeManager::shared().setMode(previous);
}

} // namespace
} // namespace orvo

#include "SheetFitTest.moc"
