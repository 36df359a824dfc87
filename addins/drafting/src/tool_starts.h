// The interactive tools, as the palettes' buttons and the measuring commands start them: each with the
// IApplication driver to use and the add-in's id. A tool with a parameter dialog shows it first and
// starts only after OK.
#pragma once

#include "hostapi/host_wrappers.h"

void StartCenterLines(const IApplication& app, int addinId);
void StartChangeRadius(const IApplication& app, int addinId);
void StartConcentric(const IApplication& app, int addinId);
void StartCircularPattern(const IApplication& app, int addinId);
void StartBreakCircle(const IApplication& app, int addinId);
void StartJoinArcs(const IApplication& app, int addinId);
void StartMultipleCircles(const IApplication& app, int addinId);

void StartDrawEllipse(const IApplication& app, int addinId);
void StartEllipseCmm(const IApplication& app, int addinId);
void StartSlot(const IApplication& app, int addinId);
void StartCopyLines(const IApplication& app, int addinId);
void StartDrawRectangle(const IApplication& app, int addinId);

void StartPropertyPainter(const IApplication& app, int addinId);
void StartDateTimeStamp(const IApplication& app, int addinId);

void StartForeshortenedDimension(const IApplication& app, int addinId);
void StartAlignDimensions(const IApplication& app, int addinId);
