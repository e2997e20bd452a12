#pragma once

#include "platform/premiere_sdk/pr_exporter.h"

#include <cstdint>

// exSelExport: one export of the record's range into its file object, through the instance's
// ExportSettings. Answers 0 when the movie is complete (also when the host stopped giving sound
// early: the movie keeps what it gave), otherwise the host's own code where one was saved, else
// 99; the reason is posted to the host's event list. An export without video answers 0 at once.
// When the movie header outgrew the space reserved for it, everything is exported once more
// without the reservation.
int32_t doExport(exportStdParms* stdParms, exDoExportRec* record);
