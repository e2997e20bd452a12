/*
 * Drives the command queues, buffers, encoders and textures that toy::StandIn provides, using
 * kernels from the toy kernels header, and checks what the CPU reads back. Each test builds its
 * own StandIn, records work through encoders, commits, then waits either with waitUntilCompleted
 * or on a Signal set from a completed handler. The tests cover the order commands run in, how far
 * a dispatched grid reaches, storage modes and texture formats, when and where completion handlers
 * run, what a failing kernel leaves behind, many threads committing at once, and misuse that
 * throws std::logic_error. groupsFor and dispatchAffine are the shared helpers for sizing grids
 * and for feeding the affine kernel its record.
 */
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/toy_kernels.h"

namespace {

// What a committing job waits on: a signal with a predicate, set by a completion handler.
class Signal {
public:
    void set()
    {
        // The flag is set under the lock before notifying, so a waiter checking the predicate
        // cannot miss it, and writes made before set() are visible after wait() returns.
        std::lock_guard lock(mutex_);
        set_ = true;
        changed_.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex_);
        // Returns at once if set() already ran, and the predicate absorbs spurious wakeups; the
        // flag is never cleared, so each Signal serves one event.
        changed_.wait(lock, [this] { return set_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

MTL::Size groupsFor(NS::UInteger width, NS::UInteger height, NS::UInteger groupWidth, NS::UInteger groupHeight)
{
    // Ceiling division per axis, with depth 1: 17 wide in groups of 8 gives (17 + 7) / 8 = 3
    // groups, 24 invocations for 17 cells.
    return MTL::Size((width + groupWidth - 1) / groupWidth, (height + groupHeight - 1) / groupHeight, 1);
}

// Changes the caller's record in place, as the pass chain does, and dispatches with it.
void dispatchAffine(MTL::ComputeCommandEncoder& encoder, toy::AffineRecord& record, uint32_t multiplier, uint32_t addend)
{
    record.multiplier = multiplier;
    record.addend = addend;
    // The tests rely on setBytes taking the record's bytes now: callers rewrite the same record
    // for the next dispatch, and one test zeroes it before commit.
    encoder.setBytes(&record, sizeof record, 1);
    // One thread per word in groups of 64, so 1000 words launch 16 groups, 1024 invocations.
    encoder.dispatchThreadgroups(groupsFor(record.count, 1, 64, 1), MTL::Size(64, 1, 1));
}

TEST(MetalExecution, CommandsRunInRecordedOrderSeeingEarlierWrites)
{
    toy::StandIn standIn;
    const uint32_t count = 1000;
    NS::SharedPtr<MTL::Buffer> words = standIn.words(std::vector<uint32_t>(count, 7));
    NS::SharedPtr<MTL::Buffer> copy = standIn.words(std::vector<uint32_t>(count, 0));
    NS::SharedPtr<MTL::ComputePipelineState> affine = standIn.pipeline("affine");

    NS::SharedPtr<MTL::CommandBuffer> commandBuffer = standIn.queue->commandBuffer();
    NS::SharedPtr<MTL::BlitCommandEncoder> blit = commandBuffer->blitCommandEncoder();
    blit->fillBuffer(words.get(), NS::Range::Make(0, count * 4), 0x01);  // every word 0x01010101
    blit->endEncoding();

    // The record changes in place between dispatches: each dispatch must see its own values.
    toy::AffineRecord record{count, 0, 0};
    // A serial encoder whose two dispatches touch the same words, so the second must read the
    // first's results.
    NS::SharedPtr<MTL::ComputeCommandEncoder> first = commandBuffer->computeCommandEncoder(MTL::DispatchTypeSerial);
    first->setComputePipelineState(affine.get());
    first->setBuffer(words.get(), 0, 0);
    dispatchAffine(*first, record, 2, 1);
    dispatchAffine(*first, record, 3, 5);
    first->endEncoding();

    // A second encoder with the default dispatch type; its commands must still see everything the
    // first encoder wrote.
    NS::SharedPtr<MTL::ComputeCommandEncoder> second = commandBuffer->computeCommandEncoder();
    second->setComputePipelineState(affine.get());
    second->setBuffer(words.get(), 0, 0);
    dispatchAffine(*second, record, 5, 0);
    // Swapping the pipeline keeps the bound buffers: copyWords reads words at index 0 and writes
    // copy at index 1, with the count at index 2.
    second->setComputePipelineState(standIn.pipeline("copyWords").get());
    second->setBuffer(copy.get(), 0, 1);
    second->setBytes(&count, sizeof count, 2);
    second->dispatchThreadgroups(groupsFor(count, 1, 64, 1), MTL::Size(64, 1, 1));
    second->endEncoding();

    // Zeroing after encoding shows each dispatch kept the record as it was when encoded.
    record = {0, 0, 0};
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();

    EXPECT_EQ(commandBuffer->status(), MTL::CommandBufferStatusCompleted);
    // Computed in uint32_t, so the products wrap modulo 2^32: ((x * 2 + 1) * 3 + 5) * 5 for x =
    // 0x01010101.
    const uint32_t expected = ((0x01010101u * 2 + 1) * 3 + 5) * 5;
    EXPECT_EQ(toy::wordsOf(*words), std::vector<uint32_t>(count, expected));
    EXPECT_EQ(toy::wordsOf(*copy), std::vector<uint32_t>(count, expected));
}

TEST(MetalExecution, EveryInvocationOfTheGridRunsExactlyOnce)
{
    const struct {
        uint32_t width, height;
        NS::UInteger groupWidth, groupHeight;
    } cases[] = {
        {64, 64, 8, 8},
        {1, 1, 8, 8},
        {17, 17, 8, 8},
        {960, 540, 8, 8},  // a 1920 x 1080 frame's 2 x 2 pixel grid, 120 x 68 groups
        {13, 1, 64, 1},
        {5, 3, 1, 1},
        {70, 3, 32, 32},
    };
    toy::StandIn standIn;
    NS::SharedPtr<MTL::ComputePipelineState> pipeline = standIn.pipeline("countInvocations");
    // Each case gets a fresh zeroed counts buffer and its own command buffer.
    for (const auto& c : cases) {
        NS::SharedPtr<MTL::Buffer> counts = standIn.words(std::vector<uint32_t>(c.width * c.height, 0));
        const toy::GridRecord record{c.width, c.height};
        NS::SharedPtr<MTL::CommandBuffer> commandBuffer = standIn.queue->commandBuffer();
        NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder();
        encoder->setComputePipelineState(pipeline.get());
        encoder->setBuffer(counts.get(), 0, 0);
        encoder->setBytes(&record, sizeof record, 1);
        // Rounding up launches whole groups, e.g. 70 x 3 in 32 x 32 groups gives 3 x 1 groups, 96
        // x 32 invocations for 210 cells.
        encoder->dispatchThreadgroups(groupsFor(c.width, c.height, c.groupWidth, c.groupHeight),
                                      MTL::Size(c.groupWidth, c.groupHeight, 1));
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
        const std::vector<uint32_t> seen = toy::wordsOf(*counts);
        // Every word must be exactly 1: a skipped cell stays 0, a repeated one reaches 2, and
        // invocations past the grid's edge must add to no cell.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1u), std::ptrdiff_t(seen.size()))
            << c.width << " x " << c.height << " in groups of " << c.groupWidth << " x " << c.groupHeight;
    }
}

TEST(MetalExecution, EveryGroupOfADeepGridRunsOnceWithItsPosition)
{
    toy::StandIn standIn;
    NS::SharedPtr<MTL::Buffer> counts = standIn.words(std::vector<uint32_t>(3 * 4 * 5, 0));
    NS::SharedPtr<MTL::CommandBuffer> commandBuffer = standIn.queue->commandBuffer();
    NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder();
    encoder->setComputePipelineState(standIn.pipeline("countGroups").get());
    encoder->setBuffer(counts.get(), 0, 0);
    // Sixty groups of one thread each; each group position has its own word.
    encoder->dispatchThreadgroups(MTL::Size(3, 4, 5), MTL::Size(1, 1, 1));
    encoder->dispatchThreadgroups(MTL::Size(0, 4, 5), MTL::Size(1, 1, 1));  // an empty grid runs nothing
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    // All 60 words are 1 only if every group ran once and the empty dispatch added nothing.
    EXPECT_EQ(toy::wordsOf(*counts), std::vector<uint32_t>(3 * 4 * 5, 1));
}

TEST(MetalExecution, BufferOffsetsAndFillsReachPrivateStorage)
{
    toy::StandIn standIn;
    const uint32_t count = 16;
    // 72 bytes: 8 before the 16 words the kernel reads, so the binding offset of 8 must be applied
    // to land on them.
    NS::SharedPtr<MTL::Buffer> hidden = standIn.device->newBuffer(count * 4 + 8, MTL::ResourceStorageModePrivate);
    NS::SharedPtr<MTL::Buffer> visible = standIn.words(std::vector<uint32_t>(count, 0));

    NS::SharedPtr<MTL::CommandBuffer> commandBuffer = standIn.queue->commandBuffer();
    NS::SharedPtr<MTL::BlitCommandEncoder> blit = commandBuffer->blitCommandEncoder();
    // Fills write bytes, so 0x11 makes every word 0x11111111.
    blit->fillBuffer(hidden.get(), NS::Range::Make(0, count * 4 + 8), 0x11);
    blit->fillBuffer(hidden.get(), NS::Range::Make(8 + 4, 8), 0xFF);  // words 1 and 2 past the offset
    // A zero-length fill writes nothing, so no word becomes 0x22222222.
    blit->fillBuffer(hidden.get(), NS::Range::Make(0, 0), 0x22);
    blit->synchronizeResource(hidden.get());
    blit->endEncoding();
    NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder();
    encoder->setComputePipelineState(standIn.pipeline("copyWords").get());
    encoder->setBuffer(hidden.get(), 8, 0);
    encoder->setBuffer(visible.get(), 0, 1);
    encoder->setBytes(&count, sizeof count, 2);
    // One group of 16 threads, one per word.
    encoder->dispatchThreadgroups(MTL::Size(1, 1, 1), MTL::Size(count, 1, 1));
    const MTL::Resource* barrier[] = {visible.get()};
    encoder->memoryBarrier(barrier, 1);
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();

    std::vector<uint32_t> expected(count, 0x11111111u);
    expected[1] = expected[2] = 0xFFFFFFFFu;
    EXPECT_EQ(toy::wordsOf(*visible), expected);
}

// Texels of one texture shifted into another by (+1, -1) over a grid larger than the input:
// invocations that read outside the input read 0, writes that land outside the output are
// dropped, and output texels that no invocation reaches keep what they held.
TEST(MetalExecution, KernelsReadAndWriteTexturesOfEveryFormat)
{
    const MTL::PixelFormat formats[] = {MTL::PixelFormatRGBA8Unorm, MTL::PixelFormatRGBA16Unorm,
                                        MTL::PixelFormatR32Uint, MTL::PixelFormatRG32Uint,
                                        MTL::PixelFormatRGBA32Uint};
    toy::StandIn standIn;
    NS::SharedPtr<MTL::ComputePipelineState> pipeline = standIn.pipeline("shiftTexture");
    // A fixed seed gives every run the same input bytes.
    std::mt19937 random(7);
    for (const MTL::PixelFormat format : formats) {
        // Rows are packed tightly: RGBA32Uint has 16-byte texels, for example, so a row is 4 * 16
        // = 64 bytes.
        const NS::UInteger width = 4, height = 3, texel = metal::bytesPerTexel(format), row = width * texel;
        MTL::TextureDescriptor descriptor;
        descriptor.setWidth(width);
        descriptor.setHeight(height);
        descriptor.setPixelFormat(format);
        descriptor.setUsage(MTL::TextureUsageShaderRead | MTL::TextureUsageShaderWrite);
        NS::SharedPtr<MTL::Texture> in = standIn.device->newTexture(&descriptor);
        NS::SharedPtr<MTL::Texture> out = standIn.device->newTexture(&descriptor);
        // 0xC3 marks output texels no invocation writes.
        std::vector<uint8_t> input(row * height), sentinel(row * height, 0xC3);
        for (uint8_t& byte : input)
            byte = uint8_t(random());
        in->replaceRegion(MTL::Region(0, 0, width, height), 0, input.data(), row);
        out->replaceRegion(MTL::Region(0, 0, width, height), 0, sentinel.data(), row);

        // A 6 x 5 grid over 4 x 3 textures: invocation (x, y) reads input (x, y) and writes output
        // (x + 1, y - 1), so output column 0 is never written and output row 2 comes from input
        // row 3, outside the input.
        const toy::ShiftRecord record{1, -1, uint32_t(width + 2), uint32_t(height + 2)};
        NS::SharedPtr<MTL::CommandBuffer> commandBuffer = standIn.queue->commandBuffer();
        NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder();
        encoder->setComputePipelineState(pipeline.get());
        encoder->setBytes(&record, sizeof record, 0);
        encoder->setTexture(in.get(), 0);
        encoder->setTexture(out.get(), 1);
        // 6 x 5 rounds up to 2 x 2 groups of 4 x 4, 8 x 8 invocations.
        encoder->dispatchThreadgroups(groupsFor(width + 2, height + 2, 4, 4), MTL::Size(4, 4, 1));
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();

        std::vector<uint8_t> output(row * height);
        out->getBytes(output.data(), row, MTL::Region(0, 0, width, height), 0);
        for (NS::UInteger y = 0; y < height; ++y)
            for (NS::UInteger x = 0; x < width; ++x) {
                // Zero is what output row height - 1 holds, its source row lying past the input.
                std::vector<uint8_t> expected(texel, 0);
                if (x == 0)
                    expected.assign(texel, 0xC3);
                else if (y + 1 < height)
                    expected.assign(&input[(y + 1) * row + (x - 1) * texel], &input[(y + 1) * row + x * texel]);
                // Texels are compared as raw bytes, so the check is the same for every format.
                EXPECT_EQ(std::vector<uint8_t>(&output[y * row + x * texel], &output[y * row + (x + 1) * texel]), expected)
                    << "format " << int(format) << " texel " << x << "," << y;
            }
    }
}

TEST(MetalExecution, CompletedHandlersRunOnceInOrderOnAnotherThreadAfterTheLastCommand)
{
    toy::StandIn standIn;
    const uint32_t count = 256;
    NS::SharedPtr<MTL::Buffer> words = standIn.words(std::vector<uint32_t>(count, 1));
    NS::SharedPtr<MTL::CommandBuffer> commandBuffer = standIn.queue->commandBuffer();
    commandBuffer->setLabel("blit, compute and graphics cmd buffer");
    NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder();
    encoder->setComputePipelineState(standIn.pipeline("affine").get());
    encoder->setBuffer(words.get(), 0, 0);
    toy::AffineRecord record{count, 0, 0};
    // Twenty passes of x * 1 + 1 take every word from 1 to 21.
    for (uint32_t pass = 0; pass < 20; ++pass)
        dispatchAffine(*encoder, record, 1, 1);
    encoder->endEncoding();

    std::mutex mutex;
    std::vector<int> calls;
    std::vector<std::thread::id> threads;
    std::vector<uint32_t> seen;
    MTL::CommandBufferStatus statusSeen = MTL::CommandBufferStatusNotEnqueued;
    Signal done;
    for (int handler = 0; handler < 2; ++handler)
        commandBuffer->addCompletedHandler([&, handler](MTL::CommandBuffer* completed) {
            std::lock_guard lock(mutex);
            calls.push_back(handler);
            threads.push_back(std::this_thread::get_id());
            // Reading the last word shows how far the twenty dispatches had gone when the handler
            // ran.
            seen.push_back(static_cast<const uint32_t*>(words->contents())[count - 1]);
            statusSeen = completed->status();
            EXPECT_EQ(completed, commandBuffer.get());
            // Only the second handler sets done, so once the wait returns both have run, provided
            // they run in order.
            if (handler == 1)
                done.set();
        });
    commandBuffer->commit();
    done.wait();
    commandBuffer->waitUntilCompleted();

    // Taking the lock orders these reads after the handlers' writes.
    std::lock_guard lock(mutex);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    // Handlers run off the committing thread, and both run on the same one.
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[0], threads[1]);
    // Both handlers see 21, so they run only after the last of the twenty dispatches.
    EXPECT_EQ(seen, (std::vector<uint32_t>{21, 21}));
    EXPECT_EQ(statusSeen, MTL::CommandBufferStatusCompleted);
    EXPECT_EQ(commandBuffer->status(), MTL::CommandBufferStatusCompleted);
    EXPECT_FALSE(commandBuffer->error());
}

TEST(MetalExecution, AnEmptyCommandBufferCompletes)
{
    toy::StandIn standIn;
    NS::SharedPtr<MTL::CommandBuffer> commandBuffer = standIn.queue->commandBuffer();
    Signal done;
    // The handler runs even though nothing was recorded.
    commandBuffer->addCompletedHandler([&](MTL::CommandBuffer*) { done.set(); });
    commandBuffer->commit();
    done.wait();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(commandBuffer->status(), MTL::CommandBufferStatusCompleted);
}

TEST(MetalExecution, CommittedWorkKeepsWhatItUsesAfterTheCallerLetsGo)
{
    const uint32_t count = 4096;
    NS::SharedPtr<MTL::Buffer> result;
    Signal done;
    {
        // Only result and done are declared outside this block, so they alone outlive it while the
        // committed work may still be pending.
        toy::StandIn standIn;
        NS::SharedPtr<MTL::Buffer> words = standIn.words(std::vector<uint32_t>(count, 3));
        result = standIn.words(std::vector<uint32_t>(count, 0));
        NS::SharedPtr<MTL::CommandBuffer> commandBuffer = standIn.queue->commandBuffer();
        NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder();
        encoder->setComputePipelineState(standIn.pipeline("copyWords").get());
        encoder->setBuffer(words.get(), 0, 0);
        encoder->setBuffer(result.get(), 0, 1);
        encoder->setBytes(&count, sizeof count, 2);
        encoder->dispatchThreadgroups(groupsFor(count, 1, 64, 1), MTL::Size(64, 1, 1));
        encoder->endEncoding();
        // Captures only done, which lives outside the block.
        commandBuffer->addCompletedHandler([&done](MTL::CommandBuffer*) { done.set(); });
        commandBuffer->commit();
    }  // device, library, queue, pipeline, source buffer and command buffer all released here
    done.wait();
    // Every word equals the source's 3, so the committed work kept its source buffer and pipeline
    // alive after the block released them.
    EXPECT_EQ(toy::wordsOf(*result), std::vector<uint32_t>(count, 3));
}

TEST(MetalExecution, AThrowingKernelEndsTheBufferWithAnErrorAndTheHandlerStillRuns)
{
    toy::StandIn standIn;
    NS::SharedPtr<MTL::Buffer> words = standIn.words(std::vector<uint32_t>(64, 1));
    NS::SharedPtr<MTL::CommandBuffer> commandBuffer = standIn.queue->commandBuffer();
    NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder();
    const uint32_t failingGroup = 3;
    encoder->setComputePipelineState(standIn.pipeline("failAt").get());
    // The failing group number goes in as bytes at index 0.
    encoder->setBytes(&failingGroup, sizeof failingGroup, 0);
    encoder->dispatchThreadgroups(MTL::Size(8, 2, 1), MTL::Size(4, 4, 1));
    encoder->setComputePipelineState(standIn.pipeline("affine").get());
    encoder->setBuffer(words.get(), 0, 0);
    toy::AffineRecord record{64, 0, 0};
    // Recorded after the failing dispatch in the same encoder, so it must never run.
    dispatchAffine(*encoder, record, 5, 5);
    encoder->endEncoding();
    Signal done;
    MTL::CommandBufferStatus statusSeen = MTL::CommandBufferStatusNotEnqueued;
    commandBuffer->addCompletedHandler([&](MTL::CommandBuffer* completed) {
        statusSeen = completed->status();
        done.set();
    });
    commandBuffer->commit();
    done.wait();
    commandBuffer->waitUntilCompleted();

    // The handler still runs, and it already sees the Error status.
    EXPECT_EQ(statusSeen, MTL::CommandBufferStatusError);
    EXPECT_EQ(commandBuffer->status(), MTL::CommandBufferStatusError);
    ASSERT_TRUE(commandBuffer->error());
    // The error description names the failing kernel and the fault.
    EXPECT_NE(commandBuffer->error()->localizedDescription().find("failAt"), std::string::npos);
    EXPECT_NE(commandBuffer->error()->localizedDescription().find("toy kernel fault"), std::string::npos);
    EXPECT_EQ(toy::wordsOf(*words), std::vector<uint32_t>(64, 1)) << "nothing after the failure runs";

    // The queue goes on with the next buffer.
    NS::SharedPtr<MTL::CommandBuffer> next = standIn.queue->commandBuffer();
    NS::SharedPtr<MTL::ComputeCommandEncoder> again = next->computeCommandEncoder();
    again->setComputePipelineState(standIn.pipeline("affine").get());
    again->setBuffer(words.get(), 0, 0);
    // The record still holds count 64 with 5 and 5: 1 * 5 + 5 = 10 on each word, showing the
    // failed buffer wrote nothing and the queue still runs.
    dispatchAffine(*again, record, 5, 5);
    again->endEncoding();
    next->commit();
    next->waitUntilCompleted();
    EXPECT_EQ(next->status(), MTL::CommandBufferStatusCompleted);
    EXPECT_EQ(toy::wordsOf(*words), std::vector<uint32_t>(64, 10));
}

TEST(MetalExecution, BuffersOfOneQueueRunInCommitOrder)
{
    toy::StandIn standIn;
    NS::SharedPtr<MTL::Buffer> words = standIn.words(std::vector<uint32_t>(32, 0));
    NS::SharedPtr<MTL::ComputePipelineState> affine = standIn.pipeline("affine");
    std::vector<NS::SharedPtr<MTL::CommandBuffer>> committed;
    std::mutex mutex;
    std::vector<int> completions;
    uint32_t expected = 0;
    // Twelve buffers on one queue, each applying x * 3 + i to every word.
    for (uint32_t i = 1; i <= 12; ++i) {
        NS::SharedPtr<MTL::CommandBuffer> commandBuffer = standIn.queue->commandBuffer();
        NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder();
        encoder->setComputePipelineState(affine.get());
        encoder->setBuffer(words.get(), 0, 0);
        toy::AffineRecord record{32, 0, 0};
        dispatchAffine(*encoder, record, 3, i);
        encoder->endEncoding();
        commandBuffer->addCompletedHandler([&, i](MTL::CommandBuffer*) {
            std::lock_guard lock(mutex);
            completions.push_back(int(i));
        });
        commandBuffer->commit();
        committed.push_back(commandBuffer);
        // Mirrors the kernel in order: 0, then 1, 5, 18 and so on, so any buffer run out of commit
        // order gives a different final value.
        expected = expected * 3 + i;
    }
    // Only the last buffer is waited on; the earlier ones must have finished before it, which the
    // final words and the completion order check.
    committed.back()->waitUntilCompleted();
    EXPECT_EQ(toy::wordsOf(*words), std::vector<uint32_t>(32, expected));
    std::vector<int> order(12);
    std::iota(order.begin(), order.end(), 1);
    std::lock_guard lock(mutex);
    EXPECT_EQ(completions, order);
}

// Export workers: each thread has its own queue and resources, shares the pipelines, records a
// frame, commits it and waits on its own signal, many frames over.
TEST(MetalExecution, ManyQueuesCommitFromManyThreadsAtOnce)
{
    toy::StandIn standIn;
    NS::SharedPtr<MTL::ComputePipelineState> affine = standIn.pipeline("affine");
    NS::SharedPtr<MTL::ComputePipelineState> copyWords = standIn.pipeline("copyWords");
    const uint32_t count = 20000;
    const int workers = 8, frames = 12;
    std::vector<int> failures(workers, 0);
    std::vector<std::thread> threads;
    for (int worker = 0; worker < workers; ++worker)
        threads.emplace_back([&, worker] {
            // Each worker has its own queue and buffers but shares the device and pipelines with
            // the others.
            NS::SharedPtr<MTL::CommandQueue> queue = standIn.device->newCommandQueue();
            NS::SharedPtr<MTL::Buffer> words = standIn.device->newBuffer(count * 4, MTL::ResourceStorageModePrivate);
            NS::SharedPtr<MTL::Buffer> out = standIn.device->newBuffer(count * 4, MTL::ResourceStorageModeManaged);
            for (int frame = 0; frame < frames; ++frame) {
                NS::SharedPtr<MTL::CommandBuffer> commandBuffer = queue->commandBuffer();
                NS::SharedPtr<MTL::BlitCommandEncoder> clear = commandBuffer->blitCommandEncoder();
                // Clearing every frame makes the result depend on this frame alone.
                clear->fillBuffer(words.get(), NS::Range::Make(0, count * 4), 0);
                clear->endEncoding();
                NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer->computeCommandEncoder();
                encoder->setComputePipelineState(affine.get());
                encoder->setBuffer(words.get(), 0, 0);
                toy::AffineRecord record{count, 0, 0};
                // Words become 0 * 1 + worker, then worker * 1000 + frame, e.g. 3007 for worker 3,
                // frame 7.
                dispatchAffine(*encoder, record, 1, uint32_t(worker));
                dispatchAffine(*encoder, record, 1000, uint32_t(frame));
                encoder->setComputePipelineState(copyWords.get());
                encoder->setBuffer(out.get(), 0, 1);
                encoder->setBytes(&count, sizeof count, 2);
                encoder->dispatchThreadgroups(groupsFor(count, 1, 64, 1), MTL::Size(64, 1, 1));
                encoder->endEncoding();
                // out uses managed storage, so the GPU's writes are synchronized before the
                // handler reads its contents on the CPU.
                NS::SharedPtr<MTL::BlitCommandEncoder> sync = commandBuffer->blitCommandEncoder();
                sync->synchronizeResource(out.get());
                sync->endEncoding();

                // A fresh Signal per frame, since a Signal is never cleared; first and last are
                // written before set() and read after wait().
                Signal done;
                uint32_t first = 0, last = 0;
                commandBuffer->addCompletedHandler([&](MTL::CommandBuffer*) {
                    first = static_cast<const uint32_t*>(out->contents())[0];
                    last = static_cast<const uint32_t*>(out->contents())[count - 1];
                    done.set();
                });
                commandBuffer->commit();
                done.wait();
                const uint32_t expected = uint32_t(worker) * 1000 + uint32_t(frame);
                // Each thread writes only its own failures slot, and the main thread reads them
                // only after join.
                if (first != expected || last != expected)
                    ++failures[worker];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(workers, 0));
}

TEST(MetalExecution, MisuseThatThePlatformWouldStopThrows)
{
    toy::StandIn standIn;
    NS::SharedPtr<MTL::ComputePipelineState> affine = standIn.pipeline("affine");
    NS::SharedPtr<MTL::Buffer> words = standIn.words(std::vector<uint32_t>(4, 0));
    // Gives the dispatch cases a pipeline, so their throw can only come from the threadgroup size.
    const auto encoderWithPipeline = [&](MTL::CommandBuffer& commandBuffer) {
        NS::SharedPtr<MTL::ComputeCommandEncoder> encoder = commandBuffer.computeCommandEncoder();
        encoder->setComputePipelineState(affine.get());
        return encoder;
    };
    // One byte more than 4096 for the oversized setBytes case; the zero-length case reuses it.
    const uint8_t bytes[4097] = {};
    const struct {
        const char* what;
        std::function<void(MTL::CommandBuffer&)> misuse;
    } cases[] = {
        {"two open encoders", [](MTL::CommandBuffer& b) { auto e = b.blitCommandEncoder(); b.computeCommandEncoder(); }},
        {"commit with an open encoder", [](MTL::CommandBuffer& b) { auto e = b.blitCommandEncoder(); b.commit(); }},
        {"recording after endEncoding", [&](MTL::CommandBuffer& b) {
             auto e = b.blitCommandEncoder();
             e->endEncoding();
             e->fillBuffer(words.get(), NS::Range::Make(0, 4), 0);
         }},
        {"fill past the end", [&](MTL::CommandBuffer& b) { b.blitCommandEncoder()->fillBuffer(words.get(), NS::Range::Make(12, 5), 0); }},
        {"dispatch without pipeline", [](MTL::CommandBuffer& b) {
             // No pipeline has been set on this fresh encoder.
             b.computeCommandEncoder()->dispatchThreadgroups(MTL::Size(1, 1, 1), MTL::Size(1, 1, 1));
         }},
        {"empty threadgroup", [&](MTL::CommandBuffer& b) {
             // A group with a zero dimension holds no threads.
             encoderWithPipeline(b)->dispatchThreadgroups(MTL::Size(1, 1, 1), MTL::Size(8, 0, 1));
         }},
        {"threadgroup above 1024", [&](MTL::CommandBuffer& b) {
             // 64 * 17 = 1088 threads in one group.
             encoderWithPipeline(b)->dispatchThreadgroups(MTL::Size(1, 1, 1), MTL::Size(64, 17, 1));
         }},
        {"more than 4096 bytes", [&](MTL::CommandBuffer& b) { b.computeCommandEncoder()->setBytes(bytes, 4097, 0); }},
        {"no bytes", [&](MTL::CommandBuffer& b) { b.computeCommandEncoder()->setBytes(bytes, 0, 0); }},
        {"buffer index 31", [&](MTL::CommandBuffer& b) { b.computeCommandEncoder()->setBuffer(words.get(), 0, 31); }},
        {"texture index 31", [&](MTL::CommandBuffer& b) { b.computeCommandEncoder()->setTexture(nullptr, 31); }},
        {"offset past the end", [&](MTL::CommandBuffer& b) { b.computeCommandEncoder()->setBuffer(words.get(), 17, 0); }},
        {"wait before commit", [](MTL::CommandBuffer& b) { b.waitUntilCompleted(); }},
        {"commit twice", [](MTL::CommandBuffer& b) {
             // The first commit is valid; only the second must throw.
             b.commit();
             b.commit();
         }},
        {"encoder after commit", [](MTL::CommandBuffer& b) {
             b.commit();
             b.blitCommandEncoder();
         }},
        {"handler after commit", [](MTL::CommandBuffer& b) {
             b.commit();
             b.addCompletedHandler([](MTL::CommandBuffer*) {});
         }},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh command buffer, so one case's state cannot affect the next.
        NS::SharedPtr<MTL::CommandBuffer> commandBuffer = standIn.queue->commandBuffer();
        EXPECT_THROW(c.misuse(*commandBuffer), std::logic_error) << c.what;
        // A case that got its buffer committed is waited on, so no work is still running when the
        // test ends.
        if (commandBuffer->status() != MTL::CommandBufferStatusNotEnqueued)
            commandBuffer->waitUntilCompleted();
    }
}

} // namespace
