// A local confirmation over a section of a scrolled page, in a main window
// under its menu bar: its card shows whole at the console's window sizes,
// wherever the section lies and however tall it is, and follows the page as
// it scrolls.

#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoConfirmationCard.h"

#include "support/Await.h"
#include "support/SheetFit.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

struct Section
{
    const char *what;
    int above; // the page's height above the section
    int content; // the section's own height
};

QWidget *block(int height, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setFixedHeight(height);
    return widget;
}

TEST(ConfirmationFrameFitTest, TheCardShowsWholeOverASectionOfAScrolledPage)
{
    const Section sections[] = {
        {"a section far taller than the window", 120, 1800},
        {"a section shorter than the card", 120, 40},
        {"a section below the page's fold", 1400, 300},
    };
    for (const Section &section : sections) {
        SCOPED_TRACE(section.what);
        QMainWindow window;
        window.setMinimumSize(960, 600);
        window.menuBar()->addMenu(QStringLiteral("Orvo"));
        window.menuBar()->addMenu(QStringLiteral("Go"));
        auto *page = new QScrollArea(&window);
        page->setWidgetResizable(true);
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->addWidget(block(section.above, body));
        auto *confirmation = new OrvoConfirmation(body);
        confirmation->setTitle(QStringLiteral("Discard the saved input?"));
        confirmation->setMessage(QStringLiteral("It cannot be read, so it cannot be resumed."));
        confirmation->setConfirmLabel(QStringLiteral("Discard"));
        confirmation->setCancelLabel(QStringLiteral("Keep it"));
        auto *content = new QWidget(confirmation);
        auto *inside = new QVBoxLayout(content);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->addWidget(new QPushButton(QStringLiteral("Discard"), content));
        inside->addWidget(block(section.content, content));
        confirmation->setContent(content);
        column->addWidget(confirmation);
        column->addWidget(block(1400, body));
        page->setWidget(body);
        window.setCentralWidget(page);
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const int minimumBefore = confirmation->minimumHeight();

        confirmation->setPresented(true);
        ASSERT_NE(confirmation->card(), nullptr);
        expectCoveringCardFitsTheWindow(*confirmation->scrim(), window);

        // The page scrolled further: the card follows.
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->value() + 90);
        EXPECT_TRUE(waitUntil([&] { return coveringCardFaults(*confirmation->card(), window).isEmpty(); }))
            << coveringCardFaults(*confirmation->card(), window).join(QStringLiteral("; ")).toStdString();

        // Answered, the section is as tall as it was.
        confirmation->setPresented(false);
        EXPECT_EQ(confirmation->minimumHeight(), minimumBefore);
    }
}

} // namespace
} // namespace orvo::test
