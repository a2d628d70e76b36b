#include "directory/contactform/LegacyContactFormTypes.h"

#include "platform/json/UuidText.h"
#include "editorial/InstagramHandle.h"

#include <array>

namespace orvo {

QString LegacyContactFormMode::id() const
{
    if (!contact)
        return QStringLiteral("create");
    return QStringLiteral("edit_") + uuidText(contact->id);
}

namespace legacy_form {

namespace {

using ContactText = OptionalText LegacyContact::*;
using ParamText = std::optional<QString> LegacyContactFields::*;

// The optional text columns: the form field, the contact's member and the
// parameter member. The names are not optional and are handled apart.
struct FormColumn
{
    LegacyContactField field;
    ContactText contact;
    ParamText param;
};

const auto &formColumns()
{
    using F = LegacyContactField;
    using C = LegacyContact;
    using P = LegacyContactFields;
    static const auto columns = std::to_array<FormColumn>({
        {F::primaryEmail, &C::primaryEmail, &P::primaryEmail},
        {F::secondaryEmail, &C::secondaryEmail, &P::secondaryEmail},
        {F::phone, &C::phone, &P::phone},
        {F::organization, &C::organization, &P::organization},
        {F::title, &C::roleTitle, &P::roleTitle},
        {F::city, &C::city, &P::city},
        {F::country, &C::country, &P::country},
        {F::notes, &C::notes, &P::notes},
        {F::talentType, &C::talentType, &P::talentType},
        {F::pronouns, &C::pronouns, &P::pronouns},
        {F::artistName, &C::artistName, &P::artistName},
        {F::preferredLanguage, &C::preferredLanguage, &P::preferredLanguage},
        {F::dateOfBirth, &C::dateOfBirth, &P::dateOfBirth},
        {F::shoeSize, &C::shoeSize, &P::shoeSize},
        {F::clothingSize, &C::clothingSize, &P::clothingSize},
        {F::instagramHandle, &C::instagramHandle, &P::instagramHandle},
        {F::tiktokHandle, &C::tiktokHandle, &P::tiktokHandle},
        {F::youtubeHandle, &C::youtubeHandle, &P::youtubeHandle},
        {F::website, &C::website, &P::website},
        {F::addressLine1, &C::addressLine1, &P::addressLine1},
        {F::addressLine2, &C::addressLine2, &P::addressLine2},
        {F::postalCode, &C::postalCode, &P::postalCode},
        {F::stateProvince, &C::stateProvince, &P::stateProvince},
        {F::formattedAddress, &C::formattedAddress, &P::formattedAddress},
        {F::agentName, &C::agentName, &P::agentName},
        {F::agentEmail, &C::agentEmail, &P::agentEmail},
        {F::agentPhone, &C::agentPhone, &P::agentPhone},
        {F::managerName, &C::managerName, &P::managerName},
        {F::managerEmail, &C::managerEmail, &P::managerEmail},
        {F::managerPhone, &C::managerPhone, &P::managerPhone},
        {F::publicistName, &C::publicistName, &P::publicistName},
        {F::publicistEmail, &C::publicistEmail, &P::publicistEmail},
        {F::publicistPhone, &C::publicistPhone, &P::publicistPhone},
    });
    return columns;
}

bool isBlank(QChar ch)
{
    return ch == u'\t' || ch.category() == QChar::Separator_Space;
}

const QString &textOf(const QStringList &fields, LegacyContactField field)
{
    return fields.at(static_cast<int>(field));
}

} // namespace

QString trimmedBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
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
    for (const FormColumn &column : formColumns()) {
        if (column.field == field)
            return (contact.*column.contact).value_or(QString());
    }
    return {};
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
    for (int field = 0; field < kLegacyContactFieldCount; ++field)
        opened.append(openingText(contact, static_cast<LegacyContactField>(field)));
    return updateParams(contact.id, opened, contact.isVip, fields, isVip);
}

LegacyUpdateParams updateParams(const QUuid &contactId, const QStringList &from, bool fromVip, const QStringList &fields,
                                bool isVip)
{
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
        if (const std::optional<QString> handle = normalizeInstagramHandle(contact.instagramHandle))
            return QStringLiteral("@") + *handle;
    }
    return storedValue(contact, field);
}

} // namespace legacy_form

} // namespace orvo
