// A card over part of the window holds the keys as a sheet does: the focus
// moves into it, Tab and Shift+Tab go round inside it (also when they come
// from outside what it covers), a second card above holds them in its turn,
// a card built again keeps them on the same control, and when a card hides
// the focus goes back where it was.

#include "events/views/seating/guests/SeatingGuestKit.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

QPushButton *namedButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(name, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    if (parent && parent->layout())
        parent->layout()->addWidget(button);
    return button;
}

// A card of two buttons, named after `prefix`.
QWidget *twoButtonCard(const QString &prefix)
{
    auto *card = new QWidget;
    card->setLayout(new QVBoxLayout);
    namedButton(prefix + QStringLiteral("First"), card);
    namedButton(prefix + QStringLiteral("Last"), card);
    return card;
}

QString focusedName()
{
    QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QStringLiteral("<nothing>");
}

// A window of a button beside an area of two buttons a scrim can cover.
class SeatingScrimKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setLayout(new QVBoxLayout);
        outside = namedButton(QStringLiteral("outside"), window.get());
        area = new QWidget(window.get());
        area->setLayout(new QVBoxLayout);
        window->layout()->addWidget(area);
        underFirst = namedButton(QStringLiteral("underFirst"), area);
        namedButton(QStringLiteral("underLast"), area);
        scrim = new SeatingGuestScrim(0.5, area);
        scrim->hide();
        window->resize(400, 400);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void openCard(SeatingGuestScrim *over, const QString &prefix)
    {
        over->setCard(twoButtonCard(prefix));
        over->setGeometry(area->rect());
        over->show();
        over->raise();
    }

    QString pressed(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        return focusedName();
    }

    std::unique_ptr<QWidget> window;
    QWidget *outside = nullptr;
    QWidget *area = nullptr;
    QWidget *underFirst = nullptr;
    SeatingGuestScrim *scrim = nullptr;
};

TEST_F(SeatingScrimKeysTest, TabAndShiftTabGoRoundInsideTheCard)
{
    underFirst->setFocus(Qt::TabFocusReason);
    openCard(scrim, QStringLiteral("card"));
    EXPECT_EQ(focusedName(), QStringLiteral("cardFirst")) << "the card takes the keys as it shows";
    struct Step
    {
        Qt::Key key;
        const char *lands;
    };
    const Step walk[] = {{Qt::Key_Tab, "cardLast"},     {Qt::Key_Tab, "cardFirst"},    {Qt::Key_Tab, "cardLast"},
                         {Qt::Key_Backtab, "cardFirst"}, {Qt::Key_Backtab, "cardLast"}, {Qt::Key_Backtab, "cardFirst"}};
    for (const Step &step : walk)
        EXPECT_EQ(pressed(step.key), QString::fromLatin1(step.lands));
}

TEST_F(SeatingScrimKeysTest, TabFromBesideTheCoveredAreaLandsInTheCard)
{
    openCard(scrim, QStringLiteral("card"));
    const struct
    {
        Qt::Key key;
        const char *lands;
    } cases[] = {{Qt::Key_Tab, "cardFirst"}, {Qt::Key_Backtab, "cardLast"}};
    for (const auto &c : cases) {
        outside->setFocus(Qt::OtherFocusReason);
        // Shift+Tab from the window's first control wraps round to what the
        // scrim covers; Tab runs into it.
        EXPECT_EQ(pressed(c.key), QString::fromLatin1(c.lands)) << "from outside by " << int(c.key);
    }
}

TEST_F(SeatingScrimKeysTest, TheKeysGoBackWhereTheyWereWhenTheCardHides)
{
    underFirst->setFocus(Qt::TabFocusReason);
    openCard(scrim, QStringLiteral("card"));
    ASSERT_EQ(pressed(Qt::Key_Tab), QStringLiteral("cardLast"));
    scrim->hide();
    scrim->setCard(nullptr);
    EXPECT_EQ(focusedName(), QStringLiteral("underFirst"));
    EXPECT_EQ(pressed(Qt::Key_Tab), QStringLiteral("underLast")) << "Tab runs through the window again";
}

TEST_F(SeatingScrimKeysTest, ACardBuiltAgainKeepsTheKeysOnTheSameControl)
{
    openCard(scrim, QStringLiteral("card"));
    ASSERT_EQ(pressed(Qt::Key_Tab), QStringLiteral("cardLast"));
    QPointer<QWidget> before = QApplication::focusWidget();
    scrim->setCard(twoButtonCard(QStringLiteral("card")));
    EXPECT_EQ(focusedName(), QStringLiteral("cardLast"));
    EXPECT_NE(QApplication::focusWidget(), before.data()) << "on the new card's control";
    EXPECT_TRUE(scrim->card()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(SeatingScrimKeysTest, ACardAboveHoldsTheKeysAndGivesThemBackToTheCardBelow)
{
    auto *above = new SeatingGuestScrim(0.5, area);
    above->hide();
    openCard(scrim, QStringLiteral("card"));
    ASSERT_EQ(pressed(Qt::Key_Tab), QStringLiteral("cardLast"));
    openCard(above, QStringLiteral("question"));
    EXPECT_EQ(focusedName(), QStringLiteral("questionFirst"));
    EXPECT_EQ(pressed(Qt::Key_Tab), QStringLiteral("questionLast"));
    EXPECT_EQ(pressed(Qt::Key_Tab), QStringLiteral("questionFirst")) << "the card below is passed over too";
    EXPECT_EQ(pressed(Qt::Key_Backtab), QStringLiteral("questionLast"));
    above->hide();
    above->setCard(nullptr);
    EXPECT_EQ(focusedName(), QStringLiteral("cardLast"));
}

} // namespace
} // namespace orvo::test
