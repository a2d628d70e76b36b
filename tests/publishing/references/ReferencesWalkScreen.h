// The collection's screen as the references walk presses it: the moodboard
// view over the walk's store, offscreen, its header's menu and "[ + ADD ]",
// the painted tiles' parts, their menus, the folder editor and the deletion
// question, Recently deleted's "[ RESTORE ]", the unfinished change's buttons
// and the window's question before a discard. Every press goes through the
// kit (walkPress, walkClick, walkPick), so one the operator could not make
// (a sheet over it, the control off) is none.
#pragma once

#include "publishing/WalkPressQuiet.h"
#include "support/Await.h"
#include "support/SeededWalkScreen.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetHost.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/references/views/EditorialReferenceGrid.h"

#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QToolButton>

#include <memory>

namespace orvo::test {

class MoodboardWalkScreen
{
public:
    MoodboardWalkScreen(EditorialMoodboardState &state, QNetworkAccessManager *network, InMemoryKeychainStore &keychain)
        : m_state(state)
        , m_network(network)
        , m_keychain(keychain)
    {
    }

    // The view in a window of its own, as the Story sheet lays it out; the
    // file chooser answers the file the walk draws next.
    void show()
    {
        m_window = std::make_unique<QScrollArea>();
        m_window->setWidgetResizable(true);
        m_view = new EditorialMoodboardView(m_state);
        m_view->chooseFiles = [this](QWidget *, bool) { return m_chosen.isEmpty() ? QStringList{} : QStringList{m_chosen}; };
        m_window->setWidget(m_view);
        m_window->resize(1000, 760);
        m_window->show();
        QCoreApplication::processEvents();
    }
    EditorialMoodboardView *view() const { return m_view; }
    void choose(const QString &path) { m_chosen = path; }

    // ---- where the operator is

    // The main collection (no folder, not Recently deleted), through "All
    // creative references"; false when that could not be pressed.
    bool toMainCollection()
    {
        if (!m_view->showsDeleted() && !m_state.selectedFolder())
            return true;
        if (!walkPress(m_view->findChild<QAbstractButton *>(QStringLiteral("allReferences"))))
            return false;
        QCoreApplication::processEvents();
        return !m_view->showsDeleted() && !m_state.selectedFolder();
    }
    // The collection that shows a reference's tile: its folder or the main one.
    bool toCollectionOf(const std::optional<QUuid> &folder)
    {
        if (!m_view->showsDeleted() && m_state.selectedFolder() == folder)
            return true;
        if (!toMainCollection())
            return false;
        if (!folder)
            return true;
        const int tile = folderTile(*folder);
        if (tile < 0 || !clickPart(tile, EditorialReferenceGrid::Part::open))
            return false;
        return m_state.selectedFolder() == folder;
    }
    bool toRecentlyDeleted()
    {
        if (m_view->showsDeleted())
            return true;
        if (!pickHeader(QStringLiteral("openRecentlyDeleted")))
            return false;
        return m_view->showsDeleted();
    }

    // ---- the tiles

    EditorialReferenceGrid *grid() const { return m_view->findChild<EditorialReferenceGrid *>(); }
    int folderTile(const QUuid &id) const
    {
        const EditorialReferenceGrid *shown = grid();
        for (int i = 0; shown && i < shown->folderCount(); ++i) {
            if (shown->folders().at(i).folder.id == id)
                return i;
        }
        return -1;
    }
    int referenceTile(const QUuid &id) const
    {
        const EditorialReferenceGrid *shown = grid();
        for (int i = 0; shown && i < shown->references().size(); ++i) {
            if (shown->references().at(i).id == id)
                return shown->folderCount() + i;
        }
        return -1;
    }
    // A click on a part of a tile, the tile scrolled into sight first as the
    // operator's wheel brings it.
    bool clickPart(int tile, EditorialReferenceGrid::Part part)
    {
        EditorialReferenceGrid *shown = grid();
        if (!shown || tile < 0 || tile >= shown->tileCount())
            return false;
        const QRect at = shown->partRect(tile, part);
        const QPoint inWindow = shown->mapTo(m_view, at.center());
        m_window->ensureVisible(inWindow.x(), inWindow.y(), at.width(), at.height());
        QCoreApplication::processEvents();
        const bool clicked = walkClick(shown, at.center());
        QCoreApplication::processEvents();
        return clicked;
    }
    // The item of the tile's menu (a folder's actions, or a reference's
    // organise menu; `within` names a submenu), opened from its menu part.
    bool pickFromTile(int tile, const QString &item, const QString &within = {})
    {
        EditorialReferenceGrid *shown = grid();
        if (!clickPart(tile, EditorialReferenceGrid::Part::menu))
            return false;
        QMenu *menu = nullptr;
        for (QMenu *open : shown->findChildren<QMenu *>(Qt::FindDirectChildrenOnly)) {
            if (open->isVisible())
                menu = open;
        }
        if (!menu)
            return false;
        QAction *found = nullptr;
        QList<QAction *> actions = menu->actions();
        if (!within.isEmpty()) {
            QMenu *sub = nullptr;
            for (QAction *action : actions) {
                if (action->text() == within && action->isEnabled())
                    sub = action->menu();
            }
            actions = sub ? sub->actions() : QList<QAction *>{};
        }
        for (QAction *action : actions) {
            if (action->text() == item)
                found = action;
        }
        const bool picked = walkPick(found, *shown);
        menu->close();
        QCoreApplication::processEvents();
        return picked;
    }

    // ---- the header, the sheets and the status area

    bool pickHeader(const QString &objectName)
    {
        auto *button = m_view->findChild<QToolButton *>(QStringLiteral("folderMenu"));
        QAction *action = button && button->menu() ? button->menu()->findChild<QAction *>(objectName) : nullptr;
        const bool picked = button && walkPick(action, *button);
        QCoreApplication::processEvents();
        return picked;
    }
    bool pressAdd(const QString &path)
    {
        choose(path);
        return walkPress(m_view->findChild<QAbstractButton *>(QStringLiteral("addReferences")));
    }
    QWidget *folderEditor() const
    {
        SheetHost *sheet = m_view->folderSheet();
        return sheet && sheet->isShown() ? sheet->content() : nullptr;
    }
    // The name typed into the open folder editor key by key; what its field
    // holds then (a field cut to its length holds less), none without one.
    std::optional<QString> typeFolderName(const QString &name)
    {
        untilShown(m_view->folderSheet());
        QWidget *editor = folderEditor();
        auto *field = editor ? editor->findChild<QLineEdit *>(QStringLiteral("folderName")) : nullptr;
        if (!field || !walk_screen_detail::shownAndOn(*field))
            return std::nullopt;
        walkTypeIntoField(field, name);
        return field->text();
    }
    // The open folder editor's name field, once the editor shows; none without one.
    QLineEdit *folderNameField()
    {
        untilShown(m_view->folderSheet());
        QWidget *editor = folderEditor();
        return editor ? editor->findChild<QLineEdit *>(QStringLiteral("folderName")) : nullptr;
    }
    bool pressInFolderEditor(const QString &objectName)
    {
        QWidget *editor = folderEditor();
        return editor && walkPress(editor->findChild<QAbstractButton *>(objectName));
    }
    // Whether the folder editor is still asked for: it closes itself once its
    // change is saved (a closed session gate only holds it back).
    bool folderEditorRequested() const { return m_view->folderSheet() && m_view->folderSheet()->isRequested(); }
    // The operator leaves a folder editor still open (its save refused or not
    // made): CANCEL, or Escape when that is off.
    void leaveFolderEditor()
    {
        if (!folderEditor())
            return;
        ++m_foldersLeft;
        // An Escape while the editor could not be left put "Not closed yet"
        // over it: the operator answers that first.
        if (OrvoWindowConfirmation *notice = m_view->folderSheet()->closeRefusedNotice(); notice && notice->sheet()) {
            walkPress(notice->sheet()->card()->confirmButton());
            QCoreApplication::processEvents();
        }
        if (!pressInFolderEditor(QStringLiteral("cancelFolder")))
            walkEscape(*m_view->folderSheet());
        QCoreApplication::processEvents();
    }
    // How often the walk has left an open folder editor.
    int foldersLeft() const { return m_foldersLeft; }
    bool confirmDeletion()
    {
        SheetHost *sheet = m_view->deletionSheet();
        untilShown(sheet);
        QWidget *question = sheet && sheet->isShown() ? sheet->content() : nullptr;
        const bool pressed = question && walkPress(question->findChild<QAbstractButton *>(QStringLiteral("confirmDeletion")));
        if (!pressed)
            leaveDeletion();
        return pressed;
    }
    void leaveDeletion()
    {
        SheetHost *sheet = m_view->deletionSheet();
        if (!sheet || !sheet->isShown() || !sheet->content())
            return;
        if (!walkPress(sheet->content()->findChild<QAbstractButton *>(QStringLiteral("cancelDeletion"))))
            walkEscape(*sheet);
        QCoreApplication::processEvents();
    }
    bool pressRestore(const QUuid &reference)
    {
        for (QAbstractButton *button : m_view->findChildren<QAbstractButton *>(QStringLiteral("restoreReference"))) {
            if (button->isVisible() && button->property("reference").toUuid() == reference)
                return walkPress(button);
        }
        return false;
    }
    bool pressStatus(const QString &objectName)
    {
        for (QAbstractButton *button : m_view->findChildren<QAbstractButton *>(objectName)) {
            if (button->isVisible())
                return walkPress(button);
        }
        return false;
    }
    // "[ DISCARD ]" and the window's question answered with its own button.
    bool discardKept()
    {
        if (!pressStatus(QStringLiteral("discardPending")))
            return false;
        OrvoWindowConfirmation *question = m_view->confirmation();
        waitUntil([question] { return question->isPresented() && question->sheet(); }, std::chrono::seconds(2));
        OrvoConfirmationSheet *sheet = question->isPresented() ? question->sheet() : nullptr;
        return sheet && walkPress(walkButton(*sheet, QStringLiteral("[ DISCARD ]")));
    }

    // Closes what an earlier step left open over the collection, as the
    // operator does to reach it.
    void leaveSheets()
    {
        leaveFolderEditor();
        leaveDeletion();
    }

    // A press's work ends once the collection is quiet (untilPressQuiet).
    QCoro::Task<void> untilQuiet()
    {
        return untilPressQuiet([state = &m_state] { return state->busy(); }, m_network, &m_keychain);
    }

private:
    // A sheet asked for shows at once, or not while the session's gate is
    // closed (it stays asked for, held back).
    static void untilShown(SheetHost *sheet)
    {
        if (!sheet || !sheet->isRequested())
            return;
        waitUntil([sheet] { return sheet->isShown() && sheet->content(); }, std::chrono::milliseconds(300));
    }

    EditorialMoodboardState &m_state;
    QNetworkAccessManager *m_network;
    InMemoryKeychainStore &m_keychain;
    std::unique_ptr<QScrollArea> m_window;
    EditorialMoodboardView *m_view = nullptr;
    QString m_chosen;
    int m_foldersLeft = 0;
};

} // namespace orvo::test
