/*
 * Shows the board page offscreen and lets tests work it as an operator would, by points on the
 * canvas and real Qt drag events. show() builds the page over the base fixture's desk and board
 * and has to come before the canvas and card helpers, which read the page's current layout.
 * Structure edits the page asks for are collected in a list instead of opening a sheet. The page
 * is destroyed before the base fixture tears down what it was built on.
 */
#pragma once

// The By Issue page shown offscreen over EditorialBoardTest's board: the
// fixture of the page's view tests, with its card lookups, drops and shots.
#include "publishing/board/EditorialBoardFixture.h"

#include "publishing/board/views/EditorialBoardCanvas.h"
#include "publishing/board/views/EditorialPersistentBoard.h"
#include "support/ScreenshotGuard.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>

#include <memory>

namespace orvo::test {

class EditorialBoardViewTest : public EditorialBoardTest
{
protected:
    void TearDown() override
    {
        page.reset();
        EditorialBoardTest::TearDown();
    }
    // A second call replaces the page but keeps the edits collected so far.
    EditorialPersistentBoard &show(QSize size = {1000, 760})
    {
        page = std::make_unique<EditorialPersistentBoard>(
            desk(), board(), [] { return TovelSessionGate::open; },
            [](QWidget *parent) { return new QLabel(QStringLiteral("Issue A"), parent); },
            [this](EditorialBoardEditor editor) { edits.append(editor); });
        page->resize(size);
        page->show();
        // Lets the pending show and resize events run, so the canvas has its size before a test
        // measures it.
        QCoreApplication::processEvents();
        return *page;
    }
    EditorialBoardCanvas &canvas() { return page->canvas(); }
    // The index belongs to the present layout, so look it up again after the board changes.
    int cardOf(const QString &id)
    {
        const auto &cards = canvas().layout().cards;
        for (int i = 0; i < cards.size(); ++i) {
            const auto &card = cards.at(i);
            // A slot card answers to its slot's id alone, even when it holds a Story. Once Tide is
            // placed in a slot, looking it up by Story id finds no card.
            if ((card.slot && card.slot->id == QUuid(id)) || (!card.slot && card.story && card.story->id == QUuid(id)))
                return i;
        }
        // Reports without stopping, because GoogleTest's fatal assertions cannot be used in a
        // function that returns a value.
        ADD_FAILURE() << "no card " << id.toStdString();
        return -1;
    }
    QPointF centreOf(const QString &id) { return canvas().layout().cards.at(cardOf(id)).rect.center(); }
    // Delivers a drag over the canvas and its drop as the window system does; answers the drop's acceptance.
    bool dropOn(const QPointF &at, const QString &text)
    {
        QMimeData mime;
        // Empty text stands for a drag that carries no text at all, only bytes of another type.
        if (text.isEmpty())
            mime.setData(QStringLiteral("application/octet-stream"), "x");
        else
            mime.setText(text);
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas(), &move);
        QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Starts the drop as refused, so a true result has to come from the canvas accepting it.
        drop.ignore();
        QCoreApplication::sendEvent(&canvas(), &drop);
        return drop.isAccepted();
    }
    QStringList titles(const QMenu &menu) const
    {
        QStringList out;
        // Separators are listed as "-" and so take an index, as they do in the menu's own
        // actions().
        for (const QAction *action : menu.actions())
            out.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return out;
    }
    bool saveShot(const QString &name)
    {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/board"));
        QDir().mkpath(dir);
        // Runs pending layout and theme changes before the page is grabbed.
        QCoreApplication::processEvents();
        return orvo::test::saveScreenshot(page->grab().toImage(), QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    // Null until show() is called.
    std::unique_ptr<EditorialPersistentBoard> page;
    QList<EditorialBoardEditor> edits;
};

} // namespace orvo::test
