#pragma once

#include "backend/TovelModule.h"
#include "overview/views/OverviewConsoleView.h"
#include "overview/views/widgets/OverviewCardKit.h"

#include <optional>

class QWidget;

namespace orvo {

// The body of a desk card inside its frame; no kind is a saved card this
// version does not know.
QWidget *deskCardBody(std::optional<OverviewMainCard> card, int units, const OverviewConsoleInputs &inputs,
                      QWidget *parent);

} // namespace orvo
