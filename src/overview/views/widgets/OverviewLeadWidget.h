#pragma once

#include "appstate/TovelCalendarRoute.h"
#include "overview/feeds/OverviewLeadFeed.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <variant>

class QVBoxLayout;

namespace orvo {

class AppState;
class ConnectionMonitor;
class PublishingState;

// One opportunity: the monogram, the name with its stage, the title and,
// when either is known, the next action and the due day; every text on one
// line, the whole row's texts in its tooltip.
class OverviewLeadRow : public QWidget
{
    Q_OBJECT

public:
    OverviewLeadRow(const OverviewLead &lead, OverviewLeadKind kind, QWidget *parent);
};

// "BRAND LEADS" or "TALENT LEADS": the operator's first active opportunities
// of the kind (one at s, three at m and l), read for the signed-in route and
// read again on Retry and whenever the module availability is read anew. A
// tap reads the lead again and, when it is still the same opportunity and
// nothing holds the operator, opens it on the editorial desk's Leads page.
// Draws nothing without a route or without editorial read access for it.
class OverviewLeadWidget : public QWidget
{
    Q_OBJECT

public:
    enum class Shown { nothing, loading, listed, empty, failed, notice };

    OverviewLeadWidget(OverviewLeadKind kind, WidgetSize size, bool isEditing, AppState *app,
                       PublishingState *publishing, ConnectionMonitor *monitor, QWidget *parent);

    Shown shown() const noexcept { return m_shown; }
    const std::optional<QString> &notice() const noexcept { return m_notice; }
    const std::optional<QUuid> &opening() const noexcept { return m_opening; }
    // The leads of the last good answer; empty before one.
    QList<OverviewLead> leads() const;
    // A tap on a listed lead (ignored while editing).
    void open(const OverviewLead &lead);
    // "Retry": the list is read again from scratch.
    void retry();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Scope
    {
        TovelCalendarRoute route;
        qint64 generation = 0;
        bool operator==(const Scope &) const = default;
    };
    using Response = std::variant<QList<OverviewLead>, std::exception_ptr>;

    std::optional<Scope> currentScope() const;
    void follow();
    void read();
    QCoro::Task<void> runRead(quint64 stamp, Scope scope);
    QCoro::Task<void> runOpening(quint64 stamp, Scope scope, OverviewLead listed);
    // The opening checks, then the switch; answers the text to show, none
    // once the desk shows the lead.
    std::optional<QString> reveal(const OverviewLead &lead, const Scope &scope);
    void showState();

    OverviewLeadKind m_kind;
    WidgetSize m_size;
    bool m_editing;
    QPointer<AppState> m_app;
    QPointer<PublishingState> m_publishing;
    QWidget *m_plate;
    QVBoxLayout *m_content;
    QWidget *m_body = nullptr;

    std::optional<Scope> m_scope;
    qint64 m_revision = 0;
    std::optional<Response> m_response;
    std::optional<QString> m_notice;
    std::optional<QUuid> m_opening;
    int m_attempt = 0;
    // Raised by every new read and opening, and by a new scope: an answer
    // whose stamp is no longer the latest is dropped.
    quint64 m_readStamp = 0;
    quint64 m_openStamp = 0;
    // A read dropped because the widget left the screen is made again when it comes back.
    bool m_readDropped = false;
    bool m_reading = false;
    Shown m_shown = Shown::nothing;
    QList<OverviewLead> m_bodyLeads;
    QString m_bodyMessage;
};

} // namespace orvo
