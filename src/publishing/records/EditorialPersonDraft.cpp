/*
 * Fills, checks and serializes the form for a person typed by hand, and decides whether a person
 * picker can submit. A draft from make also serves as the baseline for isValid, which lets values
 * already stored pass unchanged even if they could not be newly entered.
 */
#include "publishing/records/EditorialPersonDraft.h"

#include "editorial/EditorialText.h"
#include "editorial/InstagramHandle.h"

namespace orvo {

EditorialManualDraft EditorialManualDraft::make(const std::optional<EditorialEntry> &entry, const QString &name)
{
    EditorialManualDraft out;
    // `name` is used only without an entry; otherwise the identity's own name wins.
    if (!entry) {
        out.name = name;
        return out;
    }
    const EditorialIdentity &identity = entry->identity;
    out.name = identity.name;
    out.city = identity.city.value_or(QString());
    out.citySlug = identity.citySlug;
    // A handle that cannot be normalized is kept as stored, so it still equals the baseline in
    // isValid.
    if (const std::optional<QString> handle = normalizeInstagramHandle(identity.instagram))
        out.instagram = QStringLiteral("@") + *handle;
    else
        out.instagram = identity.instagram.value_or(QString());
    out.disciplines = identity.disciplines.value_or(QStringList());
    out.issueDiscipline = entry->discipline;
    return out;
}

EditorialJSON EditorialManualDraft::identityPayload() const
{
    EditorialJSON::Array values;
    for (const QString &discipline : disciplines)
        values.append(EditorialJSON::string(discipline));
    // `issueDiscipline` is not part of the identity and is left out. A missing slug is sent as
    // null, while an empty city stays an empty string.
    return EditorialJSON::object({
        {QStringLiteral("kind"), EditorialJSON::string(QStringLiteral("manual"))},
        {QStringLiteral("name"), EditorialJSON::string(name)},
        {QStringLiteral("city"), EditorialJSON::string(city)},
        {QStringLiteral("city_slug"), citySlug ? EditorialJSON::string(*citySlug) : EditorialJSON::null()},
        {QStringLiteral("instagram"), EditorialJSON::string(normalizeInstagramHandle(instagram).value_or(instagram))},
        {QStringLiteral("disciplines"), EditorialJSON::array(values)},
    });
}

bool EditorialManualDraft::isValid(const EditorialManualDraft &baseline) const
{
    if (editorialTrimmed(name).isEmpty())
        return false;
    // A typed city without a slug is accepted only as the baseline's own.
    if (!city.isEmpty() && !citySlug && (baseline.city != city || baseline.citySlug))
        return false;
    if (!instagram.isEmpty() && !normalizeInstagramHandle(instagram) && instagram != baseline.instagram)
        return false;
    // At most three disciplines are accepted, and none is fine.
    return disciplines.size() < 4;
}

bool EditorialPersonDraft::canSubmit() const
{
    // A selected person decides alone; the manual draft is not checked.
    if (selected)
        return selected->state == QStringLiteral("available");
    // Against a blank baseline, a non-empty city needs a slug.
    return manual.isValid(EditorialManualDraft::make());
}

} // namespace orvo
