#pragma once

#include <QByteArray>
#include <QString>

namespace orvo {

// The operator's decision about an event's invitation hero, as the hero
// field reports it to its form: a picked image or video travels whole, with
// the extension of its type, so nothing is stored before the form saves.
class InvitationMediaChange
{
public:
    enum class Kind { unchanged, remove, image, video };

    InvitationMediaChange() = default;
    static InvitationMediaChange unchanged() { return {}; }
    static InvitationMediaChange remove();
    // `extension`: "jpg", "png", "gif" or "webp" for an image, "mp4" or "mov"
    // for a video, as the bytes' own type says.
    static InvitationMediaChange image(QByteArray bytes, QString extension);
    static InvitationMediaChange video(QByteArray bytes, QString extension);

    Kind kind() const noexcept { return m_kind; }
    bool isMedia() const noexcept { return m_kind == Kind::image || m_kind == Kind::video; }
    const QByteArray &bytes() const noexcept { return m_bytes; }
    const QString &extension() const noexcept { return m_extension; }

    // Same case; for a medium, identical bytes and equal extensions.
    bool operator==(const InvitationMediaChange &) const = default;

private:
    InvitationMediaChange(Kind kind, QByteArray bytes, QString extension);

    Kind m_kind = Kind::unchanged;
    QByteArray m_bytes;
    QString m_extension;
};

} // namespace orvo
