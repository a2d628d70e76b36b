#pragma once

#include "samples/records/SamplesRequests.h"
#include "samples/records/SamplesShare.h"
#include "samples/views/requests/SamplesFulfilmentReplies.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace orvo {

class AppState;
class DeskSearchToolbar;
class OrvoCompactButton;
class OrvoFilterMenu;
class OrvoPrimaryButton;
class OrvoSecondaryButton;
class PaintedTable;
class SamplesState;

namespace samples_area {
class PictureWell;
class StatusPill;
}

// The requests area: the loaded requests (undecided first, newest first),
// their search and status filter, and the open request's review with a
// staged choice per pending line, read back in the decision review and sent
// line after line.
class SamplesRequestsView final : public QWidget
{
    Q_OBJECT

public:
    explicit SamplesRequestsView(SamplesState &state, QWidget *parent = nullptr);
    ~SamplesRequestsView() override;

    // Undecided before decided; later submissions first; the server's order otherwise.
    static QList<SamplesRequestSummary> sortedRequests(const QList<SamplesRequestSummary> &requests);
    static bool requestMatches(const SamplesRequestSummary &request, const QString &search, const QString &status);
    QList<SamplesRequestSummary> visibleRequests() const;

    const QHash<QUuid, QString> &choices() const noexcept { return m_choices; }
    // The staged choice of a pending line: "approve", "decline", "offer" (a
    // draft in the store instead) or empty (none).
    void choose(const SamplesRequestLine &line, const QString &value);
    bool reviewing() const noexcept { return m_reviewing; }
    const QSet<QUuid> &confirmed() const noexcept { return m_confirmed; }
    bool sending() const noexcept { return m_sending; }
    const std::optional<QString> &decisionIssue() const noexcept { return m_decisionIssue; }
    // The review of the staged choices, as its button opens it.
    void openReview();
    void closeReview();
    // Sends the reviewed choices one line after another, then reloads.
    QCoro::Task<void> sendDecisions();

    // Writes follow the session's pause and the workspace's read-only state:
    // the pickers, the review's send and the reply off, saying why.
    void followWorkspace(AppState *app);

    PaintedTable *requestList() const noexcept { return m_list; }
    QWidget *reviewPane() const noexcept { return m_pane; }
    QWidget *reviewSheet() const noexcept { return m_review; }
    SamplesFulfilmentReplies *replyThread() const { return m_thread; }
    // The reply a reveal highlights for two seconds; none otherwise.
    const std::optional<QUuid> &highlightedMessage() const noexcept { return m_highlightedMessage; }
    QScrollArea *reviewScroll() const noexcept { return m_paneScroll; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void refreshList();
    void refreshDetail();
    void updatePane(const SamplesRequestProgress &progress);
    void buildPane();
    void updateHeader(const SamplesRequestProgress &progress);
    void updateLines(const SamplesRequestProgress &progress, bool editable, const std::optional<QString> &refusal);
    QString requesterKey(const SamplesRequestProgress &progress) const;
    QWidget *requesterLine(const SamplesRequestProgress &progress, const QString &key);
    void rebuildReview();
    void revealReply(const SamplesRequestProgress &progress);
    void setHighlightedMessage(std::optional<QUuid> message);
    QWidget *submittedProject(QWidget *pane);
    void setChoices(QHash<QUuid, QString> choices);
    void publishStaged();
    void stop(QString issue);
    // The run's flag, also the desk's: its lines are request work meanwhile.
    void setSending(bool sending);
    // Why the console refuses writes now; none while it sends them.
    std::optional<QString> writeRefusal() const;
    bool rowEnabled(int row) const;

    QPointer<SamplesState> m_state;
    QPointer<AppState> m_app;
    QHash<QUuid, QString> m_choices;
    bool m_reviewing = false;
    std::optional<SamplesRequestProgress> m_reviewed;
    QSet<QUuid> m_confirmed;
    bool m_sending = false;
    std::optional<QString> m_decisionIssue;
    QString m_search;
    QString m_status = QStringLiteral("all");
    std::optional<QUuid> m_shownRequest;
    bool m_openedOnShow = false;
    // The reveal last acted on, and the reply it highlights.
    quint64 m_revealSerial = 0;
    std::optional<QUuid> m_highlightedMessage;
    // The submitted looks and references, opened by the operator; closed
    // again for another request.
    bool m_projectOpen = false;
    std::optional<SamplesShare> m_paneShare;
    std::optional<SamplesRequestTerms> m_paneTerms;
    quint64 m_paneInputs = 0;
    std::optional<QUuid> m_projectRequest;

    class RequestRows;
    RequestRows *m_rows = nullptr;
    DeskSearchToolbar *m_searchBar = nullptr;
    OrvoFilterMenu *m_statusFilter = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_listStatus = nullptr;
    QLabel *m_listStatusDetail = nullptr;
    QLabel *m_noMatch = nullptr;
    QLabel *m_outside = nullptr;
    QLabel *m_staleList = nullptr;
    PaintedTable *m_list = nullptr;
    QLabel *m_moreCount = nullptr;
    OrvoCompactButton *m_loadMore = nullptr;
    QStackedWidget *m_detail = nullptr;
    QLabel *m_detailTitle = nullptr;
    QLabel *m_detailText = nullptr;
    QScrollArea *m_paneScroll = nullptr;
    // The decision review's page: it scrolls where the detail is too short
    // for its lines.
    QScrollArea *m_reviewScroll = nullptr;
    QWidget *m_pane = nullptr;
    // The pane is built once and follows the desk in place, so a refresh
    // keeps the operator's focus, open picker and scroll, and lays out only
    // what changed.
    struct PaneLine
    {
        SamplesRequestLine line;
        QWidget *row = nullptr;
        QWidget *divider = nullptr;
        samples_area::PictureWell *thumbnail = nullptr;
        QComboBox *picker = nullptr;
        std::optional<QString> choice; // the staged choice the picker was set to
    };
    struct PaneParts
    {
        QVBoxLayout *column = nullptr;
        QLabel *stale = nullptr;
        QVBoxLayout *header = nullptr;
        QLabel *kicker = nullptr;
        QLabel *title = nullptr;
        QWidget *requester = nullptr;
        QString requesterKey;
        QLabel *counts = nullptr;
        samples_area::StatusPill *pill = nullptr;
        QLabel *collect = nullptr;
        QLabel *returnBy = nullptr;
        QLabel *delivery = nullptr;
        QLabel *message = nullptr;
        QWidget *shoot = nullptr;
        std::optional<SamplesRequestTerms> shootTerms;
        QWidget *project = nullptr;
        QString projectKey;
        QWidget *linesBox = nullptr;
        QVBoxLayout *lines = nullptr;
        QList<PaneLine> rows;
        OrvoPrimaryButton *review = nullptr;
    };
    PaneParts m_parts;
    PaneLine buildLine(const SamplesRequestLine &line);
    QPointer<SamplesFulfilmentReplies> m_thread;
    QList<SamplesRequestLine> m_threadLines;
    QWidget *m_review = nullptr;
    QVBoxLayout *m_reviewRows = nullptr;
    struct ReviewRow
    {
        QUuid lineId;
        QString name;
        bool operator==(const ReviewRow &) const = default;
    };
    QList<ReviewRow> m_reviewShown;
    QList<QLabel *> m_reviewPills;
    QLabel *m_reviewTitle = nullptr;
    QLabel *m_reviewDays = nullptr;
    QLabel *m_reviewIssue = nullptr;
    OrvoSecondaryButton *m_reviewClose = nullptr;
    OrvoPrimaryButton *m_reviewSend = nullptr;
};

} // namespace orvo
