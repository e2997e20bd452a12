// The options record's life: made (from the project's flat text when there is one), flattened for
// the project, disposed of.

#include "plugin/after_effects/callback_barrier.h"
#include "plugin/after_effects/flat_options.h"
#include "plugin/after_effects/handle_lock.h"
#include "plugin/after_effects/module_callbacks.h"
#include "plugin/after_effects/output_options.h"
#include "plugin/after_effects/plugin_id.h"
#include "plugin/after_effects/suite_access.h"

#include "codec_registration/codec_registry.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>

namespace {

// The record InitOutputSpec makes, owned until the output spec takes its handle: on any other way
// out the record is destroyed and the handle freed.
class NewOptionsRecord {
public:
    explicit NewOptionsRecord(const AEGP_MemorySuite1& memory) : memory_(memory) {}
    ~NewOptionsRecord() { discard(); }
    NewOptionsRecord(const NewOptionsRecord&) = delete;
    NewOptionsRecord& operator=(const NewOptionsRecord&) = delete;

    // Creates the handle and constructs a default record in it, locked. Answers the host's error;
    // a host that answers 0 without a handle or an address leaves no record.
    A_Err make()
    {
        A_Err err = memory_.AEGP_NewMemHandle(S_mem_id, "InitOutputSpec options", sizeof(OutputOptions),
                                              AEGP_MemFlag_CLEAR, &handle_);
        if (err || !handle_)
            return err;
        lock_.emplace(memory_, handle_);
        err = lock_->error();
        if (!err && lock_->address()) {
            new (lock_->address()) OutputOptions();
            constructed_ = true;
        }
        return err;
    }

    // The record while it is locked; null otherwise.
    OutputOptions* options() const
    {
        return constructed_ && lock_ ? static_cast<OutputOptions*>(lock_->address()) : nullptr;
    }
    AEGP_MemHandle handle() const { return handle_; }

    // The record stays in the handle, which may move from now on.
    A_Err unlock() { return lock_->unlock(); }

    // The output spec holds the handle now.
    void release() { handle_ = nullptr; }

private:
    void discard()
    {
        if (!handle_)
            return;
        if (constructed_) {
            if (!options())
                lock_.emplace(memory_, handle_);  // unlocked already: reach the record again
            // A record that cannot be reached again is still the default one, holding nothing.
            if (OutputOptions* options = this->options())
                options->~OutputOptions();
        }
        lock_.reset();
        memory_.AEGP_FreeMemHandle(handle_);
    }

    const AEGP_MemorySuite1& memory_;
    AEGP_MemHandle handle_ = nullptr;
    std::optional<HandleLock> lock_;
    bool constructed_ = false;
};

// Reads the project's flat text from the old options handle into the new record; the interaction
// flag tells whether it could be read. Answers the first host error.
A_Err readSavedOptions(const AEGP_MemorySuite1& memory, AEGP_MemHandle saved, OutputOptions& options,
                       A_Boolean* userInteracted)
{
    AEGP_MemSize size = 0;
    if (const A_Err err = memory.AEGP_GetMemHandleSize(saved, &size))
        return err;
    HandleLock lock(memory, saved);
    if (lock.error())
        return lock.error();
    if (lock.address()) {
        const std::string text(static_cast<const char*>(lock.address()), size);
        const bool read = readFlatText(text, options, CodecRegistry::details());
        if (userInteracted)
            *userInteracted = read ? 0 : 1;
    }
    return lock.unlock();
}

// Disposing of a record moves it out of its handle and back between destroying and making it, where
// nothing may throw.
static_assert(std::is_nothrow_move_constructible_v<OutputOptions>);

} // namespace

A_Err AEIO_InitOutputSpec(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_Boolean* userInteracted)
{
    return runInsideBarrier("AEIO_InitOutputSpec", [&] {
        AEGP_SuiteHandler suites(basicSuiteOf(inData));
        void* saved = nullptr;
        A_Err err = suites.IOOutSuite4()->AEGP_GetOutSpecOptionsHandle(outSpec, &saved);
        if (err)
            return err;
        const AEGP_MemorySuite1& memory = *suites.MemorySuite1();
        NewOptionsRecord record(memory);
        err = record.make();
        if (err || !record.options())
            return err;
        if (saved)
            err = readSavedOptions(memory, static_cast<AEGP_MemHandle>(saved), *record.options(), userInteracted);
        if (!err)
            err = record.unlock();
        void* replaced = nullptr;
        if (!err)
            err = suites.IOOutSuite4()->AEGP_SetOutSpecOptionsHandle(outSpec, record.handle(), &replaced);
        if (err)
            return err;
        record.release();
        return replaced ? memory.AEGP_FreeMemHandle(static_cast<AEGP_MemHandle>(replaced)) : A_Err(A_Err_NONE);
    });
}

A_Err AEIO_GetFlatOutputOptions(AEIO_InData* inData, AEIO_OutSpecH outSpec, AEIO_Handle* flatOptions)
{
    return runInsideBarrier("AEIO_GetFlatOutputOptions", [&] {
        if (!flatOptions)
            return A_Err(A_Err_STRUCT);
        AEGP_SuiteHandler suites(basicSuiteOf(inData));
        const OutputOptionsPtr options = OutputOptionsHandleWrapper::wrap(suites, outSpec);
        if (!options)
            return A_Err(A_Err_PARAMETER);
        const std::string text = nlohmann::json(*options).dump();
        const AEGP_MemorySuite1& memory = *suites.MemorySuite1();
        *flatOptions = nullptr;
        A_Err err = memory.AEGP_NewMemHandle(S_mem_id, "flat optionsH", AEGP_MemSize(text.size() + 1),
                                             AEGP_MemFlag_CLEAR, flatOptions);
        if (err || !*flatOptions)
            return err;
        HandleLock lock(memory, *flatOptions);
        err = lock.error();
        if (!err && lock.address())
            std::memcpy(lock.address(), text.c_str(), text.size() + 1);
        if (!err)
            err = lock.unlock();
        if (err) {
            // The host takes no handle from a failed call: it would be lost.
            memory.AEGP_FreeMemHandle(*flatOptions);
            *flatOptions = nullptr;
        }
        return err;
    });
}

A_Err AEIO_DisposeOutputOptions(AEIO_InData* inData, void* optionsHandle)
{
    return runInsideBarrier("AEIO_DisposeOutputOptions", [&] {
        if (!optionsHandle)
            return A_Err(A_Err_NONE);
        AEGP_SuiteHandler suites(basicSuiteOf(inData));
        const AEGP_MemorySuite1& memory = *suites.MemorySuite1();
        const auto handle = static_cast<AEGP_MemHandle>(optionsHandle);
        // After an error answer the handle is still the host's: freeing it here as well would let
        // a host that frees or retries what it still holds free it twice.
        HandleLock lock(memory, handle);
        if (const A_Err err = lock.error())
            return err;
        auto* const record = static_cast<OutputOptions*>(lock.address());
        // The record leaves the handle, and any export session it still holds ends; its settings
        // are kept aside until the handle is let go.
        std::optional<OutputOptions> taken;
        if (record) {
            taken.emplace(std::move(*record));
            std::destroy_at(record);
            taken->exporter.reset();
        }
        if (const A_Err err = lock.unlock()) {
            // The handle is still locked, and the host's, which may dispose of it again: it holds a
            // record once more (without the session, which has ended) for that dispose to destroy.
            if (record)
                std::construct_at(record, std::move(*taken));
            return err;
        }
        return memory.AEGP_FreeMemHandle(handle);
    });
}
