#pragma once

#include "workspace/AreaRegistration.h"

#include <memory>

class QWidget;

namespace orvo {

class EditorialClient;
struct AssociationLinkFormInputs;

// Hands the representation dossier the brand library's panel: the one place
// that knows both areas joins their seams, so neither includes the other.
AreaRegistration brandPanelBridgeRegistration();

// The association editor's form: the representation link editor in its
// organisation mode (a talent: its person mode), searching through `client`.
QWidget *brandPanelLinkForm(AssociationLinkFormInputs in, const std::shared_ptr<EditorialClient> &client,
                            QWidget *parent);

} // namespace orvo
