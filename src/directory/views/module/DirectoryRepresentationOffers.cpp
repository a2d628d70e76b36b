/*
 * Builds two Directory widgets for use in other flows: a contact form in creation mode, driven by
 * the caller's adapter, and a person's record page. The record page is made by translating the
 * person's ids into a selection for makeDirectoryRecordView().
 */
#include "directory/views/module/DirectoryRepresentationOffers.h"

#include "directory/DirectoryStateTypes.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/module/DirectoryRecordPages.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "platform/json/UuidText.h"

namespace orvo {

QWidget *makeDirectoryCreationForm(DirectoryState &store, DirectoryCreationAdapter adapter, QWidget *parent)
{
    auto model = LegacyContactFormModel::make(
        LegacyContactFormSetup::forStore(store, LegacyContactFormMode::create(), std::move(adapter)));
    return new LegacyContactFormView(std::move(model), nullptr, parent);
}

QWidget *makeDirectoryPersonRecord(DirectoryState &store, const EditorialIdentity &person, QWidget *parent)
{
    DirectorySelection selection;
    if (person.contactId) {
        selection.legacyContactId = uuidText(*person.contactId).toUpper();
        selection.kind = DirectorySelection::Kind::legacyContact;
    }
    if (person.memberId) {
        selection.memberId = uuidText(*person.memberId).toLower();
        // Contact id alone gives legacyContact, member id alone gives member, and both give
        // linkedContact, replacing the kind set above.
        selection.kind = person.contactId ? DirectorySelection::Kind::linkedContact : DirectorySelection::Kind::member;
    }
    // With neither id no kind has been chosen, so the record factory is not asked.
    QWidget *page = person.contactId || person.memberId ? makeDirectoryRecordView(store, selection, {}, parent) : nullptr;
    // The factory can return null for an unusable contact id; callers still get a widget.
    return page ? page : new QWidget(parent);
}

} // namespace orvo
