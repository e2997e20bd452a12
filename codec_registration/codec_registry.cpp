/*
 * Keeps one lazily built registry whose factories point at the Tessaro constructors; one mutex
 * guards both the shared pointer and the log name.
 */
#include "codec_registry.h"

#include "codec_factories.h"

#include <mutex>

std::string CodecRegistry::logName_;

namespace {
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

CodecRegistry::CodecRegistry()
{
    logName_ = "Tessaro (Metal)";
    encoderFactory = &createTessaroEncoder;
    decoderFactory = &createTessaroDecoder;
}

std::shared_ptr<CodecRegistry>& CodecRegistry::codec()
{
    static std::shared_ptr<CodecRegistry> registry;
    std::lock_guard<std::mutex> lock(registryMutex());
    // The check and the rebuild happen under the lock, so concurrent first calls, or calls after a
    // reset, build one registry between them.
    if (!registry)
        registry = std::make_shared<CodecRegistry>();
    return registry;
}

std::string CodecRegistry::logName()
{
    std::lock_guard<std::mutex> lock(registryMutex());
    return logName_;
}

double CodecRegistry::getPixelFormatSize(CodecAlpha, std::array<char, 4>, int quality)
{
    return quality == int(TessaroQuality::Best) ? 1.032 : 0.793;
}
