// Qt Test over core.h, for the test programs without Qt Gui: its classes, not the whole module.
#pragma once

#include "core.h"

#include <QSignalSpy>
#include <QTest>
