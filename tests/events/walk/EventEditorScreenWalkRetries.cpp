// The Events store's event writes in the seeded walk (EventEditorScreenWalk.h): a lost create pressed again with its input typed anew, and a new event's first draft typed while the session ends or the operator signs out.
#include "events/walk/EventEditorScreenWalk.h"

#include <QLineEdit>
#include <QPointer>

#include <utility>

namespace orvo::test {

// Gives null as soon as one step on the way fails, so a caller must test the result before it
// types.
QWidget *EventsEditorWalkStore::openCreateSheet()
{
    // From the detail, its way back to the list, then the list's NEW EVENT.
    auto *module = qobject_cast<EventsModuleView *>(m_hooks.module());
    if (!module || !leaveFormSheet())
        return nullptr;
    dismissResult();
    if (module->area() == EventsModuleView::Area::detail) {
        if (!walkPress(module->backButton()))
            return nullptr;
        waitUntil([&] { return module->area() == EventsModuleView::Area::list; }, screen_walk::kScreenAppears);
    }
    // The wait also ends when the hooks report that the sheet cannot show now; createView() is
    // then still null, and so is the result.
    if (!walkPress(module->newEventButton())
        || !waitUntil([&] { return createView() != nullptr || m_hooks.sheetCannotShowNow(); }, screen_walk::kScreenAppears))
        return nullptr;
    return createView();
}

// An unanswered create is not enough: its form must be idle and be the very one the sheet holds,
// or the typing would go into another create.
bool EventsEditorWalkStore::retryOffered() const
{
    const CreatePress *press = pendingCreate();
    return press && !press->form->isSaving && createView() && formSheets()->createForm() == press->form;
}

QCoro::Task<void> EventsEditorWalkStore::createEdited(WalkRandom &random)
{
    if (!retryOffered())
        co_return;
    CreatePress *pending = pendingCreate();
    // Copies the shared pointer, so the press outlives the suspension below. The search result is
    // dereferenced unchecked: pendingCreate() must point at an entry of m_creates.
    const auto press = *std::find_if(m_creates.begin(), m_creates.end(),
                                     [pending](const std::shared_ptr<CreatePress> &p) { return p.get() == pending; });
    const QPointer<QWidget> sheet = createView();
    const auto line = [sheet](const char *name) { return screen_walk::shown<QLineEdit>(sheet, QString::fromLatin1(name)); };
    // Must come before the title and fields are overwritten below, or the input of the earlier
    // press would be lost.
    press->earlier.emplace_back(press->title, press->fields);
    // The step number sets the new title apart: at step 12 it is typed with " #12" at its end.
    walkTypeIntoField(line("title"), walk_values::name(random) + QStringLiteral(" #%1").arg(step()));
    if (random.chance(50))
        walkTypeIntoField(line("venueName"), walk_values::text(random));
    const CreateEventForm &form = *press->form;
    // Taken from the form, not from the typed text. Only this copy is trimmed: "Gala #12 " is kept
    // here as "Gala #12", while the title column below keeps the space.
    press->title = form.title.trimmed();
    for (auto &[column, value] : press->fields) {
        if (column == QLatin1String("title"))
            value = form.title;
        else if (column == QLatin1String("venue_name"))
            value = form.venueName;
    }
    QCoro::Task<void> pressing = pressCreate(press, false, false);
    co_await std::move(pressing);
}

QCoro::Task<void> EventsEditorWalkStore::typeDraft(WalkRandom &random)
{
    const QPointer<QWidget> sheet = openCreateSheet();
    // Guarded, because the sheet and its field may be destroyed while the slow typing is
    // suspended.
    QPointer<QLineEdit> title = sheet ? screen_walk::shown<QLineEdit>(sheet, QStringLiteral("title")) : nullptr;
    if (!title || !title->isEnabled())
        co_return;
    const QString before = title->text();
    title->setFocus();
    title->selectAll();
    QCoro::Task<void> typing =
        walkTypeSlowly(title.data(), QStringLiteral("Draft ") + walk_values::name(random, 24).replace(u'\n', u' '));
    co_await std::move(typing);
    if (!title || title->text() == before)
        co_return;
    // Records what the field really holds, so typing cut short at "Draft An" is expected back as
    // "Draft An".
    m_draft = title->text();
}

void EventsEditorWalkStore::checkDraft(WalkChecks &checks)
{
    if (!m_draft)
        return;
    // Emptied before judging, so each draft is checked once and later typing is not measured
    // against it.
    const QString typed = *std::exchange(m_draft, std::nullopt);
    const std::shared_ptr<CreateEventForm> form = formSheets() ? formSheets()->createForm() : nullptr;
    if (!form) {
        checks.fail(WalkRule::inputKept, QStringLiteral("the new event's first draft \"%1\" is gone").arg(typed));
        return;
    }
    checks.expect(WalkRule::inputKept, form->title == typed,
                  QStringLiteral("the new event's first draft \"%1\" reads \"%2\"").arg(typed, form->title));
}

} // namespace orvo::test
