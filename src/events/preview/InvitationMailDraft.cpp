#include "events/preview/InvitationMailDraft.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"

#include <QCryptographicHash>
#include <QStringList>

namespace orvo {

namespace mail_draft_detail {

QString lowerUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace mail_draft_detail

QString InvitationMailDraft::kindRawValue(Kind kind)
{
    return kind == Kind::std ? QStringLiteral("std") : QStringLiteral("invite");
}

std::optional<InvitationMailDraft::Kind> InvitationMailDraft::kindFromRaw(QStringView raw)
{
    if (raw == u"invite")
        return Kind::invite;
    if (raw == u"std")
        return Kind::std;
    return std::nullopt;
}

QString InvitationMailDraft::heroRawValue(Hero hero)
{
    switch (hero) {
    case Hero::none:
        return QStringLiteral("none");
    case Hero::local:
        return QStringLiteral("local");
    case Hero::saved:
        return QStringLiteral("saved");
    }
    return QStringLiteral("none");
}

std::optional<InvitationMailDraft::Hero> InvitationMailDraft::heroFromRaw(QStringView raw)
{
    if (raw == u"none")
        return Hero::none;
    if (raw == u"local")
        return Hero::local;
    if (raw == u"saved")
        return Hero::saved;
    return std::nullopt;
}

QString InvitationMailDraft::previewContext() const
{
    const QString tenant = tenantId ? mail_draft_detail::lowerUuid(*tenantId) : QString();
    const QString event = eventId ? mail_draft_detail::lowerUuid(*eventId) : QStringLiteral("new-draft");
    return tenant + QLatin1Char('|') + event;
}

QString InvitationMailDraft::previewRevision() const
{
    using mail_draft_detail::flag;
    // Texts as they stand: no trimming, no escaping. The server never parses
    // this; it only echoes the digest.
    const QStringList parts{kindRawValue(kind), previewContext(), title,       startsAt,
                            timezone,           venueName,        address,     city,
                            location,           eventType,        guestGround, presentedAs,
                            personalNote,       flag(personalNoteEnabled),     about,
                            flag(aboutEnabled), heroRawValue(hero),            flag(heroIsVideo),
                            heroToken,          posterPath,       flag(missingVideoStill)};
    const QByteArray joined = parts.join(QChar(0x1E)).toUtf8();
    return digestPrefixHex(QCryptographicHash::hash(joined, QCryptographicHash::Sha256));
}

QString digestPrefixHex(const QByteArray &sha256Digest)
{
    return QString::fromLatin1(sha256Digest.first(qMin<qsizetype>(16, sha256Digest.size())).toHex());
}

QJsonObject invitationMailPreviewBody(const InvitationMailDraft &draft, const QString &revision)
{
    const QJsonObject inner{
        {QStringLiteral("title"), draft.title},
        {QStringLiteral("starts_at"), draft.startsAt},
        {QStringLiteral("timezone"), draft.timezone},
        {QStringLiteral("venue_name"), draft.venueName},
        {QStringLiteral("address"), draft.address},
        {QStringLiteral("city"), draft.city},
        {QStringLiteral("location"), draft.location},
        {QStringLiteral("event_type"), draft.eventType},
        {QStringLiteral("guest_ground"),
         draft.guestGround == QLatin1String("light") ? QStringLiteral("light") : QStringLiteral("dark")},
        {QStringLiteral("presented_as"), draft.presentedAs},
        {QStringLiteral("personal_note"), draft.personalNote},
        {QStringLiteral("personal_note_enabled"), draft.personalNoteEnabled},
        {QStringLiteral("about"), draft.about},
        {QStringLiteral("about_enabled"), draft.aboutEnabled},
        {QStringLiteral("hero"), InvitationMailDraft::heroRawValue(draft.hero)},
        {QStringLiteral("hero_is_video"), draft.heroIsVideo},
    };
    QJsonObject body{{QStringLiteral("kind"), InvitationMailDraft::kindRawValue(draft.kind)},
                     {QStringLiteral("revision"), revision},
                     {QStringLiteral("draft"), inner}};
    if (draft.eventId)
        body.insert(QStringLiteral("event_id"), mail_draft_detail::lowerUuid(*draft.eventId));
    return body;
}

InvitationMailPreviewResponse InvitationMailPreviewResponse::decode(const QByteArray &body)
{
    const JsonReader reader = JsonReader::fromValue(parseJson(QByteArrayView(body)));
    InvitationMailPreviewResponse response;
    response.ok = reader.optionalBoolean(u"ok");
    response.state = reader.optionalString(u"state");
    response.revision = reader.optionalString(u"revision");
    response.artwork = reader.optionalString(u"artwork");
    response.html = reader.optionalString(u"html");
    response.error = reader.optionalString(u"error");
    return response;
}

} // namespace orvo
