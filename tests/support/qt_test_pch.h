// Precompiled once for every test program on Qt Widgets: GoogleTest, the Qt
// headers most of them include and the standard headers. QtTest stays out: its
// headers read each program's own QT_TESTCASE_BUILDDIR.
#pragma once

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "support/core_test_pch.h"
