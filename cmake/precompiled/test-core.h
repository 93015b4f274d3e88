// Qt Test over core.h, for the test programs without Qt Gui.
#pragma once

#include "core.h"

#include <QtTest>
