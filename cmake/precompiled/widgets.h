// The headers of core.h and the Qt Widgets classes most windows use, compiled once for every target
// that uses Qt Widgets (cmake/qv.cmake: qv_share_precompiled_headers).
#pragma once

#include "core.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
