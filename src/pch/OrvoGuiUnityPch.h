// The shared layers' headers most GUI units include, beside the GUI family's
// header: in a unity build with Clang only (see src/pch/CMakeLists.txt), where
// each unit parsed them again. Without unity every file shows its own
// includes (scripts/check-builds builds that way).
#pragma once

#include "OrvoGuiPch.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include "appstate/AppState.h"
#include "backend/TenantService.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelSessionGate.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Appearance.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/async/CancelToken.h"
#include "platform/async/RunInTurn.h"
#include "platform/async/SingleFlight.h"
#include "platform/async/TaskSlot.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/BackendHttp.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "platform/json/OptionalText.h"
#include "platform/json/UuidText.h"
#include "platform/json/WireField.h"
#include "workspace/WorkspaceStore.h"
#include "workspace/WriteOutcome.h"
