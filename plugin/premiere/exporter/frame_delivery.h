#pragma once

#include "plugin/premiere/exporter/export_settings.h"

#include "platform/premiere_sdk/pr_exporter.h"

#include <cstddef>

// Lets the host render every frame of the export through its multi-pass export loop and hands
// each rendered frame, once per frame it stands for, to the export session held in settings.
// minRowBytes is the least stride a frame of the export's width and format can have.
//
// Throws "DoMultiPassExportLoop failed" when the loop answers non-zero (its answer becomes the
// saved code when none is saved yet). A frame that failed to reach the session fails the export
// even when the host's loop goes on and answers 0: every later frame would have taken the place of
// the one before it.
void exportLoop(const exDoExportRec& record, ExportSettings& settings, size_t minRowBytes, int& savedCode);
