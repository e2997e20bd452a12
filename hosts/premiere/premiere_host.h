#pragma once

#include "hosts/premiere/event_list.h"
#include "hosts/premiere/export_files.h"
#include "hosts/premiere/export_progress.h"
#include "hosts/premiere/export_source.h"
#include "hosts/premiere/frame_buffers.h"
#include "hosts/premiere/host_faults.h"
#include "hosts/premiere/memory_manager.h"
#include "hosts/premiere/param_tree.h"
#include "hosts/premiere/render_loop.h"
#include "hosts/premiere/sequence_audio.h"
#include "hosts/premiere/suite_registry.h"

#include "platform/premiere_sdk/pr_exporter.h"
#include "platform/premiere_sdk/pr_importer.h"

#include <atomic>
#include <string>

namespace premiere_host {

// A simulated Premiere Pro: the services it offers plug-ins (the basic suite and every suite
// behind it, memory, the parameter tree, the event list, export files, frame buffers, the
// sequence it exports) and the standard parameters that lead plug-ins to them. Suite operations
// are plain functions, as the interface has them, so they find their host as the process's
// current one: one host at a time.
class PremiereHost {
public:
    // Becomes the current host; throws std::logic_error while another one exists.
    PremiereHost();
    ~PremiereHost();
    PremiereHost(const PremiereHost&) = delete;
    PremiereHost& operator=(const PremiereHost&) = delete;

    // Throws std::logic_error when there is none.
    static PremiereHost& current();

    MemoryManager& memory() { return memory_; }
    SuiteRegistry& suites() { return suites_; }
    HostFaults& faults() { return faults_; }
    EventList& events() { return events_; }
    ParamTree& params() { return params_; }
    ExportSource& source() { return source_; }
    ExportProgress& progress() { return progress_; }
    ExportFiles& files() { return files_; }
    FrameBuffers& frames() { return frames_; }
    // The sequence being exported: its pictures through the render loop, its sound through the
    // audio renderers; its properties are the source().
    RenderLoop& renderLoop() { return renderLoop_; }
    SequenceAudio& sequenceAudio() { return sequenceAudio_; }

    // What exporters and importers are given with every selector.
    exportStdParms* exporterStdParms() { return &exporterStdParms_; }
    imStdParms* importerStdParms() { return &importerStdParms_; }
    // The importer interface version the standard parameters give (6 unless changed).
    void setImporterInterfaceVersion(int32_t version) { importerStdParms_.imInterfaceVersion = version; }
    // From now on the standard parameters lead to no basic suite.
    void withholdBasicSuite() { basicSuiteWithheld_ = true; }
    SPBasicSuite* basicSuite();

    // What plug-ins still hold or got wrong, one item a line: blocks, handles, frame buffers,
    // suites, open files, disposals and releases of what they did not hold. Empty when all is
    // back.
    std::string outstanding() const;

private:
    void addSuites();

    MemoryManager memory_;
    SuiteRegistry suites_;
    HostFaults faults_;
    EventList events_;
    ParamTree params_;
    ExportSource source_;
    ExportProgress progress_;
    ExportFiles files_;
    FrameBuffers frames_;
    RenderLoop renderLoop_;
    SequenceAudio sequenceAudio_;
    std::atomic<bool> basicSuiteWithheld_{false};
    exportStdParms exporterStdParms_{};
    piSuites importerSuites_{};
    imStdParms importerStdParms_{};
};

} // namespace premiere_host
