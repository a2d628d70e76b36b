#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace orvo {

// A record that may be absent, held read-only and shared by every copy: a
// row of the contacts table points at its book's records instead of carrying
// copies of them (a legacy contact alone is well over a kilobyte). Reads like
// std::optional; an assigned value is stored once, and comparison is by value.
template <typename T>
class SharedRecord
{
public:
    SharedRecord() = default;
    SharedRecord(std::nullopt_t) {}
    SharedRecord(const T &value) : m_value(std::make_shared<const T>(value)) {}
    SharedRecord(T &&value) : m_value(std::make_shared<const T>(std::move(value))) {}
    SharedRecord(const std::optional<T> &value)
    {
        if (value)
            m_value = std::make_shared<const T>(*value);
    }
    // Shares `value` (null for none), for instance a record inside a list
    // kept alive by the pointer's owner.
    explicit SharedRecord(std::shared_ptr<const T> value) : m_value(std::move(value)) {}

    bool has_value() const noexcept { return bool(m_value); }
    explicit operator bool() const noexcept { return has_value(); }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return m_value.get(); }
    const T &value() const
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    T value_or(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    void reset() noexcept { m_value.reset(); }
    std::optional<T> toOptional() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }
    const std::shared_ptr<const T> &shared() const noexcept { return m_value; }

    friend bool operator==(const SharedRecord &a, const SharedRecord &b)
    {
        return a.m_value == b.m_value || (a.m_value && b.m_value && *a.m_value == *b.m_value);
    }
    friend bool operator==(const SharedRecord &a, std::nullopt_t) { return !a.m_value; }
    friend bool operator==(const SharedRecord &a, const T &b) { return a.m_value && *a.m_value == b; }
    friend bool operator==(const SharedRecord &a, const std::optional<T> &b)
    {
        return b ? a == *b : !a.m_value;
    }

private:
    std::shared_ptr<const T> m_value;
};

} // namespace orvo
