#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace orvo {

// The operator's focus inside a part of a screen that is drawn anew. Hiding
// a part that holds the focus passes it on as Tab does: to the next control,
// ringed, its scroll areas moved to show it. Taken from the old part before
// it goes, it gives the focus to the new part's control of the same name and
// kind, ringed as before, while the old one is still up, and leaves the
// scroll areas round it where the operator had them.
class HeldFocus
{
public:
    // What holds the focus inside `part`; nothing when the focus is elsewhere.
    static HeldFocus in(const QWidget *part);
    bool held() const { return !m_holder.isNull(); }

    // Gives the focus to `fresh`'s counterpart of the holder (shown, enabled,
    // taking focus); answers whether it did. Call before the old part hides.
    // A counterpart shown but off (changes refused meanwhile) takes no focus:
    // the holder lets it go instead, so hiding it passes nothing along the
    // page, and `handBack` gives it to a later drawing's counterpart.
    bool handTo(QWidget *fresh) const;
    // Whether the focus was let go (`handTo` found its counterpart off) and
    // nothing has taken the keys since.
    bool waitingToComeBack() const;
    // Gives the focus let go to `fresh`'s counterpart once it takes focus,
    // the page staying; answers whether it did.
    bool handBack(QWidget *fresh) const;

private:
    QWidget *counterpartIn(QWidget *fresh, bool enabled) const;
    bool give(QWidget *fresh, QWidget *again) const;

    QPointer<QWidget> m_holder;
    QPointer<QWidget> m_window;
    QString m_name;
    const QMetaObject *m_kind = nullptr;
    bool m_byKeyboard = false;
};

// A control turned on or off where it stands. Turned off while the keys are
// on it (or its window's focus was left on it), it lets them go: Qt would
// hand them down the Tab chain, and the scroll areas round the next control
// would follow. Turned on again, it takes them back, ringed as before and
// the page staying, unless another control has taken them since.
void turnKeepingFocus(QWidget &control, bool on);
// The same where turning it on or off is more than enabling it (`turn` does it).
void turnKeepingFocus(QWidget &control, bool on, const std::function<void()> &turn);

} // namespace orvo
