#pragma once

#include "backend/TovelModule.h"
#include "overview/views/OverviewConsoleView.h"

#include <functional>
#include <optional>

class QWidget;

namespace orvo {

class AppState;

// The message of a card body, with RETRY when `retry` is set.
QWidget *cardMessage(const QString &text, std::function<void()> retry, QWidget *parent);
// An empty card: the message and a button "<TITLE> ↗".
QWidget *cardEmptyState(const QString &text, const QString &title, std::function<void()> action, QWidget *parent);

// Opens a module (or one of its pages) from the Overview: nothing changes,
// `prepare` included, unless the destination may be opened and no module
// vetoes the route; then `prepare` sets the other store's selection and the
// module is selected.
bool openFromOverview(AppState &app, const TovelDestination &destination, const std::function<void()> &prepare = {});

// The body of a desk card inside its frame; no kind is a saved card this
// version does not know.
QWidget *deskCardBody(std::optional<OverviewMainCard> card, int units, const OverviewConsoleInputs &inputs,
                      QWidget *parent);

} // namespace orvo
