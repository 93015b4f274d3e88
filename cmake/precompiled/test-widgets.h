// Qt Test over widgets.h, for the test programs with Qt Widgets: its classes, not the whole module
// (which brings every header of Qt Core, a third more to make and to load).
#pragma once

#include "widgets.h"

#include <QSignalSpy>
#include <QTest>
