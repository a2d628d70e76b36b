#pragma once

// The store lives with its parts under state/.
#include "publishing/state/PublishingState.h"
