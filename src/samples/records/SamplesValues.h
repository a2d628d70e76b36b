#pragma once

// The Samples desk's values: load states, areas, presentation, image states,
// the notice, the one failure value with its texts, and the retry targets.

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace orvo {

// The Samples desk areas; raw values are the Samples sub-page ids.
enum class SamplesArea { inventory, requests, loans };

QString rawValue(SamplesArea area);
std::optional<SamplesArea> samplesAreaFromRawValue(const QString &text);
QList<SamplesArea> allSamplesAreas();

enum class SamplesPresentation { grid, table };

QString rawValue(SamplesPresentation presentation);
std::optional<SamplesPresentation> samplesPresentationFromRawValue(const QString &text);

// The load state of a Samples list or record. `failed` and `stale` carry the
// failure code of the read that failed, never a sentence.
template <typename T>
class SamplesLoad
{
public:
    enum class Case { loaded, failed, stale, idle, loading, empty };

    static SamplesLoad loaded(T value) { return SamplesLoad(Case::loaded, std::move(value), {}); }
    static SamplesLoad failed(QString code) { return SamplesLoad(Case::failed, std::nullopt, std::move(code)); }
    static SamplesLoad stale(T value, QString code) { return SamplesLoad(Case::stale, std::move(value), std::move(code)); }
    static SamplesLoad idle() { return SamplesLoad(Case::idle, std::nullopt, {}); }
    static SamplesLoad loading() { return SamplesLoad(Case::loading, std::nullopt, {}); }
    static SamplesLoad empty() { return SamplesLoad(Case::empty, std::nullopt, {}); }

    SamplesLoad() = default;

    Case kind() const noexcept { return m_case; }
    // The value of `loaded` or `stale`.
    const std::optional<T> &value() const noexcept { return m_value; }
    // The failure code of `failed` or `stale`; empty otherwise.
    const QString &failureCode() const noexcept { return m_code; }
    // Moves the value out (the load keeps its case): a list grown in place
    // is not copied first.
    std::optional<T> takeValue() { return std::exchange(m_value, std::nullopt); }
    // A current read: the desk may write against it.
    bool isCurrent() const noexcept { return m_case == Case::loaded || m_case == Case::empty; }

    bool operator==(const SamplesLoad &other) const
    {
        return m_case == other.m_case && m_value == other.m_value && m_code == other.m_code;
    }

private:
    SamplesLoad(Case kind, std::optional<T> value, QString code)
        : m_case(kind)
        , m_value(std::move(value))
        , m_code(std::move(code))
    {
    }

    Case m_case = Case::idle;
    std::optional<T> m_value;
    QString m_code;
};

// One image the desk loads. `failed` carries the failure code, or "pdf".
struct SamplesImageState
{
    enum class Case { ready, failed, idle, loading, missing };

    Case kind = Case::idle;
    QByteArray bytes; // ready
    QString code;     // failed

    static SamplesImageState ready(QByteArray bytes) { return {Case::ready, std::move(bytes), {}}; }
    static SamplesImageState failed(QString code) { return {Case::failed, {}, std::move(code)}; }
    static SamplesImageState idle() { return {}; }
    static SamplesImageState loading() { return {Case::loading, {}, {}}; }
    static SamplesImageState missing() { return {Case::missing, {}, {}}; }

    bool operator==(const SamplesImageState &) const = default;
};

// What a notice's retry runs again.
enum class SamplesRetry {
    session,
    stock,
    requests,
    loans,
    detail,
    share,
    image,
    save,
    create,
    brand,
    collection,
    exposure,
    extraUnit,
    movement,
    decision,
    inventoryOrder,
};

// The content of the desk's notice bar; a confirmed write has the code
// "recorded" and no retry.
struct SamplesNotice
{
    QString title;
    QString detail;
    QString code;
    std::optional<SamplesRetry> retry;
    // A check of the console's own before anything was sent (a date that is
    // no date): it has no service code to show, and it goes with the draft
    // it was about.
    bool ownCheck = false;

    bool operator==(const SamplesNotice &) const = default;
};

// The one error of the Samples transports and the desk. `keepsOperation`:
// the saved request of an unconfirmed write stays for an identical retry.
class SamplesFailure : public std::exception
{
public:
    SamplesFailure(QString code, bool keepsOperation);

    const QString &code() const noexcept { return m_code; }
    bool keepsOperation() const noexcept { return m_keepsOperation; }
    // The console's own sentence when its request guard kept the request
    // back, nothing sent; empty otherwise. Not part of equality.
    const QString &consoleText() const noexcept { return m_consoleText; }
    SamplesFailure withConsoleText(QString text) const
    {
        SamplesFailure failure = *this;
        failure.m_consoleText = std::move(text);
        return failure;
    }
    const char *what() const noexcept override { return m_what.c_str(); }

    bool operator==(const SamplesFailure &other) const
    {
        return m_code == other.m_code && m_keepsOperation == other.m_keepsOperation;
    }

private:
    QString m_code;
    bool m_keepsOperation = false;
    QString m_consoleText;
    std::string m_what;
};

struct SamplesFailureText
{
    QString title;
    QString detail;
    bool operator==(const SamplesFailureText &) const = default;
};

// The notice's title and detail for a failure code (exact match; anything
// else gets the general row).
SamplesFailureText samplesFailureText(const QString &code);
// Whether the desk has its own sentence for that code.
bool samplesKnownFailureCode(const QString &code);

// The notice that reports a failure with an optional retry.
SamplesNotice samplesFailureNotice(const QString &code, std::optional<SamplesRetry> retry);
// The same, with the console's own sentence as the detail when it has one.
SamplesNotice samplesFailureNotice(const SamplesFailure &failure, std::optional<SamplesRetry> retry);

} // namespace orvo
