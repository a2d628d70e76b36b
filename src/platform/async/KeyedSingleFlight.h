#pragma once

#include "platform/async/SingleFlight.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace orvo {

// A SingleFlight per key: a run under a key whose run is still out waits for
// that one and shares its result (a write pressed again with the same input
// sends nothing more); runs under other keys go side by side. A key's flight
// is dropped once it ends. The object may be destroyed while runs are out.
template <typename T>
class KeyedSingleFlight
{
    static_assert(!std::is_void_v<T>, "a keyed run shares a result");

public:
    QCoro::Task<T> run(QString key, std::function<QCoro::Task<T>()> fn)
    {
        std::weak_ptr<Flights> flights = m_flights;
        std::shared_ptr<SingleFlight<T>> flight = m_flights->value(key);
        if (!flight) {
            flight = std::make_shared<SingleFlight<T>>();
            m_flights->insert(key, flight);
        }
        return drive(std::move(flights), std::move(key), std::move(flight), std::move(fn));
    }

private:
    using Flights = QHash<QString, std::shared_ptr<SingleFlight<T>>>;

    // Static: nothing of this object is touched once the run was awaited.
    static QCoro::Task<T> drive(std::weak_ptr<Flights> flights, QString key, std::shared_ptr<SingleFlight<T>> flight,
                                std::function<QCoro::Task<T>()> fn)
    {
        const auto forget = [&flights, &key, &flight] {
            if (const std::shared_ptr<Flights> still = flights.lock()) {
                if (!flight->isRunning() && still->value(key) == flight)
                    still->remove(key);
            }
        };
        QCoro::Task<T> sharing = flight->run(std::move(fn));
        try {
            T result = co_await std::move(sharing);
            forget();
            co_return result;
        } catch (...) {
            forget();
            throw;
        }
    }

    std::shared_ptr<Flights> m_flights = std::make_shared<Flights>();
};

} // namespace orvo
