#pragma once

#include <QObject>

#include <optional>

namespace orvo {

// Whether the operator wants motion reduced. The desktop's animation setting
// decides unless the application (or a test) sets an override. Views that
// animate ask reduceMotion() when a change starts and then skip the motion.
class MotionPreference : public QObject
{
    Q_OBJECT

public:
    static MotionPreference &shared();

    bool reduceMotion() const;
    // The desktop's own answer: true when its animation setting is off.
    // Read each time it is asked.
    static bool desktopReducesMotion();

    std::optional<bool> reduceMotionOverride() const { return m_override; }
    void setReduceMotionOverride(std::optional<bool> reduceMotion);

signals:
    void changed(bool reduceMotion);

private:
    MotionPreference() = default;
    std::optional<bool> m_override;
};

} // namespace orvo
