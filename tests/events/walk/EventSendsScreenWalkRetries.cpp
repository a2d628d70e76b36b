// An event's sends in the seeded walk: a move left unclear saved again with another day and time, and a cancellation's reason typed while the session ends or the operator signs out.
#include "events/walk/EventSendsScreenWalk.h"

#include "events/views/overview/EventOverviewTab.h"

#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <utility>

namespace orvo::test {

using namespace screen_walk;

QCoro::Task<void> EventSendsScreenWalkStore::rescheduleEdited(WalkRandom &random)
{
    QWidget *view = editView();
    if (!m_form || *m_form->saved || m_form->form->isSaving || !view)
        co_return;
    auto *starts = shown<QDateTimeEdit>(view, QStringLiteral("starts"));
    if (!starts || !starts->isEnabled())
        co_return;
    const QDate day = walk_values::date(random);
    const QTime time = walk_values::time(random);
    starts->setFocus();
    starts->setDateTime(QDateTime(day, time));
    if (starts->date() == m_form->day && starts->time().hour() == m_form->time.hour()
        && starts->time().minute() == m_form->time.minute())
        co_return;
    m_form->day = day;
    m_form->time = time;
    m_form->step = step();
    if (!press(shown(view, QStringLiteral("saveChanges"))) || !noticeAppears(view))
        co_return;
    // Another day is another move, told to the guests as one.
    ++m_reschedules;
    QCoro::Task<void> saving = saveMoved(m_form);
    co_await std::move(saving);
}

QCoro::Task<void> EventSendsScreenWalkStore::typeDraft(WalkRandom &random)
{
    const QList<QUuid> shownIds = cancellableShown();
    if (!m_t.noSheetShown() || shownIds.isEmpty())
        co_return;
    const QUuid event = shownIds.at(random.below(int(shownIds.size())));
    if (!openOn(event, EventDetailTab::overview) || !press(shown(overview(), QStringLiteral("cancelEvent"))))
        co_return;
    QPointer<QPlainTextEdit> box;
    if (!appears([&] { return (box = shown<QPlainTextEdit>(sheetContent(), QStringLiteral("cancellationReason"))) != nullptr; }))
        co_return;
    const QString before = box->toPlainText();
    box->setFocus();
    box->selectAll();
    QCoro::Task<void> typing = walkTypeSlowly(box.data(), QStringLiteral("Draft ") + walk_values::name(random, 60));
    co_await std::move(typing);
    if (!box || box->toPlainText() == before)
        co_return;
    m_draft = box->toPlainText();
}

void EventSendsScreenWalkStore::checkDraft(WalkChecks &checks)
{
    if (!m_draft)
        return;
    const QString typed = *std::exchange(m_draft, std::nullopt);
    // The tab holds the reason its cancel sheet is built with; the sheet is
    // held back while the session's gate is closed, and shown again with it.
    auto *tab = m_t.module() ? m_t.module()->findChild<EventOverviewTab *>() : nullptr;
    const QList<SheetHost *> sheets = tab ? tab->findChildren<SheetHost *>() : QList<SheetHost *>();
    const bool asked = std::any_of(sheets.cbegin(), sheets.cend(), [](const SheetHost *sheet) { return sheet->isRequested(); });
    if (!tab || !asked) {
        checks.fail(WalkRule::inputKept, QStringLiteral("the cancellation's first draft \"%1\" is gone").arg(typed));
        return;
    }
    checks.expect(WalkRule::inputKept, tab->cancellationReason() == typed,
                  QStringLiteral("the cancellation's first draft \"%1\" reads \"%2\"").arg(typed, tab->cancellationReason()));
}

} // namespace orvo::test
