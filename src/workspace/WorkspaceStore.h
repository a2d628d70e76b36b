#pragma once

#include "appstate/AppState.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelWorkspaceStamp.h"
#include "platform/async/CancelToken.h"
#include "platform/async/TaskSlot.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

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
// Values a coroutine awaits are built in locals before the co_await: GCC 12
// may destroy a non-trivial temporary of a co_await expression twice.
class WorkspaceStore : public QObject
{
    Q_OBJECT

public:
    template <typename T>
    using Call = std::function<QCoro::Task<T>(CancelToken)>;
    template <typename T>
    using Apply = std::function<void(T)>;
    using Failed = std::function<void(const TovelRequestDisposition &)>;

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

    // The stamp of the workspace the store serves right now.
    std::optional<TovelWorkspaceStamp> currentStamp() const;
    bool stillCurrent(const std::optional<TovelWorkspaceStamp> &stamp) const;
    // Classifies a failure, hands it to the application state and answers it.
    TovelRequestDisposition reportFailure(std::exception_ptr failure);

private:
    template <typename T>
    static QCoro::Task<void> runCallTask(QPointer<WorkspaceStore> self, std::optional<TovelWorkspaceStamp> stamp,
                                         Call<T> call, Apply<T> apply, Failed failed, CancelToken token);

    QPointer<AppState> m_state;
};

template <typename T>
void WorkspaceStore::runCall(TaskSlot &slot, Call<T> call, Apply<T> apply, Failed failed)
{
    QPointer<WorkspaceStore> self(this);
    std::optional<TovelWorkspaceStamp> stamp = currentStamp();
    slot.start([self, stamp, call = std::move(call), apply = std::move(apply),
                failed = std::move(failed)](CancelToken token) {
        return runCallTask<T>(self, stamp, call, apply, failed, std::move(token));
    });
}

template <typename T>
QCoro::Task<void> WorkspaceStore::runCallTask(QPointer<WorkspaceStore> self, std::optional<TovelWorkspaceStamp> stamp,
                                              Call<T> call, Apply<T> apply, Failed failed, CancelToken token)
{
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<T> running = call(token);
        result.emplace(co_await std::move(running));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || token.isCancelled() || !self->stillCurrent(stamp))
        co_return;
    if (failure) {
        const TovelRequestDisposition disposition = self->reportFailure(failure);
        if (self && failed)
            failed(disposition);
        co_return;
    }
    apply(std::move(*result));
}

} // namespace orvo
