#pragma once

#include "appstate/TovelCalendarRoute.h"
#include "overview/feeds/OverviewIssueSummary.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvo {

class AppState;
class EditorialBoardState;
class OverviewOneLineLabel;
class PublishingState;

// The issue face: in plan form the Issue's name and counts and, at m, its
// first three board positions; in production form its most urgent active
// Stories (one at s, three at m and l). Every row asks `open` for the Issue
// (no id) or a Story; the face changes nothing itself.
class OverviewIssueFace : public QWidget
{
    Q_OBJECT

public:
    OverviewIssueFace(bool isPlan, WidgetSize size, const OverviewIssueSummary &summary, bool isEditing,
                      std::function<void(std::optional<QUuid>)> open, QWidget *parent);
};

// The plate of the issue widgets: "EDITORIAL PLAN" or "PRODUCTION" (with the
// Issue's name in production form), then the content.
class OverviewIssuePlate : public QWidget
{
    Q_OBJECT

public:
    OverviewIssuePlate(bool isPlan, QWidget *parent);

    void setIssueName(const std::optional<QString> &name);
    // Replaces the content (the plate takes it).
    void setContent(QWidget *content);
    QWidget *content() const noexcept { return m_content; }

private:
    bool m_plan;
    OverviewOneLineLabel *m_issueName;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
};

// "Editorial Plan" and "Production": the editorial desk's selected Issue,
// from the desk and its board (the widget reads nothing on its own but on
// Retry and at the start of each opening). A press opens the Issue or a
// Story on the desk once the desk, read again, still shows that Issue and
// nothing holds the operator.
class OverviewIssueWidget : public QWidget
{
    Q_OBJECT

public:
    enum class Shown { nothing, notice, chooseIssue, chooseActive, face, loading };
    struct Target
    {
        std::optional<QUuid> issue;
        std::optional<QUuid> story;
        bool operator==(const Target &) const = default;
    };

    OverviewIssueWidget(bool isPlan, WidgetSize size, bool isEditing, AppState *app, PublishingState *publishing,
                        QWidget *parent);

    Shown shown() const noexcept { return m_shown; }
    const std::optional<QString> &notice() const noexcept { return m_notice; }
    const std::optional<Target> &requested() const noexcept { return m_requested; }
    OverviewIssuePlate *plate() const noexcept { return m_plate; }
    // Asks for an opening (a press on the face or a "Choose" button).
    void request(Target target);
    void retry();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    struct Identity
    {
        TovelCalendarRoute route;
        qint64 generation = 0;
        bool operator==(const Identity &) const = default;
    };

    bool isCurrent() const;
    EditorialBoardState *boardStore() const;
    std::optional<OverviewIssueSummary> summary() const;
    void follow();
    QCoro::Task<void> openRequested(quint64 stamp, Target target);
    // The checks and the opening after the desk was read again; the refusal
    // text, none once the desk shows the target.
    std::optional<QString> showInDesk(const Target &target);

    bool m_plan;
    WidgetSize m_size;
    bool m_editing;
    QPointer<AppState> m_app;
    QPointer<PublishingState> m_publishing;
    QPointer<EditorialBoardState> m_followedBoard;
    OverviewIssuePlate *m_plate;
    std::optional<Identity> m_identity;
    std::optional<QString> m_notice;
    std::optional<Target> m_requested;
    quint64 m_openStamp = 0;
    Shown m_shown = Shown::nothing;
    QStringList m_shownKey;
    bool m_built = false;
};

} // namespace orvo
