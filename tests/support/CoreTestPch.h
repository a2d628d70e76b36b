// What the core family's test units include most beyond the test header
// (src/pch/OrvoTestPch.h): Qt Test, the waits and the stand-in, parsed once
// instead of in each unity unit. Unity builds with Clang only (see
// src/pch/CMakeLists.txt).
#pragma once

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "localbackend/Fault.h"
#include "localbackend/storage/StorageService.h"
#include "support/Await.h"
#include "support/StandIn.h"
