#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/RunInTurn.h"

#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <concepts>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace orvo {

// What became of one store write, as the operator is told it.
class WriteOutcome
{
public:
    enum class Kind {
        applied,  // a receipt came, or the check found the change made
        refused,  // not applied: a refusal with its code, an answer that said no, or the check found nothing
        checking, // the answer was lost; the check that settles it is running
        unclear,  // the answer was lost and nothing could tell whether the change was made
    };

    static constexpr char kNotSavedText[] = "The change was not saved. Please try again.";
    static constexpr char kCheckingText[] = "The answer did not arrive. Checking whether the change was saved\u2026";
    static constexpr char kUnclearText[] =
        "The change may have been saved, but its answer did not arrive. Check before trying again.";
    // Unclear too: a record equal to the one sent is new since the send, and
    // nothing proves it is the operator's rather than a colleague's.
    static constexpr char kUnclearFoundText[] =
        "The change could not be confirmed: a matching record now exists, and it may be a colleague's. "
        "Keep that record as yours, or make another.";

    static WriteOutcome applied();
    // An empty message becomes kNotSavedText.
    static WriteOutcome refused(QString message, std::optional<QString> code = std::nullopt);
    static WriteOutcome checking();
    static WriteOutcome unclear();

    // A thrown failure of a write. Refused when the backend certainly did not
    // apply it: an answer with a 4xx status other than 408 (its code and
    // text), a request the guard kept back, no session, or a service's own
    // typed error (services raise those for answers that say no and before
    // sending). Unclear otherwise: no answer, a time-out, a dropped
    // connection, a 5xx or 408, a relay failure, an unreadable answer, a
    // cancellation or anything unknown. Decided on types, codes and statuses,
    // never on text; it shows a code's sentence, the console's own or kNotSavedText.
    static WriteOutcome ofFailure(const std::exception_ptr &failure);

    Kind kind() const noexcept { return m_kind; }
    bool isApplied() const noexcept { return m_kind == Kind::applied; }
    // Checking or unclear: the change may have been made.
    bool isUnsettled() const noexcept { return m_kind == Kind::checking || m_kind == Kind::unclear; }
    // The operator's text; empty for applied.
    const QString &message() const noexcept { return m_message; }
    // The backend's code of a refusal (a service's code, a plain RAISE's word,
    // or the code an answer that said no carried); none otherwise.
    const std::optional<QString> &code() const noexcept { return m_code; }
    // Whether a refusal names a procedure's rule word: as its whole code or
    // message (alone or before a colon, as a plain RAISE gives it). A word
    // quoted inside a longer text names nothing.
    bool names(QLatin1String word) const;

    bool operator==(const WriteOutcome &) const = default;

private:
    WriteOutcome(Kind kind, QString message, std::optional<QString> code);

    Kind m_kind;
    QString m_message;
    std::optional<QString> m_code;
};

// Thrown by a write's check that read the backend and cannot tell from what
// it holds whether the change was made (a record that may be it, changed
// since): the write stays unclear, and the backend is known to answer.
class WriteCheckCannotTell : public std::runtime_error
{
public:
    WriteCheckCannotTell()
        : std::runtime_error("the check cannot tell whether the change was made")
    {
    }
};

// The guard's sentence when the console itself refused the request before
// sending it (a read-only workspace, a paused session); none for any other
// failure. Decided on the type, never on text.
std::optional<QString> guardRefusalText(const std::exception_ptr &failure);

namespace write_answer_detail {

inline std::optional<QString> textOf(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

inline std::optional<QString> textOf(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

template <typename T>
concept HasSuccess = requires(const T &answer) {
    { answer.success } -> std::convertible_to<bool>;
};
template <typename T>
concept HasMessage = requires(const T &answer) { textOf(answer.message); };
template <typename T>
concept HasCode = requires(const T &answer) { textOf(answer.code); };

// A raw answer: false, an object with "success" false, or an object with an
// "error" and no "success".
std::optional<WriteOutcome> refusalInJson(const QJsonValue &answer, const QString &refusedText);

} // namespace write_answer_detail

// The one rule for answers that say whether a write was applied: `false`,
// or a record whose `success` is false (its `message` shown and its `code`
// kept when it has them), is a refusal; refusedText is the text when the
// answer has none. Any other answer is no refusal.
template <typename T>
std::optional<WriteOutcome> refusalInAnswer(const T &answer, const QString &refusedText = {})
{
    using namespace write_answer_detail;
    if constexpr (std::is_same_v<T, bool>) {
        if (!answer)
            return WriteOutcome::refused(refusedText);
    } else if constexpr (std::is_same_v<T, QJsonValue>) {
        return refusalInJson(answer, refusedText);
    } else if constexpr (HasSuccess<T>) {
        if (!answer.success) {
            std::optional<QString> message;
            std::optional<QString> code;
            if constexpr (HasMessage<T>)
                message = textOf(answer.message);
            if constexpr (HasCode<T>)
                code = textOf(answer.code);
            return WriteOutcome::refused(message.value_or(refusedText), std::move(code));
        }
    }
    return std::nullopt;
}

// One kind of write of a store (an action, a switch, a send): the busy flag of
// the run that raised it, the outcome the last run published, and every write
// left unclear (a batch may leave several), each of which a retry settles
// first. Declare it among the store's members; destroying it cancels the
// token its runs were given.
class WriteSlot
{
public:
    WriteSlot() = default;
    ~WriteSlot();
    WriteSlot(const WriteSlot &) = delete;
    WriteSlot &operator=(const WriteSlot &) = delete;

    bool busy() const noexcept { return m_busyRun != 0; }
    // None before the first outcome and from the start of each run.
    const std::optional<WriteOutcome> &outcome() const noexcept { return m_outcome; }
    // For a new selection or a reset store: lowers the busy flag and forgets
    // the outcome; runs still out publish nothing more and run no follow-up.
    // The writes left unclear stay remembered: they are still unsettled.
    void reset();

private:
    friend class WorkspaceStore;

    quint64 m_lastRun = 0;
    quint64 m_busyRun = 0; // the run that raised the busy flag; 0 when not busy
    quint64 m_epoch = 0;
    std::optional<WriteOutcome> m_outcome;
    // The keys of the writes whose outcome stayed unclear, each until a run
    // of it settles it (found applied, refused, or found absent and sent).
    QSet<QString> m_unsettledKeys;
    // The run of each key still out: one write of a key is out at a time.
    QHash<QString, std::shared_ptr<RunTurn>> m_runningKeys;
    CancelToken m_token;
};

} // namespace orvo
