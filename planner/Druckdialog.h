#pragma once
// The program's own way to paper for the week window.

#include "Wochendruck.h"

#include <memory>

namespace planer {

// Where Qt can print: its print dialog, which also writes a PDF file. Where it cannot (the
// Windows build has no printing module): a save dialog for a PDF file.
std::unique_ptr<Drucker> Standard_Drucker();

} // namespace planer
