#pragma once

#include "representation/RepresentationSeams.h"

#include <QPointer>

namespace orvo {

// What a dossier's section hands the brand panel it makes room for: the
// record's choices, and a representative link that follows the record's
// right to be changed while the panel is open.
RepresentationBrandPanelInputs representationBrandPanelInputs(QPointer<RepresentationSectionModel> section);

} // namespace orvo
