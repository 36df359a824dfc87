// The palettes and the Drawing Explorer are not built yet: their commands check for
// a drawing and read the settings, then do nothing.
#include "tools.h"

void OpenTextPropertiesPalette(CWnd*, int) {}
void OpenLayerManagementPalette(CWnd*, int) {}
void OpenModifyEntitiesPalette(CWnd*, int) {}
void OpenCreateEntitiesPalette(CWnd*, int) {}
void RunDrawingExplorer() {}
