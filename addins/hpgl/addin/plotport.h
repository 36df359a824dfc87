// Plotport, the plot import: what the add-in's shell and its import share.
#pragma once

#include <afxwin.h>

#include "hostapi/host_wrappers.h"

namespace plotport {

// The import settings of "plotwise.ini", section "General Parameters".
struct ImportSettings {
  double scale = 1.0;        // drawing units per inch of plot
  double tolerance = 0.002;  // plotter units
  int minimumVertices = 20;
};

// The saved settings; a value that is missing, longer than its 9-character field, not a number or
// outside the dialog's range gives that setting's default.
ImportSettings ReadSettings();
void WriteSettings(const ImportSettings& settings);

// Shows the settings dialog over the given window; false when it was not left with OK.
bool EditSettings(ImportSettings& settings, HWND parent);

// The whole command: the checks, the file and settings dialogs, then the import into the active drawing.
void RunImport(IApplication& app);

}  // namespace plotport
