#pragma once

#include "publishing/shoots/CalendarShootDay.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvo {

class EditorialClient;
class EditorialCreationSheet;
class ShootDaySchedule;

// The content of the work calendar's shoot-day sheet: the day's title over
// its schedule block, read when the sheet is made and again 30 seconds after
// each read ends, for as long as it lives. Until the first read ends it says
// "Opening Shoot day…"; a day the answer does not hold and a failed read
// each show their sentence in place of the day, and the next read that finds
// it shows it again. An answer that arrives after the sheet moved to another
// day, or after it was destroyed, changes nothing. A read that falls due
// while the sheet is hidden waits until it is shown again.
class CalendarShootDetail final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRereadInterval{std::chrono::seconds(30)};
    static constexpr char kUnavailableText[] = "This Shoot day is unavailable.";
    static constexpr char kFailedText[] = "Tovel could not load this Shoot day.";

    CalendarShootDetail(CalendarShootRequest target, std::shared_ptr<EditorialClient> client,
                        std::function<void()> close, QWidget *parent = nullptr);

    const CalendarShootRequest &target() const noexcept { return m_target; }
    // Another target: the same day keeps what it shows and its rhythm with
    // the new values; another day starts over from "Opening Shoot day…".
    void setTarget(CalendarShootRequest target);
    const std::optional<CalendarShootDay> &detail() const noexcept { return m_detail; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    EditorialCreationSheet *frame() const { return m_frame; }
    // Tests shorten the pause between reads.
    void setRereadInterval(std::chrono::milliseconds interval) { m_timer.setInterval(interval); }

signals:
    // A read ended and what it brought is on screen.
    void readSettled();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Outcome
    {
        bool failed = false;
        std::optional<CalendarShootDay> day;
    };
    static QCoro::Task<Outcome> attempt(std::shared_ptr<EditorialClient> client, CalendarShootRequest request);
    void readNow();
    void settle(Outcome outcome);
    void showState();

    CalendarShootRequest m_target;
    std::shared_ptr<EditorialClient> m_client;
    std::optional<CalendarShootDay> m_detail;
    std::optional<QString> m_message;
    // Which day's loop a read belongs to: a new day, a new loop.
    quint64 m_loop = 0;
    // A read fell due while the sheet was hidden (behind the session gate):
    // it runs once the sheet is shown again.
    bool m_readWhenShown = false;
    QTimer m_timer;
    EditorialCreationSheet *m_frame = nullptr;
    QWidget *m_fields = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_fieldsColumn = nullptr;
    QPointer<QWidget> m_shown;
    QPointer<QLabel> m_title;
    QPointer<ShootDaySchedule> m_schedule;
};

} // namespace orvo
