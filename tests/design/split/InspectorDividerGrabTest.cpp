// The inspector's divider answers a press within 3 points either side of its
// 8 points (14 in all), over the list's and the column's edges; past that the
// press is the list's or the column's.
#include "design/split/TovelInspectorSplit.h"
#include "design/split/TovelInspectorWidth.h"
#include "platform/settings/UserDefaults.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace orvo {
namespace {

// A side that counts the presses it receives.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

TEST(InspectorDividerGrab, FourteenPointsAcrossTheDivider)
{
    QTemporaryDir folder;
    TovelInspectorWidth width(std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("split.ini"))));
    auto *list = new PressCounter;
    auto *column = new PressCounter;
    TovelInspectorSplit split(list, column, nullptr, &width);
    split.setShowsInspector(true);
    split.resize(1200, 400);
    split.show();
    QApplication::processEvents();
    // The divider's drawn line stands between the list and the column.
    const int lineX = list->width() + int(TovelInspectorWidth::kDividerWidth) / 2;

    struct Press
    {
        int offset; // from the divider's 8 points: negative into the list, past 8 into the column
        bool drags;
    };
    const Press presses[] = {{-4, false}, {-3, true}, {0, true}, {7, true}, {10, true}, {11, false}};
    for (const Press &press : presses) {
        const int dividerLeft = list->width();
        const int x = dividerLeft + press.offset;
        QWidget *hit = split.childAt(x, 200);
        ASSERT_NE(hit, nullptr) << press.offset;
        const qreal before = width.width(1200);
        const QPoint inHit = hit->mapFrom(&split, QPoint(x, 200));
        QTest::mousePress(hit, Qt::LeftButton, {}, inHit);
        QMouseEvent move(QEvent::MouseMove, QPointF(inHit + QPoint(60, 0)), hit->mapToGlobal(QPointF(inHit + QPoint(60, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(hit, &move);
        const bool dragged = width.live().has_value() && *width.live() != before;
        // Back where it began, and let go there: nothing is kept.
        width.setLive(std::nullopt);
        QTest::mouseRelease(hit, Qt::LeftButton, {}, inHit);
        EXPECT_EQ(dragged, press.drags) << "a press " << press.offset << " points from the divider's left edge, hit "
                                        << hit->metaObject()->className();
        ASSERT_EQ(width.saved(), before);
    }
    EXPECT_EQ(split.childAt(lineX, 5), split.divider());
}

} // namespace
} // namespace orvo
