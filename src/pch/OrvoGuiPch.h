// The GUI family's precompiled header: the core one plus the QtGui and
// QtWidgets headers views include most.
#pragma once

#include "OrvoCorePch.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
