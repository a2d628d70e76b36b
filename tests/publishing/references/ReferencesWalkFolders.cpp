// The references walk's folder presses (see ReferencesWalkStore.h): a new
// folder from the header menu, a tile's rename and delete, the names the
// editor is typed with, and each save judged by the editor closing itself;
// a first draft of a new folder's name, and a kept change of another Story.
#include "ReferencesWalkStore.h"

#include "appstate/AppState.h"

#include <utility>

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

QCoro::Task<void> ReferencesWalkStore::typeDraft(WalkRandom &random)
{
    m_draft.reset();
    m_screen.leaveSheets();
    if (!m_screen.pickHeader(QStringLiteral("newFolder")))
        co_return;
    QPointer<QLineEdit> field = m_screen.folderNameField();
    if (!field)
        co_return;
    field->setFocus();
    // One line, as the field holds it (a Return would press the save).
    const QString name = QStringLiteral("D%1 ").arg(m_folderNames.size() + 1) + walk_values::name(random, 24).replace(u'\n', u' ');
    QCoro::Task<void> typing = walkTypeSlowly(field.data(), name);
    co_await std::move(typing);
    // What the field took is what the operator finds again.
    if (field)
        m_draft = Draft{field, field->text()};
}

// Held after every step from its end on, until the operator's own move
// leaves the editor or the session is back open: while the sign-in is
// required the editor is held back, still asked for, its field the same.
void ReferencesWalkStore::checkDraft(WalkChecks &checks)
{
    if (!m_draft)
        return;
    const AppState *app = m_state.appState();
    const TovelSessionGate gate = app ? app->sessionGate() : TovelSessionGate::open;
    const bool covered = gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable;
    const Draft draft = covered ? *m_draft : *std::exchange(m_draft, std::nullopt);
    const bool kept = draft.field && m_screen.folderEditorRequested() && (covered || m_screen.folderNameField() == draft.field);
    if (!kept) {
        m_draft.reset();
        checks.fail(WalkRule::inputKept,
                    QStringLiteral("the new folder's first draft of its name \"%1\" is gone with its editor").arg(draft.name));
        return;
    }
    checks.expect(WalkRule::inputKept, draft.field->text() == draft.name,
                  QStringLiteral("the new folder's first draft of its name \"%1\" reads \"%2\"")
                      .arg(draft.name, draft.field->text()));
}

QCoro::Task<void> ReferencesWalkStore::copyOfAnotherStory(WalkRandom &random)
{
    EditorialAssetPending other;
    other.context = m_bound;
    other.context.storyId = QUuid::createUuid();
    other.operationId = QUuid::createUuid();
    if (random.chance(50)) {
        EditorialAssetUpload upload;
        upload.operationId = other.operationId;
        upload.input.sha256 = QString(64, QChar(u'a'));
        upload.input.storyId = other.context.storyId;
        upload.input.originalName = QStringLiteral("elsewhere.png");
        upload.input.contentType = QStringLiteral("image/png");
        upload.input.byteSize = 120;
        other.upload = upload;
        other.bookmark = EditorialFileBookmark{QByteArray("{}")};
    } else {
        EditorialAssetOrganisation organisation;
        organisation.name = QStringLiteral("Elsewhere");
        organisation.storyId = other.context.storyId;
        other.organisation = organisation;
    }
    const QByteArray data = QJsonDocument(other.toJson()).toJson(QJsonDocument::Compact);
    QCoro::Task<KeychainResult> writing
        = m_keychain.write(EditorialJournal::service(), EditorialAssetJournal::keyOf(m_bound), data);
    co_await std::move(writing);
    // Away from the Story and back: the collection bound anew reads its key.
    m_state.reset();
    m_state.open(m_bound, QStringLiteral("1"), true);
    QCoro::Task<void> reading = m_state.refresh();
    co_await std::move(reading);
}

// As the Story's sheet opens its references (left and opened again, when
// open): the collection bound to the Story anew and read.
QCoro::Task<void> ReferencesWalkStore::openStory()
{
    m_screen.leaveSheets();
    m_state.reset();
    m_state.open(m_bound, QStringLiteral("1"), true);
    QCoro::Task<void> reading = m_state.refresh();
    co_await std::move(reading);
}

// As the Story's sheet closes: its sheets go, and the binding with them.
QCoro::Task<void> ReferencesWalkStore::closeStory()
{
    m_screen.leaveSheets();
    m_state.open(std::nullopt, QString(), false);
    co_return;
}

} // namespace orvo::test::references_walk
