#pragma once
#include "Info_Unit.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

// Each program's own picture, 64 × 64, painted rather than shipped.
QPixmap Programmbild(Programm p);
// The same picture painted at groesse × groesse pixels, for the desktop's icon sizes.
QImage Programmbild_In(Programm p, int groesse);
QIcon Programmsymbol(Programm p);
