#pragma once

#include "samples/labels/SamplesLabelPlugin.h"

#include <optional>

class QWidget;

namespace orvo {

struct SamplesUnitDetail;

// The label of a unit: none without a label token. The QR text is the token
// behind "sample:", never the prefix twice; the reference line is the
// agency reference and the size, those present, joined by " · ".
std::optional<SamplesLabelContent> samplesUnitLabel(const SamplesUnitDetail &detail);

// The label plugin, loaded on first use from the plugins folder beside the
// binary; null when it is not installed or does not load.
SamplesLabelPlugin *samplesLabelPlugin();

// Prints the unit's label through the print dialog; false when it could not
// be printed.
bool printSamplesUnitLabel(const SamplesUnitDetail &detail, QWidget *parent);

} // namespace orvo
