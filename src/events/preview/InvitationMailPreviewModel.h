#pragma once

#include "events/preview/InvitationMailDraft.h"
#include "events/service/EventsService.h"
#include "platform/async/TaskSlot.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <optional>

namespace orvo {

// The store behind the e-mail modes of the invitation preview pane. It turns
// a draft into the server-rendered e-mail: requests wait 300 ms after the last
// change, only the newest request may change what is shown, a rendered e-mail
// counts only when the server echoes the draft's revision, and the last good
// preview of the same event stays on show (marked as previous) while a newer
// one loads or after a failure. Nothing is persisted. GUI thread.
class InvitationMailPreviewModel : public QObject
{
    Q_OBJECT

public:
    enum class PhaseCase { idle, loading, ready, failed };
    struct Phase
    {
        PhaseCase value = PhaseCase::idle;
        QString message; // for failed only

        bool operator==(const Phase &) const = default;
    };

    static constexpr std::chrono::milliseconds kDebounce{300};
    static constexpr qsizetype kMaxErrorTextLength = 160;

    explicit InvitationMailPreviewModel(EventsService service = EventsService(), QObject *parent = nullptr);
    ~InvitationMailPreviewModel() override;

    // Debounced refresh: when the pane appears, the draft or the mode changes.
    void schedule(const InvitationMailDraft &draft);
    // Immediate refresh, for "[ RETRY ]".
    void refreshNow(const InvitationMailDraft &draft);

    const Phase &phase() const noexcept { return m_phase; }
    const std::optional<QString> &html() const noexcept { return m_html; }
    const std::optional<QString> &htmlRevision() const noexcept { return m_htmlRevision; }
    const std::optional<QString> &artwork() const noexcept { return m_artwork; }
    bool showingPrevious() const noexcept { return m_showingPrevious; }

    // The text shown for a thrown failure: the paused session's description,
    // a usable "error" text of a non-2xx reply, else the generic one.
    static QString failureMessage(std::exception_ptr error);
    static QString notRenderedMessage();   // "The email preview did not render."
    static QString mismatchMessage();      // "The email preview did not match this draft."
    static QString untitledTitle();        // "Untitled Event"

    // The draft as it is sent: a blank title becomes "Untitled Event".
    static InvitationMailDraft prepared(InvitationMailDraft draft);

signals:
    // After any published value changed.
    void changed();

private:
    void forgetOtherContext(const QString &context);
    void showPreviousOrClear(const QString &revision, const QString &context);
    void start(InvitationMailDraft draft, QString revision, bool debounced);
    QCoro::Task<void> fetch(InvitationMailDraft draft, QUuid fetchId, QString revision, bool debounced,
                            CancelToken token);
    void succeed(const InvitationMailPreviewResponse &answer, const QString &revision, const QString &context);
    void fail(const QString &message, const QString &revision, const QString &context);

    EventsService m_service;

    Phase m_phase;
    std::optional<QString> m_html;
    std::optional<QString> m_htmlRevision;
    std::optional<QString> m_artwork;
    bool m_showingPrevious = false;

    QUuid m_fetchId = QUuid::createUuid();
    std::optional<QString> m_lastGoodHtml;
    std::optional<QString> m_lastGoodRevision;
    std::optional<QString> m_lastGoodArtwork;
    std::optional<QString> m_lastGoodContext;

    // Last, so that it goes first and its task still finds the members.
    TaskSlot m_task;
};

} // namespace orvo
