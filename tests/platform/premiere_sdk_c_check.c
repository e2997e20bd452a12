/* The Premiere Pro SDK stand-in is plain C: every header compiles as strict C11, and the layouts
 * the host and the plug-in agree on hold. Compiling this file is the test. */
#include "platform/premiere_sdk/pr_audio_suites.h"
#include "platform/premiere_sdk/pr_export_params.h"
#include "platform/premiere_sdk/pr_export_suites.h"
#include "platform/premiere_sdk/pr_exporter.h"
#include "platform/premiere_sdk/pr_importer.h"
#include "platform/premiere_sdk/pr_memory_suite.h"
#include "platform/premiere_sdk/pr_ppix_suites.h"
#include "platform/premiere_sdk/pr_time_suite.h"
#include "platform/premiere_sdk/pr_types.h"
#include "platform/premiere_sdk/pr_unused_suites.h"

#include <stddef.h>

/* Offsets 0, 2, 4 and 6 leave exactly two bytes for each of the first three fields, so nothing
   pads between them. */
_Static_assert(offsetof(prRect, top) == 0 && offsetof(prRect, left) == 2 && offsetof(prRect, bottom) == 4 &&
                   offsetof(prRect, right) == 6,
               "rectangles hold top, left, bottom, right as 16-bit fields");
/* An offset of 0 means no field comes before the named operation, so a pointer to the suite also
   points at that operation's slot. */
_Static_assert(offsetof(PrSDKTimeSuite, GetTicksPerSecond) == 0, "the Time suite's first operation");
_Static_assert(offsetof(PrSDKPPixSuite, Dispose) == 0, "the PPix suite's first operation");
_Static_assert(offsetof(PrSDKPPixCreatorSuite, CreatePPix) == 0, "the PPix Creator suite's first operation");
/* Both records start with privateData, so the first pointer-sized slot of either one is that
   field. */
_Static_assert(offsetof(imSourceVideoRec, privateData) == 0, "a source-video record's first pointer");
_Static_assert(offsetof(imAsyncImporterCreationRec, privateData) == 0, "a creation record's first pointer");
/* On a 64-bit target, sourceVideo sits at byte 16, with asyncImporter at byte 0 and one more
   pointer-sized field between them. */
_Static_assert(offsetof(aiInitiateAsyncReadRec, asyncImporter) == 0 &&
                   offsetof(aiInitiateAsyncReadRec, sourceVideo) == 2 * sizeof(void*),
               "a read request holds its source-video record after two pointer-sized fields");
/* Offset 8 leaves four bytes each for width and height, with no padding before the format. */
_Static_assert(offsetof(imFrameFormat, pixelFormat) == 8, "width, height and pixel format lead a frame format");
/* The sum counts 4 bytes, then 2 x 2 x kPrMaxPath bytes, then 4 bytes, then twelve 4-byte units; a
   sizeof equal to that sum means no byte lies outside those fields. */
_Static_assert(sizeof(exExporterInfoRec) == 4 + 2 * 2 * kPrMaxPath + 4 + 12 * 4, "no padding in the start-up record");
