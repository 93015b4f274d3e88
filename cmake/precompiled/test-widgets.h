// Qt Test over widgets.h, for the test programs with Qt Widgets.
#pragma once

#include "widgets.h"

#include <QtTest>
