#include "design/kit/PutBackThenShow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvo::test {
namespace {

constexpr int kRedrawnPieceHeight = 100;

QWidget *makeRedrawnPiece(const QString &name)
{
    auto *piece = new QLabel(name);
    piece->setObjectName(name);
    piece->setFixedHeight(kRedrawnPieceHeight);
    return piece;
}

// A shown scroll area over a column of ten pieces, scrolled to its end.
struct RedrawnPage
{
    QScrollArea scroll;
    QWidget *box = new QWidget;
    QVBoxLayout *column = new QVBoxLayout(box);
    QList<QWidget *> pieces;

    RedrawnPage()
    {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (int n = 0; n < 10; ++n) {
            pieces.append(makeRedrawnPiece(QStringLiteral("piece-%1").arg(n)));
            column->addWidget(pieces.last());
        }
        scroll.setWidgetResizable(true);
        scroll.setWidget(box);
        scroll.resize(300, 250);
        scroll.show();
        QApplication::processEvents();
    }

    void scrollToEnd()
    {
        QApplication::processEvents();
        scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
    }

    // Every piece out of the column and back in order, as a box drawn again
    // does; `showStep` chooses how they go back.
    void drawAgain(bool showStep)
    {
        while (QLayoutItem *item = column->takeAt(0))
            delete item;
        PutBackThenShow back(*column);
        for (QWidget *piece : std::as_const(pieces)) {
            if (showStep)
                back.putBack(piece);
            else
                column->addWidget(piece);
        }
        if (showStep)
            back.show();
    }

    // A layout pass runs before the queued show, as the event loop may.
    void settle()
    {
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
};

// Retires `old` as the views do: out of the tree at once, deleted later.
void retireRedrawn(QWidget *old)
{
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
}

TEST(PutBackThenShowTest, APageDrawnAgainKeepsItsScrollAndEveryPieceShows)
{
    struct Case
    {
        const char *name;
        std::function<void(RedrawnPage &)> before; // ahead of the scroll to the end
        std::function<void(RedrawnPage &)> change; // the pieces drawn anew
    };
    const Case cases[] = {
        {"the last piece is drawn anew", [](RedrawnPage &) {},
         [](RedrawnPage &p) {
             retireRedrawn(p.pieces.last());
             p.pieces.last() = makeRedrawnPiece(QStringLiteral("fresh"));
         }},
        {"every piece is drawn anew", [](RedrawnPage &) {},
         [](RedrawnPage &p) {
             for (QWidget *&piece : p.pieces) {
                 retireRedrawn(piece);
                 piece = makeRedrawnPiece(QStringLiteral("fresh"));
             }
         }},
        {"a piece hidden before goes back", [](RedrawnPage &p) { p.pieces[5]->hide(); }, [](RedrawnPage &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool showStep : {false, true}) {
            SCOPED_TRACE(showStep ? "put back, then shown" : "left to the queued show");
            RedrawnPage p;
            c.before(p);
            p.scrollToEnd();
            const int scrolled = p.scroll.verticalScrollBar()->value();
            ASSERT_GT(scrolled, 0);
            c.change(p);
            p.drawAgain(showStep);
            p.settle();
            bool allShown = true;
            for (const QWidget *piece : std::as_const(p.pieces))
                allShown = allShown && piece->isVisible();
            const bool kept = allShown && p.scroll.verticalScrollBar()->value() == scrolled;
            // Without the step the case shows the fault it guards against.
            EXPECT_EQ(kept, showStep);
        }
    }
}

} // namespace
} // namespace orvo::test
