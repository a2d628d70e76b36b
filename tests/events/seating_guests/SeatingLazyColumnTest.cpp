// A long guest list builds only the rows in and near view: scrolling builds
// the rows it reaches, lets go of those far behind, and every row sits at its
// place whether or not the rows above it were ever built.

#include "events/views/seating/guests/SeatingGuestKit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace orvo;

QLabel *lazyRowNamed(QWidget &column, const QString &text)
{
    for (QLabel *label : column.findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisible())
            return label;
    }
    return nullptr;
}

TEST(SeatingLazyColumn, BuildsOnlyTheRowsInViewAndPlacesEveryRow)
{
    QWidget frame;
    frame.resize(260, 300);
    QScrollArea *area = seatingGuestScrollArea(&frame, QStringLiteral("lazyArea"));
    area->setGeometry(0, 0, 260, 300);
    auto *column = new SeatingLazyColumn(area);
    constexpr int kRows = 2000;
    for (int i = 0; i < kRows; ++i) {
        // Two kinds of row, each with a height of its own.
        column->add(i == 0 ? 0 : 1, [i](QWidget *parent) {
            auto *label = new QLabel(QStringLiteral("Guest %1").arg(i), parent);
            label->setFixedHeight(i == 0 ? 40 : 20);
            return label;
        });
    }
    column->finish();
    seatingGuestReplaceList(area, column);
    frame.show();
    QApplication::processEvents();

    EXPECT_EQ(column->minimumHeight(), 40 + (kRows - 1) * 20);
    EXPECT_LT(column->builtCount(), 100) << "rows far below are not built";
    ASSERT_TRUE(lazyRowNamed(*column, QStringLiteral("Guest 1")));
    EXPECT_EQ(lazyRowNamed(*column, QStringLiteral("Guest 1"))->y(), 40);

    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QLabel *last = lazyRowNamed(*column, QStringLiteral("Guest %1").arg(kRows - 1));
    ASSERT_TRUE(last) << "scrolling builds the rows it reaches";
    EXPECT_EQ(last->y(), 40 + (kRows - 2) * 20);
    EXPECT_FALSE(lazyRowNamed(*column, QStringLiteral("Guest 1"))) << "rows far behind are let go";
    EXPECT_LT(column->builtCount(), 100);

    // Back at the top, the first rows are built again in their places.
    area->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    ASSERT_TRUE(lazyRowNamed(*column, QStringLiteral("Guest 0")));
    EXPECT_EQ(lazyRowNamed(*column, QStringLiteral("Guest 0"))->geometry(), QRect(0, 0, column->width(), 40));
}

// A row laid out by its own layout but held at a taller fixed height is
// spaced by that height: spaced by what its layout asks, each row would lie
// over the top of the next one's text, and a click on a row's text would
// land on the row below it.
TEST(SeatingLazyColumn, ARowHeldTallerThanItsLayoutAsksDoesNotOverlapTheNext)
{
    QWidget frame;
    frame.resize(260, 300);
    QScrollArea *area = seatingGuestScrollArea(&frame, QStringLiteral("lazyArea"));
    area->setGeometry(0, 0, 260, 300);
    auto *column = new SeatingLazyColumn(area);
    QList<QPointer<QWidget>> rows;
    for (int i = 0; i < 3; ++i) {
        column->add(0, [i, &rows](QWidget *parent) {
            auto *row = new QWidget(parent);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(new QLabel(QStringLiteral("Seat %1").arg(i + 1), row));
            row->setFixedHeight(line->sizeHint().height() + 40);
            rows.append(row);
            return row;
        });
    }
    column->finish();
    seatingGuestReplaceList(area, column);
    frame.show();
    QApplication::processEvents();

    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i + 1 < rows.size(); ++i) {
        ASSERT_TRUE(rows[i] && rows[i + 1]);
        EXPECT_EQ(rows[i + 1]->y(), rows[i]->geometry().bottom() + 1) << "row " << i;
        const QPoint textCentre = rows[i]->findChild<QLabel *>()->geometry().center();
        EXPECT_EQ(column->childAt(rows[i]->mapTo(column, textCentre))->parentWidget(), rows[i].data())
            << "a click on row " << i << "'s text reaches it";
    }
}

} // namespace
