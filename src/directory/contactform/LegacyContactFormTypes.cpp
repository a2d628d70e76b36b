/*
 * Converts between a contact and the form's flat list of texts, and works out what a create or an
 * update sends. One table ties a form field to its member in the contact and in the parameters, so
 * reading, creating and updating walk the same rows, with the two names handled beside it. An edit
 * takes its baseline from openingText, and updateParams then compares the current texts with that
 * baseline. The lists of texts are read by position, so they must hold a text for each field in
 * the order of LegacyContactField.
 */
#include "directory/contactform/LegacyContactFormTypes.h"

#include "platform/json/UuidText.h"
#include "editorial/InstagramHandle.h"

#include <array>

namespace orvo {

QString LegacyContactFormMode::id() const
{
    // With no contact the mode is a create, and returning here also keeps contact->id from being
    // read on an empty optional.
    if (!contact)
        return QStringLiteral("create");
    return QStringLiteral("edit_") + uuidText(contact->id);
}

namespace legacy_form {

namespace {

using ContactText = OptionalText LegacyContact::*;
using ParamText = std::optional<QString> LegacyContactFields::*;

// The optional text columns: the form field, the contact's member, the
// parameter member and whether a contact holding it opens MORE OPTIONS when
// edited (the representatives' names do, their e-mails and phones do not).
// The names are not optional and are handled apart.
struct FormColumn
{
    LegacyContactField field;
    ContactText contact;
    ParamText param;
    bool opensMoreOptions;
};

// Built on the first call and shared afterwards. Rows are looked up by their field, so their order
// carries no meaning. A field other than the names that has no row here reads as empty text and is
// left out of creates and updates.
const auto &formColumns()
{
    using F = LegacyContactField;
    using C = LegacyContact;
    using P = LegacyContactFields;
    static const auto columns = std::to_array<FormColumn>({
        {F::primaryEmail, &C::primaryEmail, &P::primaryEmail, false},
        {F::secondaryEmail, &C::secondaryEmail, &P::secondaryEmail, true},
        {F::phone, &C::phone, &P::phone, false},
        {F::organization, &C::organization, &P::organization, false},
        {F::title, &C::roleTitle, &P::roleTitle, false},
        {F::city, &C::city, &P::city, false},
        {F::country, &C::country, &P::country, false},
        {F::notes, &C::notes, &P::notes, true},
        {F::talentType, &C::talentType, &P::talentType, true},
        {F::pronouns, &C::pronouns, &P::pronouns, true},
        {F::artistName, &C::artistName, &P::artistName, true},
        {F::preferredLanguage, &C::preferredLanguage, &P::preferredLanguage, true},
        {F::dateOfBirth, &C::dateOfBirth, &P::dateOfBirth, true},
        {F::shoeSize, &C::shoeSize, &P::shoeSize, true},
        {F::clothingSize, &C::clothingSize, &P::clothingSize, true},
        {F::instagramHandle, &C::instagramHandle, &P::instagramHandle, false},
        {F::tiktokHandle, &C::tiktokHandle, &P::tiktokHandle, true},
        {F::youtubeHandle, &C::youtubeHandle, &P::youtubeHandle, true},
        {F::website, &C::website, &P::website, true},
        {F::addressLine1, &C::addressLine1, &P::addressLine1, true},
        {F::addressLine2, &C::addressLine2, &P::addressLine2, false},
        {F::postalCode, &C::postalCode, &P::postalCode, false},
        {F::stateProvince, &C::stateProvince, &P::stateProvince, false},
        {F::formattedAddress, &C::formattedAddress, &P::formattedAddress, false},
        {F::agentName, &C::agentName, &P::agentName, true},
        {F::agentEmail, &C::agentEmail, &P::agentEmail, false},
        {F::agentPhone, &C::agentPhone, &P::agentPhone, false},
        {F::managerName, &C::managerName, &P::managerName, true},
        {F::managerEmail, &C::managerEmail, &P::managerEmail, false},
        {F::managerPhone, &C::managerPhone, &P::managerPhone, false},
        {F::publicistName, &C::publicistName, &P::publicistName, true},
        {F::publicistEmail, &C::publicistEmail, &P::publicistEmail, false},
        {F::publicistPhone, &C::publicistPhone, &P::publicistPhone, false},
    });
    return columns;
}

bool isBlank(QChar ch)
{
    // Separator_Space takes in the no-break space as well as the plain one. Line feeds and
    // carriage returns are outside it, which is why trimmedBlanks keeps them.
    return ch == u'\t' || ch.category() == QChar::Separator_Space;
}

const QString &textOf(const QStringList &fields, LegacyContactField field)
{
    // at() needs a valid index, so the list must reach at least as far as the field's place in the
    // enum.
    return fields.at(static_cast<int>(field));
}

} // namespace

QString trimmedBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    // For "\t Ann \n" the first loop stops at the A and this one stops at once on the line feed,
    // giving "Ann \n". In a text of blanks only, begin has already reached end, so the loop is
    // skipped and the result is empty.
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> optionalTrimmed(const QString &text)
{
    QString trimmed = trimmedBlanks(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> nonEmptyTrimmed(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool isAcceptableInstagramInput(const QString &text)
{
    // Blank text stands for having no handle, so it is accepted before the normaliser is asked.
    if (text.trimmed().isEmpty())
        return true;
    return normalizeInstagramHandle(text).has_value();
}

QString shownInstagram(const QString &text)
{
    if (const std::optional<QString> handle = normalizeInstagramHandle(text))
        return QStringLiteral("@") + *handle;
    return text;
}

QString storedValue(const LegacyContact &contact, LegacyContactField field)
{
    if (field == LegacyContactField::firstName)
        return contact.firstName;
    if (field == LegacyContactField::lastName)
        return contact.lastName;
    // An absent column and one holding an empty text both come back as "", so a caller cannot tell
    // them apart from this result.
    for (const FormColumn &column : formColumns()) {
        if (column.field == field)
            return (contact.*column.contact).value_or(QString());
    }
    return {};
}

bool opensMoreOptions(LegacyContactField field)
{
    for (const FormColumn &column : formColumns()) {
        if (column.field == field)
            return column.opensMoreOptions;
    }
    // Reached for the two names, which have no row in the table.
    return false;
}

LegacyCreateParams createParams(const QStringList &fields, bool isVip)
{
    LegacyCreateParams params;
    params.firstName = trimmedBlanks(textOf(fields, LegacyContactField::firstName));
    params.lastName = trimmedBlanks(textOf(fields, LegacyContactField::lastName));
    params.source = QStringLiteral("manual");
    params.isVip = isVip;
    for (const FormColumn &column : formColumns()) {
        const QString &text = textOf(fields, column.field);
        // Instagram text that yields no handle leaves the column without a value, just as blank
        // text does. isAcceptableInstagramInput is the check that tells the two apart beforehand.
        params.fields.*column.param = column.field == LegacyContactField::instagramHandle
            ? normalizeInstagramHandle(text)
            : optionalTrimmed(text);
    }
    return params;
}

LegacyUpdateParams updateParams(const LegacyContact &contact, const QStringList &fields, bool isVip)
{
    // Only what the operator changed from the contact the form opened with
    // is sent: a field left as it was keeps what the backend holds now, which
    // a colleague may have changed since the form read it.
    QStringList opened;
    // The baseline has to be openingText and not storedValue: a handle stored as "ann" opens as
    // "@ann", and compared with the stored text it would count as a change nobody made. Appending
    // in enum order is what lets textOf find each text.
    for (int field = 0; field < kLegacyContactFieldCount; ++field)
        opened.append(openingText(contact, static_cast<LegacyContactField>(field)));
    return updateParams(contact.id, opened, contact.isVip, fields, isVip);
}

LegacyUpdateParams updateParams(const QUuid &contactId, const QStringList &from, bool fromVip, const QStringList &fields,
                                bool isVip)
{
    // The comparison is exact, so a single added space counts as a change, even in a name that is
    // trimmed before it is sent.
    const auto changed = [&](LegacyContactField field) { return textOf(fields, field) != textOf(from, field); };
    LegacyUpdateParams params;
    params.contactId = uuidText(contactId);
    if (changed(LegacyContactField::firstName))
        params.firstName = trimmedBlanks(textOf(fields, LegacyContactField::firstName));
    if (changed(LegacyContactField::lastName))
        params.lastName = trimmedBlanks(textOf(fields, LegacyContactField::lastName));
    if (isVip != fromVip)
        params.isVip = isVip;
    for (const FormColumn &column : formColumns()) {
        if (!changed(column.field))
            continue;
        const QString &text = textOf(fields, column.field);
        // Unlike in a create, text that yields no handle is still sent, trimmed. The other columns
        // go as typed, so an emptied field holds an empty text, which keeps it distinct from an
        // unchanged field that has no value at all.
        if (column.field == LegacyContactField::instagramHandle)
            params.fields.*column.param = normalizeInstagramHandle(text).value_or(text.trimmed());
        else
            params.fields.*column.param = text;
    }
    return params;
}

bool changesAnything(const LegacyUpdateParams &params)
{
    // Only present keys are sent: the id alone is a key of its own.
    return params.toJson().size() > 1;
}

LegacyContact contactAsCreated(const QUuid &id, const LegacyCreateParams &sent)
{
    // Members the create did not send keep the defaults of a new LegacyContact.
    LegacyContact contact;
    contact.id = id;
    contact.firstName = sent.firstName;
    contact.lastName = sent.lastName;
    contact.isVip = sent.isVip;
    contact.source = sent.source;
    for (const FormColumn &column : formColumns())
        contact.*column.contact = OptionalText(sent.fields.*column.param);
    return contact;
}

QString openingText(const LegacyContact &contact, LegacyContactField field)
{
    if (field == LegacyContactField::instagramHandle) {
        // A stored text that yields no handle falls through and opens as it is stored.
        if (const std::optional<QString> handle = normalizeInstagramHandle(contact.instagramHandle))
            return QStringLiteral("@") + *handle;
    }
    return storedValue(contact, field);
}

} // namespace legacy_form

} // namespace orvo
