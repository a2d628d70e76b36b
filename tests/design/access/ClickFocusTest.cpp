// A stock button whose own click hides, removes or disables it takes the
// keys from Tab only (takeKeysFromTabOnly): the field being typed in keeps
// them, where Qt would pass the ones the button took on down the Tab chain.
#include "design/access/ConsoleKeys.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/DesignTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace orvo {
namespace {

struct EndingCase
{
    const char *name;
    // Makes the button, the row it sits in as its parent.
    std::function<QPushButton *(QWidget *row)> make;
    // What its click does to it, or to the row that holds it.
    std::function<void(QPushButton &button, QWidget &row)> end;
    // A flat one with a caption is ringed by the console's keys.
    bool ringed;
};

QPushButton *flatCaption(QWidget *row)
{
    auto *button = new QPushButton(QStringLiteral("Calendar unavailable · Retry"), row);
    button->setFlat(true);
    return button;
}

QPushButton *plainCaption(QWidget *row) { return new QPushButton(QStringLiteral("Retry"), row); }

QPushButton *flatIcon(QWidget *row)
{
    auto *button = new QPushButton(row);
    button->setFlat(true);
    button->setToolTip(QStringLiteral("Remove"));
    return button;
}

const std::vector<EndingCase> &endings()
{
    static const std::vector<EndingCase> cases = {
        {"HidesItself", plainCaption, [](QPushButton &button, QWidget &) { button.hide(); }, false},
        {"ItsRowHides", flatCaption, [](QPushButton &, QWidget &row) { row.hide(); }, true},
        {"IsRemoved", flatCaption, [](QPushButton &button, QWidget &) { button.deleteLater(); }, true},
        {"DisablesItself", flatIcon, [](QPushButton &button, QWidget &) { button.setEnabled(false); }, false},
    };
    return cases;
}

class ClickFocusTest : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(ClickFocusTest, TheClickLeavesTheKeysInTheFieldAndTabStillReachesIt)
{
    const EndingCase &c = endings().at(GetParam());
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *row = new QWidget(&window);
    auto *rowLayout = new QVBoxLayout(row);
    QPointer<QPushButton> button = c.make(row);
    takeKeysFromTabOnly(*button);
    rowLayout->addWidget(button);
    // Where Qt would pass keys the button held.
    auto *list = new QListWidget(&window);
    list->addItem(QStringLiteral("Row"));
    column->addWidget(field);
    column->addWidget(row);
    column->addWidget(list);
    ASSERT_TRUE(test::activate(&window));

    // Tab stops at it and rings it, as at any console button.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(button->hasFocus()) << "Tab from the field";
    if (c.ringed)
        EXPECT_TRUE(showsFocusRing(button));

    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("Vega"));
    ASSERT_TRUE(field->hasFocus());
    QObject::connect(button, &QAbstractButton::clicked, row, [&c, button, row] { c.end(*button, *row); });
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(field->hasFocus()) << "the keys went to "
                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                   : "nothing");
    QTest::keyClicks(field, QStringLiteral("n"));
    EXPECT_EQ(field->text(), QStringLiteral("Vegan"));
}

INSTANTIATE_TEST_SUITE_P(Endings, ClickFocusTest, ::testing::Range(std::size_t(0), endings().size()),
                         [](const ::testing::TestParamInfo<std::size_t> &info) {
                             return std::string(endings().at(info.param).name);
                         });

} // namespace
} // namespace orvo
