#include "events/hero/InvitationMediaChange.h"

namespace orvo {

InvitationMediaChange::InvitationMediaChange(Kind kind, QByteArray bytes, QString extension)
    : m_kind(kind)
    , m_bytes(std::move(bytes))
    , m_extension(std::move(extension))
{
}

InvitationMediaChange InvitationMediaChange::remove()
{
    return InvitationMediaChange(Kind::remove, {}, {});
}

InvitationMediaChange InvitationMediaChange::image(QByteArray bytes, QString extension)
{
    return InvitationMediaChange(Kind::image, std::move(bytes), std::move(extension));
}

InvitationMediaChange InvitationMediaChange::video(QByteArray bytes, QString extension)
{
    return InvitationMediaChange(Kind::video, std::move(bytes), std::move(extension));
}

} // namespace orvo
