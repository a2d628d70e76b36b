#pragma once

// A group's record in the groups walk (GroupWalkStore.h), in the Directory's
// inspector in the shell once the operator presses the group's row on the
// Groups page: its add sheet with a person's candidate pressed, the remove
// on a person's row, the delete through its confirmation; each press judged
// by what the sheet or the record says as its write ends.
#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "design/sheet/SheetHost.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryRecordFeedback.h"
#include "directory/views/groups/GroupDetailView.h"
#include "directory/views/groups/GroupMemberSheets.h"
#include "directory/views/groups/GroupsView.h"
#include "directory/views/module/DirectoryInspectorView.h"
#include "directory/views/module/DirectoryModule.h"
#include "platform/async/SleepFor.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace orvo::test::group_walk {

class GroupWalkRecord
{
public:
    // `module`: the Directory's module in the shell now (null while none is built).
    GroupWalkRecord(DirectoryState &store, StandIn &standIn, std::function<DirectoryModule *()> module)
        : m_store(store)
        , m_standIn(standIn)
        , m_module(std::move(module))
    {
    }

    // The group's record the inspector shows now; null when it shows none.
    GroupDetailView *detail() const
    {
        DirectoryModule *frame = m_module();
        if (!frame || !frame->inspector())
            return nullptr;
        for (GroupDetailView *record : frame->inspector()->findChildren<GroupDetailView *>()) {
            if (record->isVisibleTo(frame->window()))
                return record;
        }
        return nullptr;
    }

    // What a press showed as its write ended: done, or the failure said.
    struct Shown
    {
        bool done = false;
        std::optional<QString> error;
    };

    // The person added from the record's add sheet (their candidate pressed)
    // or taken out by the remove on their row; `pressing` runs just before
    // the press lands. None when no press was made or its write is still out.
    // A wait that outlived the move's step (`ownStep` false) presses nothing
    // after it: the walk has gone on to other steps.
    QCoro::Task<std::optional<Shown>> changeMembers(QString groupId, QString person, QString name, bool add,
                                                    std::function<void()> pressing, std::function<bool()> ownStep)
    {
        QPointer<GroupDetailView> record = show(groupId);
        if (!record)
            co_return std::nullopt;
        QCoro::Task<void> reading = waitFor([record] { return !record || !record->showsMembersProgress(); });
        co_await std::move(reading);
        if (!record || record->showsMembersProgress() || !ownStep())
            co_return std::nullopt;
        QPointer<AddGroupMemberSheet> sheet;
        QAbstractButton *control = nullptr;
        if (add) {
            if (!walkPress(record->addButton()))
                co_return std::nullopt;
            sheet = recordSheet<AddGroupMemberSheet>();
            QCoro::Task<void> candidates = waitFor([sheet] { return !sheet || !sheet->isLoading(); });
            co_await std::move(candidates);
            if (!sheet || sheet->isLoading() || !ownStep())
                co_return std::nullopt;
            for (QAbstractButton *candidate : sheet->candidateRows()) {
                if (candidate->accessibleName() == name)
                    control = candidate;
            }
        } else if (QWidget *row = memberRow(*record, person)) {
            control = row->findChild<QAbstractButton *>(QStringLiteral("removeMember"));
        }
        // The rows just built are laid out before the click lands on them.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Someone already in the group is no candidate; someone not in it has no row.
        if (!control || !walk_screen_detail::shownAndOn(*control) || walk_screen_detail::behindASheet(*control))
            co_return std::nullopt;
        // The sheet adds one at a time; the record runs the removal as its own.
        const QWidget *removed = add ? nullptr : memberRow(*record, person);
        const QString removal = QStringLiteral("remove:") + (removed ? removed->property("memberIdentity").toString() : QString());
        const auto running = [this, add, sheet, groupId, removal] {
            return add ? sheet && sheet->refusesClose()
                       : DirectoryRecordFeedback::of(m_store).isRunning(DirectoryRecordFeedback::groupKey(groupId), removal);
        };
        auto added = std::make_shared<bool>(false);
        if (sheet)
            QObject::connect(sheet, &AddGroupMemberSheet::finished, sheet, [added] { *added = true; });
        pressing();
        walkPress(control);
        QCoro::Task<void> writing = waitFor([running] { return !running(); });
        co_await std::move(writing);
        // Still out (held, or kept back by the session): it shows nothing of its own yet.
        if (running())
            co_return std::nullopt;
        Shown shown;
        const QLabel *failure = add ? (sheet ? sheet->failureLine() : nullptr) : (record ? record->actionFailureLine() : nullptr);
        if (failure && failure->isVisibleTo(failure->window()) && !failure->text().isEmpty())
            shown.error = failure->text();
        // Added, the sheet closes; taken out, the person's row leaves the record.
        shown.done = !shown.error && (add ? *added : record && !memberRow(*record, person));
        co_return shown;
    }

    // The record's EDIT pressed, the record shown first; the record when
    // the press was made (its sheet host shows the sheet, unless the
    // session's gate holds it back).
    GroupDetailView *pressEdit(const QString &groupId)
    {
        GroupDetailView *record = show(groupId);
        return record && walkPress(record->editButton()) ? record : nullptr;
    }

    // The record's delete, through its confirmation's button; `pressing`
    // runs just before the press lands.
    QCoro::Task<void> deleteGroup(QString groupId, std::function<void()> pressing)
    {
        GroupDetailView *record = show(groupId);
        if (!record || !walkPress(record->deleteButton()))
            co_return;
        QCoreApplication::processEvents();
        SheetHost *host = record->sheetHost();
        QDialog *dialog = host->isShown() ? host->dialog() : nullptr;
        QAbstractButton *confirm = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("confirmDelete")) : nullptr;
        if (!confirm || !walk_screen_detail::shownAndOn(*confirm))
            co_return;
        pressing();
        walkPress(confirm);
        QCoro::Task<void> deleting = waitFor([this, groupId] {
            return !DirectoryRecordFeedback::of(m_store).isRunning(DirectoryRecordFeedback::groupKey(groupId),
                                                                   QStringLiteral("delete"));
        });
        co_await std::move(deleting);
    }

    // The group's record in the inspector, its row on the Groups page
    // pressed when the inspector shows another (or none); a sheet a refused
    // add left up over it is closed first. It reads the group's members as
    // it opens. Null when the row cannot be pressed (not listed, or under a
    // sheet).
    GroupDetailView *show(const QString &groupId)
    {
        if (GroupDetailView *shown = detail(); shown && shown->sheetHost()->isShown())
            walkEscape(*shown->sheetHost());
        if (GroupDetailView *shown = detail(); shown && shown->groupId() == groupId)
            return shown;
        DirectoryModule *frame = m_module();
        auto *page = frame ? frame->findChild<GroupsView *>() : nullptr;
        if (!page)
            return nullptr;
        for (GroupRowView *row : page->rows()) {
            if (row->group().groupId == groupId && walkPress(row)) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                GroupDetailView *shown = detail();
                return shown && shown->groupId() == groupId ? shown : nullptr;
            }
        }
        return nullptr;
    }

    // Waits until `done`, until the stand-in holds an answer back (the step
    // goes on without it), or until the console has been quiet a while
    // without it: nothing reached the stand-in (a read or write the
    // session's gate keeps back never comes now).
    QCoro::Task<void> waitFor(std::function<bool()> done)
    {
        if (!m_listening) {
            m_listening = true;
            const auto stamp = [this] { m_lastTraffic.start(); };
            QObject::connect(&m_standIn.backend(), &localbackend::LocalBackend::requestReceived, &m_listener, stamp);
            QObject::connect(&m_standIn.backend(), &localbackend::LocalBackend::requestAnswered, &m_listener, stamp);
        }
        QElapsedTimer since;
        since.start();
        while (!done()) {
            const QElapsedTimer &last = m_lastTraffic.isValid() && m_lastTraffic.elapsed() < since.elapsed() ? m_lastTraffic : since;
            if (!m_standIn.suspendedRequests().isEmpty() || last.elapsed() >= kWalkQuiet.count())
                co_return;
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(3), CancelToken());
            co_await std::move(turn);
        }
    }

    // The record's add sheet up over the window.
    bool addSheetUp() { return recordSheet<AddGroupMemberSheet>() != nullptr; }
    // Escape on the record's sheet, as the operator leaves it.
    void escapeRecordSheet()
    {
        GroupDetailView *shown = detail();
        SheetHost *host = shown ? shown->sheetHost() : nullptr;
        if (host && host->isShown())
            walkEscape(*host);
        QCoreApplication::processEvents();
    }

private:
    // The sheet the record shows over the window, while it is up.
    template <typename T>
    T *recordSheet()
    {
        GroupDetailView *shown = detail();
        SheetHost *host = shown ? shown->sheetHost() : nullptr;
        QDialog *dialog = host && host->isShown() ? host->dialog() : nullptr;
        return dialog ? dialog->findChild<T *>() : nullptr;
    }

    static QWidget *memberRow(const GroupDetailView &record, const QString &person)
    {
        for (QWidget *shown : record.memberRows()) {
            if (shown->property("memberIdentity").toString().compare(person, Qt::CaseInsensitive) == 0)
                return shown;
        }
        return nullptr;
    }

    DirectoryState &m_store;
    StandIn &m_standIn;
    std::function<DirectoryModule *()> m_module;
    // When the stand-in last received or answered a request.
    QElapsedTimer m_lastTraffic;
    bool m_listening = false;
    QObject m_listener;
};

} // namespace orvo::test::group_walk
