// The representation walk's retry with other input (RepresentationWalkStore.h).
#include "representation/RepresentationWalkStore.h"

#include <utility>

namespace orvo::test::representation_walk {

// The editor whose save ended unclear, its input changed and saved
// again: a link's scope typed anew, an agent change's person chosen anew.
QCoro::Task<void> RepresentationWalkStore::saveRescoped(WalkRandom &random)
{
    const int started = step();
    QPointer<RepresentationLinkEditorView> editor = std::exchange(m_unclearEditor, nullptr);
    if (!editor)
        co_return;
    m_draft.reset();
    const bool replacing = editor->model()->inputs().replacing.has_value();
    LinkPress press{QStringLiteral("the link saved again with other input"), m_unclearName, QString(), {}, step(), {},
                    true};
    if (replacing) {
        // Another person: no earlier save made a link of theirs.
        press.retry = false;
        press.what = QStringLiteral("the agent change saved again with another person");
        QAbstractButton *change = walkButton(*editor, QStringLiteral("Change person"));
        if (!change || !walkPress(change) || !editor)
            co_return;
        const int n = int(m_names.size()) + 1;
        const auto [name, email] = m_representative(n);
        m_names.append(name);
        press.name = name;
        QCoro::Task<bool> choosing = chooseContact(editor, email, name, [this, started] { return step() == started; });
        if (!co_await std::move(choosing) || !editor || step() != started)
            co_return;
    } else {
        auto *scope = editor->findChild<QLineEdit *>(QStringLiteral("scope"));
        if (!scope)
            co_return;
        // Other input as the service keeps it: a scope of blanks is the
        // empty one the earlier save may have made.
        QString typed = walk_values::text(random, 120);
        if (typed.trimmed() == scope->text().trimmed())
            typed += QStringLiteral(" again");
        walkTypeInto(scope, typed);
        press.scope = scope->text();
    }
    QCoro::Task<bool> ready = until([editor] { return !editor || editor->saveButton()->isEnabled(); },
                                    std::chrono::milliseconds(3000), [editor] { return !editor || !editor->isVisible(); });
    co_await std::move(ready);
    if (!editor || step() != started)
        co_return;
    QCoro::Task<EditorEnd> saving = pressEditor(editor, random, [editor] { return walkPress(editor->saveButton()); });
    const EditorEnd end = co_await std::move(saving);
    if (!end.ended || (!end.closed && !end.error))
        co_return;
    // Kept back while the earlier save cannot be settled: it may still
    // have made its link.
    const bool keptBack = end.error == RepresentationLinkEditorModel::earlierUnsettledText();
    press.shown = end.closed ? ShownOutcome::success()
                  : keptBack ? ShownOutcome::unclear(*end.error)
                             : shownFromErrorText(end.error);
    m_ended.push_back(press);
    // One editor makes one link: the people it named are linked once
    // between them.
    m_oneEditor.append(m_unclearName);
    if (press.name != m_unclearName)
        m_oneEditor.append(press.name);
    if (press.shown.kind == ShownOutcome::Kind::unclear) {
        m_unclearEditor = editor;
        m_unclearName = press.name;
    } else {
        m_editorsNamed.push_back(std::exchange(m_oneEditor, {}));
    }
}

} // namespace orvo::test::representation_walk
