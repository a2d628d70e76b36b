#pragma once

#include "directory/records/LegacyContact.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvo {

// Whether the form creates a contact or edits the one it carries.
struct LegacyContactFormMode
{
    std::optional<LegacyContact> contact; // none: create

    static LegacyContactFormMode create() { return {}; }
    static LegacyContactFormMode edit(LegacyContact contact) { return {std::move(contact)}; }
    bool isCreate() const noexcept { return !contact.has_value(); }
    // "create", or "edit_" and the contact's upper-case id.
    QString id() const;
};

// The text inputs of the form, in the order of its snapshot; `count` is
// none of them, only their number, so a field added anywhere is counted.
enum class LegacyContactField {
    firstName, lastName, primaryEmail, secondaryEmail, phone, organization, title, city, country, notes,
    talentType, pronouns, artistName, preferredLanguage, dateOfBirth, shoeSize, clothingSize, instagramHandle,
    tiktokHandle, youtubeHandle, website, addressLine1, addressLine2, postalCode, stateProvince, formattedAddress,
    agentName, agentEmail, agentPhone, managerName, managerEmail, managerPhone, publicistName, publicistEmail,
    publicistPhone,
    count
};
inline constexpr int kLegacyContactFieldCount = static_cast<int>(LegacyContactField::count);

namespace legacy_form {

// Trimmed of spaces and tabs (Unicode space separators and tab) at both
// ends; line breaks stay.
QString trimmedBlanks(const QString &text);
// trimmedBlanks, or none when nothing is left.
std::optional<QString> optionalTrimmed(const QString &text);
// Trimmed of white space and line breaks at both ends, or none when nothing is left.
std::optional<QString> nonEmptyTrimmed(const QString &text);
// True when the text is blank, or names an Instagram handle.
bool isAcceptableInstagramInput(const QString &text);
// "@handle" when the text normalises, else the text itself.
QString shownInstagram(const QString &text);

// The contact's stored value of a field, as the form shows it ("" when absent).
QString storedValue(const LegacyContact &contact, LegacyContactField field);

// The field as the form opens over the contact (its Instagram handle as "@handle").
QString openingText(const LegacyContact &contact, LegacyContactField field);

// Whether a contact holding the field opens MORE OPTIONS when edited.
bool opensMoreOptions(LegacyContactField field);

LegacyCreateParams createParams(const QStringList &fields, bool isVip);
// The changes from `contact` (what the form opened with): unchanged fields are
// left out, so the backend keeps what it holds for them.
LegacyUpdateParams updateParams(const LegacyContact &contact, const QStringList &fields, bool isVip);
// The changes from the input as it read at `from` (every field, in form order).
LegacyUpdateParams updateParams(const QUuid &contactId, const QStringList &from, bool fromVip, const QStringList &fields,
                                bool isVip);
// Whether the update carries any change (not only the contact's id).
bool changesAnything(const LegacyUpdateParams &params);
// The contact a create made, as it sent it.
LegacyContact contactAsCreated(const QUuid &id, const LegacyCreateParams &sent);

} // namespace legacy_form

} // namespace orvo
