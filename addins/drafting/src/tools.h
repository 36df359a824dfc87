// What the menu commands start beyond the frame: the palettes, the measurements and the Drawing
// Explorer. The frame has checked for a drawing, attached the units and read the settings first; a
// palette opener receives the host's frame window (null when there is none) and keeps its palette in
// its entry of PaletteSlots.
#pragma once

#include <afxwin.h>

void OpenTextPropertiesPalette(CWnd* frame, int addinId);
void OpenLayerManagementPalette(CWnd* frame, int addinId);
void OpenModifyEntitiesPalette(CWnd* frame, int addinId);
void OpenCreateEntitiesPalette(CWnd* frame, int addinId);
// A Line Angle(s) or Arc Length selection step with g_hostApp and the add-in's id.
void StartLineAngleMeasurement(int addinId);
void StartArcLengthMeasurement(int addinId);
// Modal, with no parent window.
void RunDrawingExplorer();
