// The representation walk's first draft (RepresentationWalkStore.h): the
// link editor's contact search typed key by key while the session ends or
// the operator signs out; back from a sign-in, the editor holds it.
#include "representation/RepresentationWalkStore.h"

#include "appstate/AppState.h"

#include <utility>

namespace orvo::test::representation_walk {

QCoro::Task<void> RepresentationWalkStore::typeDraft(WalkRandom &random)
{
    m_draft.reset();
    // The editor a new link opens, or an agent change's where the subject
    // has an agent: both begin with the Directory search.
    // An editor already up (one left after an unclear save) takes the draft.
    QPointer<RepresentationLinkEditorView> editor = m_screen->editor();
    if (!editor) {
        QList<QAbstractButton *> openers = shownButtons(m_screen->recordShown(), QStringLiteral("linkRepresentative"));
        openers += shownButtons(m_screen->recordShown(), QStringLiteral("changeAgent"));
        if (openers.isEmpty())
            co_return;
        QCoro::Task<QPointer<RepresentationLinkEditorView>> opening =
            openEditor(openers.at(random.below(int(openers.size()))));
        editor = co_await std::move(opening);
    }
    QPointer<QLineEdit> search = editor ? editor->searchField()->lineEdit() : nullptr;
    if (!search || !search->isVisibleTo(editor))
        co_return;
    search->setFocus();
    QCoro::Task<void> typing = walkTypeSlowly(search.data(), walk_values::name(random, 24).replace(u'\n', u' '));
    co_await std::move(typing);
    // What the field took is what the operator finds again.
    if (editor && search)
        m_draft = Draft{editor, search->text()};
}

void RepresentationWalkStore::checkDraft(WalkChecks &checks)
{
    const TovelSessionGate gate = m_session.appState().sessionGate();
    if (!m_draft || gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable)
        return;
    const Draft draft = *std::exchange(m_draft, std::nullopt);
    RepresentationLinkEditorView *shown = m_screen->editor();
    checks.expect(WalkRule::inputKept, draft.editor && shown == draft.editor,
                  QStringLiteral("the link editor's first draft of the search \"%1\" is gone with its editor").arg(draft.text));
    if (draft.editor && shown == draft.editor)
        checks.expect(WalkRule::inputKept, shown->searchField()->lineEdit()->text() == draft.text,
                      QStringLiteral("the link editor's first draft of the search \"%1\" reads \"%2\"")
                          .arg(draft.text, shown->searchField()->lineEdit()->text()));
}

} // namespace orvo::test::representation_walk
