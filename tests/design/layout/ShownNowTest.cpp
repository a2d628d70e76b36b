#include "design/kit/ShownNow.h"
#include "support/FitChecks.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {
namespace {

// A shown window: a caption over a scroll area whose column holds a nested
// box with a label, laid out and drawn.
struct Page
{
    QWidget window;
    QLabel *caption = nullptr;
    QScrollArea *scroll = nullptr;
    QWidget *column = nullptr;
    QWidget *nested = nullptr;
    QLabel *line = nullptr;

    Page()
    {
        auto *outer = new QVBoxLayout(&window);
        caption = new QLabel(QStringLiteral("Caption"), &window);
        outer->addWidget(caption);
        scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        column = new QWidget;
        auto *inside = new QVBoxLayout(column);
        nested = new QWidget(column);
        auto *nestedColumn = new QVBoxLayout(nested);
        nestedColumn->setContentsMargins(0, 0, 0, 0);
        line = new QLabel(QStringLiteral("A"), nested);
        nestedColumn->addWidget(line, 0, Qt::AlignLeft);
        inside->addWidget(nested);
        inside->addStretch(1);
        scroll->setWidget(column);
        outer->addWidget(scroll, 1);
        window.resize(300, 200);
        window.show();
        QApplication::processEvents();
    }
};

TEST(ShownNowTest, PlacesOnTheTurnOfTheChange)
{
    struct Case
    {
        const char *name;
        std::function<void(Page &)> change;
        std::function<void(Page &)> place;
    };
    const Case cases[] = {
        // The column outgrows its view: the bar shows and the column narrows with it.
        {"a scroll area's column grows",
         [](Page &p) { p.column->setMinimumHeight(900); },
         [](Page &p) { placeNow(*p.column); }},
        // A label deep inside takes a longer text: its box, the column and the
        // scroll area around are laid out inner first.
        {"a nested caption widens",
         [](Page &p) { p.line->setText(QStringLiteral("A much longer line of text")); },
         [](Page &p) { placeNowWithin(p.window); }},
        {"a nested piece is hidden",
         [](Page &p) { p.caption->hide(); },
         [](Page &p) { placeNowWithin(p.window); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Without placing, the frame drawn now is not the settled one:
            // the case shows the fault it guards against.
            Page p;
            c.change(p);
            EXPECT_NE(placedLate(p.window), QStringList());
        }
        Page p;
        c.change(p);
        c.place(p);
        EXPECT_EQ(placedLate(p.window), QStringList());
    }
}

} // namespace
} // namespace orvo::test
