/*
 * Exercises the two download helpers, JsonData for a description and NetworkDownloader for files
 * and textures, against a loopback server that offers good, broken, oversized and slow bodies.
 * Both take a callback and an address, start with a tag, and report success or failure with that
 * tag. Accepted requests complete while pumpUntil runs, whereas refused addresses and file names
 * are reported before the starting call returns. The tests also look at what a failure leaves
 * behind: the earlier document, no texture, and no file in the folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/ScriptedRandom.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Image.h"
#include "promo/JsonData.h"
#include "promo/LoopbackHttpServer.h"
#include "promo/NetworkDownloader.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using namespace NetworkDowloaderSpace;
using promo_test::LoopbackHttpServer;
using promo_test::pumpUntil;

// Makes a picture of one uniform byte value, which compresses very well. The width is widened
// before multiplying so that the byte count is computed in std::size_t.
std::string pngOf(int width, int height) {
    engine::Image image;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0x7f);
    EXPECT_TRUE(image.initWithRawData(width, height, std::move(pixels)));
    const auto bytes = image.encodePng();
    return std::string(bytes.begin(), bytes.end());
}

// The directory iterator gives no fixed order, so a comparison against a list of several names
// would need sorting first; the tests here expect one file or none.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Every download test runs against its own server, with short client limits so a slow body fails
// within the test's time, and puts the client back as it was afterwards.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::HttpClient::getInstance().setTimeoutSeconds(1.5);
        engine::HttpClient::getInstance().setMaxBodySize(8u * 1024u * 1024u);
        m_server.serve("/promo.json", R"({"id":"7","type":"URL","link":"https://example.org/x","n":3})",
                       "application/json");
        // Eight by four pixels, with sides that differ, so a mix-up of width and height would show
        // in the texture test.
        m_server.serve("/picture.png", pngOf(8, 4), "image/png");
        m_server.serve("/not-json", "<html>hello</html>", "text/html");
        m_server.serve("/array.json", "[1,2,3]", "application/json");
        m_server.serve("/not-png", "GIF89a this is no picture at all, only text", "image/png");
        // Forty bytes keep the PNG signature and the size header, 8 + 25 = 33 bytes, but cut off
        // the pixel data. The picture looks valid until it is decoded.
        m_server.serve("/truncated.png", pngOf(8, 4).substr(0, 40), "image/png");
        // Small on the wire, 64 MiB once decoded; encoded once for every test.
        static const std::string bomb = pngOf(4096, 4096);
        m_server.serve("/bomb.png", bomb, "image/png");
        // This body fits under the client's limit of 8 MiB set above, so a download that refuses
        // it for its size applies a tighter limit of its own.
        m_server.serve("/three-megabytes", std::string(3u * 1024u * 1024u, 'x'));
        m_server.server().Get("/fifty-megabytes", [](const httplib::Request&, httplib::Response& response) {
            const std::size_t total = 50u * 1024u * 1024u;
            // The body is produced in pieces of at most 64 KiB, so the server does not hold 50 MiB
            // in memory, and it can stop once the receiver has closed the connection.
            response.set_content_provider(total, "application/octet-stream",
                                          [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                              const std::string chunk(std::min<std::size_t>(length, 65536),
                                                                      'z');
                                              return sink.write(chunk.data(), chunk.size());
                                          });
        });
        m_server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/json", [this](std::size_t offset, httplib::DataSink& sink) {
                    // One byte every 50 milliseconds up to offset 200 would take about ten
                    // seconds, far beyond the client's 1.5. As bytes keep arriving, a limit on
                    // silence alone would not end it. The stopping check lets the server shut down
                    // without waiting for the rest.
                    if (m_server.stopping() || offset > 200)
                        return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return sink.write(" ", 1);
                });
        });
        m_server.server().Get(
            "/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        ASSERT_TRUE(m_server.start());
    }
    void TearDown() override {
        // The client is shut down first, so no transfer is still running against the server when
        // it stops.
        engine::HttpClient::getInstance().shutdown();
        m_server.stop();
        engine::HttpClient::getInstance().setTimeoutSeconds(10.0);
    }

    LoopbackHttpServer m_server;
    test_support::TempFolder m_folder;
    test_support::LogCapture m_log;
};

// --- JsonData ----------------------------------------------------------------------------------

TEST_F(DownloadTest, JsonDataAnswersStringMembersAndTheTagOfItsRequest) {
    std::optional<DATA_RESPONSE_TYPES> result;
    std::string tag;
    JsonData data([&](DATA_RESPONSE_TYPES r, const std::string& t) { result = r, tag = t; },
                  m_server.url("/promo.json"));
    // A lookup before the load is allowed and finds no members.
    EXPECT_FALSE(data.isObjectExist("id"));  // "{}" until a response arrives
    data.loadData("promo");
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, RESPONSE_SUCCEEDED);
    EXPECT_EQ(tag, "promo");
    EXPECT_EQ(data.getTag(), "promo");
    EXPECT_TRUE(data.isObjectExist("id"));
    EXPECT_EQ(data.getValueAtName("type"), "URL");
    EXPECT_EQ(data.getValueAtName("link"), "https://example.org/x");
    EXPECT_TRUE(data.isObjectExist("n"));
    // The member exists but holds a number; the text getter answers with an empty string both for
    // that and for an absent name, so isObjectExist is what tells them apart.
    EXPECT_EQ(data.getValueAtName("n"), "");  // not a string
    EXPECT_EQ(data.getValueAtName("absent"), "");
    EXPECT_FALSE(data.isObjectExist("absent"));
}

TEST_F(DownloadTest, JsonDataRandomValueIsTheMemberTheRandomSourceChooses) {
    struct Case {
        std::uint32_t draw;
        std::string expected;
    };
    // The draw is reduced to the number of members, taken in document order: with four of them a
    // draw of 5 gives index 1, the type. Index 3 is the number n, which reads as empty text.
    const Case cases[] = {{0, "7"}, {1, "URL"}, {2, "https://example.org/x"}, {3, ""}, {5, "URL"}};
    std::optional<DATA_RESPONSE_TYPES> result;
    JsonData data([&](DATA_RESPONSE_TYPES r, const std::string&) { result = r; },
                  m_server.url("/promo.json"));
    // With no members there is nothing to choose from, so this case has to be answered before a
    // draw is reduced by a count of zero.
    EXPECT_EQ(data.getRandomValue(), "");  // no members yet
    data.loadData("random");
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    for (const Case& c : cases) {
        auto scripted = std::make_unique<engine::ScriptedRandom>(std::vector<std::uint32_t>{c.draw});
        engine::Random::set(std::move(scripted));
        EXPECT_EQ(data.getRandomValue(), c.expected) << "draw " << c.draw;
    }
    // Drops the scripted source, which would otherwise stay in place for whatever draws a random
    // number next.
    engine::Random::set(nullptr);
}

// Whatever goes wrong, the callback says so once and the document keeps what it held before.
TEST_F(DownloadTest, JsonDataFailuresLeaveTheDocumentAsItWas) {
    const struct {
        const char* name;
        std::string url;
    } cases[] = {
        {"not JSON", m_server.url("/not-json")},
        {"not an object", m_server.url("/array.json")},
        {"HTTP 404", m_server.url("/missing")},
        {"50 MB body", m_server.url("/fifty-megabytes")},
        {"3 MB body", m_server.url("/three-megabytes")},
        {"slow body", m_server.url("/slow")},
        {"refused connection", "http://127.0.0.1:1/promo.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<DATA_RESPONSE_TYPES> first;
        // This object loads a good document first and is read again at the end, which shows that
        // another object's failed request does not disturb it.
        JsonData data([&](DATA_RESPONSE_TYPES r, const std::string&) { first = r; },
                      m_server.url("/promo.json"));
        data.loadData("good");
        ASSERT_TRUE(pumpUntil([&] { return first.has_value(); }));

        int calls = 0;
        std::optional<DATA_RESPONSE_TYPES> result;
        JsonData bad([&](DATA_RESPONSE_TYPES r, const std::string&) { result = r, ++calls; }, c.url);
        bad.loadData("bad");
        ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, RESPONSE_FAILED);
        EXPECT_FALSE(bad.isObjectExist("id"));
        EXPECT_EQ(bad.getRandomValue(), "");
        // The condition is never true, so this keeps pumping for 20 milliseconds and gives a
        // second, unwanted callback time to arrive before the count is checked.
        pumpUntil([] { return false; }, std::chrono::milliseconds(20));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(data.getValueAtName("id"), "7");
    }
}

// Bodies parsed as they are, without a server: a deeply nested one (within the size limit) parses
// without exhausting the stack, and anything refused leaves the previous document.
TEST_F(DownloadTest, JsonDataBodiesOfEveryShape) {
    // Two brackets per level and seven characters around them make 60007 bytes. The size limit has
    // to stay above that, or the case would be refused for its length and say nothing about
    // nesting; the assertion below guards this.
    const std::size_t depth = 30000;
    const std::string nested = "{\"id\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    ASSERT_LE(nested.size(), JsonData::kMaxBodyBytes);
    const struct {
        const char* name;
        std::string body;
        bool taken;
    } cases[] = {
        {"object", R"({"id":"9"})", true},
        {"deeply nested", nested, true},
        {"deeply nested, unclosed", "{\"id\":" + std::string(depth, '['), false},
        {"array", "[1,2]", false},
        {"empty", "", false},
        {"over the size limit", "{\"id\":\"" + std::string(JsonData::kMaxBodyBytes, 'x') + "\"}", false},
    };
    // The over-sized case is well-formed JSON that exceeds the limit by its nine characters of
    // framing, so its length is the sole reason to refuse it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No callback and no address are needed, because parseBody works on the text it is given
        // and reports through its return value.
        JsonData json({}, "");
        ASSERT_TRUE(json.parseBody(R"({"id":"kept"})"));
        EXPECT_EQ(json.parseBody(c.body), c.taken);
        EXPECT_TRUE(json.isObjectExist("id"));
        // In the accepted nested body the id is an array, not a text, so its value is compared
        // just for refused bodies, where the earlier document must still be there.
        if (!c.taken) {
            EXPECT_EQ(json.getValueAtName("id"), "kept");
        }
    }
}

TEST_F(DownloadTest, AddressesThatAreNotWebAddressesFailAtOnceWithoutARequest) {
    for (const std::string url : {"", "file:///etc/passwd", "ftp://127.0.0.1/promo.json",
                                  "javascript:alert(1)", "http://", "http://exa mple.org/"}) {
        SCOPED_TRACE(url);
        std::optional<DATA_RESPONSE_TYPES> json;
        JsonData data([&](DATA_RESPONSE_TYPES r, const std::string&) { json = r; }, url);
        data.loadData("t");
        // The callback runs inside loadData here, so an owner must be ready for it before making
        // the call and cannot count on a later frame.
        ASSERT_TRUE(json.has_value());  // before loadData returns
        EXPECT_EQ(*json, RESPONSE_FAILED);

        std::optional<DATA_RESPONSE_TYPES> file;
        NetworkDownloader downloader([&](DATA_RESPONSE_TYPES r, const std::string&) { file = r; }, url,
                                     "promo.png", m_folder.path());
        downloader.downloadData("t");
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(*file, RESPONSE_FAILED);
        // An empty queue shows that the address was refused before it reached the client, not by a
        // failed connection.
        EXPECT_EQ(engine::HttpClient::getInstance().pendingCount(), 0u);
    }
    EXPECT_TRUE(filesIn(m_folder.path()).empty());
}

// --- NetworkDownloader ---------------------------------------------------------------------------

TEST_F(DownloadTest, FileDownloadsWriteTheBodyUnderTheirFixedNameAndAreToldApartByTag) {
    std::vector<std::pair<DATA_RESPONSE_TYPES, std::string>> results;
    // Both downloaders share this callback, and the tag is what tells their results apart.
    auto callback = [&](DATA_RESPONSE_TYPES r, const std::string& t) { results.emplace_back(r, t); };
    NetworkDownloader picture(callback, m_server.url("/picture.png"), "promo.png", m_folder.path());
    NetworkDownloader missing(callback, m_server.url("/missing"), "button.png", m_folder.path());
    picture.downloadData("picture");
    missing.downloadData("button");
    ASSERT_TRUE(pumpUntil([&] { return results.size() == 2; }));
    // The two requests may finish in either order, so the results are sorted by tag, "button"
    // before "picture", to make the comparisons below stable.
    std::sort(results.begin(), results.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(results[0], std::make_pair(RESPONSE_FAILED, std::string("button")));
    EXPECT_EQ(results[1], std::make_pair(RESPONSE_SUCCEEDED, std::string("picture")));
    // The failed download leaves no button.png, not even an empty one.
    EXPECT_EQ(filesIn(m_folder.path()), std::vector<std::string>{"promo.png"});
    // The body is stored byte for byte; encoding the same pixels again gives the expected length.
    EXPECT_EQ(std::filesystem::file_size(m_folder.file("promo.png")), pngOf(8, 4).size());
}

TEST_F(DownloadTest, FileNamesWithAFolderInThemAreRefused) {
    for (const std::string name : {"../escape.png", "sub/promo.png", "..", ""}) {
        SCOPED_TRACE(name);
        std::optional<DATA_RESPONSE_TYPES> result;
        NetworkDownloader downloader([&](DATA_RESPONSE_TYPES r, const std::string&) { result = r; },
                                     m_server.url("/picture.png"), name, m_folder.path());
        downloader.downloadData("t");
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, RESPONSE_FAILED);
    }
    // The names are checked before the request is made, so a refused name costs no transfer, and
    // the result is there as soon as downloadData returns.
    EXPECT_EQ(m_server.hits("/picture.png"), 0);
    EXPECT_TRUE(filesIn(m_folder.path()).empty());
}

TEST_F(DownloadTest, TextureDownloadsDecodeThePicture) {
    std::optional<DATA_RESPONSE_TYPES> result;
    engine::RefPtr<engine::Texture2D> texture;
    // Leaving out the file name and folder selects the texture kind, whose callback receives the
    // picture as its first argument. The RefPtr copy keeps the texture alive after the callback
    // has returned.
    NetworkDownloader downloader([&](engine::RefPtr<engine::Texture2D> t, DATA_RESPONSE_TYPES r,
                                     const std::string&) { texture = t, result = r; },
                                 m_server.url("/picture.png"));
    downloader.downloadData("texture");
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, RESPONSE_SUCCEEDED);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(texture->getPixelsHigh(), 4);
}

// A hostile or broken server: each download fails once, with no texture and no file written.
TEST_F(DownloadTest, HostileBodiesFailCleanlyForBothKinds) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"not a picture", "/not-png"},     {"truncated picture", "/truncated.png"},
        {"picture bomb", "/bomb.png"},     {"50 MB body", "/fifty-megabytes"},
        {"3 MB body", "/three-megabytes"}, {"slow body", "/slow"},
        {"HTTP 404", "/missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<DATA_RESPONSE_TYPES> textureResult;
        engine::RefPtr<engine::Texture2D> texture;
        NetworkDownloader textureDownload([&](engine::RefPtr<engine::Texture2D> t, DATA_RESPONSE_TYPES r,
                                              const std::string&) { texture = t, textureResult = r; },
                                          m_server.url(c.path));
        textureDownload.downloadData("texture");
        ASSERT_TRUE(pumpUntil([&] { return textureResult.has_value(); }));
        EXPECT_EQ(*textureResult, RESPONSE_FAILED);
        // A failed download hands over an empty pointer, so a callback has to look at the result
        // before it uses the texture.
        EXPECT_FALSE(texture);
    }
    // The file kind writes what it is given as bytes; only the transfer's own failures concern it.
    for (const auto* path : {"/fifty-megabytes", "/three-megabytes", "/slow", "/missing"}) {
        SCOPED_TRACE(path);
        std::optional<DATA_RESPONSE_TYPES> fileResult;
        NetworkDownloader fileDownload([&](DATA_RESPONSE_TYPES r, const std::string&) { fileResult = r; },
                                       m_server.url(path), "promo.png", m_folder.path());
        fileDownload.downloadData("file");
        ASSERT_TRUE(pumpUntil([&] { return fileResult.has_value(); }));
        EXPECT_EQ(*fileResult, RESPONSE_FAILED);
    }
    // Covers the whole folder and not just promo.png, so a partly written file under some other
    // name would be noticed as well.
    EXPECT_TRUE(filesIn(m_folder.path()).empty());
}

TEST_F(DownloadTest, ADownloaderDestroyedBeforeItsResponseNeverCallsBack) {
    bool called = false;
    {
        NetworkDownloader downloader([&](DATA_RESPONSE_TYPES, const std::string&) { called = true; },
                                     m_server.url("/picture.png"), "promo.png", m_folder.path());
        // Both objects go out of scope with their requests still under way. Their callbacks refer
        // to a local variable here, as a real owner's would refer to the owner, so a late call
        // could reach something already destroyed.
        downloader.downloadData("gone");
        JsonData data([&](DATA_RESPONSE_TYPES, const std::string&) { called = true; },
                      m_server.url("/promo.json"));
        data.loadData("gone");
    }
    // Waiting until nothing is pending gives the late responses their chance to arrive; checking
    // the flag straight after the block would prove little.
    ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance().pendingCount() == 0; }));
    EXPECT_FALSE(called);
    EXPECT_TRUE(filesIn(m_folder.path()).empty());
}

}  // namespace
