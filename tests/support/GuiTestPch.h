// What the GUI family's test units include most beyond the test header
// (src/pch/OrvoTestPch.h): the fixtures, the tables and the Qt Test and
// widget headers they build on, parsed once instead of in each unity unit
// (a third of a unit's compile). Unity builds with Clang only (see
// src/pch/CMakeLists.txt).
#pragma once

#include "support/CoreTestPch.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/DemoWorkspaceTest.h"
#include "support/LiveKeychains.h"
#include "support/ReadOnlyTable.h"
#include "support/ScreenRefresh.h"
#include "support/ScreenshotGuard.h"
#include "support/SeededWalk.h"
#include "support/ServedRequests.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/ShownAsTyped.h"
#include "support/ThemeScreenshots.h"
#include "support/WriteFaultMatrix.h"
