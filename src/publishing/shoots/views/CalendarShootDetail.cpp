/*
 * Shows one shoot day in a sheet and keeps it current by reading it again after each pause. A read
 * ends in a day, in no day or in a failure; the settling step turns that into either a detail or a
 * message, redraws the body and starts the single-shot timer for the next read. While the widget
 * is hidden no read starts; the wish is remembered and carried out when it is shown. A counter
 * ties every read to the target it was started for, so a late answer for an earlier day is
 * dropped.
 */
#include "publishing/shoots/views/CalendarShootDetail.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "editorial/EditorialService.h"
#include "publishing/shoots/views/ShootDaySchedule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

// The sheet's body: as tall as its lines at the sheet's width, and scrolling
// when the window allows less (a long title or place would otherwise be cut).
class ShootDayBody final : public QScrollArea
{
public:
    explicit ShootDayBody(int width) : m_width(width)
    {
        setObjectName(QStringLiteral("shootDayBody"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The height is worked out for the fixed sheet width, not the current one, because wrapped
    // lines change height with width. Without content the scroll area's own hint stands.
    QSize sizeHint() const override
    {
        const QWidget *content = widget();
        if (!content)
            return QScrollArea::sizeHint();
        const int height = content->hasHeightForWidth() ? content->heightForWidth(m_width) : content->sizeHint().height();
        return {m_width, height};
    }
    // The width does not give way, but the height may shrink to 96 pixels, below which the sheet
    // asks for no less; the rest is reached by scrolling.
    QSize minimumSizeHint() const override { return {m_width, 96}; }

private:
    int m_width;
};

} // namespace

CalendarShootDetail::CalendarShootDetail(CalendarShootRequest target, std::shared_ptr<EditorialClient> client,
                                         std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_target(std::move(target))
    , m_client(std::move(client))
{
    setObjectName(QStringLiteral("calendarShootDetail"));
    // Single shot, so a slow read is not joined by a second one: the timer runs again only once a
    // read has settled.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kRereadInterval);
    connect(&m_timer, &QTimer::timeout, this, &CalendarShootDetail::readNow);

    m_fields = new QWidget;
    m_fields->setObjectName(QStringLiteral("shootDetailFields"));
    m_fieldsColumn = new QVBoxLayout(m_fields);
    m_fieldsColumn->setContentsMargins(24, 24, 24, 24);
    m_fieldsColumn->setSpacing(12);

    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto *done = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), footer);
    done->setObjectName(QStringLiteral("closeShootDay"));
    row->addWidget(done, 0, Qt::AlignVCenter);

    constexpr int kWidth = 520;
    auto *body = new ShootDayBody(kWidth);
    body->setWidget(m_fields);
    setThemedBackground(body->viewport(), palette::entry(palette::Name::surfaceRaised));
    m_body = body;
    m_frame = new EditorialCreationSheet(QStringLiteral("Work Calendar"), QStringLiteral("Shoot day"), kWidth, close,
                                         body, footer, this);
    // The sheet was given its copy of the close function above; moving it here any earlier would
    // leave the sheet with a moved-from one.
    connect(done, &QAbstractButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    showState();
    // The widget is not visible during construction, so this only marks the read as due; the first
    // show event starts it.
    readNow();
}

// The same id keeps the shown day and the running timer, and the new request is used from the next
// read on. Another id starts over from the opening state.
void CalendarShootDetail::setTarget(CalendarShootRequest target)
{
    const bool sameDay = target.id == m_target.id;
    m_target = std::move(target);
    if (sameDay)
        return;
    // Disowns a read still under way. Its answer no longer matches the counter, so it neither
    // settles nor restarts the timer, and only the new target's read carries the loop on.
    ++m_loop;
    m_timer.stop();
    m_detail.reset();
    m_message.reset();
    showState();
    readNow();
}

// Turns every exception into a failed outcome, so the caller always gets something to settle and
// the rereading goes on after an error. A read that finds no day is not a failure: it returns an
// empty day. Client and request are taken by value, so they outlive the suspension.
QCoro::Task<CalendarShootDetail::Outcome> CalendarShootDetail::attempt(std::shared_ptr<EditorialClient> client,
                                                                       CalendarShootRequest request)
{
    try {
        // Awaited before the aggregate is built: GCC 12 destroys a value
        // awaited inside a braced initialiser twice.
        std::optional<CalendarShootDay> day = co_await readCalendarShootDay(std::move(client), request);
        co_return Outcome{false, std::move(day)};
    } catch (...) {
        // Shown as the one failure sentence; what failed is not told.
        co_return Outcome{true, std::nullopt};
    }
}

void CalendarShootDetail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_readWhenShown)
        readNow();
}

void CalendarShootDetail::readNow()
{
    // Hidden, the read would only meet the paused session's refusal.
    if (!isVisible()) {
        // The timer has already fired or been stopped here, so this flag alone keeps the loop
        // alive until the next show event.
        m_readWhenShown = true;
        return;
    }
    m_readWhenShown = false;
    const quint64 loop = m_loop;
    // With this widget as the context, the callback is not run once the widget is destroyed.
    QCoro::connect(attempt(m_client, m_target), this, [this, loop](Outcome outcome) {
        if (loop == m_loop)
            settle(std::move(outcome));
    });
}

void CalendarShootDetail::settle(Outcome outcome)
{
    // The last good day is not kept: after a failed reread the detail is empty and the failure
    // sentence replaces it, until a later read succeeds and the day is built anew.
    m_detail = std::move(outcome.day);
    if (outcome.failed)
        m_message = QString::fromLatin1(kFailedText);
    else if (!m_detail)
        m_message = QString::fromLatin1(kUnavailableText);
    else
        m_message.reset();
    showState();
    // The pause counts from the end of this read, so reads never overlap.
    m_timer.start();
    emit readSettled();
}

void CalendarShootDetail::showState()
{
    // A day shown again keeps its widgets: only what changed is set.
    if (m_detail && m_title && m_schedule) {
        m_title->setText(m_detail->title);
        m_schedule->setDay(m_detail->dayDetail);
        // New text may wrap to a different number of lines, so the layout has to ask for the
        // body's height again.
        m_body->updateGeometry();
        return;
    }
    // Takes the title and schedule with it when a day was shown, since both are children of this
    // widget. The new content is therefore built from nothing, whichever of the three states it
    // shows.
    delete m_shown;
    auto *shown = new QWidget(m_fields);
    auto *column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (m_detail) {
        shown->setObjectName(QStringLiteral("shootDetailDay"));
        // The title is data: a run without spaces breaks too.
        m_title = new WrappingLabel(m_detail->title, interFont(18, FontWeight::Bold),
                                    palette::entry(palette::Name::textPrimary), shown, QStringLiteral("shootDayTitle"));
        column->addWidget(m_title);
        m_schedule = new ShootDaySchedule(m_detail->dayDetail, std::nullopt, shown);
        column->addWidget(m_schedule);
    } else if (m_message) {
        shown->setObjectName(QStringLiteral("shootDetailMessage"));
        auto *label = new QLabel(shown);
        label->setObjectName(QStringLiteral("shootDayMessage"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setText(*m_message);
        column->addWidget(label);
    } else {
        shown->setObjectName(QStringLiteral("shootDetailOpening"));
        QProgressBar *bar = busyBar(shown);
        bar->setFixedSize(120, 6);
        bar->setAccessibleName(QStringLiteral("Opening Shoot day\u2026"));
        column->addWidget(bar);
        column->addWidget(themedLabel(QStringLiteral("Opening Shoot day\u2026"), interFont(12),
                                      palette::entry(palette::Name::textSecondary), shown,
                                      QStringLiteral("shootDayOpening")));
    }
    m_fieldsColumn->addWidget(shown);
    m_shown = shown;
    m_body->updateGeometry();
    // In place of the last on this turn: no frame of the sheet without it.
    showMadeNow(*shown);
    placeNow(*shown);
    // The body's bar once the sheet around it took its new height.
    if (m_body->isVisible())
        layOutOneNow(*m_body);
}

} // namespace orvo
