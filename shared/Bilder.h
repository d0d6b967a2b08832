#pragma once
#include "Info_Unit.h"

#include <QIcon>
#include <QPixmap>

// Each program's own picture, 64 × 64, painted rather than shipped.
QPixmap Programmbild(Programm p);
QIcon Programmsymbol(Programm p);
