/*
 * Runs one lead's finish as two chained single-shot timers: begin() stores the state and starts
 * the hold, the hold's timeout marks it dissolving and starts the fade, and the fade's timeout
 * clears it, with changed() emitted at each step.
 */
#include "relationships/views/leads/LeadStepFinish.h"

#include "design/theme/MotionPreference.h"

namespace orvo {

LeadStepFinish::LeadStepFinish(QObject *parent)
    : QObject(parent)
{
    for (QTimer *timer : {&m_hold, &m_fade}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    m_hold.setInterval(kHoldMilliseconds);
    m_fade.setInterval(kFadeMilliseconds);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (!m_state)
            return;
        m_state->dissolving = true;
        m_fade.start();
        emit changed();
    });
    connect(&m_fade, &QTimer::timeout, this, &LeadStepFinish::clear);
}

std::optional<LeadStepFinish::State> LeadStepFinish::of(const QUuid &lead) const
{
    if (m_state && m_state->lead == lead)
        return m_state;
    return std::nullopt;
}

void LeadStepFinish::begin(const QUuid &lead, const QString &text)
{
    if (MotionPreference::shared().reduceMotion())
        return;
    // A fade still running from an earlier finish would clear the new state too soon; the hold
    // needs no stop, as start() restarts it.
    m_fade.stop();
    m_state = State{lead, text, false};
    m_hold.start();
    emit changed();
}

void LeadStepFinish::clear()
{
    m_hold.stop();
    m_fade.stop();
    if (!m_state)
        return;
    m_state.reset();
    emit changed();
}

} // namespace orvo
