#pragma once

#include <QString>
#include <QVector>

// Device nodes of a sysfs class folder (/sys/class/hidraw, /sys/class/video4linux):
// the numbers of the entries named prefix + digits, in numeric order, so that node 2
// comes before node 10.
namespace SysfsNodes {
QVector<int> numbered(const QString &classDir, const QString &prefix);
} // namespace SysfsNodes
