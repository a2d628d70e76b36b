#include "events/preview/InvitationMailDraft.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/WireRecord.h"
#include "platform/json/UuidText.h"

#include <QCryptographicHash>
#include <QStringList>

#include <optional>
#include <tuple>

namespace orvo {

namespace mail_draft_detail {

QString lowerUuid(const QUuid &id)
{
    return lowerUuidText(id);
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

namespace mail_draft_detail {

// The "draft" object of the preview request.
struct MailPreviewDraftFields
{
    QString title;
    QString startsAt;
    QString timezone;
    QString venueName;
    QString address;
    QString city;
    QString location;
    QString eventType;
    QString guestGround;
    QString presentedAs;
    QString personalNote;
    bool personalNoteEnabled = false;
    QString about;
    bool aboutEnabled = false;
    QString hero;
    bool heroIsVideo = false;

    static auto wireFields()
    {
        using R = MailPreviewDraftFields;
        using wire::field;
        return std::tuple{
            field(u"title", &R::title),
            field(u"starts_at", &R::startsAt),
            field(u"timezone", &R::timezone),
            field(u"venue_name", &R::venueName),
            field(u"address", &R::address),
            field(u"city", &R::city),
            field(u"location", &R::location),
            field(u"event_type", &R::eventType),
            field(u"guest_ground", &R::guestGround),
            field(u"presented_as", &R::presentedAs),
            field(u"personal_note", &R::personalNote),
            field(u"personal_note_enabled", &R::personalNoteEnabled),
            field(u"about", &R::about),
            field(u"about_enabled", &R::aboutEnabled),
            field(u"hero", &R::hero),
            field(u"hero_is_video", &R::heroIsVideo),
        };
    }
};

struct MailPreviewRequest
{
    QString kind;
    std::optional<QString> eventId; // lower-case uuid text
    QString revision;
    MailPreviewDraftFields draft;

    static auto wireFields()
    {
        using R = MailPreviewRequest;
        using wire::field;
        return std::tuple{field(u"kind", &R::kind), field(u"event_id", &R::eventId), field(u"revision", &R::revision),
                          field(u"draft", &R::draft)};
    }
};

} // namespace mail_draft_detail

QJsonObject invitationMailPreviewBody(const InvitationMailDraft &draft, const QString &revision)
{
    using mail_draft_detail::lowerUuid;
    const mail_draft_detail::MailPreviewDraftFields inner{
        draft.title,
        draft.startsAt,
        draft.timezone,
        draft.venueName,
        draft.address,
        draft.city,
        draft.location,
        draft.eventType,
        draft.guestGround == QLatin1String("light") ? QStringLiteral("light") : QStringLiteral("dark"),
        draft.presentedAs,
        draft.personalNote,
        draft.personalNoteEnabled,
        draft.about,
        draft.aboutEnabled,
        InvitationMailDraft::heroRawValue(draft.hero),
        draft.heroIsVideo,
    };
    const mail_draft_detail::MailPreviewRequest body{
        InvitationMailDraft::kindRawValue(draft.kind),
        draft.eventId ? std::optional<QString>(lowerUuid(*draft.eventId)) : std::nullopt, revision, inner};
    return wire::encode(body);
}

ORVO_WIRE_DEFINE_DECODING(InvitationMailPreviewResponse)

InvitationMailPreviewResponse InvitationMailPreviewResponse::decode(const QByteArray &body)
{
    return wire::decodeObject<InvitationMailPreviewResponse>(parseJson(QByteArrayView(body)));
}

} // namespace orvo
