#pragma once

#include <memory>

namespace orvo {

// The TLS settings given to a request or a socket, opaque outside the network
// code (net/QtTls.h makes and reads them), so that no client's header names
// a TLS type. Copies share one value.
class TlsConfiguration
{
public:
    struct Value;
    explicit TlsConfiguration(std::shared_ptr<const Value> value)
        : m_value(std::move(value))
    {
    }
    const Value &value() const noexcept { return *m_value; }

private:
    std::shared_ptr<const Value> m_value;
};

} // namespace orvo
