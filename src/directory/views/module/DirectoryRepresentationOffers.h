#pragma once

#include "directory/contactform/DirectoryCreationAdapter.h"
#include "editorial/EditorialIdentity.h"

class QWidget;

namespace orvo {

class DirectoryState;

// What the Directory offers the representation screens: its contact form in
// creation mode under another flow's adapter, and a person's record page.
QWidget *makeDirectoryCreationForm(DirectoryState &store, DirectoryCreationAdapter adapter, QWidget *parent);
// The contact's page (linked to the member when both ids are known), or the
// member's; an empty widget for a person the Directory cannot name.
QWidget *makeDirectoryPersonRecord(DirectoryState &store, const EditorialIdentity &person, QWidget *parent);

} // namespace orvo
