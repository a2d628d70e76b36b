#pragma once

#include "workspace/ModuleRegistry.h"

#include <QString>

#include <functional>

class QWidget;

namespace orvo {

class DiscoveryState;
class TovelImageCache;

// The workspace's image cache, asked for when a view is made.
using DiscoveryImages = std::function<TovelImageCache *()>;

// The member page of the detail column, made by whoever owns the member
// records; none shows a quiet placeholder.
using DiscoveryMemberPage = std::function<QWidget *(const QString &memberId, QWidget *parent)>;

// The Discovery module as the shell's registry holds it: the screen, the
// detail column and the selection cleared once another module is selected.
ModuleEntry discoveryModule(DiscoveryState &store, DiscoveryImages images, DiscoveryMemberPage memberPage = {});

} // namespace orvo
