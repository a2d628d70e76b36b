/*
 * Turns an EditorialIdentity, a held portrait answer or a desk candidate into the captions, values
 * and keys that contact views show. The functions keep no state of their own, so a view has to
 * call them again after the identity or the desk changes. Something that cannot be shown comes
 * back as std::nullopt or an empty string, not as an error. The portrait helpers form a chain:
 * editorialCurrentPortrait filters the held answer, and its result feeds both the key and the
 * accessibility text.
 */
#include "publishing/contacts/EditorialContactFacts.h"

#include "editorial/InstagramHandle.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/contacts/EditorialContactDetailsFlow.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QStringList>

namespace orvo {

QList<QList<EditorialFactCell>> editorialContactFacts(const EditorialIdentity &identity)
{
    EditorialFactCell instagram{QStringLiteral("INSTAGRAM"), QString(), std::nullopt};
    if (identity.instagram) {
        // Only a handle that normalises gets the "@" and a link: a normalised "ana" becomes
        // "@ana". Other text is shown as stored and stays without a link, so what was typed is not
        // lost.
        if (const std::optional<QString> handle = normalizeInstagramHandle(identity.instagram)) {
            instagram.value = QLatin1Char('@') + *handle;
            instagram.link = QUrl(QStringLiteral("https://www.instagram.com/") + *handle + QLatin1Char('/'));
        } else {
            instagram.value = *identity.instagram;
        }
    }
    QList<QList<EditorialFactCell>> rows{
        {{QStringLiteral("DISCIPLINES"), identity.disciplineLabels(), std::nullopt},
         {QStringLiteral("BASED IN"), identity.locationLine(), std::nullopt}},
        {{QStringLiteral("EMAIL"), identity.email.value_or(QString()), EditorialIdentity::mailtoURL(identity.email)},
         instagram},
    };
    if (identity.phone && !identity.phone->isEmpty())
        rows.append({{QStringLiteral("PHONE"), *identity.phone, std::nullopt}});
    return rows;
}

std::optional<QString> editorialOpenCaption(const std::optional<EditorialIdentity> &identity, bool canOpen)
{
    // The identity is tested first because the later conditions dereference it. A returned caption
    // therefore also proves that the identity is set, which EditorialContactReadActions relies on.
    if (!identity || !canOpen || identity->state != QLatin1String("available")
        || identity->kind == QStringLiteral("manual"))
        return std::nullopt;
    return editorialOpensDirectoryContact(*identity) ? QStringLiteral("[ OPEN IN DIRECTORY ]")
                                                     : QStringLiteral("[ OPEN PROFILE ]");
}

bool editorialPortraitLooksUp(const std::optional<EditorialIdentity> &person)
{
    return person && person->state == QLatin1String("available") && (person->contactId || person->memberId);
}

std::optional<ResolvedContactPortrait> editorialCurrentPortrait(const std::optional<EditorialIdentity> &person,
                                                                const std::optional<EditorialResolvedPortrait> &held)
{
    if (!person || person->state != QLatin1String("available") || !held || held->personId != person->id())
        return std::nullopt;
    return held->portrait;
}

QString editorialPortraitKey(const std::optional<EditorialIdentity> &person, const QString &name,
                             const std::optional<ResolvedContactPortrait> &current)
{
    // The prefix keeps the states apart: a portrait with key "k1" gives "portrait:k1", and
    // "portrait-failed:k1" once it has failed, so the two never compare equal. Without a portrait
    // the person's id is used, and the name only when there is no person.
    if (current)
        return (current->failed ? QStringLiteral("portrait-failed:") : QStringLiteral("portrait:")) + current->key;
    return QStringLiteral("initials:") + (person ? person->id() : name);
}

QString editorialPortraitAccessibility(const std::optional<ResolvedContactPortrait> &current)
{
    // Failure is tested before staleness, so a portrait that is both reads as not loaded.
    if (current && current->failed)
        return QStringLiteral("Portrait could not be loaded");
    if (current && current->stale)
        return QStringLiteral("Portrait out of date");
    return QString();
}

std::optional<EditorialCandidate> editorialStoryCandidate(const EditorialDeskState &desk, const QUuid &candidateId)
{
    // Both the desk and its Story data must have finished loading. The access and storyData tests
    // come before the uses that dereference them. The match is returned as a copy, which does not
    // follow later desk changes.
    if (desk.phase() != EditorialLoad::loaded || desk.storyPhase() != EditorialLoad::loaded || !desk.access()
        || !desk.access()->canRead || !desk.storyData())
        return std::nullopt;
    for (const EditorialCandidate &candidate : desk.storyData()->candidates) {
        if (candidate.id == candidateId)
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> editorialStoryTitle(const EditorialDeskState &desk, const EditorialCandidate &candidate)
{
    if (!desk.storyData())
        return std::nullopt;
    for (const EditorialStory &story : desk.storyData()->stories) {
        if (story.id == candidate.storyId)
            return story.title;
    }
    return std::nullopt;
}

QString editorialRoleLabel(const QString &roleKey)
{
    // A key that is not in the catalog falls through and is returned unchanged, so the caller
    // still has text to show.
    for (const CallSheetCatalogRole &role : CallSheetCatalogRole::all()) {
        if (role.key == roleKey)
            return role.label;
    }
    return roleKey;
}

QString editorialStandingLine(const EditorialCandidate &candidate)
{
    QString availability;
    if (candidate.consideration == QLatin1String("confirmed")) {
        availability = QStringLiteral("Availability confirmed");
    } else {
        // Each word capitalised, the rest lower case.
        bool wordStart = true;
        // Only white space starts a new word: "awaiting REPLY" becomes "Awaiting Reply", while
        // "not_asked" becomes "Not_asked".
        for (const QChar c : candidate.consideration) {
            availability.append(wordStart ? c.toUpper() : c.toLower());
            wordStart = c.isSpace();
        }
    }
    return (candidate.selected ? QStringLiteral("Selected") : QStringLiteral("Alternative")) + QStringLiteral(" · ")
           + availability;
}

std::optional<QString> editorialBookingLabel(const EditorialCandidate &candidate)
{
    if (!candidate.booking)
        return std::nullopt;
    // Every booking state other than "booked" reads as released.
    return candidate.booking->state == QLatin1String("booked") ? QStringLiteral("BOOKED") : QStringLiteral("RELEASED");
}

} // namespace orvo
