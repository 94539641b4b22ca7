// The UI's rasters kept on disk between starts: read back as written; a
// damaged file is said once and drawn again, never trusted; other art or a
// changed one misses quietly; two copies writing at once never leave a part.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/backend/RasterCache.h"
#include "tests/support/TempFolder.h"

namespace {

using eng::RasterCache;
using testing_support::readBytes;
using testing_support::TempFolder;
using testing_support::writeBytes;

constexpr std::string_view kSvg = "<svg viewBox=\"0 0 4 2\"><rect width=\"4\" height=\"2\" fill=\"#f80\"/></svg>";

// Whether the raster was read back, its pixels in got.
bool bytesOf(const RasterCache::Pixels& px, std::vector<std::uint8_t>& got) {
    got.assign(px.data(), px.data() + px.size());
    return bool(px);
}

std::vector<std::uint8_t> pattern(int w, int h, int seed) {
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = std::uint8_t(i * 7 + std::size_t(seed));
    return px;
}

struct RasterCacheTest : ::testing::Test {
    TempFolder tmp;
    eng::Log log;
    std::vector<std::string> lines;
    void SetUp() override {
        log.addSink([this](const eng::LogRecord& r) { lines.emplace_back(r.text); });
    }
    std::string onlyFile() const {
        std::string found;
        for (const auto& e : std::filesystem::directory_iterator(tmp.file("ui"))) found = e.path().string();
        return found;
    }
};

TEST_F(RasterCacheTest, ReadsBackWhatItWroteAndMissesOtherArtSizesOrAChangedFileQuietly) {
    RasterCache cache(log, tmp.file("ui"));
    std::vector<std::uint8_t> got;
    EXPECT_FALSE(bytesOf(cache.read("buttons/play", kSvg, 40, 20), got));  // nothing yet
    const auto px = pattern(40, 20, 1);
    cache.write("buttons/play", kSvg, 40, 20, px);
    ASSERT_TRUE(bytesOf(cache.read("buttons/play", kSvg, 40, 20), got));
    EXPECT_EQ(got, px);
    EXPECT_EQ(cache.hits(), 1u);

    // Another size, another name, the same name with other text: drawn again.
    EXPECT_FALSE(bytesOf(cache.read("buttons/play", kSvg, 80, 40), got));
    EXPECT_FALSE(bytesOf(cache.read("buttons/stop", kSvg, 40, 20), got));
    std::string edited(kSvg);
    edited.replace(edited.find("#f80"), 4, "#08f");
    EXPECT_FALSE(bytesOf(cache.read("buttons/play", edited, 40, 20), got));
    // A new start sees what the last one kept.
    RasterCache again(log, tmp.file("ui"));
    ASSERT_TRUE(bytesOf(again.read("buttons/play", kSvg, 40, 20), got));
    EXPECT_EQ(got, px);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(RasterCacheTest, ADamagedFileIsSaidOnceAndNeverTrusted) {
    RasterCache writer(log, tmp.file("ui"));
    const auto px = pattern(32, 16, 2);
    writer.write("panel", kSvg, 32, 16, px);
    const std::string file = onlyFile();
    const std::string whole = readBytes(file);
    struct Case {
        const char* what;
        std::string bytes;
        const char* said;
    };
    std::string flipped = whole;
    flipped[whole.size() / 2] = char(flipped[whole.size() / 2] ^ 0x20);
    std::string foreign = whole;
    foreign[0] = 'X';
    const Case cases[] = {
        {"cut in its pixels", whole.substr(0, whole.size() - 100), "is cut short"},
        {"cut in its header", whole.substr(0, 10), "is cut short"},
        {"empty", "", "is cut short"},
        {"one bit changed", flipped, "fails its checksum"},
        {"longer", whole + "more", "is longer than its raster"},
        {"not ours", foreign, "is not a raster of this game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file, c.bytes);
        lines.clear();
        RasterCache cache(log, tmp.file("ui"));
        std::vector<std::uint8_t> got;
        EXPECT_FALSE(bytesOf(cache.read("panel", kSvg, 32, 16), got));
        EXPECT_FALSE(bytesOf(cache.read("panel", kSvg, 32, 16), got));  // said once
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
        // Drawn again and written whole: the next read trusts it.
        cache.write("panel", kSvg, 32, 16, px);
        ASSERT_TRUE(bytesOf(cache.read("panel", kSvg, 32, 16), got));
        EXPECT_EQ(got, px);
    }
}

TEST_F(RasterCacheTest, AFolderThatCannotBeWrittenIsSaidOnceAndTheArtStillDraws) {
    // A file where the folder would go: no one can make the folder there.
    writeBytes(tmp.file("cache"), "a file");
    RasterCache cache(log, tmp.file("cache") + "/ui");
    cache.write("a", kSvg, 16, 16, pattern(16, 16, 3));
    cache.write("b", kSvg, 16, 16, pattern(16, 16, 4));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot keep the UI's rasters"), std::string::npos) << lines[0];
    std::vector<std::uint8_t> got;
    EXPECT_FALSE(bytesOf(cache.read("a", kSvg, 16, 16), got));
}

TEST_F(RasterCacheTest, TwoCopiesWritingTheSameRasterNeverLeaveAPartForAReader) {
    // Two writers (as two running copies would) with different pixels for
    // the same key, a reader meanwhile: every read is one whole raster.
    const auto a = pattern(64, 64, 5), b = pattern(64, 64, 6);
    std::atomic<bool> stop{false};
    auto writer = [&](const std::vector<std::uint8_t>& px) {
        eng::Log quiet;
        RasterCache c(quiet, tmp.file("ui"));
        while (!stop) c.write("shared", kSvg, 64, 64, px);
    };
    std::thread w1(writer, std::cref(a)), w2(writer, std::cref(b));
    RasterCache reader(log, tmp.file("ui"));
    int whole = 0;
    // Until a few hundred whole reads (the writers need a moment to start).
    for (int i = 0; i < 1000000 && whole < 300; ++i) {
        std::vector<std::uint8_t> got;
        if (bytesOf(reader.read("shared", kSvg, 64, 64), got)) {
            EXPECT_TRUE(got == a || got == b);
            ++whole;
        }
    }
    stop = true;
    w1.join();
    w2.join();
    EXPECT_GT(whole, 0);
    EXPECT_TRUE(lines.empty()) << lines.front();
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.file("ui"))) ++files;
    EXPECT_EQ(files, 1);
}

}  // namespace
