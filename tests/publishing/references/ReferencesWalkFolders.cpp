// The references walk's folder presses (see ReferencesWalkStore.h): a new
// folder from the header menu, a tile's rename and delete, the names the
// editor is typed with, and each save judged by the editor closing itself.
#include "ReferencesWalkStore.h"

namespace orvo::test::references_walk {

QString ReferencesWalkStore::folderName(WalkRandom &random)
{
    // A name of its own (the limit counts it too), so each is told apart.
    const QString tag = QStringLiteral("F%1 ").arg(m_folderNames.size() + 1);
    QString name = tag + walk_values::name(random, 80);
    if (random.chance(20))
        name = tag + QString(80 - int(tag.size()) + random.below(2), QChar(u'é')); // at the limit, or one past it
    return name;
}

QCoro::Task<void> ReferencesWalkStore::saveFolder(WalkRandom &random, QString what, int started, std::size_t from)
{
    const std::optional<QString> name = m_screen.typeFolderName(folderName(random));
    if (!name || !m_screen.pressInFolderEditor(QStringLiteral("saveFolder"))) {
        m_screen.leaveFolderEditor();
        co_return;
    }
    m_folderNames.append(*name);
    const int mine = ++m_pressSerial;
    const int pressedAt = step();
    const int left = m_screen.foldersLeft();
    QCoro::Task<void> quiet = m_screen.untilQuiet();
    co_await std::move(quiet);
    // A later press may have opened the editor shown now, and put its
    // outcome on the screen: this one is neither judged nor leaves it.
    // Nor is one whose editor a later step left while its answer was
    // held: the editor gone says nothing of the save then.
    if (mine != m_pressSerial || m_screen.foldersLeft() != left)
        co_return;
    const bool saved = !m_screen.folderEditorRequested();
    // Past its step the editor is the operator's to leave on a later one.
    if (step() == pressedAt)
        m_screen.leaveFolderEditor();
    // A colleague's rename since it started may have renamed it, or
    // stand over it.
    if (m_colleagueRenamed >= started)
        co_return;
    organised(what.arg(*name), saved, from, [this, held = *name] { return m_held.folderNamed(held); });
}

QCoro::Task<void> ReferencesWalkStore::newFolder(WalkRandom &random)
{
    m_screen.leaveSheets();
    const std::size_t from = ledger().answered.size();
    const int started = step();
    if (!m_screen.pickHeader(QStringLiteral("newFolder")))
        co_return;
    QCoro::Task<void> saving = saveFolder(random, QStringLiteral("the new folder \"%1\""), started, from);
    co_await std::move(saving);
}

QCoro::Task<void> ReferencesWalkStore::renameFolder(WalkRandom &random)
{
    m_screen.leaveSheets();
    const std::size_t from = ledger().answered.size();
    const int started = step();
    const EditorialAssetFolder folder = m_state.folders().at(random.below(int(m_state.folders().size())));
    if (!m_screen.toMainCollection()
        || !m_screen.pickFromTile(m_screen.folderTile(folder.id), QStringLiteral("Rename folder\u2026")))
        co_return;
    QCoro::Task<void> saving = saveFolder(random, QStringLiteral("the folder renamed \"%1\""), started, from);
    co_await std::move(saving);
}

QCoro::Task<void> ReferencesWalkStore::deleteFolder(WalkRandom &random)
{
    m_screen.leaveSheets();
    const EditorialAssetFolder folder = m_state.folders().at(random.below(int(m_state.folders().size())));
    if (!m_screen.toMainCollection()
        || !m_screen.pickFromTile(m_screen.folderTile(folder.id), QStringLiteral("Delete folder\u2026")))
        co_return;
    const std::size_t from = ledger().answered.size();
    const std::optional<WriteOutcome> shownBefore = m_state.changeOutcome();
    if (!m_screen.confirmDeletion())
        co_return;
    QCoro::Task<void> deleting = pressed(true);
    co_await std::move(deleting);
    ended(QStringLiteral("the deleted folder \"%1\"").arg(folder.name), shownBefore, from, QStringLiteral("organisation"),
          [this, id = folder.id] { return !m_held.folderHeld(id); });
}

} // namespace orvo::test::references_walk
