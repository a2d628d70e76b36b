#pragma once

#include <QByteArray>
#include <QString>

namespace orvo {

// The operator's decision about an event's invitation hero, as the forms'
// hero slot reports it: keep what the event has (nothing, for a new event),
// remove it, or a picked image or video carried whole, so nothing is
// uploaded before the form is saved. The extension is the picked file's, in
// lower case; the stored object takes its type from the bytes themselves.
struct EventFormHero
{
    enum class Kind { unchanged, remove, image, video };

    Kind kind = Kind::unchanged;
    QByteArray data;
    QString extension;

    static EventFormHero image(QByteArray data, QString extension)
    {
        return {Kind::image, std::move(data), std::move(extension)};
    }
    static EventFormHero video(QByteArray data, QString extension)
    {
        return {Kind::video, std::move(data), std::move(extension)};
    }
    static EventFormHero removal() { return {Kind::remove, {}, {}}; }

    bool picksFile() const { return kind == Kind::image || kind == Kind::video; }
    bool operator==(const EventFormHero &) const = default;
};

} // namespace orvo
