#pragma once

#include "appstate/AppState.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelWorkspaceStamp.h"
#include "platform/async/CancelToken.h"
#include "platform/async/TaskSlot.h"
#include "workspace/WriteOutcome.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroFwd>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvo {

// The base of every workspace store: a GUI-thread object that announces each
// change of its published values with changed(), belongs to one workspace
// (the application state it is attached to) and runs its backend calls
// through runCall(), which carries the console's async rules:
//
// - the call runs in the store's TaskSlot for that operation; starting it
//   again, or destroying the store, cancels the run and aborts its request;
// - the result is applied only while the store lives, the run is the slot's
//   latest and the workspace stamp taken at the start still matches;
// - a failure is classified (TovelRequestFacts -> TovelRequestDisposition),
//   handed to the application state, then to the store's own handler.
//
// Its writes run through runWrite() (below), which carries the write rules.
//
// Values a coroutine awaits are built in locals before the co_await: GCC 12
// may destroy a non-trivial temporary of a co_await expression twice.
//
// The bodies of runCall() and runWrite() are in WorkspaceStoreTasks.h, which
// only the files that call them include: the views that read a store do not
// compile them.
class WorkspaceStore : public QObject
{
    Q_OBJECT

public:
    template <typename T>
    using Call = std::function<QCoro::Task<T>(CancelToken)>;
    template <typename T>
    using Apply = std::function<void(T)>;
    using Failed = std::function<void(const TovelRequestDisposition &)>;

    // What a write's call answers; std::monostate for a call without an answer.
    template <typename T>
    using WriteAnswer = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    // One write as runWrite() takes it. Only `call` is required.
    template <typename T>
    struct Write
    {
        // The write itself.
        Call<T> call;
        // Settles a lost answer: true when the change is on the backend,
        // false when it is not; throws when it cannot tell (WriteCheckCannotTell
        // when the backend answered and what it holds cannot tell). Without it
        // a lost answer stays unclear.
        std::function<QCoro::Task<bool>(CancelToken)> confirm;
        // The store's own refusals in an answer (a cooldown, its own code),
        // asked before the common rule (refusalInAnswer), which still refuses
        // what the judge lets pass.
        std::function<std::optional<WriteOutcome>(const WriteAnswer<T> &)> judge;
        // Runs once the write is applied and its result lands, with the busy
        // flag still up: the reload and the selection that follow. The answer
        // is none when the check found the change. Its failure does not undo
        // the receipt.
        std::function<QCoro::Task<void>(std::optional<WriteAnswer<T>>)> after;
        // The selection ticket: still true while the result belongs where the
        // operator is looking. Empty: the workspace stamp alone decides.
        std::function<bool()> ticket;
        // Each outcome the run publishes, also `checking`, while it lands.
        std::function<void(const WriteOutcome &)> shown;
        // Names the write and its record ("unlink:<id>"): with a `confirm`, a
        // run of a key whose last outcome stayed unclear is confirmed before
        // it is sent again.
        QString key;
        // The text of an answer that says no without a text of its own.
        QString refusedText;
    };

    template <typename T>
    struct WriteResult
    {
        WriteOutcome outcome = WriteOutcome::unclear();
        // The receipt's answer; none when the check found the change or the
        // write was not applied.
        std::optional<WriteAnswer<T>> answer;
        // The store lives, the workspace stamp, the slot's epoch and the
        // ticket still hold: the outcome was published.
        bool landed = false;
    };

    explicit WorkspaceStore(QObject *parent = nullptr);
    ~WorkspaceStore() override;

    // The application state whose workspace this store serves. Without one
    // (a store on its own in a test) no stamp is compared and failures reach
    // only the store's handler.
    void attach(AppState *state);
    AppState *appState() const { return m_state.data(); }

signals:
    void changed();

protected:
    // Starts `call` in `slot` and applies its result by the rules above.
    template <typename T>
    void runCall(TaskSlot &slot, Call<T> call, Apply<T> apply, Failed failed = {});

    // Runs a write in `slot` by the write rules:
    //
    // - the slot's busy flag goes up at the start and down at the end, only
    //   while it is still this run's (a later run owns it from its start);
    // - a thrown failure is judged by WriteOutcome::ofFailure, an answer by
    //   refusalInAnswer and then `judge`: `false`, `success: false` or an
    //   error without `success` is never reported as applied;
    // - a lost answer publishes `checking` and asks `confirm`: applied, not
    //   applied (refused), or `unclear` when the check fails too;
    // - a write of a key left unclear (the slot remembers every such key) is
    //   confirmed before it is sent again, and is not sent when the check
    //   finds it or cannot tell;
    // - one run of a key is out at a time: a run of a key still out (a
    //   second press, a retry pressed again) waits for it to end, then is
    //   confirmed before it is sent, as above; without a check, the run it
    //   waited for, when applied, is its outcome (nothing is sent again);
    // - the outcome is published in the slot (and `shown`) only while the
    //   store lives and the stamp, slot epoch and ticket taken at the start
    //   still hold, compared after every await; a refusal or an unclear end
    //   is handed to the application state like runCall's failures, unless
    //   a check answered (the backend is reachable);
    // - `after` runs only for an applied write that lands.
    //
    // The result says what happened on the backend whether or not it landed.
    template <typename T>
    QCoro::Task<WriteResult<T>> runWrite(WriteSlot &slot, Write<T> write);

    // A write of `key` left unclear before this store began (its operation
    // kept in a protected copy): confirmed before it is sent again, as one
    // this store left unclear.
    static void keepUnsettled(WriteSlot &slot, const QString &key) { slot.m_unsettledKeys.insert(key); }

    // The stamp of the workspace the store serves right now.
    std::optional<TovelWorkspaceStamp> currentStamp() const;
    bool stillCurrent(const std::optional<TovelWorkspaceStamp> &stamp) const;
    // Classifies a failure, hands it to the application state and answers it.
    TovelRequestDisposition reportFailure(std::exception_ptr failure);

private:
    template <typename T>
    static QCoro::Task<void> runCallTask(QPointer<WorkspaceStore> self, std::optional<TovelWorkspaceStamp> stamp,
                                         Call<T> call, Apply<T> apply, Failed failed, CancelToken token);

    template <typename T>
    static QCoro::Task<WriteResult<T>> runWriteTask(QPointer<WorkspaceStore> self, WriteSlot *slot, quint64 run,
                                                    quint64 epoch, std::optional<TovelWorkspaceStamp> stamp,
                                                    Write<T> write, CancelToken token,
                                                    std::shared_ptr<RunTurn> before,
                                                    std::shared_ptr<RunTurn> own);
    template <typename T>
    static QCoro::Task<WriteResult<T>> runWriteSteps(QPointer<WorkspaceStore> self, WriteSlot *slot, quint64 run,
                                                     quint64 epoch, std::optional<TovelWorkspaceStamp> stamp,
                                                     const Write<T> &write, CancelToken token, bool confirmFirst);
    // Whether a write's run may still publish.
    bool writeLands(const WriteSlot &slot, quint64 epoch, const std::optional<TovelWorkspaceStamp> &stamp,
                    const std::function<bool()> &ticket) const;
    void publishWrite(WriteSlot &slot, const WriteOutcome &outcome, const std::function<void(const WriteOutcome &)> &shown);
    void lowerWriteBusy(WriteSlot &slot, quint64 run);
    // The check of a lost answer: applied, refused (found not applied) or
    // unclear; `answered` once the backend answered it (also a check that
    // read and cannot tell).
    struct WriteCheck
    {
        WriteOutcome outcome = WriteOutcome::unclear();
        bool answered = false;
    };
    static QCoro::Task<WriteCheck> confirmWrite(std::function<QCoro::Task<bool>(CancelToken)> confirm, CancelToken token);

    QPointer<AppState> m_state;
};

} // namespace orvo
