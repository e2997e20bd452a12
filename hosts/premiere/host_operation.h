#pragma once

namespace premiere_host {

// Every operation the host offers a plug-in, for fault injection and call counting.
enum class HostOperation {
    // basic suite
    AcquireSuite,
    ReleaseSuite,
    // memory (Memory Manager suite and the importer's memory functions)
    NewPtr,
    NewPtrClear,
    DisposePtr,
    NewHandle,
    DisposeHandle,
    LockHandle,
    UnlockHandle,
    // Time suite
    GetTicksPerSecond,
    GetTicksPerAudioSample,
    // PPix and PPix Creator suites
    DisposePPix,
    GetPixels,
    GetBounds,
    GetRowBytes,
    CreatePPix,
    // Export Param suite
    AddMultiGroup,
    AddParamGroup,
    AddParam,
    SetParamsVersion,
    GetParamValue,
    ChangeParam,
    SetParamName,
    SetParamDescription,
    ClearConstrainedValues,
    AddConstrainedValuePair,
    // Export Info, Export Progress and Exporter Utility suites
    GetExportSourceInfo,
    SetProgressString,
    UpdateProgressPercent,
    DoMultiPassExportLoop,
    ReportEvent,
    // Export File suite
    FileOpen,
    FileWrite,
    FileSeek,
    FileClose,
    FileGetPlatformPath,
    // Audio and Sequence Audio suites
    ConvertAndInterleaveTo16BitInteger,
    MakeAudioRenderer,
    ReleaseAudioRenderer,
    GetAudio,
    GetMaxBlip,

    Count
};

} // namespace premiere_host
