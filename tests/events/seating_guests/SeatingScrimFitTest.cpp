// A card on a scrim over an area that runs past a scrolled page stands
// inside what the window shows of that area, whatever the page's scroll and
// the window's size: its flexible body gives up height, its button stays in
// view.

#include "events/views/seating/guests/SeatingGuestKit.h"

#include "support/Await.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvo::test {
namespace {

// A body that asks for 300 and gives up height down to 40.
class FlexibleBody final : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(200, 300); }
    QSize minimumSizeHint() const override { return QSize(200, 40); }
};

QRect globalRect(const QWidget &widget)
{
    return QRect(widget.mapToGlobal(QPoint()), widget.size());
}

// A window whose page holds a 200 px header above a 700 px area the scrim
// covers; the card is a title, the flexible body and a button.
class SeatingScrimFitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        page = new QScrollArea(window.get());
        page->setWidgetResizable(true);
        column->addWidget(page);
        auto *body = new QWidget;
        auto *bodyColumn = new QVBoxLayout(body);
        auto *header = new QWidget(body);
        header->setFixedHeight(200);
        bodyColumn->addWidget(header);
        area = new QWidget(body);
        area->setFixedHeight(700);
        bodyColumn->addWidget(area);
        page->setWidget(body);
        scrim = new SeatingGuestScrim(0.5, area);
        scrim->hide();
        auto *card = new QWidget;
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->addWidget(new QLabel(QStringLiteral("Title"), card));
        cardColumn->addWidget(new FlexibleBody(card));
        button = new QPushButton(QStringLiteral("Cancel"), card);
        cardColumn->addWidget(button);
        scrim->setCard(card);
        window->resize(500, 420);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // What the window shows of the area: the page's viewport.
    bool cardShowsWhole() const
    {
        const QRect shown = globalRect(*page->viewport()) & globalRect(*area);
        return shown.contains(globalRect(*scrim->card())) && globalRect(*scrim->card()).contains(globalRect(*button));
    }

    std::unique_ptr<QWidget> window;
    QScrollArea *page = nullptr;
    QWidget *area = nullptr;
    SeatingGuestScrim *scrim = nullptr;
    QPushButton *button = nullptr;
};

TEST_F(SeatingScrimFitTest, TheCardStandsInsideWhatTheWindowShowsOfItsArea)
{
    const struct
    {
        const char *what;
        std::function<void()> step;
    } steps[] = {
        // At the page's top only 200 px of the area show: the page brings it in.
        {"shown with the page at its top", [this] { scrim->show(); }},
        {"the page scrolled a little",
         [this] { page->verticalScrollBar()->setValue(page->verticalScrollBar()->value() - 60); }},
        {"the window made shorter", [this] { window->resize(500, 260); }},
        {"the window made narrower than the card", [this] { window->resize(150, 260); }},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_TRUE(waitUntil([&] { return cardShowsWhole(); }))
            << "card " << globalRect(*scrim->card()).y() << "+" << scrim->card()->height() << ", viewport "
            << globalRect(*page->viewport()).y() << "+" << page->viewport()->height();
    }
}

} // namespace
} // namespace orvo::test
