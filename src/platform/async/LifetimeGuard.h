#pragma once

#include <QPointer>

namespace orvo {

template <typename T, typename Stamp = void>
class LifetimeGuard;

// Taken at the start of a member coroutine of a QObject and checked after
// every co_await, before any member is touched:
//
//     auto guard = LifetimeGuard(this);
//     const auto reply = co_await ...;
//     if (!guard)
//         co_return;
template <typename T>
class LifetimeGuard<T, void>
{
public:
    explicit LifetimeGuard(T *object)
        : m_object(object)
    {
    }

    explicit operator bool() const noexcept { return !m_object.isNull(); }
    T *get() const noexcept { return m_object.data(); }

private:
    QPointer<T> m_object;
};

// Also snapshots a generation, epoch or stamp member at the start; current()
// tells whether the object is alive and the member still holds that value,
// i.e. whether a result still applies:
//
//     auto guard = LifetimeGuard(this, &Store::m_generation);
//     ...co_await...
//     if (!guard.current())
//         co_return;
template <typename T, typename Stamp>
class LifetimeGuard : public LifetimeGuard<T, void>
{
public:
    LifetimeGuard(T *object, Stamp T::*member)
        : LifetimeGuard<T, void>(object)
        , m_member(member)
        , m_snapshot(object->*member)
    {
    }

    bool current() const
    {
        const T *object = this->get();
        return object && object->*m_member == m_snapshot;
    }

private:
    Stamp T::*m_member;
    Stamp m_snapshot;
};

template <typename T>
LifetimeGuard(T *) -> LifetimeGuard<T>;

template <typename T, typename Stamp, typename Owner>
LifetimeGuard(T *, Stamp Owner::*) -> LifetimeGuard<T, Stamp>;

} // namespace orvo
