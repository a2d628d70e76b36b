#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <optional>

namespace orvo {

// The short completion of a lead's next step: the done step stays in view,
// then fades (0.12 s, then 0.18 s) before the completed row shows. Kept by
// the page, so the column built again meanwhile picks it up; nothing runs
// when motion is reduced.
class LeadStepFinish final : public QObject
{
    Q_OBJECT

public:
    struct State
    {
        QUuid lead;
        QString text;
        bool dissolving = false;
    };

    explicit LeadStepFinish(QObject *parent = nullptr);

    // The state for this lead, if its step is finishing.
    std::optional<State> of(const QUuid &lead) const;
    const std::optional<State> &state() const noexcept { return m_state; }
    // After the store took the completion.
    void begin(const QUuid &lead, const QString &text);
    void clear();

    static constexpr int kHoldMilliseconds = 120;
    static constexpr int kFadeMilliseconds = 180;

signals:
    void changed();

private:
    std::optional<State> m_state;
    QTimer m_hold;
    QTimer m_fade;
};

} // namespace orvo
