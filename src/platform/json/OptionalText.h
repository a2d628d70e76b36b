#pragma once

#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvo {

// An optional text held in one pointer: absent is a null pointer, a present
// text lives in a small box of its own. A record with dozens of optional
// texts, most of them absent, kept by the tens of thousands (a contact book),
// pays 8 bytes for an absent text instead of the 32 of std::optional<QString>.
// Reads and compares like std::optional<QString> and converts to one; each
// copy has its own box (the text itself is shared as QString shares it).
class OptionalText
{
public:
    using value_type = QString;

    OptionalText() noexcept = default;
    OptionalText(std::nullopt_t) noexcept {}
    OptionalText(const QString &text) : m_text(new QString(text)) {}
    OptionalText(QString &&text) : m_text(new QString(std::move(text))) {}
    template <typename U>
        requires(std::is_constructible_v<QString, U &&> && !std::is_same_v<std::remove_cvref_t<U>, QString>
                 && !std::is_same_v<std::remove_cvref_t<U>, OptionalText>
                 && !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>
                 && !std::is_same_v<std::remove_cvref_t<U>, std::optional<QString>>)
    explicit(!std::is_convertible_v<U &&, QString>) OptionalText(U &&text) : m_text(new QString(std::forward<U>(text)))
    {
    }
    // Explicit, so that a choice between the two (`a ? text : optional`)
    // has one answer: std::optional<QString>.
    explicit OptionalText(const std::optional<QString> &text) : m_text(text ? new QString(*text) : nullptr) {}
    explicit OptionalText(std::optional<QString> &&text) : m_text(text ? new QString(std::move(*text)) : nullptr) {}

    OptionalText(const OptionalText &other) : m_text(other.m_text ? new QString(*other.m_text) : nullptr) {}
    OptionalText(OptionalText &&other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
    OptionalText &operator=(const OptionalText &other)
    {
        if (this != &other)
            assign(other.m_text);
        return *this;
    }
    OptionalText &operator=(OptionalText &&other) noexcept
    {
        if (this != &other) {
            delete m_text;
            m_text = std::exchange(other.m_text, nullptr);
        }
        return *this;
    }
    OptionalText &operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }
    OptionalText &operator=(const std::optional<QString> &text)
    {
        assign(text ? &*text : nullptr);
        return *this;
    }
    OptionalText &operator=(std::optional<QString> &&text)
    {
        if (text)
            emplace(std::move(*text));
        else
            reset();
        return *this;
    }
    template <typename U>
        requires std::is_constructible_v<QString, U &&>
    OptionalText &operator=(U &&text)
    {
        emplace(std::forward<U>(text));
        return *this;
    }
    ~OptionalText() { delete m_text; }

    bool has_value() const noexcept { return m_text != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    const QString &operator*() const noexcept { return *m_text; }
    QString &operator*() noexcept { return *m_text; }
    const QString *operator->() const noexcept { return m_text; }
    QString *operator->() noexcept { return m_text; }
    const QString &value() const
    {
        if (!m_text)
            throw std::bad_optional_access();
        return *m_text;
    }
    template <typename U>
    QString value_or(U &&fallback) const
    {
        return m_text ? *m_text : QString(std::forward<U>(fallback));
    }
    template <typename... Args>
    QString &emplace(Args &&...args)
    {
        if (m_text)
            *m_text = QString(std::forward<Args>(args)...);
        else
            m_text = new QString(std::forward<Args>(args)...);
        return *m_text;
    }
    void reset() noexcept
    {
        delete m_text;
        m_text = nullptr;
    }
    void swap(OptionalText &other) noexcept { std::swap(m_text, other.m_text); }

    std::optional<QString> toOptional() const { return m_text ? std::optional<QString>(*m_text) : std::nullopt; }
    operator std::optional<QString>() const { return toOptional(); }

    friend bool operator==(const OptionalText &a, const OptionalText &b)
    {
        return a.m_text == b.m_text || (a.m_text && b.m_text && *a.m_text == *b.m_text);
    }
    friend bool operator==(const OptionalText &a, std::nullopt_t) noexcept { return !a.m_text; }
    friend bool operator==(const OptionalText &a, const std::optional<QString> &b)
    {
        return b ? a.m_text && *a.m_text == *b : !a.m_text;
    }
    // Any text QString compares with (QString, QLatin1StringView, QStringView...).
    template <typename U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, OptionalText>
                 && !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>
                 && !std::is_same_v<std::remove_cvref_t<U>, std::optional<QString>>
                 && requires(const QString &s, const U &u) {
                        { s == u } -> std::convertible_to<bool>;
                    })
    friend bool operator==(const OptionalText &a, const U &b)
    {
        return a.m_text && *a.m_text == b;
    }

private:
    void assign(const QString *text)
    {
        if (text)
            emplace(*text);
        else
            reset();
    }

    QString *m_text = nullptr;
};

} // namespace orvo
