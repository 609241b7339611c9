// Asynchronous bundle and asset loads: not done when requested, completed in request order one per
// frame, the completion event fired once, and requests whose bundle went away finish empty.
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleRequest.h"
#include "engine/bundle/TextAsset.h"
#include "engine/io/AtomicFile.h"
#include "tests/engine/bundle/BundleBytes.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;
using bundletest::WriteBundle;

namespace {

using AsyncLoadTest = shelltest::EngineTest;

// Drives asynchronous requests by hand: a test makes its requests, checks that nothing has
// happened yet, then runs frames and looks at the results. The bundles come from this helper,
// which gives two text assets whose contents differ, so a mixed-up result would show. Requests
// share one queue order across frames, and callbacks run inside the frame that completes them. The
// callbacks capture locals by reference, so those locals must outlive the frames that are run.
std::vector<uint8_t> Bundle(const std::string& name) {
    return WriteBundle(name, {{"a.txt", "TextAsset", "A"}, {"b.txt", "TextAsset", "B"}});
}

TEST_F(AsyncLoadTest, AssetRequestsCompleteOnLaterFramesInOrder) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(Bundle("async.shell3d"));
    ASSERT_NE(bundle, nullptr);
    std::vector<std::string> completed;
    auto first = bundle->LoadAssetAsync("a.txt");
    auto second = bundle->LoadAssetAsync("b.txt", TextAsset::StaticType());
    first->Completed().Add([&] { completed.push_back("a"); });
    second->Completed().Add([&] { completed.push_back("b"); });
    EXPECT_FALSE(first->IsDone());
    EXPECT_EQ(first->Progress(), 0.0f);
    EXPECT_EQ(first->Asset(), nullptr);

    // One frame finishes one request, so the second is still pending here although both were made
    // before the frame.
    Frame();
    EXPECT_TRUE(first->IsDone());
    EXPECT_EQ(first->Progress(), 1.0f);
    EXPECT_FALSE(second->IsDone());
    EXPECT_EQ(first->Asset(), bundle->LoadAsset("a.txt")); // the same cached object as a direct load
    // More frames than the second request needs: the spare ones would expose a completion event
    // that fires again.
    Frames(3);
    EXPECT_TRUE(second->IsDone());
    ASSERT_NE(second->Asset(), nullptr);
    EXPECT_EQ(static_cast<TextAsset*>(second->Asset())->Text(), "B");
    EXPECT_EQ(completed, (std::vector<std::string>{"a", "b"})); // each once
}

TEST_F(AsyncLoadTest, ARequestMadeDuringAFrameWaitsForTheNext) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(Bundle("async.shell3d"));
    ASSERT_NE(bundle, nullptr);
    std::shared_ptr<AssetBundleRequest> chained;
    auto first = bundle->LoadAssetAsync("a.txt");
    // Runs inside Frame(), while the first request is being completed, so the new request joins
    // the queue in the middle of a frame.
    first->Completed().Add([&] { chained = bundle->LoadAssetAsync("b.txt"); });
    Frame();
    // A set pointer proves that the callback ran in that frame; only then does the pending state
    // below say something about the chained request.
    ASSERT_TRUE(chained);
    EXPECT_FALSE(chained->IsDone());
    Frame();
    EXPECT_TRUE(chained->IsDone());
}

TEST_F(AsyncLoadTest, BundleLoadsCompleteAfterAFrame) {
    std::string path = temp / "file.shell3d";
    ASSERT_TRUE(AtomicFile::Write(path, Bundle("file.shell3d")));
    auto fromFile = AssetBundle::LoadFromFileAsync(path);
    auto fromMemory = AssetBundle::LoadFromMemoryAsync(Bundle("memory.shell3d"));
    // A load that is bound to fail still returns a request; the failure shows up only once it is
    // processed.
    auto broken = AssetBundle::LoadFromFileAsync(temp / "missing.shell3d");
    int done = 0;
    broken->Completed().Add([&] { ++done; });
    EXPECT_FALSE(fromFile->IsDone());
    // Nothing is loaded at request time, not even from bytes already in memory.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());

    // Three requests at one per frame need three frames.
    Frames(3);
    ASSERT_TRUE(fromFile->IsDone() && fromMemory->IsDone() && broken->IsDone());
    ASSERT_NE(fromFile->Bundle(), nullptr);
    EXPECT_EQ(fromFile->Bundle()->Name(), "file.shell3d");
    ASSERT_NE(fromMemory->Bundle(), nullptr);
    EXPECT_NE(fromMemory->Bundle()->LoadAsset<TextAsset>("a.txt"), nullptr);
    EXPECT_EQ(broken->Bundle(), nullptr);
    // Completion is also signalled for a failed load, so code waiting on the event is not left
    // hanging.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(log.Count(LogType::Error, "missing.shell3d': no such file."), 1);
}

TEST_F(AsyncLoadTest, UnloadingTheBundleFirstLeavesTheRequestEmpty) {
    AssetBundle* bundle = AssetBundle::LoadFromMemory(Bundle("async.shell3d"));
    ASSERT_NE(bundle, nullptr);
    auto request = bundle->LoadAssetAsync("a.txt");
    // The request is still queued and now refers to a bundle that is gone. It has to finish
    // anyway, or a caller polling IsDone would wait forever.
    bundle->Unload(true);
    Frame();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Asset(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "Failed to load asset 'a.txt': its asset bundle was unloaded first."),
              1);
}

} // namespace
