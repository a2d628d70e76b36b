#pragma once

// A write small enough to read whole, for the shared tables' own tests: a
// note saved by a procedure of the stand-in's, its outcome shown as the
// console shows one, and a retry that checks first (or, to show what the
// tables catch, one that does not).

#include "support/StandIn.h"
#include "support/WriteFaultMatrix.h"
#include "localbackend/rest/RestService.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "workspace/WriteOutcome.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace orvo::test {

inline constexpr char kToySave[] = "orvo_save_selftest_note";
inline constexpr char kToyRead[] = "orvo_get_selftest_note";
inline constexpr char kToyList[] = "orvo_list_selftest_notes";

// The notes the stand-in holds, by id.
struct ToyNotes
{
    QJsonObject byId;
    int saves = 0; // every save the procedure made
};

// The procedures: a save that keeps the note (and counts), a read of one.
inline std::shared_ptr<ToyNotes> installToyNotes(StandIn &standIn)
{
    auto notes = std::make_shared<ToyNotes>();
    standIn.rest().setRpc(QString::fromLatin1(kToySave), [notes](const localbackend::RpcCall &call) {
        notes->byId.insert(call.params.value("p_id").toString(), call.params.value("p_text"));
        ++notes->saves;
        return localbackend::RpcResult::value(QJsonObject{{"success", true}});
    });
    standIn.rest().setRpc(QString::fromLatin1(kToyRead), [notes](const localbackend::RpcCall &call) {
        const QJsonValue text = notes->byId.value(call.params.value("p_id").toString());
        return localbackend::RpcResult::value(text.isUndefined() ? QJsonValue() : text);
    });
    standIn.rest().setRpc(QString::fromLatin1(kToyList), [notes](const localbackend::RpcCall &) {
        QJsonArray rows;
        for (auto it = notes->byId.constBegin(); it != notes->byId.constEnd(); ++it)
            rows.append(QJsonObject{{"id", it.key()}, {"text", it.value()}});
        return localbackend::RpcResult::value(rows);
    });
    return notes;
}

// What the write does with the service's definite "no": ends there (as it
// must), or, to show what the matrix catches, reads the note to settle it
// or sends the save again.
enum class ToyAfterNo { ends, checks, sendsAgain };

// The console's side: one note's save, its outcome, and its retry.
class ToyNoteWrite
{
public:
    ToyNoteWrite(const BackendClient &client, QString id, QString text, bool checksFirst,
                 ToyAfterNo afterNo = ToyAfterNo::ends)
        : m_client(client)
        , m_id(std::move(id))
        , m_text(std::move(text))
        , m_checksFirst(checksFirst)
        , m_afterNo(afterNo)
    {
    }

    QCoro::Task<void> save()
    {
        QJsonObject params{{"p_id", m_id}, {"p_text", m_text}};
        bool saidNo = false;
        try {
            QCoro::Task<QJsonValue> calling = m_client.rest().rpc(QString::fromLatin1(kToySave), params);
            const QJsonValue answer = co_await std::move(calling);
            if (answer.toObject().value("success").toBool()) {
                m_shown = ShownOutcome::success();
                m_unclear = false;
            } else {
                m_shown = ShownOutcome::failure(QString::fromUtf8(WriteOutcome::kNotSavedText));
                m_unclear = false;
                saidNo = true;
            }
        } catch (const PostgrestError &error) {
            settleFailure(error.status());
            if (error.status() < 500)
                saidNo = true;
        } catch (const HttpError &error) {
            settleFailure(error.status());
        } catch (...) {
            // Dropped, timed out, refused by the guard: it may have been made.
            m_unclear = true;
            m_shown = ShownOutcome::unclear(QString::fromUtf8(WriteOutcome::kUnclearText));
        }
        if (!saidNo || m_afterNo == ToyAfterNo::ends)
            co_return;
        try {
            if (m_afterNo == ToyAfterNo::checks) {
                QCoro::Task<QJsonValue> reading = m_client.rest().rpc(QString::fromLatin1(kToyRead), {{"p_id", m_id}});
                co_await std::move(reading);
            } else {
                QCoro::Task<QJsonValue> again = m_client.rest().rpc(QString::fromLatin1(kToySave), params);
                co_await std::move(again);
            }
        } catch (...) {
        }
    }

    // The retry: a lost answer is read back first (when the write checks
    // first), and sent again only when the read says it was not made.
    QCoro::Task<void> retry()
    {
        if (m_unclear && m_checksFirst) {
            std::optional<QJsonValue> held;
            try {
                QCoro::Task<QJsonValue> reading = m_client.rest().rpc(QString::fromLatin1(kToyRead), {{"p_id", m_id}});
                held = co_await std::move(reading);
            } catch (...) {
                co_return; // still unclear
            }
            if (held->toString() == m_text) {
                m_unclear = false;
                m_shown = ShownOutcome::success();
                co_return;
            }
        }
        QCoro::Task<void> saving = save();
        co_await std::move(saving);
    }

    ShownOutcome shown() const { return m_shown; }

private:
    void settleFailure(int status)
    {
        m_unclear = status >= 500;
        m_shown = m_unclear ? ShownOutcome::unclear(QString::fromUtf8(WriteOutcome::kUnclearText))
                            : ShownOutcome::failure(QString::fromUtf8(WriteOutcome::kNotSavedText));
    }

    const BackendClient &m_client;
    QString m_id;
    QString m_text;
    bool m_checksFirst;
    ToyAfterNo m_afterNo;
    bool m_unclear = false;
    ShownOutcome m_shown;
};

} // namespace orvo::test
